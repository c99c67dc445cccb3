/*
 * Runs SqliteDb::createTables() against a database file in the states a program start can find it
 * in: absent, already set up, laid out with fewer columns, damaged, or impossible to create.
 * QtTest calls init() and cleanup() around each test function and each data row, so a case works
 * on a StoreTestDb of its own. A test prepares the file through m_db with plain SQL or raw bytes,
 * calls createTables(), and then checks the outcome through m_db, through SqliteDb's own queries,
 * or both. The user is set by a static call before the queries that depend on it.
 */
#include "core/store/connectionpool.h"
#include "core/store/sqlitedb.h"
#include "core/store/storeclock.h"
#include "core/util/storagepaths.h"
#include "tests/core/store/storetestdb.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>
#include <unistd.h>

class TestSqliteDbSchema : public QObject
{
    Q_OBJECT
private slots:
    // The argument of reset() is built before the old object is destroyed, so it is cleanup()
    // having emptied m_db that keeps two StoreTestDb objects from existing at once.
    void init() { m_db.reset(new StoreTestDb); }
    void cleanup() { m_db.reset(); }

    void freshFileHasTheTablesAndColumns_data();
    void freshFileHasTheTablesAndColumns();
    void secondStartAddsNothing();
    void oldLayoutIsMigratedWithItsRows();
    void cacheInfoGetsOnlyTheMissingColumns();
    void loginUserNamingUserIdInAnyCaseIsLeftAlone();
    void courseInfoIsPurgedOfOldRows();
    void damagedFileIsReportedAndKept_data();
    void damagedFileIsReportedAndKept();
    void unwritableDocumentsGivesDefaults();

private:
    std::unique_ptr<StoreTestDb> m_db;
};

// A row gives a table's columns in declared order as "name type", the form columns(table, true)
// returns, and then its primary key columns in key order. There is one row for each of the eleven
// tables the test counts, so a new table needs a row here and a new count there.
void TestSqliteDbSchema::freshFileHasTheTablesAndColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("key");
    QTest::newRow("LoginUser") << "LoginUser"
        << QStringList { "phoneNum varchar(20)", "password varchar(20)", "IsRemPass int", "IsLogin int",
                         "loginTime varchar(20)", "extendField varchar(20)", "userId varchar(20)" }
        << QStringList { "phoneNum" };
    QTest::newRow("AutoLogin") << "AutoLogin"
        << QStringList { "phoneNum varchar(20)", "password varchar(20)", "IsLogin int", "loginTime varchar(20)",
                         "extendField varchar(20)" }
        << QStringList { "phoneNum" };
    QTest::newRow("CourseInfo") << "CourseInfo"
        << QStringList { "id varchar(20)", "learnedseconds double", "userId varchar(20)", "extendField varchar(20)",
                         "addData varchar(20)" }
        << QStringList { "id", "userId" };
    QTest::newRow("WorkCourseInfo") << "WorkCourseInfo"
        << QStringList { "id varchar(20)", "learnedseconds double", "userId varchar(20)", "extendField varchar(20)",
                         "addData varchar(20)", "workID varchar(20)", "detailsID varchar(20)" }
        << QStringList { "id", "userId", "workID" };
    // Nineteen columns. The last three, from index 16, are the ones the migration tests expect at
    // the end of an older table, so a new file and a migrated one agree on the column order.
    QTest::newRow("CacheInfo") << "CacheInfo"
        << QStringList { "courseId varchar(20)", "gradeId varchar(20)", "plateId varchar(20)",
                         "chapterName varchar(64)", "name varchar(64)", "coverUrl varchar(512)", "wareType varchar(4)",
                         "playPath varchar(512)", "titlePath varchar(512)", "cacheState int", "cacheFrame int",
                         "totalFrame int", "totalTime int", "cacheTime varchar(20)", "extendField varchar(20)",
                         "userId varchar(20)", "isFree int", "knowledgeId varchar(20)", "overTime int" }
        << QStringList { "courseId", "userId" };
    QTest::newRow("TodayLearn") << "TodayLearn"
        << QStringList { "date varchar(20)", "learnedseconds int", "userId varchar(20)", "extendField varchar(20)" }
        << QStringList { "date", "userId" };
    QTest::newRow("DevIdInfo") << "DevIdInfo" << QStringList { "id int", "devId varchar(20)" }
        << QStringList { "id" };
    QTest::newRow("SearchRecordInfo") << "SearchRecordInfo"
        << QStringList { "textId int", "searchText varchar(128)", "userId varchar(20)" }
        << QStringList { "textId", "userId" };
    QTest::newRow("UserBrowseRecord") << "UserBrowseRecord"
        << QStringList { "userId varchar(20)", "plateId int", "gradeId int", "knowledgetId int",
                         "extendField varchar(20)" }
        << QStringList { "userId" };
    QTest::newRow("EyeCareInfo") << "EyeCareInfo"
        << QStringList { "userId varchar(20)", "eyeCareTime int(20)", "extendField varchar(20)" }
        << QStringList { "userId" };
    QTest::newRow("PrivacyInfo") << "PrivacyInfo" << QStringList { "id int", "versionStr varchar(20)" }
        << QStringList { "id" };
}

