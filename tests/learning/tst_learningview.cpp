// Today's learning view: the lesson rows and their ring, the seven-day chart, and the page against
// the stand-in (rows grouped by progress with their reply positions, no row for a lesson without
// a length, the strip's week total with today's seconds, refresh, removal, and the chart opened
// from the strip).
#include "tests/learning/common/learningsession.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"
#include "tests/support/widgets/mousedriver.h"

#include "core/context/contexttask.h"
#include "core/store/sqlitedb.h"
#include "core/store/storeclock.h"
#include "learning/learndownwidget.h"
#include "learning/listitemwidget.h"
#include "learning/mycountchart.h"
#include "learning/ringsprogressbar.h"
#include "shell/framekit/messagedialog.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

const QString kUser = QStringLiteral("5301");

// One day of the chart, with the keys learnDate and timeLength, both as text. It has the same
// shape as the entries MyCountChart::data() returns.
typedef QMap<QString, QString> Day;

// Makes one record for each value, dated from 03.10 upwards, so the seventh value is 03.16, the
// place the chart treats as today. The number of records follows the list, which lets a test hand
// over six or eight days.
QList<Day> week(const QList<qlonglong>& seconds)
{
    QList<Day> days;
    for (int i = 0; i < seconds.size(); ++i)
        days << Day { { "learnDate", QStringLiteral("03.%1").arg(10 + i) }, { "timeLength", QString::number(seconds.at(i)) } };
    return days;
}

// Returns the rows in the order shown, which need not be the order of the reply. An item without a
// ListItemWidget gives a null entry here, and the callers dereference what they get, so the list
// must hold lesson rows alone.
QList<ListItemWidget*> rowsOf(QListWidget* list)
{
    QList<ListItemWidget*> rows;
    for (int i = 0; i < list->count(); ++i)
        rows << qobject_cast<ListItemWidget*>(list->itemWidget(list->item(i)));
    return rows;
}

// The learned seconds CourseInfo holds for a lesson of the signed-in user.
void saveLearned(const QString& id, qint64 seconds)
{
    SqliteDb db;
    // A negative answer leads to an insert before the update. The update then runs in both cases,
    // so a lesson seen for the first time and one left by an earlier test end with the same
    // seconds.
    if (db.selectCourseLearnedSeconds(id) < 0)
        db.insertCourseInfo({ id, QString::number(seconds) });
    db.updateCourseLearnedSeconds(id, seconds);
}

// Answers the next message box with yes (1) or cancel (0) once it is up.
void answerNextBox(bool yes)
{
    // This has to be called before the slot that asks, because that slot does not return until its
    // modal box is answered. The timer fires inside the box's own event loop.
    QTimer::singleShot(0, [yes] {
        auto* box = qobject_cast<MessageDialog*>(QApplication::activeModalWidget());
        // The timer can fire before the box is up, so the lookup queues itself again until a
        // MessageDialog is the active modal widget.
        if (!box) {
            answerNextBox(yes);
            return;
        }
        box->findChild<QPushButton*>(yes ? "pushButton_yes" : "pushButton_cancel")->click();
    });
}

} // namespace

class TestLearningView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    // The lesson row and its ring.
    void rowTime_data();
    void rowTime();
    void rowStates_data();
    void rowStates();
    void rowProgressIsCappedAbove_data();
    void rowProgressIsCappedAbove();
    void rowDeleteButtonOnHover_data();
    void rowDeleteButtonOnHover();
    void ringFillsClockwiseFromTwelve_data();
    void ringFillsClockwiseFromTwelve();

    // The chart.
    void chartPlacesItsLabels_data();
    void chartPlacesItsLabels();
    void chartDaysInTheServicesLongForm();
    void chartKeepsItsLabelsWithFewerThanSevenDays();
    void chartIgnoresTodayWithoutRecords();
    void stripShowsTheWeekTotal_data();
    void stripShowsTheWeekTotal();

    // The page against the stand-in.
    void rowsAreGroupedByProgress();
    void failedListShowsTheEmptyPicture();
    void refreshMovesAPlayedLessonToTheLearnedGroup();
    void removalAsksFirst();
    void stripAndChartShowTheWeekWithToday();
    void stripOpensTheChart();

