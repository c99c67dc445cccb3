/*
 * Records what a player engine emits so that tests can examine it afterwards. Ordinary listeners
 * run in the thread of a shared context object and fill plain lists and counters without a lock.
 * Measurements that must match the instant of a frame use direct connections; they run in the
 * emitting thread and write to a shared block under its mutex. A timer, started on request,
 * watches the position and stops a file at its end, while syncProblem condenses the measured
 * offsets into a verdict.
 */
#include "tests/ZebPlayer/playerrecorder.h"

#include <algorithm>
#include <cmath>

#include <QMutexLocker>

namespace {

// The sanitizer build runs the engine several times slower, beside the whole suite: there the
// check asks only that sound and pictures stay together, with three times the room.
#ifdef __SANITIZE_ADDRESS__
constexpr double kSyncSlack = 3.0;
#else
constexpr double kSyncSlack = 1.0;
#endif

// The receiver of every recorder's connections: made on the GUI thread, kept to the end.
QObject* recorderContext()
{
    // The object belongs to the thread of the first caller and is never deleted, so the first
    // recorder has to be created on the GUI thread.
    static QObject* context = new QObject;
    return context;
}

} // namespace

// The weak pointer lets a signal that is delivered after the recorder's deletion pass without
// effect. It is tested in the context object's thread, so the recorder has to be deleted in that
// thread too.
template <typename Signal, typename Body>
void PlayerRecorder::listen(Signal signal, Body body)
{
    const QPointer<PlayerRecorder> self(this);
    connect(engine, signal, recorderContext(), [self, body](const auto&... args) {
        if (self)
            body(args...);
    });
}

PlayerRecorder::PlayerRecorder(PlayerThread* engine, QObject* parent)
    : QObject(parent)
    , engine(engine)
{
    // Started before any listener exists, because the frame arrival times are read from it.
    m_clock.start();
    listen(&PlayerThread::sigStateChanged, [this](PlayerThread::PlayerState state) {
        states << state;
        events << QStringLiteral("state:%1").arg(int(state));
    });
    listen(&PlayerThread::sigStartPlay, [this](const QString& previous, const QString& current) {
        startedPaths << current;
        events << QStringLiteral("start:%1|%2").arg(previous, current);
        // A position kept from the previous file must not count as a standstill of the new one; -1
        // matches no real position.
        m_lastPosition = -1;
        m_sameTicks = 0;
    });
    listen(&PlayerThread::sigPlayFinished, [this](const QString& path) {
        finishedPaths << path;
        events << QStringLiteral("finished:%1").arg(path);
    });
    listen(&PlayerThread::sigPlayError, [this](int code, const QString& text) {
        errorCodes << code;
        errorTexts << text;
        events << QStringLiteral("error:%1:%2").arg(code).arg(text);
    });
    listen(&PlayerThread::sigPlayWaitLoad, [this](bool waiting) {
        waits << waiting;
        events << QStringLiteral("wait:%1").arg(waiting ? 1 : 0);
    });
    listen(&PlayerThread::sigSeekFinished, [this] {
        ++seekFinished;
        events << QStringLiteral("seek");
    });
    listen(&PlayerThread::sigTotalTimeChanged, [this](qlonglong us) {
        totalTime = us;
        events << QStringLiteral("total:%1").arg(us);
    });
    listen(&PlayerThread::sigOneFrameArrived, [this](const QImage& image, bool keep) {
        // Pictures flagged to be kept count as covers and leave no arrival time, but they still
        // become the last image.
        if (keep) {
            ++covers;
        } else {
            ++frames;
            frameArrivals << m_clock.elapsed();
        }
        lastImage = image;
    });
    listen(&PlayerThread::sigOneYuvFrameArrived, [this](const QByteArray& yuv, int w, int h) {
        // Empty buffers are only counted; the last real picture and its size stay.
        if (yuv.isEmpty()) {
            ++emptyYuv;
            return;
        }
        ++yuvFrames;
        frameArrivals << m_clock.elapsed();
        lastYuv = yuv;
        lastYuvWidth = w;
        lastYuvHeight = h;
    });
    connect(&m_endTimer, &QTimer::timeout, this, &PlayerRecorder::onTick);

    // The closures hold their own reference to the block, so it outlives the recorder if the
    // engine still emits.
    const std::shared_ptr<DecoderSide> side = m_decoderSide;
    // Direct, because frameTime() has to be read while this very frame is being emitted; by the
    // time of a queued call the engine may have moved on. The brightness is worked out before
    // locking, so the mutex is held only for the append.
    connect(engine, &PlayerThread::sigOneFrameArrived, recorderContext(), [side, engine](const QImage& image, bool keep) {
        if (keep)
            return;
        const FrameInfo info{engine->frameTime(), meanLuma(image)};
        QMutexLocker locker(&side->mutex);
        side->frameInfos << info;
    }, Qt::DirectConnection);
    connect(engine, &PlayerThread::sigOneYuvFrameArrived, recorderContext(), [side, engine](const QByteArray& yuv, int w, int h) {
        if (yuv.isEmpty())
            return;
        const FrameInfo info{engine->frameTime(), meanLuma(yuv, w, h)};
        QMutexLocker locker(&side->mutex);
        side->frameInfos << info;
    }, Qt::DirectConnection);
}

