// Class homework requests: the pupil's classes, one page of a class's homework, the lessons of
// one homework with the pupil's progress, and the progress submission. Each is one signed form
// POST; the rows of a reply are turned into string maps here and the context makes the homework
// records from them.
//
// Every request answers: a transfer that fails, times out or brings back something that is not a
// JSON object gives the type's failure signal (the homework browser is never left waiting).
#include "api/task.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

// How a row keeps a JSON true or false: the class and homework lists leave such a member out,
// the homework details keep it as "true" or "false".
enum class BoolMembers { Drop, AsText };

// A number as the decimal text of its whole value; "0" for a fraction or a value outside the
// 32-bit signed range.
QString numberText(double d)
{
    if (!(d >= double(std::numeric_limits<int>::min()) && d <= double(std::numeric_limits<int>::max()))
        || std::floor(d) != d)
        return QStringLiteral("0");
    return QStringLiteral("%1").arg(int(d));
}

taskStringMap rowOf(const QJsonObject& object, BoolMembers bools)
{
    taskStringMap row;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue value = it.value();
        switch (value.type()) {
        case QJsonValue::String:
            row.insert(it.key(), value.toString());
            break;
        case QJsonValue::Double:
            row.insert(it.key(), numberText(value.toDouble()));
            break;
        case QJsonValue::Bool:
            if (bools == BoolMembers::AsText)
                row.insert(it.key(), value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
            break;
        default:
            break;  // null, arrays and objects are left out
        }
    }
    return row;
}

// The rows of "data" when it is an array: one map per element that is an object, in order.
taskMapList rowsOf(const QJsonValue& data, BoolMembers bools)
{
    taskMapList rows;
    if (!data.isArray())
        return rows;
    for (const QJsonValue& element : data.toArray()) {
        if (element.isObject())
            rows << rowOf(element.toObject(), bools);
    }
    return rows;
}

} // namespace

QString Task::homeworkProgressText(const QStringList& args, int first)
{
    // One object per whole group of five; a trailing group that is not whole is not sent.
    QJsonArray details;
    for (int i = first; i + 5 <= args.size(); i += 5) {
        QJsonObject entry;
        entry.insert(QStringLiteral("zuoyeDetailsId"), args.at(i));
        entry.insert(QStringLiteral("kpointId"), args.at(i + 1));
        entry.insert(QStringLiteral("kpointTime"), args.at(i + 2));
        entry.insert(QStringLiteral("watchTime"), args.at(i + 3));
        entry.insert(QStringLiteral("zuoyeDetailsStatus"), args.at(i + 4));
        details.append(entry);
    }
    return QString::fromUtf8(QJsonDocument(details).toJson(QJsonDocument::Compact));
}

void Task::loadClassList()
{
    Reply reply;
    if (!postForm({ { QStringLiteral("user_id"), m_args.at(1) } }, &reply))
        return;
    if (reply.code != ReplyCode::Success) {
        relay(&TaskPool::sigLoadClassList, false, reply.msg, {});
        relay(&TaskPool::sigFalseCode, reply.code);
        return;
    }
    relay(&TaskPool::sigLoadClassList, true, reply.msg, rowsOf(reply.data, BoolMembers::Drop));
}

void Task::loadClassWorkList()
{
    const QString classId = m_args.at(1);
    const Params fields { { QStringLiteral("classId"), classId },
                          { QStringLiteral("pageNum"), m_args.at(3) },
                          { QStringLiteral("pageSize"), m_args.at(4) },
                          { QStringLiteral("zuoyeStatus"), m_args.at(2) } };
    Reply reply;
    if (!postForm(fields, &reply))
        return;
    const QStringList info { classId };
    if (reply.code != ReplyCode::Success) {
        relay(&TaskPool::sigLoadClassWorkList, false, reply.msg, info, {});
        relay(&TaskPool::sigFalseCode, reply.code);
        return;
    }
    relay(&TaskPool::sigLoadClassWorkList, true, reply.msg, info, rowsOf(reply.data, BoolMembers::Drop));
}

void Task::loadClassWorkDetailList()
{
    const QString zuoyeId = m_args.at(1);
    Reply reply;
    if (!postForm({ { QStringLiteral("studentId"), m_args.at(2) }, { QStringLiteral("zuoyeId"), zuoyeId } }, &reply))
        return;
    if (reply.code != ReplyCode::Success) {
        relay(&TaskPool::sigLoadClassWorkDetailList, false, reply.msg, zuoyeId, {});
        relay(&TaskPool::sigFalseCode, reply.code);
        return;
    }
    relay(&TaskPool::sigLoadClassWorkDetailList, true, reply.msg, zuoyeId, rowsOf(reply.data, BoolMembers::AsText));
}

void Task::submitClassWork()
{
    const Params fields { { QStringLiteral("detailsJson"), homeworkProgressText(m_args, 3) },
                          { QStringLiteral("studentId"), m_args.at(1) },
                          { QStringLiteral("zuoyeId"), m_args.at(2) } };
    Reply reply;
    if (!postForm(fields, &reply))
        return;
    if (reply.code != ReplyCode::Success) {
        relay(&TaskPool::sigSubmitClassWork, false, reply.msg);
        relay(&TaskPool::sigFalseCode, reply.code);
        return;
    }
    relay(&TaskPool::sigSubmitClassWork, true, reply.msg);
}
