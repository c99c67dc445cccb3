/*
 * Drives a window with simulated mouse input and checks its geometry, cursor, state and painted
 * shadow. A drag follows a fixed order: a hover sets resizeRegion(), the press starts the drag,
 * moves change the geometry and the release ends it. Most tests start from the same 400 x 300
 * window at (100, 100), and their expected rectangles are worked out from it. Those that need the
 * title bar set its type first, while others hide it so that the mouse reaches the window itself.
 */
#include "tests/support/widgets/mousedriver.h"

#include "shell/framekit/basewindow.h"
#include "shell/framekit/mytitlebar.h"

#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A framed window as the client's dialogs make one: see-through outside its body.
class FramedWindow : public BaseWindow
{
public:
    FramedWindow()
    {
        setAttribute(Qt::WA_TranslucentBackground);
        // On screen this covers x 100 to 499 and y 100 to 399, both ends included; the drag tests
        // depend on these numbers.
        setGeometry(100, 100, 400, 300);
    }
    MyTitleBar* bar() const { return titleBar; }
};

// Turns a position inside the window into the screen position that MouseDriver is given.
QPoint at(const QWidget& window, int x, int y)
{
    return window.mapToGlobal(QPoint(x, y));
}

}  // namespace

class TestBaseWindow : public QObject
{
    Q_OBJECT
private slots:
    void regionUnderCursor_data();
    void regionUnderCursor();
    void topEdgeWithoutCursorKeepsShapeButResizes();
    void leftEdgeStopsAtMinimumWidth_data();
    void leftEdgeStopsAtMinimumWidth();
    void cornerDragResizesBothWays();
    void bodyDragMovesWindow();
    void titleBarDragMovesWindow();
    void maximiseCoversWorkArea_data();
    void maximiseCoversWorkArea();
    void dragWhileMaximisedRestoresWithoutMoving();
    void minimiseHidesToolWindow_data();
    void minimiseHidesToolWindow();
    void messageReceivedRaisesOnlyShownWindow();
    void mainGeometryOnSmallScreen();
    void shadowFadesOutwardAndGoesWhenMaximised();
};

void TestBaseWindow::regionUnderCursor_data()
{
    QTest::addColumn<QPoint>("local");
    // The rows fix the numbering: 0 top, 1 bottom, 2 left, 3 right, 4 top-left, 5 bottom-left, 6
    // bottom-right, 7 top-right and 8 for the inside.
    QTest::addColumn<int>("region");
    QTest::addColumn<int>("shape");

    // The window is 400 x 300; its title bar lies along the top edge.
    QTest::newRow("left, third pixel") << QPoint(2, 150) << 2 << int(Qt::SizeHorCursor);
    // The grip is three pixels deep, so x = 0 to 2 belongs to the left edge and x = 3 no longer
    // does. On the right it is 397 to 399.
    QTest::newRow("fourth pixel from the left is inside") << QPoint(3, 150) << 8 << int(Qt::ArrowCursor);
    QTest::newRow("top-left pixel") << QPoint(0, 0) << 4 << int(Qt::SizeFDiagCursor);
    QTest::newRow("top-left square, inner corner") << QPoint(2, 2) << 4 << int(Qt::SizeFDiagCursor);
    // This pixel lies in both the left and the top grip; the corner wins over either edge.
    QTest::newRow("top-left square, edge") << QPoint(0, 2) << 4 << int(Qt::SizeFDiagCursor);
    QTest::newRow("right, third pixel") << QPoint(397, 150) << 3 << int(Qt::SizeHorCursor);
    QTest::newRow("fourth pixel from the right is inside") << QPoint(396, 150) << 8 << int(Qt::ArrowCursor);
    QTest::newRow("bottom-right") << QPoint(399, 299) << 6 << int(Qt::SizeFDiagCursor);
    QTest::newRow("bottom-left") << QPoint(1, 298) << 5 << int(Qt::SizeBDiagCursor);
    // The title bar is a widget of its own on top of the window, so this row and the next two show
    // that the grip works through it and ends at the same depth.
    QTest::newRow("top-right on the title bar") << QPoint(398, 1) << 7 << int(Qt::SizeBDiagCursor);
    QTest::newRow("top on the title bar") << QPoint(200, 2) << 0 << int(Qt::SizeVerCursor);
    QTest::newRow("title bar below the grip") << QPoint(200, 3) << 8 << int(Qt::ArrowCursor);
    QTest::newRow("bottom") << QPoint(200, 297) << 1 << int(Qt::SizeVerCursor);
    QTest::newRow("centre") << QPoint(200, 150) << 8 << int(Qt::ArrowCursor);
}