private:
    QString m_scope;
    TempHome m_home;
    QTemporaryDir m_appDir;
};

void TestLearningView::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY2(StandIn::shared().isAvailable(), "stand-in service not running");
    // The scope is made before the session starts, since the session is bound to it. Faults,
    // resets and request counts in the tests below all name this same scope.
    m_scope = StandIn::uniqueScope(QStringLiteral("learnview"));
    QVERIFY(LearningSession::start(m_appDir.path(), m_scope));
}

void TestLearningView::init()
{
    // A null time replaces whatever the last test set, so the ten o'clock pinned by
    // stripAndChartShowTheWeekWithToday() does not reach the tests after it.
    StoreClock::setNowForTesting(QDateTime());
}

// --- the lesson row ---

void TestLearningView::rowTime_data()
{
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("shown");
    // 3725 is 1 x 3600 + 2 x 60 + 5.
    QTest::newRow("an hour, two minutes, five seconds") << "3725" << "01:02:05";
    QTest::newRow("a fraction is cut") << "59.9" << "00:00:59";
    // 360000 / 3600 is 100 hours, of which the last two digits, 00, are shown. The field does not
    // grow to three digits.
    QTest::newRow("hundred hours keep two digits") << "360000" << "00:00:00";
    QTest::newRow("empty") << "" << "00:00:00";
    QTest::newRow("no number") << "abc" << "00:00:00";
}

void TestLearningView::rowTime()
{
    QFETCH(QString, seconds);
    QFETCH(QString, shown);
    ListItemWidget row;
    row.setTime(seconds);
    // findChild() matches object names to the letter, and this label is called labe_time. Any
    // other spelling would give null, which is dereferenced here.
    QCOMPARE(row.findChild<QLabel*>("labe_time")->text(), shown);
}

void TestLearningView::rowStates_data()
{
    QTest::addColumn<QList<int>>("states");  // applied in order
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ring");
    QTest::addColumn<bool>("badge");
    QTest::addColumn<QString>("click");
    QTest::newRow("go learn") << QList<int> { 0 } << "去学习" << true << false << "item";
    QTest::newRow("continue") << QList<int> { 1 } << "继续学习" << true << false << "item";
    QTest::newRow("learned still opens") << QList<int> { 2 } << "已学完" << true << false << "item";
    QTest::newRow("membership") << QList<int> { 3 } << "开通会员" << false << true << "member";
    // Membership hides the ring and shows the badge, so a later state has to undo both and also
    // lead the click back to the lesson.
    QTest::newRow("membership, then go learn") << QList<int> { 3, 0 } << "去学习" << true << false << "item";
    // 7 is none of the four states 0 to 3. The row must then keep the text, ring, badge and click
    // target that state 1 gave it.
    QTest::newRow("unknown state keeps the look") << QList<int> { 1, 7 } << "继续学习" << true << false << "item";
}

void TestLearningView::rowStates()
{
    QFETCH(QList<int>, states);
    QFETCH(QString, text);
    QFETCH(bool, ring);
    QFETCH(bool, badge);
    QFETCH(QString, click);
    ListItemWidget row;
    // The index is set to 4, not 0, so that a signal carrying a default value could not pass the
    // check at the end.
    row.setIndex(4);
    row.setCourseId("800101");
    // isVisible() is false for every child of a window that is not shown, so without this the ring
    // and badge checks would tell nothing.
    row.show();
    for (int state : states)
        row.setState(state);
    auto* button = row.findChild<QPushButton*>("pushButton");
    QCOMPARE(button->text(), text);
    QCOMPARE(row.findChild<RingsProgressbar*>("widget_ProgressBar")->isVisible(), ring);
    QCOMPARE(row.findChild<QLabel*>("label_vip")->isVisible(), badge);
    // Both signals are watched, so that a click which opens the lesson and the membership page
    // together fails as well.
    QSignalSpy item(&row, &ListItemWidget::sigItemClicked);
    QSignalSpy member(&row, &ListItemWidget::sigOpenMemberClick);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(item.count(), click == QLatin1String("item") ? 1 : 0);
    QCOMPARE(member.count(), click == QLatin1String("member") ? 1 : 0);
    if (item.count())
        QCOMPARE(item.first().first().toInt(), 4);
}

