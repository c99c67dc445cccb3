/*
 * Exercises the account side of the store: remembered logins, login history, device id, search and
 * browse records, eye-care time and privacy version. A test function starts with a new test
 * database, the store clock at 10:30:00 on 2024-05-20 and "u1" as the bound user. That user is
 * static state of SqliteDb, so setUserId redirects later calls even on an object that already
 * exists. Results are read back through SqliteDb and, where columns or row counts matter, by plain
 * SQL through the fixture.
 */
#include "core/store/connectionpool.h"
#include "core/store/sqlitedb.h"
#include "core/store/storeclock.h"
#include "platform/secretstore.h"
#include "tests/core/store/storetestdb.h"

#include <QFile>
#include <QtTest>

#include <memory>

namespace {
// The login times and ages expected below are counted from this moment.
const QDateTime kNow(QDate(2024, 5, 20), QTime(10, 30, 0));
}

class TestSqliteDbAccount : public QObject
{
    Q_OBJECT
private slots:
    void init();
    // Dropping the fixture here matters for the next init: reset there builds the new StoreTestDb
    // before it deletes an old one, so without this line two fixtures would overlap and the old
    // destructor would run last.
    void cleanup() { m_db.reset(); }

    void rememberedThenForgottenLogin();
    void secondLoginKeepsTheFirstPassword();
    void passwordIsSealedAtRest();
    void plainPasswordOfAnEarlierVersionIsRead();
    void passwordUnderAnotherKeyComesBackAsStored();
    void passwordThatCannotBeSealedIsNotRemembered();
    void autoLoginAge_data();
    void autoLoginAge();
    void autoLoginWithoutRow();
    void logoutClearsTheLoginFlag();
    void lastLoginUserIsTheLatest();
    void deviceIdIsWrittenOnce();
    void searchRecordsReplaceTheUsersRows();
    void browseRecordPerUser();
    void eyeCareTimeInsertThenUpdate();
    void privacyVersionInsertThenUpdate();

private:
    std::unique_ptr<StoreTestDb> m_db;
};

void TestSqliteDbAccount::init()
{
    m_db.reset(new StoreTestDb(kNow));
    QVERIFY(SqliteDb().createTables());
    // The bound user outlives a test function, and several tests end with another user bound, so
    // it is set again for each.
    SqliteDb::setUserId("u1");
}

// The flag of saveLogin decides about AutoLogin: true stores the pair there, false removes it.
// LoginUser keeps its row in both cases, with IsRemPass 0 after the second call and IsLogin still
// 1.
void TestSqliteDbAccount::rememberedThenForgottenLogin()
{
    SqliteDb db;
    db.saveLogin({ "13800000000", "pw1" }, true);
    QCOMPARE(db.selectAutoLogin(), (QStringList { "13800000000", "pw1" }));
    QCOMPARE(db.checkAutoLoginTime(), int(AutoLoginValid));

    db.saveLogin({ "13800000000", "pw1" }, false);
    QCOMPARE(db.selectAutoLogin(), QStringList());
    QCOMPARE(m_db->rows("select IsRemPass, IsLogin, loginTime, userId from LoginUser"),
             (QList<QVariantList> { { 0, 1, "2024-05-20 10:30:00", "u1" } }));

    db.saveLogin({ "13800000000" }, true);   // not a phone number and a password: ignored
    QCOMPARE(m_db->rows("select count(*) from AutoLogin").value(0).value(0).toInt(), 0);
}

// The phone number identifies the row. A second login with it moves the row to the new user and
// sets the remember flag, but leaves the stored password alone.
void TestSqliteDbAccount::secondLoginKeepsTheFirstPassword()
{
    SqliteDb db;
    db.saveLogin({ "13800000000", "first" }, false);
    // Taken as stored, still sealed, so the later comparison shows that the column itself was not
    // rewritten; unprotect then shows which password is inside.
    const QVariant stored = m_db->rows("select password from LoginUser").value(0).value(0);
    SqliteDb::setUserId("u2");
    db.saveLogin({ "13800000000", "second" }, true);
    QCOMPARE(m_db->rows("select password, userId, IsRemPass from LoginUser"),
             (QList<QVariantList> { { stored, "u2", 1 } }));
    QCOMPARE(SecretStore::unprotect(stored.toString()), QStringLiteral("first"));
}

