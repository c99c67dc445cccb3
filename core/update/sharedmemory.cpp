/*
 * Shares one state byte between processes through a named memory segment. The constructor creates
 * or attaches the segment and clears a leftover byte; read() and write() then attach again if
 * needed and touch the byte under the segment's lock. Failures to create or attach go through
 * fail(), which calls the process-wide warning handler and then emits the signal.
 */
#include "core/update/sharedmemory.h"

#include <QDebug>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

const char* const warningTitle = "SharedMemory";

QMutex handlerMutex;
SharedMemory::WarningHandler warningHandler;  // under handlerMutex

void showWarning(const QString& text, bool question)
{
    // The handler is copied so that it runs outside the mutex; it could otherwise deadlock by
    // setting a new handler.
    SharedMemory::WarningHandler handler;
    {
        QMutexLocker locker(&handlerMutex);
        handler = warningHandler;
    }
    if (handler)
        handler(QString::fromLatin1(warningTitle), text, question);
    else
        qWarning().noquote() << warningTitle << text;
}

}  // namespace

void SharedMemory::setWarningHandler(WarningHandler handler)
{
    QMutexLocker locker(&handlerMutex);
    warningHandler = std::move(handler);
}

SharedMemory::SharedMemory(const QString& key, int size, QObject* parent)
    : QObject(parent)
    , m_memory(key)
{
    if (m_memory.create(size, QSharedMemory::ReadWrite)) {
        resetStaleState();
        return;
    }
    if (m_memory.error() != QSharedMemory::AlreadyExists) {
        // Nothing can be connected to memError() during construction, so here only the warning
        // reaches anyone.
        fail(QStringLiteral("Unable to create shared memory segment!"));
        return;
    }
    if (m_memory.isAttached())
        return;
    if (!m_memory.attach(QSharedMemory::ReadWrite)) {
        fail(QStringLiteral("Unable to attach shared memory segment!"));
        return;
    }
    resetStaleState();
}

SharedMemory::~SharedMemory()
{
    if (m_memory.isAttached() && !m_memory.detach())
        showWarning(QStringLiteral("Unable to detach from shared memory."), false);
}

bool SharedMemory::read(qint8* value)
{
    if (!ensureAttached() || !m_memory.lock())
        return false;
    *value = *static_cast<const qint8*>(m_memory.constData());
    m_memory.unlock();
    return true;
}

bool SharedMemory::write(qint8 value)
{
    if (!ensureAttached() || !m_memory.lock())
        return false;
    if (m_memory.size() > 0)
        std::memcpy(m_memory.data(), &value, 1);
    m_memory.unlock();
    return true;
}

bool SharedMemory::ensureAttached()
{
    // Attaching is tried again on each read or write, so a failure in the constructor need not be
    // final.
    if (m_memory.isAttached() || m_memory.attach(QSharedMemory::ReadWrite))
        return true;
    fail(QStringLiteral("Unable to attach shared memory segment!"));
    return false;
}

void SharedMemory::resetStaleState()
{
    // The updater stays attached while it runs. When this process is the only one attached,
    // whatever the byte holds was left by an earlier run that ended without cleaning up.
    if (!m_memory.lock())
        return;
    // This object's own attachment is counted, so 1 means nobody else. An unknown count of -1
    // leaves the byte alone.
    if (attachCount() == 1 && m_memory.size() > 0)
        *static_cast<qint8*>(m_memory.data()) = 0;
    m_memory.unlock();
}

int SharedMemory::attachCount() const
{
    // The segment's System V key comes from its native key file (project id 'Q').
    const QByteArray keyFile = QFile::encodeName(m_memory.nativeKey());
    const key_t systemKey = ::ftok(keyFile.constData(), 'Q');
    if (systemKey == -1)
        return -1;
    // Size 0 without a create flag only looks up an existing segment.
    const int id = ::shmget(systemKey, 0, 0);
    if (id == -1)
        return -1;
    shmid_ds status {};
    if (::shmctl(id, IPC_STAT, &status) == -1)
        return -1;
    return static_cast<int>(status.shm_nattch);
}

void SharedMemory::fail(const QString& text)
{
    showWarning(text, true);
    emit memError(static_cast<int>(m_memory.error()), m_memory.errorString());
}
