/*
 * Tests the connection pool with real threads on a real SQLite file. init() gives a test its own
 * temporary home and a reset pool, and cleanup() resets the pool again before that home goes.
 * Borrower threads occupy connections and use semaphores to tell the test when they have borrowed
 * and to learn when to give back. Some tests also go through SqliteDb, to show that its operations
 * work on worker threads and fall back to a default when no connection can be had.
 */
#include "core/store/connectionpool.h"
#include "core/store/sqlitedb.h"
#include "core/util/storagepaths.h"
#include "tests/support/temphome.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Filled by recordWarnings() and emptied by init(), so a test does not see the warnings of the one
// before it.
QStringList g_warnings;
QtMessageHandler g_previousHandler = nullptr;

// Keeps the text of warnings and critical messages, and passes messages of any type on to the
// handler that was installed before, so that one still sees them.
void recordWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        g_warnings << text;
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// A thread that borrows one connection, runs a job on it, then holds it until released.
class Borrower : public QThread
{
public:
    explicit Borrower(std::function<void(QSqlDatabase&)> job = {}) : m_job(std::move(job)) {}

    QSemaphore borrowed;   // released once the borrow has returned
    QSemaphore release;    // the test lets the thread give the connection back
    // Has to be set before start(), since run() reads it without any locking.
    bool holdUntilReleased = false;
    // valid and name are written before borrowed is released, so the test may read them once it
    // has acquired borrowed or wait() has returned true.
    bool valid = false;
    QString name;

protected:
    // Borrows, works and gives back on this one thread, because Qt lets a connection be used only
    // from the thread that created it. If the borrow fails the job is skipped, but borrowed is
    // still released, so a waiting test learns of the failure from valid and not from a timeout.
    void run() override
    {
        QSqlDatabase db = ConnectionPool::openConnection();
        valid = db.isValid() && db.isOpen();
        name = db.connectionName();
        if (valid && m_job)
            m_job(db);
        borrowed.release();
        if (holdUntilReleased)
            release.acquire();
        ConnectionPool::closeConnection(db);
    }

private:
    std::function<void(QSqlDatabase&)> m_job;
};

} // namespace

class TestConnectionPool : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstBorrowMakesTheFolderAndConnectionOne();
    void borrowOnWorkerThreadKeepsItsWrites();
    void threadEndClosesItsConnections();
    void eleventhBorrowerGetsInvalidConnection();
    void connectionGivenBackEndsTheWait();
    void idleConnectionsComeBackInOrder();
    void givingBackTwiceOrInvalidChangesNothing();
    void unopenableDatabaseIsTriedAgain();
    void writerWaitsOutALongLock();

private:
    std::unique_ptr<TempHome> m_home;
};

void TestConnectionPool::initTestCase()
{
    g_previousHandler = qInstallMessageHandler(recordWarnings);
}

void TestConnectionPool::init()
{
    m_home.reset(new TempHome);
    QVERIFY(m_home->isValid());
    // Comes after the new home is in place, because the reset creates the data folder.
    ConnectionPool::resetForTesting();
    g_warnings.clear();
}

void TestConnectionPool::cleanup()
{
    ConnectionPool::resetForTesting();
    m_home.reset();
}

void TestConnectionPool::firstBorrowMakesTheFolderAndConnectionOne()
{
    const QString dataDir = StoragePaths::dataDir();
    // init() has already reset the pool, so the folder is removed and a second reset has to bring
    // it back.
    QVERIFY(QDir(dataDir).removeRecursively());
    ConnectionPool::resetForTesting();
    QVERIFY(QDir(dataDir).exists());
    // The file name is appended directly, so dataDir() must end in a separator.
    QCOMPARE(ConnectionPool::databasePath(), dataDir + QStringLiteral("ZebTodayLearn.db"));

    QSqlDatabase db = ConnectionPool::openConnection();
    QVERIFY(db.isOpen());
    QCOMPARE(db.connectionName(), QStringLiteral("connection-1"));
    QCOMPARE(db.databaseName(), ConnectionPool::databasePath());
    QCOMPARE(db.userName(), QStringLiteral("plumvarietal"));
    ConnectionPool::closeConnection(db);
    QVERIFY(QFile::exists(ConnectionPool::databasePath()));
}

