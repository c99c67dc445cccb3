// The libvlc engine: which addresses it plays, how it reports a medium it cannot open, the end of
// a single medium, and releasing players while libvlc is reporting.
#include <memory>

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include "ZebPlayer/vlcplayer.h"
#include "tests/support/standin.h"
#include "tests/ZebPlayer/testmedia.h"
#include "tests/ZebPlayer/windows/vlctestarguments.h"

namespace {
// Everything a VLCPlayer reports, in order; it stops listening when it goes.
struct VlcRecord
{
    // The lambdas write through this, so a record has to stay at the address where it was built;
    // its QObject member already rules out copying.
    explicit VlcRecord(VLCPlayer* player)
    {
        // With the listener as context, each connection ends when the listener is destroyed, so no
        // lambda runs on a record that is gone, even if the player lives on.
        QObject* context = &listener;
        QObject::connect(player, &VLCPlayer::sigVideoPlayStateChange, context,
                         [this](VLCPlayer::PLAYERSTATE state) { states << int(state); });
        QObject::connect(player, &VLCPlayer::sigPlayError, context, [this](int code, const QString&) {
            errors << code;
        });
        QObject::connect(player, &VLCPlayer::sigStartPlay, context,
                         [this](const QString& previous, const QString& current) {
                             starts << previous + "|" + current;
                         });
        QObject::connect(player, &VLCPlayer::sigVideoPlayCurrentTime, context, [this](int) { ++times; });
        QObject::connect(player, &VLCPlayer::sigPlayerEndReached, context, [this](const QString&) { ++ends; });
        QObject::connect(player, &VLCPlayer::sigVideoAllTime, context, [this](qlonglong) { ++lengths; });
    }

    // Sums what all six connected signals brought, so zero means that none of them arrived. The
    // release case relies on this.
    int total() const { return states.size() + errors.size() + starts.size() + times + ends + lengths; }

    // Belongs to the thread that builds the record. A signal emitted from another thread is queued
    // to this one, so the lists and counters need no lock.
    QObject listener;

    QList<int> states;
    QList<int> errors;
    // "previous|current"; the first play of a fresh player has no previous medium and gives
    // "|path".
    QStringList starts;
    int times = 0;
    int ends = 0;
    int lengths = 0;
};
} // namespace

class TestVlcPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void addresses_data();
    void addresses();
    void audioOnlyByFileName_data();
    void audioOnlyByFileName();
    void singleMediumEnds();
    void releaseWhileReporting_data();
    void releaseWhileReporting();

private:
    QTemporaryDir m_dir;
    // The generated two-second clip with sound. It lies in m_dir, so it lasts as long as the test
    // object.
    QString m_clip;
    // One window shared by all tests: each play gets its winId(), so it stays up until the test
    // object goes.
    std::unique_ptr<QWidget> m_window;
};

void TestVlcPlayer::initTestCase()
{
    QVERIFY2(StandIn::shared().isAvailable(), "the stand-in service is not running");
    // A skip or a failure in initTestCase() keeps the test functions from running, so they can
    // count on the clip and the window.
    if (!TestMedia::available())
        QSKIP("the ffmpeg tool is not installed");
    VLCPlayer::setExtraArguments(vlcTestArguments());
    QStringList args = TestMedia::timeCodedVideo("160x120", 25, 2);
    args << TestMedia::sineAudio(2) << QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac",
                                                   "-shortest"};
    m_clip = TestMedia::make(m_dir.path(), "clip.mp4", args);
    QVERIFY(!m_clip.isEmpty());
    m_window = std::make_unique<QWidget>();
    m_window->resize(320, 240);
    m_window->setAttribute(Qt::WA_NativeWindow);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestVlcPlayer::addresses_data()
{
    // Names starting with "@" stand for paths that addresses() fills in from m_clip and m_dir.
    QTest::addColumn<QString>("path");
    // What play() returns at once, while error is what is reported later. A missing local file is
    // accepted with 0 and then reports -2; a folder is refused with -1, and its error column is
    // not read.
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("error");   // 0: the medium plays

    const StandIn& standIn = StandIn::shared();
    QTest::newRow("http") << standIn.staticUrl("lesson.mp4").toString() << 0 << 0;
    QTest::newRow("https") << QStringLiteral("https://127.0.0.1:%1/static/lesson.mp4").arg(standIn.port()) << 0 << -1;
    QTest::newRow("http, missing") << standIn.staticUrl("nothere.mp4").toString() << 0 << -1;
    QTest::newRow("local file") << "@clip" << 0 << 0;
    QTest::newRow("file URL") << "@fileurl" << 0 << 0;
    QTest::newRow("missing local file") << "@missing" << 0 << -2;
    QTest::newRow("folder") << "@folder" << -1 << 0;
    QTest::newRow("device") << "/dev/zero" << -1 << 0;
    QTest::newRow("empty") << "" << -1 << 0;
    QTest::newRow("ftp") << "ftp://127.0.0.1/lesson.mp4" << -1 << 0;
    QTest::newRow("rtsp") << "rtsp://127.0.0.1/lesson" << -1 << 0;
    QTest::newRow("smb") << "smb://127.0.0.1/share/lesson.mp4" << -1 << 0;
    QTest::newRow("screen") << "screen://" << -1 << 0;
}