void TestLearningView::rowProgressIsCappedAbove_data()
{
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("kept");
    QTest::newRow("150 is 100") << 150 << 100;
    QTest::newRow("40") << 40 << 40;
    // Only the upper end is limited. A negative value goes on to the ring unchanged, and the ring
    // draws it as empty, which ringFillsClockwiseFromTwelve() checks.
    QTest::newRow("-5 stays") << -5 << -5;
}

void TestLearningView::rowProgressIsCappedAbove()
{
    QFETCH(int, given);
    QFETCH(int, kept);
    ListItemWidget row;
    row.setProgress(given);
    QCOMPARE(row.progress(), kept);
    // The row and its ring each hold the value, so both are compared; the cap has to be applied
    // before the value is passed on.
    QCOMPARE(row.findChild<RingsProgressbar*>("widget_ProgressBar")->value(), kept);
}

void TestLearningView::rowDeleteButtonOnHover_data()
{
    QTest::addColumn<bool>("deleteDisabled");
    QTest::newRow("learning page") << false;
    QTest::newRow("homework browser") << true;
}

void TestLearningView::rowDeleteButtonOnHover()
{
    QFETCH(bool, deleteDisabled);
    QWidget window;
    window.resize(960, 140);
    // The row is a child of the window on the stack, which deletes it when the test ends.
    auto* row = new ListItemWidget(&window);
    row->setCourseId("800102");
    row->setDeleteDisabled(deleteDisabled);
    window.show();
    auto* remove = row->findChild<QPushButton*>("pushButton_delete");
    QVERIFY(!remove->isVisible());
    // The pointer enters and leaves the row as the window system tells it.
    QEnterEvent enter(QPointF(300, 50), QPointF(300, 50), QPointF(row->mapToGlobal(QPoint(300, 50))));
    // The event goes straight to the row, so the result does not depend on where the real pointer
    // is.
    QApplication::sendEvent(row, &enter);
    QCOMPARE(remove->isVisible(), !deleteDisabled);
    if (!deleteDisabled) {
        // The delete signal carries the course id and not the row's index, so the receiver can
        // find the lesson whatever the order of the rows.
        QSignalSpy deleted(row, &ListItemWidget::sigDeletePushButtonClicked);
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(deleted.first().first().toString(), QStringLiteral("800102"));
    }
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row, &leave);
    // Leaving hides the button in both cases. With deletion disabled it was never shown, and this
    // makes sure that leaving does not bring it up.
    QVERIFY(!remove->isVisible());
}

void TestLearningView::ringFillsClockwiseFromTwelve_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("upperRightBlue");
    QTest::addColumn<bool>("upperLeftBlue");
    QTest::newRow("0") << 0 << false << false;
    // 25 ends at three o'clock. The right-hand point lies about 20 degrees past twelve, near 6 %,
    // so it is covered. The left-hand one lies near 94 % and stays uncovered until the ring is
    // almost full.
    QTest::newRow("25: the first quarter") << 25 << true << false;
    QTest::newRow("100: all") << 100 << true << true;
    QTest::newRow("-5: none") << -5 << false << false;
}

void TestLearningView::ringFillsClockwiseFromTwelve()
{
    QFETCH(int, value);
    QFETCH(bool, upperRightBlue);
    QFETCH(bool, upperLeftBlue);
    RingsProgressbar ring;
    ring.resize(50, 50);
    ring.setValue(value);
    // grab() paints the ring into a picture without a window on the screen.
    const QImage image = ring.grab().toImage();
    // Points on the 5-pixel ring, just right and just left of twelve o'clock.
    const auto isBlue = [&](int x, int y) { return image.pixelColor(x, y).red() < 120; };
    // Both points are about 23 pixels from the centre (25, 25), inside the band from 20 to 25. For
    // (33, 3) that is the root of 8 x 8 + 22 x 22. The blue has little red in it while white has
    // 255, so the red part alone tells them apart.
    QCOMPARE(isBlue(33, 3), upperRightBlue);
    QCOMPARE(isBlue(16, 3), upperLeftBlue);
    QVERIFY(!isBlue(25, 25));  // the white middle
}

// --- the chart ---

