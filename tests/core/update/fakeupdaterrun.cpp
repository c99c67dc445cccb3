/*
 * Starts nothing itself: it supplies the command line for the fake updater, reads back that
 * program's log and clears up what is left. The key and the log path go out through arguments();
 * log() reads the file anew at each call, and seen() and the destructor pick their lines from it.
 */
#include "tests/core/update/fakeupdaterrun.h"

#include <QCoreApplication>
#include <QFile>
#include <QSharedMemory>
#include <QAtomicInt>

#include <csignal>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>

namespace {
QAtomicInt keyCounter;
}

FakeUpdaterRun::FakeUpdaterRun()
    : m_key(uniqueKey())
{
}

FakeUpdaterRun::~FakeUpdaterRun()
{
    // Updaters are ended before their segment is removed. With no log file the list is empty and
    // nothing is killed.
    for (const QString& line : log()) {
        if (line.startsWith(QLatin1String("pid ")))
            ::kill(static_cast<pid_t>(line.mid(4).toLongLong()), SIGKILL);
    }
    removeSegment(m_key);
}

QString FakeUpdaterRun::program()
{
    return QStringLiteral(FAKE_UPDATER);
}

QString FakeUpdaterRun::uniqueKey()
{
    // The process id separates test programs running side by side, the counter the keys within
    // one: process 4711 gets endings 4711-0, 4711-1.
    return QStringLiteral("velmora-update-test-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(keyCounter.fetchAndAddRelaxed(1));
}

QString FakeUpdaterRun::logPath() const
{
    return m_dir.filePath(QStringLiteral("updater.log"));
}

QStringList FakeUpdaterRun::arguments(const QStringList& steps) const
{
    return QStringList { m_key, logPath() } + steps;
}

QStringList FakeUpdaterRun::log() const
{
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList FakeUpdaterRun::seen() const
{
    QStringList values;
    for (const QString& line : log()) {
        if (line.startsWith(QLatin1String("seen ")))
            values << line.mid(5);
    }
    return values;
}

void FakeUpdaterRun::removeSegment(const QString& key)
{
    QSharedMemory probe(key);
    const QByteArray keyFile = QFile::encodeName(probe.nativeKey());
    // ftok() needs the key file to exist, so the file is removed only after the lookup.
    const key_t systemKey = ::ftok(keyFile.constData(), 'Q');
    if (systemKey != -1) {
        // Size 0 and no flags look up an existing segment without creating one.
        const int id = ::shmget(systemKey, 0, 0);
        if (id != -1)
            ::shmctl(id, IPC_RMID, nullptr);
    }
    QFile::remove(probe.nativeKey());

    // The segment's lock: a System V semaphore named the same way.
    QString lockFile = probe.nativeKey();
    lockFile.replace(QLatin1String("qipc_sharedmemory_"), QLatin1String("qipc_systemsem_"));
    const key_t lockKey = ::ftok(QFile::encodeName(lockFile).constData(), 'Q');
    if (lockKey != -1) {
        const int id = ::semget(lockKey, 1, 0);
        if (id != -1)
            ::semctl(id, 0, IPC_RMID);
    }
    QFile::remove(lockFile);
}
