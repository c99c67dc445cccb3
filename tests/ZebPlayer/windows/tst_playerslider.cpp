// The progress slider: a press jumps and is reported once, the time bubble's text and place,
// and the buffered range drawn right of the handle.
#include <QtTest>

#include <QCursor>
#include <QMouseEvent>
#include <QStyle>

#include "ZebPlayer/windows/playerresources.h"
#include "ZebPlayer/windows/playerslider.h"
#include "ZebPlayer/windows/silderlabel.h"

namespace {
// Other covers whatever is neither buffered nor unbuffered groove, such as the handle.
enum class Look { White, Grey, Other };

Look lookOf(QRgb pixel)
{
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    if (r > 250 && g > 250 && b > 250)
        return Look::White;
    // 0x88 is 136, so each channel may lie from 121 to 151 and still count as the grey of the
    // unbuffered part.
    if (qAbs(r - 0x88) < 16 && qAbs(g - 0x88) < 16 && qAbs(b - 0x88) < 16)
        return Look::Grey;
    return Look::Other;
}

// The groove's look at a fraction of the slider's width, on its middle row.
Look grooveAt(QWidget* slider, double fraction)
{
    const QImage image = slider->grab().toImage();
    // The image's own width is used, which stays right on scaled displays. For 500 columns, 0.97 *
    // 499 gives column 484, and a fraction of 1.0 gives the last column, 499.
    return lookOf(image.pixel(int(fraction * (image.width() - 1)), image.height() / 2));
}

void sendMouse(QWidget* target, QEvent::Type type, const QPoint& local, Qt::MouseButtons buttons)
{
    // Qt separates the button that caused an event from the buttons held during it. A move has no
    // causing button, and callers pass NoButton as held for a release.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}
} // namespace

// Lets Look travel through QVariant, which the test data columns need. It must stand outside the
// unnamed namespace and before the first use in a column.
Q_DECLARE_METATYPE(Look)

class TestPlayerSlider : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pressJumpsAndIsReportedOnce_data();
    void pressJumpsAndIsReportedOnce();
    void bubbleShowsTimeUnderPointer_data();
    void bubbleShowsTimeUnderPointer();
    void bubbleStaysOverTheSlider_data();
    void bubbleStaysOverTheSlider();
    void bufferedRange_data();
    void bufferedRange();

private:
    // Static because Qt takes a plain function pointer as message handler; the collected texts
    // must therefore be static as well.
    static void messages(QtMsgType type, const QMessageLogContext&, const QString& text);
    static QStringList s_warnings;
};

QStringList TestPlayerSlider::s_warnings;

void TestPlayerSlider::messages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Debug output is dropped. Warnings, such as those Qt prints for a style sheet it cannot
    // parse, are kept for bufferedRange().
    if (type != QtDebugMsg)
        s_warnings << text;
}

void TestPlayerSlider::initTestCase()
{
    // Runs once before the first test, so the resources are in place before any slider is built.
    PlayerResources::ensureLoaded();
}

void TestPlayerSlider::pressJumpsAndIsReportedOnce_data()
{
    QTest::addColumn<double>("fraction");
    QTest::newRow("near the start") << 0.1;
    QTest::newRow("middle") << 0.5;
    QTest::newRow("near the end") << 0.93;
}

void TestPlayerSlider::pressJumpsAndIsReportedOnce()
{
    QFETCH(double, fraction);
    PlayerSlider slider(nullptr);
    slider.setRange(0, 1800);
    slider.setFixedSize(600, 10);
    slider.setCacheValue(0, true);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    QSignalSpy pressed(&slider, &PlayerSlider::sigValueChanged);
    QSignalSpy moved(&slider, &QSlider::sliderMoved);

    const QPoint at(int(fraction * slider.width()), 5);
    // Expected value by Qt's own mapping over the full width: the middle row presses x = 300 of
    // 600, which is 900 of 1800.
    const int expected = QStyle::sliderValueFromPosition(0, 1800, at.x(), slider.width(), false);
    sendMouse(&slider, QEvent::MouseButtonPress, at, Qt::LeftButton);
    sendMouse(&slider, QEvent::MouseButtonRelease, at, Qt::NoButton);

    QCOMPARE(pressed.count(), 1);
    QCOMPARE(pressed.first().first().toInt(), expected);
    QCOMPARE(slider.value(), expected);
    // The press may be reported through sigValueChanged alone. A sliderMoved as well would
    // announce the same jump twice.
    QCOMPARE(moved.count(), 0);
}

void TestPlayerSlider::bubbleShowsTimeUnderPointer_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("text");
    // 307 s is 5 * 60 + 7. Below an hour the text has two fields, and from 3600 s on it has three.
    QTest::newRow("5 min 7 s") << 307 << "05:07";
    QTest::newRow("one hour") << 3600 << "01:00:00";
    QTest::newRow("just below an hour") << 3599 << "59:59";
    // 360000 s is 100 hours, and the two-digit hour field then shows 00.
    QTest::newRow("100 hours keep two digits") << 360000 << "00:00:00";
}

