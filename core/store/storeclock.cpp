/*
 * Supplies the store's current time, either a fixed moment or the system clock. The date and text
 * getters all derive from now(), so fixing it changes them together.
 */
#include "core/store/storeclock.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_mutex;
// Invalid until set, which selects the system clock.
QDateTime g_fixed;
}

QDateTime StoreClock::now()
{
    {
        QMutexLocker lock(&g_mutex);
        if (g_fixed.isValid())
            return g_fixed;
    }
    return QDateTime::currentDateTime();
}

QDate StoreClock::today()
{
    return now().date();
}

QString StoreClock::nowText()
{
    return now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString StoreClock::todayText()
{
    return today().toString(QStringLiteral("yyyy-MM-dd"));
}

void StoreClock::setNowForTesting(const QDateTime& fixed)
{
    QMutexLocker lock(&g_mutex);
    g_fixed = fixed;
}
