// The lesson window's cache-task dialog and its notice, over the context's records of a signed-in
// pupil (today's list and the catalogue's chapter 3104 from the stand-in): opening on a lesson in
// each cache state, picking and "全选", the notice's two buttons, the membership and purchase gate
// of a catalogue list, handing over, a download finished while open, and the rest reminder.
#include "tests/lesson/common/lessonwindowsession.h"
#include "tests/shell/support/boxanswerer.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"
#include "tests/support/widgets/mousedriver.h"

#include "core/bus/globalobserver.h"
#include "core/context/contexttask.h"
#include "learning/downfileitemwidget.h"
#include "learning/downfilelistwidget.h"
#include "learning/messageboxwidget.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The numbers passed to ContextTask::setCacheState and compared with getCacheState. The enum is
// unscoped so that its values convert to int without a cast.
enum CacheState { NotCached = 0, Downloading = 1, Paused = 2, Finished = 3, Waiting = 4 };

// In screen coordinates, which is what pick() hands to the mouse driver.
QPoint centreOf(QWidget* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

} // namespace

// Each test gets a new owner window and dialog from init(), while the signed-in session and the
// catalogue list are loaded once. Cache records live in the shared context and outlast a dialog,
// so setState() notes each lesson it touches and cleanup() removes those records; otherwise a
// lesson would still look busy or cached in the next test.
class TestDownFileListWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openingOnALesson_data();
    void openingOnALesson();
    void pickingEveryLessonTicksSelectAll();
    void selectAllLeavesBusyLessonsAndShowsTheNotice();
    void noticeConfirmUnpicksTheLessonAndKeepsTheDialog();
    void noticeLeadsToTheCachePage();
    void gate_data();
    void gate();
    void todaysListHasNoGate();
    void nothingPickedHandsOverAnEmptyList();
    void nineLessonsFillFiveRows();
    void finishedDownloadMarksTheCell();
    void restReminderClosesDialogAndNotice();
    void centredOnTheLessonWindow();

private:
    void setState(const QString& id, int state);
    void pick(const QString& id);
    QStringList pickedCells() const;

    TempHome m_home;
    QTemporaryDir m_appDir;
    QString m_scope;
    QStringList m_catalogue;
    QStringList m_withRecords;
    std::unique_ptr<QWidget> m_owner;
    std::unique_ptr<DownFileListWidget> m_dialog;
};

void TestDownFileListWidget::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY2(StandIn::shared().isAvailable(), "stand-in service not running");
    m_scope = StandIn::uniqueScope(QStringLiteral("cachedialog"));
    QVERIFY(LessonWindowSession::start(m_appDir.path(), m_scope));
    QVERIFY(LessonWindowSession::loadCatalogueList(&m_catalogue));
}

void TestDownFileListWidget::init()
{
    m_owner.reset(new QWidget);
    m_owner->setGeometry(100, 80, 900, 600);
    m_owner->show();
    m_dialog.reset(new DownFileListWidget(m_owner.get(), nullptr));
}

// Runs after a failed test too, so its records do not leak into the next one. The dialog is
// destroyed before the owner because it was built with a pointer to that window.
void TestDownFileListWidget::cleanup()
{
    m_dialog.reset();
    m_owner.reset();
    for (const QString& id : m_withRecords)
        ContextTask::removeCacheRecord(id);
    m_withRecords.clear();
}

// Makes the record first and then sets its state, reading it back to be sure the context took it.
// A failed check leaves this helper only; the calling test goes on.
void TestDownFileListWidget::setState(const QString& id, int state)
{
    ContextTask::addCacheRecord(id, QString(), QString());
    ContextTask::setCacheState(id, state);
    m_withRecords << id;
    QCOMPARE(ContextTask::getCacheState(id), state);
}

// Clicks a lesson's cell with the mouse, which picks it or, on a second click, takes the pick
// back. The cell is looked up first, so an unknown id fails by name before its position is used.
void TestDownFileListWidget::pick(const QString& id)
{
    DownFileItemWidget* cell = m_dialog->cellOf(id);
    QVERIFY2(cell, qPrintable(id));
    const int i = m_dialog->lessonIds().indexOf(id);
    // Lessons fill two columns row by row, so index 5 is row 2, column 1. A cell outside the
    // visible part has to be scrolled in, or the click would miss it.
    m_dialog->table()->scrollTo(m_dialog->table()->model()->index(i / 2, i % 2));
    MouseDriver(m_dialog.get()).click(centreOf(cell));
}

