// Rows of the side panel: the lesson row of the list, the lesson row and the chapter row of the
// tree. Length text, titles, badges and the member lock (also in a panel that is not on screen),
// the playing look, clicks and what they report, and the chapter's expand pictures.

#include "lesson/playanologyitemwidget.h"
#include "lesson/playtutoritemwidget.h"
#include "lesson/playtutortitlewidget.h"

#include "tests/lesson/common/testpixels.h"
#include "tests/support/widgets/mousedriver.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// Drives the row widgets of the side panel from outside, through their setters, simulated mouse
// input and the labels and buttons found by object name. makeRow hides which of the two lesson
// rows is under test, so the shared behaviour is checked for both kinds with the same table rows;
// chapters have tests of their own. State is read three ways that have to agree: getters, visible
// children and drawn pixels. This declaration lets a tree item pointer travel in a QVariant, which
// the spy on the tree's itemClicked signal needs to hand it back.
Q_DECLARE_METATYPE(QTreeWidgetItem*)

namespace {

// The colour drawnBlue() looks for; if the rows' highlight colour changes, this has to change with
// it.
const QColor kCurrentBlue(61, 189, 255);

// The kind travels through the test tables as a plain int, which spares a metatype registration
// for the enum.
enum RowKind { ListRow, TreeRow };

// The tests call this without a parent, so the unique_ptr is the row's only owner.
std::unique_ptr<LessonRowWidget> makeRow(int kind, QWidget* parent = nullptr)
{
    if (kind == ListRow)
        return std::make_unique<PlayAnologyItemWidget>(parent);
    return std::make_unique<PlayTutorItemWidget>(3, parent);
}

// The two kinds name their length setter differently. The static_cast holds because makeRow builds
// only these two types, so a row that is not the list kind is the tree kind; a third kind would
// need its own branch.
void setLength(LessonRowWidget* row, const QString& seconds)
{
    if (auto* list = qobject_cast<PlayAnologyItemWidget*>(row))
        list->setTime(seconds);
    else
        static_cast<PlayTutorItemWidget*>(row)->setDuration(seconds);
}

// Gives null when no label has that name. The callers use the result at once, so renaming a label
// in a form crashes these tests instead of failing a check.
QLabel* label(QWidget* row, const char* name)
{
    return row->findChild<QLabel*>(QLatin1String(name));
}

// Whether the label draws its text in the blue of the playing lesson.
bool drawnBlue(QLabel* label)
{
    // grab() paints the label into a pixmap instead of reading the screen, so the check does not
    // depend on what covers the window. More than three matching pixels are asked for, so a stray
    // one does not count as blue text.
    return TestPixels::count(label->grab().toImage(), label->rect(), kCurrentBlue, 40) > 3;
}

}  // namespace

class TestLessonRows : public QObject
{
    Q_OBJECT
private slots:
    void lengthText_data();
    void lengthText();
    void longTitleIsElided_data();
    void longTitleIsElided();
    void badges_data();
    void badges();
    void memberLockOfARowNotOnScreen();
    void listRowClicks();
    void documentButtonReportsTheId_data();
    void documentButtonReportsTheId();
    void treeRowPressTurnsPlayingAndReachesTheTree();
    void chapterPictures();
    void chapterThatIsALesson();
};

void TestLessonRows::lengthText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("shown");

    for (int kind : {ListRow, TreeRow}) {
        const char* prefix = kind == ListRow ? "list" : "tree";
        // The helper has already filled the kind column when it returns, so each line below adds
        // only the remaining columns, in the order they were declared.
        auto row = [&](const char* name) -> QTestData& { return QTest::addRow("%s %s", prefix, name) << kind; };
        row("0") << "0" << "00:00:00";
        // Fractions of a second are cut off, not rounded up to 00:01:00.
        row("59.9") << "59.9" << "00:00:59";
        // Text that is no number counts as 0 seconds, and so does the empty string.
        row("not a number") << "abc" << "00:00:00";
        row("empty") << "" << "00:00:00";
        // 3725 = 1 * 3600 + 2 * 60 + 5.
        row("3725") << "3725" << "01:02:05";
        row("one day") << "86399" << "23:59:59";
        // 363723 seconds are 101 hours, 2 minutes and 3 seconds. Only the last two digits of the
        // hours are shown, so 101 becomes 01; wrapping at a day would have given 05.
        row("100 hours and more") << "363723" << "01:02:03";
    }
}

