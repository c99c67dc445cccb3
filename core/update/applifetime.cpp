/*
 * Lets other threads notice that the application object is going away. A post routine sets a flag
 * and wakes the sleepers, while pausing and posting check that flag under the same mutex, so the
 * change cannot slip in between check and action.
 */
#include "core/update/applifetime.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

namespace {

QMutex lifetimeMutex;
QWaitCondition lifetimeWake;
bool applicationEnding = false;  // under lifetimeMutex
bool watching = false;           // under lifetimeMutex

void markEnding()
{
    QMutexLocker locker(&lifetimeMutex);
    applicationEnding = true;
    lifetimeWake.wakeAll();
}

}  // namespace

void AppLifetime::watch()
{
    QMutexLocker locker(&lifetimeMutex);
    if (watching)
        return;
    watching = true;
    qAddPostRoutine(markEnding);
}

bool AppLifetime::ending()
{
    QMutexLocker locker(&lifetimeMutex);
    return applicationEnding;
}

bool AppLifetime::pause(int msecs)
{
    QMutexLocker locker(&lifetimeMutex);
    if (applicationEnding)
        return false;
    // The wait releases the mutex while sleeping, which lets markEnding() take it. Waking early
    // without an end still answers true.
    lifetimeWake.wait(&lifetimeMutex, static_cast<unsigned long>(msecs));
    return !applicationEnding;
}

bool AppLifetime::post(std::function<void()> work)
{
    // Held while posting, so the application cannot begin to end in between.
    QMutexLocker locker(&lifetimeMutex);
    QCoreApplication* application = QCoreApplication::instance();
    if (applicationEnding || !application)
        return false;
    return QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}
