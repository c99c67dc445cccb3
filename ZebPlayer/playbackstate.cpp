/*
 * Resets the per-file state, lets threads sleep until time passes or something changes, and turns
 * a start time into a running position. A waiter reads napTicket, checks its flags and then naps
 * with that ticket; wake changes the counter, so the nap ends at once if anything happened in
 * between. The played clock is stored as an offset to monotonic time, so readers compute it
 * without a lock.
 */
#include "ZebPlayer/playbackstate.h"

#include <algorithm>
#include <chrono>
#include <limits>

extern "C" {
#include <libavutil/time.h>
}

PlaybackState::PlaybackState()
    : leadInFrom(std::numeric_limits<double>::quiet_NaN())
{
}

void PlaybackState::reset()
{
    // Pointers are only forgotten here, so contexts and queued packets must be released
    // beforehand. The queues' mutexes and the wake counter are kept.
    formatContext = nullptr;
    audioCodecContext = nullptr;
    videoCodecContext = nullptr;
    audioFrame = nullptr;
    audioStream = nullptr;
    videoStream = nullptr;
    audioPacket = nullptr;
    audioPacketPending = false;
    audioDrainSent = false;
    audioDecoderDrained = false;
    swrContext = nullptr;
    videoStreamIndex = -1;
    audioStreamIndex = -1;
    leadInBytes = 0;
    audioBufferSize = 0;
    audioBufferIndex = 0;
    audioBuffer = nullptr;
    audioSource = AudioParams();
    audioTarget = AudioParams();
    audioHardwareBufferSize = 0;
    deviceQueueBytes = 0;
    audioClock = 0.0;
    videoClock = 0.0;
    playedClockBase = kInvalidClockBase;
    playedClockLimit = 0.0;
    frameTime = 0.0;
    durationUs = 0;
    leadInFrom = std::numeric_limits<double>::quiet_NaN();
    audioQueue.first = audioQueue.last = nullptr;
    audioQueue.packetCount = 0;
    audioQueue.byteSize = 0;
    audioQueue.newestTime = 0.0;
    videoQueue.first = videoQueue.last = nullptr;
    videoQueue.packetCount = 0;
    videoQueue.byteSize = 0;
    videoQueue.newestTime = 0.0;
    seekRequest = 0;
    seekPosition = 0;
    audioSeekDrop = 0;
    videoSeekDropByFrame = 0;
    videoSeekDropByPacket = 0;
    seekTarget = 0.0;
    videoFlushPending = 0;
    audioSeekReached = false;
    quietSeek = false;
    stepFrame = false;
    paused = false;
    quit = false;
    waitingForData = false;
    endOfInput = false;
    videoDrained = false;
    audioDrained = false;
    closed = false;
    decoderFinished = false;
    volume = 0.5f;
    owner = nullptr;
    hasAudio = false;
    videoIsCover = false;
}

void PlaybackState::nap(uint64_t ticket, int64_t microseconds)
{
    if (microseconds <= 0)
        return;
    std::unique_lock<std::mutex> lock(m_napMutex);
    m_napCondition.wait_for(lock, std::chrono::microseconds(microseconds), [&] { return m_wakeups.load() != ticket; });
}

void PlaybackState::wake()
{
    {
        // Without the lock a wake could fall between a sleeper's check of the counter and its
        // sleep, and be missed.
        std::lock_guard<std::mutex> lock(m_napMutex);
        m_wakeups.fetch_add(1);
    }
    m_napCondition.notify_all();
}

double PlaybackState::playedClock() const
{
    const int64_t base = playedClockBase.load();
    if (base == kInvalidClockBase)
        return std::numeric_limits<double>::quiet_NaN();
    // After setPlayedClock(10.0, 10.5, 5000000) the base is 5000000: at 5.2 s of monotonic time
    // this gives 10.2, and at 6 s the result is held at 10.5.
    const double now = double(av_gettime_relative() + base) / 1e6;
    return std::min(now, playedClockLimit.load());
}

void PlaybackState::invalidatePlayedClock()
{
    playedClockBase = kInvalidClockBase;
}

void PlaybackState::setPlayedClock(double start, double limit, int64_t atMicroseconds)
{
    // The limit goes first, so a reader that sees the new base also sees the new limit.
    playedClockLimit = limit;
    playedClockBase = int64_t(start * 1e6) - atMicroseconds;
}
