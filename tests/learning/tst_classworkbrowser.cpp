// The class homework browser against the stand-in, signed in as its pupil 5150: the walk from the
// classes through a class's homework to a homework's lessons, rows fitted to each answer under
// headers that stay, the progress rule of a lesson row, the submission as the stand-in received
// it, the rules shown once, replies overtaken by a later click, and a logout that leaves nothing of
// the pupil behind.
#include "tests/learning/common/learningsession.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"

#include "core/context/contexttask.h"
#include "core/store/sqlitedb.h"
#include "learning/classworkwidget.h"
#include "learning/listclassroom.h"
#include "learning/listitemwidget.h"
#include "shell/framekit/messagedialog.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The pupil who signs in and the student the service knows him by are two ids: sign-in takes 5150,
// while homework rows and the submission carry S5150.
const QString kPupil = QStringLiteral("5150");
const QString kStudent = QStringLiteral("S5150");
// These paths pick the requests to disturb with setFault and the ones to count with requestsTo, so
// they must match what the client really asks for. With a wrong path a fault would not strike and
// a count would stay at 0.
const QString kDetailsPath = QStringLiteral("/app/zuoye/get_zuoye_details");
const QString kWorkListPath = QStringLiteral("/app/zuoye/get_zuoye_list");
const QString kClassListPath = QStringLiteral("/app/zuoye/get_zuoye_class_list");
const QString kSubmitPath = QStringLiteral("/app/zuoye/submit_progress");

// Looks a list up by its object name. A name that is not in the browser gives null, which rowsOf
// and the direct callers dereference, so a renamed list in the form must be renamed here too.
QListWidget* listOf(ClassworkWidget& browser, const char* name)
{
    return browser.findChild<QListWidget*>(QLatin1String(name));
}

// Collects the row widgets of one type in list order. Items without a widget, or with a widget of
// another class, are skipped. That is how the lesson list, whose header is a ListClassRoom above
// ListItemWidget rows, is split into header and lessons by the choice of Row alone.
template<typename Row>
QList<Row*> rowsOf(QListWidget* list)
{
    QList<Row*> rows;
    for (int i = 0; i < list->count(); ++i) {
        if (auto* row = qobject_cast<Row*>(list->itemWidget(list->item(i))))
            rows << row;
    }
    return rows;
}

QString textOf(QWidget* row, const char* label)
{
    auto* found = row->findChild<QLabel*>(QLatin1String(label));
    return found ? found->text() : QStringLiteral("<none>");
}

// Null when the row has no such button; the callers click or read the result directly.
QPushButton* buttonOf(QWidget* row, const char* name)
{
    return row->findChild<QPushButton*>(QLatin1String(name));
}

// The rows of a page below its header (pages 2 and 3), or all rows (page 1).
QList<ListClassRoom*> classRows(ClassworkWidget& b) { return rowsOf<ListClassRoom>(listOf(b, "listWidget_allClasses")); }
// The header has the same type as the homework rows, so it is cut off by position: mid(1) drops
// the first row. For a list that has no rows at all the result is simply empty.
QList<ListClassRoom*> workRows(ClassworkWidget& b) { return rowsOf<ListClassRoom>(listOf(b, "listWidget_allWork")).mid(1); }
QList<ListItemWidget*> lessonRows(ClassworkWidget& b) { return rowsOf<ListItemWidget>(listOf(b, "listWidget_workDetails")); }
ListClassRoom* detailsHeader(ClassworkWidget& b)
{
    return rowsOf<ListClassRoom>(listOf(b, "listWidget_workDetails")).value(0);
}

// isHidden reads the page's own hidden flag, so the answer does not depend on whether the
// browser's window is on screen at that moment.
bool pageShown(ClassworkWidget& b, const char* page)
{
    return !b.findChild<QWidget*>(QLatin1String(page))->isHidden();
}

// The body of an API answer with these rows as its data.
QString answer(const QJsonArray& rows)
{
    // An empty array still gives a well-formed answer with "data":[], which is what the test of
    // the empty picture sends.
    return QString::fromUtf8(QJsonDocument(QJsonObject { { "code", 10000 }, { "msg", "ok" }, { "data", rows } })
                                 .toJson(QJsonDocument::Compact));
}

