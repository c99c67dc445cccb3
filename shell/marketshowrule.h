#pragma once

#include <QString>
#include <QVariantMap>

// Whether a marketing offer is shown. An offer with "showFrequency" 1 is shown at most once per
// user and calendar day, kept in the seen-today record "cache" of the marketing cache folder (an
// INI file that only ever holds one day: a new day wipes it); any other offer every time.
class MarketShowRule
{
public:
    // Decides for the offer and, when it is to be shown once a day, marks its user as shown today.
    static bool admit(const QVariantMap& offer);

    // The record file.
    static QString recordPath();
};
