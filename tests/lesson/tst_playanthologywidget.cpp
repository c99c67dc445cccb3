// The side panel: its two bars (a press on the bar and a release anywhere), the list page and the
// course-ware page, the list, tree and wait views, and the badge bar.

#include "lesson/playanthologywidget.h"

#include "tests/lesson/common/testpixels.h"
#include "tests/support/widgets/mousedriver.h"

#include <QLabel>
#include <QListWidget>
#include <QMovie>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The three bar colours are compared exactly with QCOMPARE, without tolerance.
const QColor kBarBlack(0, 0, 0);
const QColor kBarHover(45, 183, 255);
const QColor kBarPressed(49, 164, 255);

// grab() renders the bar itself, so the colour does not depend on what else is on the screen. One
// pixel near the top left corner stands for the whole bar, which must therefore be more than 4
// pixels wide and high.
QColor barColour(QWidget* bar)
{
    return bar->grab().toImage().pixelColor(4, 4);
}

}  // namespace

class TestPlayAnthologyWidget : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init and cleanup around each test function and each data row, so no page, mode
    // or bar colour carries over from one case to the next.
    void init();
    void cleanup();
    void barPressThenReleaseAnywhere_data();
    void barPressThenReleaseAnywhere();
    void releaseWithoutPressReportsNothing();
    void barColours();
    void barButtons();
    void views();
    void badges();
    void documentPageHoldsTheViewer();

private:
    // Searches the whole tree below the panel. The name must match a child's object name, since
    // findChild returns null for an unknown one.
    QWidget* child(const char* name) const { return m_panel->findChild<QWidget*>(QLatin1String(name)); }

    PlayAnthologyWidget* m_panel = nullptr;
};

void TestPlayAnthologyWidget::init()
{
    m_panel = new PlayAnthologyWidget;
    m_panel->resize(400, 600);
    m_panel->show();
    // The tests read isVisible() and map points to the screen, and both need the window shown
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(m_panel));
}

// Runs even when a failed check has left the test function early, so the panel is deleted here and
// not at the end of each test.
void TestPlayAnthologyWidget::cleanup()
{
    delete m_panel;
    m_panel = nullptr;
}

// The offset is added to the press point, which lies 10 pixels from the bar's left edge at half
// its height. So (0, -300) releases 300 pixels above that point, and (150, 200) to the right of it
// and below.
void TestPlayAnthologyWidget::barPressThenReleaseAnywhere_data()
{
    QTest::addColumn<QString>("bar");
    QTest::addColumn<QPoint>("releaseOffset");
    QTest::newRow("retract, release on the bar") << "widget_retractBtn" << QPoint(0, 0);
    QTest::newRow("retract, release outside") << "widget_retractBtn" << QPoint(0, -300);
    QTest::newRow("download, release outside") << "widget_downWare" << QPoint(150, 200);
}

void TestPlayAnthologyWidget::barPressThenReleaseAnywhere()
{
    QFETCH(QString, bar);
    QFETCH(QPoint, releaseOffset);
    const bool retract = bar == QLatin1String("widget_retractBtn");

    // A fresh panel shows the list page, so the course-ware page has to come up before its bars
    // can take the mouse.
    m_panel->setDocumentVisible(true);
    QVERIFY(m_panel->isDocumentVisible());
    QSignalSpy retracted(m_panel, &PlayAnthologyWidget::signalsRetractClicked);
    QSignalSpy saved(m_panel, &PlayAnthologyWidget::signalsDownWareClicked);
    QWidget* target = m_panel->findChild<QWidget*>(bar);
    MouseDriver mouse(m_panel);
    const QPoint onBar = target->mapToGlobal(QPoint(10, target->height() / 2));
    // Makes sure the bar itself takes the mouse at this point, not a child or a widget lying over
    // it; otherwise the press would test something else.
    QCOMPARE(mouse.receiverAt(onBar), target);
    mouse.press(onBar);
    QCOMPARE(barColour(target), kBarPressed);
    // The press only colours the bar; the choice is reported on the release.
    QCOMPARE(retracted.count() + saved.count(), 0);
    mouse.release(onBar + releaseOffset);
    QCOMPARE(retracted.count(), retract ? 1 : 0);
    QCOMPARE(saved.count(), retract ? 0 : 1);
    // Back to the list for the retract bar; the download bar leaves the page as it is.
    QCOMPARE(m_panel->isDocumentVisible(), !retract);
    // widget_bottom goes with the list page: visible again after the retract bar, still hidden
    // after the download bar.
    QCOMPARE(child("widget_bottom")->isVisible(), retract);
    // The bar keeps its colour after the release.
    QCOMPARE(barColour(target), kBarPressed);
}

