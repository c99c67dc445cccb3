/*
 * Converts between JSON text and row lists, so that expected rows can be written as literals and
 * differing ones printed.
 */
#include "tests/support/api/taskrows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

taskMapList rowsOf(const QByteArray& json)
{
    taskMapList rows;
    // Text that is not a JSON array yields no rows.
    for (const QJsonValue& v : QJsonDocument::fromJson(json).array()) {
        taskStringMap row;
        const QJsonObject o = v.toObject();
        // A value that is not a string becomes empty: {"id":1} stores "" under id, not "1".
        for (auto it = o.begin(); it != o.end(); ++it)
            row.insert(it.key(), it.value().toString());
        rows << row;
    }
    return rows;
}

taskMapList rowsOf(const char* json)
{
    return rowsOf(QByteArray(json));
}

taskMapList rowsOf(const QString& json)
{
    return rowsOf(json.toUtf8());
}

QString describe(const taskMapList& rows)
{
    QJsonArray array;
    for (const taskStringMap& row : rows) {
        QJsonObject o;
        // QJsonObject sorts its keys, so equal rows print alike.
        for (auto it = row.begin(); it != row.end(); ++it)
            o.insert(it.key(), it.value());
        array << o;
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}
