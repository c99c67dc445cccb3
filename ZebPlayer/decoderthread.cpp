#include "ZebPlayer/decoderthread.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <QByteArray>
#include <QImage>
#include <QVector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/time.h>
#include <libswscale/swscale.h>
}

#include "ZebPlayer/playbackstate.h"
#include "ZebPlayer/playerthread.h"
#include "ZebPlayer/zeblog.h"

namespace {
const int64_t kNoBase = INT64_MIN;
// Longest single wait for a picture's time: the sound clock is read afresh after it.
const int64_t kMaxWaitUs = 50000;
// While the sound has not started, the clock is looked at this often.
const int64_t kSliceUs = 5000;
// Longest nap while paused: resume, seek and stop wake the thread at once.
const int64_t kPausedNapUs = 250000;
// How long a picture waits for the sound to start before it is shown on its own clock (after the
// start of a file, a seek or a pause; the sound normally starts within a device buffer or two,
// and the rest is for a slow source).
const int64_t kSoundStartGraceUs = 1000000;
// Longest wait for a packet: the read thread wakes the queue when the input ends or the file
// closes, so this only bounds how late anything else is noticed on an idle queue.
const int kIdleWaitMs = 500;

// Times pictures by their own time stamps against the monotonic clock (files without sound,
// and the rest of a file after its sound has ended).
struct WallPacer
{
    int64_t base = kNoBase; // monotonic time (us) at which time stamp 0 is due

    void invalidate() { base = kNoBase; }
    void anchor(double pts, int64_t now) { base = now - int64_t(pts * 1e6); }
};

class FrameTimer
{
public:
    FrameTimer(PlaybackState& state, int& consumedSerial)
        : s(state)
        , serial(consumedSerial)
    {
    }

    // True when the picture is to be shown now; false when a seek made it stale. Pictures follow
    // the sound being heard; before the sound has started (and after it has ended) they follow
    // their own time stamps.
    bool synchronise(double pts)
    {
        if (s.hasAudio && !audioEnded) {
            for (;;) {
                const uint64_t ticket = s.napTicket();
                if (s.quit)
                    return true;
                if (stale())
                    return false;
                if (s.stepFrame)
                    return true;
                const double heard = s.playedClock();
                if (s.endOfInput && s.audioQueue.byteSize == 0 && s.audioDrained) {
                    // The sound has run out: the rest of the pictures keep their own timing.
                    ZLOG << "video audio sync finished!";
                    audioEnded = true;
                    pacer.anchor(std::isnan(heard) ? pts : heard, av_gettime_relative());
                    break;
                }
                if (std::isnan(heard)) {
                    // Nothing heard yet: wait a little for the sound to start, then go on without.
                    const int64_t now = av_gettime_relative();
                    if (graceUntil == kNoBase)
                        graceUntil = now + kSoundStartGraceUs;
                    if (now >= graceUntil)
                        break;
                    s.nap(ticket, kSliceUs);
                    continue;
                }
                if (heard >= pts)
                    return true;
                if (!s.hasAudio) {
                    pacer.invalidate(); // the device was lost
                    break;
                }
                // One wait until the picture is due (pause, seek and stop cut it short).
                s.nap(ticket, std::min<int64_t>(int64_t(std::ceil((pts - heard) * 1e6)), kMaxWaitUs));
                pacer.invalidate(); // the picture clock starts afresh should the sound stop
            }
        }
        return paceByWallClock(pts);
    }

    void restart()
    {
        pacer.invalidate();
        graceUntil = kNoBase;
        audioEnded = false;
    }

    bool stale() const
    {
        return s.videoSeekDropByPacket || s.videoSeekDropByFrame || serial != s.owner->videoFlushSerialNow();
    }

private:
    bool paceByWallClock(double pts)
    {
        int64_t now = av_gettime_relative();
        if (pacer.base == kNoBase) {
            pacer.anchor(pts, now);
            return true;
        }
        const int64_t due = pacer.base + int64_t(pts * 1e6);
        if (due - now > 2000000 || now - due > 1000000) {
            // A jump in the time stamps: start timing afresh from this picture.
            pacer.anchor(pts, now);
            return true;
        }
        for (;;) {
            const uint64_t ticket = s.napTicket();
            if (s.quit)
                return true;
            if (stale())
                return false;
            if (s.stepFrame)
                return true;
            if (s.paused) {
                s.nap(ticket, kPausedNapUs);
                if (s.paused || s.quit || stale())
                    continue;
                pacer.anchor(pts, av_gettime_relative()); // resumed: this picture is due now
                return true;
            }
            now = av_gettime_relative();
            if (now >= due)
                return true;
            s.nap(ticket, std::min(due - now, kMaxWaitUs));
        }
    }

    PlaybackState& s;
    int& serial;
    WallPacer pacer;
    int64_t graceUntil = kNoBase; // end of the wait for the sound to start
    bool audioEnded = false;
};

// A converted picture, ready to leave: YUV420P bytes or an RGB32 image.
struct Picture
{
    QByteArray yuv;
    QImage image;
    int width = 0;
    int height = 0;

