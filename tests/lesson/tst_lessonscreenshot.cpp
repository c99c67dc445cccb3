// The demo's stages on a real X server: what the X server holds after each stage, as a pupil
// sees it. Waiting animations and the overlay over the video, the list with its marks, the tree,
// the handout's busy pictures and then its pages, dragging, the reload of the load-failed page,
// and the side list collapsed and opened again.

#include "tests/lesson/demo/lessondemoscene.h"

#include "lesson/documentwidget.h"
#include "lesson/loadwidget.h"
#include "lesson/pdfreaderwidget.h"
#include "lesson/playanthologywidget.h"
#include "lesson/slidingwindow.h"

#include "tests/lesson/common/testpixels.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

namespace {

const QColor kWaitBlue(45, 183, 255);
const QColor kCurrentBlue(61, 189, 255);
const QColor kTrialBlue(47, 179, 255);
const QColor kHandoutBand(45, 140, 220);

QImage screen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

QRect onScreen(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

}  // namespace

class TestLessonScreenshot : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void stages();
};

void TestLessonScreenshot::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    QApplication::setFont(QFont(QStringLiteral("Microsoft YaHei"), 9));
}

void TestLessonScreenshot::stages()
{
    LessonDemoScene scene;
    QVERIFY(scene.isValid());
    scene.stageWaiting();
    QVERIFY(QTest::qWaitForWindowExposed(scene.window()));

    // Waiting: the animations turn in the panels and the viewers; the overlay sits in the middle
    // of the video.
    const QRect video = onScreen(scene.video());
    const QRect overlay = onScreen(scene.overlay());
    QVERIFY(qAbs(overlay.center().x() - video.center().x()) <= 1);
    QVERIFY(qAbs(overlay.center().y() - video.center().y()) <= 1);
    QImage shot;
    QTRY_VERIFY((shot = screen(), TestPixels::holds(shot, onScreen(scene.listPanel()), kWaitBlue, 20) &&
                                      TestPixels::holds(shot, onScreen(scene.textViewer()), kWaitBlue, 20) &&
                                      TestPixels::holds(shot, overlay, kWaitBlue, 20)));

    // The list: the selected lesson in blue, the trial badge and the member locks; the tree with
    // the playing lesson.
    scene.stageLists();
    QListWidget* list = scene.listPanel()->listWidget();
    QWidget* selected = list->itemWidget(list->item(1));
    QWidget* trial = list->itemWidget(list->item(0));
    QWidget* locked = list->itemWidget(list->item(3));
    QTRY_VERIFY((shot = screen(), TestPixels::holds(shot, onScreen(selected), kCurrentBlue, 12)));
    QVERIFY(!TestPixels::holds(shot, onScreen(locked), kCurrentBlue, 12));
    QVERIFY(TestPixels::count(shot, onScreen(trial), kTrialBlue, 4) > 40);
    QVERIFY(TestPixels::holds(shot, onScreen(locked), QColor(247, 190, 60), 40));
    QVERIFY(TestPixels::holds(shot, onScreen(scene.treePanel()->treeWidget()), kCurrentBlue, 12));
    QVERIFY(!scene.overlay()->isVisible());
    // The load-failed page with its button.
    QVERIFY(TestPixels::count(shot, onScreen(scene.failedViewer()), QColor(45, 183, 255), 6) > 500);

    // The handout: busy pictures first, then its pages.
    scene.openHandout();
    scene.scrollHandoutTo(0, 300);
    auto* reader = scene.pdfViewer()->findChild<PdfReaderWidget*>();
    const QRect pages = onScreen(reader->scrollArea()->viewport());
    const QImage opening = scene.capture();
    QVERIFY(TestPixels::holds(opening, pages.translated(-scene.window()->mapToGlobal(QPoint(0, 0))), kWaitBlue, 12));
    scene.scrollHandoutTo(0);
    QTRY_VERIFY((shot = screen(), TestPixels::count(shot, pages, kHandoutBand, 8) > 2000));
    QVERIFY(!TestPixels::holds(shot, pages, kWaitBlue, 4));

    // Dragged up by 420 pixels, the content follows the pointer.
    scene.scrollHandoutTo(12);
    QScrollBar* bar = reader->scrollArea()->verticalScrollBar();
    const int before = bar->value();
    scene.dragHandout(420);
    QCOMPARE(bar->value(), before + 420);
    QTRY_VERIFY((shot = screen(), TestPixels::count(shot, pages, kHandoutBand, 8) > 500 ||
                                      TestPixels::count(shot, pages, QColor(40, 44, 52), 10) > 200));

    // The reload button: waiting, then the answer sheet.
    scene.reloadFailedViewer();
    QVERIFY(scene.failedViewer()->findChild<QTextEdit*>()->isHidden());
    QTRY_VERIFY(scene.failedViewer()->findChild<QTextEdit*>()->isVisible());
    QTRY_VERIFY((shot = screen(), TestPixels::holds(shot, onScreen(scene.failedViewer()), QColor(208, 69, 58), 30)));

    // The side list collapses; the video takes the room, and the list comes back.
    const QRect panel = onScreen(scene.listPanel());
    scene.toggleList();
    QVERIFY(!scene.slidingWindow()->isListVisible());
    QTRY_VERIFY((shot = screen(), TestPixels::count(shot, panel, QColor(34, 78, 58), 12) > 1000));
    scene.toggleList();
    QVERIFY(scene.slidingWindow()->isListVisible());
    QTRY_VERIFY((shot = screen(), TestPixels::count(shot, onScreen(scene.listPanel()), QColor(34, 78, 58), 12) == 0));
}

QTEST_MAIN(TestLessonScreenshot)
#include "tst_lessonscreenshot.moc"