// Builds one lesson as the details answer carries it. The flags go out as 0 or 1, and
// courseFreeSwitch is fixed to false, so access to the lesson hangs on vip and free alone: with
// both false it is locked.
QJsonObject lessonRow(int id, int seconds, int watched, bool done, bool vip, bool free)
{
    return QJsonObject { { "kpointId", id }, { "kpointName", QStringLiteral("课%1").arg(id) }, { "chapterName", "表" },
                         { "kpointTime", seconds }, { "watchTime", watched }, { "zuoyeStatus", done ? 1 : 0 },
                         { "isVip", vip ? 1 : 0 }, { "isFree", free ? 1 : 0 }, { "courseFreeSwitch", false },
                         { "zuoyeDetailsId", QStringLiteral("E%1").arg(id) } };
}

// Visibility is part of the test because topLevelWidgets also lists boxes that are closed but not
// deleted yet. Without it a box dealt with earlier would be counted again.
QList<MessageDialog*> shownBoxes(const QString& title)
{
    QList<MessageDialog*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<MessageDialog*>(w);
        if (box && box->isVisible() && box->windowTitle() == title)
            boxes << box;
    }
    return boxes;
}

} // namespace

// Qt Test runs initTestCase once, then init and cleanup around each test function and each of its
// data rows. So every case starts with a reset scope and a signed-in pupil and builds its own
// ClassworkWidget on its stack, while the directories and the scope name are shared by all of
// them.
class TestClassworkBrowser : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void walkDownTheThreeLevels();
    void rowsFitEachAnswer();
    void progressRule_data();
    void progressRule();
    void submissionReachesTheService();
    void overtakenRepliesAreDropped_data();
    void overtakenRepliesAreDropped();
    void logoutLeavesAnEmptyBrowser();

private:
    // Opens a class and then one of its homework by the buttons of their rows.
    void openClass(ClassworkWidget& browser, const QString& classId, int rows);
    // The class must be open already, since the homework row is looked up without waiting. lessons
    // is the number of lessons expected, without the header.
    void openHomework(ClassworkWidget& browser, const QString& zuoyeId, int lessons);

    TempHome m_home;
    // Lives as long as the test object, because the directory is removed with it and the session
    // started in it serves all the tests.
    QTemporaryDir m_appDir;
    QString m_scope;
};

// The scope name comes before the session, which is started with it. If a check fails here, Qt
// Test skips the test functions, so a missing service shows up as one clear message and not as a
// row of timeouts.
void TestClassworkBrowser::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY2(StandIn::shared().isAvailable(), "stand-in service not running");
    m_scope = StandIn::uniqueScope(QStringLiteral("classwork"));
    QVERIFY(LearningSession::start(m_appDir.path(), m_scope));
}

// The reset comes first, so that the option is set on the fresh scope, and both come before the
// sign-in. The tests rely on request counts starting from zero here: several compare them with
// plain 0 or 1.
void TestClassworkBrowser::init()
{
    QVERIFY(StandIn::shared().reset(m_scope));
    QVERIFY(StandIn::shared().setOption(m_scope, QStringLiteral("homework-own-class"), true));
    QVERIFY(LearningSession::signIn(m_scope, kPupil));
}

// Runs after a failed test as well. A rules box left open would still be a visible top-level
// window and would be counted by shownBoxes in the next test.
void TestClassworkBrowser::cleanup()
{
    QVERIFY(LearningSession::settle());
    for (MessageDialog* box : shownBoxes(QStringLiteral("提交作业规则")))
        box->close();
}

// rows is the number of homework rows expected, without the header. Like any QVERIFY or QCOMPARE
// outside the test function itself, a failed check in this helper returns from the helper and not
// from the test.
void TestClassworkBrowser::openClass(ClassworkWidget& browser, const QString& classId, int rows)
{
    ListClassRoom* row = nullptr;
    // The lambda runs again on every poll and assigns row, so row holds the widget found by the
    // last look. Its return type is spelled out because r and nullptr would otherwise be deduced
    // as two different types.
    QTRY_VERIFY((row = [&]() -> ListClassRoom* {
        for (ListClassRoom* r : classRows(browser))
            if (r->rowId() == classId)
                return r;
        return nullptr;
    }()) != nullptr);
    buttonOf(row, "button_view")->click();
    // The row count serves as the sign that the new answer is in. This works because tests that
    // switch classes in one browser go between lists of different length, 20 rows for class 7 and
    // 2 for class 12; a further class of equal length would need another sign.
    QTRY_COMPARE_WITH_TIMEOUT(workRows(browser).size(), rows, 10000);
    QTRY_VERIFY(listOf(browser, "listWidget_allWork")->isVisibleTo(&browser));
}

