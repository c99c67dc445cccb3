/*
 * Drives a row of four tabs by mouse, by direct slot calls and by sent events, and checks which
 * indexes it reports and which tab is selected. Mouse clicks pass a latch: the tab clicked last
 * does not report a further click until the selection changes. Selecting from code does not pass
 * it and reports each time, and the first click after it still counts. Each test builds its own
 * Row, so no selection carries over.
 */
#include "tests/support/widgets/mousedriver.h"

#include "shell/framekit/tabbuttonitem.h"
#include "shell/framekit/tabbuttonwidget.h"

#include <QEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The title bar's row: four tabs in a 400 x 60 strip.
struct Row
{
    // The tabs get the indexes 0 to 3 in call order, which the tests rely on when they name a tab
    // by number.
    Row()
    {
        row.setFixedSize(400, 60);
        row.move(200, 200);
        for (const char* text : {"首页", "已购", "学习", "播放"})
            row.addTab(QString::fromUtf8(text));
        row.show();
    }
    // In screen coordinates, as the mouse driver takes them. The index must be that of a tab in
    // the row, since at() does not accept one outside the list.
    QPoint centreOf(int index) const
    {
        TabButtonItem* tab = row.tabs().at(index);
        return tab->mapToGlobal(tab->rect().center());
    }
    // Gives a list and not one index, so that no selection and a double selection both show up in
    // a comparison.
    QList<int> selected() const
    {
        QList<int> indexes;
        for (TabButtonItem* tab : row.tabs()) {
            if (tab->isSelected())
                indexes << tab->index();
        }
        return indexes;
    }
    TabButtonWidget row;
};

// Takes the first argument of each emission in order, so the spied signal must carry the tab index
// there.
QList<int> reported(const QSignalSpy& spy)
{
    QList<int> indexes;
    for (const QList<QVariant>& args : spy)
        indexes << args.first().toInt();
    return indexes;
}

}  // namespace

class TestTabButtonWidget : public QObject
{
    Q_OBJECT
private slots:
    void tabsKeepTheirOrderAndIndexes();
    void clickLatch_data();
    void clickLatch();
    void releaseOutsideReportsNothing();
    void selectingFromCode();
    void hoverColoursOnlyUnselectedTabs();
    void removedTabLeavesTheRow();
};

void TestTabButtonWidget::tabsKeepTheirOrderAndIndexes()
{
    Row r;
    QVERIFY(QTest::qWaitForWindowExposed(&r.row));
    QCOMPARE(r.row.tabs().size(), 4);
    const QStringList texts{"首页", "已购", "学习", "播放"};
    for (int i = 0; i < 4; ++i) {
        TabButtonItem* tab = r.row.tabs().at(i);
        QCOMPARE(tab->index(), i);
        QCOMPARE(tab->text(), texts.at(i));
        QVERIFY(!tab->isSelected());
        // right() is the last pixel inside, so a tab from x 0 to 59 has right() 59 and its
        // neighbour may start at 60.
        if (i > 0)
            QVERIFY(tab->geometry().left() >= r.row.tabs().at(i - 1)->geometry().right());
    }
    QVERIFY(r.selected().isEmpty());
}

void TestTabButtonWidget::clickLatch_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QList<int>>("reports");
    QTest::addColumn<int>("selected");

    QTest::newRow("one click") << QList<int>{1} << QList<int>{1} << 1;
    QTest::newRow("second click on the same tab") << QList<int>{1, 1} << QList<int>{1} << 1;
    QTest::newRow("back after another tab") << QList<int>{1, 2, 1} << QList<int>{1, 2, 1} << 1;
    // The second click on 0 and on 3 is swallowed; the last click on 0 reports because 3 was
    // selected in between.
    QTest::newRow("repeated clicks between two tabs") << QList<int>{0, 0, 3, 3, 0} << QList<int>{0, 3, 0} << 0;
}

void TestTabButtonWidget::clickLatch()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QList<int>, reports);
    QFETCH(int, selected);

    Row r;
    QVERIFY(QTest::qWaitForWindowExposed(&r.row));
    QSignalSpy spy(&r.row, &TabButtonWidget::sigTabButtonClicked);
    MouseDriver mouse(&r.row);
    for (int index : clicks)
        mouse.click(r.centreOf(index));
    QCOMPARE(reported(spy), reports);
    // Comparing with a list of one also proves that the tab selected before was let go.
    QCOMPARE(r.selected(), QList<int>{selected});
}

