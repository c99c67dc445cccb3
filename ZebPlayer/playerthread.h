#pragma once

#include <atomic>

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <SDL2/SDL_audio.h>

#include "ZebPlayer/audioparams.h"
#include "ZebPlayer/playbackstate.h"

class AudioThread;
class DecoderThread;
struct AVPacket;

// The own playback engine: FFmpeg demuxes and decodes, SDL2 plays the sound. run() is the read
// thread: it takes play requests one at a time, opens the file or address, feeds the packet
// queues and closes the file when it is stopped. Video is decoded and timed by a DecoderThread
// made for each file; audio is decoded in SDL's callback. Every operation is called on the GUI
// thread; everything the engine reports leaves as a signal.
class PlayerThread : public QThread
{
    Q_OBJECT
public:
    enum PlayerState { Playing = 3, Paused = 4, Stopped = 5 };
    Q_ENUM(PlayerState)

    enum class MediaKind { None = 0, VideoOnly = 1, AudioOnly = 2, AudioVideo = 3 };

    explicit PlayerThread(bool yuvOutput);
    // Stops playback and joins every thread the engine started.
    ~PlayerThread() override;

    void startEngine();
    bool play(const QString& path, qint64 startSec);
    bool playList(const QStringList& list);
    bool pause();
    bool resume();
    bool stop(bool keepQueue, bool wait);
    void stopAll();
    void requestQuit();
    void seek(qint64 usec);
    void setVolume(float factor);
    void setCoverImage(const QImage& image);

    PlayerState state() const;
    // What the open file plays: decided by the kinds of its streams (a cover picture is not video).
    MediaKind currentMediaKind() const;
    qint64 duration() const;
    double clock() const;
    double bufferedTime() const;
    // The input has ended and everything read from it has been played, whatever the position.
    bool isEof() const;
    bool isYuvOutput() const;
    bool isQuitRequested() const;
    // The position being heard (seconds; NaN while unknown) and the presentation time of the
    // frame sent last: the two clocks the video is synchronised by.
    double audioClock() const;
    double frameTime() const;
    // Serial of the newest flush marker put into the video queue (read by the decoder thread).
    int videoFlushSerialNow() const { return videoFlushSerial; }
    // Frame threads (slice threads where a codec has none) of the video decoder.
    int videoDecoderThreads() const;
    // A network open (or the reading of the stream's parameters, or of one packet) that has not
    // completed within this time is abandoned and ends in sigPlayError (default 30 s).
    void setNetworkTimeout(int ms);

    // Reopens the audio device after the devices changed (called from the device watcher).
    void reStartAudio();

signals:
    void sigStartPlay(QString previousPath, QString currentPath);
    void sigPlayFinished(QString path);
    void sigPlayError(int code, QString text);
    void sigOneFrameArrived(QImage img, bool flag = false);
    // A YUV420P picture: the Y plane (width x height), then U and V planes of
    // ((width + 1) / 2) x ((height + 1) / 2) bytes each. Empty when the decoder ends.
    void sigOneYuvFrameArrived(QByteArray yuv, int width, int height);
    void sigStateChanged(PlayerThread::PlayerState state);
    void sigTotalTimeChanged(qlonglong uSec);
    void sigPlayWaitLoad(bool waiting);
    void sigSeekFinished();
    void sigStartVideoPlay();

protected:
    void run() override;

private:
    enum class FileResult { Next, EndThread };

    FileResult playFile(const QString& path, qint64 startSec);
    void readLoop(AVPacket* packet);
    void performSeek();
    int seekStreamIndex() const;
    bool sourceCanSeek() const;
    bool seekDemuxer(int64_t usec);
    void flushAudioForSeek(bool flushQueue, double leadInFrom);
    void skipTo(double seconds, bool reportReached);
    void seekToStart(qint64 startSec);
    void setClocksTo(double seconds);
    void markEndOfInput();
    void closeFile(AVPacket* packet);
    void failFile(int code, const QString& text);
    void armIoDeadline();
    int ioError(int ret) const;
    void releaseFile();
    bool queueIsEmpty();
    void setDevicePaused(bool pause);
    void closeAudioDevice();
    static int readInterruptCallback(void* opaque);

    int deviceChannels = -1;
    int deviceSampleRate = -1;
    AudioParams savedAudioParams;
    std::atomic<MediaKind> mediaKind{MediaKind::AudioVideo};
    PlaybackState playback;
    std::atomic<int> m_state{Stopped};
    std::atomic<bool> isNetwork{false};
    DecoderThread* decoderThread = nullptr;
    AudioThread* audioThread = nullptr;
    std::atomic<bool> exitRequested{false};
    std::atomic<bool> dropRequests{false};
    std::atomic<float> volume{0.5f};
    SDL_AudioDeviceID audioDeviceId = 0;
    QMutex audioDeviceMutex; // serialises device changes of the read thread and the watcher
    QList<QStringList> playQueue;
    QMutex queueMutex;
    QWaitCondition queueCondition;
    QImage coverImage;
    mutable QMutex coverMutex;
    std::atomic<bool> newRequest{false};
    const bool yuvOutput;
    std::atomic<int> videoFlushSerial{0}; // serial of the newest flush marker in the video queue
    int m_deviceBufferBytes = 0;  // granted buffer of the open device
    int m_deviceQueueBytes = 0;   // what the open device holds besides it
    std::atomic<int> m_networkTimeoutMs;
    std::atomic<int64_t> m_ioDeadline{0}; // monotonic microseconds; 0: no deadline
    std::atomic<bool> m_ioTimedOut{false};
    int m_readError = 0;          // a read that ended the file with an error (0: none)
    bool m_videoReadSinceSeek = false; // a video packet was read since the file opened or the last demuxer seek

    QString previousPath;
    QString currentPath;
    std::atomic<bool> devicePaused{true};
    bool sdlReady = false;
};