void TestClassworkBrowser::openHomework(ClassworkWidget& browser, const QString& zuoyeId, int lessons)
{
    ListClassRoom* row = nullptr;
    for (ListClassRoom* r : workRows(browser))
        if (r->rowId() == zuoyeId)
            row = r;
    // The id is the failure message, so the log tells which homework was missing from the list.
    QVERIFY2(row, qPrintable(zuoyeId));
    buttonOf(row, "button_details")->click();
    // Both conditions matter. The page shows only when the lessons have come, and it is this half
    // that waits in progressRule, where two homework with one lesson each follow one another and
    // the count alone could be met by the old lesson.
    QTRY_VERIFY_WITH_TIMEOUT(pageShown(browser, "widget_workDetails") && browser.lessonIdList().size() == lessons,
                             10000);
}

void TestClassworkBrowser::walkDownTheThreeLevels()
{
    ClassworkWidget browser;
    browser.resize(1000, 700);
    browser.show();
    // The spies are set up before the first click, so the counts checked below cover the whole
    // walk.
    QSignalSpy hideTitle(&browser, &ClassworkWidget::sigHideTitle);
    QSignalSpy showTitle(&browser, &ClassworkWidget::sigShowTitle);
    QSignalSpy lessonClicks(&browser, &ClassworkWidget::sigListItemClicked);
    QSignalSpy member(&browser, &ClassworkWidget::sigOpenMemberClick);

    // Nothing is asked for before the homework tab opens.
    QVERIFY(LearningSession::settle());
    QCOMPARE(LearningSession::requestsTo(m_scope, kClassListPath, "POST").size(), 0);
    browser.slotWorkButtonClicked();
    QTRY_COMPARE(classRows(browser).size(), 3);
    const QList<ListClassRoom*> classes = classRows(browser);
    QCOMPARE(textOf(classes.at(0), "label_classTea"), QStringLiteral("王老师"));
    QCOMPARE(textOf(classes.at(0), "label_classInfo"), QStringLiteral("七年级(3)班"));
    // Class 8 has no head teacher: an empty text where the teacher goes, its name where names go.
    QCOMPARE(textOf(classes.at(1), "label_classTea"), QString());
    QCOMPARE(textOf(classes.at(1), "label_classInfo"), QStringLiteral("数学兴趣小组"));
    QCOMPARE(classes.at(2)->rowId(), QStringLiteral("12"));
    QVERIFY(pageShown(browser, "widget_allClasses"));

    // Class 7: its first page, 20 of 23, below the column titles.
    openClass(browser, "7", 20);
    // One signal for the step down from the classes. The matching sigShowTitle is counted at the
    // end, after both steps back, and must also have come once.
    QCOMPARE(hideTitle.count(), 1);
    QVERIFY(pageShown(browser, "widget_allWork"));
    const ListClassRoom* header = rowsOf<ListClassRoom>(listOf(browser, "listWidget_allWork")).value(0);
    QCOMPARE(header->type(), ListClassRoom::WorkListHeader);
    QCOMPARE(textOf(const_cast<ListClassRoom*>(header), "actionLabel"), QStringLiteral("操作"));
    ListClassRoom* first = workRows(browser).at(0);
    QCOMPARE(first->rowId(), QStringLiteral("5001"));
    QCOMPARE(textOf(first, "label_work"), QStringLiteral("有理数复习"));
    QCOMPARE(textOf(first, "label_workTea"), QStringLiteral("王老师"));
    QCOMPARE(textOf(first, "label_done") + "/" + textOf(first, "label_total"), QStringLiteral("3/3"));
    QCOMPARE(first->stuId(), kStudent);
    // First 5001 and last 5020 with 20 rows between the two checks: the page is shown in the
    // service's order, and the remaining three homework of the class are not in it.
    QCOMPARE(workRows(browser).last()->rowId(), QStringLiteral("5020"));
    QVERIFY(browser.findChild<QPushButton*>("button_backAllClasses")->isVisibleTo(&browser));

    // Homework 5001: the page stays until its lessons arrive.
    buttonOf(first, "button_details")->click();
    // The test has not run the event loop since the click, so the reply cannot have been handled
    // yet. A browser that changed pages on the click itself would fail here.
    QVERIFY(pageShown(browser, "widget_allWork"));
    QTRY_VERIFY_WITH_TIMEOUT(pageShown(browser, "widget_workDetails"), 10000);
    QCOMPARE(browser.lessonIdList(), (QStringList { "700101", "700102", "700103" }));
    ListClassRoom* top = detailsHeader(browser);
    QCOMPARE(textOf(top, "label_classTea"), QStringLiteral("有理数复习"));
    QVERIFY(textOf(top, "label_classInfo").startsWith(QStringLiteral("截至时间:2024-06-")));
    // None of the three lessons gives a reason to submit: one is at 20 %, one was already finished
    // by the service and one is locked.
    QVERIFY(!buttonOf(top, "button_view")->isEnabled());
    QCOMPARE(buttonOf(top, "button_view")->text(), QStringLiteral("提交作业"));
    const QList<ListItemWidget*> lessons = lessonRows(browser);
    QCOMPARE(lessons.size(), 3);
    // 120 of 600 seconds; learned (done); no way in without a membership.
    QCOMPARE(lessons.at(0)->state(), int(ListItemWidget::InProgress));
    QCOMPARE(lessons.at(0)->progress(), 20);
    QCOMPARE(lessons.at(1)->state(), int(ListItemWidget::Learned));
    QCOMPARE(lessons.at(1)->progress(), 100);
    QCOMPARE(lessons.at(2)->state(), int(ListItemWidget::MembershipNeeded));

    // A lesson's button hands the homework's lessons over; the locked one asks for membership.
    lessons.at(1)->findChild<QPushButton*>("pushButton")->click();
    QCOMPARE(lessonClicks.count(), 1);
    // The arguments are the position of the clicked lesson counted from 0, then the ids of the
    // whole homework in list order. The locked lesson 700103 is among them, although its own
    // button does not open it.
    QCOMPARE(lessonClicks.first(), (QVariantList { 1, QStringList { "700101", "700102", "700103" }, 3 }));
    lessons.at(2)->findChild<QPushButton*>("pushButton")->click();
    QCOMPARE(member.count(), 1);
    // The count still stands at 1: the locked lesson's button emits the membership signal in place
    // of the lesson click, not in addition to it.
    QCOMPARE(lessonClicks.count(), 1);

    // Back up, nothing asked for on the way.
    const int asked = StandIn::shared().requests(m_scope).size();
    browser.findChild<QPushButton*>("button_backAllWork")->click();
    QVERIFY(pageShown(browser, "widget_allWork"));
    browser.findChild<QPushButton*>("button_backAllClasses")->click();
    QVERIFY(pageShown(browser, "widget_allClasses"));
    QCOMPARE(showTitle.count(), 1);
    QVERIFY(LearningSession::settle());
    QCOMPARE(StandIn::shared().requests(m_scope).size(), asked);
}

