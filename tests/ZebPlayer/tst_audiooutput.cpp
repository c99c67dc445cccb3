// Volume scaling, the choice of the playback device, and the sound position: what the callback
// hands over, what the device still holds and the silence before a sound that starts late.
#include <cmath>
#include <memory>

#include <QElapsedTimer>
#include <QtTest>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "ZebPlayer/audiooutput.h"
#include "ZebPlayer/playbackstate.h"

using Attempts = QVector<int>;

namespace {
const int kRate = 44100;
// 176400 bytes a second, so a 4096-byte buffer lasts about 23.2 ms.
const int kBytesPerSecond = kRate * 4; // 16-bit stereo

// An audio path fed by hand: 16-bit stereo PCM at 44.1 kHz, so the device takes the decoded
// samples unchanged and every byte can be accounted for.
struct PcmPath
{
    std::unique_ptr<PlaybackState> state = std::make_unique<PlaybackState>();
    AVFormatContext* format = avformat_alloc_context();
    AVCodecContext* ctx = nullptr;

    PcmPath()
    {
        state->reset();
        AVStream* stream = avformat_new_stream(format, nullptr);
        // One tick is one sample frame, which lets queue() turn seconds into a pts by multiplying
        // with kRate.
        stream->time_base = AVRational{1, kRate};
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_PCM_S16LE);
        ctx = avcodec_alloc_context3(codec);
        ctx->sample_rate = kRate;
        av_channel_layout_default(&ctx->ch_layout, 2);
        ctx->pkt_timebase = stream->time_base;
        avcodec_open2(ctx, codec, nullptr);
        state->formatContext = format;
        state->audioStream = stream;
        state->audioCodecContext = ctx;
        state->audioTarget.format = AV_SAMPLE_FMT_S16;
        state->audioTarget.channels = 2;
        state->audioTarget.channelLayout = AV_CH_LAYOUT_STEREO;
        state->audioTarget.sampleRate = kRate;
        state->audioSource = state->audioTarget;
        state->volume = 1.0f;
        packet_queue_init(&state->audioQueue);
    }
    // The decoding state and the queue go first, while the codec context and the format they were
    // used with still exist. The stream belongs to the format context and is freed with it.
    ~PcmPath()
    {
        audio_release_decoding(state.get());
        packet_queue_destroy(&state->audioQueue);
        avcodec_free_context(&ctx);
        avformat_free_context(format);
    }
    // Queues `seconds` of a constant non-zero sample starting at `pts` seconds.
    void queue(double pts, double seconds)
    {
        // Four bytes hold one stereo frame: 1 s is 44100 frames, 88200 values of int16_t and
        // 176400 bytes.
        const int frames = int(seconds * kRate);
        AVPacket* packet = av_packet_alloc();
        av_new_packet(packet, frames * 4);
        for (int i = 0; i < frames * 2; ++i)
            reinterpret_cast<int16_t*>(packet->data)[i] = 1000;
        // The pts counts sample frames: a start of 0.5 s becomes 22050. Rounding rather than
        // truncating keeps a start such as 2.9 s from landing one tick early.
        packet->pts = packet->dts = int64_t(std::llround(pts * kRate));
        packet_queue_put(&state->audioQueue, packet);
        av_packet_free(&packet);
    }
    // Plays SDL's part: one call of the callback for one device buffer. The 0x55 filling is not
    // silence, so bytes the callback left unwritten cannot pass for zeros.
    QByteArray pull(int bytes)
    {
        QByteArray out(bytes, char(0x55));
        sdl_audio_callback(state.get(), reinterpret_cast<Uint8*>(out.data()), out.size());
        return out;
    }
};

// Counts bytes, not samples. The queued value 1000 is E8 03 in little-endian order, so the count
// stops exactly at the first byte of sound. Data that is zero throughout gives its whole size.
int leadingSilence(const QByteArray& data)
{
    int i = 0;
    while (i < data.size() && data.at(i) == 0)
        ++i;
    return i;
}
} // namespace

class TestAudioOutput : public QObject
{
    Q_OBJECT

private slots:
    void scaleVolume_data()
    {
        QTest::addColumn<int>("sample");
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("passes");
        QTest::addColumn<int>("expected");

        QTest::newRow("half") << 1000 << 0.5 << 1 << 500;
        QTest::newRow("truncated toward zero, positive") << 1001 << 0.5 << 1 << 500;
        QTest::newRow("truncated toward zero, negative") << -1001 << 0.5 << 1 << -500;
        QTest::newRow("volume 0 is silence") << -12345 << 0.0 << 1 << 0;
        QTest::newRow("unchanged at 1") << -32768 << 1.0 << 1 << -32768;
        QTest::newRow("clipped at the top") << 30000 << 2.0 << 1 << 32767;
        QTest::newRow("clipped at the bottom") << -30000 << 2.0 << 1 << -32768;
        QTest::newRow("two passes") << 1000 << 0.5 << 2 << 250;
    }