// The cells drawn as picked, in list order. This is not the same as pickedIds(), which holds what
// would be handed over, in the order of picking: a lesson that is downloading can be highlighted
// here and missing there.
QStringList TestDownFileListWidget::pickedCells() const
{
    QStringList picked;
    for (const QString& id : m_dialog->lessonIds()) {
        if (m_dialog->cellOf(id) && m_dialog->cellOf(id)->isSelected())
            picked << id;
    }
    return picked;
}

// A finished lesson is not picked at all, while the three busy states are picked and bring up the
// notice.
void TestDownFileListWidget::openingOnALesson_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("picked");
    QTest::addColumn<bool>("notice");
    QTest::newRow("not cached") << int(NotCached) << true << false;
    QTest::newRow("finished") << int(Finished) << false << false;
    QTest::newRow("downloading") << int(Downloading) << true << true;
    QTest::newRow("paused") << int(Paused) << true << true;
    QTest::newRow("waiting") << int(Waiting) << true << true;
}

void TestDownFileListWidget::openingOnALesson()
{
    QFETCH(int, state);
    QFETCH(bool, picked);
    QFETCH(bool, notice);
    const QStringList today = LessonWindowSession::todayIds();
    const QString id = today.at(2);
    // "Not cached" is tested with no record at all, not with a record in state 0.
    if (state != NotCached)
        setState(id, state);
    // The first argument is the index of the lesson to open on; other tests pass -1 to open with
    // none picked.
    m_dialog->slotShowDownFileListWidget(2, today);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->cellOf(id)->title(), ContextTask::getCourseName(id));
    QCOMPARE(m_dialog->cellOf(id)->isSelected(), picked);
    QCOMPARE(m_dialog->cellOf(id)->isCached(), state == Finished);
    QCOMPARE(m_dialog->notice()->isVisible(), notice);
    // Only a lesson without a cache entry is handed over.
    QCOMPARE(m_dialog->pickedIds(), state == NotCached ? QStringList { id } : QStringList());
    // Index 2 lies at row 1, column 0. When the lesson is finished the current cell stays at row
    // 0.
    QCOMPARE(m_dialog->table()->currentRow(), picked ? 1 : 0);
    QCOMPARE(m_dialog->table()->currentColumn(), 0);
    if (state == Finished) {
        // A cached cell ignores clicks.
        pick(id);
        QVERIFY(!m_dialog->cellOf(id)->isSelected());
        QVERIFY(m_dialog->pickedIds().isEmpty());
    }
}

void TestDownFileListWidget::pickingEveryLessonTicksSelectAll()
{
    const QStringList today = LessonWindowSession::todayIds();
    m_dialog->slotShowDownFileListWidget(-1, today);
    for (const QString& id : today)
        pick(id);
    // The picks were made in list order, so the whole list can be compared, order included.
    QCOMPARE(m_dialog->pickedIds(), today);
    // Nobody clicked the box: it follows the cells, and loses its tick when one of them is
    // unpicked.
    QVERIFY(m_dialog->selectAllBox()->isChecked());
    pick(today.at(1));
    QVERIFY(!m_dialog->selectAllBox()->isChecked());
    QCOMPARE(m_dialog->pickedIds(), QStringList({ today.at(0), today.at(2), today.at(3) }));
    // "全选" again picks all, unticking it leaves none.
    m_dialog->selectAllBox()->click();
    // Compared through the cells, which are read in list order, so the order in which the box
    // picks again plays no part.
    QCOMPARE(pickedCells(), today);
    m_dialog->selectAllBox()->click();
    QVERIFY(pickedCells().isEmpty());
    QVERIFY(m_dialog->pickedIds().isEmpty());
}