void TestBaseWindow::regionUnderCursor()
{
    QFETCH(QPoint, local);
    QFETCH(int, region);
    QFETCH(int, shape);

    FramedWindow window;
    window.bar()->setTitleBarType(MyTitleBar::TitleCloseOnly);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The bar gets its full width from the layout after the window is shown. Before that, a hover
    // near the right end could miss it.
    QTRY_COMPARE(window.bar()->width(), window.width());

    MouseDriver mouse(&window);
    // A first stop at the centre gives every row the same start, so the result comes from the move
    // to the tested pixel.
    mouse.hover(at(window, 200, 150));
    mouse.hover(at(window, local.x(), local.y()));
    QCOMPARE(window.resizeRegion(), region);
    QCOMPARE(int(window.cursor().shape()), shape);
}

void TestBaseWindow::topEdgeWithoutCursorKeepsShapeButResizes()
{
    FramedWindow window;
    window.hideTitleBar();
    // Affects the cursor shape alone: the region is still reported as the top edge and the drag
    // below still resizes.
    window.setTopResizable(false);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    MouseDriver mouse(&window);
    mouse.hover(at(window, 200, 150));
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    mouse.hover(at(window, 200, 1));
    QCOMPARE(window.resizeRegion(), int(BaseWindow::RegionTop));
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);

    // Screen y 101 is the window's second row, inside the top grip. The edge goes to the cursor's
    // own y of 60, not up by the 41 pixels moved, and the bottom stays at 399: 399 - 60 + 1 = 340
    // high.
    mouse.press(QPoint(300, 101));
    mouse.move(QPoint(300, 60));
    mouse.release(QPoint(300, 60));
    QCOMPARE(window.geometry(), QRect(100, 60, 400, 340));
}

void TestBaseWindow::leftEdgeStopsAtMinimumWidth_data()
{
    QTest::addColumn<int>("cursorX");
    QTest::addColumn<QRect>("expected");

    // Right edge at x = 499, minimum width 300.
    QTest::newRow("outward") << 40 << QRect(40, 100, 460, 300);
    // The right edge stays put: 499 - 180 + 1 = 320 wide.
    QTest::newRow("inward, above the minimum") << 180 << QRect(180, 100, 320, 300);
    // 499 - 199 = 300 equals the minimum, and the step is already refused. The window keeps its
    // last accepted geometry instead of being set to 300 wide; with a single move that is the
    // starting one.
    QTest::newRow("inward, at the minimum") << 199 << QRect(100, 100, 400, 300);
    QTest::newRow("inward, past the minimum") << 260 << QRect(100, 100, 400, 300);
}

