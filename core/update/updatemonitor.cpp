#include "core/update/updatemonitor.h"

#include "core/update/applifetime.h"
#include "core/update/sharedmemory.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <cerrno>
#include <signal.h>

namespace {

// State byte values (the byte is signed on both sides; the values are given unsigned).
constexpr quint8 updaterReady = 0x1F;
constexpr quint8 clientWatching = 0xFF;
constexpr quint8 clientQuitting = 0x0F;
constexpr quint8 userLater = 0xAC;
constexpr quint8 quitNowA0 = 0xA0;
constexpr quint8 quitNowAB = 0xAB;
constexpr quint8 downloadComplete = 0xBE;
constexpr quint8 stopAD = 0xAD;
constexpr quint8 stopAF = 0xAF;
constexpr quint8 stopBF = 0xBF;

constexpr int segmentSize = 128;
constexpr int pollMsecs = 1000;

std::atomic<bool> monitorFlag { true };

QMutex keyMutex;
QString segmentKey = QStringLiteral("update");  // under keyMutex

void setStatus(const UpdateCell& status, int value)
{
    if (status)
        status->storeRelease(value);
}

// Whether the detached updater still runs. A process that has ended but was not reaped yet
// (state Z) counts as ended.
bool updaterRunning(qint64 pid)
{
    if (pid <= 0)
        return true;
    if (::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        const int end = line.lastIndexOf(')');
        if (end > 0 && end + 2 < line.size() && line.at(end + 2) == 'Z')
            return false;
    }
    return true;
}

void quitClient(SharedMemory* memory)
{
    monitorFlag.store(false);
    memory->write(static_cast<qint8>(clientQuitting));
    AppLifetime::post([] { QCoreApplication::quit(); });
}

// Segments of started updaters, held (never freed) until the process ends.
void keepUntilExit(SharedMemory* memory)
{
    static QBasicMutex mutex;
    static auto* kept = new QList<SharedMemory*>();
    QMutexLocker locker(&mutex);
    kept->append(memory);
}

}  // namespace

QFuture<void> startUpdateMonitor(const QString& program, const QStringList& arguments,
                                 const UpdateCell& status, UpdatePrompt prompt)
{
    AppLifetime::watch();
    monitorFlag.store(true);
    return QtConcurrent::run(QThreadPool::globalInstance(), updateMonitor, program, arguments,
                             status, prompt);
}

void stopUpdateMonitor()
{
    monitorFlag.store(false);
}

bool updateMonitorFlag()
{
    return monitorFlag.load();
}

QString updateSegmentKey()
{
    QMutexLocker locker(&keyMutex);
    return segmentKey;
}

void setUpdateSegmentKey(const QString& key)
{
    QMutexLocker locker(&keyMutex);
    segmentKey = key;
}

void updateMonitor(const QString& program, const QStringList& arguments, const UpdateCell& status,
                   UpdatePrompt prompt)
{
    const QFileInfo updater(program);
    if (program.isEmpty() || !updater.isFile() || !updater.isExecutable()) {
        setStatus(status, UpdaterStartFailed);
        return;
    }
    // The segment is made (and a stale byte of a crashed run reset) before the updater starts,
    // so the updater can never attach first and have its predecessor's "ready" answered.
    // Kept until the process ends: the updater may still look at the byte after the monitor.
    auto* memory = new SharedMemory(updateSegmentKey(), segmentSize);
    qint64 pid = 0;
    if (!QProcess::startDetached(program, arguments, QString(), &pid)) {
        delete memory;
        setStatus(status, UpdaterStartFailed);
        return;
    }
    keepUntilExit(memory);
    setStatus(status, UpdaterStarted);

    // First phase: wait for the updater to get ready. Whether it still runs is asked before the
    // byte is read, so a last value it wrote before ending is still acted on.
    qint8 state = 0;
    for (;;) {
        if (!AppLifetime::pause(pollMsecs))
            return;
        const bool running = updaterRunning(pid);
        if (!memory->read(&state)) {
            setStatus(status, UpdateSegmentLost);
            monitorFlag.store(false);
            return;
        }
        if (static_cast<quint8>(state) == updaterReady)
            break;
        if (!running)
            return;
    }
    memory->write(static_cast<qint8>(clientWatching));

    // Second phase: act on what the updater reports while the flag is set.
    while (monitorFlag.load()) {
        if (!AppLifetime::pause(pollMsecs))
            return;
        const bool running = updaterRunning(pid);
        if (!memory->read(&state)) {
            setStatus(status, UpdateSegmentLost);
            monitorFlag.store(false);
            return;
        }
        switch (static_cast<quint8>(state)) {
        case quitNowA0:
        case quitNowAB:
            quitClient(memory);
            return;
        case downloadComplete: {
            if (!prompt) {
                quitClient(memory);
                return;
            }
            const UpdateCell answer(new QAtomicInt(UpdatePromptUnanswered));
            prompt({ QStringLiteral("更新信息"), QStringLiteral("当前更新下载完成"),
                     QStringLiteral("是否立即关闭客户端并更新") },
                   answer);
            int given = UpdatePromptUnanswered;
            while ((given = answer->loadAcquire()) == UpdatePromptUnanswered) {
                if (!monitorFlag.load() || !AppLifetime::pause(pollMsecs))
                    return;
            }
            if (given == UpdateLater) {
                memory->write(static_cast<qint8>(userLater));
                monitorFlag.store(false);
                return;
            }
            if (given == UpdateNow) {
                quitClient(memory);
                return;
            }
            break;
        }
        case stopAD:
        case stopAF:
        case stopBF:
            monitorFlag.store(false);
            return;
        default:
            if (!running) {
                // The updater has ended without a last word: nothing more will come.
                monitorFlag.store(false);
                return;
            }
            break;
        }
    }
}