void TestClassworkBrowser::rowsFitEachAnswer()
{
    ClassworkWidget browser;
    browser.resize(1000, 700);
    browser.show();
    QJsonArray five;
    for (int id = 1; id <= 5; ++id)
        five << QJsonObject { { "classId", id }, { "banzhuren", QStringLiteral("老师%1").arg(id) },
                              { "classFullName", QStringLiteral("班%1").arg(id) } };
    QVERIFY(StandIn::shared().setFault(m_scope, kClassListPath, "body", answer(five), 1));
    browser.slotWorkButtonClicked();
    QTRY_COMPARE(classRows(browser).size(), 5);
    // A QPointer turns null when its widget is deleted, which tells a removed row from one that
    // was kept and filled anew. Plain pointers would dangle here.
    QList<QPointer<ListClassRoom>> before;
    for (ListClassRoom* row : classRows(browser))
        before << row;

    // Three classes after five: the first two rows go, the other three show the new answer in order.
    QVERIFY(StandIn::shared().setFault(m_scope, kClassListPath, "body", answer({ five.at(0), five.at(1), five.at(2) }), 1));
    browser.refresh();
    // The deletion is part of the wait because a row can leave the list before its widget is
    // destroyed by the event loop.
    QTRY_VERIFY(classRows(browser).size() == 3 && before.at(0).isNull() && before.at(1).isNull());
    const QList<ListClassRoom*> after = classRows(browser);
    for (int i = 0; i < 3; ++i) {
        // With i = 0, the widget that showed class 3 as the third of five rows is now the first
        // and shows class 1. Both its place and its content must have been rewritten.
        QCOMPARE(after.at(i), before.at(i + 2).data());
        QCOMPARE(after.at(i)->rowId(), QString::number(i + 1));
        QCOMPARE(textOf(after.at(i), "label_classInfo"), QStringLiteral("班%1").arg(i + 1));
    }

    // An empty answer shows the picture; the rows stay in the hidden list.
    QVERIFY(StandIn::shared().setFault(m_scope, kClassListPath, "body", answer({}), 1));
    browser.refresh();
    QTRY_VERIFY(!browser.findChild<QLabel*>("label_class")->isHidden());
    QVERIFY(listOf(browser, "listWidget_allClasses")->isHidden());
    QCOMPARE(classRows(browser).size(), 3);

    // Homework: 20 rows of class 7, then 2 of class 12 below the same header.
    browser.refresh();
    QTRY_COMPARE(classRows(browser).size(), 3);
    // openClass waits for a row with id 7. The rows kept from before have the ids 1 to 3, so it
    // cannot click one of them before the refreshed answer is shown.
    openClass(browser, "7", 20);
    ListClassRoom* workHeader = rowsOf<ListClassRoom>(listOf(browser, "listWidget_allWork")).value(0);
    browser.findChild<QPushButton*>("button_backAllClasses")->click();
    openClass(browser, "12", 2);
    // Comparing the pointers shows that the header widget itself survived the change from 20 rows
    // to 2, not just that some header is there.
    QCOMPARE(rowsOf<ListClassRoom>(listOf(browser, "listWidget_allWork")).value(0), workHeader);
    // The header and two homework rows.
    QCOMPARE(listOf(browser, "listWidget_allWork")->count(), 3);
    QCOMPARE(workRows(browser).at(0)->rowId(), QStringLiteral("5301"));
    QCOMPARE(textOf(workRows(browser).at(1), "label_done"), QStringLiteral("1"));

    // Lessons: three of 5001 (class 7), then two of 5301, below the same header.
    browser.findChild<QPushButton*>("button_backAllClasses")->click();
    openClass(browser, "7", 20);
    openHomework(browser, "5001", 3);
    ListClassRoom* top = detailsHeader(browser);
    browser.findChild<QPushButton*>("button_backAllWork")->click();
    browser.findChild<QPushButton*>("button_backAllClasses")->click();
    openClass(browser, "12", 2);
    openHomework(browser, "5301", 2);
    QCOMPARE(detailsHeader(browser), top);
    QCOMPARE(lessonRows(browser).size(), 2);
    QCOMPARE(lessonRows(browser).at(0)->courseId(), QStringLiteral("700201"));
    // The index counts lessons from 0 and leaves the header out, so the second lesson has 1
    // although it is the third item of the list.
    QCOMPARE(lessonRows(browser).at(1)->index(), 1);
    // The header widget stays, but its title must follow the homework now open.
    QCOMPARE(textOf(top, "label_classTea"), QStringLiteral("十秒热身练习"));
}