void TestLearningView::chartPlacesItsLabels_data()
{
    // At the least size 310 x 120: columns 38 apart from x = 40, zero line at 80, plot 40 high.
    QTest::addColumn<QList<qlonglong>>("seconds");
    QTest::addColumn<QStringList>("minutes");
    // The height of a point is cut to whole pixels. On the scale of 111, 100 s gives 100 x 40 /
    // 111 = 36, so the label's top is 80 - 36 - 18 = 26. 105 s gives 37 and the top 25.
    QTest::addColumn<QList<int>>("labelTops");  // of the minute labels: y(i) - 18
    QTest::newRow("all zero: on the zero line") << QList<qlonglong> { 0, 0, 0, 0, 0, 0, 0 }
                                                << QStringList { "0分", "0分", "0分", "0分", "0分", "0分", "0分" }
                                                << QList<int> { 62, 62, 62, 62, 62, 62, 62 };
    // 100 sets the scale to 111; 105 does not pass it.
    QTest::newRow("scale set by the first day over it") << QList<qlonglong> { 100, 105, 0, 0, 0, 0, 0 }
                                                        << QStringList { "2分", "2分", "0分", "0分", "0分", "0分", "0分" }
                                                        << QList<int> { 26, 25, 62, 62, 62, 62, 62 };
    // Any time above zero shows at least one minute, so 1 s and 29 s read 1分. 89 s rounds down to
    // 1 and 90 s up to 2; 3629 s is 60 min 29 s and 3630 s is 60 min 30 s, which turns the hour
    // into 61. Next to an hour, 90 s is less than a pixel high, so its label stays on the zero
    // line.
    QTest::newRow("minutes rounded at 30 s") << QList<qlonglong> { 1, 89, 90, 3629, 3630, 29, 30 }
                                             << QStringList { "1分", "1分", "2分", "60分", "61分", "1分", "1分" }
                                             << QList<int> { 62, 62, 62, 26, 26, 62, 62 };
    // A day holds at most 86400 s; two thousand million seconds would overflow the scale.
    QTest::newRow("more than a day is a whole day") << QList<qlonglong> { 2000000000, 43200, 0, 0, 0, 0, -600 }
                                                    << QStringList { "1440分", "720分", "0分", "0分", "0分", "0分", "0分" }
                                                    << QList<int> { 26, 44, 62, 62, 62, 62, 62 };
    // The eighth day counts neither as a label nor for the scale. If 7200 s took part in the
    // scale, the 600 s of the seventh day would not reach the full 36 pixels that put its label at
    // 26.
    QTest::newRow("more than seven days: the first seven") << QList<qlonglong> { 0, 0, 0, 0, 0, 0, 600, 7200 }
                                                           << QStringList { "0分", "0分", "0分", "0分", "0分", "0分", "10分" }
                                                           << QList<int> { 62, 62, 62, 62, 62, 62, 26 };
}

void TestLearningView::chartPlacesItsLabels()
{
    QFETCH(QList<qlonglong>, seconds);
    QFETCH(QStringList, minutes);
    QFETCH(QList<int>, labelTops);
    MyCountChart chart;
    chart.resize(310, 120);
    chart.setData(week(seconds));
    // The chart is painted once before the labels are read, so that text and positions are those
    // of a drawn chart.
    chart.grab();
    // The children come in the order they were added, and the test relies on that being the order
    // of the days. Minute and date labels are told apart by the ending 分, which the dates used
    // here do not have.
    const QList<QLabel*> labels = chart.findChildren<QLabel*>();
    QStringList shown;
    QList<int> tops;
    QStringList dates;
    for (QLabel* label : labels) {
        if (label->text().endsWith(QStringLiteral("分"))) {
            shown << label->text();
            tops << label->y();
            // The label was just added to the list, so the size less one is its day: 17 for the
            // first and 6 x 38 + 17 = 245 for the seventh. Each label starts 23 pixels left of its
            // day's point.
            QCOMPARE(label->x(), (shown.size() - 1) * 38 + 17);
        } else {
            dates << label->text();
            QCOMPARE(label->y(), 90);
        }
    }
    QCOMPARE(shown, minutes);
    QCOMPARE(tops, labelTops);
    // The seventh label always reads 今天 in place of its own date, here 03.16. With eight days
    // given it is still the seventh and not the last record.
    QCOMPARE(dates.last(), QStringLiteral("今天"));
    QCOMPARE(dates.first(), QStringLiteral("03.10"));
}

