// The learning tab's container against the stand-in, driven as the main window drives it: the
// two tab buttons that latch, the tool row that gives way to the cache view, the seven-day chart
// and a class's homework, refresh for the visible page only, the homework tab again after a
// logout and a new sign-in, and the relays between the pages and the windows around them.
#include "tests/learning/common/cachelook.h"
#include "tests/learning/common/learningsession.h"
#include "tests/learning/common/recordinglessonwindow.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"

#include "core/context/contexttask.h"
#include "core/store/cacherecord.h"
#include "core/store/sqlitedb.h"
#include "learning/classworkwidget.h"
#include "learning/learndownwidget.h"
#include "learning/learnsection.h"
#include "learning/listclassroom.h"
#include "learning/listitemwidget.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kPupil = QStringLiteral("5150");
const QString kClassList = QStringLiteral("/app/zuoye/get_zuoye_class_list");
const QString kTodayList = QStringLiteral("/app/today_learn/learn_record");

int asked(const QString& scope, const QString& path)
{
    return LearningSession::requestsTo(scope, path, path == kTodayList ? "GET" : "POST").size();
}

QPushButton* button(QWidget* parent, const char* name)
{
    return parent->findChild<QPushButton*>(QLatin1String(name));
}

bool shown(QWidget* parent, const char* name)
{
    return !parent->findChild<QWidget*>(QLatin1String(name))->isHidden();
}

// The first row of a list widget of the section, as its type.
template<typename Row>
Row* firstRow(QWidget* parent, const char* list, int skip = 0)
{
    auto* widget = parent->findChild<QListWidget*>(QLatin1String(list));
    if (!widget || widget->count() <= skip)
        return nullptr;
    return qobject_cast<Row*>(widget->itemWidget(widget->item(skip)));
}

} // namespace

class TestLearnSection : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstShowOpensTheHomeworkTab();
    void tabButtonsLatch();
    void toolRowGivesWayToFullPageViews();
    void refreshReachesTheVisiblePageOnly();
    void homeworkTabAgainAfterLogoutAndSignIn();
    void homeworkRowsRecomputedWhenShownAgain();
    void relays();

private:
    // After a sign-in, as the main window shows the tab.
    void signedInShow(LearnSection& section);

    TempHome m_home;
    QTemporaryDir m_appDir;
    QString m_scope;
};

void TestLearnSection::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY2(StandIn::shared().isAvailable(), "stand-in service not running");
    m_scope = StandIn::uniqueScope(QStringLiteral("learnsection"));
    QVERIFY(LearningSession::start(m_appDir.path(), m_scope));
}

void TestLearnSection::init()
{
    QVERIFY(StandIn::shared().reset(m_scope));
    QVERIFY(LearningSession::signIn(m_scope, kPupil));
    QVERIFY(LearningSession::loadLessons());
    CacheLook::removeAll();
}

void TestLearnSection::cleanup()
{
    QVERIFY(LearningSession::settle());
}

void TestLearnSection::signedInShow(LearnSection& section)
{
    section.resize(1000, 760);
    section.show();
    section.showCachePage();
    section.slotShowWidget();
}

void TestLearnSection::firstShowOpensTheHomeworkTab()
{
    LearnSection section;
    QSignalSpy work(&section, &LearnSection::sigWorkButtonClicked);
    QVERIFY(button(&section, "classworkButton")->isChecked());
    QVERIFY(!button(&section, "learnButton")->isChecked());
    QVERIFY(shown(&section, "widgetClass"));
    QVERIFY(!shown(&section, "widgetLearn"));
    QVERIFY(LearningSession::settle());
    QCOMPARE(asked(m_scope, kClassList), 0);

    // Right after a sign-in the cache tiles are built, then the homework tab opens with the
    // class list asked for, and today's lessons load behind it.
    const int todayBefore = asked(m_scope, kTodayList);
    signedInShow(section);
    QCOMPARE(work.count(), 1);
    QVERIFY(button(&section, "classworkButton")->isChecked());
    QVERIFY(shown(&section, "widgetClass"));
    QVERIFY(shown(&section, "widgetTool"));
    QVERIFY(!shown(&section, "widgetLearn"));
    QVERIFY(!section.learnDownWidget()->isCachePageShown());
    QTRY_COMPARE(asked(m_scope, kClassList), 1);
    QTRY_VERIFY(asked(m_scope, kTodayList) > todayBefore);
    QTRY_VERIFY(firstRow<ListClassRoom>(&section, "listWidget_allClasses"));
}