void TestVlcPlayer::addresses()
{
    QFETCH(QString, path);
    QFETCH(int, result);
    QFETCH(int, error);
    if (path == "@clip")
        path = m_clip;
    else if (path == "@fileurl")
        path = QUrl::fromLocalFile(m_clip).toString();
    else if (path == "@missing")
        path = m_dir.filePath("gone.mp4");
    else if (path == "@folder")
        path = m_dir.path();

    VLCPlayer player(nullptr);
    // Declared after the player and so destroyed before it: nothing the player emits while it is
    // being destroyed reaches the record.
    VlcRecord record(&player);
    QCOMPARE(player.play(path, 0, m_window->winId()), result);
    if (result < 0) {
        QCOMPARE(player.state(), -1); // no player was made
        QVERIFY(record.starts.isEmpty());
        return;
    }
    // Compared without waiting, so sigStartPlay has to be delivered before play() returns, even
    // for a medium that fails to open later.
    QCOMPARE(record.starts, QStringList{"|" + path});
    if (error == 0) {
        // A time report is the proof of playback; the checks for no error and for Playing hold at
        // that moment.
        QTRY_VERIFY_WITH_TIMEOUT(record.times > 0, 10000);
        QVERIFY(record.errors.isEmpty());
        QVERIFY(record.states.contains(VLCPlayer::Playing));
    } else {
        // The whole list is compared, so a second error arriving before the first is seen would
        // fail the row as well.
        QTRY_COMPARE_WITH_TIMEOUT(record.errors, QList<int>{error}, 10000);
        QTRY_VERIFY(record.states.contains(VLCPlayer::Stopped));
    }
}

void TestVlcPlayer::audioOnlyByFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("audioOnly");
    // Nothing is opened, so these files need not exist. What counts is the suffix of the path, in
    // either case and without the query: "lesson.mp3?sign=ab12" is sound, "lesson.mp4?fmt=mp3" is
    // not.
    QTest::newRow("local sound file") << "/tmp/lesson.mp3" << true;
    QTest::newRow("upper-case suffix") << "/tmp/LESSON.MP3" << true;
    QTest::newRow("address of a sound file with a query") << "http://127.0.0.1/a/lesson.mp3?sign=ab12" << true;
    QTest::newRow("video whose query names mp3") << "http://127.0.0.1/v/lesson.mp4?fmt=mp3" << false;
    QTest::newRow("video in an mp3 folder") << "http://127.0.0.1/mp3/lesson.mp4" << false;
    QTest::newRow("local video named after mp3") << "/tmp/mp3lesson.mp4" << false;
}

void TestVlcPlayer::audioOnlyByFileName()
{
    QFETCH(QString, path);
    QFETCH(bool, audioOnly);
    QCOMPARE(VLCPlayer::isAudioOnly(path), audioOnly);
}

void TestVlcPlayer::singleMediumEnds()
{
    // A single medium ends as "ended" however short it is: the intro rule needs a play list.
    VLCPlayer player(nullptr);
    VlcRecord record(&player);
    QCOMPARE(player.play(m_clip, 0, m_window->winId()), 0);
    QTRY_VERIFY_WITH_TIMEOUT(record.states.contains(VLCPlayer::Ended), 10000);
    QCOMPARE(record.ends, 1);
    QVERIFY(!record.states.contains(VLCPlayer::IntroEnded));
    // Equal first and last positions mean Ended came once; Ended at positions 3 and 5 would fail.
    // The wait above rules out the case where both are -1.
    QCOMPARE(record.states.indexOf(VLCPlayer::Ended), record.states.lastIndexOf(VLCPlayer::Ended));
}

void TestVlcPlayer::releaseWhileReporting_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("next play") << "play";
    QTest::newRow("next play list") << "list";
    QTest::newRow("release") << "release";
    QTest::newRow("destroy") << "destroy";
}

void TestVlcPlayer::releaseWhileReporting()
{
    QFETCH(QString, how);
    const QString lesson = StandIn::shared().staticUrl("lesson30.mp4").toString();
    auto player = std::make_unique<VLCPlayer>(nullptr);
    // Even rounds start a play list, odd rounds the single clip, and round % 3 asks for one, two
    // or three time reports before letting go. Rounds 0 to 5 cover all six combinations. Except in
    // the destroy row, one player serves all rounds, so it must be able to start again after each
    // of them.
    for (int round = 0; round < 8; ++round) {
        auto record = std::make_unique<VlcRecord>(player.get());
        const int started = round % 2 ? player->play(m_clip, 1, m_window->winId())
                                      : player->playList({m_clip, lesson, "3"}, m_window->winId());
        // Accepts both success values: play() gives 0, playList() gives 1.
        QVERIFY(started >= 0);
        // Let libvlc report for a while, then let go while it is at it.
        QTRY_VERIFY_WITH_TIMEOUT(record->times > round % 3, 10000);
        if (how == "play") {
            QCOMPARE(player->play(m_clip, 0, m_window->winId()), 0);
        } else if (how == "list") {
            QCOMPARE(player->playList({m_clip, m_clip, "0"}, m_window->winId()), 1);
        } else if (how == "release") {
            QVERIFY(player->releasePlayer());
            // Reports already on their way belong to the released player: none arrives.
            record = std::make_unique<VlcRecord>(player.get());
            // Runs the event loop, so a report still queued inside the player would be emitted now
            // and counted by the new record.
            QTest::qWait(150);
            QCOMPARE(record->total(), 0);
            QCOMPARE(player->state(), -1);
        } else {
            // The new player is built before the old one is deleted, so both exist for a moment.
            // The record outlives the player it listened to, which is harmless because it keeps no
            // pointer to it.
            player = std::make_unique<VLCPlayer>(nullptr);
        }
    }
}

QTEST_MAIN(TestVlcPlayer)
#include "tst_vlcplayer.moc"
