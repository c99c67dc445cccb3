/*
 * Plays queued files one after another on a Qt thread: it opens each with FFmpeg, reads its
 * packets, and hands them through two bounded queues to a video decoder thread and an SDL audio
 * device. An entry of path and start second goes through run(), playFile(), readLoop() and
 * closeFile(); a file that fails while opening leaves through failFile() instead, and both ways
 * end in releaseFile(). Control calls such as pause(), seek() and stop() mostly set flags in the
 * shared playback object and wake it, and the read loop acts on them. queueMutex guards the list
 * of entries, audioDeviceMutex the audio device, and coverMutex the cover image. Nothing is played
 * until startEngine() has started the thread.
 */
#include "ZebPlayer/playerthread.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QMutexLocker>

#include <SDL2/SDL.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/time.h>
}

#include "ZebPlayer/audiooutput.h"
#include "ZebPlayer/audiothread.h"
#include "ZebPlayer/decoderthread.h"
#include "ZebPlayer/mediaaddress.h"
#include "ZebPlayer/temporarycopies.h"
#include "ZebPlayer/zeblog.h"

namespace {
// Read-ahead bounds, tested before every read.
const int kMaxAudioQueueBytes = 409600;
// The bound is compared with what is already queued, so the packet read last may carry a queue
// past it.
const int kMaxVideoQueueBytes = 6553600;
const int kDefaultNetworkTimeoutMs = 30000;
// Naps of the read thread: while a queue is full or a local file is paused (the queues hold
// seconds of data, and every change the thread must react to wakes it), and between tries to
// read on after the input has ended (20 ms at first, then less and less often).
const int64_t kFullQueueNapUs = 100000;
const int64_t kFirstRetryNapUs = 20000;
const int64_t kLastRetryNapUs = 1000000;
// More frame threads than this only add delay and memory when playing at normal speed.
const int kMaxVideoDecoderThreads = 4;

bool isCover(const AVStream* stream)
{
    return (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
}
} // namespace

PlayerThread::PlayerThread(bool yuvOutput)
    : QThread(nullptr)
    , yuvOutput(yuvOutput)
    , m_networkTimeoutMs(kDefaultNetworkTimeoutMs)
{
    // Signals sent from the read thread reach objects of other threads through queued connections,
    // which can only carry argument types known to Qt's meta-type system.
    qRegisterMetaType<PlayerThread::PlayerState>("PlayerThread::PlayerState");
    qRegisterMetaType<qlonglong>("qlonglong");
    avformat_network_init();
    // The audio subsystem brings SDL's event loop, which would otherwise take SIGINT and SIGTERM
    // away from the program (they would only queue an SDL event that nobody reads).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Counted per subsystem, so one engine going away leaves another one's sound alone.
    if (SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_AUDIO) != 0)
        std::fprintf(stderr, "Could not initialize SDL - %s. \n", SDL_GetError());
    else
        sdlReady = true;
    playback.reset();
    playback.owner = this;
}

// Sets quit itself because stop() returns early, without setting it, while the state is still
// Stopped, as during loading. wait() must come before the members go, since run() uses them to its
// last line. releaseFile() normally deletes the decoder thread; one is left here only when
// playFile() ended the thread early.
PlayerThread::~PlayerThread()
{
    requestQuit();
    stop(true, false);
    playback.quit = true;
    wait();
    if (decoderThread) {
        decoderThread->wait();
        delete decoderThread;
        decoderThread = nullptr;
    }
    avformat_network_deinit();
    if (sdlReady)
        SDL_QuitSubSystem(SDL_INIT_TIMER | SDL_INIT_AUDIO);
}

// stopAll() leaves dropRequests set, and run() discards queued entries as long as it is, so the
// flag has to be cleared before new requests can play.
void PlayerThread::startEngine()
{
    dropRequests = false;
    start();
}

// Accepted only while the state is Stopped, which it still is while a file loads: a second call
// then replaces the queue, and newRequest makes readInterruptCallback() abort the loading. The
// signal is sent before queueMutex is taken, so a directly connected slot can call back into this
// class without a deadlock.
bool PlayerThread::play(const QString& path, qint64 startSec)
{
    if (m_state != Stopped)
        return false;
    emit sigStateChanged(Playing);
    QMutexLocker locker(&queueMutex);
    newRequest = true;
    playQueue.clear();
    playQueue.append(QStringList{path, QString::number(startSec)});
    queueCondition.wakeAll();
    playback.wake();
    return true;
}

// Takes the first path, the second path and the start second of the second one. {"a", "b", "90"}
// queues a from 0 and b from 90. value() gives an empty string for a missing item: run() skips an
// empty path and reads an empty start as 0.
bool PlayerThread::playList(const QStringList& list)
{
    if (m_state != Stopped)
        return false;
    emit sigStateChanged(Playing);
    QMutexLocker locker(&queueMutex);
    newRequest = true;
    playQueue.clear();
    playQueue.append(QStringList{list.value(0), QStringLiteral("0")});
    playQueue.append(QStringList{list.value(1), list.value(2)});
    queueCondition.wakeAll();
    playback.wake();
    return true;
}

// Returns true only for a change from Playing to Paused, though playback.paused is set in any
// state. The audio device is not touched here: the read loop sees the new state and pauses it.
bool PlayerThread::pause()
{
    playback.paused = true;
    int expected = Playing;
    const bool changed = m_state.compare_exchange_strong(expected, Paused);
    playback.wake();
    if (!changed)
        return false;
    emit sigStateChanged(Paused);
    return true;
}