void TestLearnSection::tabButtonsLatch()
{
    LearnSection section;
    signedInShow(section);
    QTRY_COMPARE(asked(m_scope, kClassList), 1);
    QSignalSpy work(&section, &LearnSection::sigWorkButtonClicked);

    // A click on the open tab leaves it open and asks for nothing.
    button(&section, "classworkButton")->click();
    QVERIFY(button(&section, "classworkButton")->isChecked());
    QVERIFY(shown(&section, "widgetClass"));
    QCOMPARE(work.count(), 0);

    button(&section, "learnButton")->click();
    QVERIFY(button(&section, "learnButton")->isChecked());
    QVERIFY(!button(&section, "classworkButton")->isChecked());
    QVERIFY(shown(&section, "widgetLearn"));
    QVERIFY(!shown(&section, "widgetClass"));
    button(&section, "learnButton")->click();
    QVERIFY(button(&section, "learnButton")->isChecked());
    QVERIFY(shown(&section, "widgetLearn"));

    // Back to the homework: its class list is asked for again.
    button(&section, "classworkButton")->click();
    QCOMPARE(work.count(), 1);
    QVERIFY(shown(&section, "widgetClass"));
    QVERIFY(!button(&section, "learnButton")->isChecked());
    QTRY_COMPARE(asked(m_scope, kClassList), 2);
}

void TestLearnSection::toolRowGivesWayToFullPageViews()
{
    LearnSection section;
    QSignalSpy closed(&section, &LearnSection::sigCacheCloseClicked);
    signedInShow(section);

    // The cache view hides it; its close button brings it back (the main window then restores
    // the page).
    section.showCachePage();
    QVERIFY(!shown(&section, "widgetTool"));
    QVERIFY(shown(&section, "widgetLearn"));
    QVERIFY(!shown(&section, "widgetClass"));
    button(section.learnDownWidget(), "pushButton_close")->click();
    QCOMPARE(closed.count(), 1);
    QVERIFY(shown(&section, "widgetTool"));
    section.restorePage();
    QVERIFY(button(&section, "learnButton")->isChecked());
    QVERIFY(!section.learnDownWidget()->isCachePageShown());

    // The seven-day chart, opened from the strip, hides it; a page's request to show it again
    // while the chart is open is not heeded; the chart's return button brings it back.
    QWidget* strip = section.learnDownWidget()->findChild<QWidget*>(QStringLiteral("widget_learnTime"));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(strip, &release);
    QVERIFY(section.learnDownWidget()->isTimeChartShown());
    QVERIFY(!shown(&section, "widgetTool"));
    section.slotShowTitle();
    QVERIFY(!shown(&section, "widgetTool"));
    button(section.learnDownWidget(), "pushButton_return_learn")->click();
    QVERIFY(shown(&section, "widgetTool"));

    // A class's homework hides it; the way back to the classes brings it back.
    button(&section, "classworkButton")->click();
    ListClassRoom* row = nullptr;
    QTRY_VERIFY((row = firstRow<ListClassRoom>(&section, "listWidget_allClasses")) != nullptr);
    button(row, "button_view")->click();
    QVERIFY(!shown(&section, "widgetTool"));
    button(section.classworkWidget(), "button_backAllClasses")->click();
    QVERIFY(shown(&section, "widgetTool"));
}

void TestLearnSection::refreshReachesTheVisiblePageOnly()
{
    LearnSection section;
    signedInShow(section);
    QVERIFY(LearningSession::settle());
    const int classes = asked(m_scope, kClassList);
    const int today = asked(m_scope, kTodayList);

    section.slotButtonUpdateClicked();
    QVERIFY(LearningSession::settle());
    QCOMPARE(asked(m_scope, kClassList), classes + 1);
    QCOMPARE(asked(m_scope, kTodayList), today);

    // Shown, the learning page asks for today's lessons itself; a refresh asks once more.
    button(&section, "learnButton")->click();
    QVERIFY(LearningSession::settle());
    const int shownToday = asked(m_scope, kTodayList);
    section.slotButtonUpdateClicked();
    QVERIFY(LearningSession::settle());
    QCOMPARE(asked(m_scope, kClassList), classes + 1);
    QCOMPARE(asked(m_scope, kTodayList), shownToday + 1);
}

