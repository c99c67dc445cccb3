/*
 * Checks where a widget draws its thin top and bottom lines by grabbing it and measuring the
 * coloured pixels of single rows. Each data row places the widget at another offset or sets
 * another option and states the expected ends of the lines.
 */
#include "shell/framekit/painterwidget.h"

#include <QtTest>

namespace {

// First and last x of the pixels of a row drawn in the given colour; (-1, -1) when there is none.
QPair<int, int> lineExtent(const QImage& image, int y, const QColor& color)
{
    // Both ends are inclusive; gaps between them go unnoticed.
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y) == color) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

}  // namespace

class TestPainterWidget : public QObject
{
    Q_OBJECT
private slots:
    void linesFollowPlacement_data();
    void linesFollowPlacement();
};

// The top line starts at an x equal to the widget's own offset in its parent, 12 or 0, and ends at
// 190; full width stretches it over 0 to 199. A bottomFirst of -1 means no bottom line.
void TestPainterWidget::linesFollowPlacement_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<bool>("fullWidth");
    QTest::addColumn<bool>("bottom");
    QTest::addColumn<int>("topFirst");
    QTest::addColumn<int>("topLast");
    QTest::addColumn<int>("bottomFirst");

    // The widget is 200 x 40.
    QTest::newRow("12 from the left") << 12 << false << false << 12 << 190 << -1;
    QTest::newRow("12 from the left, full width") << 12 << true << false << 0 << 199 << -1;
    QTest::newRow("at the left edge") << 0 << false << false << 0 << 190 << -1;
    QTest::newRow("with a bottom line") << 12 << false << true << 12 << 190 << 12;
}

void TestPainterWidget::linesFollowPlacement()
{
    QFETCH(int, left);
    QFETCH(bool, fullWidth);
    QFETCH(bool, bottom);
    QFETCH(int, topFirst);
    QFETCH(int, topLast);
    QFETCH(int, bottomFirst);

    QWidget form;
    form.resize(300, 100);
    // A black background keeps other pixels from matching the grey.
    form.setStyleSheet(QStringLiteral("background-color:black;"));
    auto* line = new PainterWidget(&form);
    line->setGeometry(left, 20, 200, 40);
    line->setColor(120, 120, 120, 255);
    line->setFullWidth(fullWidth);
    line->setDrawBottom(bottom);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const QImage image = line->grab().toImage();
    const QColor grey(120, 120, 120);
    // The line lies on row 1, not on the topmost row 0.
    QCOMPARE(lineExtent(image, 1, grey), qMakePair(topFirst, topLast));
    QCOMPARE(lineExtent(image, 0, grey), qMakePair(-1, -1));
    QCOMPARE(lineExtent(image, 20, grey), qMakePair(-1, -1));
    const auto bottomLine = lineExtent(image, 39, grey);
    // Unlike the top line, the bottom one runs on to the last column, 199.
    QCOMPARE(bottomLine.first, bottomFirst);
    if (bottom)
        QCOMPARE(bottomLine.second, 199);

    // grab() paints the widget afresh, so the change shows without waiting for an update.
    line->setDrawTop(false);
    QCOMPARE(lineExtent(line->grab().toImage(), 1, grey), qMakePair(-1, -1));
}

QTEST_MAIN(TestPainterWidget)
#include "tst_painterwidget.moc"
