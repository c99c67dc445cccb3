#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <memory>

#include "ZebPlayer/playerthread.h"

// Records what an engine reports, in order, on the GUI thread. It can also play the part of the
// player window's progress timer, which is what ends a file at its natural end.
class PlayerRecorder : public QObject
{
    Q_OBJECT
public:
    explicit PlayerRecorder(PlayerThread* engine, QObject* parent = nullptr);

    // Ends files at their natural end the way the player windows do (stop with the queue kept).
    void enableEndDetection(int intervalMs = 100);
    // Measures, on the decoder thread as each picture leaves, the picture's time minus the
    // position being heard (seconds; NaN while the sound position is unknown).
    void measureSync();
    QVector<double> syncOffsets() const;
    // Empty when the pictures measured (the first aside) left in step with the sound: at least
    // `minimum` of them, the median within 20 ms and 95 % within 45 ms (a loaded machine may
    // hold a picture back now and then); else what is wrong.
    QString syncProblem(int minimum) const;

    // Every picture as it leaves the decoder thread: its time and its mean luma (0..255).
    struct FrameInfo
    {
        double time;
        int luma;
    };
    QVector<FrameInfo> frameInfos() const;
    int frameInfoCount() const;

    void clear();
    int countOf(const QString& prefix) const;

    PlayerThread* engine;
    QStringList events;                 // "state:3", "start:<prev>|<cur>", "finished:<path>", ...
    QList<PlayerThread::PlayerState> states;
    QStringList startedPaths;
    QStringList finishedPaths;
    QStringList completedPaths;         // ended by the end detection
    QList<int> errorCodes;
    QStringList errorTexts;
    QList<bool> waits;
    int seekFinished = 0;
    qint64 totalTime = -1;
    int frames = 0;                     // decoded pictures (image output)
    int covers = 0;                     // pictures sent with the keep flag
    QImage lastImage;
    int yuvFrames = 0;
    QByteArray lastYuv;
    int lastYuvWidth = 0;
    int lastYuvHeight = 0;
    int emptyYuv = 0;
    QVector<qint64> frameArrivals;      // ms since the recorder was made

    static int meanLuma(const QImage& image);
    static int meanLuma(const QByteArray& yuv, int width, int height);
    // The second a time-coded picture comes from (see TestMedia).
    static int secondOf(int luma, int step = 40) { return qRound(luma * 219.0 / 255.0 / step); }

private:
    void onTick();
    // Connects an engine signal to a body run on the GUI thread while this recorder lives. The
    // connection's receiver is one object that lives as long as the program, never the recorder:
    // a recorder can go while the engine's threads still report, and taking the receiver of a
    // queued connection away from under a signal being sent on another thread leaks the slot.
    template <typename Signal, typename Body>
    void listen(Signal signal, Body body);

    QElapsedTimer m_clock;
    QTimer m_endTimer;
    int m_lastPosition = -1;
    int m_sameTicks = 0;
    // What the decoder thread records as pictures leave. Shared with the connections, so that a
    // picture already on its way when the recorder goes still finds it alive.
    struct DecoderSide
    {
        QMutex mutex;
        QVector<double> syncOffsets;
        QVector<FrameInfo> frameInfos;
    };
    std::shared_ptr<DecoderSide> m_decoderSide = std::make_shared<DecoderSide>();
};