// Unlike a single click, which highlights a busy lesson, "全选" leaves the paused one unmarked along
// with the finished one, yet still shows the notice.
void TestDownFileListWidget::selectAllLeavesBusyLessonsAndShowsTheNotice()
{
    const QStringList today = LessonWindowSession::todayIds();
    setState(today.at(1), Paused);
    setState(today.at(3), Finished);
    m_dialog->slotShowDownFileListWidget(-1, today);
    m_dialog->selectAllBox()->click();
    QCOMPARE(m_dialog->pickedIds(), QStringList({ today.at(0), today.at(2) }));
    QCOMPARE(pickedCells(), QStringList({ today.at(0), today.at(2) }));
    QVERIFY(m_dialog->notice()->isVisible());
}

void TestDownFileListWidget::noticeConfirmUnpicksTheLessonAndKeepsTheDialog()
{
    const QStringList today = LessonWindowSession::todayIds();
    setState(today.at(1), Downloading);
    m_dialog->slotShowDownFileListWidget(-1, today);
    pick(today.at(0));
    pick(today.at(1));
    QVERIFY(m_dialog->notice()->isVisible());
    // While the notice is open the busy lesson stays highlighted next to the free one; confirming
    // takes back just the busy one.
    QCOMPARE(pickedCells(), QStringList({ today.at(0), today.at(1) }));
    QSignalSpy confirmed(m_dialog->notice(), &MessageBoxWidget::sigConfirmClicked);
    // The button is found by its object name, so renaming it in the form breaks this test.
    m_dialog->notice()->findChild<QPushButton*>("pushButton_yes")->click();
    QCOMPARE(confirmed.count(), 1);
    QVERIFY(!m_dialog->notice()->isVisible());
    QCOMPARE(pickedCells(), QStringList { today.at(0) });
    QCOMPARE(m_dialog->pickedIds(), QStringList { today.at(0) });
    QVERIFY(m_dialog->isVisible());
    // The notice can be shown again.
    pick(today.at(1));
    QVERIFY(m_dialog->notice()->isVisible());
}

void TestDownFileListWidget::noticeLeadsToTheCachePage()
{
    const QStringList today = LessonWindowSession::todayIds();
    setState(today.at(0), Waiting);
    QSignalSpy cachePage(m_dialog.get(), &DownFileListWidget::sigShowCacheDown);
    QSignalSpy hidden(m_dialog.get(), &BaseWindow::sigHide);
    m_dialog->slotShowDownFileListWidget(0, today);
    QVERIFY(m_dialog->notice()->isVisible());
    m_dialog->notice()->findChild<QPushButton*>("pushButton_check")->click();
    QCOMPARE(cachePage.count(), 1);
    // Waits for the dialog to go, since hiding may need a turn of the event loop; the signal
    // before it must already have come.
    QTRY_VERIFY(!m_dialog->isVisible());
    QVERIFY(!m_dialog->notice()->isVisible());
    QVERIFY(hidden.count() >= 1);
    // Its window is made again for the next opening.
    m_dialog->slotShowDownFileListWidget(-1, today);
    QVERIFY(m_dialog->isVisible());
}

// Each box is written as its three texts joined by "|", the form in which gate() puts together
// what it saw. `yes` tells whether the box is confirmed or closed.
void TestDownFileListWidget::gate_data()
{
    QTest::addColumn<QStringList>("picked");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("box");   // "main|sub|yes", empty: handed over
    const QString member = "亲爱的用户，会员视频需要开通会员方可缓存。|"
                           "开通相应学段的学科会员，免费缓存该学科同步辅导和Talvern专区课程。|开通会员";
    const QString purchase = "亲爱的用户，该视频需购买课程后方可缓存。|"
                             "购买课程后即可永久解锁观看此课程的全部视频，请到精品课板块购买。|确定";
    // Two gated lessons are picked but one box is expected: that of the member lesson picked
    // first.
    QTest::newRow("member lesson, then a paid one: closed") << QStringList { "910402", "910403" } << false << member;
    QTest::newRow("member lesson: yes") << QStringList { "910401" } << true << member;
    QTest::newRow("open lessons, then a paid one") << QStringList { "910408", "910412", "910404" } << false << purchase;
    QTest::newRow("paid lesson: yes") << QStringList { "910406" } << true << purchase;
    // 910412 is picked before 910407, so this row also shows that the ids are handed over in the
    // order of picking, not of the list.
    QTest::newRow("free, plate 17, plates never gated")
        << QStringList { "910412", "910407", "910408", "910409", "910410", "910411" } << false << "";
}

