// Preferences in the context: the search history, browse record and eye-care interval are read
// at each sign-in and stay as read until the next one, while saving writes the database of the
// signed-in user; the privacy version lives in the database only; the privacy reply is passed on.
#include "api/taskpool.h"
#include "core/context/contexttask.h"
#include "core/store/connectionpool.h"
#include "core/store/sqlitedb.h"
#include "core/util/storagepaths.h"
#include "tests/core/context/common/contextfixture.h"
#include "tests/support/signalrecorder.h"
#include "tests/support/temphome.h"

#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

namespace {

// Reads rows through a connection of its own, so a check sees what is in the database file, not
// what the context remembers. Each row becomes a list of texts in column order. A database that
// does not open, or a statement that fails, gives an empty list just as no matching rows do.
QList<QStringList> storeRows(const QString& sql)
{
    QList<QStringList> rows;
    const QString name = QStringLiteral("preferences-inspect");
    {
        // The inner block ends the life of db and query before removeDatabase runs. Qt expects no
        // open handle or query on a connection when it is removed, and the name must be free again
        // for the next call.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(ConnectionPool::databasePath());
        if (db.open()) {
            QSqlQuery query(db);
            query.exec(sql);
            while (query.next()) {
                QStringList row;
                for (int i = 0; i < query.record().count(); ++i)
                    row << query.value(i).toString();
                rows << row;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// A successful sign-in reply for the user, as the sign-in task hands it over; its follow-up
// requests go to a service that is not there and change nothing here.
void signIn(const QString& userId)
{
    // The last argument keeps the request from being posted. The call still matters, because login
    // stores the phone number that the handling of the reply uses.
    ContextTask::login(QStringLiteral("1390000") + userId, QStringLiteral("pw"), QString(), false, false);
    // The tests read the getters straight after this emit, so the reply has to be handled before
    // it returns, without a turn of the event loop.
    emit ContextTask::taskPoolForTesting()->sigLoginReply(true, QStringLiteral("scrambled"), userId);
}

// The order matters: workers finish first, then the event loop delivers what they queued for this
// thread. The other way round, a late reply could arrive during the next test.
void settle()
{
    ContextTask::taskPoolForTesting()->threadPool()->waitForDone(30000);
    QCoreApplication::processEvents();
}

} // namespace

class TestPreferences : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    // Qt Test runs the slots in the order declared here. This one has to stay first, since a
    // snapshot lasts until the next sign-in and even a logout does not clear it.
    void nothingBeforeTheFirstSignIn();
    void signInTakesTheUsersPreferences();
    void savingLeavesTheSnapshotUntilTheNextSignIn();
    void browseRecordIsStoredAsThreeNumbers_data();
    void browseRecordIsStoredAsThreeNumbers();
    void eyeCareIsStoredOnlyWhenAsked();
    void privacyVersionIsOneRow();
    void privacyReplyIsPassedOn_data();
    void privacyReplyIsPassedOn();

private:
    TempHome m_home;
    // Lives as long as the test object, so the context's directory outlasts every test.
    QTemporaryDir m_appDir;
};

void TestPreferences::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(startContextIn(m_appDir.path(), QStringLiteral("http://127.0.0.1:1")));
    QVERIFY(ContextTask::taskPoolForTesting());
}

void TestPreferences::cleanupTestCase()
{
    // Lets the last follow-up tasks end before the temporary directories go away with the test
    // object.
    settle();
}

void TestPreferences::nothingBeforeTheFirstSignIn()
{
    QCOMPARE(ContextTask::getSearchRecords(), QStringList());
    QCOMPARE(ContextTask::getUserBrowseRecord(), QStringList());
    QCOMPARE(ContextTask::getEyeCareTime(), 0);
}

void TestPreferences::signInTakesTheUsersPreferences()
{
    // Binds the store to the user first, because the save calls below take no user id and write
    // for whoever is bound.
    SqliteDb::setUserId("7301");
    SqliteDb db;
    db.saveSearchRecords({ "oldest", "分数", "newest" });
    db.saveUserBrowseRecord(2, 5, 31);
    db.saveEyeCareTime(900000);

    signIn("7301");
    QCOMPARE(ContextTask::getSearchRecords(), (QStringList { "oldest", "分数", "newest" }));
    QCOMPARE(ContextTask::getUserBrowseRecord(), (QStringList { "2", "5", "31" }));
    QCOMPARE(ContextTask::getEyeCareTime(), 900000);

    // A user without stored preferences gets none of the last user's.
    signIn("7302");
    QCOMPARE(ContextTask::getSearchRecords(), QStringList());
    QCOMPARE(ContextTask::getUserBrowseRecord(), QStringList());
    QCOMPARE(ContextTask::getEyeCareTime(), 0);
    settle();
}

void TestPreferences::savingLeavesTheSnapshotUntilTheNextSignIn()
{
    // This user has nothing stored yet, so the snapshot is empty and any value seen before the
    // next sign-in would have come from the saves.
    signIn("7311");
    ContextTask::saveSearchRecords({ "a", "b" });
    ContextTask::saveUserBrowseRecord({ "1", "2", "3" });
    ContextTask::saveEyeCareTime(600000, true);
    QCOMPARE(ContextTask::getSearchRecords(), QStringList());
    QCOMPARE(ContextTask::getUserBrowseRecord(), QStringList());
    QCOMPARE(ContextTask::getEyeCareTime(), 0);
    // The row already holds 600000 while the getter above still answers 0.
    QCOMPARE(storeRows("select eyeCareTime from EyeCareInfo where userId = '7311'"), (QList<QStringList> { { "600000" } }));

    // A second save replaces the history and updates the one interval row.
    ContextTask::saveSearchRecords({ "c" });
    ContextTask::saveEyeCareTime(300000, true);
    QCOMPARE(storeRows("select count(*) from EyeCareInfo where userId = '7311'"), (QList<QStringList> { { "1" } }));

    // A logout changes nothing of it; the next sign-in reads it.
    emit ContextTask::taskPoolForTesting()->sigLogoutReply(true, QStringLiteral("ok"));
    // Still 0 although the row now holds 300000: only a sign-in reads it.
    QCOMPARE(ContextTask::getEyeCareTime(), 0);
    signIn("7311");
    QCOMPARE(ContextTask::getSearchRecords(), QStringList { "c" });
    QCOMPARE(ContextTask::getUserBrowseRecord(), (QStringList { "1", "2", "3" }));
    QCOMPARE(ContextTask::getEyeCareTime(), 300000);
    settle();
}

void TestPreferences::browseRecordIsStoredAsThreeNumbers_data()
{
    QTest::addColumn<QStringList>("saved");
    QTest::addColumn<QList<QStringList>>("stored");

    // The row as it stands before the save under test. A list that does not have exactly three
    // texts must leave it untouched.
    const QList<QStringList> before { { "9", "9", "9" } };
    QTest::newRow("three numbers") << QStringList { "3", "7", "12" } << QList<QStringList> { { "3", "7", "12" } };
    QTest::newRow("a word counts as 0") << QStringList { "3", "7", "word" } << QList<QStringList> { { "3", "7", "0" } };
    // Neither the empty text nor 99999999999, which is above the int limit of 2147483647, converts
    // to an int, so both become 0. A negative number is kept.
    QTest::newRow("empty and too large") << QStringList { "", "99999999999", "-4" }
                                         << QList<QStringList> { { "0", "0", "-4" } };
    QTest::newRow("two texts") << QStringList { "3", "7" } << before;
    QTest::newRow("four texts") << QStringList { "3", "7", "1", "2" } << before;
    QTest::newRow("none") << QStringList() << before;
}

void TestPreferences::browseRecordIsStoredAsThreeNumbers()
{
    QFETCH(QStringList, saved);
    QFETCH(QList<QStringList>, stored);
    // Binding the store is enough here; saving needs no sign-in.
    SqliteDb::setUserId("7321");
    // Puts the row back to 9, 9, 9 for each data row, so no case depends on the one before it.
    ContextTask::saveUserBrowseRecord({ "9", "9", "9" });
    ContextTask::saveUserBrowseRecord(saved);
    QCOMPARE(storeRows("select plateId, gradeId, knowledgetId from UserBrowseRecord where userId = '7321'"), stored);
}

void TestPreferences::eyeCareIsStoredOnlyWhenAsked()
{
    SqliteDb::setUserId("7331");
    ContextTask::saveEyeCareTime(450000, false);
    QCOMPARE(storeRows("select * from EyeCareInfo where userId = '7331'"), QList<QStringList>());
    ContextTask::saveEyeCareTime(450000, true);
    // With false the call must also leave an existing row alone: 450000 stays and 500000 is
    // dropped.
    ContextTask::saveEyeCareTime(500000, false);
    QCOMPARE(storeRows("select eyeCareTime from EyeCareInfo where userId = '7331'"), (QList<QStringList> { { "450000" } }));
}

void TestPreferences::privacyVersionIsOneRow()
{
    ContextTask::savePrivacyVersion("1.0.3");
    QCOMPARE(SqliteDb().selectPrivacyVersion(), QStringLiteral("1.0.3"));
    ContextTask::savePrivacyVersion("1.1.0");
    // The id is still 1 after two saves, so the second replaced the first. The row belongs to no
    // user, which is why nothing is bound here.
    QCOMPARE(storeRows("select id, versionStr from PrivacyInfo"), (QList<QStringList> { { "1", "1.1.0" } }));
}

void TestPreferences::privacyReplyIsPassedOn_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("text");
    QTest::newRow("failed") << false << QStringLiteral("any text");
    QTest::newRow("new version") << true << QStringLiteral("2.3.0");
    QTest::newRow("empty") << true << QString();
}

void TestPreferences::privacyReplyIsPassedOn()
{
    QFETCH(bool, ok);
    QFETCH(QString, text);
    // Given no signal names, the recorder watches all of the context's signals, so the comparison
    // below also proves that nothing else was emitted.
    SignalRecorder recorder(ContextTask::instance());
    emit ContextTask::taskPoolForTesting()->sigPrivacyVersionReply(ok, text);
    QCOMPARE(recorder.emitted(), QStringList { "sigPrivacyVersion" });
    QCOMPARE(recorder.args("sigPrivacyVersion"), (QVariantList { ok, text }));
}

int main(int argc, char** argv)
{
    // Has to exist before the tests run, since settle delivers queued replies through the
    // application's event loop.
    QGuiApplication app(argc, argv);
    TestPreferences test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_preferences.moc"
