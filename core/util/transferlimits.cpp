/*
 * Keeps both limits in atomics, so they can be read and changed from several threads without a
 * lock. The setters share one range check that runs before anything is stored.
 */
#include "core/util/transferlimits.h"

#include <atomic>
#include <limits>

namespace {
std::atomic<qint64> g_maxReply { TransferLimits::kDefaultMaxReplyBytes };
std::atomic<qint64> g_maxDownload { TransferLimits::kDefaultMaxDownloadBytes };

bool store(std::atomic<qint64>& limit, qint64 bytes, qint64 largest)
{
    if (bytes <= 0 || bytes > largest)
        return false;
    limit.store(bytes);
    return true;
}
}

qint64 TransferLimits::maxReplyBytes()
{
    return g_maxReply.load();
}

qint64 TransferLimits::maxDownloadBytes()
{
    return g_maxDownload.load();
}

bool TransferLimits::setMaxReplyBytes(qint64 bytes)
{
    return store(g_maxReply, bytes, kLargestMaxReplyBytes);
}

bool TransferLimits::setMaxDownloadBytes(qint64 bytes)
{
    // No qint64 exceeds this bound, so only the test for a value above 0 can refuse.
    return store(g_maxDownload, bytes, std::numeric_limits<qint64>::max());
}

void TransferLimits::resetToDefaults()
{
    // These are two separate stores: a reader in between can see one limit reset and the other not
    // yet.
    g_maxReply.store(kDefaultMaxReplyBytes);
    g_maxDownload.store(kDefaultMaxDownloadBytes);
}
