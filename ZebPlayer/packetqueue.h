#pragma once

#include <atomic>

#include <SDL2/SDL_mutex.h>

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/rational.h>
}

struct PacketQueueNode;

// Thread-safe FIFO of demuxed packets between the read thread and one consumer (the audio
// callback or the video decoder). Each node owns its packet.
struct PacketQueue
{
    PacketQueueNode* first = nullptr;
    PacketQueueNode* last = nullptr;
    std::atomic<int> packetCount{0};
    std::atomic<int> byteSize{0};
    // Presentation time (seconds) of the newest packet, written by the read thread before each
    // append. Emptying the queue leaves it as it is.
    std::atomic<double> newestTime{0.0};
    SDL_mutex* mutex = nullptr;
    SDL_cond* condition = nullptr;
    int wakeups = 0; // counts packet_queue_wake calls, under the mutex
};

void packet_queue_init(PacketQueue* q);
// Takes over the packet's data (the caller's packet is left blank). 0, or -1 on failure.
int packet_queue_put(PacketQueue* q, AVPacket* packet);
// Moves the first packet into the caller's packet. 1 when a packet was taken, 0 when none.
int packet_queue_get(PacketQueue* q, AVPacket* packet, int block);
// Waits at most timeoutMs until the queue holds a packet (1) or packet_queue_wake is called (0),
// so a waiting consumer also notices a change of state at once. Takes nothing.
int packet_queue_wait(PacketQueue* q, int timeoutMs);
void packet_queue_wake(PacketQueue* q);
void packet_queue_flush(PacketQueue* q);
void packet_queue_destroy(PacketQueue* q);

// Drops the queued packets that lie before the last key frame at or before target (seconds),
// so decoding can restart at that key frame. Returns the number of packets dropped.
int packet_queue_drop_before_keyframe(PacketQueue* q, double target, AVRational timeBase);

// The marker packet that tells a consumer to flush its decoder after a demuxer seek: 10 bytes,
// the text "FLUSH" and its terminating zero, then the serial of the seek.
int make_flush_packet(AVPacket* packet, int serial = 0);
bool is_flush_packet(const AVPacket* packet);
int flush_packet_serial(const AVPacket* packet);