void TestLessonRows::lengthText()
{
    QFETCH(int, kind);
    QFETCH(QString, seconds);
    QFETCH(QString, shown);
    auto row = makeRow(kind);
    setLength(row.get(), seconds);
    QCOMPARE(label(row.get(), "label_time")->text(), shown);
}

void TestLessonRows::longTitleIsElided_data()
{
    QTest::addColumn<int>("kind");
    // The cast is needed because the column was declared as int and Qt Test checks the type of
    // what is streamed into a row.
    QTest::newRow("list") << int(ListRow);
    QTest::newRow("tree") << int(TreeRow);
}

void TestLessonRows::longTitleIsElided()
{
    QFETCH(int, kind);
    auto row = makeRow(kind);
    const QString title = QStringLiteral("第3讲 相反数与绝对值——比较有理数大小的常用方法、典型例题与易错点精讲（上）");
    row->setTitle(title);
    row->setFullTitle(title);
    QLabel* shown = label(row.get(), "label_title");
    // 0x2026 is the single ellipsis character, not three full stops.
    QVERIFY(shown->text().endsWith(QChar(0x2026)));
    QVERIFY(shown->text().size() < title.size());
    // The label shows the shortened text, while both tooltips and fullTitle() must keep the whole
    // title, or the reader could not get at the part cut off.
    QCOMPARE(shown->toolTip(), title);
    QCOMPARE(row->toolTip(), title);
    QCOMPARE(row->fullTitle(), title);

    // A title that fits is shown unchanged, and no ellipsis is left over from the long one before
    // it.
    row->setTitle(QStringLiteral("第1讲 正数"));
    QCOMPARE(shown->text(), QStringLiteral("第1讲 正数"));
}

void TestLessonRows::badges_data()
{
    QTest::addColumn<int>("kind");
    // Calls in order: "trial", "lock", "no trial", "no lock".
    QTest::addColumn<QStringList>("calls");
    // Three separate answers are expected: whether the badge label is visible, whether the row
    // counts as locked, and whether it has the "no trial" text.
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("noTrialText");

    for (int kind : {ListRow, TreeRow}) {
        const char* prefix = kind == ListRow ? "list" : "tree";
        auto row = [&](const char* name) -> QTestData& { return QTest::addRow("%s %s", prefix, name) << kind; };
        row("new row") << QStringList{} << false << false << false;
        row("trial") << QStringList{"trial"} << true << false << false;
        row("lock") << QStringList{"lock"} << true << true << true;
        // Trial and lock share one label and the later call wins. Showing the trial badge also
        // clears the lock and the "no trial" text.
        row("trial after lock") << QStringList{"lock", "trial"} << true << false << false;
        row("lock after trial") << QStringList{"trial", "lock"} << true << true << true;
        // Hiding the lock ends the locked state but keeps the "no trial" text, so the two getters
        // may differ and one cannot stand in for the other.
        row("lock hidden again") << QStringList{"lock", "no lock"} << false << false << true;
        row("trial hidden") << QStringList{"trial", "no trial"} << false << false << false;
    }
}

void TestLessonRows::badges()
{
    QFETCH(int, kind);
    QFETCH(QStringList, calls);
    QFETCH(bool, shown);
    QFETCH(bool, locked);
    QFETCH(bool, noTrialText);

    auto row = makeRow(kind);
    // Without this the badge would report itself hidden in every row of the table, whatever was
    // set on it.
    row->show();
    // A word other than the first three is taken as "no lock", so a misspelt call would still
    // change the row.
    for (const QString& call : calls) {
        if (call == QLatin1String("trial"))
            row->setTrialBadge(true);
        else if (call == QLatin1String("lock"))
            row->setVipLock(true);
        else if (call == QLatin1String("no trial"))
            row->setTrialBadge(false);
        else
            row->setVipLock(false);
    }
    QLabel* badge = label(row.get(), "label_test");
    QCOMPARE(badge->isVisible(), shown);
    QCOMPARE(row->isMemberLocked(), locked);
    QCOMPARE(row->hasNoTrialText(), noTrialText);
    if (shown && !locked) {
        QCOMPARE(badge->text(), QStringLiteral("试看"));
        // The badge has to be wider than its text alone, so that there is room around the
        // characters.
        QVERIFY(badge->width() > badge->fontMetrics().horizontalAdvance(QStringLiteral("试看")));
    }
    if (locked) {
        // In the locked state the same label carries the lock picture and takes exactly its size,
        // 12 by 14.
        QCOMPARE(badge->size(), QSize(12, 14));
        QVERIFY(!badge->pixmap(Qt::ReturnByValue).isNull());
    }
}

