// The floating control bar of the libvlc window: fed by the engine's reports, reporting the user's
// actions, with its hover tips.
#include <QtTest>

#include <QLabel>
#include <QPushButton>

#include "ZebPlayer/windows/playcontroller.h"
#include "ZebPlayer/windows/playerslider.h"

// Drives the control bar from both sides without an engine behind it. Slots are called with the
// state numbers, lengths and times an engine would report, and the buttons, texts and slider are
// read back. In the other direction, clicks and hover events are sent to the child widgets and
// signal spies record what the bar emits. Each test builds its own bar, so no state carries over
// from one to the next.
class TestPlayController : public QObject
{
    Q_OBJECT

private slots:
    void isAFloatingToolWindow();
    void states_data();
    void states();
    void programmaticValuesAreNotSeeks();
    void cacheBeforeAnyLength();
    void buttons();
    void volumeButtonReportsItsTopCentre();
    void tips_data();
    void tips();
};

void TestPlayController::isAFloatingToolWindow()
{
    PlayController bar(nullptr);
    QVERIFY(bar.isWindow());
    QVERIFY(bar.windowFlags() & Qt::Tool);
    QVERIFY(bar.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(bar.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(bar.height(), 90);
    // The bar has not been shown, so isVisible() would be false for both buttons. isVisibleTo()
    // tells which one would appear with the bar.
    QVERIFY(bar.button("pushButton_play")->isVisibleTo(&bar));
    QVERIFY(!bar.button("pushButton_pause")->isVisibleTo(&bar));
}

void TestPlayController::states_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("playShown");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("total");
    QTest::addColumn<int>("sliderValue");

    // Fed before: a length of 3700 s and a time of 1234 s.
    QTest::newRow("playing") << 3 << false << "00:20:34" << "01:01:40" << 1234;
    // 1234 s is 20 * 60 + 34, and 3700 s is 3600 + 60 + 40. Pausing swaps the button and leaves
    // both times alone.
    QTest::newRow("paused") << 4 << true << "00:20:34" << "01:01:40" << 1234;
    // Both texts and the handle go back to zero, but the slider's maximum stays at 3700, as
    // states() checks for every row.
    QTest::newRow("stopped resets") << 5 << true << "00:00:00" << "00:00:00" << 0;
    QTest::newRow("ended resets like stopped") << 6 << true << "00:00:00" << "00:00:00" << 0;
    // State 9 moves the time and the handle to the full length while the pause button stays up, so
    // the bar still counts as playing.
    QTest::newRow("intro ended: to the end") << 9 << false << "01:01:40" << "01:01:40" << 3700;
}

void TestPlayController::states()
{
    QFETCH(int, state);
    QFETCH(bool, playShown);
    QFETCH(QString, current);
    QFETCH(QString, total);
    QFETCH(int, sliderValue);

    PlayController bar(nullptr);
    // Starting from state 3 puts the pause button up, so the rows that expect the play button need
    // a real swap to pass.
    bar.slotStateChanged(3);
    bar.slotVideoAllTime(3700);
    bar.slotPlayCurrentTime(1234);
    bar.slotStateChanged(state);
    QCOMPARE(bar.button("pushButton_play")->isVisibleTo(&bar), playShown);
    QCOMPARE(bar.button("pushButton_pause")->isVisibleTo(&bar), !playShown);
    QCOMPARE(bar.currentTimeText(), current);
    QCOMPARE(bar.totalTimeText(), total);
    QCOMPARE(bar.slider()->value(), sliderValue);
    QCOMPARE(bar.slider()->maximum(), 3700);
}

void TestPlayController::programmaticValuesAreNotSeeks()
{
    PlayController bar(nullptr);
    QSignalSpy seeks(&bar, &PlayController::sigVideoChange);
    bar.slotVideoAllTime(600);
    bar.slotPlayCurrentTime(100);
    // With a length of 600, state 9 moves the handle to 600 and state 5 back to 0. If such moves
    // were reported as seeks, ordinary progress would make the player jump.
    bar.slotStateChanged(9);
    bar.slotStateChanged(5);
    QCOMPARE(seeks.count(), 0);
    // Emitting the slider's own signal stands for a user's press; the bar must pass the value on
    // once, unchanged.
    emit bar.slider()->sigValueChanged(250);
    QCOMPARE(seeks.count(), 1);
    QCOMPARE(seeks.first().first().toInt(), 250);
}

void TestPlayController::cacheBeforeAnyLength()
{
    PlayController bar(nullptr);
    bar.slotPlayCache(80); // no length yet: nothing ahead of the handle is buffered
    // White stops at 0 and grey starts 0.00004 later, which makes a hard edge instead of a fade.
    // Without a length the 80 must not turn into a share of the groove.
    QVERIFY(bar.slider()->styleSheet().contains(QLatin1String("stop:0.000000 #FFFFFF, stop:0.000040 #888888")));
    bar.slotVideoAllTime(100);
    bar.slotPlayCache(50);
    // Once the length is known, 50 of 100 s puts the end of the white part at 0.5.
    QVERIFY(bar.slider()->styleSheet().contains(QLatin1String("stop:0.500000 #FFFFFF")));
}

void TestPlayController::buttons()
{
    PlayController bar(nullptr);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy play(&bar, &PlayController::sigPlay);
    QSignalSpy pause(&bar, &PlayController::sigPause);
    QSignalSpy stop(&bar, &PlayController::sigStop);
    QSignalSpy exitFull(&bar, &PlayController::sigExitFull);
    QSignalSpy choose(&bar, &PlayController::sigChooseChapter);

    // The click itself swaps play for pause, with no state report in between. The next click
    // relies on this, as it needs the pause button on screen.
    QTest::mouseClick(bar.button("pushButton_play"), Qt::LeftButton);
    QCOMPARE(play.count(), 1);
    QVERIFY(bar.button("pushButton_pause")->isVisible());
    QTest::mouseClick(bar.button("pushButton_pause"), Qt::LeftButton);
    QCOMPARE(pause.count(), 1);
    QVERIFY(bar.button("pushButton_play")->isVisible());

    // Stop does not swap the buttons: the engine's stopped report does.
    bar.slotStateChanged(3);
    QTest::mouseClick(bar.button("pushButton_stop"), Qt::LeftButton);
    QCOMPARE(stop.count(), 1);
    // The signal carries a flag, and a stop by the user must send true.
    QCOMPARE(stop.first().first().toBool(), true);
    QVERIFY(bar.button("pushButton_pause")->isVisible());

    QTest::mouseClick(bar.button("pushButton_choose"), Qt::LeftButton);
    QCOMPARE(choose.count(), 1);
    // Clicked last because it also hides the bar, and the checks before it need visible buttons.
    QTest::mouseClick(bar.button("pushButton_exitFull"), Qt::LeftButton);
    QCOMPARE(exitFull.count(), 1);
    QVERIFY(!bar.isVisible());
}

void TestPlayController::volumeButtonReportsItsTopCentre()
{
    PlayController bar(nullptr);
    // The bar is placed away from the screen's origin, so a position given in the bar's own
    // coordinates would not match the global one expected below.
    bar.setGeometry(100, 500, 900, 90);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy volume(&bar, &PlayController::sigVoiceChange);
    QPushButton* button = bar.button("pushButton_volume");
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(volume.count(), 1);
    const QPoint corner = button->mapToGlobal(QPoint(0, 0));
    // The reported point is global: the middle of the button across, its top edge down. The corner
    // is read from the shown window, so the check holds wherever the bar really ends up.
    QCOMPARE(volume.first().at(0).toInt(), corner.x() + button->width() / 2);
    QCOMPARE(volume.first().at(1).toInt(), corner.y());
}

void TestPlayController::tips_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("tip");
    QTest::newRow("play") << "pushButton_play" << "播放";
    QTest::newRow("stop") << "pushButton_stop" << "停止";
    QTest::newRow("next") << "pushButton_next" << "下一课";
    QTest::newRow("download") << "pushButton_down" << "下载";
    QTest::newRow("volume") << "pushButton_volume" << "音量";
    QTest::newRow("leave full screen") << "pushButton_exitFull" << "退出全屏";
    // An empty tip means that hovering must leave the label hidden.
    QTest::newRow("list: no tip") << "pushButton_choose" << "";
}