// Also clears stepFrame, which performSeek() sets when it seeks in a paused file.
bool PlayerThread::resume()
{
    playback.paused = false;
    playback.stepFrame = false;
    int expected = Paused;
    const bool changed = m_state.compare_exchange_strong(expected, Playing);
    playback.wake();
    if (!changed)
        return false;
    emit sigStateChanged(Playing);
    return true;
}

// Setting the state to Stopped here tells closeFile() that the file did not run to its end, so it
// leaves the clocks alone. With wait set, the call polls until releaseFile() has set closed; the
// read thread does that releasing itself, so it must pass false, as closeFile() does. Returns
// false when already Stopped, which includes a file that is still loading.
bool PlayerThread::stop(bool keepQueue, bool wait)
{
    if (m_state == Stopped)
        return false;
    if (!keepQueue) {
        QMutexLocker locker(&queueMutex);
        playQueue.clear();
    }
    m_state = Stopped;
    playback.quit = true;
    playback.wake();
    if (wait) {
        while (!playback.closed)
            QThread::usleep(10);
    }
    return true;
}

// dropRequests is set before the state is tested, so a file that is still loading, with the state
// at Stopped, is aborted as well. The call does not wait for the file to close, and later requests
// are discarded until startEngine() is called.
void PlayerThread::stopAll()
{
    dropRequests = true;
    if (m_state == Stopped)
        return;
    {
        QMutexLocker locker(&queueMutex);
        playQueue.clear();
    }
    m_state = Stopped;
    playback.quit = true;
    playback.wake();
}

// The flag is set and the condition woken under queueMutex. Without the lock, the wake could fall
// between the test in run() and its wait, and the thread would sleep through the request to quit.
void PlayerThread::requestQuit()
{
    QMutexLocker locker(&queueMutex);
    exitRequested = true;
    queueCondition.wakeAll();
    playback.wake();
}

// The position is in microseconds and is written before the flag, because the read loop reads it
// as soon as it sees the flag. While a seek is pending, further calls are dropped rather than
// queued.
void PlayerThread::seek(qint64 usec)
{
    if (playback.seekRequest)
        return;
    playback.seekPosition = usec;
    playback.seekRequest = 1;
    playback.wake();
}

// The value is kept twice: playFile() resets playback for each file and then restores the volume
// from this object's own member.
void PlayerThread::setVolume(float factor)
{
    volume = factor;
    playback.volume = factor;
}

// The image is kept as well as sent, because playFile() shows it again for each file that plays
// only sound. The lock ends before the signal, so a slot may set another cover.
void PlayerThread::setCoverImage(const QImage& image)
{
    {
        QMutexLocker locker(&coverMutex);
        coverImage = image;
    }
    emit sigOneFrameArrived(image, true);
}

PlayerThread::PlayerState PlayerThread::state() const
{
    return static_cast<PlayerState>(m_state.load());
}

// In microseconds; 0 means that the length is unknown.
qint64 PlayerThread::duration() const
{
    return playback.durationUs;
}

// Gives seconds. With a picture, the time is that of the video clock; with sound only, it is the
// time already heard, and while that is not known (NaN) the audio clock stands in.
double PlayerThread::clock() const
{
    switch (mediaKind.load()) {
    case MediaKind::VideoOnly:
    case MediaKind::AudioVideo:
        return playback.videoClock;
    case MediaKind::AudioOnly: {
        const double played = playback.playedClock();
        return std::isnan(played) ? playback.audioClock.load() : played;
    }
    case MediaKind::None:
        break;
    }
    return 0;
}

// This is a position in the file in seconds, not an amount of buffered time: the timestamp of the
// packet read last, or 0 if that packet had none. Packets come in decoding order, so with
// reordered pictures it can step back a little.
double PlayerThread::bufferedTime() const
{
    switch (mediaKind.load()) {
    case MediaKind::VideoOnly:
    case MediaKind::AudioVideo:
        return playback.videoQueue.newestTime;
    case MediaKind::AudioOnly:
        return playback.audioQueue.newestTime;
    case MediaKind::None:
        break;
    }
    return 0;
}

PlayerThread::MediaKind PlayerThread::currentMediaKind() const
{
    return mediaKind.load();
}

// The end of the input alone is not the end of playback, as queued packets still have to be
// decoded and played. With sound and pictures, both sides must have drained.
bool PlayerThread::isEof() const
{
    if (!playback.endOfInput)
        return false;
    switch (mediaKind.load()) {
    case MediaKind::VideoOnly:
        return playback.videoDrained;
    case MediaKind::AudioVideo:
        return playback.videoDrained && playback.audioDrained;
    case MediaKind::AudioOnly:
        return playback.audioDrained;
    case MediaKind::None:
        break;
    }
    return false;
}

bool PlayerThread::isYuvOutput() const
{
    return yuvOutput;
}

// Keeps the result between 1 and 4: 16 processor threads give 4, 2 give 2, and a count of 0 or
// less gives 1.
int PlayerThread::videoDecoderThreads() const
{
    return std::max(1, std::min(QThread::idealThreadCount(), kMaxVideoDecoderThreads));
}

// Takes effect when armIoDeadline() next runs; a read already in progress keeps its deadline.
void PlayerThread::setNetworkTimeout(int ms)
{
    m_networkTimeoutMs = std::max(ms, 1);
}

bool PlayerThread::isQuitRequested() const
{
    return exitRequested;
}

// Can be NaN while no played time is known; clock() replaces that case, this method does not.
double PlayerThread::audioClock() const
{
    return playback.playedClock();
}

double PlayerThread::frameTime() const
{
    return playback.frameTime;
}

