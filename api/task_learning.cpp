// Learning-record requests: the upload of the learning seconds of past days, the seven-day
// chart, today's must-learn list, removing lessons from it, today's stored seconds and the play
// progress heartbeat of a lesson.
//
// Every request that fails on the way (no reply, an unreadable body) still answers with the
// failure signal of its type, so the learning page is never left waiting.
#include "api/task.h"

#include "core/store/sqlitedb.h"
#include "core/store/storeclock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

const char* const kTodayTimeMessage = "数据返回成功";
const qint64 kDaySeconds = 86400;
const int kTodayIndex = 6;  // the seventh day of the chart is today

// A JSON number as a whole number in the 32-bit signed range; 0 for anything else.
int wholeNumberOf(const QJsonValue& value)
{
    const double d = value.toDouble();
    if (!(d >= double(std::numeric_limits<int>::min()) && d <= double(std::numeric_limits<int>::max())))
        return 0;
    if (std::floor(d) != d)
        return 0;
    return int(d);
}

// One row of a learning-record list: strings as they are, numbers as the decimal text of their
// whole value, every other value left out. fixNumber may change a number by its key.
template <typename F>
taskStringMap learnRowOf(const QJsonObject& object, F fixNumber)
{
    taskStringMap row;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue value = it.value();
        if (value.isString())
            row.insert(it.key(), value.toString());
        else if (value.isDouble())
            row.insert(it.key(), QString::number(fixNumber(it.key(), wholeNumberOf(value))));
    }
    return row;
}

// Today's must-learn list: the objects of "data", in order.
taskMapList todayListRows(const QJsonValue& data)
{
    taskMapList rows;
    if (!data.isArray())
        return rows;
    for (const QJsonValue& element : data.toArray()) {
        if (element.isObject())
            rows << learnRowOf(element.toObject(), [](const QString&, qint64 n) { return n; });
    }
    return rows;
}

// The seven-day chart: seconds clamped to one day; a numeric date stays the date it is; the
// seventh element shows today's seconds as stored on this machine.
taskMapList sevenDayRows(const QJsonValue& data, const QString& todaySeconds)
{
    taskMapList rows;
    if (!data.isArray())
        return rows;
    const QJsonArray days = data.toArray();
    for (int i = 0; i < days.size(); ++i) {
        if (!days.at(i).isObject())
            continue;
        taskStringMap row = learnRowOf(days.at(i).toObject(), [](const QString& key, qint64 n) {
            if (key == QLatin1String("learnDate"))
                return n;
            return qBound(qint64(0), n, kDaySeconds);
        });
        if (i == kTodayIndex)
            row.insert(QStringLiteral("timeLength"), todaySeconds);
        rows << row;
    }
    return rows;
}

// The upload body: one object per stored day, its three members as integers (a text that is not
// a number counts 0), written compact with the keys in ascending order.
QString learnDatesJson(const QList<QStringList>& rows)
{
    QJsonArray days;
    for (const QStringList& row : rows) {
        QJsonObject day;
        day.insert(QStringLiteral("learnDate"), QString(row.value(0)).remove(QLatin1Char('-')).toLongLong());
        day.insert(QStringLiteral("timeLength"), row.value(1).toLongLong());
        day.insert(QStringLiteral("userId"), row.value(2).toLongLong());
        days.append(day);
    }
    return QString::fromUtf8(QJsonDocument(days).toJson(QJsonDocument::Compact));
}

} // namespace

