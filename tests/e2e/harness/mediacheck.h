#pragma once

#include <QMap>
#include <QString>

// What the test asks of media files, answered by the ffmpeg tools.
class MediaCheck
{
public:
    // Packets per stream kind ("video", "audio", ...) as ffprobe counts them; empty on failure.
    static QMap<QString, int> packetCounts(const QString& path);
    // `ffmpeg -c copy` of `source` into `target` (its extension chooses the container).
    static bool streamCopy(const QString& source, const QString& target);
    // The payload of a ".zeb" file (everything after its 1024-byte header) written to `target`.
    static bool unwrapZeb(const QString& zeb, const QString& target);
};