// Closes the audio device and opens a new one for the stream of the current file, while the file
// itself stays open. The state goes to Paused and back to Playing around the exchange, with a
// signal for each change.
void PlayerThread::reStartAudio()
{
    playback.paused = true;
    int expected = Playing;
    if (m_state.compare_exchange_strong(expected, Paused))
        emit sigStateChanged(Paused);

    {
        // Held from closing to reopening, so that file changes and seeks never work with a closed
        // device id.
        QMutexLocker locker(&audioDeviceMutex);
        if (playback.hasAudio && playback.audioCodecContext && playback.audioStreamIndex >= 0) {
            audio_device_pause(audioDeviceId, true);
            audio_device_close(audioDeviceId);
            audioDeviceId = 0;
            SDL_AudioDeviceID id = 0;
            if (audio_stream_component_open(&playback, &id, playback.audioStreamIndex) != 0) {
                ZLOG << "open Audio Device failed!";
                playback.hasAudio = false;
                deviceChannels = deviceSampleRate = -1;
                emit sigPlayError(0, QStringLiteral("open Audio Device failed"));
            } else {
                audioDeviceId = id;
                // The new device may have been granted another format or other buffer sizes. They
                // are saved because playFile() copies them into the next file that reuses the
                // device.
                savedAudioParams = playback.audioTarget;
                m_deviceBufferBytes = playback.audioHardwareBufferSize;
                m_deviceQueueBytes = playback.deviceQueueBytes;
            }
        }
    }

    playback.paused = false;
    playback.stepFrame = false;
    playback.wake();
    expected = Paused;
    if (m_state.compare_exchange_strong(expected, Playing))
        emit sigStateChanged(Playing);
    // Takes audioDeviceMutex itself, so it can only be called after the block above has released
    // it. If reopening failed, the id is 0 and the call does nothing.
    setDevicePaused(false);
}

// FFmpeg calls this during blocking input, and a result other than 0 aborts the operation. The
// quit flags are tested before the deadline, so a stop asked for by the user is not recorded as a
// timeout. A deadline of 0 means no limit.
int PlayerThread::readInterruptCallback(void* opaque)
{
    auto* self = static_cast<PlayerThread*>(opaque);
    if (self->playback.quit || self->exitRequested || self->dropRequests || self->newRequest)
        return 1;
    const int64_t deadline = self->m_ioDeadline;
    if (deadline != 0 && av_gettime_relative() > deadline) {
        self->m_ioTimedOut = true;
        return 1;
    }
    return 0;
}

// Called before each blocking FFmpeg call, since the deadline is a point in time: 30000 ms becomes
// now plus 30000000 microseconds. The multiplication is done in 64 bits because an int would
// overflow above 2147483 ms.
void PlayerThread::armIoDeadline()
{
    // Only network input can stall; a local file that blocks (a pipe) is waited for.
    m_ioDeadline = isNetwork ? av_gettime_relative() + int64_t(m_networkTimeoutMs) * 1000 : 0;
}

// An aborted call only reports that it was interrupted; if the deadline was the cause, the timeout
// error is given instead, so the user sees the real reason.
int PlayerThread::ioError(int ret) const
{
    return m_ioTimedOut ? AVERROR(ETIMEDOUT) : ret;
}

bool PlayerThread::queueIsEmpty()
{
    QMutexLocker locker(&queueMutex);
    return playQueue.isEmpty();
}

void PlayerThread::setDevicePaused(bool pause)
{
    QMutexLocker locker(&audioDeviceMutex);
    if (!audioDeviceId)
        return;
    audio_device_pause(audioDeviceId, pause);
    devicePaused = pause;
}

// Also forgets the format: no stream has -1 channels or a rate of -1, so the next file cannot
// match the closed device.
void PlayerThread::closeAudioDevice()
{
    QMutexLocker locker(&audioDeviceMutex);
    if (audioDeviceId) {
        audio_device_pause(audioDeviceId, true);
        audio_device_close(audioDeviceId);
        audioDeviceId = 0;
    }
    devicePaused = true;
    deviceChannels = -1;
    deviceSampleRate = -1;
}

void PlayerThread::run()
{
    // SDL keeps per-thread data (its error text) that it frees itself only in threads it made;
    // this thread is Qt's, so it hands that data back on every way out.
    struct SdlThreadData { ~SdlThreadData() { SDL_TLSCleanup(); } } sdlThreadData;
    if (AudioThread::watchesDevices()) {
        ZLOG << "start audio thread";
        audioThread = new AudioThread(this);
        audioThread->start();
    }

    for (;;) {
        if (exitRequested) {
            ZLOG << "read thread quit!";
            if (audioThread) {
                // The audio thread was given a pointer to this object, so it is ended and deleted
                // before the device is closed and run() returns.
                audioThread->quit();
                audioThread->wait();
                delete audioThread;
                audioThread = nullptr;
            }
            closeAudioDevice();
            return;
        }

        QStringList entry;
        {
            QMutexLocker locker(&queueMutex);
            if (playQueue.isEmpty() && !exitRequested) {
                // The lock is released while the signal is sent, so a slot may call play()
                // directly. A request may arrive in that gap, which is why the queue is tested
                // again after relocking; without the second test the thread would go to sleep with
                // an entry waiting.
                locker.unlock();
                TemporaryCopies::removeIfRegistered(currentPath);
                emit sigPlayFinished(currentPath);
                locker.relock();
                if (playQueue.isEmpty() && !exitRequested)
                    queueCondition.wait(&queueMutex);
            }
            // This also follows a wake that brought no request; the entry then stays empty and the
            // size test below starts the loop again.
            if (dropRequests) {
                playQueue.clear();
                continue;
            }
            if (!playQueue.isEmpty())
                entry = playQueue.takeFirst();
            // Cleared under the same lock that takes the entry. A play() from here on sets it
            // again and so interrupts the file about to be opened; cleared later, that request
            // could be lost.
            newRequest = false;
        }
        if (exitRequested)
            continue;
        if (entry.size() < 2) {
            ZLOG << "playList is empty!";
            continue;
        }
        const QString path = entry.at(0);
        bool ok = false;
        qint64 startSec = entry.at(1).toLongLong(&ok);
        // A start that is not a number or is negative means the beginning of the file.
        if (!ok || startSec < 0)
            startSec = 0;
        if (path.isEmpty())
            continue;
        if (playFile(path, startSec) == FileResult::EndThread) {
            closeAudioDevice();
            return;
        }
    }
}

