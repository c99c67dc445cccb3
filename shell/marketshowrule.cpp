/*
 * Lets an offer pass when the key built from today's date and its user is still absent from the
 * record, and writes that key in the same call, before anything is shown.
 */
#include "shell/marketshowrule.h"

#include "core/store/storeclock.h"
#include "core/util/storagepaths.h"

#include <QSettings>

bool MarketShowRule::admit(const QVariantMap& offer)
{
    if (offer.value(QStringLiteral("showFrequency")).toInt() != 1)
        return true;
    const QString today = StoreClock::today().toString(QStringLiteral("yyyyMMdd"));
    const QString user = offer.value(QStringLiteral("userid")).toString();
    QSettings record(recordPath(), QSettings::IniFormat);
    const QString day = record.value(QStringLiteral("LastRead/Time"), QStringLiteral("0")).toString();
    const QString seenKey = QStringLiteral("T") + today + QLatin1Char('/') + user;
    if (day == today) {
        if (record.contains(seenKey))
            return false;
    } else {
        // The default "0" never equals an eight-digit day, so a first run lands here too; clearing
        // drops the marks of all users.
        record.clear();
        record.setValue(QStringLiteral("LastRead/Time"), today);
    }
    record.setValue(seenKey, 1);
    return true;
}

QString MarketShowRule::recordPath()
{
    return StoragePaths::marketCacheDir() + QStringLiteral("cache");
}
