// SqliteDb: the account tables (LoginUser, AutoLogin), the device id and the preferences
// (SearchRecordInfo, UserBrowseRecord, EyeCareInfo, PrivacyInfo).
#include "core/store/sqlitedb.h"

#include "core/store/connectionpool.h"
#include "core/store/pooledconnection.h"
#include "core/store/sqlstatement.h"
#include "core/store/storeclock.h"
#include "platform/secretstore.h"

#include <QDateTime>

namespace {
const qint64 kAutoLoginMaxAgeSecs = 86400;
}

void SqliteDb::saveLogin(const QStringList& phoneAndPassword, bool remember)
{
    if (phoneAndPassword.size() != 2)
        return;
    const QString phone = phoneAndPassword.at(0);
    bool sealed = false;
    const QString password = SecretStore::protect(phoneAndPassword.at(1), &sealed);
    const QString now = StoreClock::nowText();

    PooledConnection connection;
    if (!connection.isValid())
        return;
    QSqlQuery query(connection.database());
    SqlStatement::exec(query, QStringLiteral("delete from AutoLogin"));
    // A password that cannot be sealed is not remembered: the next start shows the login page.
    if (remember && sealed) {
        SqlStatement::exec(query,
                           QStringLiteral("insert into AutoLogin (phoneNum, password, IsLogin, loginTime) "
                                          "values (:phone, :password, 1, :loginTime)"),
                           { { ":phone", phone }, { ":password", password }, { ":loginTime", now } });
    }

    if (!SqlStatement::exec(query, QStringLiteral("select phoneNum from LoginUser where phoneNum = :phone"),
                            { { ":phone", phone } }))
        return;
    QString found;
    if (query.next())
        found = query.value(0).toString();
    const int remembered = remember ? 1 : 0;
    if (!found.isEmpty()) {
        SqlStatement::exec(query,
                           QStringLiteral("update LoginUser set IsRemPass = :rem, IsLogin = 1, loginTime = :loginTime, "
                                          "userId = :userId where phoneNum = :phone"),
                           { { ":rem", remembered }, { ":loginTime", now }, { ":userId", ConnectionPool::userId() },
                             { ":phone", phone } });
    } else {
        SqlStatement::exec(query,
                           QStringLiteral("insert into LoginUser (phoneNum, password, IsRemPass, IsLogin, loginTime, userId) "
                                          "values (:phone, :password, :rem, 1, :loginTime, :userId)"),
                           { { ":phone", phone }, { ":password", sealed ? password : QString() },
                             { ":rem", remembered }, { ":loginTime", now }, { ":userId", ConnectionPool::userId() } });
    }
}

void SqliteDb::deleteAutoLogin()
{
    PooledConnection connection;
    if (!connection.isValid())
        return;
    QSqlQuery query(connection.database());
    SqlStatement::exec(query, QStringLiteral("delete from AutoLogin"));
}

QStringList SqliteDb::selectAutoLogin()
{
    PooledConnection connection;
    if (!connection.isValid())
        return {};
    QSqlQuery query(connection.database());
    if (!SqlStatement::exec(query, QStringLiteral("select * from AutoLogin")) || !query.next())
        return {};
    const QString phone = query.value(QStringLiteral("phoneNum")).toString();
    const QString stored = query.value(QStringLiteral("password")).toString();
    return { phone, SecretStore::unprotect(stored) };
}

int SqliteDb::checkAutoLoginTime()
{
    QString loginTime;
    {
        PooledConnection connection;
        if (!connection.isValid())
            return AutoLoginNone;
        QSqlQuery query(connection.database());
        if (!SqlStatement::exec(query, QStringLiteral("select * from AutoLogin")) || !query.next())
            return AutoLoginNone;
        loginTime = query.value(QStringLiteral("loginTime")).toString();
    }
    const QDateTime at = QDateTime::fromString(loginTime, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!at.isValid())
        return AutoLoginExpired;
    const qint64 age = at.secsTo(StoreClock::now());
    return (age >= 0 && age <= kAutoLoginMaxAgeSecs) ? AutoLoginValid : AutoLoginExpired;
}

void SqliteDb::updateLoginState(const QString& phone)
{
    PooledConnection connection;
    if (!connection.isValid())
        return;
    QSqlQuery query(connection.database());
    SqlStatement::exec(query, QStringLiteral("update LoginUser set IsLogin = 0 where phoneNum = :phone"),
                       { { ":phone", phone } });
}

QStringList SqliteDb::selectLoginUsers()
{
    PooledConnection connection;
    if (!connection.isValid())
        return {};
    QSqlQuery query(connection.database());
    QStringList ids;
    if (!SqlStatement::exec(query, QStringLiteral("select * from LoginUser order by loginTime asc")))
        return ids;
    while (query.next())
        ids << query.value(6).toString();
    return ids;
}

QString SqliteDb::getLastLoginUserId()
{
    const QStringList ids = selectLoginUsers();
    return ids.isEmpty() ? QString() : ids.last();
}

QString SqliteDb::selectDevId()
{
    PooledConnection connection;
    if (!connection.isValid())
        return {};
    QSqlQuery query(connection.database());
    if (!SqlStatement::exec(query, QStringLiteral("select devId from DevIdInfo where id = 1")) || !query.next())
        return {};
    return query.value(0).toString();
}

int SqliteDb::insertDevId(const QString& devId)
{
    PooledConnection connection;
    if (!connection.isValid())
        return -1;
    QSqlQuery query(connection.database());
    return SqlStatement::exec(query, QStringLiteral("insert into DevIdInfo (id, devId) values (1, :devId)"),
                              { { ":devId", devId } })
        ? 0
        : -1;
}

