/*
 * Exercises SqlStatement, which holds a connection borrowed from ConnectionPool while the object
 * lives. An object runs several statements in turn, steps through their rows and can hold a
 * transaction; the static helpers run a single statement and give the connection back. The tests
 * start from the table t filled in init(), so an expected list is made of its three rows and
 * whatever the test itself wrote.
 */
#include "core/store/connectionpool.h"
#include "core/store/sqlstatement.h"
#include "tests/core/store/storetestdb.h"

#include <QDir>
#include <QtTest>

#include <memory>
#include <vector>

class TestSqlStatement : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_db.reset(); }

    void statementsRunInTurnOnOneBorrow();
    void sameStatementRunsAgainWithNewValues();
    void transactionIsCommittedOrRolledBack_data();
    void transactionIsCommittedOrRolledBack();
    void firstValueFallsBackOnlyWithoutARow_data();
    void firstValueFallsBackOnlyWithoutARow();
    void writeSaysWhetherARowChanged_data();
    void writeSaysWhetherARowChanged();
    void everyBorrowIsGivenBack();
    void withoutADatabaseNothingRuns();

private:
    std::unique_ptr<StoreTestDb> m_db;
};

void TestSqlStatement::init()
{
    m_db.reset(new StoreTestDb);
    QVERIFY(m_db->exec("create table t (k varchar(20) primary key, v int)"));
    // The third key is the text 'null', which shows up in key lists as an ordinary string; only
    // its v is an SQL null.
    QVERIFY(m_db->exec("insert into t values ('one', 1), ('two', 2), ('null', null)"));
}

void TestSqlStatement::statementsRunInTurnOnOneBorrow()
{
    SqlStatement statement;
    QVERIFY(statement.isValid());
    // Values are bound by name, so giving :v before :k makes no difference.
    QVERIFY(statement.exec("insert into t (k, v) values (:k, :v)", { { ":v", 3 }, { ":k", "three" } }));
    // A failed statement says why and leaves the borrow usable for the next one.
    QVERIFY(!statement.exec("select nosuch from t"));
    QVERIFY(statement.lastError().contains("nosuch"));
    // Matches 'two' and 'three'. The row whose v is null drops out, because comparing null with 2
    // is not true.
    QVERIFY(statement.exec("select k, v from t where v >= :least order by v", { { ":least", 2 } }));
    QVERIFY(statement.next());
    QCOMPARE(statement.value("k").toString(), QStringLiteral("two"));
    QVERIFY(statement.next());
    QCOMPARE(statement.value(1).toInt(), 3);
    QVERIFY(!statement.next());

    // Reads on a second borrow while the first object still lives. It sees 'three' because an
    // insert outside a transaction is committed at once.
    QCOMPARE(SqlStatement::columnTexts("select k from t order by k"), (QStringList { "null", "one", "three", "two" }));
    QCOMPARE(SqlStatement::columnTexts("select k, v from t where v < 3 order by v", {}, 1), (QStringList { "1", "2" }));
    QCOMPARE(SqlStatement::columnTexts("select nosuch from t"), QStringList());
}

void TestSqlStatement::sameStatementRunsAgainWithNewValues()
{
    SqlStatement statement;
    const QString select = QStringLiteral("select k from t where v = :v");
    QVERIFY(statement.exec(select, { { ":v", 1 } }));
    QVERIFY(statement.next());
    QCOMPARE(statement.value(0).toString(), QStringLiteral("one"));
    // Run again before its rows are read to the end: the new values' rows only.
    QVERIFY(statement.exec(select, { { ":v", 2 } }));
    QVERIFY(statement.next());
    QCOMPARE(statement.value(0).toString(), QStringLiteral("two"));
    QVERIFY(!statement.next());

    const QString insert = QStringLiteral("insert into t (k, v) values (:k, :v)");
    QVERIFY(statement.exec(insert, { { ":k", "four" }, { ":v", 4 } }));
    // A failure between two good runs of the same text must leave nothing behind for the next. The
    // row 'one' keeps its 1, as the final list shows: "1", "4", "5" and no "9".
    QVERIFY(!statement.exec(insert, { { ":k", "one" }, { ":v", 9 } }));   // key taken
    QVERIFY(statement.exec(insert, { { ":k", "five" }, { ":v", 5 } }));
    QCOMPARE(statement.rowsAffected(), 1);
    QCOMPARE(SqlStatement::columnTexts("select v from t where k in ('one', 'four', 'five') order by v"),
             (QStringList { "1", "4", "5" }));
}

void TestSqlStatement::transactionIsCommittedOrRolledBack_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("committed") << "commit" << QStringList { "four", "null", "one", "two" };
    QTest::newRow("rolled back") << "rollback" << QStringList { "null", "one", "two" };
    // With neither call made, the destructor has to drop the open transaction, so the insert is
    // lost just as after rollback().
    QTest::newRow("left open") << "none" << QStringList { "null", "one", "two" };
}

