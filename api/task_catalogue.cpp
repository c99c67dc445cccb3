// Catalogue requests: the grades and subjects of a learning stage, and the course categories of
// a grade and subject.
#include "api/task.h"

#include <QJsonArray>
#include <QJsonObject>

// Asks for one learning stage, the third argument, which goes into both the address and the
// canonical text. The reply's "data" object becomes a map from each key to its numbers as text.
void Task::loadGradeKnowledge()
{
    // A failed exchange is answered too: the home page must not be left waiting.
    Reply reply;
    if (!getReply(typeUrl({ m_args.at(2) }), canonicalOf({ { QStringLiteral("learn_stage"), m_args.at(2) } }), &reply))
        return;
    if (reply.code != ReplyCode::Success) {
        relay(&TaskPool::sigFalseCode, reply.code);
        relay(&TaskPool::sigLoadGradeKnowledge, false, reply.msg, {});
        return;
    }
    if (!reply.data.isObject())
        return;
    taskMapStringList map;
    const QJsonObject data = reply.data.toObject();
    for (auto it = data.begin(); it != data.end(); ++it) {
        // A key whose value is not an array is left out, while an empty array keeps its key with
        // an empty list: {"3":[1,2],"4":null} gives only "3" with "1" and "2".
        if (!it.value().isArray())
            continue;
        QStringList numbers;
        for (const QJsonValue& v : it.value().toArray()) {
            if (v.isDouble())
                numbers << QString::number(v.toDouble());
        }
        map.insert(it.key(), numbers);
    }
    relay(&TaskPool::sigLoadGradeKnowledge, true, reply.msg, map);
}

void Task::loadCategoryDataByGK()
{
    const QByteArray canonical = canonicalOf({ { QStringLiteral("grade_id"), m_args.at(1) },
                                               { QStringLiteral("knowledge_id"), m_args.at(2) } });
    Reply reply;
    if (!getReply(typeUrl({ m_args.at(1), m_args.at(2) }), canonical, &reply))
        return;
    if (reply.code != ReplyCode::Success) {
        relay(&TaskPool::sigLoadCategoryDataByGK, false, {});
        relay(&TaskPool::sigFalseCode, reply.code);
        return;
    }
    if (!reply.hasData || !reply.data.isObject())
        return;
    const QJsonValue categories = reply.data.toObject().value(QStringLiteral("courseCategorys"));
    // An object without a "courseCategorys" array is answered as a failure, whereas an empty array
    // goes on and relays an empty map as success.
    if (!categories.isArray()) {
        emitFailure();
        return;
    }
    taskStringMap map;
    for (const QJsonValue& element : categories.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject category = element.toObject();
        // Only a numeric status of 1 drops a category. A missing status or the string "1" falls
        // back to -1, so that category stays.
        if (category.value(QStringLiteral("status")).toInt(-1) == 1 && category.value(QStringLiteral("status")).isDouble())
            continue;
        if (!category.contains(QStringLiteral("id")))
            continue;
        const QJsonValue id = category.value(QStringLiteral("id"));
        // A numeric id loses its fraction, so 12.0 gives "12"; an id of another type is filed
        // under "0".
        const QString key = id.isDouble() ? QString::number(qint64(id.toDouble())) : QStringLiteral("0");
        const QJsonValue name = category.value(QStringLiteral("name"));
        // A name that is not a string becomes empty, but the category keeps its entry.
        map.insert(key, name.isString() ? name.toString() : QString());
    }
    relay(&TaskPool::sigLoadCategoryDataByGK, true, map);
}