// Each row gives a lesson and what its widget must show. The rule works on watched seconds as a
// percentage of the length, but access comes first: the locked lesson has 99 of 100 seconds and
// would count as learned if it were open.
void TestClassworkBrowser::progressRule_data()
{
    QTest::addColumn<QJsonObject>("lesson");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("progress");
    // Expected both for the submit button and for the lesson's place in finishedIdList. It is true
    // just for lessons that became learned by their seconds here; one the service has already
    // finished does not enable the button.
    QTest::addColumn<bool>("submittable");
    // Each lesson is shown in a row that showed a lesson at 50 % before.
    QTest::newRow("no access: neither member, free nor free by switch")
        << lessonRow(791001, 100, 99, false, false, false) << int(ListItemWidget::MembershipNeeded) << 50 << false;
    // The service's status outweighs the seconds: 3 of 100 would be 3 %, yet the row shows 100.
    QTest::newRow("finished by the service") << lessonRow(791002, 100, 3, true, true, false)
                                             << int(ListItemWidget::Learned) << 100 << false;
    // No percentage can be formed from a length of 0. The lesson is free, so the locked case does
    // not apply, and both state and progress remain those of the lesson shown before.
    QTest::newRow("length 0 keeps the row as it was") << lessonRow(791003, 0, 0, false, false, true)
                                                      << int(ListItemWidget::InProgress) << 50 << false;
    QTest::newRow("0 %") << lessonRow(791004, 100, 0, false, true, false) << int(ListItemWidget::NotStarted) << 0
                         << false;
    // Access by isFree alone, without a membership.
    QTest::newRow("50 %") << lessonRow(791005, 100, 50, false, false, true) << int(ListItemWidget::InProgress) << 50
                          << false;
    QTest::newRow("98 % is not yet learned") << lessonRow(791006, 100, 98, false, true, false)
                                             << int(ListItemWidget::InProgress) << 98 << false;
    // Together with the row before, this marks the limit: 98 of 100 stays in progress and shows
    // 98, while 99 of 100 is learned and shows a full 100, not 99.
    QTest::newRow("99 %") << lessonRow(791007, 100, 99, false, true, false) << int(ListItemWidget::Learned) << 100
                          << true;
    // 150 of 100 seconds would be 150 %; the row is held at 100.
    QTest::newRow("more than the length") << lessonRow(791008, 100, 150, false, true, false)
                                          << int(ListItemWidget::Learned) << 100 << true;
}