void TestSqlStatement::transactionIsCommittedOrRolledBack()
{
    QFETCH(QString, end);
    QFETCH(QStringList, keys);
    {
        // The inner block ends the borrow before the keys are read; for "none" that is the moment
        // the transaction is undone.
        SqlStatement statement;
        QVERIFY(statement.beginTransaction());
        // The refused second call must not disturb the first transaction: the insert and the
        // commit after it still have to work.
        QVERIFY(!statement.beginTransaction());   // one at a time
        QVERIFY(statement.exec("insert into t values ('four', 4)"));
        if (end == "commit")
            QVERIFY(statement.commit());
        else if (end == "rollback")
            statement.rollback();
    }
    QCOMPARE(SqlStatement::columnTexts("select k from t order by k"), keys);
    // The borrow given back is usable for the next transaction.
    SqlStatement next;
    // SQLite refuses to begin a transaction inside another, so this would fail on a connection
    // given back with one still open.
    QVERIFY(next.beginTransaction());
    QVERIFY(next.commit());
}

void TestSqlStatement::firstValueFallsBackOnlyWithoutARow_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("a row") << "one" << QVariant(1);
    // A row was found, so its null is the answer; falling back to -1 here would hide the
    // difference between an empty value and a missing row.
    QTest::newRow("a row holding null") << "null" << QVariant();
    QTest::newRow("no row") << "none" << QVariant(-1);
}

void TestSqlStatement::firstValueFallsBackOnlyWithoutARow()
{
    QFETCH(QString, key);
    QFETCH(QVariant, expected);
    const QVariant value = SqlStatement::firstValue("select v from t where k = :k", { { ":k", key } }, -1);
    QCOMPARE(value.isNull(), expected.isNull());
    // toInt() turns a null into 0, so nullness is compared separately above and the number only
    // where there is one.
    if (!expected.isNull())
        QCOMPARE(value.toInt(), expected.toInt());
    // A statement that fails yields no row and so gives the fallback too.
    QCOMPARE(SqlStatement::firstValue("select nosuch from t", {}, -1).toInt(), -1);
}

void TestSqlStatement::writeSaysWhetherARowChanged_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("wrote");
    QTest::newRow("update of a row") << "update t set v = 5 where k = 'one'" << true;
    // SQLite counts the rows an update matches, whether or not the new value differs, so this
    // still counts as a write.
    QTest::newRow("update to the value it holds") << "update t set v = 1 where k = 'one'" << true;
    QTest::newRow("update of no row") << "update t set v = 5 where k = 'none'" << false;
    QTest::newRow("insert") << "insert into t values ('four', 4)" << true;
    QTest::newRow("insert of a key held already") << "insert into t values ('one', 9)" << false;
    QTest::newRow("delete of a row") << "delete from t where k = 'two'" << true;
    QTest::newRow("failing statement") << "update nosuch set v = 1" << false;
}

void TestSqlStatement::writeSaysWhetherARowChanged()
{
    QFETCH(QString, sql);
    QFETCH(bool, wrote);
    QCOMPARE(SqlStatement::write(sql), wrote);
}

// Goes through successful and failing uses, and through helpers as well as objects, since each way
// out has to return the connection. One leak per round in any of them would use up the whole pool
// by the end of the loop.
void TestSqlStatement::everyBorrowIsGivenBack()
{
    // More uses than the pool holds: a use that kept its connection would starve the last ones.
    for (int i = 0; i < ConnectionPool::kMaxConnections; ++i) {
        QVERIFY(SqlStatement::run("update t set v = v + 1 where k = 'one'"));
        QVERIFY(!SqlStatement::run("update nosuch set v = 1"));
        QVERIFY(SqlStatement::firstValue("select v from t where k = 'one'", {}, QVariant()).isValid());
        QVERIFY(!SqlStatement::columnTexts("select k from t").isEmpty());
        SqlStatement scoped;
        QVERIFY(scoped.exec("select 1"));
    }
    // Holding the full number at once succeeds only if the loop above left none borrowed. The
    // vector gives them back before cleanup() destroys the database.
    std::vector<std::unique_ptr<SqlStatement>> held;
    for (int i = 0; i < ConnectionPool::kMaxConnections; ++i) {
        held.emplace_back(new SqlStatement);
        QVERIFY(held.back()->isValid());
    }
}

void TestSqlStatement::withoutADatabaseNothingRuns()
{
    // A folder in the place of the database file: no connection can be had.
    QVERIFY(QFile::remove(m_db->databasePath()));
    QVERIFY(QDir().mkpath(m_db->databasePath()));
    // init() has already used the database; without the reset the pool could answer with a
    // connection from then.
    ConnectionPool::resetForTesting();

    SqlStatement statement;
    QVERIFY(!statement.isValid());
    QVERIFY(!statement.exec("select 1"));
    QVERIFY(!statement.next());
    QVERIFY(!SqlStatement::run("select 1"));
    QVERIFY(!SqlStatement::write("update t set v = 1"));
    // The fallback 7 differs from the 1 the query would yield, which shows that it did not run.
    QCOMPARE(SqlStatement::firstValue("select 1", {}, 7).toInt(), 7);
    QCOMPARE(SqlStatement::columnTexts("select 1"), QStringList());
}

QTEST_GUILESS_MAIN(TestSqlStatement)
#include "tst_sqlstatement.moc"
