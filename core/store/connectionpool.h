#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The process-wide pool of connections to the local database "ZebTodayLearn.db" in the data
// folder. Every store operation borrows one connection for its own length and gives it back.
//
// At most kMaxConnections connections are borrowed at once; a borrower waits in steps of
// kWaitStepMs for one to come back, kMaxWaitMs in all, and then gets an invalid connection.
// A database connection may only be used on the thread that opened it, so each thread is handed
// connections of its own: a connection given back stays open for the next borrow on the thread
// that opened it (tested with "SELECT 1" first) and is closed when that thread ends.
//
// The first connection of a run checks the file ("PRAGMA quick_check") before anything reads or
// writes it. A damaged file, or one that is no database, is reported once and left exactly as it
// is for the pupil or support: from then on every borrower gets an invalid connection, so every
// store operation returns its default.
//
// Threads write the same file at once; a writer that finds it locked waits up to kBusyTimeoutMs
// for the lock (SQLite's busy handler) before its statement fails. The driver's default of five
// seconds was too short for several writers on a loaded machine, and a write given up on is lost.
//
// The pool also holds the bound user id, which every user-scoped statement binds as ":userId".
class ConnectionPool
{
public:
    static constexpr int kMaxConnections = 10;
    static constexpr int kMaxWaitMs = 1000;
    static constexpr int kWaitStepMs = 200;
    static constexpr int kBusyTimeoutMs = 30000;
    static const char* const kDatabaseFileName;   // "ZebTodayLearn.db"
    static const char* const kDefaultCredential;  // "plumvarietal"

    // The pool, created on first use; creating it makes the data folder when it is missing.
    static ConnectionPool& instance();

    // Borrows a connection: open, or invalid when none can be had (all borrowed for the whole
    // wait, or the database file cannot be opened).
    static QSqlDatabase openConnection();
    // Gives a borrowed connection back and wakes one waiting borrower. A connection that is not
    // borrowed (an invalid one, or one given back already) is ignored.
    static void closeConnection(QSqlDatabase connection);

    // Whether the check found the file damaged (then it is refused for the rest of the run).
    static bool isDatabaseDamaged();

    static void setUserId(const QString& userId);
    static QString userId();

    // The user name and password handed to every new connection (a setting; SQLite ignores
    // them). Both default to kDefaultCredential.
    static void setCredentials(const QString& userName, const QString& password);

    // Full path of the database file.
    static QString databasePath();

    // The connection of the given name on the calling thread: tested when it exists, else added
    // and opened. Invalid on failure. Called by openConnection under the pool lock.
    QSqlDatabase createConnection(const QString& name);

    // Tests only: closes the calling thread's connections (connections of other live threads
    // are closed by their threads at their next borrow or end), forgets the bound user and the
    // file check, and takes the database path anew from the current Documents folder.
    static void resetForTesting();

    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

private:
    ConnectionPool();

    // Runs the file check on the run's first connection; false when the file is refused.
    bool checkFile(QSqlDatabase& db);
    ~ConnectionPool() = default;

    QString hostName;
    QString databaseName;
    QString userName;
    QString password;
    QString driverName;
    bool testOnBorrow;
    QString testStatement;
};