void TestLearningView::chartDaysInTheServicesLongForm()
{
    MyCountChart chart;
    chart.resize(310, 120);
    MyCountChart::Records records;
    // Only a real date in the long form is shortened. February 30 does not exist, so it is shown
    // as it came, like the other texts that are no such date. 03.15 is short already, and the
    // seventh gives way to 今天.
    for (const char* date : { "2024-03-10", "2024-02-30", "3月12日", "", "2024-03-14", "03.15", "2024-03-16" })
        records.append({ { "learnDate", QString::fromUtf8(date) }, { "timeLength", "0" } });
    chart.setData(records);
    chart.grab();
    QStringList dates;
    for (QLabel* label : chart.findChildren<QLabel*>()) {
        if (!label->text().endsWith(QStringLiteral("分")))
            dates << label->text();
    }
    QCOMPARE(dates, (QStringList { "03.10", "2024-02-30", "3月12日", "", "03.14", "03.15", "今天" }));
}

void TestLearningView::chartKeepsItsLabelsWithFewerThanSevenDays()
{
    MyCountChart chart;
    chart.resize(310, 120);
    // The first day is 36 pixels high, so its point is at (40, 44) and the line falls to the zero
    // line at (78, 80). At x = 45 the line is near y = 49, which puts (45, 50) just inside the
    // filled area.
    chart.setData(week({ 600, 0, 0, 0, 0, 0, 0 }));
    // Inside the area under the first day's point.
    const auto plotted = [](const QImage& image) {
        const QColor c = image.pixelColor(45, 50);
        // The alpha check keeps an unpainted, transparent pixel from counting as plotted.
        return c.alpha() > 0 && c.red() < 120 && c.blue() > 200;
    };
    QVERIFY(plotted(chart.grab().toImage()));
    // The position is part of each text, so a label that only moved is noticed too.
    auto texts = [&chart] {
        QStringList all;
        for (QLabel* label : chart.findChildren<QLabel*>())
            all << QStringLiteral("%1@%2,%3").arg(label->text()).arg(label->x()).arg(label->y());
        return all;
    };
    const QStringList before = texts();
    // Six days, one short of a week. The labels keep the texts and places of the last full week,
    // while the curve is gone. Each value differs from the first week's 600, so a label taken over
    // by mistake would show.
    chart.setData(week({ 1200, 1200, 1200, 1200, 1200, 1200 }));
    const QImage image = chart.grab().toImage();
    QCOMPARE(texts(), before);
    QVERIFY(!plotted(image));  // nothing drawn
}

void TestLearningView::chartIgnoresTodayWithoutRecords()
{
    MyCountChart chart;
    chart.clearData();
    // Without records there is no entry for today to change, and the call must not create one.
    chart.setTimeLength(6, "600");
    QVERIFY(chart.data().isEmpty());
    chart.resetData();
    chart.setTimeLength(6, "600");
    // resetData() brings back the seven entries, of which index 6 is today. Index 7 is past the
    // end and is ignored without adding an eighth day.
    QCOMPARE(chart.data().at(6).value("timeLength"), QStringLiteral("600"));
    chart.setTimeLength(7, "600");
    QCOMPARE(chart.data().size(), 7);
}

void TestLearningView::stripShowsTheWeekTotal_data()
{
    QTest::addColumn<QList<qlonglong>>("seconds");
    QTest::addColumn<QString>("today");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("minutes");
    // 3 x 3600 + 300 = 11100 s, which is 3 h 5 min. Today's 300 s come from the second slot and
    // take the place of the last zero.
    QTest::newRow("three hours five minutes") << QList<qlonglong> { 3600, 3600, 3600, 0, 0, 0, 0 } << "300" << "03" << "05";
    // The service's 7200 s for today are dropped and not added to: 600 s are 10 minutes, where a
    // sum would show 2 h 10 min.
    QTest::newRow("today replaces the service's today") << QList<qlonglong> { 0, 0, 0, 0, 0, 0, 7200 } << "600"
                                                        << "00" << "10";
    // Five whole days and three hours are 5 x 24 + 3 = 123 hours; the strip has two digits and
    // shows the last two.
    QTest::newRow("123 hours show 23") << QList<qlonglong> { 86400, 86400, 86400, 86400, 86400, 10800, 0 } << "0"
                                       << "23" << "00";
}