void TestTabButtonWidget::releaseOutsideReportsNothing()
{
    Row r;
    QVERIFY(QTest::qWaitForWindowExposed(&r.row));
    QSignalSpy spy(&r.row, &TabButtonWidget::sigTabButtonClicked);
    MouseDriver mouse(&r.row);
    mouse.press(r.centreOf(1));
    // The row is 60 pixels high, so a point 80 below a tab's centre lies outside it.
    mouse.release(r.centreOf(1) + QPoint(0, 80));
    QCOMPARE(spy.count(), 0);
    QVERIFY(r.selected().isEmpty());
    // The latch stayed open: a real click still reports.
    mouse.click(r.centreOf(1));
    QCOMPARE(reported(spy), QList<int>{1});
}

void TestTabButtonWidget::selectingFromCode()
{
    Row r;
    QVERIFY(QTest::qWaitForWindowExposed(&r.row));
    QSignalSpy spy(&r.row, &TabButtonWidget::sigTabButtonClicked);

    r.row.slotTabButtonItemClicked(2);
    r.row.slotTabButtonItemClicked(2);
    QCOMPARE(reported(spy), (QList<int>{2, 2}));
    QCOMPARE(r.selected(), QList<int>{2});

    // A tab selected from code reports its first click, then latches.
    MouseDriver mouse(&r.row);
    mouse.click(r.centreOf(2));
    mouse.click(r.centreOf(2));
    QCOMPARE(reported(spy), (QList<int>{2, 2, 2}));

    // An index of no tab deselects every tab and reports nothing.
    r.row.slotTabButtonItemClicked(5);
    QCOMPARE(spy.count(), 3);
    QVERIFY(r.selected().isEmpty());
    r.row.slotTabButtonItemClicked(-1);
    QCOMPARE(spy.count(), 3);
    // Deselection opened the latch again.
    mouse.click(r.centreOf(2));
    QCOMPARE(spy.count(), 4);
}

void TestTabButtonWidget::hoverColoursOnlyUnselectedTabs()
{
    Row r;
    QVERIFY(QTest::qWaitForWindowExposed(&r.row));
    r.row.slotTabButtonItemClicked(0);
    TabButtonItem* selected = r.row.tabs().at(0);
    TabButtonItem* other = r.row.tabs().at(1);
    auto* selectedLabel = selected->findChild<QLabel*>(QStringLiteral("label"));
    auto* otherLabel = other->findChild<QLabel*>(QStringLiteral("label"));
    QVERIFY(selectedLabel && otherLabel);
    // Taken before the events, so that any restyling by the hover handlers shows as a difference.
    const QString selectedStyle = selectedLabel->styleSheet();
    const QColor selectedText = selectedLabel->palette().color(QPalette::WindowText);

    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(selected, &enter);
    QCOMPARE(selectedLabel->styleSheet(), selectedStyle);
    QCOMPARE(selectedLabel->palette().color(QPalette::WindowText), selectedText);
    QCOMPARE(selectedText, QColor(Qt::white));
    QApplication::sendEvent(selected, &leave);
    QCOMPARE(selectedLabel->styleSheet(), selectedStyle);

    QApplication::sendEvent(other, &enter);
    QCOMPARE(otherLabel->palette().color(QPalette::WindowText), QColor(47, 179, 255));
    QApplication::sendEvent(other, &leave);
    QCOMPARE(otherLabel->palette().color(QPalette::WindowText), QColor(Qt::white));

    // The selected cell is blue, the others are not.
    const QImage image = r.row.grab().toImage();
    QCOMPARE(image.pixelColor(selected->geometry().left() + 5, selected->geometry().bottom() - 3),
             QColor(47, 179, 255));
    QVERIFY(image.pixelColor(other->geometry().left() + 5, other->geometry().bottom() - 3) != QColor(47, 179, 255));
}

void TestTabButtonWidget::removedTabLeavesTheRow()
{
    Row r;
    QVERIFY(QTest::qWaitForWindowExposed(&r.row));
    QSignalSpy removed(&r.row, &TabButtonWidget::sigTabButtonRemoved);
    // Kept from before the removal, since the list no longer gives it afterwards.
    TabButtonItem* tab = r.row.tabs().at(1);
    // No tab has index 9, so nothing is removed and no signal goes out.
    r.row.slotTabButtonItemRemoved(9);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(r.row.tabs().size(), 4);

    r.row.slotTabButtonItemRemoved(1);
    QCOMPARE(reported(removed), QList<int>{1});
    QCOMPARE(r.row.tabs().size(), 3);
    QVERIFY(!r.row.tabs().contains(tab));
    QCOMPARE(tab->parentWidget(), &r.row);  // taken out, not deleted
}

QTEST_MAIN(TestTabButtonWidget)
#include "tst_tabbuttonwidget.moc"
