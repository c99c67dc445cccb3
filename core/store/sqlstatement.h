#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>

// Prepares a statement on the query, binds the named values and runs it.
class SqlStatement
{
public:
    using Binding = std::pair<const char*, QVariant>;

    static bool exec(QSqlQuery& query, const QString& sql, std::initializer_list<Binding> bindings = {})
    {
        if (!query.prepare(sql))
            return false;
        for (const Binding& b : bindings)
            query.bindValue(QLatin1String(b.first), b.second);
        return query.exec();
    }
};