void TestLessonRows::memberLockOfARowNotOnScreen()
{
    // The lesson window fills its rows while it is still hidden and asks them at once.
    QListWidget hiddenList;
    auto* listRow = new PlayAnologyItemWidget(&hiddenList);
    auto* item = new QListWidgetItem(&hiddenList);
    hiddenList.setItemWidget(item, listRow);
    listRow->setVipLock(true);
    // The row is hidden here and still has to answer that it is locked. A getter built on the
    // badge's isVisible() would say no, so the state must be kept apart from visibility.
    QVERIFY(!listRow->isVisible());
    QVERIFY(listRow->isMemberLocked());
    // Off screen too, the trial badge takes the place of the lock.
    listRow->setTrialBadge(true);
    QVERIFY(!listRow->isMemberLocked());

    QTreeWidget hiddenTree;
    auto* treeRow = new PlayTutorItemWidget(0, &hiddenTree);
    treeRow->setVipLock(true);
    QVERIFY(treeRow->isMemberLocked());
    QVERIFY(treeRow->hasNoTrialText());
}

void TestLessonRows::listRowClicks()
{
    QWidget window;
    auto* row = new PlayAnologyItemWidget(&window);
    // This number, not the row's position in a list, is what sigItemClicked has to carry.
    row->setIndex(4);
    row->setTitle(QStringLiteral("第4讲 有理数的加法"));
    row->setTime(QStringLiteral("1866"));
    // The window is given the row's size, so the point (200, 40) clicked below falls on the row.
    window.resize(row->size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(row, &LessonRowWidget::sigItemClicked);
    // Taken before the click, so that the blue found afterwards is known to come from the
    // selection.
    QVERIFY(!drawnBlue(label(row, "label_title")));

    MouseDriver mouse(&window);
    const QPoint onRow = row->mapToGlobal(QPoint(200, 40));
    mouse.click(onRow);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 4);
    QVERIFY(row->isSelected());
    QVERIFY(drawnBlue(label(row, "label_title")));
    QVERIFY(drawnBlue(label(row, "label_time")));
    // Clicking the selected row reports again.
    mouse.click(onRow);
    QCOMPARE(clicked.count(), 2);

    // Deselecting from code is silent: the count stays at 2.
    row->setSelected(false);
    QCOMPARE(clicked.count(), 2);
    QVERIFY(!row->isSelected());
    QVERIFY(!drawnBlue(label(row, "label_title")));
    // Selecting from code reports like a click and takes the count from 2 to 3, so an owner that
    // selects a row itself must expect the signal.
    row->setSelected(true);
    QCOMPARE(clicked.count(), 3);
    QVERIFY(drawnBlue(label(row, "label_time")));
}

void TestLessonRows::documentButtonReportsTheId_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("reported");
    for (int kind : {ListRow, TreeRow}) {
        const char* prefix = kind == ListRow ? "list" : "tree";
        QTest::addRow("%s number", prefix) << kind << "9103" << 9103;
        // An id that is no number is still stored as given, but the signals carry an int, so it is
        // reported as 0.
        QTest::addRow("%s not a number", prefix) << kind << "c-17" << 0;
    }
}