QStringList SqliteDb::selectSearchRecords()
{
    PooledConnection connection;
    if (!connection.isValid())
        return {};
    QSqlQuery query(connection.database());
    QStringList texts;
    if (!SqlStatement::exec(query,
                            QStringLiteral("select searchText from SearchRecordInfo where userId = :userId order by textId asc"),
                            { { ":userId", ConnectionPool::userId() } }))
        return texts;
    while (query.next())
        texts << query.value(0).toString();
    return texts;
}

void SqliteDb::saveSearchRecords(const QStringList& texts)
{
    PooledConnection connection;
    if (!connection.isValid())
        return;
    QSqlQuery query(connection.database());
    if (!SqlStatement::exec(query, QStringLiteral("delete from SearchRecordInfo where userId = :userId"),
                            { { ":userId", ConnectionPool::userId() } }))
        return;
    for (int i = 0; i < texts.size(); ++i) {
        SqlStatement::exec(query,
                           QStringLiteral("insert into SearchRecordInfo (textId, searchText, userId) "
                                          "values (:textId, :text, :userId)"),
                           { { ":textId", i }, { ":text", texts.at(i) }, { ":userId", ConnectionPool::userId() } });
    }
}

QStringList SqliteDb::selectUserBrowseRecord(const QString& userId)
{
    PooledConnection connection;
    if (!connection.isValid())
        return {};
    QSqlQuery query(connection.database());
    if (!SqlStatement::exec(query,
                            QStringLiteral("select plateId, gradeId, knowledgetId from UserBrowseRecord where userId = :userId"),
                            { { ":userId", userId } })
        || !query.next())
        return {};
    return { QString::number(query.value(0).toInt()), QString::number(query.value(1).toInt()),
             QString::number(query.value(2).toInt()) };
}

void SqliteDb::saveUserBrowseRecord(int plateId, int gradeId, int knowledgeId)
{
    PooledConnection connection;
    if (!connection.isValid())
        return;
    QSqlQuery query(connection.database());
    const QString user = ConnectionPool::userId();
    if (!SqlStatement::exec(query, QStringLiteral("delete from UserBrowseRecord where userId = :userId"),
                            { { ":userId", user } }))
        return;
    SqlStatement::exec(query,
                       QStringLiteral("insert into UserBrowseRecord (userId, plateId, gradeId, knowledgetId) "
                                      "values (:userId, :plateId, :gradeId, :knowledgetId)"),
                       { { ":userId", user }, { ":plateId", plateId }, { ":gradeId", gradeId },
                         { ":knowledgetId", knowledgeId } });
}

int SqliteDb::selectEyeCareTime(const QString& userId)
{
    PooledConnection connection;
    if (!connection.isValid())
        return 0;
    QSqlQuery query(connection.database());
    if (!SqlStatement::exec(query, QStringLiteral("select eyeCareTime from EyeCareInfo where userId = :userId"),
                            { { ":userId", userId } })
        || !query.next())
        return 0;
    return query.value(0).toInt();
}

qint64 SqliteDb::countEyeCareInfo(const QString& userId)
{
    PooledConnection connection;
    if (!connection.isValid())
        return 0;
    QSqlQuery query(connection.database());
    if (!SqlStatement::exec(query, QStringLiteral("select count(*) from EyeCareInfo where userId = :userId"),
                            { { ":userId", userId } })
        || !query.next())
        return 0;
    return query.value(0).toLongLong();
}

void SqliteDb::saveEyeCareTime(int interval)
{
    const QString user = ConnectionPool::userId();
    const qint64 rows = countEyeCareInfo(user);
    PooledConnection connection;
    if (!connection.isValid())
        return;
    QSqlQuery query(connection.database());
    if (rows == 0) {
        SqlStatement::exec(query, QStringLiteral("insert into EyeCareInfo (userId, eyeCareTime) values (:userId, :time)"),
                           { { ":userId", user }, { ":time", interval } });
    } else {
        SqlStatement::exec(query, QStringLiteral("update EyeCareInfo set eyeCareTime = :time where userId = :userId"),
                           { { ":time", interval }, { ":userId", user } });
    }
}

QString SqliteDb::selectPrivacyVersion()
{
    PooledConnection connection;
    if (!connection.isValid())
        return {};
    QSqlQuery query(connection.database());
    if (!SqlStatement::exec(query, QStringLiteral("select versionStr from PrivacyInfo where id = 1")) || !query.next())
        return {};
    return query.value(0).toString();
}

void SqliteDb::insertPrivacyInfo(const QString& version)
{
    PooledConnection connection;
    if (!connection.isValid())
        return;
    QSqlQuery query(connection.database());
    SqlStatement::exec(query, QStringLiteral("insert into PrivacyInfo (id, versionStr) values (1, :version)"),
                       { { ":version", version } });
}

void SqliteDb::savePrivacyVersion(const QString& version)
{
    PooledConnection connection;
    if (!connection.isValid())
        return;
    // Whether the row exists decides between insert and update, not whether its text is empty:
    // a stored empty version would otherwise block every later save.
    QSqlQuery query(connection.database());
    if (!SqlStatement::exec(query, QStringLiteral("select count(*) from PrivacyInfo where id = 1")) || !query.next())
        return;
    const bool exists = query.value(0).toLongLong() > 0;
    query.finish();
    if (!exists) {
        SqlStatement::exec(query, QStringLiteral("insert into PrivacyInfo (id, versionStr) values (1, :version)"),
                           { { ":version", version } });
        return;
    }
    SqlStatement::exec(query, QStringLiteral("update PrivacyInfo set versionStr = :version where id = 1"),
                       { { ":version", version } });
}
