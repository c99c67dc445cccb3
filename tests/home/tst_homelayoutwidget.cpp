// The home tab host on the stand-in: the list it keeps of a tutoring answer (in the service's
// order), repeating the last course choice, a plate that asks for no list, and the saved browse
// record it restores only for the pupil's own learning stage.

#include "api/taskpool.h"
#include "core/context/contexttask.h"
#include "core/store/sqlitedb.h"
#include "home/homelayoutwidget.h"
#include "tests/home/support/hometab.h"
#include "tests/shell/support/shellcontext.h"
#include "tests/support/signalrecorder.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestHomeLayoutWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tutoringListInTheServicesOrder();
    void lastChoiceIsRepeated();
    void platesWithoutAList_data();
    void platesWithoutAList();
    void browseRecordOfTheStageOnly_data();
    void browseRecordOfTheStageOnly();

private:
    // Waits until the pool has no work left, so that a request count taken afterwards is stable.
    // It blocks without running the event loop; signals queued for this thread are delivered only
    // by a later wait such as QTRY.
    bool settled() const { return ContextTask::taskPoolForTesting()->threadPool()->waitForDone(15000); }

    TempHome m_home;
    QTemporaryDir m_appDir;
    std::unique_ptr<HomeTab> m_tab;
};

void TestHomeLayoutWidget::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(StandIn::shared().isAvailable());
    QVERIFY(ShellContext::start(m_appDir.path()));
}

void TestHomeLayoutWidget::init()
{
    m_tab = std::make_unique<HomeTab>(StandIn::uniqueScope(QStringLiteral("homehost")));
}

void TestHomeLayoutWidget::cleanup()
{
    m_tab.reset();
}

void TestHomeLayoutWidget::tutoringListInTheServicesOrder()
{
    HomeLayoutWidget* host = m_tab->host();
    SignalRecorder tab(host, { "sigSynchronousTutorCourseList" });
    QMultiHash<QString, QString> guidance11 { { "guidanceId", "11" } };
    // Has both keys: the expected list takes "12" and leaves out "99", so guidanceId goes before
    // id.
    QMultiHash<QString, QString> guidance12 { { "guidanceId", "12" }, { "id", "99" } };
    QMultiHash<QString, QString> lessons;
    // Two values under one key. QMultiHash hands back the latest insertion first, 6 then 5, while
    // the list has to read 5, 6 as the service sent them.
    lessons.insert("id", "5");
    lessons.insert("id", "6");
    // Has neither key, so it adds nothing to the kept list but is still passed on with the signal.
    QMultiHash<QString, QString> neither { { "name", "目录" } };
    const QList<QMultiHash<QString, QString>> list { guidance11, guidance12, lessons, neither };
    host->slotSynchronousTutorCourseList(true, "3102", list);
    QCOMPARE(host->getCourseList(), (QStringList { "11", "12", "5", "6" }));
    QCOMPARE(tab.count("sigSynchronousTutorCourseList"), 1);
    using TutorList = QList<QMultiHash<QString, QString>>;
    // The third argument is the answer as it came, with all four entries, not the list of ids.
    QCOMPARE(tab.args("sigSynchronousTutorCourseList").at(2).value<TutorList>(), list);
    // A failed answer empties the list and is passed on.
    host->slotSynchronousTutorCourseList(false, "3102", list);
    // The same entries come with the failed answer, yet none of them is kept.
    QCOMPARE(host->getCourseList(), QStringList {});
    QCOMPARE(tab.count("sigSynchronousTutorCourseList"), 2);
}

void TestHomeLayoutWidget::lastChoiceIsRepeated()
{
    HomeLayoutWidget* host = m_tab->host();
    SignalRecorder tab(host, { "sigCourseListByChapterID", "sigHomeCourseItemClicked" });
    // Requests from building the tab must be finished before the count, or they would look like a
    // repeated choice.
    QVERIFY(settled());
    const int before = ShellContext::apiPaths(m_tab->scope()).size();
    // Nothing chosen yet: nothing to repeat.
    host->updateCourseList(QString());
    QVERIFY(settled());
    QCOMPARE(ShellContext::apiPaths(m_tab->scope()).size(), before);
    QCOMPARE(tab.total(), 0);

    // Plate 10 leads to the experts list, and of the four values only the grade shows up in the
    // request.
    host->slotCourseListClicked("0", "0", "10", "7");
    QTRY_COMPARE_WITH_TIMEOUT(tab.count("sigCourseListByChapterID"), 1, 15000);
    // The first answer has been awaited, so the second one counted below can only come from this
    // repeat.
    host->updateCourseList(QString());
    QTRY_COMPARE_WITH_TIMEOUT(tab.count("sigCourseListByChapterID"), 2, 15000);
    // The repeat announces the choice again, just as the click did.
    QCOMPARE(tab.count("sigHomeCourseItemClicked"), 2);
    const QList<QStringList> asked = ShellContext::requestParams(m_tab->scope(), "/app/found/experts_list");
    QCOMPARE(asked, (QList<QStringList> { { "grade_id=7", "page_num=1" }, { "grade_id=7", "page_num=1" } }));
    // Two answers came in, but there are still two ids: an answer replaces the kept list and does
    // not add to it.
    QCOMPARE(host->getCourseList(), (QStringList { "970101", "970102" }));
}

