// The learning tab in the main window on the X server, against the stand-in, signed in as its
// pupil 5150 the way the login page hands a pupil over: the class homework (classes, class 7's
// first page, homework 5001 and its rules), a homework lesson played to its end in the lesson
// window and submitted, today's lessons, the cache page with tiles in every
// state and its questions, and the clear-cache dialog. A picture of each goes to the build tree
// (screenshots/learning), taken after checking that what it shows is there.
#include "tests/learning/common/cachelook.h"
#include "tests/learning/common/learningsession.h"
#include "tests/shell/support/boxanswerer.h"
#include "tests/shell/support/screenpicture.h"
#include "tests/shell/support/shellcontext.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"

#include "core/context/contexttask.h"
#include "core/store/cacherecord.h"
#include "core/store/sqlitedb.h"
#include "learning/classworkwidget.h"
#include "learning/clearcachewidget.h"
#include "learning/downloadlistwidget.h"
#include "learning/learndownwidget.h"
#include "learning/learnsection.h"
#include "learning/listclassroom.h"
#include "learning/listitemwidget.h"
#include "learning/download/downloadmanager.h"
#include "learning/lessonwindowlink.h"
#include "ZebPlayer/windows/playerwindow.h"
#include "lesson/playerwidget.h"
#include "shell/framekit/messagedialog.h"
#include "shell/framekit/mytitlebar.h"
#include "shell/mainwidget.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString kPupil = QStringLiteral("5150");
const QString kVideo = QStringLiteral("/static/lesson60.mp4");

bool save(const QString& name)
{
    return ScreenPicture::save(QStringLiteral(VELMORA_SCREENSHOT_DIR), name);
}

QPushButton* button(QWidget* parent, const char* name)
{
    return parent->findChild<QPushButton*>(QLatin1String(name));
}

template<typename Row>
QList<Row*> rowsOf(QWidget* parent, const char* list, int skip = 0)
{
    QList<Row*> rows;
    auto* widget = parent->findChild<QListWidget*>(QLatin1String(list));
    for (int i = skip; widget && i < widget->count(); ++i) {
        if (auto* row = qobject_cast<Row*>(widget->itemWidget(widget->item(i))))
            rows << row;
    }
    return rows;
}

} // namespace

class TestLearningTab : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void classHomework();
    void homeworkLessonPlayedToItsEnd();
    void todayTab();
    void cachePage();
    void clearCacheDialog();

private:
    LearnSection* section() const { return m_main->learnSection(); }
    // The main window's lesson window, seen as a widget (the learning area does not know it).
    QWidget* lessonWindow() const { return m_main->findChild<QWidget*>(QStringLiteral("PlayerWidget")); }
    void openLearningTab();

    TempHome m_home;
    QTemporaryDir m_appDir;
    QString m_scope;
    std::unique_ptr<MainWidget> m_main;
};

void TestLearningTab::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    QVERIFY(m_home.isValid());
    QVERIFY2(StandIn::shared().isAvailable(), "stand-in service not running");
    QVERIFY(ShellContext::start(m_appDir.path()));
    m_scope = StandIn::uniqueScope(QStringLiteral("learningtab"));
    ShellContext::useScope(m_scope);
    ShellContext::setUpdaterPath(m_appDir.path() + QStringLiteral("/AutoUpdate"));
    QApplication::setQuitOnLastWindowClosed(false);
    m_main = std::make_unique<MainWidget>();
    // The login page hands the pupil over; the main window shows.
    QVERIFY(LearningSession::signIn(m_scope, kPupil));
    m_main->resize(1180, 860);
    m_main->slotShowWidget();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    QVERIFY(LearningSession::settle());
}

void TestLearningTab::cleanupTestCase()
{
    if (m_main)
        section()->slotButtonCloseClicked();
    QTRY_COMPARE_WITH_TIMEOUT(DownLoadManager::instance()->runningCount(), 0, 20000);
    m_main.reset();
    ShellContext::signOut();
}

void TestLearningTab::openLearningTab()
{
    m_main->mainTitleBar()->selectTab(MainWidget::PageLearning);
    QTRY_VERIFY(m_main->learningPage()->isVisible());
    QCOMPARE(m_main->mainPage(), MainWidget::PageLearning);
}

