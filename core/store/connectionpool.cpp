#include "core/store/connectionpool.h"

#include "core/util/storagepaths.h"

#include <QDir>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QQueue>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QWaitCondition>

const char* const ConnectionPool::kDatabaseFileName = "ZebTodayLearn.db";
const char* const ConnectionPool::kDefaultCredential = "plumvarietal";

namespace {

// The connections a thread has opened. Lives as long as the thread; when the thread ends, its
// connections are closed and taken out of Qt's connection registry on that same thread.
struct ThreadConnections
{
    QQueue<QString> idle;   // given back, handed out again first-in first-out
    QStringList all;        // every connection this thread opened and still holds
    ~ThreadConnections();
};

// Pool state beside the instance. Allocated once and never freed, so that threads ending during
// process exit still find it.
struct PoolState
{
    QMutex mutex;              // the pool lock
    QWaitCondition returned;   // a connection came back
    ConnectionPool* instance = nullptr;
    QString boundUserId;
    QList<QString> inUseNames;
    QHash<QString, ThreadConnections*> owners;   // open connection name -> its thread
    QSet<QString> stale;   // dropped by a reset; removed by their own thread
    enum class FileCheck { Pending, Healthy, Damaged } fileCheck = FileCheck::Pending;
};

PoolState& state()
{
    static PoolState* s = new PoolState;
    return *s;
}

ThreadConnections& threadConnections()
{
    thread_local ThreadConnections connections;
    return connections;
}

// Closes and unregisters names (outside the pool lock; the registry has its own lock).
void removeConnections(const QStringList& names)
{
    for (const QString& name : names)
        QSqlDatabase::removeDatabase(name);
}

// Takes the calling thread's connections that a reset dropped out of its lists. Pool lock held.
QStringList takeStale(ThreadConnections& mine)
{
    PoolState& s = state();
    QStringList gone;
    if (s.stale.isEmpty())
        return gone;
    for (const QString& name : qAsConst(mine.all)) {
        if (s.stale.remove(name))
            gone.append(name);
    }
    for (const QString& name : qAsConst(gone)) {
        mine.all.removeAll(name);
        mine.idle.removeAll(name);
    }
    return gone;
}

// The smallest "connection-N" not taken by a connection that still exists. Pool lock held.
QString freeName()
{
    PoolState& s = state();
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("connection-%1").arg(n);
        if (!s.owners.contains(name) && !s.stale.contains(name))
            return name;
    }
}

ThreadConnections::~ThreadConnections()
{
    PoolState& s = state();
    QStringList names;
    {
        QMutexLocker lock(&s.mutex);
        bool freed = false;
        for (const QString& name : qAsConst(all)) {
            freed = s.inUseNames.removeOne(name) || freed;
            s.owners.remove(name);
            s.stale.remove(name);
        }
        names = all;
        all.clear();
        idle.clear();
        if (freed)
            s.returned.wakeAll();
    }
    removeConnections(names);
}

} // namespace

ConnectionPool::ConnectionPool()
    : hostName()
    , databaseName(StoragePaths::dataDir() + QLatin1String(kDatabaseFileName))
    , userName(QLatin1String(kDefaultCredential))
    , password(QLatin1String(kDefaultCredential))
    , driverName(QStringLiteral("QSQLITE"))
    , testOnBorrow(true)
    , testStatement(QStringLiteral("SELECT 1"))
{
    const QString dir = StoragePaths::dataDir();
    if (!QDir(dir).exists())
        QDir().mkpath(dir);
}

ConnectionPool& ConnectionPool::instance()
{
    PoolState& s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.instance)
        s.instance = new ConnectionPool;
    return *s.instance;
}

QSqlDatabase ConnectionPool::openConnection()
{
    ConnectionPool& pool = instance();
    ThreadConnections& mine = threadConnections();
    PoolState& s = state();

    QStringList gone;
    QSqlDatabase connection;
    {
        QMutexLocker lock(&s.mutex);
        gone = takeStale(mine);
        // A file the check refused gets no connection at all.
        const bool refused = s.fileCheck == PoolState::FileCheck::Damaged;

        int waited = 0;
        while (!refused && s.inUseNames.size() >= kMaxConnections && waited < kMaxWaitMs) {
            s.returned.wait(&s.mutex, kWaitStepMs);
            waited += kWaitStepMs;
        }

        if (!refused && s.inUseNames.size() < kMaxConnections) {
            const bool reuse = !mine.idle.isEmpty();
            const QString name = reuse ? mine.idle.dequeue() : freeName();
            connection = pool.createConnection(name);
            if (connection.isOpen()) {
                s.inUseNames.append(name);
                if (!reuse) {
                    s.owners.insert(name, &mine);
                    mine.all.append(name);
                }
            } else if (reuse) {
                // Tried again by a later borrow on this thread; never handed out twice.
                mine.idle.enqueue(name);
            }
        }
    }
    removeConnections(gone);
    return connection;
}

