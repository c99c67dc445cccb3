// The continuous page view: page sizes and the column's size from the screen's logical DPI, zoom
// steps, the busy picture, the page-image cache, partial repaints, and documents swapped while a
// page of the previous one is being drawn.

#include "lesson/sequentialpagewidget.h"

#include "tests/lesson/common/testpdf.h"
#include "tests/lesson/common/testpixels.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Checks the page column by comparing what it reports and paints with geometry worked out
// separately here. pageTops() and pageRect() repeat the layout arithmetic from the column's page
// sizes and zoom, so the tests know where to sample a grabbed picture. initTestCase() writes the
// shared documents into a temporary directory, and the tests open them by name. Page images arrive
// some time after a paint has asked for them, so a test either polls with repeated grabs or hands
// images straight to pageLoaded(). Colours tell the results apart, this blue standing for the busy
// picture.
const QColor kBusyBlue(45, 183, 255);

// Pixels per PDF point, a point being 1/72 inch: at 96 DPI the factor is 1.333, so 595 points
// become 793.33 pixels.
double dpiFactor()
{
    return QGuiApplication::primaryScreen()->logicalDotsPerInch() / 72.0;
}

// Where the column puts its pages: 8 pixels down, then 8 below each page.
QVector<int> pageTops(const SequentialPageWidget& column)
{
    QVector<int> tops;
    int y = 8;
    for (const QSizeF& size : column.pageSizes()) {
        tops << y;
        // The fraction is cut off at every page, not once at the end, so the tops must be summed
        // in this order. For A4 at 96 DPI and zoom 0.8 a page is 898.13 high, which gives tops of
        // 8, 914 and 1820.
        y = int(y + size.height() * column.zoom() + 8);
    }
    return tops;
}

// Centres the page across the column's current width, so call it only after the column has been
// resized; a rectangle taken earlier goes stale.
QRect pageRect(const SequentialPageWidget& column, int page)
{
    const QSizeF size = column.pageSizes().at(page) * column.zoom();
    return QRect(int((column.width() - size.width()) * 0.5), pageTops(column).at(page), int(size.width()),
                 int(size.height()));
}

QImage solid(const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGBA8888);
    image.fill(colour);
    return image;
}

// Hues 29 degrees apart: pages 0 to 11 run from 0 to 319, so twelve pages get distinct colours
// before the modulo wraps.
QColor pageColour(int page)
{
    return QColor::fromHsv((page * 29) % 360, 200, 200);
}

// The middle half of a page (where the test pages carry their block).
QRect middle(const QRect& page)
{
    // Cuts a third off each side: a page 300 pixels wide keeps its central 100, well clear of
    // edges that rounding may shift.
    return page.adjusted(page.width() / 3, page.height() / 3, -page.width() / 3, -page.height() / 3);
}

}  // namespace

class TestSequentialPageWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void layoutFromScreenDpi_data();
    void layoutFromScreenDpi();
    void fileThatDoesNotOpenLeavesThePreviousDocument();
    void pageThatCannotBeLoadedTakesNoRoom();
    void zoomSteps();
    void busyPictureThenPage();
    void cacheHoldsTheLastTen();
    void partialRepaintPlacesPagesAsAFullOne();
    void swapWhileRendering();
    void destroyedWhileRendering();