    bool isNull() const { return yuv.isEmpty() && image.isNull(); }
};

// Picture buffers that are written again once every receiver has let go of them, so a picture
// costs a conversion into memory already in use rather than a fresh allocation and its page faults.
template <typename Buffer>
class BufferPool
{
public:
    // A buffer nobody else holds that `fits`, or one made by `make` (kept for reuse while the
    // pool has room). Null when none can be had.
    template <typename Fits, typename Make>
    Buffer* take(Fits fits, Make make)
    {
        for (Buffer& buffer : m_buffers) {
            if (buffer.isDetached() && fits(buffer))
                return &buffer;
        }
        for (Buffer& buffer : m_buffers) {
            if (buffer.isDetached()) {
                buffer = make(); // another size: the old buffer goes
                return &buffer;
            }
        }
        if (m_buffers.size() < kSize) {
            m_buffers.append(make());
            return &m_buffers.last();
        }
        m_spare = make(); // every buffer is still out: this picture gets one of its own
        return &m_spare;
    }

private:
    static const int kSize = 8;
    QVector<Buffer> m_buffers;
    Buffer m_spare;
};

// Converts the decoded frame into the engine's output form (same size). Conversion happens
// before the frame's time has come, so the picture leaves the moment it is due.
Picture convertFrame(bool yuv, SwsContext*& sws, const AVFrame* frame, BufferPool<QByteArray>& yuvBuffers,
                     BufferPool<QImage>& images)
{
    Picture picture;
    const int w = frame->width;
    const int h = frame->height;
    if (w <= 0 || h <= 0)
        return picture;
    sws = sws_getCachedContext(sws, w, h, static_cast<AVPixelFormat>(frame->format), w, h,
                               yuv ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_BGRA, SWS_BICUBIC,
                               nullptr, nullptr, nullptr);
    if (!sws) {
        ZLOG << "sws_getCachedContext failed";
        return picture;
    }
    try {
        if (yuv) {
            const int cw = (w + 1) / 2;
            const int ch = (h + 1) / 2;
            const int size = w * h + 2 * cw * ch;
            QByteArray* buffer = yuvBuffers.take([size](const QByteArray& b) { return b.size() == size; },
                                                 [size] { return QByteArray(size, Qt::Uninitialized); });
            if (buffer->size() != size)
                return picture;
            auto* y = reinterpret_cast<uint8_t*>(buffer->data());
            uint8_t* planes[4] = {y, y + w * h, y + w * h + cw * ch, nullptr};
            int lines[4] = {w, cw, cw, 0};
            sws_scale(sws, frame->data, frame->linesize, 0, h, planes, lines);
            picture.yuv = *buffer;
        } else {
            const QSize size(w, h);
            QImage* image = images.take([size](const QImage& i) { return i.size() == size; },
                                        [size] { return QImage(size, QImage::Format_RGB32); });
            if (image->isNull())
                return picture;
            uint8_t* planes[4] = {image->bits(), nullptr, nullptr, nullptr};
            int lines[4] = {int(image->bytesPerLine()), 0, 0, 0};
            sws_scale(sws, frame->data, frame->linesize, 0, h, planes, lines);
            picture.image = *image;
        }
    } catch (const std::bad_alloc&) {
        ZLOG << "no memory for a picture of" << w << "x" << h;
        return Picture();
    }
    picture.width = w;
    picture.height = h;
    return picture;
}

void sendPicture(PlayerThread* owner, const Picture& picture)
{
    if (!picture.yuv.isEmpty())
        emit owner->sigOneYuvFrameArrived(picture.yuv, picture.width, picture.height);
    else
        emit owner->sigOneFrameArrived(picture.image, false);
}
} // namespace

double update_video_clock(PlaybackState* state, const AVFrame* frame, double pts, double frameDelay)
{
    if (pts != 0)
        state->videoClock = pts;
    else
        pts = state->videoClock;
    state->videoClock = state->videoClock + frameDelay + frame->repeat_pict * frameDelay * 0.5;
    return pts;
}

DecoderThread::DecoderThread(PlaybackState* state)
    : m_state(state)
{
}

