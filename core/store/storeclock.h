#pragma once

#include <QDate>
#include <QDateTime>

// The local clock as the store reads it: the date-times it writes, "today" of its date rules
// and the age of a remembered login. Tests fix "now" to a chosen moment.
class StoreClock
{
public:
    static QDateTime now();
    static QDate today();
    static QString nowText();     // "yyyy-MM-dd hh:mm:ss"
    static QString todayText();   // "yyyy-MM-dd"

    // An invalid date-time returns to the system clock.
    static void setNowForTesting(const QDateTime& fixed);
};
