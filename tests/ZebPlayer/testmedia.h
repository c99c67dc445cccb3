#pragma once

#include <QString>
#include <QStringList>

// Makes test media with the ffmpeg tool. Pictures are time-coded: the luma of every frame is
// 16 + step * (whole second of its time), so a test can tell from a picture where it comes from.
class TestMedia
{
public:
    static bool available();
    // Runs ffmpeg with the arguments and the output file dir/name; the path, or empty on failure.
    static QString make(const QString& dir, const QString& name, const QStringList& args);

    // Input arguments of a time-coded picture source and of a sine tone.
    static QStringList timeCodedVideo(const QString& size, int rate, double seconds, int step = 40);
    static QStringList sineAudio(double seconds, int frequency = 440, int rate = 44100);

    // Mean luma expected for a picture of the given second.
    static int expectedLuma(int second, int step = 40) { return 16 + step * second; }
};
