/*
 * Drives a SearchWidget and its history pop-up with keys, clicks and enter and leave events, then
 * checks the signals sent, the order of the history and which parts are enabled, checked or shown.
 * Each test builds its own Box, waits until the window is exposed, loads a history where it needs
 * one and only then acts. Signal spies are set up after the loading and before the step they
 * watch, so that earlier steps do not count.
 */
#include "tests/support/widgets/mousedriver.h"

#include "shell/framekit/searchrecodwidget.h"
#include "shell/framekit/searchrecorditem.h"
#include "shell/framekit/searchwidget.h"

#include <QCursor>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// The box as the title bar holds it, in a window of its own.
struct Box
{
    // The box is a child of the window, which deletes it, so the raw pointer needs no delete. The
    // edit is made inactive before the window shows, so tests start with a disabled edit.
    Box()
    {
        window.setGeometry(100, 100, 600, 80);
        box = new SearchWidget(&window);
        box->setGeometry(150, 15, 300, 50);
        box->setEditActive(false);
        window.show();
    }
    // The edit is enabled first because a disabled widget takes no key input. An empty text is
    // allowed and is how the refused search is tried.
    void typeAndReturn(const QString& text)
    {
        box->edit()->setEnabled(true);
        box->edit()->setText(text);
        QTest::keyClick(box->edit(), Qt::Key_Return);
    }
    QPoint editCentre() const { return box->edit()->mapToGlobal(box->edit()->rect().center()); }
    // Reads the texts from the row widgets, not the list items. Every item must carry a
    // SearchRecordItem, since itemWidget() gives null for an item without one.
    QStringList rowTexts() const
    {
        QStringList texts;
        QListWidget* list = box->popup()->listWidget();
        for (int i = 0; i < list->count(); ++i)
            texts << static_cast<SearchRecordItem*>(list->itemWidget(list->item(i)))->itemText();
        return texts;
    }
    // The index counts from 0 at the top and must name an existing row. Fetch the row again after
    // the history changes, as its widget may be gone.
    SearchRecordItem* row(int i) const
    {
        QListWidget* list = box->popup()->listWidget();
        return static_cast<SearchRecordItem*>(list->itemWidget(list->item(i)));
    }
    QWidget window;
    SearchWidget* box = nullptr;
};

// Counts from 1, so index i holds number i + 1: numbered(2) gives 第1课 and 第2课, and numbered(0) is
// empty.
QStringList numbered(int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list << QStringLiteral("第%1课").arg(i);
    return list;
}

}  // namespace

class TestSearchWidget : public QObject
{
    Q_OBJECT
private slots:
    void searchPutsTextFirst_data();
    void searchPutsTextFirst();
    void emptyEditStartsNothing();
    void historyLoadedAfterStartOnly();
    void clickIntoEmptyEditShowsHistory_data();
    void clickIntoEmptyEditShowsHistory();
    void searchLeavesEditGreyAndButtonDown();
    void popupStaysWhileCursorMovesIntoIt();
    void rowClickSearchesItsText();
    void rowDeleteRemovesEntry();
    void clearAllEmptiesHistory();
    void editKeepsFiftyCharacters();
};

// The searched text goes to the front and the others keep their order; an entry equal to it is
// moved, not doubled.
void TestSearchWidget::searchPutsTextFirst_data()
{
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("new text") << QStringList{"A", "B"} << "C" << QStringList{"C", "A", "B"};
    QTest::newRow("text already present") << QStringList{"A", "B", "C"} << "B" << QStringList{"B", "A", "C"};
    QTest::newRow("first entry again") << QStringList{"A", "B"} << "A" << QStringList{"A", "B"};
    QTest::newRow("ten entries, new text drops the oldest")
        << numbered(10) << "新" << (QStringList{"新"} + numbered(9));
    QTest::newRow("ten entries, present text keeps all")
        << numbered(10) << "第10课" << (QStringList{"第10课"} + numbered(9));
    // One search drops at most one entry: twelve become the new text plus 第1课 to 第11课, which is
    // twelve again and not ten.
    QTest::newRow("twelve loaded are not trimmed, one drops")
        << numbered(12) << "新" << (QStringList{"新"} + numbered(11));
    QTest::newRow("empty history") << QStringList{} << "一元二次方程" << QStringList{"一元二次方程"};
}

void TestSearchWidget::searchPutsTextFirst()
{
    QFETCH(QStringList, history);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    Box b;
    QVERIFY(QTest::qWaitForWindowExposed(&b.window));
    b.box->setSearchHistory(history);
    QSignalSpy started(b.box, &SearchWidget::sigSearchStart);
    b.typeAndReturn(text);
    QCOMPARE(started.count(), 1);
    QCOMPARE(started.first().first().toString(), text);
    QCOMPARE(b.box->searchHistory(), expected);
}