// Opens two homework in the same browser, both with faked answers of one lesson. The first brings
// the row to 50 %, the second puts the lesson under test into that same row.
void TestClassworkBrowser::progressRule()
{
    QFETCH(QJsonObject, lesson);
    QFETCH(int, state);
    QFETCH(int, progress);
    QFETCH(bool, submittable);
    const QString id = QString::number(lesson.value("kpointId").toInt());
    ClassworkWidget browser;
    browser.resize(1000, 700);
    browser.show();
    browser.slotWorkButtonClicked();
    openClass(browser, "7", 20);

    // The learned seconds kept on this device for each lesson come from the service's count
    // when the lesson is met first (the WorkCourseInfo row it gets).
    const QJsonObject half = lessonRow(792000 + id.right(3).toInt(), 100, 50, false, true, false);
    // The preparing lesson takes the last three digits of the tested one, so 791006 goes with
    // 792006. Every data row thus uses two ids of its own, and seconds kept on the device by
    // another row cannot slip in.
    QVERIFY(StandIn::shared().setFault(m_scope, kDetailsPath, "body", answer({ half }), 1));
    openHomework(browser, "5002", 1);
    ListItemWidget* row = lessonRows(browser).value(0);
    QCOMPARE(row->progress(), 50);

    browser.findChild<QPushButton*>("button_backAllWork")->click();
    QVERIFY(StandIn::shared().setFault(m_scope, kDetailsPath, "body", answer({ lesson }), 1));
    openHomework(browser, "5003", 1);
    QCOMPARE(browser.lessonIdList(), QStringList { id });
    // The same widget must be in use again. Without that, the expected 50 of the locked lesson and
    // of the one with length 0 would have nowhere to come from.
    QCOMPARE(lessonRows(browser).value(0), row);
    QCOMPARE(row->courseId(), id);
    QCOMPARE(row->state(), state);
    QCOMPARE(row->progress(), progress);
    QCOMPARE(buttonOf(detailsHeader(browser), "button_view")->isEnabled(), submittable);
    QCOMPARE(browser.finishedIdList().contains(id), submittable);
}