void TestSqliteDbSchema::freshFileHasTheTablesAndColumns()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, key);
    QVERIFY(SqliteDb().createTables());
    QCOMPARE(m_db->columns(table, true), columns);
    QStringList keyColumns;
    for (const QVariantList& row : m_db->rows(QStringLiteral("select name from pragma_table_info('%1') where pk > 0 order by pk").arg(table)))
        keyColumns << row.at(0).toString();
    QCOMPARE(keyColumns, key);
    // Catches a table that has no data row. The indexes SQLite makes for primary keys are listed
    // with type 'index' and do not count.
    QCOMPARE(m_db->rows("select count(*) from sqlite_master where type = 'table'").value(0).value(0).toInt(), 11);
}

// A start on a file that is already complete must neither append columns a second time nor lose
// rows. The course row is inserted without a date, yet has to outlive the purge of undated rows in
// the second createTables(), so insertCourseInfo() must have dated it.
void TestSqliteDbSchema::secondStartAddsNothing()
{
    QVERIFY(SqliteDb().createTables());
    SqliteDb::setUserId("u1");
    SqliteDb db;
    db.insertCacheInfo({ "c1", "3", "1", "ch", "n", "cover", "1", "/p", "/t", "60", "1", "k", "99" });
    db.insertCourseInfo({ "c1", "12" });
    const QStringList before = m_db->columns("CacheInfo");

    QVERIFY(SqliteDb().createTables());
    QCOMPARE(m_db->columns("CacheInfo"), before);
    QCOMPARE(db.selectCacheInfo().size(), 1);
    QCOMPARE(db.selectCourseLearnedSeconds("c1"), qint64(12));
}

