#pragma once

#include <QtGlobal>

// How much of a reply the client takes in. A request's reply (JSON) is read into memory, so it
// stops at the reply limit; a file download streams to disk and stops at the download limit, which
// is what ends a body that never ends. Both are settings of config.ini (group "config", keys
// "maxReplyBytes" and "maxDownloadBytes"), set once at start-up; the defaults apply otherwise.
class TransferLimits
{
public:
    static constexpr qint64 kDefaultMaxReplyBytes = 8LL * 1024 * 1024;
    static constexpr qint64 kDefaultMaxDownloadBytes = 16LL * 1024 * 1024 * 1024;
    // A reply is held in one byte array, so its limit stays well inside what one can hold.
    static constexpr qint64 kLargestMaxReplyBytes = 1024LL * 1024 * 1024;

    static qint64 maxReplyBytes();
    static qint64 maxDownloadBytes();
    // Each accepts a value above 0 (the reply limit up to kLargestMaxReplyBytes); anything else is
    // refused and the old value stays.
    static bool setMaxReplyBytes(qint64 bytes);
    static bool setMaxDownloadBytes(qint64 bytes);
    static void resetToDefaults();
};
