// The lesson window on the X server as a pupil sees it, with the pupil signed in against the
// stand-in: playing on each engine, with course-ware beside the video, with a gate dialog over
// it, and its cache-task dialog with the notice. The pictures go to the build tree.
#include "tests/lesson/common/lessonwindowsession.h"
#include "tests/shell/support/boxanswerer.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"
#include "tests/ZebPlayer/windows/vlctestarguments.h"

#include "ZebPlayer/vlcplayer.h"
#include "ZebPlayer/windows/playerwindow.h"
#include "core/context/contexttask.h"
#include "learning/downfileitemwidget.h"
#include "learning/downfilelistwidget.h"
#include "learning/messageboxwidget.h"
#include "lesson/documentwidget.h"
#include "lesson/playanologyitemwidget.h"
#include "lesson/playanthologywidget.h"
#include "lesson/playerwidget.h"
#include "shell/framekit/messagedialog.h"

#include <QDir>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const int kStartMs = 30000;

// The window as the X server shows it: libvlc's and OpenGL's pictures included, which a widget's
// own grab does not see.
QImage screenOf(QWidget* window)
{
    const QRect area = window->frameGeometry();
    return window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// The windows over it laid on a picture of the window taken before they came up, as a
// compositing window manager shows them: their see-through shadow band over the window (the
// X server without a compositor shows black there).
QImage withWindowsOver(const QImage& below, QWidget* window, const QList<QWidget*>& over)
{
    QImage shot = below.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&shot);
    for (QWidget* other : over)
        painter.drawPixmap(other->frameGeometry().topLeft() - window->frameGeometry().topLeft(), other->grab());
    return shot;
}

bool save(const QImage& image, const QString& name)
{
    QDir().mkpath(QStringLiteral(VELMORA_SCREENSHOT_DIR));
    return image.save(QStringLiteral(VELMORA_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"));
}

// Share of the area's pixels that are not near black.
double litShare(const QImage& image, const QRect& area)
{
    int lit = 0;
    int total = 0;
    for (int y = area.top(); y < area.bottom(); y += 4) {
        for (int x = area.left(); x < area.right(); x += 4) {
            ++total;
            if (qGray(image.pixel(x, y)) > 30)
                ++lit;
        }
    }
    return total ? double(lit) / total : 0.0;
}

} // namespace

class TestLessonWindowScreens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void playing_data();
    void playing();
    void withCourseware();
    void withGateDialog();
    void cacheDialog();

private:
    void open(int versionFlag);
    bool waitForLesson(qint64 atLeast);
    PlayAnologyItemWidget* row(const QString& id) const;

    TempHome m_home;
    QTemporaryDir m_appDir;
    QString m_scope;
    std::unique_ptr<PlayerWidget> m_window;
};

void TestLessonWindowScreens::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY2(StandIn::shared().isAvailable(), "stand-in service not running");
    VLCPlayer::setExtraArguments(vlcTestArguments());
    m_scope = StandIn::uniqueScope(QStringLiteral("lessonscreens"));
    QVERIFY(LessonWindowSession::start(m_appDir.path(), m_scope));
}

void TestLessonWindowScreens::cleanup()
{
    m_window.reset();
}

