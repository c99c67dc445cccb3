// The progress tick's end rule of the own-engine windows: the shown second, and when a clip
// counts as played to its end.
#include <QtTest>

#include "ZebPlayer/windows/clipendwatch.h"

namespace {
// One tick as the engine would answer it.
struct EngineTick
{
    double clock;
    bool playing;
    bool inputEnded;
};
} // namespace

Q_DECLARE_METATYPE(QVector<EngineTick>)

class TestClipEndWatch : public QObject
{
    Q_OBJECT

private slots:
    void ticks_data();
    void ticks();
};

void TestClipEndWatch::ticks_data()
{
    QTest::addColumn<QVector<EngineTick>>("ticks");
    QTest::addColumn<qint64>("durationUs");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("endTick");        // index of the tick that ends the clip, -1: none
    QTest::addColumn<qint64>("endPosition");

    const EngineTick playing{7.3, true, false};
    const EngineTick stuck{93.8, true, true};
    // The length is 95.6 s but total holds whole seconds. 94.6 must not be rounded up to 95; 95.1
    // is cut to 95 and ends the clip.
    QTest::newRow("95.6 s clip ends on the tick that reads 95")
        << QVector<EngineTick>{{93.9, true, false}, {94.6, true, false}, {95.1, true, false}} << qint64(95600000)
        << qint64(95) << 2 << qint64(95);
    // Tick 0 sets the second to 93, and ticks 1 to 5 repeat it, so the fifth repeat ends the clip.
    // The reported position is the full 95, not the 93 where the clock stuck.
    QTest::newRow("clock stuck short of the length while the input has ended: fifth still tick")
        << QVector<EngineTick>{stuck, stuck, stuck, stuck, stuck, stuck, stuck} << qint64(95600000) << qint64(95) << 5
        << qint64(95);
    // Eight equal ticks are more than the five repeats needed, so the input still running is what
    // holds the end back.
    QTest::newRow("clock stuck while the input goes on: never")
        << QVector<EngineTick>(8, playing) << qint64(95600000) << qint64(95) << -1 << qint64(0);
    QTest::newRow("paused at a still second: never")
        << QVector<EngineTick>(9, EngineTick{40.2, false, true}) << qint64(95600000) << qint64(95) << -1 << qint64(0);
    // Six still ticks pass while paused without ending the clip. The first playing tick, index 6,
    // ends it at once, with no new wait of five.
    QTest::newRow("paused at the last picture, then resumed: the next tick")
        << (QVector<EngineTick>(6, EngineTick{94.2, false, true}) << EngineTick{94.2, true, true}) << qint64(95600000)
        << qint64(95) << 6
        << qint64(95);
    // The clock starts at second 0, so tick 0 already counts as a repeat and the fifth is index 4.
    // Position 0 equal to total 0 must not end it sooner.
    QTest::newRow("still picture: length 0, clock 0, input ended")
        << QVector<EngineTick>(6, EngineTick{0.0, true, true}) << qint64(40000) << qint64(0) << 4 << qint64(0);
    QTest::newRow("file cut short: clock stops below one second")
        << QVector<EngineTick>(6, EngineTick{0.6, true, true}) << qint64(30000000) << qint64(30) << 4
        << qint64(30);
    // With a total of 0 there is no length to jump to, so 12.4 is reported as 12.
    QTest::newRow("clip of unknown length keeps its last second")
        << QVector<EngineTick>(6, EngineTick{12.4, true, true}) << qint64(0) << qint64(0) << 5 << qint64(12);
    QTest::newRow("a clip still starting stands at 0 without ending")
        << QVector<EngineTick>(8, EngineTick{0.0, true, false}) << qint64(30000000) << qint64(30) << -1 << qint64(0);
    // Being at or past a total of 0 is no end in itself, or a clip of unknown length would stop on
    // its first tick.
    QTest::newRow("length 0 with the clock moving on: never")
        << QVector<EngineTick>{{1.2, true, false}, {2.3, true, false}, {3.1, true, false}} << qint64(0) << qint64(0)
        << -1 << qint64(0);
}

void TestClipEndWatch::ticks()
{
    QFETCH(QVector<EngineTick>, ticks);
    QFETCH(qint64, durationUs);
    QFETCH(qint64, total);
    QFETCH(int, endTick);
    QFETCH(qint64, endPosition);

    // One watch takes the whole row, because the still-tick rule depends on the ticks before.
    ClipEndWatch watch;
    int ended = -1;
    qint64 position = -1;
    for (int i = 0; i < ticks.size(); ++i) {
        const ClipEndWatch::Tick tick =
            watch.next(ticks[i].clock, ticks[i].playing, ticks[i].inputEnded, durationUs, total);
        // Just the first ending tick is kept, so further ticks that also say ended cannot move the
        // index or the position.
        if (tick.ended && ended < 0) {
            ended = i;
            position = tick.position;
        }
    }
    QCOMPARE(ended, endTick);
    // Rows that never end leave position at -1, and their endPosition column is a filler that is
    // not compared.
    if (endTick >= 0)
        QCOMPARE(position, endPosition);
}

QTEST_APPLESS_MAIN(TestClipEndWatch)
#include "tst_clipendwatch.moc"
