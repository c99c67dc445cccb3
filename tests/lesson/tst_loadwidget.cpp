// The loading overlay: where it centres itself, and its animation while shown.

#include "lesson/loadwidget.h"

#include <QLabel>
#include <QMovie>
#include <QtTest>

class TestLoadWidget : public QObject
{
    Q_OBJECT
private slots:
    void centreIn_data();
    void centreIn();
    void centredOnItsParent();
    void showAndHide();
};

void TestLoadWidget::centreIn_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("position");
    // The extent counts, not the corner: the box lands as if the area started at the parent's origin.
    QTest::newRow("10,10 to 109,109") << QRect(QPoint(10, 10), QPoint(109, 109)) << QPoint(25, 25);
    QTest::newRow("0,0 to 639,479") << QRect(QPoint(0, 0), QPoint(639, 479)) << QPoint(295, 215);
    QTest::newRow("odd extent") << QRect(QPoint(0, 0), QPoint(100, 100)) << QPoint(25, 25);
}

void TestLoadWidget::centreIn()
{
    QFETCH(QRect, area);
    QFETCH(QPoint, position);
    QWidget parent;
    parent.resize(800, 600);
    LoadWidget overlay(&parent);
    QCOMPARE(overlay.size(), QSize(50, 50));
    overlay.centreIn(area.left(), area.top(), area.right(), area.bottom());
    QCOMPARE(overlay.pos(), position);
    QCOMPARE(overlay.size(), QSize(50, 50));
}

void TestLoadWidget::centredOnItsParent()
{
    QWidget parent;
    parent.resize(101, 80);
    LoadWidget overlay(&parent);
    QCOMPARE(overlay.pos(), QPoint(25, 15));
    // Showing centres it again on the parent's size of the moment.
    parent.resize(300, 200);
    overlay.move(0, 0);
    parent.show();
    overlay.slotShowLoadWidget();
    QCOMPARE(overlay.pos(), QPoint(125, 75));

    // Without a parent there is nothing to centre on.
    LoadWidget alone;
    alone.centreOnParent();
}

void TestLoadWidget::showAndHide()
{
    QWidget parent;
    parent.resize(300, 200);
    auto* sibling = new QWidget(&parent);
    LoadWidget* overlay = new LoadWidget(&parent);
    sibling->raise();
    parent.show();
    overlay->hide();
    QMovie* movie = overlay->findChild<QLabel*>() ? overlay->findChild<QLabel*>()->movie() : nullptr;
    QVERIFY(movie && movie->isValid());

    overlay->slotShowLoadWidget();
    QVERIFY(overlay->isVisible());
    QCOMPARE(movie->state(), QMovie::Running);
    QCOMPARE(parent.children().last(), overlay);
    overlay->slotHideLoadWidget();
    QVERIFY(!overlay->isVisible());
    QCOMPARE(movie->state(), QMovie::NotRunning);
}

QTEST_MAIN(TestLoadWidget)
#include "tst_loadwidget.moc"
