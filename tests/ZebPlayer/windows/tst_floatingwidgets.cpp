// The small widgets drawn over the picture: the painted bar, and the floating list button and
// tip of the libvlc window.
#include <QtTest>

#include "ZebPlayer/windows/globalbutton.h"
#include "ZebPlayer/windows/globallabel.h"
#include "ZebPlayer/windows/playstatusbar.h"

// Checks the overlay widgets directly, without a player window around them. The bar is rendered
// into a transparent image and one pixel is read back, so its own painting is measured apart from
// any background. The button and the tip are built without a parent and queried for window flags,
// size and opacity, and the button must signal on repeated leave events.
class TestFloatingWidgets : public QObject
{
    Q_OBJECT

private slots:
    void statusBarPaintsItsColour_data();
    void statusBarPaintsItsColour();
    void globalButtonReportsEveryLeave();
    void floatingWindows();
};

void TestFloatingWidgets::statusBarPaintsItsColour_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("painted");
    // An invalid colour tells the test to skip the setter, which leaves the bar at its built-in
    // colour.
    QTest::newRow("default: black at 189") << QColor() << QColor(0, 0, 0, 189);
    QTest::newRow("transparent paints nothing") << QColor(0, 0, 0, 0) << QColor(0, 0, 0, 0);
    QTest::newRow("opaque blue") << QColor(45, 183, 255, 255) << QColor(45, 183, 255, 255);
}

void TestFloatingWidgets::statusBarPaintsItsColour()
{
    QFETCH(QColor, colour);
    QFETCH(QColor, painted);
    PlayStatusBar bar(nullptr);
    bar.resize(40, 20);
    if (colour.isValid())
        bar.setBackgroundColor(colour.red(), colour.green(), colour.blue(), colour.alpha());
    QImage image(bar.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps the default widget background out, so the
    // pixel holds just what the bar paints.
    bar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor pixel = image.pixelColor(20, 10);
    QCOMPARE(pixel.alpha(), painted.alpha());
    // Colour is compared at full alpha alone, since blending a translucent colour may round its
    // channels.
    if (painted.alpha() == 255)
        QCOMPARE(pixel.rgb(), painted.rgb());
}

void TestFloatingWidgets::globalButtonReportsEveryLeave()
{
    GlobalButton button(nullptr, 0.6);
    QSignalSpy left(&button, &GlobalButton::sigHideGlobalBtn);
    for (int i = 0; i < 3; ++i) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
    }
    QCOMPARE(left.count(), 3);
}

void TestFloatingWidgets::floatingWindows()
{
    GlobalButton button(nullptr, 0.6);
    QVERIFY(button.isWindow());
    QCOMPARE(button.size(), QSize(30, 137));
    QVERIFY(button.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(qAbs(button.windowOpacity() - 0.6) < 0.01);
    GlobalLabel tip(nullptr, 0.7);
    QVERIFY(tip.isWindow());
    QVERIFY(tip.windowFlags() & Qt::Tool);
    // Qt keeps window opacity in 255 steps, so 0.7 reads back as 178 / 255, about 0.698.
    QVERIFY(qAbs(tip.windowOpacity() - 0.7) < 0.01);
}

QTEST_MAIN(TestFloatingWidgets)
#include "tst_floatingwidgets.moc"