void TestLearningView::stripShowsTheWeekTotal()
{
    QFETCH(QList<qlonglong>, seconds);
    QFETCH(QString, today);
    QFETCH(QString, hours);
    QFETCH(QString, minutes);
    LearnDownWidget page;
    // The week goes in before today's seconds, because the chart ignores today as long as it has
    // no records.
    page.slotSevenDayLearnTime(true, week(seconds));
    page.slotTodayTime(true, today);
    QCOMPARE(page.findChild<QLabel*>("label_hour")->text(), hours);
    QCOMPARE(page.findChild<QLabel*>("label_Min")->text(), minutes);
    // A failed seven-day reply keeps what the chart shows.
    page.slotSevenDayLearnTime(false, {});
    // A reply that succeeded but holds no days is treated like a failed one and does not set the
    // strip back to zero.
    page.slotSevenDayLearnTime(true, {});
    page.slotTodayTime(false, QString());
    QCOMPARE(page.findChild<QLabel*>("label_hour")->text(), hours);
    QCOMPARE(page.findChild<QLabel*>("label_Min")->text(), minutes);
}

// --- the page against the stand-in ---

void TestLearningView::rowsAreGroupedByProgress()
{
    QVERIFY(StandIn::shared().reset(m_scope));
    QVERIFY(LearningSession::signIn(m_scope, kUser));
    // 800101 untouched, 800102 learned to its end, 800104 at 40 %; 800103 has no length.
    saveLearned("800101", 0);
    saveLearned("800102", 540);
    // The lesson is 12 minutes long, as its row shows below, so 288 of 720 s are 40 %.
    saveLearned("800104", 288);

    LearnDownWidget page;
    page.resize(1000, 700);
    page.show();
    page.slotShowWidget();
    auto* list = page.findChild<QListWidget*>("listWidget");
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 3, 20000);
    QVERIFY(LearningSession::settle());
    const QList<ListItemWidget*> rows = rowsOf(list);
    QStringList ids;
    QList<int> indexes, states, rings;
    for (ListItemWidget* row : rows) {
        ids << row->courseId();
        indexes << row->index();
        states << row->state();
        rings << row->progress();
    }
    QCOMPARE(ids, (QStringList { "800101", "800104", "800102" }));
    // The index is the place in the reply, not in the list shown. 800103 holds place 2 although it
    // has no row, so 800104 keeps 3.
    QCOMPARE(indexes, (QList<int> { 0, 3, 1 }));
    QCOMPARE(states, (QList<int> { 0, 1, 2 }));
    QCOMPARE(rings, (QList<int> { 0, 40, 100 }));
    QCOMPARE(page.todayIdList(), (QStringList { "800101", "800102", "800103", "800104" }));
    QCOMPARE(rows.at(1)->findChild<QLabel*>("label_content")->text(), QStringLiteral("整式的加减"));
    QCOMPARE(rows.at(1)->findChild<QLabel*>("label_title")->text(), QStringLiteral("第一章 有理数"));
    QCOMPARE(rows.at(1)->findChild<QLabel*>("labe_time")->text(), QStringLiteral("00:12:00"));
    // The lesson without a length has no widget anywhere on the page.
    QCOMPARE(page.findChildren<ListItemWidget*>().size(), 3);

    // A click names the lesson's place in today's list, whatever the order shown.
    QSignalSpy clicked(&page, &LearnDownWidget::sigListItemClicked);
    QTest::mouseClick(rows.at(1)->findChild<QPushButton*>("pushButton"), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    // The second row shown sends 3 together with the full list of four ids. Sending its place on
    // the page, 1, would open 800102 instead.
    QCOMPARE(clicked.first().at(0).toInt(), 3);
    QCOMPARE(clicked.first().at(1).toStringList(), page.todayIdList());
    QCOMPARE(clicked.first().at(2).toInt(), 0);

    // A new reply replaces the rows: the old ones are gone.
    ContextTask::loadTodayLearnList(true);
    QVERIFY(LearningSession::settle());
    // Rows given up with deleteLater() stay children of the page until their DeferredDelete event
    // is handled. Sending those events here keeps findChildren() from counting old rows with the
    // new ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(list->count(), 3);
    QCOMPARE(page.findChildren<ListItemWidget*>().size(), 3);
}