// Starts from three tables that lack their last columns: userId in LoginUser, addData in
// CourseInfo, and isFree, knowledgeId and overTime in CacheInfo. createTables() has to add these
// to the existing tables, where a plain "create table if not exists" would leave them as they are.
void TestSqliteDbSchema::oldLayoutIsMigratedWithItsRows()
{
    QVERIFY(m_db->exec("create table LoginUser (phoneNum varchar(20) primary key, password varchar(20), "
                       "IsRemPass int, IsLogin int, loginTime varchar(20), extendField varchar(20))"));
    // An insert without a column list must give a value for every column, so these rows have to go
    // in before the migration; afterwards six values would no longer fit the seven columns of
    // LoginUser.
    QVERIFY(m_db->exec("insert into LoginUser values ('13800000000', 'old', 1, 1, '2024-05-01 08:00:00', null)"));
    QVERIFY(m_db->exec("create table CourseInfo (id varchar(20), learnedseconds double, userId varchar(20), "
                       "extendField varchar(20), primary key (id, userId))"));
    QVERIFY(m_db->exec("insert into CourseInfo values ('c9', 30, 'u1', null)"));
    QVERIFY(m_db->exec("create table CacheInfo (courseId varchar(20), gradeId varchar(20), plateId varchar(20), "
                       "chapterName varchar(64), name varchar(64), coverUrl varchar(512), wareType varchar(4), "
                       "playPath varchar(512), titlePath varchar(512), cacheState int, cacheFrame int, totalFrame int, "
                       "totalTime int, cacheTime varchar(20), extendField varchar(20), userId varchar(20), "
                       "primary key (courseId, userId))"));
    QVERIFY(m_db->exec("insert into CacheInfo values ('c1', '3', '1', 'chapter', 'lesson', 'videoNoCoverImage', '1', "
                       "'/cache/c1.mp4.zeb', '/cache/t1.mp4', 3, 500, 500, 600, null, null, 'u1')"));

    QVERIFY(SqliteDb().createTables());

    // SQLite appends an added column, so userId lands at index 6, behind the six old ones. A
    // missing column would give -1.
    QCOMPARE(m_db->columns("LoginUser").indexOf("userId"), 6);
    QCOMPARE(m_db->columns("CourseInfo").indexOf("addData"), 4);
    const QStringList cache = m_db->columns("CacheInfo");
    QCOMPARE(cache.mid(16), (QStringList { "isFree", "knowledgeId", "overTime" }));

    // Rows are kept; the added columns read as their defaults.
    QCOMPARE(m_db->rows("select phoneNum, password from LoginUser"),
             (QList<QVariantList> { { "13800000000", "old" } }));
    // The rows inserted above carry userId 'u1', so the queries are made as that user.
    SqliteDb::setUserId("u1");
    const QList<QStringList> rows = SqliteDb().selectCacheInfo();
    QCOMPARE(rows.size(), 1);
    // Sixteen texts: the first thirteen columns, then the three added ones, with isFree and
    // overTime reading "0" and knowledgeId empty. The columns between them, cacheTime, extendField
    // and userId, are not part of the result.
    QCOMPARE(rows.at(0), (QStringList { "c1", "3", "1", "chapter", "lesson", "videoNoCoverImage", "1",
                                        "/cache/c1.mp4.zeb", "/cache/t1.mp4", "3", "500", "500", "600", "0", "", "0" }));
    // A CourseInfo row from before addData existed has no date and is purged.
    QCOMPARE(SqliteDb().selectCourseLearnedSeconds("c9"), qint64(-1));
}

// The table has isFree already but not the other two, so each column has to be looked for by
// itself. Judging all three by one of them would either leave two out or add isFree again, which
// SQLite refuses as a duplicate. Seventeen columns become nineteen.
void TestSqliteDbSchema::cacheInfoGetsOnlyTheMissingColumns()
{
    QVERIFY(m_db->exec("create table CacheInfo (courseId varchar(20), gradeId varchar(20), plateId varchar(20), "
                       "chapterName varchar(64), name varchar(64), coverUrl varchar(512), wareType varchar(4), "
                       "playPath varchar(512), titlePath varchar(512), cacheState int, cacheFrame int, totalFrame int, "
                       "totalTime int, cacheTime varchar(20), extendField varchar(20), userId varchar(20), isFree int, "
                       "primary key (courseId, userId))"));
    QVERIFY(SqliteDb().createTables());
    const QStringList cache = m_db->columns("CacheInfo");
    QCOMPARE(cache.size(), 19);
    QCOMPARE(cache.mid(16), (QStringList { "isFree", "knowledgeId", "overTime" }));
}

// SQLite ignores case in column names, so adding userId to a table that has USERID would fail as a
// duplicate. createTables() must therefore accept the column under any spelling and still succeed,
// leaving its name and its place at index 1 alone.
void TestSqliteDbSchema::loginUserNamingUserIdInAnyCaseIsLeftAlone()
{
    QVERIFY(m_db->exec("create table LoginUser (phoneNum varchar(20) primary key, USERID varchar(20), "
                       "password varchar(20), IsRemPass int, IsLogin int, loginTime varchar(20), extendField varchar(20))"));
    QVERIFY(SqliteDb().createTables());
    QCOMPARE(m_db->columns("LoginUser").size(), 7);
    QCOMPARE(m_db->columns("LoginUser").at(1), QStringLiteral("USERID"));
}