// Opens the file, its decoders and the audio device, then runs the read loop and closes
// everything. Contexts are stored in playback as soon as they are opened, so failFile() can
// release a half-opened file at any stage. Failures still return Next, so the queue goes on; only
// a failed packet allocation ends the thread.
PlayerThread::FileResult PlayerThread::playFile(const QString& path, qint64 startSec)
{
    emit sigPlayWaitLoad(true);
    previousPath = currentPath;
    currentPath = path;
    const MediaAddress address = MediaAddress::resolve(path);
    isNetwork = address.network;

    // Settings that must outlive a file, here the volume and the owner, are put back right after
    // the reset.
    playback.reset();
    playback.volume = volume.load();
    playback.owner = this;
    videoFlushSerial = 0;
    m_readError = 0;
    m_ioTimedOut = false;
    m_videoReadSinceSeek = false;

    if (!address.accepted) {
        ZLOG << "can't open the file:" << path << " err: protocol not allowed";
        failFile(AVERROR_PROTOCOL_NOT_FOUND, zeblog::errorText(AVERROR_PROTOCOL_NOT_FOUND));
        return FileResult::Next;
    }

    AVFormatContext* fc = avformat_alloc_context();
    if (!fc) {
        ZLOG << "avformat_alloc_context error";
        failFile(AVERROR(ENOMEM), zeblog::errorText(AVERROR(ENOMEM)));
        return FileResult::Next;
    }
    // The context is allocated by hand so that the callback is in place before the input is
    // opened; otherwise a connection that hangs could not be aborted. When opening fails,
    // avformat_open_input() frees the context itself, so it is stored in playback only after
    // success.
    fc->interrupt_callback.callback = &PlayerThread::readInterruptCallback;
    fc->interrupt_callback.opaque = this;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", address.protocolWhitelist.constData(), 0);
    armIoDeadline();
    int ret = avformat_open_input(&fc, address.url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (ret < 0) {
        ret = ioError(ret);
        ZLOG << "can't open the file:" << path << " err:" << ret << zeblog::errorText(ret);
        failFile(ret, zeblog::errorText(ret));
        return FileResult::Next;
    }
    playback.formatContext = fc;

    armIoDeadline();
    ret = avformat_find_stream_info(fc, nullptr);
    // The call may succeed with what it had gathered when the deadline passed, so the timeout flag
    // is tested besides the result.
    if (ret < 0 || m_ioTimedOut) {
        ret = ioError(ret);
        ZLOG << "Could't find stream" << ret << zeblog::errorText(ret);
        failFile(ret, zeblog::errorText(ret));
        return FileResult::Next;
    }
    m_ioDeadline = 0;

    // The picture is the last video stream; an attached picture (a cover) only when there is no
    // other. The sound is the first audio stream.
    int videoIndex = -1;
    int coverIndex = -1;
    int audioIndex = -1;
    // For the streams video, audio, audio, video this picks video 3 and audio 1.
    for (unsigned i = 0; i < fc->nb_streams; ++i) {
        const AVMediaType type = fc->streams[i]->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO)
            (isCover(fc->streams[i]) ? coverIndex : videoIndex) = int(i);
        else if (type == AVMEDIA_TYPE_AUDIO && audioIndex < 0)
            audioIndex = int(i);
    }
    if (videoIndex < 0 && coverIndex >= 0) {
        videoIndex = coverIndex;
        playback.videoIsCover = true;
    }
    if (videoIndex < 0 && audioIndex < 0) {
        failFile(-1, QStringLiteral("not find stream"));
        return FileResult::Next;
    }
    playback.videoStreamIndex = videoIndex;
    playback.audioStreamIndex = audioIndex;

    // Audio: the device stays open from file to file while the format fits.
    if (audioIndex >= 0) {
        AVStream* stream = fc->streams[audioIndex];
        AVCodecContext* ctx = nullptr;
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!codec) {
            ZLOG << "pACodec not found.\n";
        } else {
            ctx = avcodec_alloc_context3(codec);
            bool opened = ctx && avcodec_parameters_to_context(ctx, stream->codecpar) >= 0;
            if (opened) {
                ctx->pkt_timebase = stream->time_base;
                opened = avcodec_open2(ctx, codec, nullptr) >= 0;
            }
            if (!opened) {
                ZLOG << "Could not open audio codec.\n";
                avcodec_free_context(&ctx);
            }
        }
        if (ctx) {
            playback.audioCodecContext = ctx;
            const int channels = ctx->ch_layout.nb_channels;
            const int rate = ctx->sample_rate;
            QMutexLocker locker(&audioDeviceMutex);
            // The device is matched by the channels and rate of the stream it was opened for, not
            // by what it granted: after a 44100 Hz stereo file, another such file keeps it and a
            // 48000 Hz file reopens it. When it is kept, audio_stream_component_open() does not
            // run, so the values it would have filled in are copied from the saved ones.
            if (audioDeviceId && channels == deviceChannels && rate == deviceSampleRate) {
                playback.audioSource = savedAudioParams;
                playback.audioTarget = savedAudioParams;
                playback.audioHardwareBufferSize = m_deviceBufferBytes;
                playback.deviceQueueBytes = m_deviceQueueBytes;
                playback.audioStream = stream;
                stream->discard = AVDISCARD_DEFAULT;
                playback.hasAudio = true;
            } else {
                ZLOG << "Audio channel:" << deviceChannels << " wanted:" << channels
                     << "Audio rate:" << deviceSampleRate << " wanted:" << rate;
                if (audioDeviceId) {
                    audio_device_pause(audioDeviceId, true);
                    audio_device_close(audioDeviceId);
                    audioDeviceId = 0;
                }
                SDL_AudioDeviceID id = 0;
                if (audio_stream_component_open(&playback, &id, audioIndex) == 0) {
                    audioDeviceId = id;
                    playback.hasAudio = true;
                    deviceChannels = channels;
                    deviceSampleRate = rate;
                    savedAudioParams = playback.audioTarget;
                    m_deviceBufferBytes = playback.audioHardwareBufferSize;
                    m_deviceQueueBytes = playback.deviceQueueBytes;
                } else {
                    ZLOG << "open Audio Device failed!";
                    deviceChannels = deviceSampleRate = -1;
                }
            }
            // SDL opens a device paused, and releaseFile() has paused a kept one. It stays silent
            // until the file is announced as playing below.
            devicePaused = true;
        }
        if (playback.hasAudio) {
            packet_queue_init(&playback.audioQueue);
        } else {
            avcodec_free_context(&playback.audioCodecContext);
            ZLOG << "init audio play error, only play video";
            // Sound that cannot be played is treated as absent from here on: with the index at -1,
            // the choice of kind, the seek stream and the read loop all pass it over.
            playback.audioStreamIndex = audioIndex = -1;
            playback.audioStream = nullptr;
        }
    }

    if (videoIndex >= 0) {
        AVStream* stream = fc->streams[videoIndex];
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        // Unlike sound, a picture stream without a working decoder fails the whole file, even if
        // that stream is only a cover.
        if (!codec) {
            ZLOG << "pVCodec not found.\n";
            failFile(-1, QStringLiteral("open vide decoder fail"));
            return FileResult::Next;
        }
        AVCodecContext* ctx = avcodec_alloc_context3(codec);
        bool opened = ctx && avcodec_parameters_to_context(ctx, stream->codecpar) >= 0;
        if (opened) {
            ctx->pkt_timebase = stream->time_base;
            // As a player decodes: frame threads where the codec has them, else slice threads.
            ctx->thread_count = playback.videoIsCover ? 1 : videoDecoderThreads();
            ctx->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
            opened = avcodec_open2(ctx, codec, nullptr) >= 0;
        }
        if (!opened) {
            std::printf("Could not open video codec.\n");
            std::fflush(stdout);
            avcodec_free_context(&ctx);
            failFile(-1, QStringLiteral("open vide decoder fail"));
            return FileResult::Next;
        }
        playback.videoCodecContext = ctx;
        playback.videoStream = stream;
        packet_queue_init(&playback.videoQueue);
    }

    // The kind follows the streams that play: a cover picture makes no video.
    const bool hasVideo = videoIndex >= 0 && !playback.videoIsCover;
    if (hasVideo && audioIndex >= 0)
        mediaKind = MediaKind::AudioVideo;
    else if (audioIndex >= 0)
        mediaKind = MediaKind::AudioOnly;
    else
        mediaKind = MediaKind::VideoOnly;
    playback.durationUs = (fc->duration != AV_NOPTS_VALUE && fc->duration > 0) ? fc->duration : 0;

    // Sound that starts after the pictures waits for its time (see leadInFrom).
    if (hasVideo && audioIndex >= 0) {
        const AVStream* video = fc->streams[videoIndex];
        const AVStream* audio = fc->streams[audioIndex];
        if (video->start_time != AV_NOPTS_VALUE) {
            // Takes the earlier of the two starts in seconds. With pictures from 0 and sound from
            // tick 24000 at 1/48000 (0.5 s), the result is 0, which leaves half a second before
            // the first sound.
            double start = video->start_time * av_q2d(video->time_base);
            if (audio->start_time != AV_NOPTS_VALUE)
                start = std::min(start, audio->start_time * av_q2d(audio->time_base));
            playback.leadInFrom = start;
        }
    }

    if (videoIndex >= 0) {
        decoderThread = new DecoderThread(&playback);
        decoderThread->start();
    }

    AVPacket* packet = av_packet_alloc();
    if (!packet) {
        failFile(-500, QStringLiteral("internal error"));
        return FileResult::EndThread;
    }

    if (startSec > 0) {
        const qint64 durationSecs = playback.durationUs / 1000000;
        // In a file of 100 seconds, a start at 94 still seeks (99 < 100), while 95 or later counts
        // as played. Setting quit then skips the read loop, but closeFile() still runs, so the
        // usual signals are sent.
        if (durationSecs <= 0 || startSec + 5 < durationSecs) {
            seekToStart(startSec);
        } else {
            // Nothing left worth playing: the file counts as played.
            setClocksTo(playback.durationUs / 1e6);
            playback.quit = true;
        }
    }

    emit sigTotalTimeChanged(playback.durationUs.load());
    if (previousPath != currentPath)
        TemporaryCopies::removeIfRegistered(previousPath);

    // Up to here the state was Stopped, so stop() returned false and play() was still accepted;
    // from here both behave as for a playing file.
    m_state = Playing;
    emit sigStateChanged(Playing);
    emit sigStartPlay(previousPath, currentPath);
    if (playback.hasAudio)
        setDevicePaused(false);

    if (mediaKind == MediaKind::AudioOnly) {
        QImage cover;
        {
            // The image is copied and the lock released first, because setCoverImage() locks
            // coverMutex again.
            QMutexLocker locker(&coverMutex);
            cover = coverImage;
        }
        // Without a video stream no picture will end the loading indication.
        if (!cover.isNull() || videoIndex < 0)
            emit sigPlayWaitLoad(false);
        if (!cover.isNull())
            setCoverImage(cover);
    }

    if (!playback.quit) {
        readLoop(packet);
        ZLOG << "read thread deal next file!";
    }
    closeFile(packet);
    return FileResult::Next;
}