void TestLearningTab::classHomework()
{
    // The tab opens on the class homework: classes 7 and 8.
    openLearningTab();
    QVERIFY(button(section(), "classworkButton")->isChecked());
    QTRY_COMPARE_WITH_TIMEOUT(rowsOf<ListClassRoom>(section(), "listWidget_allClasses").size(), 2, 10000);
    const QList<ListClassRoom*> classes = rowsOf<ListClassRoom>(section(), "listWidget_allClasses");
    QCOMPARE(classes.at(0)->rowId(), QStringLiteral("7"));
    QCOMPARE(classes.at(1)->rowId(), QStringLiteral("8"));
    QVERIFY(classes.at(0)->isVisible());
    QVERIFY(save(QStringLiteral("classes")));

    // Class 7's first page: 20 of its 23 homework.
    button(classes.at(0), "button_view")->click();
    QTRY_COMPARE_WITH_TIMEOUT(rowsOf<ListClassRoom>(section(), "listWidget_allWork", 1).size(), 20, 10000);
    QTRY_VERIFY(rowsOf<ListClassRoom>(section(), "listWidget_allWork", 1).first()->isVisible());
    QVERIFY(!section()->findChild<QWidget*>("widgetTool")->isVisible());
    QVERIFY(save(QStringLiteral("homeworklist")));

    // Homework 5001: three lessons, 700102 learned.
    ListClassRoom* first = rowsOf<ListClassRoom>(section(), "listWidget_allWork", 1).first();
    QCOMPARE(first->rowId(), QStringLiteral("5001"));
    button(first, "button_details")->click();
    QTRY_COMPARE_WITH_TIMEOUT(section()->getClassWorkList(), (QStringList { "700101", "700102", "700103" }), 10000);
    const QList<ListItemWidget*> lessons = rowsOf<ListItemWidget>(section(), "listWidget_workDetails", 1);
    QCOMPARE(lessons.size(), 3);
    QCOMPARE(lessons.at(1)->courseId(), QStringLiteral("700102"));
    QCOMPARE(lessons.at(1)->state(), int(ListItemWidget::Learned));
    QTRY_VERIFY(lessons.at(0)->isVisible());
    QVERIFY(save(QStringLiteral("homework")));

    // A lesson row opens the lesson window on the homework's lessons.
    QSignalSpy handedOver(section(), &LearnSection::sigListItemClicked);
    button(lessons.at(1), "pushButton")->click();
    QCOMPARE(handedOver.size(), 1);
    QCOMPARE(handedOver.first().at(0).toInt(), 1);
    QCOMPARE(handedOver.first().at(1).toStringList(), (QStringList { "700101", "700102", "700103" }));
    QCOMPARE(handedOver.first().at(2).toInt(), ClassworkWidget::kHomeworkList);
    QCOMPARE(m_main->mainPage(), MainWidget::PagePlaying);
    QTRY_VERIFY(lessonWindow()->isVisible());

    // Learned here past 98 % (as the lesson window keeps it), back on the tab: "提交作业" can be
    // pressed, and the rules come with the first submission.
    SqliteDb().updateWorkCourseLearnedSeconds("700101", "5001", 600);
    m_main->mainTitleBar()->selectTab(MainWidget::PageHome);
    openLearningTab();
    ListClassRoom* header = rowsOf<ListClassRoom>(section(), "listWidget_workDetails").first();
    QPushButton* submit = button(header, "button_view");
    QVERIFY(submit->isEnabled());
    QVERIFY(save(QStringLiteral("homework_submittable")));
    BoxAnswerer boxes;
    boxes.setBeforeAnswer([](MessageDialog* box) {
        if (box->windowTitle() == QStringLiteral("提交作业规则"))
            QVERIFY(save(QStringLiteral("homework_rules")));
    });
    boxes.queue(BoxAnswerer::Yes);
    submit->click();
    QTRY_COMPARE(boxes.count(), 1);
    QCOMPARE(boxes.seen().first().yesText, QStringLiteral("我知道了"));
    QTRY_COMPARE_WITH_TIMEOUT(LearningSession::requestsTo(m_scope, "/app/zuoye/submit_progress", "POST").size(), 1,
                              10000);
    QTRY_VERIFY(!submit->isEnabled());

    // The pupil's own practice class comes with the next class list.
    QVERIFY(StandIn::shared().setOption(m_scope, QStringLiteral("homework-own-class"), true));
    button(section()->classworkWidget(), "button_backAllWork")->click();
    button(section()->classworkWidget(), "button_backAllClasses")->click();
    m_main->mainTitleBar()->refreshButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(rowsOf<ListClassRoom>(section(), "listWidget_allClasses").size(), 3, 10000);
    QVERIFY(section()->findChild<QWidget*>("widgetTool")->isVisible());
}