void TestHomeLayoutWidget::platesWithoutAList_data()
{
    QTest::addColumn<QString>("plate");
    // A valid plate that has no list to fetch; the two rows below cannot be read as a number at
    // all.
    QTest::newRow("newspaper answers") << "9";
    QTest::newRow("no plate") << "";
    QTest::newRow("not a number") << "x1";
}

void TestHomeLayoutWidget::platesWithoutAList()
{
    QFETCH(QString, plate);
    SignalRecorder tab(m_tab->host(), { "sigHomeCourseItemClicked" });
    QVERIFY(settled());
    const int before = ShellContext::apiPaths(m_tab->scope()).size();
    m_tab->host()->slotCourseListClicked("88", "3101", plate, "7");
    // Checked without a wait, so the choice is announced within the slot itself, even though
    // nothing is requested.
    QCOMPARE(tab.count("sigHomeCourseItemClicked"), 1);
    QVERIFY(settled());
    QCOMPARE(ShellContext::apiPaths(m_tab->scope()).size(), before);
}

void TestHomeLayoutWidget::browseRecordOfTheStageOnly_data()
{
    QTest::addColumn<QStringList>("saved");
    QTest::addColumn<int>("stage");
    QTest::addColumn<QVariantList>("restored");
    // The second entry is the grade: 8 belongs to stage 2, so the three texts come back as
    // numbers. For stage 1 the same record gives three zeros, as if there were none.
    QTest::newRow("a junior-middle record for a junior-middle pupil")
        << QStringList { "1", "8", "2" } << 2 << QVariantList { 1, 8, 2 };
    QTest::newRow("grade 654 is junior middle") << QStringList { "2", "654", "3" } << 2 << QVariantList { 2, 654, 3 };
    QTest::newRow("a junior-middle record for a primary pupil")
        << QStringList { "1", "8", "2" } << 1 << QVariantList { 0, 0, 0 };
    QTest::newRow("no record") << QStringList {} << 2 << QVariantList { 0, 0, 0 };
}

void TestHomeLayoutWidget::browseRecordOfTheStageOnly()
{
    QFETCH(QStringList, saved);
    QFETCH(int, stage);
    QFETCH(QVariantList, restored);
    // The record as the context keeps it for the pupil (one of their own for each row), loaded
    // at sign-in.
    static int pupil = 7000;
    // Counts up before use, so the four rows run as pupils 7001 to 7004 and none finds a record
    // saved by another.
    const QString user = QString::number(++pupil);
    // Store and context both have to know the new pupil before anything is saved or loaded, as the
    // tab was built for another one.
    SqliteDb::setUserId(user);
    ShellContext::setUserId(user);
    if (!saved.isEmpty())
        ContextTask::saveUserBrowseRecord(saved);
    ContextTask::instance()->loadUserBrowseRecord();
    // Makes sure the record was stored and loaded as given, so that a mismatch further down points
    // to the host's choice by stage.
    QCOMPARE(ContextTask::getUserBrowseRecord(), saved);
    SignalRecorder tab(m_tab->host(), { "sigUserBrowseRecord" });
    m_tab->host()->slotGetUserGradeKnowledge(stage);
    // The signal is emitted within the slot, and for a rejected or absent record too, then with
    // zeros.
    QCOMPARE(tab.args("sigUserBrowseRecord"), restored);
    // The grades and subjects of the stage are asked for as well.
    QVERIFY(settled());
    // Looks for the stage among all such requests of the scope, so others may be there as well.
    QVERIFY(ShellContext::requestParams(m_tab->scope(), "/app/home/get_grade_knowledge")
                .contains(QStringList { "learn_stage=" + QString::number(stage) }));
}

QTEST_MAIN(TestHomeLayoutWidget)
#include "tst_homelayoutwidget.moc"
