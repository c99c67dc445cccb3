// The cache tile: its look per state, what its state button reports (after the tile has turned
// its own display), the title cut to its width, and the buttons shown while the pointer is over it.
#include "learning/downloadlistwidget.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The event goes straight to the tile, so the real pointer need not move. The tile has handled it
// by the time sendEvent returns, so a test can check the buttons on the next line.
void enter(QWidget* tile)
{
    QEnterEvent event(QPointF(100, 90), QPointF(100, 90), QPointF(tile->mapToGlobal(QPoint(100, 90))));
    QApplication::sendEvent(tile, &event);
}

void leave(QWidget* tile)
{
    // Leaving carries no position, so a plain QEvent of that type is enough.
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(tile, &event);
}

} // namespace

class TestCacheTile : public QObject
{
    Q_OBJECT
private slots:
    void statesAndClicks_data();
    void statesAndClicks();
    void buttonsWhileThePointerIsOver_data();
    void buttonsWhileThePointerIsOver();
    void titleIsCutToItsWidth_data();
    void titleIsCutToItsWidth();
    void deleteReportsTheTile();
};

void TestCacheTile::statesAndClicks_data()
{
    QTest::addColumn<QList<int>>("states");  // applied in order
    QTest::addColumn<QString>("caption");
    // The expected second argument of the report. 0 is the test's own marker: no report at all is
    // expected then, not a report carrying 0.
    QTest::addColumn<int>("action");          // 0: nothing reported
    QTest::addColumn<QString>("captionWhenReported");
    QTest::newRow("finished plays") << QList<int> { 0 } << "完成" << 3 << "完成";
    // State 1 shows 暂停. The click reports action 1, and at that moment the label already reads
    // 等待中.
    QTest::newRow("paused starts, shown waiting first") << QList<int> { 1 } << "暂停" << 1 << "等待中";
    QTest::newRow("caching pauses, shown paused first") << QList<int> { 2 } << "缓存中" << 2 << "暂停";
    QTest::newRow("waiting pauses") << QList<int> { 3 } << "等待中" << 2 << "暂停";
    // The caption stays that of 2, but the button does not: after 2 alone a click reports 2, after
    // 2 and then 4 it reports nothing.
    QTest::newRow("4 keeps the look and reports nothing") << QList<int> { 2, 4 } << "缓存中" << 0 << "";
    QTest::newRow("-1 the same") << QList<int> { 1, -1 } << "暂停" << 0 << "";
}

void TestCacheTile::statesAndClicks()
{
    QFETCH(QList<int>, states);
    QFETCH(QString, caption);
    QFETCH(int, action);
    QFETCH(QString, captionWhenReported);
    DownLoadListWidget tile;
    tile.setId("900201");
    tile.show();
    for (int state : states)
        tile.setState(state);
    auto* label = tile.findChild<QLabel*>("label_state");
    QCOMPARE(label->text(), caption);
    QString seen;
    // Reads the caption during the emission. Tile and test live in one thread, so this runs before
    // the click returns, and a tile that turned its display only after reporting would fail the
    // comparison.
    connect(&tile, &DownLoadListWidget::signalDownStatebuttonClicked, this, [&](const QString&, int) { seen = label->text(); });
    QSignalSpy reported(&tile, &DownLoadListWidget::signalDownStatebuttonClicked);
    enter(&tile);  // a finished tile shows its button only under the pointer
    QTest::mouseClick(tile.findChild<QPushButton*>("pushButton_icon"), Qt::LeftButton);
    QCOMPARE(reported.count(), action ? 1 : 0);
    // Without a report the spy is empty and first() would have nothing to return.
    if (action) {
        QCOMPARE(reported.first().at(0).toString(), QStringLiteral("900201"));
        QCOMPARE(reported.first().at(1).toInt(), action);
        QCOMPARE(seen, captionWhenReported);
    }
}

void TestCacheTile::buttonsWhileThePointerIsOver_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("buttonAway");  // the state button while the pointer is away
    QTest::newRow("finished") << 0 << false;
    QTest::newRow("paused") << 1 << true;
    QTest::newRow("caching") << 2 << true;
}

void TestCacheTile::buttonsWhileThePointerIsOver()
{
    QFETCH(int, state);
    QFETCH(bool, buttonAway);
    DownLoadListWidget tile;
    tile.show();
    tile.setState(state);
    auto* icon = tile.findChild<QPushButton*>("pushButton_icon");
    auto* remove = tile.findChild<QPushButton*>("pushButton_delete");
    // isVisible is true only when the parent is shown as well, so the tile has to be shown before
    // this check means anything.
    QCOMPARE(icon->isVisible(), buttonAway);
    QVERIFY(!remove->isVisible());
    enter(&tile);
    QVERIFY(icon->isVisible());
    QVERIFY(remove->isVisible());
    leave(&tile);
    QCOMPARE(icon->isVisible(), buttonAway);
    QVERIFY(!remove->isVisible());
}

void TestCacheTile::titleIsCutToItsWidth_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("cut");
    QTest::newRow("narrow") << "勾股定理" << false;
    QTest::newRow("wide") << "第十七章 勾股定理 第三节 勾股定理的逆定理及其在生活中的应用" << true;
}

void TestCacheTile::titleIsCutToItsWidth()
{
    QFETCH(QString, title);
    QFETCH(bool, cut);
    DownLoadListWidget tile;
    // The tile is not shown in this test, so the cut has to be made when the title is set, not
    // when the tile is painted.
    tile.setTitle(title);
    auto* label = tile.findChild<QLabel*>("label_title");
    QCOMPARE(label->text() != title, cut);
    if (cut)
        QVERIFY(label->text().endsWith(QChar(0x2026)));
    // The limit is checked for a cut title only. It is measured in the label's own font, because
    // the same text has another width in another font.
    QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= DownLoadListWidget::kTitleWidth
            || !cut);
    // The cut touches the label's text alone: the full title stays in both tooltips and in
    // getTitle.
    QCOMPARE(tile.toolTip(), title);
    QCOMPARE(label->toolTip(), title);
    QCOMPARE(tile.getTitle(), title);
}

void TestCacheTile::deleteReportsTheTile()
{
    DownLoadListWidget tile;
    tile.setId("800102");
    tile.setInfo("35%");
    tile.show();
    enter(&tile);
    QSignalSpy deleted(&tile, &DownLoadListWidget::signalItemDeleteClicked);
    QTest::mouseClick(tile.findChild<QPushButton*>("pushButton_delete"), Qt::LeftButton);
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.first().at(0).toString(), QStringLiteral("800102"));
    // The second argument is compared by address: it has to be this very tile, not just one with
    // the same id.
    QCOMPARE(deleted.first().at(1).value<QWidget*>(), &tile);
    QCOMPARE(tile.findChild<QLabel*>("label_info")->text(), QStringLiteral("35%"));
}

QTEST_MAIN(TestCacheTile)
#include "tst_cachetile.moc"
