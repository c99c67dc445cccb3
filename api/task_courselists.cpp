// Course-list requests: the lessons of a chapter (plain list, or the course details with the
// chapter's unit guidance and directory), of a purchasable course, of a dictation course and the
// experts' lessons of a grade. Every reply is turned into string maps here; the context makes the
// lesson records from them.
#include "api/task.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

const char* const kCourseDetailsPath = "%1/app/found/showCourseDetails?chapter_id=%2&course_plate_id=%3&grade_id=%4";
const char* const kUnitGuidancePath = "%1/app/found/unit_guidance?chapter_id=%2";

// A JSON number that is a whole number in the 32-bit signed range; false for anything else.
bool wholeNumber(const QJsonValue& value, int* out)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    if (!(d >= double(std::numeric_limits<int>::min()) && d <= double(std::numeric_limits<int>::max())))
        return false;
    if (std::floor(d) != d)
        return false;
    *out = int(d);
    return true;
}

// A number as the text of its whole value; "0" for fractions and values out of range.
QString numberText(const QJsonValue& value)
{
    int n = 0;
    return wholeNumber(value, &n) ? QStringLiteral("%1").arg(n) : QStringLiteral("0");
}

// The row conversion of a lesson row: strings as they are, numbers as whole numbers, true and
// false as "1" and "0", anything else empty (the key stays).
QString rowText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return numberText(value);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return QString();
    }
}

taskStringMap rowOf(const QJsonObject& object)
{
    taskStringMap row;
    for (auto it = object.begin(); it != object.end(); ++it)
        row.insert(it.key(), rowText(it.value()));
    return row;
}

// The header map of a list: "isVip" and "isCourseBuy" when they are numbers, nothing else.
taskStringMap headerOf(const QJsonObject& object)
{
    taskStringMap header;
    for (const QString& key : { QStringLiteral("isVip"), QStringLiteral("isCourseBuy") }) {
        const QJsonValue value = object.value(key);
        if (value.isDouble())
            header.insert(key, numberText(value));
    }
    return header;
}

// The course-list mode: "courseFreeTime" when it is a number, else 0.
int modeOf(const QJsonObject& object)
{
    int mode = 0;
    wholeNumber(object.value(QStringLiteral("courseFreeTime")), &mode);
    return mode;
}

// A directory entry keeps only its "name" and "id": strings as they are, numbers as whole
// numbers, any other value empty; a missing key stays missing.
taskStringMap directoryEntryOf(const QJsonObject& object)
{
    taskStringMap entry;
    for (const QString& key : { QStringLiteral("name"), QStringLiteral("id") }) {
        if (!object.contains(key))
            continue;
        const QJsonValue value = object.value(key);
        if (value.isString())
            entry.insert(key, value.toString());
        else if (value.isDouble())
            entry.insert(key, numberText(value));
        else
            entry.insert(key, QString());
    }
    return entry;
}

QJsonArray arrayOf(const QJsonValue& value)
{
    return value.isArray() ? value.toArray() : QJsonArray();
}

// The "indexList" of a dictation or experts reply's "data"; empty when either is missing.
QJsonArray indexListOf(const QJsonValue& data)
{
    return data.isObject() ? arrayOf(data.toObject().value(QStringLiteral("indexList"))) : QJsonArray();
}

} // namespace

QString Task::courseListFailureText() const
{
    return transferText(QStringLiteral("netWorkError"), QStringLiteral("netWorkTimeout"), QStringLiteral("error param"));
}

void Task::getCourseListByChapterId()
{
    const QString baseUrl = m_args.at(0);
    const QString chapterId = m_args.at(1);
    const QString plateId = m_args.at(2);
    const QString gradeId = m_args.at(3);
    const QString courseId = m_args.at(4);
    const bool listForm = m_args.at(5).toInt() != 0;

    const QString url = listForm ? typeUrl({ chapterId, plateId, gradeId })
                                 : fillUrl(QString::fromLatin1(kCourseDetailsPath), { baseUrl, chapterId, plateId, gradeId });
    const QByteArray canonical = canonicalOf({ { QStringLiteral("chapter_id"), chapterId },
                                               { QStringLiteral("course_plate_id"), plateId },
                                               { QStringLiteral("grade_id"), gradeId } });
    Reply reply;
    const bool isObject = getReply(url, canonical, &reply);
    if (!reply.isJson)
        return;
    // The course details always ask for the unit guidance once the reply has been read.
    taskStringMap guidance;
    if (!listForm)
        guidance = getUnitGuidance(baseUrl, chapterId);
    if (!isObject)
        return;
    if (reply.code != ReplyCode::Success) {
        relay(&TaskPool::sigFalseCode, reply.code);
        relay(&TaskPool::sigGetCourseListByChapterId, false, QString::number(reply.code), {}, 0);
        return;
    }

    taskMapList rows;
    taskStringMap header;
    int mode = 0;
    const QJsonValue subData = reply.envelope.value(QStringLiteral("subData"));
    if (subData.isObject()) {
        header = headerOf(subData.toObject());
        mode = modeOf(subData.toObject());
    }
    rows << header;

    QJsonArray lessons;
    QJsonArray directory;
    if (listForm) {
        lessons = arrayOf(reply.data);
    } else if (reply.data.isObject()) {
        const QJsonObject details = reply.data.toObject();
        lessons = arrayOf(details.value(QStringLiteral("resultFinalpointMap")));
        directory = arrayOf(details.value(QStringLiteral("resultMuluMap")));
    }

    bool firstRow = true;
    for (const QJsonValue& element : lessons) {
        if (!element.isObject())
            continue;
        taskStringMap row = rowOf(element.toObject());
        if (!listForm && firstRow) {
            if (row.contains(QStringLiteral("isMember")))
                guidance.insert(QStringLiteral("isMember"), row.value(QStringLiteral("isMember")));
            rows << guidance;
        }
        firstRow = false;
        row.insert(QStringLiteral("chapterId"), chapterId);
        rows << row;
    }

    if (listForm || directory.isEmpty()) {
        relay(&TaskPool::sigGetCourseListByChapterId, true, courseId, rows, mode);
        return;
    }

    taskMapList guidanceList;
    if (guidance.contains(QStringLiteral("id")) && guidance.contains(QStringLiteral("name"))) {
        guidanceList << taskStringMap { { QStringLiteral("guidanceTitle"), guidance.value(QStringLiteral("name")) },
                                        { QStringLiteral("guidanceId"), guidance.value(QStringLiteral("id")) } };
    }
    for (const QJsonValue& element : directory) {
        if (element.isObject())
            guidanceList << directoryEntryOf(element.toObject());
    }
    relay(&TaskPool::sigSynchronousTutorCourseList, true, courseId, rows, guidanceList, mode);
}

