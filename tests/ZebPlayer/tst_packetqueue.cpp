// The packet queue between the read thread and the decoders.
#include <chrono>
#include <thread>

#include <QElapsedTimer>
#include <QtTest>

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
}

#include "ZebPlayer/packetqueue.h"

namespace {
// The caller owns the packet and must free it. pts and dts are equal, so a test names one time per
// packet, in whatever time base it later passes to the queue.
AVPacket* makePacket(int size, int64_t pts, bool key)
{
    AVPacket* packet = av_packet_alloc();
    av_new_packet(packet, size);
    memset(packet->data, 0x42, size_t(size));
    packet->pts = pts;
    packet->dts = pts;
    if (key)
        packet->flags |= AV_PKT_FLAG_KEY;
    return packet;
}

// Putting moves the payload and leaves the caller an empty packet, which still has to be freed
// here. A failed QCOMPARE returns from this helper only, so the calling test runs on although it
// is already marked as failed.
void put(PacketQueue* q, int size, int64_t pts, bool key)
{
    AVPacket* packet = makePacket(size, pts, key);
    QCOMPARE(packet_queue_put(q, packet), 0);
    QCOMPARE(packet->size, 0); // the data went into the queue
    av_packet_free(&packet);
}
} // namespace

class TestPacketQueue : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function and each data row, so the shared
    // m_queue starts empty every time.
    void init() { packet_queue_init(&m_queue); }
    void cleanup() { packet_queue_destroy(&m_queue); }

    void keepsOrderAndCounts()
    {
        put(&m_queue, 100, 1, true);
        put(&m_queue, 250, 2, false);
        QCOMPARE(m_queue.packetCount.load(), 2);
        // Only payload bytes count here: 100 + 250 = 350, and 250 once the first packet is taken.
        QCOMPARE(m_queue.byteSize.load(), 350);

        AVPacket* out = av_packet_alloc();
        QCOMPARE(packet_queue_get(&m_queue, out, 0), 1);
        QCOMPARE(out->pts, int64_t(1));
        QCOMPARE(out->size, 100);
        QCOMPARE(m_queue.byteSize.load(), 250);
        QCOMPARE(packet_queue_get(&m_queue, out, 0), 1);
        QCOMPARE(out->pts, int64_t(2));
        QCOMPARE(packet_queue_get(&m_queue, out, 0), 0); // empty: no wait without block
        QCOMPARE(m_queue.packetCount.load(), 0);
        QCOMPARE(m_queue.byteSize.load(), 0);
        av_packet_free(&out);
    }

    void flushEmptiesButKeepsNewestTime()
    {
        // Set by hand before the puts, so the later check shows that neither putting nor flushing
        // these packets changes it.
        m_queue.newestTime = 7.5;
        put(&m_queue, 10, 1, true);
        put(&m_queue, 10, 2, false);
        packet_queue_flush(&m_queue);
        QCOMPARE(m_queue.packetCount.load(), 0);
        QCOMPARE(m_queue.byteSize.load(), 0);
        QCOMPARE(m_queue.newestTime.load(), 7.5);
        AVPacket* out = av_packet_alloc();
        QCOMPARE(packet_queue_get(&m_queue, out, 0), 0);
        put(&m_queue, 10, 3, true); // usable after a flush
        QCOMPARE(packet_queue_get(&m_queue, out, 0), 1);
        QCOMPARE(out->pts, int64_t(3));
        av_packet_free(&out);
    }

    void flushMarkerCarriesSerial()
    {
        AVPacket* marker = av_packet_alloc();
        QCOMPARE(make_flush_packet(marker, 7), 0);
        QVERIFY(is_flush_packet(marker));
        QCOMPARE(flush_packet_serial(marker), 7);
        // The serial travels inside the packet, so it must survive the move into the queue and out
        // again.
        QCOMPARE(packet_queue_put(&m_queue, marker), 0);
        AVPacket* other = makePacket(10, 1, true);
        // Six bytes include the terminating zero and fit the 10-byte payload. Data that merely
        // starts with such text has to stay an ordinary packet.
        memcpy(other->data, "FLASH", 6);
        QVERIFY(!is_flush_packet(other));
        AVPacket* out = av_packet_alloc();
        QCOMPARE(packet_queue_get(&m_queue, out, 0), 1);
        QVERIFY(is_flush_packet(out));
        QCOMPARE(flush_packet_serial(out), 7);
        av_packet_free(&out);
        av_packet_free(&other);
        av_packet_free(&marker);
    }

    void dropBeforeKeyframe_data()
    {
        QTest::addColumn<QString>("packets"); // pts with K for key frames, time base 1/10
        QTest::addColumn<double>("target");
        QTest::addColumn<int>("dropped");
        QTest::addColumn<int>("firstLeft");

        // pts 7 is 0.7 s. The last key frame at or before it is 5 (0.5 s), so packets 0 to 4 go,
        // five in all, and decoding can start at 5.
        QTest::newRow("key frame before the target") << "0K 1 2 3 4 5K 6 7 8" << 0.7 << 5 << 5;
        QTest::newRow("target on a key frame") << "0K 1 2 3 4 5K 6 7" << 0.5 << 5 << 5;
        // 0.55 s lies between pts 5 and 6. Key frame 6 is too late, so 4 is the last usable one
        // and 0 to 3 are dropped.
        QTest::newRow("last of several key frames") << "0K 1 2K 3 4K 5 6K 7" << 0.55 << 4 << 4;
        QTest::newRow("first packet is the key frame") << "0K 1 2 3" << 0.3 << 0 << 0;
        // Key frame 4 (0.4 s) is past the target of 0.35 s. With no key frame to start from,
        // nothing may be dropped, and pts 1 stays first.
        QTest::newRow("no key frame before the target") << "1 2 3 4K" << 0.35 << 0 << 1;
        QTest::newRow("key frame only after the target") << "0 1 2 5K" << 0.3 << 0 << 0;
    }

    void dropBeforeKeyframe()
    {
        QFETCH(QString, packets);
        QFETCH(double, target);
        QFETCH(int, dropped);
        QFETCH(int, firstLeft);
        for (const QString& item : packets.split(' ')) {
            const bool key = item.endsWith('K');
            // item is const and remove() edits in place, hence the copy: "5K" gives pts 5 with key
            // set.
            put(&m_queue, 10, QString(item).remove('K').toLongLong(), key);
        }
        const int before = m_queue.packetCount;
        QCOMPARE(packet_queue_drop_before_keyframe(&m_queue, target, AVRational{1, 10}), dropped);
        QCOMPARE(m_queue.packetCount.load(), before - dropped);
        QCOMPARE(m_queue.byteSize.load(), (before - dropped) * 10);
        AVPacket* out = av_packet_alloc();
        QCOMPARE(packet_queue_get(&m_queue, out, 0), 1);
        QCOMPARE(out->pts, int64_t(firstLeft));
        av_packet_free(&out);
    }

    // Key frame 5 (0.5 s) is before the target of 0.9 s and would otherwise be chosen, taking the
    // marker with it. The search has to end at the marker, so all three packets stay.
    void dropStopsAtFlushMarker()
    {
        put(&m_queue, 10, 0, true);
        AVPacket* marker = av_packet_alloc();
        make_flush_packet(marker, 1);
        packet_queue_put(&m_queue, marker);
        av_packet_free(&marker);
        put(&m_queue, 10, 5, true);
        QCOMPARE(packet_queue_drop_before_keyframe(&m_queue, 0.9, AVRational{1, 10}), 0);
        QCOMPARE(m_queue.packetCount.load(), 3);
    }

    // A consumer waiting for a packet wakes when one is put, or when it is woken without one;
    // with neither it waits out its time.
    void waitEndsOnPacketOrWake_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("available");
        // The long time-out is never meant to run out: the event comes after about 50 ms, and the
        // test demands a return within 5000 ms.
        QTest::newRow("a packet is put") << "put" << 10000 << 1;
        QTest::newRow("woken without a packet") << "wake" << 10000 << 0;
        QTest::newRow("nothing happens") << "none" << 100 << 0;
    }

    void waitEndsOnPacketOrWake()
    {
        QFETCH(QString, event);
        QFETCH(int, timeoutMs);
        QFETCH(int, available);
        // The delay gives the main thread time to be waiting already when the event comes. The
        // lambda uses locals and m_queue by reference, so the thread must end before this function
        // does.
        std::thread other([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (event == "put") {
                AVPacket* packet = makePacket(10, 0, true);
                packet_queue_put(&m_queue, packet);
                av_packet_free(&packet);
            } else if (event == "wake") {
                packet_queue_wake(&m_queue);
            }
        });
        QElapsedTimer timer;
        timer.start();
        // Waiting only reports whether a packet is there; it takes none, so packetCount still
        // equals the result afterwards.
        const int result = packet_queue_wait(&m_queue, timeoutMs);
        const qint64 waited = timer.elapsed();
        // Join before any check: a failing QCOMPARE returns at once, and destroying a thread that
        // is still joinable terminates the program.
        other.join();
        QCOMPARE(result, available);
        QCOMPARE(m_queue.packetCount.load(), available);
        if (timeoutMs > 1000)
            QVERIFY2(waited < timeoutMs / 2, qPrintable(QString::number(waited))); // not the time-out
        else
            QVERIFY(waited >= timeoutMs - 5);
    }

private:
    PacketQueue m_queue;
};

QTEST_GUILESS_MAIN(TestPacketQueue)
#include "tst_packetqueue.moc"