void TestClassworkBrowser::submissionReachesTheService()
{
    ClassworkWidget browser;
    browser.resize(1000, 700);
    browser.show();
    browser.slotWorkButtonClicked();
    openClass(browser, "7", 20);
    openHomework(browser, "5001", 3);
    // Held through the whole test, which is possible because the header with this button is reused
    // and not rebuilt when the tab is shown again.
    QPushButton* submit = buttonOf(detailsHeader(browser), "button_view");
    QVERIFY(!submit->isEnabled());

    // The lesson window has kept 595 of 600 seconds of 700101 here: shown again, the row is learned
    // and submitting is possible.
    SqliteDb().updateWorkCourseLearnedSeconds("700101", "5001", 595);
    // Showing the tab again reads the seconds kept on the device: 595 of 600 is a little over 99
    // %, enough for learned, although the service's answer had said 120.
    browser.slotTabWidgetClicked();
    QCOMPARE(lessonRows(browser).at(0)->state(), int(ListItemWidget::Learned));
    QVERIFY(submit->isEnabled());
    // Taken before the click, since opening the class has already asked for the list; the
    // submission must add one more.
    const int listsBefore = LearningSession::requestsTo(m_scope, kWorkListPath, "POST").size();
    submit->click();

    // The rules come with the first submission, once.
    QTRY_COMPARE(shownBoxes(QStringLiteral("提交作业规则")).size(), 1);
    MessageDialog* rules = shownBoxes(QStringLiteral("提交作业规则")).first();
    QVERIFY(rules->findChild<QPushButton*>("pushButton_yes")->text() == QStringLiteral("我知道了"));
    // The box only informs, so there is nothing to cancel.
    QVERIFY(!rules->findChild<QPushButton*>("pushButton_cancel")->isVisible());
    // The box is still open at this point: the submission does not wait for the pupil to close it.
    QTRY_COMPARE_WITH_TIMEOUT(LearningSession::requestsTo(m_scope, kSubmitPath, "POST").size(), 1, 10000);
    const QJsonObject request = LearningSession::requestsTo(m_scope, kSubmitPath, "POST").first();
    QCOMPARE(LearningSession::paramOf(request, "studentId"), kStudent);
    QCOMPARE(LearningSession::paramOf(request, "zuoyeId"), QStringLiteral("5001"));
    // The lessons travel as a JSON array written into a single request parameter, so the text has
    // to be parsed before it can be compared.
    const QJsonArray entries = QJsonDocument::fromJson(LearningSession::paramOf(request, "detailsJson").toUtf8()).array();
    // All values are strings, the seconds and the status too; a JSON number 600 would not equal
    // "600". In the expected entries the learned lesson 700101 goes out with its full 600 seconds,
    // not the 595 kept, and the unstarted 700103 is sent along with 0 and status 0.
    auto entry = [](const QString& details, const QString& id, const QString& length, const QString& watched,
                    const QString& status) {
        return QJsonObject { { "zuoyeDetailsId", details }, { "kpointId", id }, { "kpointTime", length },
                             { "watchTime", watched }, { "zuoyeDetailsStatus", status } };
    };
    // Learned here past 98 %, finished by the service, and one not started.
    QCOMPARE(entries, (QJsonArray { entry("D1", "700101", "600", "600", "1"), entry("D2", "700102", "540", "540", "1"),
                                    entry("D3", "700103", "720", "0", "0") }));
    // Answered: the button greys again and the class's list is asked for again.
    QTRY_VERIFY(!submit->isEnabled());
    QTRY_COMPARE(LearningSession::requestsTo(m_scope, kWorkListPath, "POST").size(), listsBefore + 1);

    // Submitting again later shows no rules.
    rules->close();
    browser.slotTabWidgetClicked();
    QVERIFY(submit->isEnabled());
    submit->click();
    QTRY_COMPARE_WITH_TIMEOUT(LearningSession::requestsTo(m_scope, kSubmitPath, "POST").size(), 2, 10000);
    // That something does not appear cannot be polled for, so the test lets everything finish
    // before it looks. The first box was closed above and no longer counts as shown.
    QVERIFY(LearningSession::settle());
    QCOMPARE(shownBoxes(QStringLiteral("提交作业规则")).size(), 0);
}

void TestClassworkBrowser::overtakenRepliesAreDropped_data()
{
    QTest::addColumn<bool>("homework");  // two homework of one class, else two classes
    QTest::newRow("lessons of an earlier homework") << true;
    QTest::newRow("homework list of an earlier class") << false;
}