int PlayerThread::seekStreamIndex() const
{
    // Seeks follow the stream that plays: the picture, or the sound when the picture is only a
    // cover (a cover has no index to seek by).
    if (playback.videoStreamIndex >= 0 && !playback.videoIsCover)
        return playback.videoStreamIndex;
    if (playback.audioStreamIndex >= 0)
        return playback.audioStreamIndex;
    return playback.videoStreamIndex;
}

// Formats without a byte stream of their own (pb is null) do their own input and count as seekable
// unless FFmpeg flags them otherwise.
bool PlayerThread::sourceCanSeek() const
{
    const AVFormatContext* fc = playback.formatContext;
    if (!fc || (fc->ctx_flags & AVFMTCTX_UNSEEKABLE))
        return false;
    // A pipe, or a server that does not serve byte ranges.
    return !fc->pb || (fc->pb->seekable & AVIO_SEEKABLE_NORMAL);
}

// Runs before the read loop, so there are no queued packets to flush. If the seek fails, the file
// plays from its beginning. After a successful seek no drop flag is set: with a start at 90 and
// the nearest earlier keyframe at 86, reading goes on from 86.
void PlayerThread::seekToStart(qint64 startSec)
{
    // A file of unknown length (a raw stream, a recording still being written) often has no index
    // to seek by, and a failed search can leave its demuxer at the end: it is played from the
    // start second by skipping what comes before it.
    if (playback.durationUs <= 0) {
        ZLOG << QStringLiteral("skip %1 to position %2").arg(currentPath).arg(startSec);
        skipTo(double(startSec), false);
        return;
    }
    if (!sourceCanSeek() || !seekDemuxer(int64_t(startSec) * 1000000)) {
        ZLOG << QStringLiteral("could not seek %1 to position %2").arg(currentPath).arg(startSec);
        return;
    }
    playback.videoClock = double(startSec);
    playback.leadInFrom = double(startSec);
    ZLOG << QStringLiteral("seek to %1 to position %2").arg(currentPath).arg(startSec);
}