void TestLearningView::failedListShowsTheEmptyPicture()
{
    QVERIFY(StandIn::shared().reset(m_scope));
    QVERIFY(LearningSession::signIn(m_scope, kUser));
    LearnDownWidget page;
    page.resize(1000, 700);
    page.show();
    QVERIFY(LearningSession::settle());
    auto* list = page.findChild<QListWidget*>("listWidget");
    // The rows have to be there first; otherwise the empty list at the end would prove nothing
    // about the failed reply.
    QCOMPARE(list->count(), 3);
    QVERIFY(StandIn::shared().setFault(m_scope, "/app/today_learn/learn_record", "status", 500, 1));
    page.slotButtonUpdateClicked();
    QVERIFY(LearningSession::settle());
    QCOMPARE(list->count(), 0);
    QVERIFY(!list->isVisible());
    QVERIFY(page.findChild<QLabel*>("label_noTodaylearn")->isVisible());
    // A label can be visible with nothing in it, so the picture itself is checked as well.
    QVERIFY(!page.findChild<QLabel*>("label_noTodaylearn")->pixmap(Qt::ReturnByValue).isNull());
}

void TestLearningView::refreshMovesAPlayedLessonToTheLearnedGroup()
{
    QVERIFY(StandIn::shared().reset(m_scope));
    QVERIFY(LearningSession::signIn(m_scope, kUser));
    saveLearned("800101", 0);
    saveLearned("800102", 540);
    saveLearned("800104", 288);
    LearnDownWidget page;
    page.resize(1000, 700);
    page.show();
    QVERIFY(LearningSession::settle());
    auto* list = page.findChild<QListWidget*>("listWidget");
    QCOMPARE(rowsOf(list).first()->courseId(), QStringLiteral("800101"));

    // The lesson window plays 800101 to its end; its flush stores the position.
    ContextTask::setLearnedSeconds("800101", 600);
    ContextTask::saveAllLearnedSeconds();
    // Counted before the update, since loading the page has already asked for the list. The checks
    // below are about the difference.
    const int asked = LearningSession::requestsTo(m_scope, "/app/today_learn/learn_record").size();
    page.slotUpdateUi();
    QVERIFY(LearningSession::settle());
    QCOMPARE(LearningSession::requestsTo(m_scope, "/app/today_learn/learn_record").size(), asked + 1);
    QStringList ids;
    for (ListItemWidget* row : rowsOf(list))
        ids << row->courseId();
    // No untouched lesson is left, so the started 800104 comes first. Within the learned group the
    // order of the reply holds, which puts 800101 before 800102.
    QCOMPARE(ids, (QStringList { "800104", "800101", "800102" }));

    // Nothing changes a state: no new list is asked for.
    page.slotUpdateUi();
    QVERIFY(LearningSession::settle());
    QCOMPARE(LearningSession::requestsTo(m_scope, "/app/today_learn/learn_record").size(), asked + 1);
}

void TestLearningView::removalAsksFirst()
{
    QVERIFY(StandIn::shared().reset(m_scope));
    QVERIFY(LearningSession::signIn(m_scope, kUser));
    LearnDownWidget page;
    page.resize(1000, 700);
    page.show();
    QVERIFY(LearningSession::settle());
    auto* list = page.findChild<QListWidget*>("listWidget");
    QCOMPARE(list->count(), 3);

    // The answer is queued before the slot is called, as the slot waits in its box.
    answerNextBox(false);
    page.slotListItemDeleteClicked("800104");
    QVERIFY(LearningSession::settle());
    // After a cancel the service must not hear of the removal at all, so the requests are checked
    // and not just the rows.
    QCOMPARE(LearningSession::requestsTo(m_scope, "/app/today_learn/delete_course", "POST").size(), 0);

    answerNextBox(true);
    page.slotListItemDeleteClicked("800104");
    QVERIFY(LearningSession::settle());
    const QList<QJsonObject> removed = LearningSession::requestsTo(m_scope, "/app/today_learn/delete_course", "POST");
    QCOMPARE(removed.size(), 1);
    QCOMPARE(LearningSession::paramOf(removed.first(), "id"), QStringLiteral("800104"));
    QCOMPARE(list->count(), 2);
    // The id must leave today's list along with the row, because that list is what a click hands
    // on to the lesson window.
    QVERIFY(!page.todayIdList().contains("800104"));
}