void TestPlayAnthologyWidget::releaseWithoutPressReportsNothing()
{
    m_panel->setDocumentVisible(true);
    QSignalSpy retracted(m_panel, &PlayAnthologyWidget::signalsRetractClicked);
    QSignalSpy saved(m_panel, &PlayAnthologyWidget::signalsDownWareClicked);
    MouseDriver mouse(m_panel);
    for (const char* name : {"widget_retractBtn", "widget_downWare"}) {
        QWidget* bar = child(name);
        const QPoint onBar = bar->mapToGlobal(QPoint(10, 10));
        // The press starts elsewhere; the release comes over the bar.
        QCOMPARE(mouse.receiverAt(onBar), bar);
        // Sent straight to the bar, which so gets a release without having had a press. The
        // buttons argument is NoButton because the left button is no longer held once it is
        // released.
        QMouseEvent release(QEvent::MouseButtonRelease, bar->mapFromGlobal(onBar), onBar, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &release);
        // A right-button press is no choice either.
        mouse.press(onBar, Qt::RightButton);
        mouse.release(onBar);
    }
    QCOMPARE(retracted.count() + saved.count(), 0);
    QVERIFY(m_panel->isDocumentVisible());
}

void TestPlayAnthologyWidget::barColours()
{
    m_panel->setDocumentVisible(true);
    QWidget* bar = child("widget_downWare");
    QCOMPARE(barColour(bar), kBarBlack);
    // Enter and leave are sent as events, so the check does not depend on where the real pointer
    // is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(bar, &enter);
    QCOMPARE(barColour(bar), kBarHover);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar, &leave);
    QCOMPARE(barColour(bar), kBarBlack);
}

void TestPlayAnthologyWidget::barButtons()
{
    m_panel->setDocumentVisible(true);
    QSignalSpy retracted(m_panel, &PlayAnthologyWidget::signalsRetractClicked);
    QSignalSpy saved(m_panel, &PlayAnthologyWidget::signalsDownWareClicked);
    auto* back = m_panel->findChild<QPushButton*>(QStringLiteral("pushButton"));
    auto* save = m_panel->findChild<QPushButton*>(QStringLiteral("pushButton_downWare"));
    QCOMPARE(back->text(), QStringLiteral("返回列表"));
    QCOMPARE(save->text(), QStringLiteral("下载课件"));
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(saved.count(), 1);
    QVERIFY(m_panel->isDocumentVisible());
    QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(retracted.count(), 1);
    QVERIFY(!m_panel->isDocumentVisible());
    // Still 1 from the first click: going back to the list does not report a download as well.
    QCOMPARE(saved.count(), 1);
}