// Sets all the clocks that clock() can read, so it gives this time for any kind of file.
void PlayerThread::setClocksTo(double seconds)
{
    playback.audioClock = seconds;
    playback.videoClock = seconds;
    playback.setPlayedClock(seconds, seconds, av_gettime_relative());
}

// Reads packets into the queues until quit is set, acting on pauses, seeks and new requests
// between reads. Reaching the end of the input does not leave the loop: the queues still have to
// play out, and a seek may move back.
void PlayerThread::readLoop(AVPacket* packet)
{
    AVFormatContext* fc = playback.formatContext;
    int64_t retryNapUs = kFirstRetryNapUs;
    for (;;) {
        // Taken before any flag is tested and passed to the naps below, so that a wake arriving
        // between the tests and a nap belongs to this round and need not be slept through.
        const uint64_t ticket = playback.napTicket();
        if (exitRequested || dropRequests) {
            playback.quit = true;
            break;
        }
        if (playback.quit)
            break;
        // The exchange reports each reached seek once. A skip to the start second is marked quiet,
        // as nobody asked for that seek.
        if (playback.audioSeekReached.exchange(false) && !playback.quietSeek)
            emit sigSeekFinished();

        if (playback.hasAudio) {
            const int state = m_state;
            if (state == Paused && !devicePaused)
                setDevicePaused(true);
            else if (state == Playing && devicePaused)
                setDevicePaused(false);
        }

        if (newRequest) {
            ZLOG << "reatart read file!";
            // With the state at Stopped, closeFile() does not call stop(), which would clear the
            // queue and with it the entry that caused this restart.
            m_state = Stopped;
            playback.quit = true;
            break;
        }

        // Served before the test for full queues and pause, so a seek also works while reading is
        // held back.
        if (playback.seekRequest) {
            performSeek();
            retryNapUs = kFirstRetryNapUs;
        }

        // Read-ahead is bounded for every source; local files also stop reading while paused.
        // The thread naps meanwhile: pause, resume, seek, stop and new requests wake it.
        if (playback.audioQueue.byteSize > kMaxAudioQueueBytes
            || playback.videoQueue.byteSize > kMaxVideoQueueBytes
            || (!isNetwork && playback.paused)) {
            playback.nap(ticket, kFullQueueNapUs);
            continue;
        }

        armIoDeadline();
        const int ret = av_read_frame(fc, packet);
        m_ioDeadline = 0;
        if (m_ioTimedOut) {
            // A network source that stopped delivering (what came last may be cut short): the
            // file ends with an error.
            av_packet_unref(packet);
            m_readError = AVERROR(ETIMEDOUT);
            ZLOG << "read frame err:" << m_readError << zeblog::errorText(m_readError);
            playback.quit = true;
            break;
        }
        if (ret >= 0) {
            playback.endOfInput = false; // a source that recovers after a read error goes on
            retryNapUs = kFirstRetryNapUs;
        }
        if (ret < 0) {
            if (ret != AVERROR_EOF && !(fc->pb && avio_feof(fc->pb)))
                ZLOG << "read frame err:" << ret << zeblog::errorText(ret);
            // If an abort caused the error, quit is normally set and the loop ends below;
            // otherwise the end may be temporary and reading is tried again.
            markEndOfInput();
            if (playback.quit)
                break;
            // Reading is tried again (a source may recover, a file may grow), less often the
            // longer nothing comes.
            playback.nap(ticket, retryNapUs);
            // The naps grow as 20, 40, 80, 160, 320, 640 and then 1000 ms; a packet read or a seek
            // brings them back to 20.
            retryNapUs = std::min(retryNapUs * 2, kLastRetryNapUs);
        } else if (packet->stream_index == playback.videoStreamIndex) {
            m_videoReadSinceSeek = true;
            const AVStream* stream = fc->streams[packet->stream_index];
            // In seconds: a timestamp of 180000 at 1/90000 gives 2.0. performSeek() uses it as the
            // end of the buffered range.
            playback.videoQueue.newestTime =
                packet->pts != AV_NOPTS_VALUE ? packet->pts * av_q2d(stream->time_base) : 0.0;
            if (packet_queue_put(&playback.videoQueue, packet) < 0) {
                ZLOG << "video packet_queue_put failed";
                av_packet_unref(packet);
                break;
            }
        } else if (packet->stream_index == playback.audioStreamIndex && playback.hasAudio) {
            const AVStream* stream = fc->streams[packet->stream_index];
            playback.audioQueue.newestTime =
                packet->pts != AV_NOPTS_VALUE ? packet->pts * av_q2d(stream->time_base) : 0.0;
            if (packet_queue_put(&playback.audioQueue, packet) < 0) {
                ZLOG << "audio packet_queue_put failed";
                av_packet_unref(packet);
                break;
            }
        } else {
            av_packet_unref(packet);
        }
        if (playback.quit)
            break;
    }
}