void TestPlayController::tips()
{
    QFETCH(QString, button);
    QFETCH(QString, tip);
    PlayController bar(nullptr);
    bar.resize(900, 90);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QPushButton* target = bar.button(button);
    QEvent enter(QEvent::Enter);
    // The event is sent straight to the button, so the result does not depend on where the real
    // mouse pointer is, and it is handled before sendEvent returns.
    QApplication::sendEvent(target, &enter);
    QLabel* label = bar.tipLabel();
    QCOMPARE(label->isVisible(), !tip.isEmpty());
    if (!tip.isEmpty()) {
        QCOMPARE(label->text(), tip);
        // The label's x is compared in the bar's coordinates, so the button's centre is mapped up
        // to the bar first, through any containers in between.
        const QPoint centre = target->mapTo(&bar, QPoint(target->width() / 2, 0));
        QCOMPARE(label->x() + label->width() / 2, centre.x());
        // bottom() is the last row inside the label, hence the + 1. The label ends where row 30 of
        // the bar begins.
        QCOMPARE(label->geometry().bottom() + 1, 30); // touches the top of the bar's controls
    }
    QEvent leave(QEvent::Leave);
    // The leave goes to the bar and not to the button: leaving the bar as a whole must hide the
    // tip.
    QApplication::sendEvent(&bar, &leave);
    QVERIFY(!label->isVisible());
}

QTEST_MAIN(TestPlayController)
#include "tst_playcontroller.moc"