QString Task::uploadedDaysText(const QList<QStringList>& rows)
{
    QJsonArray list;
    for (const QStringList& row : rows)
        list.append(QJsonArray::fromStringList(row));
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QList<QStringList> Task::uploadedDaysOf(const QString& text)
{
    QList<QStringList> rows;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    for (const QJsonValue& element : doc.array()) {
        const QJsonArray values = element.toArray();
        if (values.size() != 3)
            continue;
        QStringList row;
        for (const QJsonValue& v : values)
            row << v.toString();
        rows << row;
    }
    return rows;
}

void Task::updateTodayLearn()
{
    // Only the days of the signed-in user: they go out under that user's signature.
    const QList<QStringList> days = SqliteDb().selectOldTodayLearn(m_args.at(1));
    if (days.isEmpty()) {
        noReply();  // nothing to upload is not a failure
        return;
    }
    Reply reply;
    if (!postForm({ { QStringLiteral("learn_dates"), learnDatesJson(days) } }, &reply)) {
        // An empty reply is also noted as a time-out; the failure follows when the request ends.
        if (m_transferResult == HttpResult::Ok && reply.body.isEmpty())
            relay(&TaskPool::sigHttpTimeOut, QString());
        return;
    }
    if (reply.code != ReplyCode::Success) {
        relay(&TaskPool::sigUpdateTodayLearnReply, false, reply.msg, QString());
        relay(&TaskPool::sigFalseCode, reply.code);
        return;
    }
    // The days taken travel with the reply, so that exactly these are removed locally.
    relay(&TaskPool::sigUpdateTodayLearnReply, true, reply.msg, uploadedDaysText(days));
}

void Task::loadSevenDayLearn()
{
    const QString user = m_args.at(1);
    Reply reply;
    if (!postForm({ { QStringLiteral("user_id"), user } }, &reply))
        return;
    if (reply.code != ReplyCode::Success) {
        relay(&TaskPool::sigLoadSevenDayLearnReply, false, reply.msg, {});
        relay(&TaskPool::sigFalseCode, reply.code);
        return;
    }
    const int today = SqliteDb().selectTodayLearnSeconds(StoreClock::todayText(), user);
    relay(&TaskPool::sigLoadSevenDayLearnReply, true, reply.msg, sevenDayRows(reply.data, QString::number(today)));
}

void Task::loadTodayLearnList()
{
    Reply reply;
    if (!getReply(typeUrl({ m_args.at(1) }), QByteArray(), &reply))
        return;
    if (reply.code != ReplyCode::Success) {
        relay(&TaskPool::sigLoadTodayLearnListReply, false, reply.msg, {});
        relay(&TaskPool::sigFalseCode, reply.code);
        return;
    }
    relay(&TaskPool::sigLoadTodayLearnListReply, true, reply.msg, todayListRows(reply.data));
}

void Task::deleteTodayLearnCourse()
{
    const QString url = typeUrl();
    // One request and one answer per lesson id, in order; a failed one does not stop the rest.
    for (int i = 1; i < m_args.size(); ++i) {
        const Params fields { { QStringLiteral("id"), m_args.at(i) } };
        QByteArray body;
        const Reply reply = sendPost(url, fields, canonicalOf(fields), body) == HttpResult::Ok ? parseReply(body) : Reply();
        if (!reply.isObject) {
            emitFailure();
            continue;
        }
        if (reply.code != ReplyCode::Success) {
            relay(&TaskPool::sigDeleteTodayLearnCourseReply, false, reply.msg);
            relay(&TaskPool::sigFalseCode, reply.code);
            continue;
        }
        relay(&TaskPool::sigDeleteTodayLearnCourseReply, true, reply.msg);
    }
}

void Task::loadTodayTime()
{
    const int seconds = SqliteDb().selectTodayLearnSeconds(StoreClock::todayText(), m_args.at(1));
    relay(&TaskPool::sigLoadTodayTimeReply, true, QString::fromUtf8(kTodayTimeMessage), QString::number(seconds));
}

void Task::learnHeartbeat()
{
    // Nothing waits for a heartbeat: only a rejected code is passed on.
    Reply reply;
    if (postForm({ { QStringLiteral("cpId"), m_args.at(2) },
                   { QStringLiteral("duration"), m_args.at(3) },
                   { QStringLiteral("kId"), m_args.at(1) },
                   { QStringLiteral("totalDuration"), m_args.at(4) } },
                 &reply)
        && reply.code != ReplyCode::Success)
        relay(&TaskPool::sigFalseCode, reply.code);
}