void TestBaseWindow::leftEdgeStopsAtMinimumWidth()
{
    QFETCH(int, cursorX);
    QFETCH(QRect, expected);

    FramedWindow window;
    window.hideTitleBar();
    window.setMinimumWidth(300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    MouseDriver mouse(&window);
    mouse.hover(QPoint(101, 250));
    QCOMPARE(window.resizeRegion(), int(BaseWindow::RegionLeft));
    mouse.press(QPoint(101, 250));
    mouse.move(QPoint(cursorX, 250));
    mouse.release(QPoint(cursorX, 250));
    QCOMPARE(window.geometry(), expected);
}

void TestBaseWindow::cornerDragResizesBothWays()
{
    FramedWindow window;
    window.hideTitleBar();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    MouseDriver mouse(&window);
    mouse.hover(QPoint(499, 399));
    QCOMPARE(window.resizeRegion(), int(BaseWindow::RegionBottomRight));
    mouse.press(QPoint(499, 399));
    // The new size is the distance from the fixed top-left corner to the cursor: 560 - 100 = 460
    // and 430 - 100 = 330.
    mouse.move(QPoint(560, 430));
    mouse.release(QPoint(560, 430));
    QCOMPARE(window.geometry(), QRect(100, 100, 460, 330));
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
}

void TestBaseWindow::bodyDragMovesWindow()
{
    FramedWindow window;
    window.hideTitleBar();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    MouseDriver mouse(&window);
    mouse.hover(QPoint(300, 250));
    mouse.press(QPoint(300, 250));
    mouse.move(QPoint(320, 240));
    // Two moves show that offsets are not added up twice. The cursor ends (50, 30) from the press,
    // so the window ends at (150, 130); adding (20, -10) and (50, 30) would give (170, 120).
    mouse.move(QPoint(350, 280));
    mouse.release(QPoint(350, 280));
    QCOMPARE(window.geometry(), QRect(150, 130, 400, 300));
}

void TestBaseWindow::titleBarDragMovesWindow()
{
    FramedWindow window;
    window.bar()->setTitleBarType(MyTitleBar::TitleCloseOnly);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.bar()->width(), window.width());

    MouseDriver mouse(&window);
    const QPoint start = at(window, 150, 20);
    // Makes sure the press lands on the bar itself and not on one of its children or on the window
    // body, so the drag is really the bar's.
    QCOMPARE(mouse.receiverAt(start), window.bar());
    mouse.hover(start);
    mouse.press(start);
    mouse.move(start + QPoint(25, 15));
    mouse.move(start + QPoint(60, 40));
    mouse.release(start + QPoint(60, 40));
    QCOMPARE(window.geometry(), QRect(160, 140, 400, 300));
}

void TestBaseWindow::maximiseCoversWorkArea_data()
{
    QTest::addColumn<bool>("shadow");
    QTest::addColumn<int>("grow");
    // The shadow takes a 10 pixel margin inside the window. The window is made larger by that much
    // on each side so that its visible body, not the shadow, meets the edges of the work area.
    QTest::newRow("with shadow") << true << 10;
    QTest::newRow("without shadow") << false << 0;
}

void TestBaseWindow::maximiseCoversWorkArea()
{
    QFETCH(bool, shadow);
    QFETCH(int, grow);

    FramedWindow window;
    window.setShadow(shadow);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    window.onButtonMaxClicked();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A work area of 800 x 600 at (0, 0) would give (-10, -10) and 820 x 620 with the shadow, and
    // the area itself without it.
    QCOMPARE(window.geometry(), area.adjusted(-grow, -grow, grow, grow));
    QVERIFY(window.isMaximised());
    QVERIFY(!window.isResizable());
    QVERIFY(!window.isMaximized());  // only resized, never in the window system's maximised state

    window.onButtonRestoreClicked();
    // The geometry from before maximising has to be remembered, since nothing else here sets it
    // again.
    QCOMPARE(window.geometry(), QRect(100, 100, 400, 300));
    QVERIFY(!window.isMaximised());
    QVERIFY(window.isResizable());
}

void TestBaseWindow::dragWhileMaximisedRestoresWithoutMoving()
{
    FramedWindow window;
    // The bar announces a restore and the window carries it out; the test makes this link itself.
    connect(window.bar(), &MyTitleBar::signalButtonRestoreClicked, &window, &BaseWindow::onButtonRestoreClicked);
    window.bar()->setTitleBarType(MyTitleBar::TitleMain);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Bar and window are put into the maximised state separately, because only the way back is
    // connected here.
    window.bar()->onButtonMaxClicked();
    window.onButtonMaxClicked();
    QVERIFY(window.isMaximised());

    QSignalSpy restored(window.bar(), &MyTitleBar::signalButtonRestoreClicked);
    MouseDriver mouse(&window);
    const QPoint body = at(window, window.width() / 2, window.height() / 2);
    mouse.hover(body);
    mouse.press(body);
    // The first move of the drag restores the window and does nothing more: it returns to (100,
    // 100) and is not shifted by the (40, 40) of the cursor.
    mouse.move(body + QPoint(40, 40));
    QCOMPARE(restored.count(), 1);
    QCOMPARE(window.geometry(), QRect(100, 100, 400, 300));
    QVERIFY(!window.bar()->maximizeButton()->isHidden());
    QVERIFY(window.bar()->restoreButton()->isHidden());
    mouse.release(body + QPoint(40, 40));
}