void TestLessonWindowScreens::open(int versionFlag)
{
    m_window.reset(new PlayerWidget(nullptr, versionFlag));
    m_window->setGeometry(40, 40, 1180, 700);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

bool TestLessonWindowScreens::waitForLesson(qint64 atLeast)
{
    PlayerWindow* player = m_window->playerWindow();
    return QTest::qWaitFor(
        [&] {
            const QStringList urls = m_window->courseUrls();
            return !urls.isEmpty() && player->currentPath() == urls.last() && player->state() == PlayerThread::Playing
                && player->currentPosition() >= atLeast;
        },
        kStartMs);
}

PlayAnologyItemWidget* TestLessonWindowScreens::row(const QString& id) const
{
    QListWidget* list = m_window->sidePanel()->listWidget();
    for (int p = 0; p < list->count(); ++p) {
        auto* item = qobject_cast<PlayAnologyItemWidget*>(list->itemWidget(list->item(p)));
        if (item && item->courseId() == id)
            return item;
    }
    return nullptr;
}

void TestLessonWindowScreens::playing_data()
{
    QTest::addColumn<int>("versionFlag");
    QTest::addColumn<QString>("name");
    QTest::newRow("libvlc") << 1 << "lessonwindow-playing-libvlc";
    QTest::newRow("own engine") << 0 << "lessonwindow-playing-ownengine";
}

void TestLessonWindowScreens::playing()
{
    QFETCH(int, versionFlag);
    QFETCH(QString, name);
    open(versionFlag);
    const QStringList today = LessonWindowSession::todayIds();
    ContextTask::setLearnedSeconds(today.first(), 12);
    m_window->slotShowWidget(0, today, PlayerWidget::TodayList);
    QVERIFY(waitForLesson(14));
    QWidget* video = m_window->playerWindow()->videoWidget();
    const QRect videoArea(video->mapTo(m_window.get(), QPoint(0, 0)), video->size());
    QImage shot;
    // The picture is on the screen once the video area is mostly lit.
    QTRY_VERIFY_WITH_TIMEOUT((shot = screenOf(m_window.get()), litShare(shot, videoArea.adjusted(20, 20, -20, -20)) > 0.5),
                             10000);
    QVERIFY(save(shot, name));
}

void TestLessonWindowScreens::withCourseware()
{
    open(1);
    QStringList catalogue;
    QVERIFY(LessonWindowSession::loadCatalogueList(&catalogue));
    // A PDF course-ware beside the lesson.
    m_window->slotCourseListByChapterID(true, QStringLiteral("910409"), catalogue);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->documentWidget()->mode(), int(DocumentWidget::Pdf), 15000);
    QTRY_VERIFY(row(QStringLiteral("910409"))->hasDocButtons());
    row(QStringLiteral("910409"))->findChild<QPushButton*>(QStringLiteral("pushButton_doc"))->click();
    QVERIFY(m_window->sidePanel()->isDocumentVisible());
    QVERIFY(waitForLesson(2));
    QTest::qWait(500);
    QVERIFY(save(screenOf(m_window.get()), QStringLiteral("lessonwindow-courseware")));
}

void TestLessonWindowScreens::withGateDialog()
{
    open(1);
    QStringList catalogue;
    QVERIFY(LessonWindowSession::loadCatalogueList(&catalogue));
    m_window->slotCourseListByChapterID(true, QStringLiteral("910412"), catalogue);
    QVERIFY(waitForLesson(2));
    BoxAnswerer boxes;
    QImage shot;
    const QImage below = screenOf(m_window.get());
    boxes.setBeforeAnswer([&](MessageDialog* box) {
        QTest::qWait(300);
        shot = withWindowsOver(below, m_window.get(), { box });
    });
    boxes.queue(BoxAnswerer::Close);
    row(QStringLiteral("910402"))->setSelected(true);
    QCOMPARE(boxes.count(), 1);
    QVERIFY(save(shot, QStringLiteral("lessonwindow-gate")));
}

void TestLessonWindowScreens::cacheDialog()
{
    open(1);
    const QStringList today = LessonWindowSession::todayIds();
    ContextTask::setLearnedSeconds(today.first(), 5);
    m_window->slotShowWidget(0, today, PlayerWidget::TodayList);
    QVERIFY(waitForLesson(6));
    // One lesson cached already, one on its way.
    ContextTask::addCacheRecord(today.at(3), QString(), QString());
    ContextTask::setCacheState(today.at(3), 3);
    ContextTask::addCacheRecord(today.at(2), QString(), QString());
    ContextTask::setCacheState(today.at(2), 1);
    QTest::qWait(300);
    const QImage below = screenOf(m_window.get());
    m_window->playerWindow()->form().pushButtonDown->click();
    DownFileListWidget* dialog = m_window->cacheDialog();
    QTRY_VERIFY(dialog->isVisible());
    dialog->cellOf(today.at(1))->setSelected(true, true);
    QTest::qWait(300);
    QVERIFY(save(withWindowsOver(below, m_window.get(), { dialog }), QStringLiteral("cachedialog")));
    // Picking the lesson on its way brings up the notice.
    dialog->cellOf(today.at(2))->setSelected(true, true);
    QTRY_VERIFY(dialog->notice()->isVisible());
    QTest::qWait(300);
    QVERIFY(save(withWindowsOver(below, m_window.get(), { dialog, dialog->notice() }),
                 QStringLiteral("cachedialog-notice")));
    dialog->notice()->findChild<QPushButton*>(QStringLiteral("pushButton_yes"))->click();
    dialog->closeButton()->click();
    ContextTask::removeCacheRecord(today.at(3));
    ContextTask::removeCacheRecord(today.at(2));
}

QTEST_MAIN(TestLessonWindowScreens)
#include "tst_lessonwindowscreens.moc"
