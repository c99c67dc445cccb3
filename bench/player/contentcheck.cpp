#include "bench/player/contentcheck.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "ZebPlayer/playerthread.h"

namespace {
using Clock = std::chrono::steady_clock;

const int kRate = 48000;
const int kChannels = 2;
const int kFlashLuma = 200;             // mean luma (0..255 of the Y plane) of a flash picture
const double kBeepLevel = 0.2;          // onset: the first sample at this share of full scale...
const double kQuietLevel = 0.05;        // ...after at least kQuietSeconds below this share
const double kQuietSeconds = 0.02;

double seconds(Clock::time_point t)
{
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// Onsets (sample indices) of the beeps in 16-bit interleaved sound, on its first channel.
QVector<qint64> beepOnsets(const int16_t* samples, qint64 frames, int channels, int rate)
{
    QVector<qint64> onsets;
    const int beep = int(kBeepLevel * 32767);
    const int quiet = int(kQuietLevel * 32767);
    const qint64 quietNeeded = qint64(kQuietSeconds * rate);
    qint64 quietRun = quietNeeded; // the sound starts from silence
    bool rising = false; // a rise that began after enough quiet and has not reached the level yet
    for (qint64 i = 0; i < frames; ++i) {
        const int value = std::abs(int(samples[i * channels]));
        if (value < quiet) {
            ++quietRun;
            rising = false;
            continue;
        }
        if (quietRun > 0)
            rising = quietRun >= quietNeeded;
        quietRun = 0;
        if (rising && value >= beep) {
            onsets << i;
            rising = false;
        }
    }
    return onsets;
}

// Mean of the Y plane, sampled every fourth pixel in both directions.
int meanLuma(const uint8_t* y, int stride, int width, int height)
{
    qint64 sum = 0;
    qint64 count = 0;
    for (int row = 0; row < height; row += 4) {
        for (int col = 0; col < width; col += 4) {
            sum += y[qint64(row) * stride + col];
            ++count;
        }
    }
    return count ? int(sum / count) : 0;
}

// Flash presentation times and beep onset times (seconds) of the file, decoded with FFmpeg.
struct Reference
{
    QVector<double> flashes;
    QVector<double> beeps;
    QString error;
};

Reference decodeReference(const QString& file)
{
    Reference ref;
    AVFormatContext* fc = nullptr;
    if (avformat_open_input(&fc, QFile::encodeName(file).constData(), nullptr, nullptr) < 0
        || avformat_find_stream_info(fc, nullptr) < 0) {
        avformat_close_input(&fc);
        ref.error = QStringLiteral("the reference decoder cannot open the file");
        return ref;
    }
    const int videoIndex = av_find_best_stream(fc, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audioIndex = av_find_best_stream(fc, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    AVCodecContext* ctx[2] = {nullptr, nullptr};
    const int indices[2] = {videoIndex, audioIndex};
    for (int k = 0; k < 2; ++k) {
        if (indices[k] < 0)
            continue;
        const AVStream* stream = fc->streams[indices[k]];
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        ctx[k] = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(ctx[k], stream->codecpar);
        ctx[k]->pkt_timebase = stream->time_base;
        if (avcodec_open2(ctx[k], codec, nullptr) < 0)
            avcodec_free_context(&ctx[k]);
    }
    if (!ctx[0] || !ctx[1]) {
        avcodec_free_context(&ctx[0]);
        avcodec_free_context(&ctx[1]);
        avformat_close_input(&fc);
        ref.error = QStringLiteral("the file needs a picture and a sound stream");
        return ref;
    }

    // The sound as the engine hands it to the device: 16-bit interleaved at the file's rate.
    SwrContext* swr = nullptr;
    AVChannelLayout layout = {};
    av_channel_layout_copy(&layout, &ctx[1]->ch_layout);
    swr_alloc_set_opts2(&swr, &layout, AV_SAMPLE_FMT_S16, ctx[1]->sample_rate, &layout,
                        ctx[1]->sample_fmt, ctx[1]->sample_rate, 0, nullptr);
    swr_init(swr);
    const int channels = layout.nb_channels;
    QVector<int16_t> sound;
    double soundStart = NAN;
    const double videoBase = av_q2d(fc->streams[videoIndex]->time_base);
    const double audioBase = av_q2d(fc->streams[audioIndex]->time_base);
    bool lastWasFlash = false;

    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&](int k) {
        while (avcodec_receive_frame(ctx[k], frame) == 0) {
            if (k == 0) {
                const bool flash = meanLuma(frame->data[0], frame->linesize[0], frame->width, frame->height) > kFlashLuma;
                if (flash && !lastWasFlash && frame->best_effort_timestamp != AV_NOPTS_VALUE)
                    ref.flashes << frame->best_effort_timestamp * videoBase;
                lastWasFlash = flash;
            } else {
                if (std::isnan(soundStart) && frame->best_effort_timestamp != AV_NOPTS_VALUE)
                    soundStart = frame->best_effort_timestamp * audioBase;
                const int size = sound.size();
                sound.resize(size + frame->nb_samples * channels + 64 * channels);
                uint8_t* out = reinterpret_cast<uint8_t*>(sound.data() + size);
                const int n = swr_convert(swr, &out, frame->nb_samples + 64,
                                          const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
                sound.resize(size + std::max(n, 0) * channels);
            }
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(fc, packet) >= 0) {
        const int k = packet->stream_index == videoIndex ? 0 : packet->stream_index == audioIndex ? 1 : -1;
        if (k >= 0 && avcodec_send_packet(ctx[k], packet) >= 0)
            drain(k);
        av_packet_unref(packet);
    }
    for (int k = 0; k < 2; ++k) {
        avcodec_send_packet(ctx[k], nullptr);
        drain(k);
    }
    const QVector<qint64> onsets = beepOnsets(sound.constData(), sound.size() / channels, channels, ctx[1]->sample_rate);
    for (qint64 onset : onsets)
        ref.beeps << (std::isnan(soundStart) ? 0.0 : soundStart) + double(onset) / ctx[1]->sample_rate;

    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&swr);
    av_channel_layout_uninit(&layout);
    avcodec_free_context(&ctx[0]);
    avcodec_free_context(&ctx[1]);
    avformat_close_input(&fc);
    return ref;
}

// Reads what SDL's disk driver writes into a pipe, noting when each piece arrived.
class PipeReader
{
public:
    struct Piece
    {
        double time;   // seconds on the steady clock
        qint64 end;    // bytes written up to the end of this piece
    };

    explicit PipeReader(const QString& path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
        if (m_fd >= 0)
            m_thread = std::thread([this] { loop(); });
    }
    ~PipeReader() { finish(); }

    bool isOpen() const { return m_fd >= 0; }
    void finish()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    QByteArray data() const
    {
        QMutexLocker locker(&m_mutex);
        return m_data;
    }
    QVector<Piece> pieces() const
    {
        QMutexLocker locker(&m_mutex);
        return m_pieces;
    }

private:
    void loop()
    {
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        pollfd p{m_fd, POLLIN, 0};
        while (!m_stop) {
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = ::read(m_fd, buffer.data(), size_t(buffer.size()));
            const double now = seconds(Clock::now());
            if (n <= 0) {
                // No writer (yet, or any more): a pipe without writers polls as readable.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            QMutexLocker locker(&m_mutex);
            m_data.append(buffer.constData(), int(n));
            m_pieces << Piece{now, m_data.size()};
        }
    }

    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable QMutex m_mutex;
    QByteArray m_data;
    QVector<Piece> m_pieces;
};

// Pairs each of `first` with the nearest of `second` within half a second: (index, index).
QVector<QPair<int, int>> pairNearest(const QVector<double>& first, const QVector<double>& second)
{
    QVector<QPair<int, int>> pairs;
    for (int i = 0; i < first.size(); ++i) {
        int best = -1;
        for (int j = 0; j < second.size(); ++j) {
            if (best < 0 || std::fabs(second[j] - first[i]) < std::fabs(second[best] - first[i]))
                best = j;
        }
        if (best >= 0 && std::fabs(second[best] - first[i]) < 0.5)
            pairs << qMakePair(i, best);
    }
    return pairs;
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};
} // namespace

double ContentCheck::percentile(QVector<double> values, double p)
{
    if (values.isEmpty())
        return NAN;
    std::sort(values.begin(), values.end());
    const int index = std::min(int(values.size()) - 1, std::max(0, int(std::ceil(p * values.size())) - 1));
    return values[index];
}

double ContentCheck::Result::medianOffset() const
{
    return percentile(offsets, 0.5);
}

double ContentCheck::Result::medianAbsOffset() const
{
    return absPercentile(0.5);
}

double ContentCheck::Result::absPercentile(double p) const
{
    QVector<double> values = offsets;
    for (double& v : values)
        v = std::fabs(v);
    return percentile(values, p);
}

QString ContentCheck::makeFile(const QString& dir, int seconds, const QSize& size)
{
    const QString path = QDir(dir).filePath(QStringLiteral("flash-beep-%1x%2-%3s.mp4").arg(size.width()).arg(size.height()).arg(seconds));
    // The flash is the whole first picture of every second; the beep is computed per sample and
    // starts on the sample of that picture.
    const QStringList args{
        "-hide_banner", "-loglevel", "error", "-y",
        "-f", "lavfi", "-i",
        QStringLiteral("testsrc2=s=%1x%2:r=25:d=%3,drawbox=x=0:y=0:w=iw:h=ih:color=white:t=fill:enable='eq(mod(n\\,25)\\,0)'")
            .arg(size.width()).arg(size.height()).arg(seconds),
        "-f", "lavfi", "-i",
        QStringLiteral("aevalsrc='0.8*sin(2*PI*1000*t)*lt(mod(t\\,1)\\,0.1)':s=%1:c=stereo:d=%2").arg(kRate).arg(seconds),
        "-c:v", "libx264", "-preset", "veryfast", "-crf", "23", "-pix_fmt", "yuv420p",
        "-c:a", "aac", "-b:a", "128k", "-shortest", "-movflags", "+faststart", path};
    QProcess ffmpeg;
    ffmpeg.start(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")), args);
    if (!ffmpeg.waitForFinished(300000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return QString();
    return path;
}

ContentCheck::Result ContentCheck::run(const QString& file, const QString& workDir, int timeoutMs)
{
    Result result;
    const Reference ref = decodeReference(file);
    if (!ref.error.isEmpty()) {
        result.error = ref.error;
        return result;
    }
    result.flashesInFile = ref.flashes.size();
    result.beepsInFile = ref.beeps.size();

    const QString fifo = QDir(workDir).filePath(QStringLiteral("disk-audio.fifo"));
    QFile::remove(fifo);
    if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0) {
        result.error = QStringLiteral("cannot make the pipe %1").arg(fifo);
        return result;
    }
    PipeReader reader(fifo);
    if (!reader.isOpen()) {
        result.error = QStringLiteral("cannot open the pipe %1").arg(fifo);
        return result;
    }

    struct Shown
    {
        double time;
        int luma;
    };
    QVector<Shown> shown;
    {
        const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        const ScopedEnv output("SDL_DISKAUDIOFILE", QFile::encodeName(fifo));
        PlayerThread engine(true);
        QObject context;
        QObject::connect(&engine, &PlayerThread::sigOneYuvFrameArrived, &context,
                         [&shown](const QByteArray& yuv, int width, int height) {
            const double now = seconds(Clock::now());
            if (yuv.size() >= width * height && width > 0 && height > 0) {
                shown << Shown{now, meanLuma(reinterpret_cast<const uint8_t*>(yuv.constData()), width, width, height)};
            }
        });
        engine.setVolume(1.0f);
        engine.startEngine();
        engine.play(file, 0);
        QElapsedTimer timer;
        timer.start();
        while (!engine.isEof() && timer.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Pictures still on their way arrive before the engine goes.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (std::isnan(engine.audioClock()) && shown.isEmpty())
            result.error = QStringLiteral("the engine played nothing");
    }
    reader.finish();
    QFile::remove(fifo);
    if (!result.error.isEmpty())
        return result;

    // The engine opens the device for the file's stereo 48 kHz sound: 16-bit interleaved.
    const QByteArray sound = reader.data();
    const QVector<PipeReader::Piece> pieces = reader.pieces();
    result.audioRate = kRate;
    const int bytesPerFrame = 2 * kChannels;
    result.bufferBytes = 1024 * bytesPerFrame;
    const QVector<qint64> onsets = beepOnsets(reinterpret_cast<const int16_t*>(sound.constData()),
                                              sound.size() / bytesPerFrame, kChannels, kRate);
    // When each of the driver's writes (one callback buffer: 1024 samples) was made. A write can
    // only reach the pipe late, never early: the C library buffers the driver's file and passes
    // every other write on together with the next one, and our reader may be woken late. The
    // driver writes at a steady pace, so each write is dated by the earliest arrival of its
    // neighbours moved back or forth by that pace.
    const qint64 writeBytes = 1024 * bytesPerFrame;
    QVector<double> arrivals;
    for (const PipeReader::Piece& p : pieces) {
        while (qint64(arrivals.size()) < p.end / writeBytes)
            arrivals << p.time;
    }
    QVector<double> steps;
    for (int j = 2; j < arrivals.size(); ++j)
        steps << (arrivals[j] - arrivals[j - 2]) / 2;
    const double pace = percentile(steps, 0.5);
    const int window = 8;
    QVector<double> writeTimes(arrivals.size());
    for (int j = 0; j < arrivals.size(); ++j) {
        double earliest = arrivals[j];
        for (int i = std::max(0, j - window); i < std::min(int(arrivals.size()), j + window + 1); ++i)
            earliest = std::min(earliest, arrivals[i] - (i - j) * pace);
        writeTimes[j] = earliest;
    }
    QVector<double> heard;
    for (qint64 onset : onsets) {
        const qint64 byte = onset * bytesPerFrame;
        const qint64 write = byte / writeBytes;
        if (write >= writeTimes.size())
            break;
        heard << writeTimes[write] + double(byte - write * writeBytes) / (kRate * bytesPerFrame);
    }
    QVector<double> flashes;
    bool lastWasFlash = false;
    for (const Shown& s : shown) {
        const bool flash = s.luma > kFlashLuma;
        if (flash && !lastWasFlash)
            flashes << s.time;
        lastWasFlash = flash;
    }
    result.flashesShown = flashes.size();
    result.beepsHeard = heard.size();

    // The file's own offset of each flash and its beep; shown flashes come in the file's order.
    QVector<double> ownOffsets(ref.flashes.size(), NAN);
    for (const auto& pair : pairNearest(ref.flashes, ref.beeps))
        ownOffsets[pair.first] = ref.flashes[pair.first] - ref.beeps[pair.second];
    for (const auto& pair : pairNearest(flashes, heard)) {
        if (pair.first < ownOffsets.size() && !std::isnan(ownOffsets[pair.first]))
            result.offsets << (flashes[pair.first] - heard[pair.second]) - ownOffsets[pair.first];
    }
    return result;
}