// List mode and waiting are two separate states. Waiting hides both the list and the tree; ending
// it shows the one that the mode chooses at that moment.
void TestPlayAnthologyWidget::views()
{
    QWidget* wait = child("widget_labelWait");
    auto* movie = m_panel->findChild<QLabel*>(QStringLiteral("label_wait"))->movie();
    QVERIFY(movie && movie->isValid());
    QVERIFY(m_panel->isListMode());
    QVERIFY(m_panel->listWidget()->isVisible() && !m_panel->treeWidget()->isVisible() && !wait->isVisible());
    QVERIFY(!m_panel->isDocumentVisible());

    m_panel->setWaiting(true);
    QVERIFY(wait->isVisible() && !m_panel->listWidget()->isVisible() && !m_panel->treeWidget()->isVisible());
    QCOMPARE(movie->state(), QMovie::Running);

    // The mode alone does not switch the views; the end of the wait does.
    m_panel->setListMode(false);
    QVERIFY(!m_panel->isListMode());
    QVERIFY(wait->isVisible());
    // The header follows the mode at once, even during the wait: 60 pixels high with the image for
    // the tree, 50 without it for the list.
    QCOMPARE(child("widget_playList")->height(), 60);
    QVERIFY(child("widget_image")->isVisible());
    m_panel->setWaiting(false);
    QVERIFY(m_panel->treeWidget()->isVisible() && !m_panel->listWidget()->isVisible() && !wait->isVisible());
    QCOMPARE(movie->state(), QMovie::NotRunning);

    m_panel->setListMode(true);
    // No wait is running here; the call is made only to apply the new mode to the views.
    m_panel->setWaiting(false);
    QVERIFY(m_panel->listWidget()->isVisible() && !m_panel->treeWidget()->isVisible());
    QCOMPARE(child("widget_playList")->height(), 50);
    QVERIFY(!child("widget_image")->isVisible());

    // The course-ware page and the list page take turns, also while the panel is hidden.
    m_panel->hide();
    // While the panel is hidden isVisible() is false for its children, so isDocumentVisible() has
    // to tell which page is chosen, not what is on the screen.
    m_panel->setDocumentVisible(true);
    QVERIFY(m_panel->isDocumentVisible());
    m_panel->setDocumentVisible(false);
    QVERIFY(!m_panel->isDocumentVisible());
}

void TestPlayAnthologyWidget::badges()
{
    QWidget* badgeBar = child("widget_symbol");
    auto* text = m_panel->findChild<QLabel*>(QStringLiteral("label_symbol"));
    QWidget* exclusive = child("label_exclusive");
    QWidget* limitedFree = child("label_freeIcon");
    QVERIFY(!badgeBar->isVisible());

    m_panel->showExclusiveBadge(QStringLiteral("尊享定制课程"));
    QVERIFY(badgeBar->isVisible() && exclusive->isVisible() && !limitedFree->isVisible());
    QCOMPARE(text->text(), QStringLiteral("尊享定制课程"));
    // Replaces the exclusive badge directly, with no hiding in between: the icons swap, and the
    // text changes to a fixed one that the caller does not pass.
    m_panel->showLimitedFreeBadge();
    QVERIFY(badgeBar->isVisible() && !exclusive->isVisible() && limitedFree->isVisible());
    QCOMPARE(text->text(), QStringLiteral("限时免费"));
    QVERIFY(TestPixels::holds(badgeBar->grab().toImage(), badgeBar->rect(), QColor(0x2F, 0xB3, 0xFF), 2));
    m_panel->setBadgeVisible(false);
    QVERIFY(!badgeBar->isVisible());
}

void TestPlayAnthologyWidget::documentPageHoldsTheViewer()
{
    // Created without a parent. Adding it puts it below widget_showDoc, so it is deleted along
    // with the panel and the test must not delete it.
    auto* viewer = new QWidget;
    m_panel->addDocumentWidget(viewer);
    QVERIFY(child("widget_showDoc")->isAncestorOf(viewer));
    QVERIFY(!viewer->isVisible());
    m_panel->setDocumentVisible(true);
    QVERIFY(viewer->isVisible());
    QVERIFY(!m_panel->listWidget()->isVisible());
}

QTEST_MAIN(TestPlayAnthologyWidget)
#include "tst_playanthologywidget.moc"