    void scaleVolume()
    {
        QFETCH(int, sample);
        QFETCH(double, factor);
        QFETCH(int, passes);
        QFETCH(int, expected);
        // Little-endian samples, surrounded by a neighbour that must stay as it is.
        Uint8 data[4];
        // Going through uint16_t makes the split into bytes well defined for negative samples:
        // -1001 is 0xFC17, stored as 17 FC.
        const auto value = uint16_t(int16_t(sample));
        data[0] = Uint8(value & 0xff);
        data[1] = Uint8(value >> 8);
        data[2] = 0x34;
        data[3] = 0x12;
        // The length is in bytes, so 2 covers the first sample only and the neighbour 0x1234 lies
        // just past the end.
        audio_scale_volume(data, 2, passes, factor);
        const auto result = int16_t(uint16_t(data[0]) | uint16_t(data[1]) << 8);
        QCOMPARE(int(result), expected);
        QCOMPARE(int(data[2]), 0x34);
        QCOMPARE(int(data[3]), 0x12);
    }

    void deviceChoice_data()
    {
        QTest::addColumn<QStringList>("devices");
        QTest::addColumn<bool>("windows8Family");
        // Device indexes in the order they are to be tried, with -1 for the default device. With
        // windows8Family set, the rows expect at most one index, picked by the words in the device
        // names.
        QTest::addColumn<Attempts>("attempts");

        QTest::newRow("no device") << QStringList() << false << Attempts();
        QTest::newRow("default first, then each device three times")
            << QStringList{"HDMI", "Analog"} << false << Attempts{-1, 0, 0, 0, 1, 1, 1};
        // Index 1 wins although a speaker stands before it in the list: the kind of device counts
        // for more than its position.
        QTest::newRow("headphones before speakers")
            << QStringList{"扬声器 (Realtek)", "耳机 (USB)", "扬声器 (HDMI)"} << true << Attempts{1};
        QTest::newRow("the later of two speakers")
            << QStringList{"扬声器 A", "Line out", "扬声器 B"} << true << Attempts{2};
        QTest::newRow("neither word: no device") << QStringList{"Line out", "HDMI"} << true << Attempts();
        QTest::newRow("the first headphones") << QStringList{"耳机 1", "耳机 2"} << true << Attempts{0};
    }

    void deviceChoice()
    {
        QFETCH(QStringList, devices);
        QFETCH(bool, windows8Family);
        QFETCH(Attempts, attempts);
        QCOMPARE(audioDeviceAttempts(devices, windows8Family), attempts);
    }

    // SDL calls the callback holding the device lock: with nothing queued it must hand out
    // silence and return, never wait for the read thread.
    void callbackNeverWaitsForData_data()
    {
        QTest::addColumn<bool>("endOfInput");
        QTest::newRow("input stalled") << false;
        QTest::newRow("input ended") << true;
    }

    // A real AAC decoder is opened but no packet is queued, so the callback has nothing to decode.
    // The test would hang here if the callback waited for input.
    void callbackNeverWaitsForData()
    {
        QFETCH(bool, endOfInput);
        auto state = std::make_unique<PlaybackState>();
        state->reset();
        AVFormatContext* format = avformat_alloc_context();
        AVStream* stream = avformat_new_stream(format, nullptr);
        stream->time_base = AVRational{1, 44100};
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_AAC);
        AVCodecContext* ctx = avcodec_alloc_context3(codec);
        ctx->sample_rate = 44100;
        av_channel_layout_default(&ctx->ch_layout, 2);
        QCOMPARE(avcodec_open2(ctx, codec, nullptr), 0);
        state->formatContext = format;
        state->audioStream = stream;
        state->audioCodecContext = ctx;
        state->audioTarget.format = AV_SAMPLE_FMT_S16;
        state->audioTarget.channels = 2;
        state->audioTarget.channelLayout = AV_CH_LAYOUT_STEREO;
        state->audioTarget.sampleRate = 44100;
        state->audioSource = state->audioTarget;
        state->volume = 1.0f;
        state->endOfInput = endOfInput;
        packet_queue_init(&state->audioQueue);

