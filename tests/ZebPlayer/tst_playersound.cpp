// What the engine actually plays: SDL's disk driver writes the device's samples to a file.
#include <cmath>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "ZebPlayer/playerthread.h"
#include "tests/ZebPlayer/playerrecorder.h"
#include "tests/ZebPlayer/testmedia.h"

namespace {
struct Sound
{
    int peak = 0;
    double seconds = 0;
    int zeroCrossings = 0; // of the left channel, over the non-silent part
    int nonSilentSamples = 0;
};

// 16-bit stereo at 44.1 kHz, as the device was opened for the test media.
Sound analyse(const QByteArray& raw)
{
    Sound sound;
    const auto* samples = reinterpret_cast<const int16_t*>(raw.constData());
    // A frame is two 16-bit samples, 4 bytes, so 529,200 bytes are 132,300 frames or 3 s; an
    // incomplete last frame is dropped.
    const int frames = raw.size() / 4;
    sound.seconds = frames / 44100.0;
    int previous = 0;
    for (int i = 0; i < frames; ++i) {
        const int left = samples[2 * i];
        // Only the left channel counts. Widened to int, -32768 gives 32768 without overflow, so a
        // peak can be one above 32767.
        sound.peak = qMax(sound.peak, qAbs(left));
        if (left != 0)
            ++sound.nonSilentSamples;
        if (left != 0) {
            // previous keeps the last non-zero sample, so a zero between two signs does not hide
            // or double a crossing: 5, 0, -3 counts once, 5, 0, 4 not at all.
            if (previous != 0 && (left > 0) != (previous > 0))
                ++sound.zeroCrossings;
            previous = left;
        }
    }
    return sound;
}
// The same file decoded by the ffmpeg tool into the device's format.
QByteArray reference(const QString& file)
{
    QProcess ffmpeg;
    ffmpeg.start(QStandardPaths::findExecutable("ffmpeg"),
                 {"-hide_banner", "-loglevel", "error", "-i", file, "-f", "s16le", "-ac", "2", "-ar", "44100", "-"});
    ffmpeg.waitForFinished(60000);
    return ffmpeg.readAllStandardOutput();
}
} // namespace

class TestPlayerSound : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void playsAtTheSetVolume_data();
    void playsAtTheSetVolume();

private:
    QTemporaryDir m_dir;
    QString m_av;
    QString m_mp3;
    int m_avPeak = 0;
    int m_mp3Peak = 0;
};

void TestPlayerSound::initTestCase()
{
    if (!TestMedia::available())
        QSKIP("the ffmpeg tool is not installed");
    qputenv("SDL_AUDIODRIVER", "disk");
    m_av = TestMedia::make(m_dir.path(), "av.mp4", TestMedia::timeCodedVideo("160x120", 25, 3)
        + TestMedia::sineAudio(3) + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2", "-shortest"});
    m_mp3 = TestMedia::make(m_dir.path(), "tone.mp3", TestMedia::sineAudio(3) + QStringList{"-c:a", "libmp3lame", "-ac", "2"});
    QVERIFY(!m_av.isEmpty() && !m_mp3.isEmpty());
    m_avPeak = analyse(reference(m_av)).peak;
    m_mp3Peak = analyse(reference(m_mp3)).peak;
    // If ffmpeg fails or times out, the reference is empty and its peak 0. Stopping here keeps the
    // rows from comparing against an expected peak of 0.
    QVERIFY(m_avPeak > 1000 && m_mp3Peak > 1000);
}

void TestPlayerSound::playsAtTheSetVolume_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<float>("volume");
    QTest::addColumn<double>("peak"); // relative to the file's own peak; -1: clipped at full scale

    QTest::newRow("MP4, full volume") << "av" << 1.0f << 1.0;
    // A negative volume means setVolume() is not called, so this row checks the engine's own
    // default, half the file's peak.
    QTest::newRow("MP4, default volume") << "av" << -1.0f << 0.5;
    QTest::newRow("MP4, quarter volume") << "av" << 0.25f << 0.25;
    QTest::newRow("MP4, volume 0 is silence") << "av" << 0.0f << 0.0;
    QTest::newRow("MP4, factor 20 clips") << "av" << 20.0f << -1.0;
    QTest::newRow("MP3, full volume") << "mp3" << 1.0f << 1.0;
}

void TestPlayerSound::playsAtTheSetVolume()
{
    QFETCH(QString, file);
    QFETCH(float, volume);
    QFETCH(double, peak);
    const QString output = m_dir.filePath(QStringLiteral("%1.raw").arg(QTest::currentDataTag()));
    // Set before the engine starts, since SDL takes the file name from the environment when it
    // opens the device. Each row has its own file, named after its tag.
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(output));
    {
        // The block destroys the recorder, then the engine, before the output is read, so the
        // samples are no longer being written.
        PlayerThread engine(false);
        PlayerRecorder rec(&engine);
        if (volume >= 0)
            engine.setVolume(volume);
        engine.startEngine();
        QVERIFY(engine.play(file == "av" ? m_av : m_mp3, 0));
        // While the clock is NaN the comparison is false and the wait goes on.
        QTRY_VERIFY_WITH_TIMEOUT(engine.audioClock() > 1.5, 10000);
    }
    QFile raw(output);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const Sound sound = analyse(raw.readAll());
    QVERIFY2(sound.seconds > 1.4, qPrintable(QString::number(sound.seconds)));
    // Silence must be exact. Returning here also avoids the division below, where nonSilentSamples
    // would be 0.
    if (peak == 0) {
        QCOMPARE(sound.peak, 0);
        return;
    }
    if (peak < 0) {
        QVERIFY(sound.peak >= 32767);
        return;
    }
    const double expected = peak * (file == "av" ? m_avPeak : m_mp3Peak);
    // Five percent plus 2 steps: a file peak of 4000 at volume 0.25 expects 1000 and accepts 948
    // to 1052.
    QVERIFY2(std::fabs(sound.peak - expected) <= expected * 0.05 + 2,
             qPrintable(QStringLiteral("%1, expected %2").arg(sound.peak).arg(expected)));
    // A 440 Hz tone: 880 zero crossings a second.
    const double crossingsPerSecond = sound.zeroCrossings / (sound.nonSilentSamples / 44100.0);
    QVERIFY2(std::fabs(crossingsPerSecond - 880) < 30, qPrintable(QString::number(crossingsPerSecond)));
}

QTEST_MAIN(TestPlayerSound)
#include "tst_playersound.moc"
