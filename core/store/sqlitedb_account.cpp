// SqliteDb: the account tables (LoginUser, AutoLogin), the device id and the preferences
// (SearchRecordInfo, UserBrowseRecord, EyeCareInfo, PrivacyInfo).
#include "core/store/sqlitedb.h"

#include "core/store/connectionpool.h"
#include "core/store/sqlstatement.h"
#include "core/store/storeclock.h"
#include "platform/secretstore.h"

#include <QDateTime>

namespace {
// An age of exactly 86400 seconds still passes; 86401 does not.
const qint64 kAutoLoginMaxAgeSecs = 86400;
}

// Replaces the remembered login, then updates or adds the LoginUser row of the phone number. The
// user id has to be bound through setUserId beforehand, because the LoginUser row takes whatever
// id the pool holds at this moment.
void SqliteDb::saveLogin(const QStringList& phoneAndPassword, bool remember)
{
    if (phoneAndPassword.size() != 2)
        return;
    const QString phone = phoneAndPassword.at(0);
    bool sealed = false;
    const QString password = SecretStore::protect(phoneAndPassword.at(1), &sealed);
    // Read once, so that the AutoLogin and LoginUser rows of one sign-in carry the same time.
    const QString now = StoreClock::nowText();

    SqlStatement statement;
    // Runs even when remember is false, so signing in without it also forgets the earlier login.
    // With remember set, it leaves room for the single new row that the readers expect.
    statement.exec(QStringLiteral("delete from AutoLogin"));
    // A password that cannot be sealed is not remembered: the next start shows the login page.
    if (remember && sealed) {
        statement.exec(QStringLiteral("insert into AutoLogin (phoneNum, password, IsLogin, loginTime) "
                                      "values (:phone, :password, 1, :loginTime)"),
                       { { ":phone", phone }, { ":password", password }, { ":loginTime", now } });
    }

    // Without an answer here it is unknown whether the phone number has a row, so neither the
    // update nor the insert is tried. The AutoLogin change made above stays.
    if (!statement.exec(QStringLiteral("select phoneNum from LoginUser where phoneNum = :phone"), { { ":phone", phone } }))
        return;
    QString found;
    if (statement.next())
        found = statement.value(0).toString();
    const int remembered = remember ? 1 : 0;
    if (!found.isEmpty()) {
        // The password column is left out, so a known phone number keeps the password text written
        // when its row was first inserted.
        statement.exec(QStringLiteral("update LoginUser set IsRemPass = :rem, IsLogin = 1, loginTime = :loginTime, "
                                      "userId = :userId where phoneNum = :phone"),
                       { { ":rem", remembered }, { ":loginTime", now }, { ":userId", ConnectionPool::userId() },
                         { ":phone", phone } });
    } else {
        // When sealing failed, a null text is bound for the password; the user is still listed,
        // but what protect returned is not stored.
        statement.exec(QStringLiteral("insert into LoginUser (phoneNum, password, IsRemPass, IsLogin, loginTime, userId) "
                                      "values (:phone, :password, :rem, 1, :loginTime, :userId)"),
                       { { ":phone", phone }, { ":password", sealed ? password : QString() }, { ":rem", remembered },
                         { ":loginTime", now }, { ":userId", ConnectionPool::userId() } });
    }
}

void SqliteDb::deleteAutoLogin()
{
    SqlStatement::run(QStringLiteral("delete from AutoLogin"));
}

QStringList SqliteDb::selectAutoLogin()
{
    SqlStatement statement;
    // Only the first row is read, and its columns are fetched by name, so their order in the table
    // does not matter here.
    if (!statement.exec(QStringLiteral("select * from AutoLogin")) || !statement.next())
        return {};
    const QString phone = statement.value(QStringLiteral("phoneNum")).toString();
    const QString stored = statement.value(QStringLiteral("password")).toString();
    return { phone, SecretStore::unprotect(stored) };
}

int SqliteDb::checkAutoLoginTime()
{
    QString loginTime;
    {
        // The inner block ends the statement before the age is worked out; only the time text is
        // carried out of it.
        SqlStatement statement;
        if (!statement.exec(QStringLiteral("select * from AutoLogin")) || !statement.next())
            return AutoLoginNone;
        loginTime = statement.value(QStringLiteral("loginTime")).toString();
    }
    // The format must match the text that saveLogin stores. A text that does not parse gives an
    // invalid date-time and counts as expired, not as a missing login.
    const QDateTime at = QDateTime::fromString(loginTime, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!at.isValid())
        return AutoLoginExpired;
    // The age is positive when the login lies in the past. A login one hour ago gives 3600 and is
    // valid; a stored time one second ahead of the clock gives -1 and is expired.
    const qint64 age = at.secsTo(StoreClock::now());
    return (age >= 0 && age <= kAutoLoginMaxAgeSecs) ? AutoLoginValid : AutoLoginExpired;
}

void SqliteDb::updateLoginState(const QString& phone)
{
    // Clears only the signed-in flag. The AutoLogin row stays, so forgetting the login needs
    // deleteAutoLogin as well.
    SqlStatement::run(QStringLiteral("update LoginUser set IsLogin = 0 where phoneNum = :phone"), { { ":phone", phone } });
}

QStringList SqliteDb::selectLoginUsers()
{
    // The 6 is the position of userId in "select *", so this depends on the column order of
    // LoginUser. Sorting the time as text works because its fields run from year to second with
    // fixed widths.
    return SqlStatement::columnTexts(QStringLiteral("select * from LoginUser order by loginTime asc"), {}, 6);
}

QString SqliteDb::getLastLoginUserId()
{
    // The list runs from oldest to newest login, so the last entry is the latest one.
    const QStringList ids = selectLoginUsers();
    return ids.isEmpty() ? QString() : ids.last();
}

