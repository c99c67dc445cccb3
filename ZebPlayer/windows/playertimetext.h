#pragma once

#include <QString>

// Times of the player controls: "hh:mm:ss", two digits per field (hours of 100 and more keep
// their last two digits).
QString playerTimeText(qint64 seconds);
// The slider's bubble: "mm:ss" below one hour, else "hh:mm:ss".
QString playerBubbleText(qint64 seconds);
