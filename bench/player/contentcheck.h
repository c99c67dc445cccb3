#pragma once

#include <QSize>
#include <QString>
#include <QVector>

// A/V sync checked on what is shown and heard, with no trust in the engine's clocks.
//
// A generated file carries a white flash picture and a 1 kHz beep at every whole second; each beep
// starts on the very sample of its flash (the sound is computed per sample, so the onsets do not
// fall on encoder frame boundaries). The file is played through the engine with SDL's disk audio
// driver writing into a pipe read by a thread of ours, which notes when each buffer was written.
// Flashes are found by brightness in the pictures that reach the caller's thread, beeps by their
// onset in the written sound; a sample is heard when its buffer is written plus its place in the
// buffer (the disk driver writes a buffer and then waits while it plays). The same detectors run
// on the file decoded with FFmpeg give the file's own offset of each pair, which is subtracted.
class ContentCheck
{
public:
    struct Result
    {
        QString error;              // empty when the check ran
        int flashesInFile = 0;
        int beepsInFile = 0;
        int flashesShown = 0;
        int beepsHeard = 0;
        QVector<double> offsets;    // per pair: picture shown - sound heard (seconds), file's own offset removed
        int audioRate = 0;          // of the written sound
        int bufferBytes = 0;        // the driver's write size

        double medianOffset() const;
        double medianAbsOffset() const;
        double absPercentile(double p) const;
    };

    // W x H, 25 fps H.264 and 48 kHz stereo AAC in MP4, `seconds` long. The path, or empty.
    static QString makeFile(const QString& dir, int seconds, const QSize& size);
    // Plays the file once and measures. Needs a running Qt event loop's thread (the caller's) and
    // no other engine alive, since it switches SDL's audio driver for the duration.
    static Result run(const QString& file, const QString& workDir, int timeoutMs);

    // Sorted-percentile of a set of values (p in 0..1); NaN for none.
    static double percentile(QVector<double> values, double p);
};