void TestLessonRows::documentButtonReportsTheId()
{
    QFETCH(int, kind);
    QFETCH(QString, id);
    QFETCH(int, reported);

    auto row = makeRow(kind);
    row->setId(id);
    QCOMPARE(row->courseId(), id);
    auto* button = row->findChild<QPushButton*>(QStringLiteral("pushButton_doc"));
    auto* download = row->findChild<QPushButton*>(QStringLiteral("pushButton_downdoc"));
    row->show();
    // A new row hides its course-ware controls until it is told to show them.
    QVERIFY(!button->isVisible() && !download->isVisible());
    row->setDocButtonsVisible(true);
    QVERIFY(row->hasDocButtons());
    QVERIFY(button->isVisible() && label(row.get(), "label_doc")->isVisible());
    // Turning the controls on shows only the view button and its label; the download pair stays
    // hidden.
    QVERIFY(!download->isVisible() && !label(row.get(), "label_down")->isVisible());

    QSignalSpy document(row.get(), &LessonRowWidget::sigDocumentClicked);
    QSignalSpy rowClicked(row.get(), &LessonRowWidget::sigItemClicked);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(document.count(), 1);
    QCOMPARE(document.at(0).at(0).toInt(), reported);
    // The button's click is not a click on the row.
    QCOMPARE(rowClicked.count(), 0);
    QSignalSpy downloadClicked(row.get(), &LessonRowWidget::sigDownDocumentClicked);
    // The download button is hidden, so it is clicked through its own click() instead of a
    // simulated mouse event. Its signal stays connected and carries the same id.
    download->click();
    QCOMPARE(downloadClicked.count(), 1);
    QCOMPARE(downloadClicked.at(0).at(0).toInt(), reported);

    row->setDocButtonsVisible(false);
    QVERIFY(!row->hasDocButtons() && !button->isVisible());
}

void TestLessonRows::treeRowPressTurnsPlayingAndReachesTheTree()
{
    QTreeWidget tree;
    tree.resize(320, 300);
    auto* item = new QTreeWidgetItem(&tree);
    // The item is made 90 pixels high, so the point at height 45 used below lies in the middle of
    // the row.
    item->setSizeHint(0, QSize(0, 90));
    auto* row = new PlayTutorItemWidget(0, &tree);
    row->setIndex(6);
    row->setTitle(QStringLiteral("1.2 有理数"));
    row->setDuration(QStringLiteral("1037"));
    tree.setItemWidget(item, 0, row);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    QSignalSpy rowClicked(row, &LessonRowWidget::sigItemClicked);
    qRegisterMetaType<QTreeWidgetItem*>();
    QSignalSpy treeClicked(&tree, &QTreeWidget::itemClicked);
    QLabel* status = label(row, "label_status");
    // A picture of the stopped state, compared twice later: it must differ while playing and match
    // again afterwards.
    const QImage stopped = status->grab().toImage();

    MouseDriver mouse(&tree);
    const QPoint onRow = row->mapToGlobal(QPoint(150, 45));
    // Press and release are sent apart because the row changes at the press, while the tree
    // reports its click only after the release.
    mouse.press(onRow);
    // Blue with the play picture at the press, before anybody accepted the click.
    QVERIFY(row->isPlaying());
    QCOMPARE(rowClicked.count(), 1);
    QCOMPARE(rowClicked.at(0).at(0).toInt(), 6);
    QVERIFY(drawnBlue(label(row, "label_title")));
    QVERIFY(status->grab().toImage() != stopped);
    mouse.release(onRow);
    // The tree gets its itemClicked although the mouse was over the row widget, so the row has to
    // let both events through to the tree. A row that swallowed them would leave the tree's owner
    // without a click.
    QCOMPARE(treeClicked.count(), 1);
    QCOMPARE(treeClicked.at(0).at(0).value<QTreeWidgetItem*>(), item);

    // Taking the playing look away is silent and brings back exactly the stopped picture, so the
    // owner can refuse a click without setting off another.
    row->setPlaying(false);
    QCOMPARE(rowClicked.count(), 1);
    QVERIFY(!drawnBlue(label(row, "label_title")));
    QCOMPARE(status->grab().toImage(), stopped);
}

