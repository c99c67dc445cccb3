// Catalogue requests: the grades and subjects of a learning stage, and the course categories of
// a grade and subject.
#include "api/task.h"

#include "api/taskdescriptor.h"

#include <QJsonArray>
#include <QJsonObject>

void Task::loadGradeKnowledge()
{
    const QString url = fillUrl(QString::fromLatin1(TaskDescriptor::find(m_type)->path),
                                { m_args.at(0), m_args.at(2) });
    QByteArray body;
    const int result = sendGet(url, canonicalOf({ { QStringLiteral("learn_stage"), m_args.at(2) } }), body);
    if (result != HttpResult::Ok) {
        // The home page must not be left waiting for a request that will never answer.
        sigLoadGradeKnowledge(false, QString(), {});
        return;
    }
    const Reply reply = parseReply(body);
    if (!reply.isObject)
        return;
    if (reply.code != ReplyCode::Success) {
        sigFalseCode(reply.code);
        sigLoadGradeKnowledge(false, reply.msg, {});
        return;
    }
    if (!reply.data.isObject())
        return;
    taskMapStringList map;
    const QJsonObject data = reply.data.toObject();
    for (auto it = data.begin(); it != data.end(); ++it) {
        if (!it.value().isArray())
            continue;
        QStringList numbers;
        for (const QJsonValue& v : it.value().toArray()) {
            if (v.isDouble())
                numbers << QString::number(v.toDouble());
        }
        map.insert(it.key(), numbers);
    }
    sigLoadGradeKnowledge(true, reply.msg, map);
}

void Task::loadCategoryDataByGK()
{
    const QString url = fillUrl(QString::fromLatin1(TaskDescriptor::find(m_type)->path),
                                { m_args.at(0), m_args.at(1), m_args.at(2) });
    const QByteArray canonical = canonicalOf({ { QStringLiteral("grade_id"), m_args.at(1) },
                                               { QStringLiteral("knowledge_id"), m_args.at(2) } });
    QByteArray body;
    if (sendGet(url, canonical, body) != HttpResult::Ok) {
        sigLoadCategoryDataByGK(false, {});
        return;
    }
    const Reply reply = parseReply(body);
    if (!reply.isObject)
        return;
    if (reply.code != ReplyCode::Success) {
        sigLoadCategoryDataByGK(false, {});
        sigFalseCode(reply.code);
        return;
    }
    if (!reply.hasData || !reply.data.isObject())
        return;
    const QJsonValue categories = reply.data.toObject().value(QStringLiteral("courseCategorys"));
    if (!categories.isArray()) {
        sigLoadCategoryDataByGK(false, {});
        return;
    }
    taskStringMap map;
    for (const QJsonValue& element : categories.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject category = element.toObject();
        if (category.value(QStringLiteral("status")).toInt(-1) == 1 && category.value(QStringLiteral("status")).isDouble())
            continue;
        if (!category.contains(QStringLiteral("id")))
            continue;
        const QJsonValue id = category.value(QStringLiteral("id"));
        const QString key = id.isDouble() ? QString::number(qint64(id.toDouble())) : QStringLiteral("0");
        const QJsonValue name = category.value(QStringLiteral("name"));
        map.insert(key, name.isString() ? name.toString() : QString());
    }
    sigLoadCategoryDataByGK(true, map);
}