void TestDownFileListWidget::gate()
{
    QFETCH(QStringList, picked);
    QFETCH(bool, yes);
    QFETCH(QString, box);
    // Set before opening, because it decides where the titles come from: the catalogue's record
    // here, the learning record for today's list.
    m_dialog->setRecordSource(true);
    m_dialog->slotShowDownFileListWidget(-1, m_catalogue);
    QCOMPARE(m_dialog->cellOf("910401")->title(), ContextTask::getListCourseName("910401"));
    for (const QString& id : picked)
        pick(id);
    QCOMPARE(m_dialog->pickedIds(), picked);
    QSignalSpy handed(m_dialog.get(), &DownFileListWidget::sigCacheDownStartClcked);
    QSignalSpy member(m_dialog.get(), &DownFileListWidget::sigOpenMemberClicked);
    BoxAnswerer boxes;
    // The answer has to be queued before the click, as the box is expected to have been shown and
    // answered when click() returns. In the row without a box it stays unused.
    boxes.queue(yes ? BoxAnswerer::Yes : BoxAnswerer::Close);
    m_dialog->startButton()->click();
    if (box.isEmpty()) {
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(handed.count(), 1);
        QCOMPARE(handed.first().first().toStringList(), picked);
        return;
    }
    QCOMPARE(boxes.count(), 1);
    const BoxAnswerer::Box seen = boxes.seen().first();
    QCOMPARE(seen.title, QStringLiteral("提示信息"));
    QCOMPARE(QStringList({ seen.mainText, seen.subText, seen.yesText }).join('|'), box);
    QCOMPARE(handed.count(), 0);
    // Confirming the member box asks for the membership page; confirming the purchase box just
    // hides the dialog.
    QCOMPARE(member.count(), yes && box.contains("开通会员") ? 1 : 0);
    if (yes) {
        QVERIFY(!m_dialog->isVisible());
    } else {
        // Closed: every pick is undone and the dialog stays.
        QVERIFY(m_dialog->isVisible());
        QVERIFY(pickedCells().isEmpty());
        QVERIFY(m_dialog->pickedIds().isEmpty());
        QVERIFY(!m_dialog->selectAllBox()->isChecked());
    }
}

void TestDownFileListWidget::todaysListHasNoGate()
{
    // Today's list: names from the learning record, no membership check even for a member plate.
    const QStringList today = LessonWindowSession::todayIds();
    m_dialog->setRecordSource(false);
    m_dialog->slotShowDownFileListWidget(3, today);
    pick(today.at(0));
    QSignalSpy handed(m_dialog.get(), &DownFileListWidget::sigCacheDownStartClcked);
    BoxAnswerer boxes;
    m_dialog->startButton()->click();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(handed.count(), 1);
    // Opened on index 3 and then index 0 clicked: the order of picking is kept.
    QCOMPARE(handed.first().first().toStringList(), QStringList({ today.at(3), today.at(0) }));
    // Handing over empties the table as well.
    QCOMPARE(m_dialog->table()->rowCount(), 0);
}

// The start button does not hold back an empty selection: the signal still comes once, so its
// receiver must cope with an empty list.
void TestDownFileListWidget::nothingPickedHandsOverAnEmptyList()
{
    QSignalSpy handed(m_dialog.get(), &DownFileListWidget::sigCacheDownStartClcked);
    m_dialog->slotShowDownFileListWidget(-1, LessonWindowSession::todayIds());
    m_dialog->startButton()->click();
    QCOMPARE(handed.count(), 1);
    QVERIFY(handed.first().first().toStringList().isEmpty());
}

