/*
 * Turns an error code into readable text, asking FFmpeg first and the C library second.
 */
#include "ZebPlayer/zeblog.h"

#include <cstring>

extern "C" {
#include <libavutil/error.h>
}

namespace zeblog {
QString errorText(int code)
{
    char buffer[1024] = {0};
    if (av_strerror(code, buffer, sizeof buffer) == 0)
        return QString::fromUtf8(buffer);
    return QString::fromLocal8Bit(std::strerror(-code));
}
} // namespace zeblog