QString SqliteDb::selectDevId()
{
    // The table is read as a single row with id 1. Without that row the null default turns into an
    // empty text.
    return SqlStatement::firstValue(QStringLiteral("select devId from DevIdInfo where id = 1"), {}, QVariant()).toString();
}

int SqliteDb::insertDevId(const QString& devId)
{
    return SqlStatement::run(QStringLiteral("insert into DevIdInfo (id, devId) values (1, :devId)"), { { ":devId", devId } })
        ? 0
        : -1;
}

QStringList SqliteDb::selectSearchRecords()
{
    return SqlStatement::columnTexts(
        QStringLiteral("select searchText from SearchRecordInfo where userId = :userId order by textId asc"),
        { { ":userId", ConnectionPool::userId() } });
}

void SqliteDb::saveSearchRecords(const QStringList& texts)
{
    SqlStatement statement;
    // The user's whole list is replaced, so passing an empty list just clears it. If the delete
    // fails, nothing is inserted, which avoids mixing old and new entries.
    if (!statement.exec(QStringLiteral("delete from SearchRecordInfo where userId = :userId"),
                        { { ":userId", ConnectionPool::userId() } }))
        return;
    for (int i = 0; i < texts.size(); ++i) {
        // The list index becomes textId, and selectSearchRecords sorts by it: two texts are stored
        // as 0 and 1 and come back in the same order.
        statement.exec(QStringLiteral("insert into SearchRecordInfo (textId, searchText, userId) "
                                      "values (:textId, :text, :userId)"),
                       { { ":textId", i }, { ":text", texts.at(i) }, { ":userId", ConnectionPool::userId() } });
    }
}

QStringList SqliteDb::selectUserBrowseRecord(const QString& userId)
{
    SqlStatement statement;
    if (!statement.exec(QStringLiteral("select plateId, gradeId, knowledgetId from UserBrowseRecord where userId = :userId"),
                        { { ":userId", userId } })
        || !statement.next())
        return {};
    // The result has either three entries or none. A column that is null or not a number becomes
    // "0".
    return { QString::number(statement.value(0).toInt()), QString::number(statement.value(1).toInt()),
             QString::number(statement.value(2).toInt()) };
}

void SqliteDb::saveUserBrowseRecord(int plateId, int gradeId, int knowledgeId)
{
    SqlStatement statement;
    // Taken once, so the delete and the insert below work on the same user even if another one is
    // bound in between.
    const QString user = ConnectionPool::userId();
    // Stopping here keeps a failed delete from being followed by a second row for the user.
    if (!statement.exec(QStringLiteral("delete from UserBrowseRecord where userId = :userId"), { { ":userId", user } }))
        return;
    statement.exec(QStringLiteral("insert into UserBrowseRecord (userId, plateId, gradeId, knowledgetId) "
                                  "values (:userId, :plateId, :gradeId, :knowledgetId)"),
                   { { ":userId", user }, { ":plateId", plateId }, { ":gradeId", gradeId },
                     { ":knowledgetId", knowledgeId } });
}

int SqliteDb::selectEyeCareTime(const QString& userId)
{
    // 0 is returned for a missing row as well as for a stored 0; countEyeCareInfo tells the two
    // apart.
    return SqlStatement::firstValue(QStringLiteral("select eyeCareTime from EyeCareInfo where userId = :userId"),
                                    { { ":userId", userId } }, 0)
        .toInt();
}

qint64 SqliteDb::countEyeCareInfo(const QString& userId)
{
    return SqlStatement::firstValue(QStringLiteral("select count(*) from EyeCareInfo where userId = :userId"),
                                    { { ":userId", userId } }, 0)
        .toLongLong();
}

void SqliteDb::saveEyeCareTime(int interval)
{
    const QString user = ConnectionPool::userId();
    // The row count picks the statement, so a stored time of 0 is still updated rather than
    // inserted again. Both texts use the same two placeholder names, which lets one list of
    // bindings serve either.
    const QString sql = countEyeCareInfo(user) == 0
        ? QStringLiteral("insert into EyeCareInfo (userId, eyeCareTime) values (:userId, :time)")
        : QStringLiteral("update EyeCareInfo set eyeCareTime = :time where userId = :userId");
    SqlStatement::run(sql, { { ":userId", user }, { ":time", interval } });
}

QString SqliteDb::selectPrivacyVersion()
{
    return SqlStatement::firstValue(QStringLiteral("select versionStr from PrivacyInfo where id = 1"), {}, QVariant())
        .toString();
}

void SqliteDb::insertPrivacyInfo(const QString& version)
{
    // Only adds the row with id 1 and does not change an existing one; savePrivacyVersion handles
    // both cases.
    SqlStatement::run(QStringLiteral("insert into PrivacyInfo (id, versionStr) values (1, :version)"),
                      { { ":version", version } });
}

void SqliteDb::savePrivacyVersion(const QString& version)
{
    // Whether the row exists decides between insert and update, not whether its text is empty:
    // a stored empty version would otherwise block every later save.
    SqlStatement statement;
    // If the count cannot be read, nothing is written, since the choice between insert and update
    // would be a guess.
    if (!statement.exec(QStringLiteral("select count(*) from PrivacyInfo where id = 1")) || !statement.next())
        return;
    const bool exists = statement.value(0).toLongLong() > 0;
    // Ends the count query before the same statement object is used for the write.
    statement.finish();
    statement.exec(exists ? QStringLiteral("update PrivacyInfo set versionStr = :version where id = 1")
                          : QStringLiteral("insert into PrivacyInfo (id, versionStr) values (1, :version)"),
                   { { ":version", version } });
}
