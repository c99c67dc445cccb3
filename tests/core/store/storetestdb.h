#pragma once

#include "tests/support/temphome.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <memory>

// A fresh local store for one test: a temporary home (so Documents is a temp folder), a key
// folder for sealed secrets inside it, a reset connection pool and a fixed clock. A separate
// "raw" connection lets the test seed and inspect the file directly.
class StoreTestDb
{
public:
    explicit StoreTestDb(const QDateTime& now = QDateTime(QDate(2024, 5, 20), QTime(10, 30, 0)));
    ~StoreTestDb();

    QString databasePath() const;
    QString home() const { return m_home->path(); }

    // Runs a statement on the raw connection; false on failure.
    bool exec(const QString& sql, const QVariantList& values = {});
    // The rows of a select on the raw connection, each as a list of values.
    QList<QVariantList> rows(const QString& sql, const QVariantList& values = {});
    // Column names (or "name type", the type in lower case) of a table, in position order.
    QStringList columns(const QString& table, bool withTypes = false);

private:
    QSqlDatabase raw();

    std::unique_ptr<TempHome> m_home;
};