void ConnectionPool::closeConnection(QSqlDatabase connection)
{
    const QString name = connection.connectionName();
    if (name.isEmpty())
        return;
    PoolState& s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.inUseNames.removeOne(name))
        return;
    if (ThreadConnections* owner = s.owners.value(name))
        owner->idle.enqueue(name);
    s.returned.wakeOne();
}

QSqlDatabase ConnectionPool::createConnection(const QString& name)
{
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, true);
        if (testOnBorrow) {
            bool passed;
            {
                QSqlQuery test(db);
                passed = test.exec(testStatement);
            }
            if (!passed && !db.open())
                return QSqlDatabase();
        }
        return db;
    }

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driverName, name);
        db.setHostName(hostName);
        db.setDatabaseName(databaseName);
        db.setUserName(userName);
        db.setPassword(password);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        if (db.open() && checkFile(db))
            return db;
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return QSqlDatabase();
}

bool ConnectionPool::checkFile(QSqlDatabase& db)
{
    PoolState& s = state();
    if (s.fileCheck != PoolState::FileCheck::Pending)
        return s.fileCheck == PoolState::FileCheck::Healthy;
    QStringList problems;
    {
        QSqlQuery check(db);
        if (!check.exec(QStringLiteral("PRAGMA quick_check"))) {
            // Only a file SQLite finds damaged (11) or no database (26) is refused; a file that
            // cannot be read just now (locked, missing access) is checked again at the next borrow.
            const QString code = check.lastError().nativeErrorCode();
            if (code != QLatin1String("11") && code != QLatin1String("26"))
                return false;
            problems << check.lastError().text();
        } else {
            while (check.next()) {
                const QString line = check.value(0).toString();
                if (line != QLatin1String("ok"))
                    problems << line;
            }
        }
    }
    if (problems.isEmpty()) {
        s.fileCheck = PoolState::FileCheck::Healthy;
        return true;
    }
    s.fileCheck = PoolState::FileCheck::Damaged;
    qWarning("Local database %s cannot be used (%s): it is kept as it is, and nothing is read from or "
             "written to it in this run",
             qPrintable(databaseName), qPrintable(problems.mid(0, 3).join(QStringLiteral("; "))));
    return false;
}

bool ConnectionPool::isDatabaseDamaged()
{
    instance();
    PoolState& s = state();
    QMutexLocker lock(&s.mutex);
    return s.fileCheck == PoolState::FileCheck::Damaged;
}

void ConnectionPool::setUserId(const QString& userId)
{
    instance();
    PoolState& s = state();
    QMutexLocker lock(&s.mutex);
    s.boundUserId = userId;
}

QString ConnectionPool::userId()
{
    instance();
    PoolState& s = state();
    QMutexLocker lock(&s.mutex);
    return s.boundUserId;
}

void ConnectionPool::setCredentials(const QString& userName, const QString& password)
{
    ConnectionPool& pool = instance();
    QMutexLocker lock(&state().mutex);
    pool.userName = userName;
    pool.password = password;
}

QString ConnectionPool::databasePath()
{
    ConnectionPool& pool = instance();
    QMutexLocker lock(&state().mutex);
    return pool.databaseName;
}

void ConnectionPool::resetForTesting()
{
    ConnectionPool& pool = instance();
    ThreadConnections& mine = threadConnections();
    PoolState& s = state();
    QStringList names;
    {
        QMutexLocker lock(&s.mutex);
        names = mine.all;
        for (auto it = s.owners.cbegin(); it != s.owners.cend(); ++it) {
            if (it.value() != &mine) {
                it.value()->idle.removeAll(it.key());
                s.stale.insert(it.key());
            }
        }
        s.owners.clear();
        s.inUseNames.clear();
        mine.all.clear();
        mine.idle.clear();
        s.boundUserId.clear();
        s.fileCheck = PoolState::FileCheck::Pending;
        pool.databaseName = StoragePaths::dataDir() + QLatin1String(kDatabaseFileName);
        pool.userName = QLatin1String(kDefaultCredential);
        pool.password = QLatin1String(kDefaultCredential);
        s.returned.wakeAll();
    }
    removeConnections(names);
    const QString dir = StoragePaths::dataDir();
    if (!QDir(dir).exists())
        QDir().mkpath(dir);
}