void TestLearnSection::homeworkTabAgainAfterLogoutAndSignIn()
{
    LearnSection section;
    signedInShow(section);
    QTRY_VERIFY(firstRow<ListClassRoom>(&section, "listWidget_allClasses"));
    button(&section, "learnButton")->click();
    QVERIFY(shown(&section, "widgetLearn"));
    QSignalSpy work(&section, &LearnSection::sigWorkButtonClicked);

    section.slotLogOutWidget();
    QVERIFY(section.getTodayLearnList().isEmpty());
    QVERIFY(section.getCacheList().isEmpty());
    QVERIFY(section.getClassWorkList().isEmpty());
    QVERIFY(!firstRow<ListClassRoom>(&section, "listWidget_allClasses"));
    QVERIFY(LearningSession::signIn(m_scope, kPupil));
    section.showCachePage();
    section.slotShowWidget();
    QCOMPARE(work.count(), 1);
    QVERIFY(button(&section, "classworkButton")->isChecked());
    QVERIFY(!button(&section, "learnButton")->isChecked());
    QVERIFY(shown(&section, "widgetClass"));
    QVERIFY(!shown(&section, "widgetLearn"));
    QVERIFY(shown(&section, "widgetTool"));
    QTRY_VERIFY(firstRow<ListClassRoom>(&section, "listWidget_allClasses"));

    // Closing the cache view later keeps the tab that is open: no second first show.
    section.restorePage();
    QCOMPARE(work.count(), 1);
    QVERIFY(shown(&section, "widgetClass"));
}

void TestLearnSection::homeworkRowsRecomputedWhenShownAgain()
{
    LearnSection section;
    signedInShow(section);
    ListClassRoom* classRow = nullptr;
    QTRY_VERIFY((classRow = firstRow<ListClassRoom>(&section, "listWidget_allClasses")) != nullptr);
    button(classRow, "button_view")->click();
    ListClassRoom* work = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((work = firstRow<ListClassRoom>(&section, "listWidget_allWork", 1)) != nullptr, 10000);
    button(work, "button_details")->click();
    QTRY_COMPARE_WITH_TIMEOUT(section.getClassWorkList(), (QStringList { "700101", "700102", "700103" }), 10000);
    ListItemWidget* lesson = firstRow<ListItemWidget>(&section, "listWidget_workDetails", 1);
    QCOMPARE(lesson->state(), int(ListItemWidget::InProgress));

    // The lesson window kept 600 seconds of 700101 meanwhile; back on the tab, the row is learned.
    SqliteDb().updateWorkCourseLearnedSeconds("700101", "5001", 600);
    section.restorePage();
    QCOMPARE(lesson->state(), int(ListItemWidget::Learned));
    ListClassRoom* header = firstRow<ListClassRoom>(&section, "listWidget_workDetails");
    QVERIFY(button(header, "button_view")->isEnabled());
}

void TestLearnSection::relays()
{
    LearnSection section;
    RecordingLessonWindow window;
    section.setLessonWindowLink(&window);
    signedInShow(section);
    QSignalSpy items(&section, &LearnSection::sigListItemClicked);
    QSignalSpy plays(&section, &LearnSection::sigDownPlayClicked);
    QSignalSpy back(&section, &LearnSection::sigCacheBackClicked);

    // Today's lessons: a row's button hands today's list over (type 0).
    button(&section, "learnButton")->click();
    ListItemWidget* today = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((today = firstRow<ListItemWidget>(&section, "listWidget")) != nullptr, 10000);
    QVERIFY(!section.getTodayLearnList().isEmpty());
    button(today, "pushButton")->click();
    QCOMPARE(items.count(), 1);
    QCOMPARE(items.first().at(1).toStringList(), section.getTodayLearnList());
    QCOMPARE(items.first().at(2).toInt(), 0);

    // Lessons handed over by the lesson window are queued.
    section.slotCacheDownButtonClicked({ "900201" });
    QTRY_COMPARE_WITH_TIMEOUT(CacheLook::addressedLessons(m_scope), QStringList { "900201" }, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(ContextTask::getCacheState("900201"), int(CacheFinished), 60000);
    section.showCachePage();
    QCOMPARE(section.getCacheList(), QStringList { "900201" });
    section.slotStartPlaying();

    // A finished tile plays through the main window. The lesson window, playing the cache list,
    // could not open the lesson: deleted, the list is empty and the window stops.
    auto* tile = section.learnDownWidget()->findChild<QListWidget*>("listWidget_downLoad")->itemWidget(
        section.learnDownWidget()->findChild<QListWidget*>("listWidget_downLoad")->item(0));
    button(tile, "pushButton_icon")->click();
    QCOMPARE(plays.count(), 1);
    QCOMPARE(plays.first(), (QVariantList { 0, QStringList { "900201" } }));
    window.cacheList = true;
    window.state = LessonWindowLink::kPlaying;
    section.slotDeleteCacheById("900201");
    QCOMPARE(ContextTask::getCacheState("900201"), 0);
    QCOMPARE(window.stops, QList<bool> { true });
    button(section.learnDownWidget(), "pushButton_return")->click();
    QCOMPARE(back.count(), 1);

    // Closing the main window closes the page: everything paused, the lists emptied.
    section.slotButtonCloseClicked();
    QVERIFY(section.getTodayLearnList().isEmpty());
}

QTEST_MAIN(TestLearnSection)
#include "tst_learnsection.moc"
