// Volume scaling and the choice of the playback device.
#include <memory>

#include <QtTest>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "ZebPlayer/audiooutput.h"
#include "ZebPlayer/playbackstate.h"

using Attempts = QVector<int>;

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
        const auto value = uint16_t(int16_t(sample));
        data[0] = Uint8(value & 0xff);
        data[1] = Uint8(value >> 8);
        data[2] = 0x34;
        data[3] = 0x12;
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
        QTest::addColumn<Attempts>("attempts");

        QTest::newRow("no device") << QStringList() << false << Attempts();
        QTest::newRow("default first, then each device three times")
            << QStringList{"HDMI", "Analog"} << false << Attempts{-1, 0, 0, 0, 1, 1, 1};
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
        QCOMPARE(out, QByteArray(4096, '\0'));
        QCOMPARE(state->audioDrained.load(), endOfInput);
        QVERIFY(std::isnan(state->playedClock())); // silence does not move the clock

        audio_release_decoding(state.get());
        packet_queue_destroy(&state->audioQueue);
        avcodec_free_context(&ctx);
        avformat_free_context(format);
    }
};

QTEST_GUILESS_MAIN(TestAudioOutput)
#include "tst_audiooutput.moc"