QVector<PlayerRecorder::FrameInfo> PlayerRecorder::frameInfos() const
{
    QMutexLocker locker(&m_decoderSide->mutex);
    return m_decoderSide->frameInfos;
}

int PlayerRecorder::frameInfoCount() const
{
    QMutexLocker locker(&m_decoderSide->mutex);
    return m_decoderSide->frameInfos.size();
}

// Averages every fourth pixel of every fourth row of the Y plane, whose rows must follow each
// other without padding. The video range 16 to 235 is then stretched to 0 to 255: a mean of 16
// gives 0, 126 gives 128 and 235 gives 255. Values outside are clamped, and a buffer too small for
// the size gives -1.
int PlayerRecorder::meanLuma(const QByteArray& yuv, int width, int height)
{
    if (width <= 0 || height <= 0 || yuv.size() < width * height)
        return -1;
    qint64 sum = 0;
    int count = 0;
    const auto* y = reinterpret_cast<const uchar*>(yuv.constData());
    for (int row = 0; row < height; row += 4) {
        for (int col = 0; col < width; col += 4) {
            sum += y[row * width + col];
            ++count;
        }
    }
    const double mean = double(sum) / count;
    return qBound(0, int((mean - 16.0) * 255.0 / 219.0 + 0.5), 255);
}

void PlayerRecorder::enableEndDetection(int intervalMs)
{
    m_endTimer.start(intervalMs);
}

// Adds connections each time it is called, so a second call would record each offset twice. A
// positive offset means the picture's time is ahead of the sound's.
void PlayerRecorder::measureSync()
{
    auto record = [side = m_decoderSide, engine = engine] {
        const double offset = engine->frameTime() - engine->audioClock();
        QMutexLocker locker(&side->mutex);
        side->syncOffsets << offset;
    };
    connect(engine, &PlayerThread::sigOneFrameArrived, recorderContext(),
            [record](const QImage&, bool keep) { if (!keep) record(); }, Qt::DirectConnection);
    connect(engine, &PlayerThread::sigOneYuvFrameArrived, recorderContext(),
            [record](const QByteArray& yuv, int, int) { if (!yuv.isEmpty()) record(); }, Qt::DirectConnection);
}

QVector<double> PlayerRecorder::syncOffsets() const
{
    QMutexLocker locker(&m_decoderSide->mutex);
    return m_decoderSide->syncOffsets;
}

