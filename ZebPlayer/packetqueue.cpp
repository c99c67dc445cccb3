/*
 * Keeps packets in a singly linked list under one mutex, with a condition that put and wake use to
 * rouse sleeping consumers. Seek markers are ordinary packets in the same list, so a consumer
 * meets one exactly between the data queued before and after it. packet_queue_init must run first;
 * while the mutex is null, put fails and the other queue calls take, wait for and drop nothing.
 */
#include "ZebPlayer/packetqueue.h"

#include <chrono>
#include <cstring>
#include <new>

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/mem.h>
}

struct PacketQueueNode
{
    AVPacket* packet = nullptr;
    PacketQueueNode* next = nullptr;
};

namespace {
const char kFlushText[] = "FLUSH";
// Six bytes for the text with its terminating zero plus four for the serial.
const int kFlushSize = 10;

void freeNode(PacketQueueNode* node)
{
    av_packet_free(&node->packet);
    delete node;
}
} // namespace

void packet_queue_init(PacketQueue* q)
{
    q->first = q->last = nullptr;
    q->packetCount = 0;
    q->byteSize = 0;
    q->newestTime = 0.0;
    q->wakeups = 0;
    q->mutex = SDL_CreateMutex();
    q->condition = SDL_CreateCond();
}

int packet_queue_put(PacketQueue* q, AVPacket* packet)
{
    // Data the packet only borrows is copied into a buffer of its own here, since it has to
    // outlive the caller's use of it. On failure nothing is queued and the caller still has to
    // unref its packet.
    if (!q->mutex || av_packet_make_refcounted(packet) < 0)
        return -1;
    auto* node = new (std::nothrow) PacketQueueNode;
    if (!node)
        return -1;
    node->packet = av_packet_alloc();
    if (!node->packet) {
        delete node;
        return -1;
    }
    av_packet_move_ref(node->packet, packet);

    SDL_LockMutex(q->mutex);
    if (q->last)
        q->last->next = node;
    else
        q->first = node;
    q->last = node;
    q->packetCount += 1;
    q->byteSize += node->packet->size;
    SDL_CondSignal(q->condition);
    SDL_UnlockMutex(q->mutex);
    return 0;
}

namespace {
// Takes the first packet, under the queue's mutex. 1 when one was taken.
int takeFirst(PacketQueue* q, AVPacket* packet)
{
    PacketQueueNode* node = q->first;
    if (!node)
        return 0;
    q->first = node->next;
    // Otherwise packet_queue_put would append to the node freed below.
    if (!q->first)
        q->last = nullptr;
    q->packetCount -= 1;
    // The size has to be read before the move, which blanks the node's packet.
    q->byteSize -= node->packet->size;
    av_packet_unref(packet);
    av_packet_move_ref(packet, node->packet);
    freeNode(node);
    return 1;
}
} // namespace

int packet_queue_get(PacketQueue* q, AVPacket* packet, int block)
{
    if (!q->mutex)
        return 0;
    SDL_LockMutex(q->mutex);
    int taken = takeFirst(q, packet);
    // A woken consumer may find the list still empty, so it looks again. packet_queue_wake does
    // not end this wait; only a packet does.
    while (!taken && block) {
        SDL_CondWait(q->condition, q->mutex);
        taken = takeFirst(q, packet);
    }
    SDL_UnlockMutex(q->mutex);
    return taken;
}

int packet_queue_wait(PacketQueue* q, int timeoutMs)
{
    if (!q->mutex)
        return 0;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    SDL_LockMutex(q->mutex);
    const int wakeups = q->wakeups;
    while (!q->first && q->wakeups == wakeups) {
        // Recomputed after each wake-up, so a spurious one does not extend the wait: with 100 ms
        // asked and 30 ms gone, 70 remain. Less than 1 ms counts as over.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        SDL_CondWaitTimeout(q->condition, q->mutex, Uint32(left));
    }
    const int available = q->first ? 1 : 0;
    SDL_UnlockMutex(q->mutex);
    return available;
}

void packet_queue_wake(PacketQueue* q)
{
    if (!q->mutex)
        return;
    SDL_LockMutex(q->mutex);
    q->wakeups += 1;
    SDL_CondBroadcast(q->condition);
    SDL_UnlockMutex(q->mutex);
}

void packet_queue_flush(PacketQueue* q)
{
    if (!q->mutex)
        return;
    SDL_LockMutex(q->mutex);
    PacketQueueNode* node = q->first;
    while (node) {
        PacketQueueNode* next = node->next;
        freeNode(node);
        node = next;
    }
    q->first = q->last = nullptr;
    q->packetCount = 0;
    q->byteSize = 0;
    SDL_UnlockMutex(q->mutex);
}

void packet_queue_destroy(PacketQueue* q)
{
    packet_queue_flush(q);
    if (q->mutex)
        SDL_DestroyMutex(q->mutex);
    if (q->condition)
        SDL_DestroyCond(q->condition);
    // Nulled so that later calls return early instead of using the destroyed mutex.
    q->mutex = nullptr;
    q->condition = nullptr;
}

int packet_queue_drop_before_keyframe(PacketQueue* q, double target, AVRational timeBase)
{
    if (!q->mutex)
        return 0;
    SDL_LockMutex(q->mutex);
    // With key frames at 0, 2 and 4 s and a target of 3.5 s, the walk stops at 4 s, keyNode is the
    // one at 2 s and everything before it goes. That node stays queued, so last needs no change.
    // Without a key frame in reach nothing is dropped.
    PacketQueueNode* keyNode = nullptr;
    for (PacketQueueNode* node = q->first; node; node = node->next) {
        const AVPacket* p = node->packet;
        if (is_flush_packet(p))
            break; // never look past a flush marker
        const int64_t stamp = p->pts != AV_NOPTS_VALUE ? p->pts : p->dts;
        if (stamp == AV_NOPTS_VALUE)
            continue;
        if (stamp * av_q2d(timeBase) > target)
            break;
        if (p->flags & AV_PKT_FLAG_KEY)
            keyNode = node;
    }
    int dropped = 0;
    if (keyNode) {
        while (q->first != keyNode) {
            PacketQueueNode* node = q->first;
            q->first = node->next;
            q->packetCount -= 1;
            q->byteSize -= node->packet->size;
            freeNode(node);
            ++dropped;
        }
    }
    SDL_UnlockMutex(q->mutex);
    return dropped;
}

int make_flush_packet(AVPacket* packet, int serial)
{
    av_packet_unref(packet);
    if (av_new_packet(packet, kFlushSize) < 0)
        return -1;
    std::memset(packet->data, 0, kFlushSize);
    std::memcpy(packet->data, kFlushText, sizeof kFlushText);
    const int32_t value = serial;
    std::memcpy(packet->data + sizeof kFlushText, &value, sizeof value);
    return 0;
}

int flush_packet_serial(const AVPacket* packet)
{
    // 0 is also the default serial, so the result alone does not show whether the packet was a
    // marker.
    if (!is_flush_packet(packet))
        return 0;
    int32_t value = 0;
    std::memcpy(&value, packet->data + sizeof kFlushText, sizeof value);
    return value;
}

bool is_flush_packet(const AVPacket* packet)
{
    return packet && packet->data && packet->size == kFlushSize
        && std::strcmp(reinterpret_cast<const char*>(packet->data), kFlushText) == 0;
}