void TestDownFileListWidget::nineLessonsFillFiveRows()
{
    m_dialog->setRecordSource(true);
    m_dialog->slotShowDownFileListWidget(-1, m_catalogue.mid(0, 9));
    // Nine lessons in two columns need (9 + 1) / 2 = 5 rows. The ninth, index 8, sits at row 4,
    // column 0, and the place beside it has no widget.
    QCOMPARE(m_dialog->table()->rowCount(), 5);
    QCOMPARE(m_dialog->table()->columnCount(), 2);
    QVERIFY(m_dialog->table()->cellWidget(4, 0));
    QVERIFY(!m_dialog->table()->cellWidget(4, 1));
    // Row 2, column 1 is index 2 * 2 + 1 = 5.
    QCOMPARE(qobject_cast<DownFileItemWidget*>(m_dialog->table()->cellWidget(2, 1))->courseId(), m_catalogue.at(5));
    // Opening again forgets the cells and picks of before.
    pick(m_catalogue.at(0));
    m_dialog->slotShowDownFileListWidget(-1, m_catalogue.mid(0, 3));
    QCOMPARE(m_dialog->table()->rowCount(), 2);
    QVERIFY(m_dialog->pickedIds().isEmpty());
}

void TestDownFileListWidget::finishedDownloadMarksTheCell()
{
    const QStringList today = LessonWindowSession::todayIds();
    m_dialog->slotShowDownFileListWidget(-1, today);
    pick(today.at(2));
    // The finished lesson turns into a cached cell, loses its pick and becomes the current cell:
    // index 2, so row 1, column 0.
    m_dialog->slotDealCacheDownFinished(true, today.at(2));
    QVERIFY(m_dialog->cellOf(today.at(2))->isCached());
    QVERIFY(!m_dialog->cellOf(today.at(2))->isSelected());
    QCOMPARE(m_dialog->table()->currentRow(), 1);
    QCOMPARE(m_dialog->table()->currentColumn(), 0);
    // While hidden: nothing.
    m_dialog->on_pushButton_close_clicked();
    // Closing has emptied the table, and a download that finishes afterwards must neither fill it
    // nor bring the dialog back.
    m_dialog->slotDealCacheDownFinished(true, today.at(1));
    QCOMPARE(m_dialog->table()->rowCount(), 0);
    QVERIFY(!m_dialog->isVisible());
}

void TestDownFileListWidget::restReminderClosesDialogAndNotice()
{
    const QStringList today = LessonWindowSession::todayIds();
    setState(today.at(0), Paused);
    m_dialog->slotShowDownFileListWidget(0, today);
    QVERIFY(m_dialog->notice()->isVisible());
    // Both windows are checked straight after this call without waiting, so the reminder has to
    // reach the dialog directly and not through a queued event.
    globalObserver::instance()->notify(QStringLiteral("EyeCareTip"));
    QVERIFY(!m_dialog->isVisible());
    QVERIFY(!m_dialog->notice()->isVisible());
    QCOMPARE(m_dialog->table()->rowCount(), 0);
}

void TestDownFileListWidget::centredOnTheLessonWindow()
{
    m_dialog->moveToParentCenter();
    const QPoint corner = m_owner->mapToGlobal(QPoint(0, 0));
    const QRect area = m_owner->geometry();
    // For the 900 x 600 window at y 80, the dialog's middle lies 450 right of the corner and 300 -
    // 40 = 260 below it, so 40 pixels above the window's own middle.
    QCOMPARE(m_dialog->pos(), QPoint(corner.x() + area.width() / 2 - m_dialog->width() / 2,
                                     corner.y() + area.height() / 2 - area.y() / 2 - m_dialog->height() / 2));
    m_dialog->slotShowDownFileListWidget(-1, LessonWindowSession::todayIds());
    // The state is set after the dialog has opened, so the click that follows has to look it up
    // afresh to find the lesson busy.
    setState(LessonWindowSession::todayIds().at(0), Waiting);
    pick(LessonWindowSession::todayIds().at(0));
    // Integer halves: within a pixel of the dialog's middle.
    const QPoint offset = m_dialog->notice()->geometry().center() - m_dialog->geometry().center();
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QString("%1,%2").arg(offset.x()).arg(offset.y())));
}

QTEST_MAIN(TestDownFileListWidget)
#include "tst_downfilelistwidget.moc"