void TestSearchWidget::emptyEditStartsNothing()
{
    Box b;
    QVERIFY(QTest::qWaitForWindowExposed(&b.window));
    b.box->setSearchHistory({"A", "B"});
    QSignalSpy started(b.box, &SearchWidget::sigSearchStart);
    b.typeAndReturn(QString());
    QTest::mouseClick(b.box->searchButton(), Qt::LeftButton);
    QCOMPARE(started.count(), 0);
    QCOMPARE(b.box->searchHistory(), (QStringList{"A", "B"}));
    QVERIFY(!b.box->searchButton()->isChecked());
}

void TestSearchWidget::historyLoadedAfterStartOnly()
{
    Box b;
    QVERIFY(QTest::qWaitForWindowExposed(&b.window));
    // Nothing loaded or changed yet: nothing to store.
    QVERIFY(b.box->searchHistory().isEmpty());
    // This flag tells an untouched empty history from one that was cleared, as both read back as
    // an empty list.
    QVERIFY(!b.box->popup()->isHistoryChanged());
    b.box->setSearchHistory({"A"});
    QCOMPARE(b.box->searchHistory(), QStringList{"A"});
}

void TestSearchWidget::clickIntoEmptyEditShowsHistory_data()
{
    QTest::addColumn<QStringList>("history");
    QTest::newRow("three entries") << QStringList{"A", "B", "C"};
    QTest::newRow("ten entries") << numbered(10);
    QTest::newRow("no entries") << QStringList{};
}

void TestSearchWidget::clickIntoEmptyEditShowsHistory()
{
    QFETCH(QStringList, history);

    Box b;
    QVERIFY(QTest::qWaitForWindowExposed(&b.window));
    b.box->setSearchHistory(history);
    MouseDriver mouse(&b.window);
    // The edit is still disabled here; this one click has to enable it and, if there is history,
    // open the pop-up.
    mouse.click(b.editCentre());
    QVERIFY(b.box->edit()->isEnabled());

    SearchRecodWidget* popup = b.box->popup();
    QCOMPARE(popup->isVisible(), !history.isEmpty());
    QCOMPARE(b.box->isPopupOpen(), !history.isEmpty());
    if (history.isEmpty())
        return;
    QVERIFY(popup->isHistoryMode());
    QCOMPARE(b.rowTexts(), history);
    // Each row takes 45 pixels and the rest of the pop-up 62: three entries give 197, ten give
    // 512.
    QCOMPARE(popup->height(), 45 * history.size() + 62);
    QVERIFY(!popup->clearAllButton()->isHidden());
    // Under the box, as wide as the box, overlapping its lowest six pixels.
    const QPoint boxOrigin = b.box->mapToGlobal(QPoint(0, 0));
    // The pop-up is a window of its own, so its geometry is in screen coordinates, and the box's
    // corner has to be mapped to match.
    QCOMPARE(popup->geometry().topLeft(), boxOrigin + QPoint(0, b.box->height() - 6));
    QCOMPARE(popup->width(), b.box->width());
}

void TestSearchWidget::searchLeavesEditGreyAndButtonDown()
{
    Box b;
    QVERIFY(QTest::qWaitForWindowExposed(&b.window));
    b.typeAndReturn(QStringLiteral("勾股定理"));
    QVERIFY(!b.box->edit()->isEnabled());
    QVERIFY(b.box->searchButton()->isChecked());
    QVERIFY(b.box->clearButton()->isHidden());
    QVERIFY(!b.box->popup()->isVisible());
    // While the button is down, deactivation leaves the edit as it is.
    b.box->edit()->setEnabled(true);
    b.box->setEditActive(false);
    QVERIFY(b.box->edit()->isEnabled());

    // Brings back the state a search leaves, since the lines above enabled the edit by hand.
    b.box->edit()->setEnabled(false);
    MouseDriver mouse(&b.window);
    mouse.click(b.editCentre());
    QVERIFY(b.box->edit()->isEnabled());
    QVERIFY(!b.box->searchButton()->isChecked());
    QCOMPARE(b.box->edit()->text(), QStringLiteral("勾股定理"));

    // The same call that did nothing while the button was down now disables the edit, as the click
    // has raised the button.
    b.box->setEditActive(false);
    QVERIFY(!b.box->edit()->isEnabled());
}

