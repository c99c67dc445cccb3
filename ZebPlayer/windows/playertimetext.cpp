/*
 * Splits seconds into clock fields, padding with zeros and keeping two digits: 3725 gives
 * "01:02:05", and 125 gives "02:05" in the bubble.
 */
#include "ZebPlayer/windows/playertimetext.h"

namespace {
QString twoDigits(qint64 value)
{
    return QStringLiteral("00%1").arg(value).right(2);
}
} // namespace

QString playerTimeText(qint64 seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(twoDigits(seconds / 3600), twoDigits((seconds / 60) % 60), twoDigits(seconds % 60));
}

QString playerBubbleText(qint64 seconds)
{
    if (seconds / 3600 == 0)
        return QStringLiteral("%1:%2").arg(twoDigits((seconds / 60) % 60), twoDigits(seconds % 60));
    return playerTimeText(seconds);
}