taskStringMap Task::getUnitGuidance(const QString& baseUrl, const QString& chapterId)
{
    // A side request: whatever fails, the chapter's list goes on without the guidance.
    const QString url = fillUrl(QString::fromLatin1(kUnitGuidancePath), { baseUrl, chapterId });
    QByteArray body;
    if (sendGet(url, canonicalOf({ { QStringLiteral("chapter_id"), chapterId } }), body) != HttpResult::Ok)
        return {};
    const Reply reply = parseReply(body);
    if (!reply.isObject || reply.code != ReplyCode::Success || !reply.data.isObject())
        return {};
    taskStringMap guidance = rowOf(reply.data.toObject());
    guidance.insert(QStringLiteral("isfree"), QStringLiteral("1"));
    guidance.insert(QStringLiteral("isBuy"), QStringLiteral("1"));
    return guidance;
}

void Task::getShoppingCourseInfo()
{
    const QString courseId = m_args.at(1);
    const QString chapterId = m_args.at(2);
    const QString dataType = m_args.at(3);
    const QByteArray canonical = canonicalOf({ { QStringLiteral("data_type"), dataType },
                                               { QStringLiteral("id"), chapterId } });
    Reply reply;
    if (!getReply(typeUrl({ chapterId, dataType }), canonical, &reply))
        return;
    if (reply.code != ReplyCode::Success && reply.code != ReplyCode::ShoppingAccepted) {
        relay(&TaskPool::sigFalseCode, reply.code);
        relay(&TaskPool::sigGetCourseListByChapterId, false, QString::number(reply.code), {}, 0);
        return;
    }
    taskStringMap header;
    int mode = 0;
    QJsonArray lessons;
    if (reply.data.isObject()) {
        const QJsonObject info = reply.data.toObject();
        header = headerOf(info);
        mode = modeOf(info);
        lessons = arrayOf(info.value(QStringLiteral("plate_data")));
    }
    taskMapList rows { header };
    for (const QJsonValue& element : lessons) {
        if (!element.isObject())
            continue;
        taskStringMap row = rowOf(element.toObject());
        row.insert(QStringLiteral("chapterId"), chapterId);
        rows << row;
    }
    relay(&TaskPool::sigGetCourseListByChapterId, true, courseId, rows, mode);
}

void Task::getDictationCourseList()
{
    const QString userId = m_args.at(1);
    const QString chapterId = m_args.at(2);
    const QString courseId = m_args.at(3);
    const QByteArray canonical = canonicalOf({ { QStringLiteral("courseId"), chapterId },
                                               { QStringLiteral("userId"), userId } });
    Reply reply;
    if (!getReply(typeUrl({ chapterId, userId }), canonical, &reply))
        return;
    if (reply.code != ReplyCode::Success) {
        relay(&TaskPool::sigFalseCode, reply.code);
        relay(&TaskPool::sigGetDictationCourseListById, false, QString::number(reply.code), {});
        return;
    }
    taskMapList rows;
    for (const QJsonValue& element : indexListOf(reply.data)) {
        if (element.isObject())
            rows << rowOf(element.toObject());
    }
    relay(&TaskPool::sigGetDictationCourseListById, true, courseId, rows);
}

void Task::getExpertsList()
{
    const QString courseId = m_args.at(1);
    const QString gradeId = m_args.at(3);
    const QString page = QStringLiteral("1");  // only the first page is ever asked for
    const QByteArray canonical = canonicalOf({ { QStringLiteral("grade_id"), gradeId },
                                               { QStringLiteral("page_num"), page } });
    Reply reply;
    if (!getReply(typeUrl({ gradeId, page }), canonical, &reply))
        return;
    if (reply.code != ReplyCode::Success) {
        relay(&TaskPool::sigGetDictationCourseListById, false, reply.msg, {});
        relay(&TaskPool::sigFalseCode, reply.code);
        return;
    }
    taskMapList rows;
    for (const QJsonValue& element : indexListOf(reply.data)) {
        if (!element.isObject())
            continue;
        taskStringMap row = rowOf(element.toObject());
        row.insert(QStringLiteral("coursewareType"), QStringLiteral("1"));
        rows << row;
    }
    relay(&TaskPool::sigGetDictationCourseListById, true, courseId, rows);
}
