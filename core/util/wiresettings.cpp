/*
 * Holds the guest user id and the two mask tables behind one mutex and hands out copies, so a
 * caller can work on without the lock. New values are checked before the lock is taken, and a
 * refused one leaves the state as it was. tableScramble() relies on the table check, since it
 * indexes the tables without testing their size.
 */
#include "core/util/wiresettings.h"

#include "core/util/scramble.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_mutex;
int g_guest = WireSettings::kDefaultGuestUserId;
QVector<quint32> g_low = WireSettings::defaultLowMasks();
QVector<quint32> g_high = WireSettings::defaultHighMasks();
}

int WireSettings::guestUserId()
{
    QMutexLocker lock(&g_mutex);
    return g_guest;
}

bool WireSettings::setGuestUserId(int id)
{
    if (id < 1000 || id > 9999)
        return false;
    QMutexLocker lock(&g_mutex);
    g_guest = id;
    return true;
}

QVector<quint32> WireSettings::lowMasks()
{
    QMutexLocker lock(&g_mutex);
    return g_low;
}

QVector<quint32> WireSettings::highMasks()
{
    QMutexLocker lock(&g_mutex);
    return g_high;
}

QVector<quint32> WireSettings::defaultLowMasks()
{
    return { 0x05, 0x0B, 0x13, 0x1A, 0x07, 0x0E, 0x19, 0x03, 0x11, 0x1C };
}

QVector<quint32> WireSettings::defaultHighMasks()
{
    return { 0x0A, 0x15, 0x06, 0x1D, 0x0C, 0x12, 0x09, 0x17, 0x04, 0x1E };
}

bool WireSettings::masksAreValid(const QVector<quint32>& low, const QVector<quint32>& high)
{
    // The index is a decimal key digit, so each table needs entries 0 to 9.
    if (low.size() != 10 || high.size() != 10)
        return false;
    for (int d = 0; d < 10; ++d) {
        if (low[d] >= 128 || high[d] >= 128)
            return false;
        for (int c = 0x20; c <= 0x7E; ++c) {
            // Repeats the step tableScramble() applies to one byte, including the DEL exception;
            // the two must change together or the check proves nothing.
            auto once = [&](int b) {
                if (b <= 0x5F)
                    return int(b ^ low[d]);
                const int r = int(b ^ high[d]);
                return r == 0x7F ? b : r;
            };
            const int r = once(c);
            // Each printable character must stay printable and come back after a second step. Low
            // mask 0x05 turns 0x41 into 0x44 and back, while low mask 0x20 would turn 0x20 into
            // 0x00 and is refused.
            if (r < 0x20 || r > 0x7E || once(r) != c)
                return false;
        }
    }
    return true;
}

bool WireSettings::setMasks(const QVector<quint32>& low, const QVector<quint32>& high)
{
    if (!masksAreValid(low, high))
        return false;
    // One lock covers both assignments, because the tables were checked as a pair.
    QMutexLocker lock(&g_mutex);
    g_low = low;
    g_high = high;
    return true;
}

void WireSettings::resetToDefaults()
{
    QMutexLocker lock(&g_mutex);
    g_guest = kDefaultGuestUserId;
    g_low = defaultLowMasks();
    g_high = defaultHighMasks();
}
