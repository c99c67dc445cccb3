#pragma once

#include <QByteArray>
#include <QVector>

// Values the service and the client agree on that are settings rather than code: the guest user
// id that unsigned requests carry, and the two mask tables of the password scramble. They are
// set once at start-up from config.ini (group "config") before any request runs; the defaults
// below apply when config.ini names none.
class WireSettings
{
public:
    static constexpr int kDefaultGuestUserId = 8096;

    static int guestUserId();
    // Accepts a four-digit decimal number (1000 to 9999); anything else is refused.
    static bool setGuestUserId(int id);

    // Ten masks each, one per key digit. A pair of tables is accepted only when the password
    // scramble stays an involution on printable ASCII with them (see tableScramble).
    static QVector<quint32> lowMasks();
    static QVector<quint32> highMasks();
    static bool setMasks(const QVector<quint32>& low, const QVector<quint32>& high);
    static bool masksAreValid(const QVector<quint32>& low, const QVector<quint32>& high);

    static QVector<quint32> defaultLowMasks();
    static QVector<quint32> defaultHighMasks();
    static void resetToDefaults();
};
