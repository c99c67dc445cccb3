/*
 * Checks the sizes and the painting of a small tip box. One test sets a text width per data row
 * and reads back the label, the box and the close button; the other samples single pixels of both
 * tip types and then closes the tip through its button.
 */
#include "shell/framekit/mytipbox.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestMyTipBox : public QObject
{
    Q_OBJECT
private slots:
    void textWidthSizesBox_data();
    void textWidthSizesBox();
    void bubbleAndNoteShapes();
};

void TestMyTipBox::textWidthSizesBox_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("label");
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("closeX");

    // The label takes the requested width but at least 42; the box is 26 wider and the close
    // button sits at label width plus 4. So 200 gives 226 and 204, while 10 is raised to 42 and
    // gives 68 and 46.
    QTest::newRow("below the least width") << 10 << 42 << 68 << 46;
    QTest::newRow("at the least width") << 42 << 42 << 68 << 46;
    QTest::newRow("wide") << 200 << 200 << 226 << 204;
}

void TestMyTipBox::textWidthSizesBox()
{
    QFETCH(int, width);
    QFETCH(int, label);
    QFETCH(int, box);
    QFETCH(int, closeX);

    MyTipBox tip;
    // The untouched box follows the same sums: 154 + 26 = 180 and 154 + 4 = 158.
    QCOMPARE(tip.size(), QSize(180, 36));
    QCOMPARE(tip.textLabel()->geometry(), QRect(5, 10, 154, 18));
    QCOMPARE(tip.closeButton()->geometry(), QRect(158, 14, 12, 12));
    tip.setTextWidth(width);
    QCOMPARE(tip.textLabel()->width(), label);
    QCOMPARE(tip.width(), box);
    QCOMPARE(tip.closeButton()->pos(), QPoint(closeX, 14));
}

void TestMyTipBox::bubbleAndNoteShapes()
{
    QWidget form;
    form.resize(300, 120);
    auto* tip = new MyTipBox(&form);
    tip->move(20, 20);
    tip->setText(QStringLiteral("请输入家长密码"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(tip->closeButton()->isHidden());

    // Type 0: white box with an arrow near its left end, open above the box elsewhere.
    QImage bubble = tip->grab().toImage();
    QCOMPARE(bubble.pixelColor(100, 20), QColor(Qt::white));
    QCOMPARE(qAlpha(bubble.pixel(18, 3)), 255);
    QCOMPARE(qAlpha(bubble.pixel(60, 3)), 0);
    QCOMPARE(qAlpha(bubble.pixel(170, 20)), 0);  // right of the box, w - 17

    // Type 1: pale yellow note over the whole width, with its close button.
    tip->setTipType(1);
    tip->update();
    QImage note = tip->grab().toImage();
    QVERIFY(!tip->closeButton()->isHidden());
    const QColor middle = note.pixelColor(100, 18);
    QVERIFY(middle.red() > 240 && middle.green() > 235 && middle.blue() > 195 && middle.blue() < 215);
    QCOMPARE(qAlpha(note.pixel(100, 3)), 0);

    QTest::mouseClick(tip->closeButton(), Qt::LeftButton);
    QVERIFY(tip->isHidden());
}

QTEST_MAIN(TestMyTipBox)
#include "tst_mytipbox.moc"