void TestLessonRows::chapterPictures()
{
    PlayTutorTitleWidget chapter(2);
    chapter.setTitle(QStringLiteral("第一章 有理数"));
    chapter.show();
    auto* expand = chapter.findChild<QPushButton*>(QStringLiteral("pushButton_expand"));
    auto* collapse = chapter.findChild<QPushButton*>(QStringLiteral("pushButton_collect"));
    auto* holder = chapter.findChild<QWidget*>(QStringLiteral("widget_btn"));
    auto* status = chapter.findChild<QWidget*>(QStringLiteral("widget_status"));
    // sigItemClicked exists with one and with two ints, so the spies name the wanted signature as
    // a string.
    QSignalSpy toggled(&chapter, SIGNAL(sigItemClicked(int, int)));
    QSignalSpy toggledShort(&chapter, SIGNAL(sigItemClicked(int)));

    // Closed: the expand picture; each toggle turns the picture over.
    QVERIFY(holder->isVisible() && expand->isVisible() && !collapse->isVisible());
    // The status widget stays hidden for a plain chapter; it shows once a guidance id has made the
    // chapter a lesson.
    QVERIFY(!status->isVisible());
    QVERIFY(chapter.isCollapsed());
    chapter.toggleExpand(true);
    QVERIFY(collapse->isVisible() && !expand->isVisible());
    chapter.toggleExpand(false);
    QVERIFY(expand->isVisible() && !collapse->isVisible());
    QCOMPARE(toggled.count(), 2);
    // The second value is the chapter's index. None was set here, so -100 comes out, while the
    // chapter with index 5 in the next test reports 5.
    QCOMPARE(toggled.at(0), (QList<QVariant>{2, -100}));
    QCOMPARE(toggledShort.count(), 2);

    // The pictures report which way the owner should turn the chapter.
    QSignalSpy picture(&chapter, &PlayTutorTitleWidget::sigTreeItemClick);
    QTest::mouseClick(expand, Qt::LeftButton);
    // The test plays the owner's part and turns the chapter between the two clicks, so that the
    // collapse picture is the one showing when it is clicked.
    chapter.toggleExpand(true);
    QTest::mouseClick(collapse, Qt::LeftButton);
    QCOMPARE(picture.count(), 2);
    QCOMPARE(picture.at(0), (QList<QVariant>{2, true}));
    QCOMPARE(picture.at(1), (QList<QVariant>{2, false}));

    // The course-ware control hides the expand control; the next toggle brings back the expand picture.
    chapter.setDocButtonsVisible(true);
    QVERIFY(!holder->isVisible());
    QVERIFY(chapter.findChild<QPushButton*>(QStringLiteral("pushButton_doc"))->isVisible());
    // The argument is true, as in the toggle before, yet this time the expand picture appears: the
    // picture turns over from the one shown last and does not follow the argument.
    chapter.toggleExpand(true);
    QVERIFY(holder->isVisible() && expand->isVisible() && !collapse->isVisible());
}

void TestLessonRows::chapterThatIsALesson()
{
    PlayTutorTitleWidget chapter(1);
    chapter.setTitle(QStringLiteral("第二章 整式的加减（导学）"));
    // The guidance id is what makes this chapter a lesson. It changes what toggleExpand does and
    // is also the id that the course-ware button reports.
    chapter.setGuidanceId(QStringLiteral("9300"));
    chapter.setIndex(5);
    chapter.show();
    auto* holder = chapter.findChild<QWidget*>(QStringLiteral("widget_btn"));
    QVERIFY(chapter.findChild<QWidget*>(QStringLiteral("widget_status"))->isVisible());
    QSignalSpy toggled(&chapter, SIGNAL(sigItemClicked(int, int)));

    // For such a chapter toggling means selecting: true selects it, draws the title blue and
    // reports its number and index, here 1 and 5.
    chapter.toggleExpand(true);
    QVERIFY(!holder->isVisible());
    QVERIFY(chapter.isSelected());
    QCOMPARE(toggled.count(), 1);
    QCOMPARE(toggled.at(0), (QList<QVariant>{1, 5}));
    QVERIFY(drawnBlue(chapter.findChild<QLabel*>(QStringLiteral("label_title"))));
    // Toggling off clears the selection without a signal, so the count stays at 1, whereas a plain
    // chapter reports both directions.
    chapter.toggleExpand(false);
    QVERIFY(!holder->isVisible());
    QVERIFY(!chapter.isSelected());
    QCOMPARE(toggled.count(), 1);
    QVERIFY(!drawnBlue(chapter.findChild<QLabel*>(QStringLiteral("label_title"))));

    // Even with lessons under it, no expand control: the owner never shows one for it.
    chapter.setDocButtonsVisible(true);
    // In a plain chapter the toggle after showing the course-ware control brings the expand
    // control back; here it has to stay hidden.
    chapter.toggleExpand(true);
    QVERIFY(!holder->isVisible());

    QSignalSpy document(&chapter, &PlayTutorTitleWidget::sigDocumentClicked);
    QTest::mouseClick(chapter.findChild<QPushButton*>(QStringLiteral("pushButton_doc")), Qt::LeftButton);
    QCOMPARE(document.count(), 1);
    // setId() is never called on this chapter; the 9300 is the guidance id turned into a number.
    QCOMPARE(document.at(0).at(0).toInt(), 9300);
}

QTEST_MAIN(TestLessonRows)
#include "tst_lessonrows.moc"