void TestSqliteDbAccount::passwordIsSealedAtRest()
{
    SqliteDb().saveLogin({ "13800000000", "Secret#Pass" }, true);
    for (const char* table : { "AutoLogin", "LoginUser" }) {
        const QString stored = m_db->rows(QStringLiteral("select password from %1").arg(table)).value(0).value(0).toString();
        // The prefix marks a sealed value. QVERIFY2 prints the stored text if it is missing.
        QVERIFY2(stored.startsWith(SecretStore::kPrefix), qPrintable(stored));
        QVERIFY(!stored.contains("Secret"));
    }
    // Searching the raw bytes of the database file goes beyond the two columns checked above and
    // would also find a plain copy elsewhere in that file.
    QFile file(m_db->databasePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("Secret#Pass"));
}

void TestSqliteDbAccount::plainPasswordOfAnEarlierVersionIsRead()
{
    // Plain SQL goes around saveLogin and its sealing, so the column holds unsealed text, which
    // must come back unchanged.
    QVERIFY(m_db->exec("insert into AutoLogin (phoneNum, password, IsLogin, loginTime) values (?, ?, 1, ?)",
                       { "13800000000", "oldScrambled", "2024-05-20 10:00:00" }));
    QCOMPARE(SqliteDb().selectAutoLogin(), (QStringList { "13800000000", "oldScrambled" }));
}

void TestSqliteDbAccount::passwordUnderAnotherKeyComesBackAsStored()
{
    SqliteDb().saveLogin({ "13800000000", "pw" }, true);
    const QString stored = m_db->rows("select password from AutoLogin").value(0).value(0).toString();

    QFile key(SecretStore::keyFilePath());
    // Opening for writing only empties the file, so the old key is gone before the new bytes are
    // written.
    QVERIFY(key.open(QIODevice::WriteOnly));
    key.write(QByteArray(32, '\x11'));
    // Closing writes out the buffered bytes before selectAutoLogin needs the key. The expected
    // result also relies on the key being read from the file again: one kept in memory would still
    // give "pw".
    key.close();

    // Unreadable: the automatic login then fails at the service like a wrong password.
    QCOMPARE(SqliteDb().selectAutoLogin(), (QStringList { "13800000000", stored }));
}

void TestSqliteDbAccount::passwordThatCannotBeSealedIsNotRemembered()
{
    // A file where the key folder should be: no key can be made.
    const QString blocked = m_db->home() + "/blocked";
    QFile blocker(blocked);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The new key folder would lie inside an ordinary file, so it cannot be created and sealing
    // fails.
    SecretStore::setKeyDirForTesting(blocked + "/keys");

    SqliteDb().saveLogin({ "13800000000", "Secret#Pass" }, true);
    // Although remembering was asked for, AutoLogin stays empty. The login is still recorded in
    // LoginUser, with an empty password in place of the plain one.
    QCOMPARE(SqliteDb().selectAutoLogin(), QStringList());
    QCOMPARE(m_db->rows("select phoneNum, password from LoginUser"),
             (QList<QVariantList> { { "13800000000", "" } }));
}