void TestLearningTab::homeworkLessonPlayedToItsEnd()
{
    // The pupil's own practice class 12: homework 5301 with the ten-second lesson 700201, never
    // learned, and the member lesson 700202 (30 of 60 seconds).
    QVERIFY(StandIn::shared().setOption(m_scope, QStringLiteral("homework-own-class"), true));
    openLearningTab();
    m_main->mainTitleBar()->refreshButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(rowsOf<ListClassRoom>(section(), "listWidget_allClasses").size(), 3, 10000);
    ListClassRoom* ownClass = rowsOf<ListClassRoom>(section(), "listWidget_allClasses").at(2);
    QCOMPARE(ownClass->rowId(), QStringLiteral("12"));
    button(ownClass, "button_view")->click();
    QTRY_COMPARE_WITH_TIMEOUT(rowsOf<ListClassRoom>(section(), "listWidget_allWork", 1).size(), 2, 10000);
    ListClassRoom* homework = rowsOf<ListClassRoom>(section(), "listWidget_allWork", 1).first();
    QCOMPARE(homework->rowId(), QStringLiteral("5301"));
    button(homework, "button_details")->click();
    QTRY_COMPARE_WITH_TIMEOUT(section()->getClassWorkList(), (QStringList { "700201", "700202" }), 10000);
    const QList<ListItemWidget*> lessons = rowsOf<ListItemWidget>(section(), "listWidget_workDetails", 1);
    QCOMPARE(lessons.size(), 2);
    QCOMPARE(lessons.at(0)->state(), int(ListItemWidget::NotStarted));
    QPushButton* submit = button(rowsOf<ListClassRoom>(section(), "listWidget_workDetails").first(), "button_view");
    QVERIFY(!submit->isEnabled());

    // The lesson row opens the lesson window on the homework's lessons, and the lesson plays (after
    // its intro) to its end.
    button(lessons.at(0), "pushButton")->click();
    QCOMPARE(m_main->mainPage(), MainWidget::PagePlaying);
    PlayerWidget* player = m_main->playerWidget();
    QTRY_VERIFY(player->isVisible());
    QVERIFY(player->isHomeworkList());
    QCOMPARE(player->courseIds(), (QStringList { "700201", "700202" }));
    QCOMPARE(player->rowIndex(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(player->playerWindow()->isReplayWidgetShown(false), 60000);
    QVERIFY(save(QStringLiteral("homework_lesson_played")));
    // The flush thread keeps the whole length for the homework, where the homework page reads it.
    QTRY_COMPARE_WITH_TIMEOUT(ContextTask::getWorkSavedSeconds("5301", "700201"), qint64(10), 10000);

    // Back on the tab the lesson counts as learned and "提交作业" can be pressed.
    m_main->mainTitleBar()->selectTab(MainWidget::PageHome);
    openLearningTab();
    QCOMPARE(lessons.at(0)->state(), int(ListItemWidget::Learned));
    QVERIFY(submit->isEnabled());
    QVERIFY(save(QStringLiteral("homework_played_submittable")));
    BoxAnswerer boxes;  // the rules, should this be the run's first submission
    boxes.queue(BoxAnswerer::Yes);
    submit->click();
    auto submissions = [this] {
        QList<QJsonObject> ofHomework;
        for (const QJsonObject& request : LearningSession::requestsTo(m_scope, "/app/zuoye/submit_progress", "POST")) {
            if (LearningSession::paramOf(request, "zuoyeId") == QLatin1String("5301"))
                ofHomework << request;
        }
        return ofHomework;
    };
    QTRY_COMPARE_WITH_TIMEOUT(submissions().size(), 1, 10000);
    const QJsonArray entries =
        QJsonDocument::fromJson(LearningSession::paramOf(submissions().first(), "detailsJson").toUtf8()).array();
    auto entry = [](const QString& details, const QString& id, const QString& length, const QString& watched,
                    const QString& status) {
        return QJsonObject { { "zuoyeDetailsId", details }, { "kpointId", id }, { "kpointTime", length },
                             { "watchTime", watched }, { "zuoyeDetailsStatus", status } };
    };
    // The played lesson learned with its full length; the member lesson as the service had it.
    QCOMPARE(entries, (QJsonArray { entry("D5301A", "700201", "10", "10", "1"),
                                    entry("D5301B", "700202", "60", "30", "0") }));
    QTRY_VERIFY(!submit->isEnabled());
}

void TestLearningTab::todayTab()
{
    openLearningTab();
    button(section(), "learnButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!rowsOf<ListItemWidget>(section(), "listWidget").isEmpty(), 10000);
    QTRY_VERIFY(rowsOf<ListItemWidget>(section(), "listWidget").first()->isVisible());
    QVERIFY(save(QStringLiteral("today")));
}

void TestLearningTab::cachePage()
{
    // The lessons of a chapter, as the lesson window had them when they were handed over: one
    // cached whole, then three copied slowly (two take the places, one waits), the first of those
    // paused.
    QVERIFY(LearningSession::loadLessons());
    section()->slotCacheDownButtonClicked({ "900201" });
    QTRY_COMPARE_WITH_TIMEOUT(ContextTask::getCacheState("900201"), int(CacheFinished), 60000);
    QVERIFY(StandIn::shared().setFault(m_scope, kVideo, "throttle", 250000, -1));
    section()->slotCacheDownButtonClicked({ "900202", "900203", "900204" });
    QTRY_VERIFY_WITH_TIMEOUT(ContextTask::getCacheState("900202") == CacheDownloading
                                 && ContextTask::getCacheState("900203") == CacheDownloading,
                             15000);
    section()->learnDownWidget()->slotDownStatebuttonClicked("900202", DownLoadListWidget::Pause);

    m_main->mainTitleBar()->cacheButton()->click();
    QVERIFY(m_main->learningPage()->isVisible());
    QVERIFY(section()->learnDownWidget()->isCachePageShown());
    QVERIFY(!section()->findChild<QWidget*>("widgetTool")->isVisible());
    QList<DownLoadListWidget*> tiles = rowsOf<DownLoadListWidget>(section(), "listWidget_downLoad");
    QCOMPARE(tiles.size(), 4);
    QCOMPARE(tiles.at(0)->getState(), int(DownLoadListWidget::Finished));
    QCOMPARE(tiles.at(1)->getState(), int(DownLoadListWidget::Paused));
    QCOMPARE(tiles.at(2)->getState(), int(DownLoadListWidget::Caching));
    QCOMPARE(tiles.at(3)->getState(), int(DownLoadListWidget::Waiting));
    // The copy's share shows at the next refresh.
    QTRY_VERIFY_WITH_TIMEOUT(ContextTask::getCacheFrame("900203") > 0, 20000);
    section()->learnDownWidget()->slotUpdateUi();
    QVERIFY(tiles.at(2)->getInfo() != QStringLiteral("0%"));
    // The finished tile under the pointer shows its play button.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(tiles.at(0), &enter);
    QTRY_VERIFY(tiles.at(0)->isVisible());
    QVERIFY(save(QStringLiteral("cache")));

    // The cache view asks the lesson window the main window holds.
    LessonWindowLink* lessonWindow = section()->learnDownWidget()->playerWidget();
    QVERIFY(lessonWindow);
    QCOMPARE(dynamic_cast<QObject*>(lessonWindow)->parent(), this->lessonWindow());

    // The finished tile plays in the lesson window at its place in the whole cache list.
    QSignalSpy played(section(), &LearnSection::sigDownPlayClicked);
    button(tiles.at(0), "pushButton_icon")->click();
    QCOMPARE(played.size(), 1);
    QCOMPARE(played.first().at(0).toInt(), 0);
    QCOMPARE(played.first().at(1).toStringList(), (QStringList { "900201", "900202", "900203", "900204" }));
    QCOMPARE(m_main->mainPage(), MainWidget::PagePlaying);
    m_main->mainTitleBar()->cacheButton()->click();
    QVERIFY(section()->learnDownWidget()->isCachePageShown());
    tiles = rowsOf<DownLoadListWidget>(section(), "listWidget_downLoad");
    QCOMPARE(tiles.size(), 4);

    // The questions, declined, while the lesson window plays the cache list.
    QTRY_VERIFY_WITH_TIMEOUT(lessonWindow->playerState() == 3 || lessonWindow->playerState() == 4, 20000);
    BoxAnswerer boxes;
    boxes.setBeforeAnswer([&](MessageDialog*) {
        QVERIFY(save(boxes.count() == 1 ? QStringLiteral("cache_delete") : QStringLiteral("cache_clear")));
    });
    boxes.queue(BoxAnswerer::Cancel);
    button(tiles.at(1), "pushButton_delete")->click();
    boxes.queue(BoxAnswerer::Cancel);
    button(section()->learnDownWidget(), "pushButton_allClear")->click();
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.seen().at(0).mainText, QStringLiteral("您确认要删除该缓存课程吗？"));
    QCOMPARE(boxes.seen().at(1).mainText, QStringLiteral("缓存课程正在播放，您确认要清除所有缓存课程吗？"));
    QCOMPARE(rowsOf<DownLoadListWidget>(section(), "listWidget_downLoad").size(), 4);

    // Cleared: nothing left, in the folder, the table or on the page.
    boxes.queue(BoxAnswerer::Yes);
    button(section()->learnDownWidget(), "pushButton_allClear")->click();
    QCOMPARE(boxes.count(), 3);
    QVERIFY(rowsOf<DownLoadListWidget>(section(), "listWidget_downLoad").isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(DownLoadManager::instance()->runningCount(), 0, 20000);
    QVERIFY(LearningSession::settle());
    QCOMPARE(CacheLook::files(), QStringList());
    QCOMPARE(CacheLook::rowIds(), QStringList());
    QTRY_VERIFY(section()->findChild<QWidget*>("widget_noCahceInfo")->isVisible());
    QVERIFY(save(QStringLiteral("cache_empty")));

    // The close button goes to today's lessons.
    button(section()->learnDownWidget(), "pushButton_close")->click();
    QVERIFY(!section()->learnDownWidget()->isCachePageShown());
    QVERIFY(button(section(), "learnButton")->isChecked());
    QVERIFY(section()->findChild<QWidget*>("widgetTool")->isVisible());
}

void TestLearningTab::clearCacheDialog()
{
    auto place = [](const QString& path, qint64 bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(bytes);
    };
    // The intro picture of the lesson played on the cache page goes first.
    QVERIFY(ContextTask::clearVideoCache());
    QVERIFY(place(ContextTask::getAudioCachePath() + "a.mp3", 1536));
    QVERIFY(place(ContextTask::getVideoCachePath() + "v.mp4", 5 * 1024 * 1024));
    QVERIFY(place(ContextTask::getPicCachePath() + "p.png", 1100));
    const QString lesson = ContextTask::getCacheFilesPath() + "900201_1700000000000_pl.mp4.zeb";
    QVERIFY(place(lesson, 4096));

    m_main->mainTitleBar()->clearCacheButton()->click();
    ClearCacheWidget* dialog = m_main->clearCacheWidget();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->sizeText(ClearCacheWidget::Audio), QStringLiteral("1.50KB"));
    QCOMPARE(dialog->sizeText(ClearCacheWidget::Video), QStringLiteral("5MB"));
    QCOMPARE(dialog->sizeText(ClearCacheWidget::Pictures), QStringLiteral("1.07KB"));
    QCOMPARE(dialog->sizeText(ClearCacheWidget::Documents), QStringLiteral("0B"));
    QVERIFY(save(QStringLiteral("clearcache")));
    dialog->categoryButton(ClearCacheWidget::Video)->click();
    dialog->categoryButton(ClearCacheWidget::Audio)->click();
    QVERIFY(save(QStringLiteral("clearcache_picked")));
    dialog->confirmButton()->click();
    QCOMPARE(dialog->sizeText(ClearCacheWidget::Video), QStringLiteral("0B"));
    QCOMPARE(dialog->sizeText(ClearCacheWidget::Audio), QStringLiteral("0B"));
    QCOMPARE(dialog->sizeText(ClearCacheWidget::Pictures), QStringLiteral("1.07KB"));
    QVERIFY(QFile::exists(lesson));
    dialog->slotPushButtonCloseClicked();
    QVERIFY(!dialog->isVisible());
}

QTEST_MAIN(TestLearningTab)
#include "tst_learningtab.moc"