        QByteArray out(4096, char(0x55));
        sdl_audio_callback(state.get(), reinterpret_cast<Uint8*>(out.data()), out.size());
        // The buffer started as 0x55, so equality with zeros shows that the callback wrote all
        // 4096 bytes.
        QCOMPARE(out, QByteArray(4096, '\0'));
        // An empty queue alone does not mean the sound is over: the drained flag may go up only
        // when the input has ended too, otherwise a stall would look like the end of the file.
        QCOMPARE(state->audioDrained.load(), endOfInput);
        QVERIFY(std::isnan(state->playedClock())); // silence does not move the clock

        audio_release_decoding(state.get());
        packet_queue_destroy(&state->audioQueue);
        avcodec_free_context(&ctx);
        avformat_free_context(format);
    }

    void deviceQueue_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<int>("queued");
        QTest::newRow("file driver: plays what it takes") << "disk" << 0;
        QTest::newRow("null driver") << "dummy" << 0;
        QTest::newRow("sound device: one more buffer") << "alsa" << 4096;
        QTest::newRow("sound server") << "pulseaudio" << 4096;
    }

    void deviceQueue()
    {
        QFETCH(QString, driver);
        QFETCH(int, queued);
        // The second argument is the device buffer's size in bytes; the expected answer is either
        // nothing or that same size.
        QCOMPARE(audio_device_queue_bytes(driver.toUtf8().constData(), 4096), queued);
    }

    // The position heard is what has been handed over, less this call's buffer and what the
    // device still holds; a sound that starts after the point playback starts from is preceded
    // by silence up to its time.
    void positionHeard_data()
    {
        QTest::addColumn<double>("soundStart");
        QTest::addColumn<double>("leadInFrom"); // NaN: none
        QTest::addColumn<int>("deviceQueue");
        QTest::addColumn<double>("heardAfterFirstCall");
        QTest::addColumn<int>("silentBytes");

        // 4096 / 176400 is about 0.0232 s.
        const double buffer = 4096.0 / kBytesPerSecond; // one call: 1024 samples
        QTest::newRow("nothing queued in the device") << 2.0 << qQNaN() << 0 << 2.0 << 0;
        // The first call hands over sound up to 2.0232 s. Taking off that call's buffer gives 2.0,
        // and taking off the buffer the device still holds gives about 1.9768 s.
        QTest::newRow("one device buffer queued") << 2.0 << qQNaN() << 4096 << 2.0 - buffer << 0;
        // Half a second is 22050 frames, or 88200 bytes of silence, and the position starts at the
        // lead-in's 0.0 rather than at the sound's 0.5.
        QTest::newRow("sound half a second late")
            << 0.5 << 0.0 << 0 << 0.0 << int(0.5 * kRate) * 4;
        QTest::newRow("sound late, device buffer queued")
            << 0.5 << 0.0 << 4096 << -buffer << int(0.5 * kRate) * 4;
        QTest::newRow("sound on time: no silence") << 3.0 << 3.0 << 0 << 3.0 << 0;
        QTest::newRow("sound before the start: no silence") << 2.9 << 3.0 << 0 << 2.9 << 0;
    }

    void positionHeard()
    {
        QFETCH(double, soundStart);
        QFETCH(double, leadInFrom);
        QFETCH(int, deviceQueue);
        QFETCH(double, heardAfterFirstCall);
        QFETCH(int, silentBytes);

        PcmPath path;
        // Both values must be in place before the first pull, as the position and the silence
        // checked below depend on them.
        path.state->deviceQueueBytes = deviceQueue;
        path.state->leadInFrom = leadInFrom;
        path.queue(soundStart, 1.0);

        // Started before the call and read after playedClock(), so the time measured is at least
        // as long as the clock can have moved on. That makes it a valid upper bound however slow
        // the machine is; the 0.5 ms on each side allows for rounding.
        QElapsedTimer sinceCall;
        sinceCall.start();
        const QByteArray first = path.pull(4096);
        // The position moves on with time from the call on.
        const double heard = path.state->playedClock();
        const double passed = sinceCall.nsecsElapsed() / 1e9;
        QVERIFY2(heard >= heardAfterFirstCall - 0.0005 && heard <= heardAfterFirstCall + passed + 0.0005,
                 qPrintable(QStringLiteral("%1 after %2 s").arg(heard).arg(passed)));
        QByteArray all = first;
        // Reads at least two buffers past the expected silence, so silence that lasts too long is
        // noticed as well. For 88200 bytes this takes 24 calls, and the sound begins in the middle
        // of the 22nd, which shows that the lead-in is not rounded to whole buffers.
        while (all.size() < silentBytes + 8192)
            all += path.pull(4096);
        QCOMPARE(leadingSilence(all), silentBytes);
    }
};

// A core application is enough: the tests call the callback themselves and open no window.
QTEST_GUILESS_MAIN(TestAudioOutput)
#include "tst_audiooutput.moc"