// A login is valid from an age of 0 up to and including 86400 seconds. 10:30:00 on the day before
// is exactly 86400 seconds old and valid; 10:29:59 is one second older and expired.
void TestSqliteDbAccount::autoLoginAge_data()
{
    QTest::addColumn<QString>("loginTime");
    QTest::addColumn<int>("state");
    QTest::newRow("just now") << "2024-05-20 10:30:00" << int(AutoLoginValid);
    QTest::newRow("86400 s ago") << "2024-05-19 10:30:00" << int(AutoLoginValid);
    QTest::newRow("86401 s ago") << "2024-05-19 10:29:59" << int(AutoLoginExpired);
    QTest::newRow("a week ago") << "2024-05-13 10:30:00" << int(AutoLoginExpired);
    // A login time ahead of the clock has a negative age. It counts as expired; otherwise a clock
    // that was set back would keep a login valid for longer.
    QTest::newRow("one second ahead") << "2024-05-20 10:30:01" << int(AutoLoginExpired);
    QTest::newRow("next year") << "2025-05-20 10:30:00" << int(AutoLoginExpired);
    QTest::newRow("unparsable") << "yesterday" << int(AutoLoginExpired);
    // The right moment with slashes does not match the stored format and is treated like an
    // unreadable time.
    QTest::newRow("other format") << "2024/05/20 10:30:00" << int(AutoLoginExpired);
    QTest::newRow("empty") << "" << int(AutoLoginExpired);
}

void TestSqliteDbAccount::autoLoginAge()
{
    QFETCH(QString, loginTime);
    QFETCH(int, state);
    // Inserted by SQL because saveLogin would stamp the row with the clock's time and not with the
    // one under test.
    QVERIFY(m_db->exec("insert into AutoLogin (phoneNum, password, IsLogin, loginTime) values ('1', 'p', 1, ?)",
                       { loginTime }));
    QCOMPARE(SqliteDb().checkAutoLoginTime(), state);
}

void TestSqliteDbAccount::autoLoginWithoutRow()
{
    // No row is a state of its own, apart from an expired one.
    QCOMPARE(SqliteDb().checkAutoLoginTime(), int(AutoLoginNone));
    SqliteDb().saveLogin({ "13800000000", "pw" }, true);
    // Here the clock moves and the row stays: its age becomes 86401 seconds, one past the limit.
    // The expired row remains until deleteAutoLogin removes it, and after that the answer is
    // AutoLoginNone again.
    StoreClock::setNowForTesting(kNow.addSecs(86401));
    QCOMPARE(SqliteDb().checkAutoLoginTime(), int(AutoLoginExpired));
    SqliteDb().deleteAutoLogin();
    QCOMPARE(SqliteDb().checkAutoLoginTime(), int(AutoLoginNone));
}

void TestSqliteDbAccount::logoutClearsTheLoginFlag()
{
    SqliteDb db;
    db.saveLogin({ "13800000000", "pw" }, false);
    db.saveLogin({ "13900000000", "pw" }, false);
    // Logging out is by phone number and leaves the flag of the second login at 1.
    db.updateLoginState("13800000000");
    QCOMPARE(m_db->rows("select phoneNum, IsLogin from LoginUser order by phoneNum"),
             (QList<QVariantList> { { "13800000000", 0 }, { "13900000000", 1 } }));
}

// The login with the later time is saved first, at 10:30, and the earlier one second, at 09:30.
// Taking the row inserted last would therefore give "earlier"; the stored login time has to
// decide.
void TestSqliteDbAccount::lastLoginUserIsTheLatest()
{
    SqliteDb db;
    QCOMPARE(db.getLastLoginUserId(), QString());
    SqliteDb::setUserId("later");
    db.saveLogin({ "13900000000", "pw" }, false);
    StoreClock::setNowForTesting(kNow.addSecs(-3600));
    SqliteDb::setUserId("earlier");
    db.saveLogin({ "13800000000", "pw" }, false);
    QCOMPARE(db.selectLoginUsers(), (QStringList { "earlier", "later" }));
    QCOMPARE(db.getLastLoginUserId(), QStringLiteral("later"));
}