// Repeated failed reads get here again; the exchange lets only the first one wake the consumers,
// until a packet read or a seek clears the flag.
void PlayerThread::markEndOfInput()
{
    if (playback.endOfInput.exchange(true))
        return;
    // The decoder may be waiting for a packet: it drains its last pictures now.
    packet_queue_wake(&playback.videoQueue);
    playback.wake();
}

// Takes microseconds and converts them to the unit of the stream: 10 seconds at a time base of
// 1/90000 become 900000. The backward flag lands at or before the target, so callers that need the
// exact position must drop what comes before it.
bool PlayerThread::seekDemuxer(int64_t usec)
{
    AVFormatContext* fc = playback.formatContext;
    const int index = seekStreamIndex();
    int64_t target = usec;
    if (index >= 0)
        target = av_rescale_q(usec, AVRational{1, 1000000}, fc->streams[index]->time_base);
    armIoDeadline();
    const bool done = av_seek_frame(fc, index, target, AVSEEK_FLAG_BACKWARD) >= 0;
    m_ioDeadline = 0;
    return done;
}

// With flushQueue, after a demuxer seek, the queued packets belong to the old position and are
// thrown away. Without it, the queue is kept and the sound before the target is dropped. Callers
// must set seekTarget first, because this sets the drop flag.
void PlayerThread::flushAudioForSeek(bool flushQueue, double leadInFrom)
{
    // With the device locked the callback is not running, so its state can be changed here.
    QMutexLocker locker(&audioDeviceMutex);
    if (!playback.hasAudio || !audioDeviceId)
        return;
    SDL_LockAudioDevice(audioDeviceId);
    if (flushQueue) {
        // The queue is emptied before the marker goes in; the other way round, the marker would be
        // thrown away too.
        packet_queue_flush(&playback.audioQueue);
        AVPacket* marker = av_packet_alloc();
        if (marker && make_flush_packet(marker) == 0)
            packet_queue_put(&playback.audioQueue, marker);
        av_packet_free(&marker);
        playback.audioPacketPending = false;
        playback.audioDecoderDrained = false;
        playback.audioDrained = false;
    }
    // Sound decoded ahead lies before the target.
    playback.audioBufferSize = 0;
    playback.audioBufferIndex = 0;
    playback.leadInBytes = 0;
    playback.audioSeekDrop = 1;
    playback.leadInFrom = leadInFrom;
    playback.invalidatePlayedClock();
    SDL_UnlockAudioDevice(audioDeviceId);
}

// Reaches a position by playing through the file without a demuxer seek. With reportReached false,
// the read loop sends no sigSeekFinished for it.
void PlayerThread::skipTo(double seconds, bool reportReached)
{
    // Pictures and sound before the target are decoded and dropped.
    playback.quietSeek = !reportReached;
    playback.seekTarget = seconds;
    flushAudioForSeek(false, seconds);
    if (playback.videoStreamIndex >= 0 && !playback.videoIsCover)
        playback.videoSeekDropByFrame = 1;
}