void DecoderThread::run()
{
    if (!m_state) {
        ZLOG << "invalid parameters.";
        return;
    }
    PlaybackState& s = *m_state;
    PlayerThread* owner = s.owner;
    AVCodecContext* ctx = s.videoCodecContext;
    if (!owner || !ctx || !s.videoStream) {
        ZLOG << "invalid parameters.";
        s.quit = true;
        s.decoderFinished = true;
        return;
    }

    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    SwsContext* sws = nullptr;
    const bool yuv = owner->isYuvOutput();
    const qint64 durationSecs = owner->duration() / 1000000;
    const double timeBase = av_q2d(s.videoStream->time_base);
    const AVRational rate = av_guess_frame_rate(s.formatContext, s.videoStream, nullptr);
    const double frameDelay = (rate.num > 0 && rate.den > 0) ? double(rate.den) / rate.num : 0.04;
    int width = ctx->width;
    int height = ctx->height;
    bool firstFrame = true;
    bool drainSent = false;
    int consumedSerial = owner->videoFlushSerialNow();
    FrameTimer timer(s, consumedSerial);
    BufferPool<QByteArray> yuvBuffers;
    BufferPool<QImage> imageBuffers;
    if (!frame || !packet) {
        ZLOG << "no memory for the decoder";
        s.quit = true;
    }

    while (!s.quit) {
        const uint64_t ticket = s.napTicket();
        if (s.paused) {
            timer.restart();
            s.nap(ticket, kPausedNapUs);
            continue;
        }

        // Buffering: announced when at most 0.2 s of pictures are queued ahead, except near the
        // end of a file of known length and after the end of the input.
        const double buffered = s.videoQueue.newestTime;
        const double clock = s.videoClock;
        if (buffered > 0 && clock > 0 && buffered - clock <= 0.2 && !s.endOfInput) {
            const qint64 whole = qint64(buffered);
            if (!s.waitingForData && (durationSecs <= 0 || (whole != durationSecs && durationSecs - whole > 1))) {
                s.waitingForData = true;
                emit owner->sigPlayWaitLoad(true);
            }
        } else if (s.waitingForData) {
            s.waitingForData = false;
            emit owner->sigPlayWaitLoad(false);
        }
        if (s.waitingForData) {
            msleep(10);
            continue;
        }

        if (s.videoSeekDropByPacket) {
            // The target is already queued: restart decoding at the last key frame before it and
            // skip pictures up to it.
            const int dropped = packet_queue_drop_before_keyframe(&s.videoQueue, s.seekTarget, s.videoStream->time_base);
            if (dropped > 0) {
                avcodec_flush_buffers(ctx);
                drainSent = false;
            }
            s.videoSeekDropByFrame = 1;
            s.videoSeekDropByPacket = 0;
            timer.restart();
        }

        int ret = avcodec_receive_frame(ctx, frame);
        if (ret == 0) {
            if (consumedSerial != owner->videoFlushSerialNow()) {
                av_frame_unref(frame); // decoded before a seek flushed the queue
                continue;
            }
            width = frame->width;
            height = frame->height;
            const int64_t stamp = frame->best_effort_timestamp;
            double pts = stamp != AV_NOPTS_VALUE ? stamp * timeBase : 0.0;
            pts = update_video_clock(&s, frame, pts, frameDelay);
            if (s.videoSeekDropByFrame) {
                if (pts < s.seekTarget) {
                    av_frame_unref(frame);
                    continue;
                }
                s.videoSeekDropByFrame = 0;
                if (!s.quietSeek)
                    emit owner->sigSeekFinished();
                timer.restart();
            }
            const Picture picture = convertFrame(yuv, sws, frame, yuvBuffers, imageBuffers);
            av_frame_unref(frame);
            if (!timer.synchronise(pts))
                continue;
            if (!picture.isNull()) {
                s.frameTime = pts;
                sendPicture(owner, picture);
                if (firstFrame) {
                    emit owner->sigPlayWaitLoad(false);
                    firstFrame = false;
                }
            }
            if (s.stepFrame) {
                s.stepFrame = false;
                s.paused = true;
            }
            continue;
        }
        if (ret != AVERROR(EAGAIN) && ret != AVERROR_EOF)
            ZLOG << "decoder thread avcodec_receive_frame:" << ret << zeblog::errorText(ret);

        if (!packet_queue_get(&s.videoQueue, packet, 0)) {
            if (s.endOfInput) {
                if (!drainSent) {
                    // Pictures still held by the decoder come out after the drain.
                    drainSent = true;
                    avcodec_send_packet(ctx, nullptr);
                    continue;
                }
                s.videoDrained = true;
            }
            // Wait for the next packet rather than poll: an idle decoder (a sound file with a
            // cover, the end of a file) costs nothing.
            packet_queue_wait(&s.videoQueue, kIdleWaitMs);
            continue;
        }
        s.videoDrained = false;
        if (is_flush_packet(packet)) {
            avcodec_flush_buffers(ctx);
            drainSent = false;
            consumedSerial = flush_packet_serial(packet);
            av_packet_unref(packet);
            timer.restart();
            continue;
        }
        if (drainSent) {
            // More input after a drain (the source recovered): the decoder must be reopened.
            avcodec_flush_buffers(ctx);
            drainSent = false;
        }
        ret = avcodec_send_packet(ctx, packet);
        if (ret < 0)
            ZLOG << "decoder thread avcodec_decode_video2:" << ret << zeblog::errorText(ret);
        av_packet_unref(packet);
    }

    ZLOG << "decoder thread quit!";
    packet_queue_flush(&s.videoQueue);
    av_frame_free(&frame);
    av_packet_free(&packet);
    if (yuv) {
        emit owner->sigOneYuvFrameArrived(QByteArray(), width, height);
    } else if (width > 0 && height > 0) {
        QImage black(width, height, QImage::Format_RGB32);
        if (!black.isNull()) {
            black.fill(Qt::black);
            emit owner->sigOneFrameArrived(black, false);
        }
    }
    sws_freeContext(sws);
    if (!s.quit)
        s.quit = true;
    s.decoderFinished = true;
}
