#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "ZebPlayer/audioparams.h"
#include "ZebPlayer/packetqueue.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVStream;
struct SwrContext;
class PlayerThread;

// Per-file state shared by the read thread, the video decoder thread and the audio callback.
// Everything another thread polls is atomic. reset() runs only while no other thread uses it:
// the previous decoder thread has ended and the audio device is paused.
struct PlaybackState
{
    static constexpr int kAudioBufferStoreSize = 768000;
    static constexpr int64_t kInvalidClockBase = INT64_MIN;

    // demuxing
    AVFormatContext* formatContext = nullptr;
    AVCodecContext* audioCodecContext = nullptr;
    AVCodecContext* videoCodecContext = nullptr;
    AVFrame* audioFrame = nullptr;
    AVStream* audioStream = nullptr;
    AVStream* videoStream = nullptr;

    // audio packet being decoded (audio thread only)
    AVPacket* audioPacket = nullptr;
    bool audioPacketPending = false; // a packet was sent; frames may still come out
    bool audioDrainSent = false;     // the end-of-input drain was sent to the decoder
    bool audioDecoderDrained = false; // ...and every frame has come out of it
    SwrContext* swrContext = nullptr;

    // stream choice
    int videoStreamIndex = -1;
    int audioStreamIndex = -1;

    // audio buffer (audio thread only)
    int leadInBytes = 0; // silence still to be played before audioBuffer (sound that starts late)
    int audioBufferSize = 0;
    int audioBufferIndex = 0;
    const uint8_t* audioBuffer = nullptr;
    uint8_t audioBufferStore[kAudioBufferStoreSize];

    // audio parameters
    AudioParams audioSource;
    AudioParams audioTarget;
    int audioHardwareBufferSize = 0;
    // Bytes the device holds besides the buffer a callback hands over: what is played between
    // handing a sample over and hearing it.
    int deviceQueueBytes = 0;

    // clocks (seconds)
    std::atomic<double> audioClock{0.0}; // end of the audio decoded so far
    std::atomic<double> videoClock{0.0}; // time of the frame after the one shown last
    // The position being heard: base + monotonic time (microseconds), never beyond the limit.
    std::atomic<int64_t> playedClockBase{kInvalidClockBase};
    std::atomic<double> playedClockLimit{0.0};
    std::atomic<double> frameTime{0.0}; // presentation time of the frame sent last
    std::atomic<int64_t> durationUs{0}; // container duration, 0 when unknown
    // Where the sound starts counting after the start of a file or a seek (seconds; NaN: where
    // the first sound is). Sound that starts later is preceded by silence up to its time, so the
    // pictures before it keep their times. Written by the read thread, taken by the audio path.
    std::atomic<double> leadInFrom;

    // queues
    PacketQueue audioQueue;
    PacketQueue videoQueue;

    // seeking
    std::atomic<int> seekRequest{0};
    std::atomic<int64_t> seekPosition{0}; // microseconds
    std::atomic<int> audioSeekDrop{0};
    std::atomic<int> videoSeekDropByFrame{0};
    std::atomic<int> videoSeekDropByPacket{0};
    std::atomic<double> seekTarget{0.0};
    std::atomic<int> videoFlushPending{0}; // flush markers queued but not yet taken by the decoder
    std::atomic<bool> audioSeekReached{false}; // the audio path reached a target; read thread reports it
    std::atomic<bool> quietSeek{false}; // reaching this target is not reported (the start second)

    // flags
    std::atomic<bool> stepFrame{false};
    std::atomic<bool> paused{false};
    std::atomic<bool> quit{false};
    std::atomic<bool> waitingForData{false};
    std::atomic<bool> endOfInput{false};
    std::atomic<bool> videoDrained{false};
    std::atomic<bool> audioDrained{false};
    std::atomic<bool> closed{false};
    std::atomic<bool> decoderFinished{false};

    // copies and links
    std::atomic<float> volume{0.5f};
    PlayerThread* owner = nullptr;
    std::atomic<bool> hasAudio{false};
    // The picture stream is only a cover (an attached picture): it is shown, but the file plays
    // as sound, and seeks and positions follow the sound. Set before the decoder thread starts.
    bool videoIsCover = false;

    PlaybackState();
    void reset();

    // The engine's threads wait for time to pass (the next picture, room in a queue) by napping;
    // every change they must react to (pause, resume, seek, stop, a new request, the end of the
    // input) wakes them at once. A waiter takes a ticket before it looks at the flags, so a wake
    // that comes in between is not lost.
    uint64_t napTicket() const { return m_wakeups.load(); }
    void nap(uint64_t ticket, int64_t microseconds);
    void wake();

    // The position being heard now (seconds), NaN while it is unknown.
    double playedClock() const;
    void invalidatePlayedClock();
    void setPlayedClock(double start, double limit, int64_t atMicroseconds);

private:
    std::mutex m_napMutex;
    std::condition_variable m_napCondition;
    std::atomic<uint64_t> m_wakeups{0};
};
