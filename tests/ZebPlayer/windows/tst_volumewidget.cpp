// The volume pop-up: levels, the mute switch, its picture, leaving it and its placement.
#include <QtTest>

#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "ZebPlayer/windows/volumewidget.h"

// Each test builds its own VolumeWidget, so no level or mute state passes from one test to the
// next. mute() runs once for each row of mute_data().
class TestVolumeWidget : public QObject
{
    Q_OBJECT

private slots:
    void startsAtHalf();
    void mute_data();
    void mute();
    void leavingOntoAChildIsNotLeaving();
    void moveToPointPutsTheBottomAboveTheRow();
};

void TestVolumeWidget::startsAtHalf()
{
    VolumeWidget popup(nullptr);
    QCOMPARE(popup.value(), 50);
    QCOMPARE(popup.valueLabel()->text(), QStringLiteral("50"));
    QCOMPARE(popup.muteButton()->property("picture").toString(), QStringLiteral("halfVolume.png"));
    QVERIFY(!popup.isMuted());
    QCOMPARE(popup.size(), QSize(58, 212));
}

void TestVolumeWidget::mute_data()
{
    // Steps: a number sets the slider, "m" clicks the mute button.
    QTest::addColumn<QStringList>("steps");
    // The values sent with sigSliderValueChanged, in order. The list can be shorter than the
    // steps, as a step that leaves the slider where it is sends nothing.
    QTest::addColumn<QList<int>>("reported");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<QString>("picture");

    QTest::newRow("mute, then unmute returns to the level")
        << QStringList{"73", "m", "m"} << QList<int>{73, 0, 73} << 73 << false << "littleVolume.png";
    QTest::newRow("mute") << QStringList{"73", "m"} << QList<int>{73, 0} << 0 << true << "mute.png";
    // The button treats a slider dragged to 0 like a muted one: the click brings back a level,
    // here the 50 the pop-up started with, instead of muting again.
    QTest::newRow("dragged to 0, the button restores 50") << QStringList{"0", "m"} << QList<int>{0, 50} << 50
                                                           << false << "halfVolume.png";
    // The slider already stands at 50, so the first step reports nothing and the list starts with
    // 49.
    QTest::newRow("50 is half") << QStringList{"50", "49", "50"} << QList<int>{49, 50} << 50 << false
                                << "halfVolume.png";
    QTest::newRow("51 is loud") << QStringList{"51"} << QList<int>{51} << 51 << false << "littleVolume.png";
    QTest::newRow("1 is half") << QStringList{"1"} << QList<int>{1} << 1 << false << "halfVolume.png";
    // The level to restore is the latest one above 0: after 80, mute and a drag to 30, the second
    // mute keeps 30, and the last click returns there and not to 80.
    QTest::newRow("muted, dragged up, muted again, restored")
        << QStringList{"80", "m", "30", "m", "m"} << QList<int>{80, 0, 30, 0, 30} << 30 << false
        << "halfVolume.png";
}

void TestVolumeWidget::mute()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, reported);
    QFETCH(int, level);
    QFETCH(bool, muted);
    QFETCH(QString, picture);

    VolumeWidget popup(nullptr);
    // Connected after construction, so that only the steps below are counted.
    QSignalSpy changes(&popup, &VolumeWidget::sigSliderValueChanged);
    for (const QString& step : steps) {
        if (step == QLatin1String("m"))
            QTest::mouseClick(popup.muteButton(), Qt::LeftButton);
        else
            popup.slider()->setValue(step.toInt());
    }
    QList<int> values;
    for (const QList<QVariant>& change : changes)
        values << change.first().toInt();
    QCOMPARE(values, reported);
    QCOMPARE(popup.value(), level);
    QCOMPARE(popup.valueLabel()->text(), QString::number(level));
    QCOMPARE(popup.isMuted(), muted);
    QCOMPARE(popup.muteButton()->property("picture").toString(), picture);
}

// A Leave event carries no position, so the real cursor is placed before each one is sent. The
// first Leave must change nothing, and the second must give one signal and clear isMouseInside().
void TestVolumeWidget::leavingOntoAChildIsNotLeaving()
{
    VolumeWidget popup(nullptr);
    popup.move(300, 200);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QSignalSpy left(&popup, &VolumeWidget::sigLeaveWidget);

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&popup, &enter);
    QVERIFY(popup.isMouseInside());

    // The pointer went onto the slider: still inside the pop-up's rectangle.
    QCursor::setPos(popup.slider()->mapToGlobal(popup.slider()->rect().center()));
    QEvent leaveToChild(QEvent::Leave);
    QApplication::sendEvent(&popup, &leaveToChild);
    QCOMPARE(left.count(), 0);
    QVERIFY(popup.isMouseInside());

    // 20 pixels past the right edge, at half the height.
    QCursor::setPos(popup.mapToGlobal(QPoint(popup.width() + 20, popup.height() / 2)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&popup, &leave);
    QCOMPARE(left.count(), 1);
    QVERIFY(!popup.isMouseInside());
}

void TestVolumeWidget::moveToPointPutsTheBottomAboveTheRow()
{
    VolumeWidget popup(nullptr);
    popup.moveToPoint(120, 500);
    // The y of the point is the row's top: 500 - 212 = 288 becomes the pop-up's top.
    // QRect::bottom() is top + height - 1, so 288 + 212 - 1 = 499, the last pixel row above 500.
    QCOMPARE(popup.geometry(), QRect(120, 500 - 212, 58, 212));
    QCOMPARE(popup.geometry().bottom(), 499);
}

QTEST_MAIN(TestVolumeWidget)
#include "tst_volumewidget.moc"
