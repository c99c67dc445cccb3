// The collapsible splitter: reports once per change of the list's visibility, the toggle, and the
// limit on the list's width.

#include "lesson/slidingwindow.h"

#include "tests/support/widgets/mousedriver.h"

#include <QSignalSpy>
#include <QSplitter>
#include <QtTest>

// Drives a SlidingWindow inside a shown host widget, through real mouse drags on the splitter
// handle and direct calls. init() builds a fresh 1000-pixel window with the list at 400 before
// each test, and cleanup() deletes it, so no width or visibility carries over. Signal spies count
// the reports while listWidth() reads the result from the splitter itself.
class TestSlidingWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dragReportsOncePerChange();
    void toggleHidesAndBringsBackTheWidth();
    void listNotWiderThanTheLimit();

private:
    // Drags the splitter handle by dx with the mouse, in steps.
    void drag(int dx);
    int listWidth() const { return m_window->splitter()->sizes().at(1); }
    // The splitter's 1-pixel handle is shared out between the two sides.
    bool listAbout(int width) const { return qAbs(listWidth() - width) <= 1; }

    QWidget* m_host = nullptr;
    SlidingWindow* m_window = nullptr;
};

void TestSlidingWindow::init()
{
    m_host = new QWidget;
    m_host->resize(1000, 600);
    m_window = new SlidingWindow(m_host);
    m_window->resize(1000, 600);
    m_window->addMainWidget(new QWidget);
    m_window->addListWidget(new QWidget);
    m_window->setListWidth(400, 400);
    m_host->show();
    // Dragging needs the window on screen, because drag() works in global positions and checks
    // which widget is under the mouse.
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
    QVERIFY(listAbout(400));
    QVERIFY(m_window->isListVisible());
}

void TestSlidingWindow::cleanup()
{
    // The window was created with the host as parent and goes with it.
    delete m_host;
}

void TestSlidingWindow::drag(int dx)
{
    QSplitterHandle* handle = m_window->splitter()->handle(1);
    MouseDriver mouse(m_host);
    const QPoint start = handle->mapToGlobal(QPoint(0, handle->height() / 2));
    QCOMPARE(mouse.receiverAt(start), handle);
    mouse.press(start);
    const int steps = 8;
    for (int i = 1; i <= steps; ++i)
        mouse.move(start + QPoint(dx * i / steps, 0));
    mouse.release(start + QPoint(dx, 0));
}

void TestSlidingWindow::dragReportsOncePerChange()
{
    // Mind the names: sigListIsHided is counted when the list appears, sigListIsShowed when it
    // goes.
    QSignalSpy appeared(m_window, &SlidingWindow::sigListIsHided);
    QSignalSpy gone(m_window, &SlidingWindow::sigListIsShowed);

    // The list is 400 wide, so 600 to the right goes past the edge and collapses it; the further
    // 50 must not report again.
    drag(600);
    QCOMPARE(listWidth(), 0);
    QVERIFY(!m_window->isListVisible());
    QCOMPARE(gone.count(), 1);
    QCOMPARE(appeared.count(), 0);
    drag(50);
    QCOMPARE(gone.count(), 1);

    drag(-300);
    QVERIFY(m_window->isListVisible());
    QCOMPARE(appeared.count(), 1);
    // Changes of width alone, with the list visible throughout, report nothing.
    drag(-30);
    drag(40);
    QCOMPARE(appeared.count(), 1);
    QCOMPARE(gone.count(), 1);
}

void TestSlidingWindow::toggleHidesAndBringsBackTheWidth()
{
    QSignalSpy appeared(m_window, &SlidingWindow::sigListIsHided);
    QSignalSpy gone(m_window, &SlidingWindow::sigListIsShowed);
    // Differs from init()'s 400, so the toggle must restore the last width rather than the initial
    // one.
    m_window->applyListWidth(320);
    QVERIFY(listAbout(320));

    m_window->slotClickedBtn();
    QVERIFY(!m_window->isListVisible());
    QCOMPARE(gone.count(), 1);
    m_window->slotClickedBtn();
    QVERIFY(m_window->isListVisible());
    QVERIFY(listAbout(320));
    QCOMPARE(appeared.count(), 1);
    QCOMPARE(gone.count(), 1);
}

void TestSlidingWindow::listNotWiderThanTheLimit()
{
    // Asks for 650 and is held at 400.
    drag(-250);
    QVERIFY(listWidth() <= 400 && listAbout(400));
    // A wider limit while the course-ware page is open lets it grow up to that.
    m_window->setListWidth(400, 500);
    drag(-250);
    QVERIFY(listWidth() <= 500 && listAbout(500));
    // Lowering the limit narrows the list at once, without a drag.
    m_window->setListWidth(400, 400);
    QVERIFY(listAbout(400));
}

QTEST_MAIN(TestSlidingWindow)
#include "tst_slidingwindow.moc"