void TestSqliteDbAccount::deviceIdIsWrittenOnce()
{
    SqliteDb db;
    QCOMPARE(db.selectDevId(), QString());
    QCOMPARE(db.insertDevId("0123456789ABCDEF"), 0);
    // A device id that exists is refused with -1, and the first one stays.
    QCOMPARE(db.insertDevId("FFFFFFFFFFFFFFFF"), -1);
    QCOMPARE(db.selectDevId(), QStringLiteral("0123456789ABCDEF"));
}

// A save replaces the bound user's whole list. textId is the position in the list from 0, which
// keeps the order for reading back.
void TestSqliteDbAccount::searchRecordsReplaceTheUsersRows()
{
    SqliteDb db;
    db.saveSearchRecords({ "fractions", "poems", "英语" });
    QCOMPARE(m_db->rows("select textId, searchText from SearchRecordInfo where userId = 'u1' order by textId"),
             (QList<QVariantList> { { 0, "fractions" }, { 1, "poems" }, { 2, "英语" } }));
    QCOMPARE(db.selectSearchRecords(), (QStringList { "fractions", "poems", "英语" }));

    SqliteDb::setUserId("u2");
    db.saveSearchRecords({ "maps" });
    QCOMPARE(db.selectSearchRecords(), QStringList { "maps" });

    SqliteDb::setUserId("u1");
    // An empty list is a valid save that clears the rows of "u1". The rows of "u2" must survive
    // it, as the last check shows.
    db.saveSearchRecords({});
    QCOMPARE(db.selectSearchRecords(), QStringList());
    SqliteDb::setUserId("u2");
    QCOMPARE(db.selectSearchRecords(), QStringList { "maps" });
}

void TestSqliteDbAccount::browseRecordPerUser()
{
    SqliteDb db;
    QCOMPARE(db.selectUserBrowseRecord("u1"), QStringList());
    db.saveUserBrowseRecord(2, 7, 31);
    // The second save replaces what the first one left: the numbers come back as texts in the
    // order they were passed.
    db.saveUserBrowseRecord(3, 8, 32);
    QCOMPARE(db.selectUserBrowseRecord("u1"), (QStringList { "3", "8", "32" }));
    QCOMPARE(db.selectUserBrowseRecord("u2"), QStringList());
}

void TestSqliteDbAccount::eyeCareTimeInsertThenUpdate()
{
    SqliteDb db;
    // Zero stands for a user without a row, and the count below shows that two saves make one row.
    QCOMPARE(db.selectEyeCareTime("u1"), 0);
    db.saveEyeCareTime(600000);
    db.saveEyeCareTime(1800000);
    QCOMPARE(db.countEyeCareInfo("u1"), qint64(1));
    QCOMPARE(db.selectEyeCareTime("u1"), 1800000);
    QCOMPARE(db.selectEyeCareTime("u2"), 0);
}

void TestSqliteDbAccount::privacyVersionInsertThenUpdate()
{
    SqliteDb db;
    QCOMPARE(db.selectPrivacyVersion(), QString());
    db.savePrivacyVersion("1.0");
    db.savePrivacyVersion("1.1");
    QCOMPARE(db.selectPrivacyVersion(), QStringLiteral("1.1"));
    // Counted by SQL because selectPrivacyVersion returns one text and would not reveal a second
    // row.
    QCOMPARE(m_db->rows("select count(*) from PrivacyInfo").value(0).value(0).toInt(), 1);
    // A stored empty version is still a row: the next save updates it.
    db.savePrivacyVersion(QString());
    db.savePrivacyVersion("2.0");
    QCOMPARE(db.selectPrivacyVersion(), QStringLiteral("2.0"));
    // Had the empty version been taken for a missing row, saving "2.0" would have inserted another
    // one and the count would be 2.
    QCOMPARE(m_db->rows("select count(*) from PrivacyInfo").value(0).value(0).toInt(), 1);
}

QTEST_GUILESS_MAIN(TestSqliteDbAccount)
#include "tst_sqlitedb_account.moc"