private:
    QString file(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

void TestSequentialPageWidget::initTestCase()
{
    QVERIFY(m_dir.isValid());
    TestPdf::Pages red;
    red.count = 3;
    red.block = Qt::red;
    QVERIFY(TestPdf::write(file(QStringLiteral("red.pdf")), red));
    TestPdf::Pages blue;
    blue.count = 3;
    blue.block = Qt::blue;
    // A different page size from red.pdf, so swapping the two changes the layout as well as the
    // colour.
    blue.size = QPageSize(QPageSize::A5);
    QVERIFY(TestPdf::write(file(QStringLiteral("blue.pdf")), blue));
    QVERIFY(TestPdf::write(file(QStringLiteral("twelve.pdf")), 12));
    QVERIFY(TestPdf::writeJpeg(file(QStringLiteral("photo.pdf"))));
}

void TestSequentialPageWidget::layoutFromScreenDpi_data()
{
    QTest::addColumn<QPageSize>("pageSize");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QSizeF>("points");

    QTest::newRow("one A4 page") << QPageSize(QPageSize::A4) << int(QPageLayout::Portrait) << 1 << QSizeF(595, 842);
    QTest::newRow("three A4 pages") << QPageSize(QPageSize::A4) << int(QPageLayout::Portrait) << 3 << QSizeF(595, 842);
    // A5 is 420 by 595 points upright; lying down, width and height change places.
    QTest::newRow("A5 lying") << QPageSize(QPageSize::A5) << int(QPageLayout::Landscape) << 2 << QSizeF(595, 420);
    QTest::newRow("letter") << QPageSize(QPageSize::Letter) << int(QPageLayout::Portrait) << 1 << QSizeF(612, 792);
}

void TestSequentialPageWidget::layoutFromScreenDpi()
{
    QFETCH(QPageSize, pageSize);
    QFETCH(int, orientation);
    QFETCH(int, pages);
    QFETCH(QSizeF, points);

    TestPdf::Pages layout;
    layout.count = pages;
    layout.size = pageSize;
    layout.orientation = QPageLayout::Orientation(orientation);
    // The row's tag goes into the name, so each data row writes and opens its own file.
    const QString path = file(QStringLiteral("layout-%1.pdf").arg(QTest::currentDataTag()));
    QVERIFY(TestPdf::write(path, layout));

    // The screen's logical DPI, not a fixed 96: a page has its size on screen at zoom 1.
    const double factor = dpiFactor();
    SequentialPageWidget column;
    QCOMPARE(column.zoom(), 0.8);
    // The returned width is for zoom 1 and truncated, although the column starts at 0.8: 595
    // points at 96 DPI give 793, not 634.
    QCOMPARE(column.setDocument(path), int(points.width() * factor));
    QCOMPARE(column.pageCount(), pages);
    for (const QSizeF& size : column.pageSizes()) {
        // The tight tolerance requires page sizes to be kept as unrounded fractions; only the
        // minimum size is whole pixels.
        QVERIFY(qAbs(size.width() - points.width() * factor) < 1e-6);
        QVERIFY(qAbs(size.height() - points.height() * factor) < 1e-6);
    }
    // At zoom 0.8: the widest page, and 8 + (height + 8) for every page, 0.49 added, rounded.
    const QSize minimum(qRound(points.width() * factor * 0.8 + 0.49),
                        qRound(8 + pages * (points.height() * factor * 0.8 + 8) + 0.49));
    // Three A4 pages at 96 DPI: the width is 634.67 + 0.49, rounded to 635, and the height 2726.4
    // + 0.49, rounded to 2727. Adding 0.49 makes nearly every fraction round up, so the last page
    // is not clipped.
    QCOMPARE(column.minimumSize(), minimum);
}

void TestSequentialPageWidget::fileThatDoesNotOpenLeavesThePreviousDocument()
{
    SequentialPageWidget column;
    QVERIFY(column.setDocument(file(QStringLiteral("red.pdf"))) > 0);
    const QVector<QSizeF> sizes = column.pageSizes();
    const QSize minimum = column.minimumSize();
    // Two ways to fail, a file that exists but is refused and a path that does not exist; both
    // return 0 and must leave count, sizes and minimum as they were.
    QCOMPARE(column.setDocument(file(QStringLiteral("photo.pdf"))), 0);
    QCOMPARE(column.setDocument(file(QStringLiteral("missing.pdf"))), 0);
    QCOMPARE(column.pageCount(), 3);
    QCOMPARE(column.pageSizes(), sizes);
    QCOMPARE(column.minimumSize(), minimum);

    // Its pages still come in.
    column.resize(column.minimumSize());
    QImage shown;
    // The comma expression takes a fresh grab on every try, and the event loop runs between tries
    // so that finished pages can be delivered. The extra parentheses keep the commas inside one
    // macro argument.
    QTRY_VERIFY((shown = column.grab().toImage(), TestPixels::holds(shown, middle(pageRect(column, 0)), Qt::red, 30)));
}

void TestSequentialPageWidget::pageThatCannotBeLoadedTakesNoRoom()
{
    const QString path = file(QStringLiteral("gap.pdf"));
    QVERIFY(TestPdf::writeWithMissingPage(path));
    SequentialPageWidget column;
    const double factor = dpiFactor();
    QCOMPARE(column.setDocument(path), int(595 * factor));
    QCOMPARE(column.pageCount(), 3);
    // The page keeps its index and counts towards pageCount(), but with an empty size.
    QCOMPARE(column.pageSizes().at(2), QSizeF(0, 0));
    // Only the two loaded heights are scaled, yet all three pages add their 8-pixel gap. At 96 DPI
    // that is 8 + 1324.8 + 24 + 0.49, rounded to 1357.
    QCOMPARE(column.minimumHeight(), qRound(8 + (842 + 400) * factor * 0.8 + 3 * 8 + 0.49));

    // The pages that load come in; the missing one draws nothing and asks for nothing more.
    column.resize(column.minimumSize());
    QImage shown;
    // Searches the whole picture, because a page left waiting would go on showing the busy blue.
    QTRY_VERIFY((shown = column.grab().toImage(), !TestPixels::holds(shown, shown.rect(), kBusyBlue, 12)));
}

void TestSequentialPageWidget::zoomSteps()
{
    SequentialPageWidget column;
    QVERIFY(column.setDocument(file(QStringLiteral("red.pdf"))) > 0);
    const int height = column.minimumHeight();
    for (int i = 0; i < 7; ++i)
        column.zoomOut();
    // Seven steps of a single-precision 0.1 (0.10000000149) taken from 0.8 leave 0.0999999896. The
    // tolerance is narrow enough to reject an exact 0.1.
    QVERIFY(qAbs(column.zoom() - 0.0999999896) < 1e-9);
    // Zoom falls to an eighth but the 8-pixel gaps do not shrink, hence the looser bound of a
    // sixth.
    QVERIFY(column.minimumHeight() < height / 6);
    const double smallest = column.zoom();
    column.zoomOut();
    QCOMPARE(column.zoom(), smallest);

    SequentialPageWidget other;
    for (int i = 0; i < 92; ++i)
        other.zoomIn();
    // The same step upwards, with no document open: 0.8 + 92 * 0.10000000149 = 10.000000137. One
    // more step must change nothing.
    QVERIFY(qAbs(other.zoom() - 10.000000137) < 1e-8);
    const double largest = other.zoom();
    other.zoomIn();
    QCOMPARE(other.zoom(), largest);
}

void TestSequentialPageWidget::busyPictureThenPage()
{
    SequentialPageWidget column;
    QVERIFY(column.setDocument(file(QStringLiteral("red.pdf"))) > 0);
    column.resize(column.minimumSize());
    const QRect page = pageRect(column, 0);

    // No image yet: a white page with the busy picture in its middle.
    const QImage first = column.grab().toImage();
    const QRect centre(page.center() - QPoint(24, 24), QSize(48, 48));
    QVERIFY(TestPixels::holds(first, centre, kBusyBlue, 12));
    // This grab has to come before any wait on the event loop, while the page's image is still
    // outstanding.
    QVERIFY(!TestPixels::holds(first, page, Qt::red, 30));
    QCOMPARE(first.pixelColor(page.left() + 3, page.top() + 3), QColor(Qt::white));

    QImage shown;
    QTRY_VERIFY((shown = column.grab().toImage(), TestPixels::holds(shown, middle(page), Qt::red, 30)));
    // The middle covers the spot where the busy picture was, so the image must have replaced it.
    QVERIFY(!TestPixels::holds(shown, middle(page), kBusyBlue, 12));
}

void TestSequentialPageWidget::cacheHoldsTheLastTen()
{
    SequentialPageWidget column;
    QVERIFY(column.setDocument(file(QStringLiteral("twelve.pdf"))) > 0);
    column.resize(column.minimumSize());
    // Page 0's size serves for every page, as the document's pages are alike.
    const QSize image = pageRect(column, 0).size();
    for (int page = 0; page < 12; ++page)
        column.pageLoaded(page, column.zoom(), solid(image, pageColour(page)));

    const QImage shown = column.grab().toImage();
    for (int page = 0; page < 12; ++page) {
        const QRect area = middle(pageRect(column, page));
        const bool held = TestPixels::count(shown, area, pageColour(page), 2) == area.width() * area.height();
        // Twelve images delivered in order into ten places push out pages 0 and 1. Held means that
        // every sampled pixel has the page's colour, so a partly drawn page counts as missing.
        QVERIFY2(held == (page >= 2), qPrintable(QStringLiteral("page %1").arg(page)));
    }
}

void TestSequentialPageWidget::partialRepaintPlacesPagesAsAFullOne()
{
    SequentialPageWidget column;
    QVERIFY(column.setDocument(file(QStringLiteral("red.pdf"))) > 0);
    column.resize(column.minimumSize());
    for (int page = 0; page < 3; ++page) {
        const QRect area = pageRect(column, page);
        // pageRect() drops fractions, so the image gets one more pixel each way: a width of 634.67
        // is cut to 634 and supplied as 635.
        column.pageLoaded(page, column.zoom(), solid(area.size() + QSize(1, 1), pageColour(page)));
    }
    QImage full(column.size(), QImage::Format_RGB32);
    column.render(&full);

    const QVector<int> tops = pageTops(column);
    const QRect last = pageRect(column, 2);
    QVERIFY(last.bottom() < column.height());
    // Strips that start in a gap, at the foot of a page and just inside one.
    for (int start : {tops.at(1) - 4, tops.at(2) - 3, tops.at(2) - 9, tops.at(2) + 2}) {
        // With tops of 914 and 1820 the strips start at 910 and 1817 in the gaps, at 1811 on page
        // 1's last row, and at 1822 inside page 2.
        const QRect strip(0, start, column.width(), 40);
        // As large as the full picture, so the same x and y address both; the black fill exposes
        // anything left unpainted or shifted.
        QImage part(column.size(), QImage::Format_RGB32);
        part.fill(Qt::black);
        // The region's corner lands on the target offset.
        column.render(&part, strip.topLeft(), QRegion(strip));
        for (int y = strip.top(); y <= strip.bottom(); ++y) {
            // Every row is compared, since a misplaced page shows up vertically; every seventh
            // column is enough across.
            for (int x = 0; x < column.width(); x += 7) {
                if (part.pixel(x, y) != full.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("strip from %1 differs at %2,%3: %4 %5").arg(start).arg(x).arg(y).arg(part.pixel(x, y), 0, 16).arg(full.pixel(x, y), 0, 16)));
            }
        }
    }
}