// An empty result means the sync is good. The first offset and those that are not a number are
// left out. With 50 values the median is entry 25 and the 95 % mark is ceil(47.5) - 1 = entry 47
// of the sorted list. The limits are 20 and 45 ms, or 60 and 135 ms in the sanitizer build. The
// minimum must be at least 1, since an empty list has no median.
QString PlayerRecorder::syncProblem(int minimum) const
{
    QVector<double> offsets;
    for (double offset : syncOffsets().mid(1)) {
        if (!std::isnan(offset))
            offsets << std::fabs(offset);
    }
    if (offsets.size() < minimum)
        return QStringLiteral("%1 pictures measured").arg(offsets.size());
    std::sort(offsets.begin(), offsets.end());
    const double median = offsets[offsets.size() / 2];
    const double p95 = offsets[std::min(int(offsets.size()) - 1, int(std::ceil(offsets.size() * 0.95)) - 1)];
    if (median > 0.020 * kSyncSlack || p95 > 0.045 * kSyncSlack)
        return QStringLiteral("median |A-V| %1 ms, 95 % within %2 ms").arg(median * 1000).arg(p95 * 1000);
    return QString();
}

// The total time and the last pictures are kept. Signals already queued at this moment are still
// delivered and recorded afterwards.
void PlayerRecorder::clear()
{
    events.clear();
    states.clear();
    startedPaths.clear();
    finishedPaths.clear();
    completedPaths.clear();
    errorCodes.clear();
    errorTexts.clear();
    waits.clear();
    seekFinished = 0;
    frames = covers = yuvFrames = emptyYuv = 0;
    frameArrivals.clear();
    QMutexLocker locker(&m_decoderSide->mutex);
    m_decoderSide->syncOffsets.clear();
    m_decoderSide->frameInfos.clear();
}

// This compares beginnings only, so "state:1" would also count an event "state:10"; "state:"
// counts all state changes.
int PlayerRecorder::countOf(const QString& prefix) const
{
    int n = 0;
    for (const QString& event : events)
        n += event.startsWith(prefix) ? 1 : 0;
    return n;
}

int PlayerRecorder::meanLuma(const QImage& image)
{
    if (image.isNull())
        return -1;
    // Shrinking to 32 by 32 bounds the work to 1024 pixels. The grey values already span 0 to 255,
    // so no range stretch follows.
    const QImage small = image.scaled(32, 32).convertToFormat(QImage::Format_Grayscale8);
    qint64 sum = 0;
    for (int y = 0; y < small.height(); ++y) {
        const uchar* line = small.constScanLine(y);
        for (int x = 0; x < small.width(); ++x)
            sum += line[x];
    }
    return int(sum / (small.width() * small.height()));
}

// The player window's progress rule: the position in whole seconds; a position that stays the
// same for five ticks once the engine reports the end of what it read counts as the end, also at
// position 0 (a file cut short within its first second); at the end the file is stopped with the
// queue kept, so the next entry plays.
void PlayerRecorder::onTick()
{
    if (engine->state() != PlayerThread::Playing || totalTime < 0)
        return;
    int position = int(engine->clock());
    if (position == m_lastPosition) {
        // The first reading of a position does not count, so the sixth equal one in a row can end
        // the file. The position is then replaced by the length in whole seconds to meet the test
        // below.
        if (++m_sameTicks >= 5 && engine->isEof())
            position = int(engine->duration() / 1000000);
    } else {
        m_sameTicks = 0;
    }
    m_lastPosition = position;
    // Whole seconds are compared, so a file of 10.4 seconds is complete once the clock reaches 10.
    if (position == int(totalTime / 1000000)) {
        // Taken before the stop, which lets the next entry start. With nothing started yet the
        // index is -1 and value() gives an empty path.
        const QString path = startedPaths.value(startedPaths.size() - 1);
        engine->stop(true, false);
        completedPaths << path;
        events << QStringLiteral("complete:%1").arg(path);
    }
}
