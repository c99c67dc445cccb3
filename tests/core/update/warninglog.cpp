/*
 * Collects the warnings of SharedMemory in one list for the whole process, so one object should
 * live at a time. The mutex lets the handler run on a monitor's thread. Construction empties the
 * list before the handler is set.
 */
#include "tests/core/update/warninglog.h"

#include "core/update/sharedmemory.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex logMutex;
QStringList logged;  // under logMutex

}  // namespace

WarningLog::WarningLog()
{
    {
        QMutexLocker locker(&logMutex);
        logged.clear();
    }
    SharedMemory::setWarningHandler([](const QString& title, const QString& text, bool question) {
        QMutexLocker locker(&logMutex);
        logged << title + QStringLiteral(": ") + text
                      + (question ? QStringLiteral(" (question)") : QString());
    });
}

WarningLog::~WarningLog()
{
    SharedMemory::setWarningHandler(nullptr);
}

QStringList WarningLog::entries() const
{
    QMutexLocker locker(&logMutex);
    return logged;
}
