#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Looks at media files with the ffmpeg tools: packets per stream kind as ffprobe counts them,
// and the reference copy of an address as the ffmpeg tool makes it.
class MediaProbe
{
public:
    // "video" / "audio" / "subtitle" ... -> packets, summed over the streams of that kind; empty
    // when ffprobe fails.
    static QMap<QString, int> packetCounts(const QString& path);
    // The kinds of the file's streams in order.
    static QStringList streamKinds(const QString& path);
    // `ffmpeg -i url -map 0:v:0? -map 0:a:0? -c copy out`: true when the tool succeeded.
    static bool referenceCopy(const QString& url, const QString& out);
    // The ".zeb" payload (everything after the 1024-byte header) written to plainPath.
    static bool unwrapPayload(const QString& zebPath, const QString& plainPath);
    static int sum(const QMap<QString, int>& counts);
};