// Expects 2024-05-20 to be the store's current day. Compared as texts, '2024-05-19' sorts before
// that day and 'soon' after it, which matches the rows expected to go and to stay. In SQL a null
// is neither less nor greater, so removing 'nodate' takes a condition of its own.
void TestSqliteDbSchema::courseInfoIsPurgedOfOldRows()
{
    QVERIFY(SqliteDb().createTables());
    QVERIFY(m_db->exec("insert into CourseInfo (id, learnedseconds, userId, addData) values "
                       "('yesterday', 1, 'u1', '2024-05-19'), ('today', 2, 'u1', '2024-05-20'), "
                       "('nodate', 3, 'u1', null), ('notadate', 4, 'u1', 'soon')"));
    // The first call only made the table; the purge is part of createTables(), so it takes this
    // second one to remove rows.
    QVERIFY(SqliteDb().createTables());
    QCOMPARE(m_db->rows("select id from CourseInfo order by id"),
             (QList<QVariantList> { { "notadate" }, { "today" } }));
}

// How the file is damaged: replaced by other bytes, or a store that held rows with one part of it
// overwritten. Each is found when the file is opened, reported once, and left byte for byte as it
// was while every operation answers its default and writes nothing.
void TestSqliteDbSchema::damagedFileIsReportedAndKept_data()
{
    QTest::addColumn<QString>("damage");
    // The texts select a branch in the test. One that is not named there ends up in the last else,
    // the header case, so a new kind of damage needs a branch as well as a row.
    QTest::newRow("a text file") << "text";
    QTest::newRow("garbage behind the format name") << "format name";
    QTest::newRow("page 2") << "page 2";
    QTest::newRow("last page") << "last page";
    QTest::newRow("header") << "header";
}