void TestPlayerSlider::bubbleShowsTimeUnderPointer()
{
    QFETCH(int, maximum);
    QFETCH(QString, text);
    PlayerSlider slider(nullptr);
    slider.setRange(0, maximum);
    slider.setFixedSize(400, 10);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&slider, &enter);
    QVERIFY(slider.timeBubble()->isVisible());
    // x = 400 lies one past the last pixel and stands for the maximum itself. By the mapping of
    // the press test, x = 399 would be 3591 of 3600 and show 59:51.
    sendMouse(&slider, QEvent::MouseMove, QPoint(slider.width(), 5), Qt::NoButton);
    QCOMPARE(slider.timeBubble()->text(), text);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&slider, &leave);
    QVERIFY(!slider.timeBubble()->isVisible());
}

void TestPlayerSlider::bubbleStaysOverTheSlider_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("pointerX");
    QTest::newRow("pointer at the left end") << 400 << 0;
    QTest::newRow("pointer in the middle") << 400 << 200;
    QTest::newRow("pointer at the right end") << 400 << 399;
    QTest::newRow("slider narrower than the bubble") << 30 << 15;
}

void TestPlayerSlider::bubbleStaysOverTheSlider()
{
    QFETCH(int, width);
    QFETCH(int, pointerX);
    QWidget window;
    window.resize(width + 200, 100);
    // Declared after its parent window, so it is destroyed first and the window does not try to
    // delete an object on the stack.
    PlayerSlider slider(&window);
    slider.setRange(0, 3600);
    // The window leaves 100 pixels free on both sides, so a bubble held back by the window's edge
    // instead of the slider's would be noticed.
    slider.setGeometry(100, 60, width, 10);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    sendMouse(&slider, QEvent::MouseMove, QPoint(pointerX, 5), Qt::NoButton);

    const SilderLabel* bubble = slider.timeBubble();
    const QPoint origin = slider.mapToGlobal(QPoint(0, 0));
    const int left = origin.x();
    const int right = origin.x() + width;
    // The bubble is placed in global coordinates, with a gap of 5 pixels between its lower edge
    // and the slider's top.
    QCOMPARE(bubble->y(), origin.y() - bubble->height() - 5);
    if (bubble->width() > width) {
        // A bubble wider than the slider cannot keep both ends inside, so its right edge lines up
        // with the slider's.
        QCOMPARE(bubble->x() + bubble->width(), right);
    } else {
        QVERIFY2(bubble->x() >= left && bubble->x() + bubble->width() <= right,
                 qPrintable(QStringLiteral("bubble %1..%2, slider %3..%4")
                                .arg(bubble->x()).arg(bubble->x() + bubble->width()).arg(left).arg(right)));
        const int centred = origin.x() + pointerX - bubble->width() / 2;
        // Exact centring is required just where it fits. With the pointer at 0, the centred bubble
        // would start left of the slider, so there the bounds check above is the whole test.
        if (centred >= left && centred + bubble->width() <= right)
            QCOMPARE(bubble->x(), centred);
    }
}

void TestPlayerSlider::bufferedRange_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("cache");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<Look>("justRightOfHandle");
    QTest::addColumn<Look>("nearTheEnd");

    // Maximum 100 over the slider's width; the handle at value.
    QTest::newRow("reset: all grey") << 20 << 80 << true << Look::Grey << Look::Grey;
    // The handle stands at 20, so the probe at 26 falls in the buffered part and the one at 97
    // lies beyond 60.
    QTest::newRow("buffered to 60: white, then grey") << 20 << 60 << false << Look::White << Look::Grey;
    QTest::newRow("past the maximum: all white") << 20 << 140 << false << Look::White << Look::White;
    // A buffer end of 30 lies behind the handle at 50 and must not colour anything to its right.
    QTest::newRow("behind the handle: nothing ahead buffered") << 50 << 30 << false << Look::Grey << Look::Grey;
    // No groove is left to the right of the handle, so the two looks are fillers; this row checks
    // that the style sheet raises no warning.
    QTest::newRow("handle at the maximum") << 100 << 100 << false << Look::Other << Look::Other;
}

void TestPlayerSlider::bufferedRange()
{
    QFETCH(int, value);
    QFETCH(int, cache);
    QFETCH(bool, reset);
    QFETCH(Look, justRightOfHandle);
    QFETCH(Look, nearTheEnd);

    PlayerSlider slider(nullptr);
    slider.setRange(0, 100);
    slider.setValue(value);
    slider.setFixedSize(500, 10);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    s_warnings.clear();
    // Installed around these two calls alone, so messages from creating and showing the slider do
    // not count.
    const QtMessageHandler previous = qInstallMessageHandler(&TestPlayerSlider::messages);
    slider.setCacheValue(cache, reset);
    slider.grab(); // the style sheet is applied as the slider paints
    // Restored before the checks, because a failing check returns from the function and would
    // leave the handler in place for later tests.
    qInstallMessageHandler(previous);

    QVERIFY2(s_warnings.isEmpty(), qPrintable(s_warnings.join('\n')));
    if (value < 100) {
        // Six steps past the value keeps the probe clear of the handle: value 20 reads at 0.26. At
        // value 100 it would be 1.06, outside the image, hence the condition above.
        QCOMPARE(grooveAt(&slider, (value + 6) / 100.0), justRightOfHandle);
        QCOMPARE(grooveAt(&slider, 0.97), nearTheEnd);
    }
}

QTEST_MAIN(TestPlayerSlider)
#include "tst_playerslider.moc"