void TestLearningView::stripAndChartShowTheWeekWithToday()
{
    QVERIFY(StandIn::shared().reset(m_scope));
    // Yesterday's learning went to the service at sign-in; today's is counted here.
    const QDate today = QDate::currentDate();
    // The store's clock is held at ten o'clock of the date read just above, so the day it counts
    // for stays the one the test uses for yesterday and today.
    StoreClock::setNowForTesting(QDateTime(today, QTime(10, 0)));
    SqliteDb::setUserId(kUser);
    // Yesterday's 4800 s must be in the store before the sign-in, which is when they are sent. The
    // user id is set by hand for the same reason, as nobody is signed in for this test yet.
    SqliteDb().saveTodayLearn(3600 + 1200, today.addDays(-1).toString("yyyy-MM-dd"), kUser);
    QVERIFY(LearningSession::signIn(m_scope, kUser));
    // 7500 s, added after the sign-in, so they stay on this side and must reach the chart without
    // the service knowing them.
    ContextTask::addLearnSeconds(2 * 3600 + 300);

    LearnDownWidget page;
    page.resize(1000, 700);
    page.show();
    QVERIFY(LearningSession::settle());
    auto* chart = page.findChild<MyCountChart*>();
    QVERIFY(chart);
    const QList<QMap<QString, QString>> days = chart->data();
    QCOMPARE(days.size(), 7);
    // Index 5 is yesterday, as the service returned it, and index 6 is today, filled in from the
    // local count.
    QCOMPARE(days.at(5).value("timeLength"), QStringLiteral("4800"));
    QCOMPARE(days.at(6).value("timeLength"), QStringLiteral("7500"));
    QCOMPARE(days.at(5).value("learnDate"), today.addDays(-1).toString("yyyy-MM-dd"));
    // 1:20 yesterday and 2:05 today.
    QCOMPARE(page.findChild<QLabel*>("label_hour")->text(), QStringLiteral("03"));
    // 4800 + 7500 = 12300 s are 3 h 25 min, so the other five days add nothing.
    QCOMPARE(page.findChild<QLabel*>("label_Min")->text(), QStringLiteral("25"));
}

void TestLearningView::stripOpensTheChart()
{
    LearnDownWidget page;
    page.resize(1000, 700);
    page.show();
    // The click below goes by a position on the screen, which is only right once the window is up.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(!page.isTimeChartShown());
    auto* strip = page.findChild<QWidget*>("widget_learnTime");
    // The cursor tells whether the strip can be clicked: a hand over the lesson list, an arrow
    // once the chart is open.
    QCOMPARE(strip->cursor().shape(), Qt::PointingHandCursor);
    QSignalSpy hide(&page, &LearnDownWidget::sigHideTitle);
    QSignalSpy show(&page, &LearnDownWidget::sigShowTitle);
    MouseDriver mouse(&page);
    // The click is given as a screen position at the strip's middle rather than sent to a chosen
    // child widget.
    mouse.click(strip->mapToGlobal(strip->rect().center()));
    QCOMPARE(hide.count(), 1);
    QVERIFY(page.isTimeChartShown());
    QVERIFY(!page.findChild<QWidget*>("widget_list")->isVisible());
    QVERIFY(!page.findChild<QLabel*>("label_return")->isVisible());
    QCOMPARE(strip->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(page.findChild<QPushButton*>("pushButton_return_learn"), Qt::LeftButton);
    // Opening sends sigHideTitle and returning sends sigShowTitle, once each, so whoever shows the
    // title can follow the page without asking for its state.
    QCOMPARE(show.count(), 1);
    QVERIFY(!page.isTimeChartShown());
    QVERIFY(page.findChild<QWidget*>("widget_list")->isVisible());
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestLearningView)
#include "tst_learningview.moc"