void TestSequentialPageWidget::swapWhileRendering()
{
    SequentialPageWidget column;
    // Repeated because the moment at which the drawing of A finishes varies; later rounds also
    // open A over B in the same column.
    for (int round = 0; round < 20; ++round) {
        // Open A and paint (its first page is asked for), then open B at once.
        QVERIFY(column.setDocument(file(QStringLiteral("red.pdf"))) > 0);
        column.resize(column.minimumSize());
        column.grab();
        QVERIFY(column.setDocument(file(QStringLiteral("blue.pdf"))) > 0);
        column.resize(column.minimumSize());
        // Taken after B is open and the column resized, since B's A5 pages lie elsewhere than A's.
        const QRect page = pageRect(column, 0);
        QImage shown;
        // A's page 0 has the same index as the page B wants, so a late image must be told apart by
        // more than its page number.
        QTRY_VERIFY((shown = column.grab().toImage(), !TestPixels::holds(shown, page, Qt::red, 40) &&
                                                          TestPixels::holds(shown, middle(page), Qt::blue, 40)));
    }
    // Whatever arrives later is B's too.
    QTest::qWait(50);
    const QImage shown = column.grab().toImage();
    QVERIFY(!TestPixels::holds(shown, shown.rect(), Qt::red, 40));
}

void TestSequentialPageWidget::destroyedWhileRendering()
{
    for (int round = 0; round < 5; ++round) {
        auto* column = new SequentialPageWidget;
        QVERIFY(column->setDocument(file(QStringLiteral("twelve.pdf"))) > 0);
        // Twenty steps raise the zoom from 0.8 to about 2.8, so the page takes longer to draw and
        // is likelier to be unfinished at the delete.
        for (int i = 0; i < 20; ++i)
            column->zoomIn();
        column->resize(column->minimumSize().boundedTo(QSize(4000, 4000)));
        // A small corner is enough to have the first page asked for. The delete follows with no
        // event loop in between, and the test passes by getting through it.
        column->grab(QRect(0, 0, 200, 200));
        delete column;
    }
}

QTEST_MAIN(TestSequentialPageWidget)
#include "tst_sequentialpagewidget.moc"