void TestConnectionPool::borrowOnWorkerThreadKeepsItsWrites()
{
    // The GUI thread borrows first, so a single shared connection would be handed to the worker.
    {
        QSqlDatabase db = ConnectionPool::openConnection();
        QSqlQuery q(db);
        QVERIFY(q.exec("create table T (v int)"));
        ConnectionPool::closeConnection(db);
    }

    bool inserted = false;
    Borrower worker([&](QSqlDatabase& db) {
        QSqlQuery q(db);
        inserted = q.prepare("insert into T (v) values (?)");
        q.addBindValue(42);
        // True only if both prepare and exec succeeded.
        inserted = inserted && q.exec();
    });
    worker.start();
    QVERIFY(worker.wait(10000));
    QVERIFY(worker.valid);
    QVERIFY(inserted);

    // The same through SqliteDb on a worker: the row reaches the file.
    ConnectionPool::setUserId("u1");
    SqliteDb().createTables();
    // No user is passed here; the row is looked up below under "u1", the id set before.
    QThread* writer = QThread::create([] { SqliteDb().saveTodayLearn(77, "2024-05-20"); });
    writer->start();
    QVERIFY(writer->wait(10000));
    delete writer;

    QSqlDatabase db = ConnectionPool::openConnection();
    QSqlQuery q(db);
    QVERIFY(q.exec("select v from T"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 42);
    // Ends the select, so that it holds no read lock on the file when the connection goes back to
    // the pool.
    q.finish();
    ConnectionPool::closeConnection(db);
    QCOMPARE(SqliteDb().selectTodayLearnSeconds("2024-05-20", "u1"), 77);

    // Qt's warning about a connection used from the wrong thread contains the word "thread", so
    // one such message fails the test.
    for (const QString& w : qAsConst(g_warnings))
        QVERIFY2(!w.contains("thread", Qt::CaseInsensitive), qPrintable(w));
}

void TestConnectionPool::threadEndClosesItsConnections()
{
    Borrower worker;
    worker.start();
    QVERIFY(worker.wait(10000));
    QVERIFY(worker.valid);
    QVERIFY(!worker.name.isEmpty());
    // Closed as the thread itself ends, which is just after wait() returns.
    QTRY_VERIFY(!QSqlDatabase::connectionNames().contains(worker.name));
}

void TestConnectionPool::eleventhBorrowerGetsInvalidConnection()
{
    std::vector<std::unique_ptr<Borrower>> holders;
    for (int i = 0; i < ConnectionPool::kMaxConnections; ++i) {
        holders.emplace_back(new Borrower);
        holders.back()->holdUntilReleased = true;
        holders.back()->start();
    }
    QSet<QString> names;
    for (auto& h : holders) {
        // Once all holders have reported, the pool is known to be full; until then the extra
        // borrow below could still succeed.
        QVERIFY(h->borrowed.tryAcquire(1, 10000));
        QVERIFY(h->valid);
        names.insert(h->name);
    }
    // Fewer names than holders would mean that two threads had been given the same connection.
    QCOMPARE(names.size(), ConnectionPool::kMaxConnections);

    QSqlDatabase eleventh = ConnectionPool::openConnection();   // waits out the whole wait
    QVERIFY(!eleventh.isValid());
    // An operation on the exhausted pool answers its default.
    QCOMPARE(SqliteDb().selectCourseLearnedSeconds("c1"), qint64(-1));

    // Holders block in run() until released, so this has to come before the joins.
    for (auto& h : holders)
        h->release.release();
    for (auto& h : holders)
        QVERIFY(h->wait(10000));

    // The failed borrow must not have used up a place: with the holders gone, borrowing works
    // again.
    QSqlDatabase again = ConnectionPool::openConnection();
    QVERIFY(again.isOpen());
    ConnectionPool::closeConnection(again);
}

void TestConnectionPool::connectionGivenBackEndsTheWait()
{
    std::vector<std::unique_ptr<Borrower>> holders;
    for (int i = 0; i < ConnectionPool::kMaxConnections; ++i) {
        holders.emplace_back(new Borrower);
        holders.back()->holdUntilReleased = true;
        holders.back()->start();
    }
    for (auto& h : holders)
        QVERIFY(h->borrowed.tryAcquire(1, 10000));

    // holdUntilReleased stays false, so this thread gives its connection back right after
    // reporting.
    Borrower waiter;
    waiter.start();
    // The other holders keep theirs, so this is the place that lets the waiter succeed.
    holders.front()->release.release();   // one comes back while the eleventh waits
    QVERIFY(waiter.borrowed.tryAcquire(1, 10000));
    QVERIFY(waiter.valid);

    // Starts at 1 because holder 0 was released above.
    for (size_t i = 1; i < holders.size(); ++i)
        holders[i]->release.release();
    for (auto& h : holders)
        QVERIFY(h->wait(10000));
    QVERIFY(waiter.wait(10000));
}

void TestConnectionPool::idleConnectionsComeBackInOrder()
{
    QSqlDatabase a = ConnectionPool::openConnection();
    QSqlDatabase b = ConnectionPool::openConnection();
    QSqlDatabase c = ConnectionPool::openConnection();
    QVERIFY(a.isOpen() && b.isOpen() && c.isOpen());
    const QString nameA = a.connectionName(), nameB = b.connectionName();
    // b goes back before a, so b must be handed out first: the idle connections form a first-in,
    // first-out queue, not a stack. c stays borrowed until the end and so never joins the queue.
    ConnectionPool::closeConnection(b);
    ConnectionPool::closeConnection(a);

    QSqlDatabase first = ConnectionPool::openConnection();
    QSqlDatabase second = ConnectionPool::openConnection();
    QCOMPARE(first.connectionName(), nameB);
    QCOMPARE(second.connectionName(), nameA);
    ConnectionPool::closeConnection(first);
    ConnectionPool::closeConnection(second);
    ConnectionPool::closeConnection(c);
}

void TestConnectionPool::givingBackTwiceOrInvalidChangesNothing()
{
    QSqlDatabase a = ConnectionPool::openConnection();
    const QString nameA = a.connectionName();
    ConnectionPool::closeConnection(a);
    ConnectionPool::closeConnection(a);
    // Borrower gives back whatever it was handed, so the invalid handle of a failed borrow must be
    // accepted too.
    ConnectionPool::closeConnection(QSqlDatabase());

    QSqlDatabase x = ConnectionPool::openConnection();
    QSqlDatabase y = ConnectionPool::openConnection();
    QCOMPARE(x.connectionName(), nameA);
    QVERIFY(y.isOpen());
    QVERIFY(y.connectionName() != nameA);   // not queued twice, so not handed out twice
    ConnectionPool::closeConnection(x);
    ConnectionPool::closeConnection(y);
}

void TestConnectionPool::unopenableDatabaseIsTriedAgain()
{
    // A folder in the place of the database file: the file cannot be opened.
    QVERIFY(QDir().mkpath(ConnectionPool::databasePath()));
    QSqlDatabase db = ConnectionPool::openConnection();
    QVERIFY(!db.isValid());
    // The query meets the same failed borrow and answers with an empty string.
    QCOMPARE(SqliteDb().selectDevId(), QString());

    QVERIFY(QDir(ConnectionPool::databasePath()).removeRecursively());
    db = ConnectionPool::openConnection();
    QVERIFY(db.isOpen());
    // The failed attempts must not use up a number, so the first connection that opens is still
    // number one.
    QCOMPARE(db.connectionName(), QStringLiteral("connection-1"));
    ConnectionPool::closeConnection(db);
}

void TestConnectionPool::writerWaitsOutALongLock()
{
    // Another connection holds the file's write lock for longer than the driver's default wait
    // of five seconds (a busy flush on a loaded machine); a writer waiting on it must still write
    // once the lock goes, not give up and lose its row.
    ConnectionPool::setUserId("u1");
    SqliteDb().createTables();

    const QString lockName = QStringLiteral("test-lock-holder");
    QSemaphore locked;
    bool wrote = false;
    QThread* writer = nullptr;
    {
        // holder and lock live in this block so that both are gone before removeDatabase(), which
        // expects no handle or query to be using the connection any more.
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), lockName);
        holder.setDatabaseName(ConnectionPool::databasePath());
        QVERIFY(holder.open());
        QSqlQuery lock(holder);
        // The transaction changes no data; it only keeps other connections from writing until the
        // commit.
        QVERIFY(lock.exec("begin exclusive"));

        writer = QThread::create([&] {
            // Released before the insert, since the insert cannot return while the test holds the
            // lock.
            locked.release();
            wrote = SqliteDb().insertCourseInfo({ "c1", "55" });
        });
        writer->start();
        QVERIFY(locked.tryAcquire(1, 10000));
        // Held past the default wait, while the writer is blocked on it.
        QThread::msleep(6000);
        // After six seconds the writer must still be waiting; a thread that had ended would mean
        // the insert gave up at the five-second default or was never blocked.
        QVERIFY(writer->isRunning());
        QVERIFY(lock.exec("commit"));
        holder.close();
    }
    QSqlDatabase::removeDatabase(lockName);

    // Joining the thread first makes it safe to delete it and to read wrote.
    QVERIFY(writer->wait(30000));
    delete writer;
    QVERIFY(wrote);
    QCOMPARE(SqliteDb().selectCourseLearnedSeconds("c1"), 55);
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestConnectionPool)
#include "tst_connectionpool.moc"