void TestBaseWindow::minimiseHidesToolWindow_data()
{
    QTest::addColumn<bool>("tool");
    QTest::newRow("tool window") << true;
    QTest::newRow("ordinary window") << false;
}

void TestBaseWindow::minimiseHidesToolWindow()
{
    QFETCH(bool, tool);

    FramedWindow window;
    // Must come before show(), as changing the flags of a shown window hides it.
    if (tool)
        window.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.onButtonMinClicked();
    // Exactly one of the two happens: a tool window is hidden and not minimised, an ordinary one
    // the other way round.
    QCOMPARE(window.isHidden(), tool);
    QCOMPARE(window.isMinimized(), !tool);
}

void TestBaseWindow::messageReceivedRaisesOnlyShownWindow()
{
    FramedWindow window;
    // Kept for comparison: whatever is done to bring the window forward must leave its flags as
    // they were.
    const Qt::WindowFlags flags = window.windowFlags();
    window.sltMessageReceived(QStringLiteral("message from other instance."));
    // A message does not bring up a window that was never shown.
    QVERIFY(window.isHidden());
    QCOMPARE(window.windowFlags(), flags);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.showMinimized();
    QTRY_VERIFY(window.isMinimized());
    window.sltMessageReceived(QString());
    QVERIFY(window.isVisible());
    QTRY_VERIFY(!window.isMinimized());
    QCOMPARE(window.windowFlags(), flags);
}

void TestBaseWindow::mainGeometryOnSmallScreen()
{
    // The offscreen screen is smaller than the 1320 x 720 that the main window asks for: the
    // window then fills the screen and may not shrink below it.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // One side that is large enough already rules the test out, as both must be smaller.
    if (screen.width() >= 1320 || screen.height() >= 720)
        QSKIP("needs a screen smaller than 1320 x 720");
    BaseWindow window;
    window.initMainGeometry(150, 100);
    // The window sits at (0, 0) even though 150 and 100 were passed in.
    QCOMPARE(window.geometry(), QRect(QPoint(0, 0), screen.size()));
    QCOMPARE(window.minimumSize(), screen.size());
}

void TestBaseWindow::shadowFadesOutwardAndGoesWhenMaximised()
{
    FramedWindow window;
    window.hideTitleBar();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QImage normal = window.grab().toImage();
    // Half-way down, the row crosses only the left and right shadow and stays clear of the
    // corners. Pixels 0 to 9 are shadow and pixel 15 is body.
    const int row = normal.height() / 2;
    QCOMPARE(qAlpha(normal.pixel(15, row)), 255);
    QCOMPARE(normal.pixelColor(15, row).rgb(), QColor(38, 43, 48).rgb());
    int previous = 255;
    for (int x = 9; x >= 0; --x) {
        const int alpha = qAlpha(normal.pixel(x, row));
        // Going outward the alpha may stay level or fall, but not rise.
        QVERIFY2(alpha <= previous, qPrintable(QStringLiteral("alpha rises at x = %1").arg(x)));
        previous = alpha;
    }
    // The loop alone would also accept a missing or an even shadow, so both ends are pinned:
    // clearly visible beside the body, almost gone at the rim.
    QVERIFY(qAlpha(normal.pixel(9, row)) >= 80);
    QVERIFY(qAlpha(normal.pixel(0, row)) <= 10);

    window.onButtonMaxClicked();
    const QImage maximised = window.grab().toImage();
    // The 10 pixel margin is still there when maximised but stays empty, so pixel 5 is clear while
    // pixel 15 is body.
    QCOMPARE(qAlpha(maximised.pixel(5, maximised.height() / 2)), 0);
    QCOMPARE(qAlpha(maximised.pixel(15, maximised.height() / 2)), 255);
}

QTEST_MAIN(TestBaseWindow)
#include "tst_basewindow.moc"