void TestClassworkBrowser::overtakenRepliesAreDropped()
{
    QFETCH(bool, homework);
    ClassworkWidget browser;
    browser.resize(1000, 700);
    browser.show();
    browser.slotWorkButtonClicked();
    // The spies listen to ContextTask and not to the browser, so they also see the reply that the
    // browser drops. A count of 2 means that both replies are in and the browser can be judged.
    QSignalSpy details(ContextTask::getInstance(), &ContextTask::sigClassWorkDetailListInfo);
    QSignalSpy lists(ContextTask::getInstance(), &ContextTask::sigClassWorkListInfo);
    if (homework) {
        openClass(browser, "12", 2);
        // The first answer comes late: the second homework's answer overtakes it.
        QVERIFY(StandIn::shared().setFault(m_scope, kDetailsPath, "delay", 1500, 1));
        const int before = LearningSession::requestsTo(m_scope, kDetailsPath, "POST").size();
        buttonOf(workRows(browser).at(0), "button_details")->click();
        // The second click must wait until the first request has arrived. The delay holds for one
        // request, and sent together the second could draw it, so that nothing would be overtaken.
        QTRY_COMPARE(LearningSession::requestsTo(m_scope, kDetailsPath, "POST").size(), before + 1);
        buttonOf(workRows(browser).at(1), "button_details")->click();
        QTRY_COMPARE_WITH_TIMEOUT(details.count(), 2, 10000);
        // Proves that the intended order came about: the reply that arrived last belongs to 5301,
        // the homework clicked first.
        QCOMPARE(details.at(1).at(2).toString(), QStringLiteral("5301"));
        QCOMPARE(browser.currentZuoyeId(), QStringLiteral("5302"));
        QCOMPARE(browser.lessonIdList(), (QStringList { "700203", "700204" }));
        QCOMPARE(lessonRows(browser).size(), 2);
        QCOMPARE(lessonRows(browser).at(1)->state(), int(ListItemWidget::Learned));
        QCOMPARE(textOf(detailsHeader(browser), "label_classTea"), QStringLiteral("暑期复习"));
        // The lesson window's homework stays the one opened last.
        QCOMPARE(ContextTask::getWorkCourseSeconds("700203"), qint64(60));
        // 700201 is a lesson of the overtaken 5301. Its late reply must not have put its seconds
        // in place of those of 5302.
        QCOMPARE(ContextTask::getWorkCourseSeconds("700201"), qint64(0));
    } else {
        // openClass cannot be used in this branch, as it would wait for the very answer that is
        // delayed. The clicks are made directly, so the class rows have to be awaited here.
        QTRY_COMPARE(classRows(browser).size(), 3);
        QVERIFY(StandIn::shared().setFault(m_scope, kWorkListPath, "delay", 1500, 1));
        buttonOf(classRows(browser).at(0), "button_view")->click();
        QTRY_COMPARE(LearningSession::requestsTo(m_scope, kWorkListPath, "POST").size(), 1);
        browser.findChild<QPushButton*>("button_backAllClasses")->click();
        buttonOf(classRows(browser).at(2), "button_view")->click();
        QTRY_COMPARE_WITH_TIMEOUT(lists.count(), 2, 10000);
        // Class 7 was clicked first and answered last. If its reply were taken, 20 rows would
        // stand where the 2 of class 12 belong.
        QCOMPARE(lists.at(1).at(2).toString(), QStringLiteral("7"));
        QCOMPARE(browser.currentClassId(), QStringLiteral("12"));
        QCOMPARE(workRows(browser).size(), 2);
        QCOMPARE(workRows(browser).at(0)->rowId(), QStringLiteral("5301"));
    }
}

void TestClassworkBrowser::logoutLeavesAnEmptyBrowser()
{
    ClassworkWidget browser;
    browser.resize(1000, 700);
    browser.show();
    browser.slotWorkButtonClicked();
    openClass(browser, "7", 20);
    openHomework(browser, "5001", 3);

    // Set up before the logout so that its reply cannot be missed.
    QSignalSpy loggedOut(ContextTask::getInstance(), &ContextTask::sigLogoutReplay);
    ContextTask::logout(true);
    QTRY_COMPARE_WITH_TIMEOUT(loggedOut.count(), 1, 10000);
    // The slot is called after the logout's reply, and the checks that follow need no waiting: the
    // browser must be empty as soon as the slot returns.
    browser.slotLogOutWidget();
    QVERIFY(browser.lessonIdList().isEmpty());
    QVERIFY(browser.finishedIdList().isEmpty());
    QVERIFY(browser.currentClassId().isEmpty());
    QVERIFY(browser.currentZuoyeId().isEmpty());
    QVERIFY(classRows(browser).isEmpty());
    QVERIFY(workRows(browser).isEmpty());
    QVERIFY(lessonRows(browser).isEmpty());
    // Emptying takes the lessons but leaves the header, now with its button disabled. The homework
    // list is checked through workRows, which passes over the first row.
    QVERIFY(detailsHeader(browser));
    QVERIFY(!buttonOf(detailsHeader(browser), "button_view")->isEnabled());

    // Another pupil, without classes: the browser shows the empty picture and nothing of 5150.
    QVERIFY(LearningSession::signIn(m_scope, QStringLiteral("6262")));
    browser.slotWorkButtonClicked();
    QTRY_VERIFY(!browser.findChild<QLabel*>("label_class")->isHidden());
    QVERIFY(classRows(browser).isEmpty());
    QVERIFY(browser.lessonIdList().isEmpty());
}

// Creates the QApplication that the widgets need. The moc output is included below because the
// Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestClassworkBrowser)
#include "tst_classworkbrowser.moc"