// Works in three steps: build the damaged bytes, write them while the pool has no connection open,
// then run the operations with a message handler that collects the reports.
void TestSqliteDbSchema::damagedFileIsReportedAndKept()
{
    QFETCH(QString, damage);
    QByteArray content;
    if (damage == "text") {
        content = QByteArray("these are not the lessons you are looking for\n").repeated(100);
    } else if (damage == "format name") {
        // The format name takes sixteen bytes, fifteen characters and a zero. The zero is added
        // separately because a QByteArray made from a literal ends at the first zero byte. With
        // the 4080 bytes of filler the file is 4096 bytes long.
        content = QByteArray("SQLite format 3") + '\0' + QByteArray(4080, '\x5a');
    } else {
        // A store in use: sixty cache rows and a few days over several pages.
        QVERIFY(SqliteDb().createTables());
        SqliteDb::setUserId("u1");
        SqliteDb db;
        // The keys run from 1000 to 1059, so the calls for "1000" further down name a row this
        // store did hold: their default answers come from the refused file, not from a missing
        // row.
        for (int i = 0; i < 60; ++i) {
            QVERIFY(db.insertCacheInfo({ QString::number(1000 + i), "3", "1", "chapter", "lesson",
                                         "http://img/cover.png", "3", "/c/lesson.mp4", "/c/title.mp4", "600", "2",
                                         "k7", "1735689600000" }));
        }
        // One-digit days keep the "0%1" pattern a valid date. Day 1 saves 60 seconds for
        // 2024-05-01, the date that must later answer 0.
        for (int day = 1; day <= 9; ++day)
            QVERIFY(db.saveTodayLearn(60 * day, QStringLiteral("2024-05-0%1").arg(day)));
        ConnectionPool::resetForTesting();   // closes the file

        QFile file(m_db->databasePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        content = file.readAll();
        file.close();
        // The page size is a big-endian 16-bit number at offset 16: bytes 0x10 0x00 give 4096. As
        // 65536 does not fit, the format stores it as 1. The uchar casts keep a byte from 0x80 up
        // from turning negative where char is signed.
        const int sizeField = (uchar(content.at(16)) << 8) | uchar(content.at(17));
        const int pageSize = sizeField == 1 ? 65536 : sizeField;
        // With four pages or more, page 2 and the last page are different pages and neither is the
        // first, so each row damages a place of its own.
        QVERIFY2(content.size() >= 4 * pageSize, "the store should span several pages");
        // Pages count from 1, so page 2 begins at offset pageSize. The header on page 1 stays
        // intact in this case and the next, and opening has to look beyond it to notice the
        // damage.
        if (damage == "page 2")
            content.replace(pageSize, pageSize, QByteArray(pageSize, '\xa5'));
        else if (damage == "last page")
            content.replace(content.size() - pageSize, pageSize, QByteArray(pageSize, '\xa5'));
        else
            content.replace(16, 84, QByteArray(84, '\xff'));   // every field behind the format name
    }
    QFile file(m_db->databasePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), qint64(content.size()));
    file.close();
    // Makes the pool start afresh, so that the file is opened, and its damage met, under the
    // handler installed below.
    ConnectionPool::resetForTesting();

    // Static because a message handler is a plain function pointer: the lambda may not capture,
    // but it can use static variables. They outlive a data row, hence the clear().
    static QStringList reports;
    static QtMessageHandler previous = nullptr;
    reports.clear();
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (text.startsWith(QLatin1String("Local database ")))
            reports << text;
        else if (previous)
            previous(type, context, text);
    });
    // A failing QVERIFY or QCOMPARE returns from the function at once; the guard puts the old
    // handler back on that path too.
    const auto restore = qScopeGuard([] { qInstallMessageHandler(previous); });

    QVERIFY(!SqliteDb().createTables());
    SqliteDb::setUserId("u1");
    SqliteDb db;
    QCOMPARE(db.checkAutoLoginTime(), int(AutoLoginNone));
    QCOMPARE(db.selectDevId(), QString());
    QVERIFY(!db.isCacheInfoEmpty());   // unknown: the cache folder must not be emptied
    QCOMPARE(db.selectCacheInfo(), QList<QStringList>());
    QCOMPARE(db.selectCacheState("1000"), 0);
    QVERIFY(!db.updateCacheState("1000", 3));
    QVERIFY(!db.insertCacheInfo({ "2000", "3", "1", "c", "n", "u", "3", "p", "t", "600", "2", "k7", "0" }));
    QVERIFY(!db.saveTodayLearn(10, "2024-05-20"));
    QCOMPARE(db.selectTodayLearnSeconds("2024-05-01", "u1"), 0);
    QCOMPARE(db.selectOldTodayLearn(), QList<QStringList>());
    QVERIFY(!ConnectionPool::openConnection().isValid());
    QVERIFY(ConnectionPool::isDatabaseDamaged());

    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports.first().contains(m_db->databasePath()) && reports.first().contains("cannot be used"),
             qPrintable(reports.first()));
    // Read after all the refused writes, so a change made by one of them would show.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == content);
}

void TestSqliteDbSchema::unwritableDocumentsGivesDefaults()
{
    const QString root = StoragePaths::documentsRoot();
    // Has to come before the permissions are taken away, since removing a folder needs write
    // permission on its parent.
    QVERIFY(QDir(root).removeRecursively());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Reading and entering the folder stay allowed; only making something new in it is refused.
    QVERIFY(QFile::setPermissions(documents, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    if (::geteuid() == 0) {
        // The superuser writes through permission bits: a file where the folder should be
        // stops it all the same.
        QFile blocker(QDir(documents).filePath("Jorv Files"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    ConnectionPool::resetForTesting();

    // Also a check: QtTest fails the function if an ignored message never arrives. It must be set
    // up before the call that warns.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Local database .* cannot be used"));
    QVERIFY(!SqliteDb().createTables());
    SqliteDb::setUserId("u1");
    SqliteDb db;
    db.saveLogin({ "13800000000", "pw" }, true);
    QCOMPARE(db.selectAutoLogin(), QStringList());
    QCOMPARE(db.insertDevId("ABC"), -1);
    QCOMPARE(db.selectCourseLearnedSeconds("c1"), qint64(-1));
    QVERIFY(!QFile::exists(m_db->databasePath()));

    // Write permission comes back first, because removing the blocker needs it. Where no blocker
    // was made, the remove() simply finds nothing.
    QFile::setPermissions(documents, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::remove(QDir(documents).filePath("Jorv Files"));
}

QTEST_GUILESS_MAIN(TestSqliteDbSchema)
#include "tst_sqlitedb_schema.moc"