void TestSearchWidget::popupStaysWhileCursorMovesIntoIt()
{
    Box b;
    QVERIFY(QTest::qWaitForWindowExposed(&b.window));
    b.box->setSearchHistory({"A", "B"});
    MouseDriver mouse(&b.window);
    mouse.click(b.editCentre());
    SearchRecodWidget* popup = b.box->popup();
    QVERIFY(popup->isVisible());

    // Out of the edit starts the 200 ms hide timer; into the pop-up stops it again.
    auto* hideTimer = b.box->findChild<QTimer*>();
    QVERIFY(hideTimer);
    // Sent straight to the widgets, the events reach the handlers without moving the cursor, and
    // sendEvent() returns only after they have run.
    QEvent leave(QEvent::Leave);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(b.box->edit(), &leave);
    QVERIFY(hideTimer->isActive());
    QCOMPARE(hideTimer->interval(), 200);
    QApplication::sendEvent(popup, &enter);
    QVERIFY(!hideTimer->isActive());
    QVERIFY(popup->isVisible());

    // Out of both: gone after the delay.
    QApplication::sendEvent(popup, &leave);
    // Checked at once, while the delay still runs; the next line then polls until the timer has
    // hidden the pop-up.
    QVERIFY(popup->isVisible());
    QTRY_VERIFY(!popup->isVisible());
    QVERIFY(!b.box->isPopupOpen());
}

void TestSearchWidget::rowClickSearchesItsText()
{
    Box b;
    QVERIFY(QTest::qWaitForWindowExposed(&b.window));
    b.box->setSearchHistory({"A", "B", "C"});
    MouseDriver mouse(&b.window);
    mouse.click(b.editCentre());
    QSignalSpy started(b.box, &SearchWidget::sigSearchStart);
    QSignalSpy retrieval(b.box, &SearchWidget::sigRetrievalStart);

    SearchRecordItem* row = b.row(2);
    QCOMPARE(row->itemText(), QStringLiteral("C"));
    MouseDriver rowMouse(b.box->popup());
    rowMouse.click(row->mapToGlobal(QPoint(20, 10)));

    QCOMPARE(started.count(), 1);
    QCOMPARE(started.first().first().toString(), QStringLiteral("C"));
    QCOMPARE(retrieval.count(), 0);
    QCOMPARE(b.box->edit()->text(), QStringLiteral("C"));
    QCOMPARE(b.box->searchHistory(), (QStringList{"C", "A", "B"}));
    QVERIFY(!b.box->popup()->isVisible());
    QVERIFY(b.box->searchButton()->isChecked());
}

void TestSearchWidget::rowDeleteRemovesEntry()
{
    Box b;
    QVERIFY(QTest::qWaitForWindowExposed(&b.window));
    // A stands at 0 and 2. Deleting row 2 takes out entry 0 and leaves B, A, C; removal by index
    // would have left A, B, C.
    b.box->setSearchHistory({"A", "B", "A", "C"});
    MouseDriver mouse(&b.window);
    mouse.click(b.editCentre());
    SearchRecordItem* row = b.row(2);
    QVERIFY(row->deleteButton()->isHidden());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(row, &enter);
    QVERIFY(!row->deleteButton()->isHidden());

    QSignalSpy started(b.box, &SearchWidget::sigSearchStart);
    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    QCOMPARE(started.count(), 0);
    // The first entry equal to the row's text goes.
    QCOMPARE(b.box->searchHistory(), (QStringList{"B", "A", "C"}));
    QVERIFY(!b.box->popup()->isVisible());
    // Deleting also ends the editing: the pop-up closes and the edit is disabled again, with no
    // search started.
    QVERIFY(!b.box->edit()->isEnabled());
}

void TestSearchWidget::clearAllEmptiesHistory()
{
    Box b;
    QVERIFY(QTest::qWaitForWindowExposed(&b.window));
    b.box->setSearchHistory({"A", "B"});
    MouseDriver mouse(&b.window);
    mouse.click(b.editCentre());
    QVERIFY(b.box->popup()->isVisible());

    QSignalSpy cleared(b.box, &SearchWidget::sigClearSearchRecord);
    QTest::mouseClick(b.box->popup()->clearAllButton(), Qt::LeftButton);
    QCOMPARE(cleared.count(), 1);
    QVERIFY(!b.box->popup()->isVisible());
    QCOMPARE(b.box->popup()->listWidget()->count(), 0);
    // A changed, empty history: the stored one is to be removed.
    QVERIFY(b.box->popup()->isHistoryChanged());
    QCOMPARE(b.box->searchHistory(), QStringList{});
}

void TestSearchWidget::editKeepsFiftyCharacters()
{
    Box b;
    QVERIFY(QTest::qWaitForWindowExposed(&b.window));
    b.box->edit()->setEnabled(true);
    b.box->edit()->setFocus();
    // One key more than the edit holds: the last is dropped and the first fifty stay.
    QTest::keyClicks(b.box->edit(), QString(51, QLatin1Char('x')));
    QCOMPARE(b.box->edit()->text(), QString(50, QLatin1Char('x')));
    QVERIFY(!b.box->clearButton()->isHidden());
    QTest::mouseClick(b.box->clearButton(), Qt::LeftButton);
    QVERIFY(b.box->edit()->text().isEmpty());
    QVERIFY(b.box->clearButton()->isHidden());
}

QTEST_MAIN(TestSearchWidget)
#include "tst_searchwidget.moc"