void PlayerThread::performSeek()
{
    const int64_t target = playback.seekPosition;
    const double targetSec = target / 1e6;
    const bool hasVideo = playback.videoStreamIndex >= 0 && !playback.videoIsCover;
    bool done = true;
    playback.quietSeek = false;

    // The queued range runs from the picture shown to the newest packet read since the last
    // demuxer seek (after a seek that found nothing to read, nothing is queued).
    const int64_t clockUs = int64_t(playback.videoClock * 1e6);
    const int64_t newestUs = int64_t(playback.videoQueue.newestTime * 1e6);
    // With the picture at 12.0 s and the newest packet at 15.5 s, a target of 14 is served from
    // the queue, while 11 or 16 needs a demuxer seek. Files with sound only always take the
    // demuxer seek.
    if (hasVideo && m_videoReadSinceSeek && target >= clockUs && target <= newestUs) {
        // Already buffered: the decoder skips ahead without a demuxer seek. The target is set
        // before any drop flag, so a consumer never sees a flag with an old target.
        playback.seekTarget = targetSec;
        playback.videoSeekDropByPacket = 1;
        flushAudioForSeek(false, targetSec);
    } else if (!sourceCanSeek()) {
        // A pipe, or a server without byte ranges: asking again would only reconnect in vain.
        ZLOG << "error while seeking" << currentPath << "(the source cannot seek)";
        done = false;
    } else if (!seekDemuxer(target)) {
        // Nothing moved: no target is set, so nothing reports a seek that did not happen.
        ZLOG << "error while seeking" << currentPath;
        done = false;
    } else {
        playback.seekTarget = targetSec;
        flushAudioForSeek(true, targetSec);
        if (hasVideo) {
            packet_queue_flush(&playback.videoQueue);
            const int serial = videoFlushSerial + 1;
            // Each flush gets the next number, counted from 0 for each file. It is stored before
            // the marker carrying it is queued, so a consumer that takes the marker finds the
            // number already in place.
            videoFlushSerial = serial;
            AVPacket* marker = av_packet_alloc();
            if (marker && make_flush_packet(marker, serial) == 0)
                packet_queue_put(&playback.videoQueue, marker);
            av_packet_free(&marker);
            playback.videoClock = 0.0;
            playback.videoDrained = false;
            playback.videoSeekDropByFrame = 1;
            // videoClock is now 0, so until a new packet sets newestTime, the range test above
            // could take a target for buffered on the strength of a time from before the seek.
            m_videoReadSinceSeek = false;
        }
        playback.endOfInput = false;
    }
    // Cleared only now because seek() refuses new positions while it is set, which keeps
    // seekPosition unchanged during the work above.
    playback.seekRequest = 0;
    if (done && playback.paused) {
        // Lifts the pause for the pictures so that the one at the target can be reached. m_state
        // stays Paused, so the read loop keeps the audio device paused.
        playback.stepFrame = true;
        playback.paused = false;
    }
    playback.wake();
}

void PlayerThread::closeFile(AVPacket* packet)
{
    // The read loop can also leave without quit when a packet could not be queued; what is already
    // queued then plays on until something sets quit.
    while (!playback.quit)
        msleep(100);
    if (m_readError) {
        // Like a file that fails to open: the next queued entry, if any, still plays.
        m_state = Stopped;
    } else if (m_state != Stopped) {
        // Reached when quit was set without a stop being asked for. The clocks are then moved to
        // the length in whole seconds: 61700000 microseconds give 61.
        stop(false, false);
        const double seconds = double(playback.durationUs / 1000000);
        playback.audioClock = seconds;
        playback.setPlayedClock(seconds, seconds, av_gettime_relative());
    }
    if (playback.videoStreamIndex >= 0) {
        packet_queue_wake(&playback.videoQueue);
        playback.wake();
        // Waits for the decoder's last picture, so that none can follow the black one sent below.
        while (!playback.decoderFinished)
            msleep(10);
    }
    if (yuvOutput) {
        QImage black(1280, 720, QImage::Format_RGB32);
        black.fill(Qt::black);
        emit sigOneFrameArrived(black, false);
    }
    av_packet_free(&packet);
    releaseFile();
    if (m_readError && queueIsEmpty())
        emit sigPlayError(m_readError, zeblog::errorText(m_readError));
    m_state = Stopped;
    emit sigStateChanged(Stopped);
}

// The error is only reported when nothing else is queued: a load aborted by a newer play() lands
// here too, and the new entry should start without an error message.
void PlayerThread::failFile(int code, const QString& text)
{
    releaseFile();
    if (queueIsEmpty())
        emit sigPlayError(code, text);
    // Playing was announced when the request was accepted; the engine stands still again.
    m_state = Stopped;
    emit sigStateChanged(Stopped);
}

// The order matters: the decoder thread is joined before its codec context and queue are freed,
// the device is paused before the audio decoder goes, and the format context is closed after both
// decoders. The audio device itself stays open for the next file. Since failFile() calls this at
// any stage of opening, parts may still be null.
void PlayerThread::releaseFile()
{
    playback.quit = true;
    packet_queue_wake(&playback.videoQueue);
    playback.wake();
    if (decoderThread) {
        decoderThread->wait();
        delete decoderThread;
        decoderThread = nullptr;
    }
    {
        // The callback uses the audio decoder: the device is paused before anything is freed.
        QMutexLocker locker(&audioDeviceMutex);
        if (playback.hasAudio && audioDeviceId) {
            audio_device_pause(audioDeviceId, true);
            devicePaused = true;
        }
        audio_release_decoding(&playback);
        avcodec_free_context(&playback.audioCodecContext);
        packet_queue_destroy(&playback.audioQueue);
    }
    avcodec_free_context(&playback.videoCodecContext);
    packet_queue_destroy(&playback.videoQueue);
    if (playback.formatContext)
        avformat_close_input(&playback.formatContext);
    // The streams belonged to the format context just closed, so these pointers no longer lead
    // anywhere.
    playback.audioStream = nullptr;
    playback.videoStream = nullptr;
    // Must stay last: stop() with wait set returns as soon as it sees this flag, and its caller
    // counts on everything being released.
    playback.closed = true;
}
