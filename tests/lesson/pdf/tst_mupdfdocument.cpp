// The PDF wrapper: what it opens and refuses without raising, page lookup, rendering geometry
// and pixels, and what pages and documents hold.

#include "lesson/pdf/mupdfdocument.h"
#include "lesson/pdf/mupdfpage.h"

#include "tests/lesson/common/testpdf.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Runs the MuPDF wrapper against files written into one temporary directory. initTestCase fills
// that directory once and the table-driven tests only read from it, while three tests write a
// further file of their own. A test takes a document from Document::open, asks it for page sizes
// or pages, and renders the pages it gets. Refusal is read from the returned value: a null
// document or page, an invalid size, or a null image. Rows built in a _data slot feed the test
// slot of the same name.
class TestMuPdfDocument : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void open_data();
    void open();
    void pageLookup_data();
    void pageLookup();
    void pageTheTreeCountsButLacks();
    void renderGeometry_data();
    void renderGeometry();
    void renderIsOpaqueWhiteWhereNothingIsDrawn();
    void fileMayGoWhileTheDocumentIsOpen();
    void pagesAreReleased();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

void TestMuPdfDocument::initTestCase()
{
    // A check that fails in initTestCase makes Qt Test skip the test functions, so none of them
    // runs against a half-filled directory.
    QVERIFY(m_dir.isValid());
    QVERIFY(TestPdf::write(path(QStringLiteral("three.pdf")), 3));
    QVERIFY(TestPdf::write(path(QStringLiteral("课件 三页.pdf")), 3));
    QVERIFY(TestPdf::writeJpeg(path(QStringLiteral("photo.pdf"))));
    QVERIFY(TestPdf::writeTruncated(path(QStringLiteral("cut.pdf")), 12));
    // Opening for writing and closing at once leaves a file of zero bytes, which keeps the "empty
    // file" row distinct from "missing file", whose name is never created.
    QFile empty(path(QStringLiteral("empty.pdf")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
}

void TestMuPdfDocument::open_data()
{
    QTest::addColumn<QString>("name");
    // 1: must open with this page count; 0: must not open; -1: may open repaired.
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("pages");

    QTest::newRow("pdf") << "three.pdf" << 1 << 3;
    QTest::newRow("utf-8 name") << "课件 三页.pdf" << 1 << 3;
    QTest::newRow("jpeg named .pdf") << "photo.pdf" << 0 << 0;
    QTest::newRow("empty file") << "empty.pdf" << 0 << 0;
    QTest::newRow("missing file") << "nothing-here.pdf" << 0 << 0;
    // The page count of this row is not compared: with -1 the test neither demands a document nor
    // a fixed number of pages, it only walks what it gets.
    QTest::newRow("cut at half its length") << "cut.pdf" << -1 << 0;
}

void TestMuPdfDocument::open()
{
    QFETCH(QString, name);
    QFETCH(int, outcome);
    QFETCH(int, pages);

    std::unique_ptr<MuPDF::Document> document = MuPDF::Document::open(path(name));
    // A refused file has to come back as a null pointer, and the return keeps the code below from
    // using it.
    if (outcome == 0) {
        QVERIFY(!document);
        return;
    }
    // There is no return in this branch, so documents that open properly go through the walk below
    // as well.
    if (outcome == 1) {
        QVERIFY(document);
        QCOMPARE(document->pageCount(), pages);
    }
    if (!document)
        return;
    // Whatever MuPDF made of the file, walking it raises nothing out of the wrapper.
    const int count = document->pageCount();
    // A count of -1 is accepted here, and the loop clamps it to 0.
    QVERIFY(count >= -1);
    // The walk starts one before the first page and ends one past the last, so both ends are also
    // tried out of range. Three pages give the indexes -1 to 3; a count of 0 or -1 still gives -1
    // and 0.
    for (int i = -1; i <= qMax(count, 0); ++i) {
        document->pageSize(i);
        // A null page is a valid answer for any index here. Sizes and images are thrown away
        // because the step only asks that the calls return.
        if (std::unique_ptr<MuPDF::Page> page = document->page(i)) {
            page->size();
            page->render(0.5f, 0.5f, 0.0f);
        }
    }
}

void TestMuPdfDocument::pageLookup_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("found");
    QTest::newRow("-1") << -1 << false;
    QTest::newRow("first") << 0 << true;
    QTest::newRow("last") << 2 << true;
    QTest::newRow("page count") << 3 << false;
}

void TestMuPdfDocument::pageLookup()
{
    QFETCH(int, index);
    QFETCH(bool, found);
    std::unique_ptr<MuPDF::Document> document = MuPDF::Document::open(path(QStringLiteral("three.pdf")));
    QVERIFY(document);
    // page() and pageSize() must agree on which indexes exist; with three pages that is 0 to 2, so
    // the index equal to the page count is already outside.
    QCOMPARE(bool(document->page(index)), found);
    QCOMPARE(document->pageSize(index).isValid(), found);
}

void TestMuPdfDocument::pageTheTreeCountsButLacks()
{
    const QString file = path(QStringLiteral("gap.pdf"));
    QVERIFY(TestPdf::writeWithMissingPage(file));
    std::unique_ptr<MuPDF::Document> document = MuPDF::Document::open(file);
    QVERIFY(document);
    // The count comes from the page tree and still includes the page that is not there, so an
    // index below pageCount() is no promise that page() returns something.
    QCOMPARE(document->pageCount(), 3);
    QCOMPARE(document->pageSize(1), QSizeF(300, 400));
    QVERIFY(!document->pageSize(2).isValid());
    QVERIFY(!document->page(2));
    // The document stays usable.
    std::unique_ptr<MuPDF::Page> page = document->page(1);
    QVERIFY(page);
    QCOMPARE(page->render(1.0f, 1.0f, 0.0f).size(), QSize(300, 400));
}

void TestMuPdfDocument::renderGeometry_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<float>("rotation");
    QTest::addColumn<QSize>("size");

    QTest::newRow("A4 at 1.0") << 1.0f << 0.0f << QSize(595, 842);
    QTest::newRow("A4 at 2.0") << 2.0f << 0.0f << QSize(1190, 1684);
    QTest::newRow("turned 90") << 1.0f << 90.0f << QSize(842, 595);
    // A quarter turn swaps the sides and the scale applies to both: 842 * 0.5 = 421 wide and 595 *
    // 0.5 = 297.5 high, which comes out as 298.
    QTest::newRow("turned 270 at 0.5") << 0.5f << 270.0f << QSize(421, 298);
}

void TestMuPdfDocument::renderGeometry()
{
    QFETCH(float, scale);
    QFETCH(float, rotation);
    QFETCH(QSize, size);

    std::unique_ptr<MuPDF::Document> document = MuPDF::Document::open(path(QStringLiteral("three.pdf")));
    QVERIFY(document);
    std::unique_ptr<MuPDF::Page> page = document->page(0);
    QVERIFY(page);
    // The page and the document must report the same unscaled, unturned size, whatever scale and
    // rotation the row renders with.
    QCOMPARE(page->size(), QSizeF(595, 842));
    QCOMPARE(document->pageSize(0), QSizeF(595, 842));
    const QImage image = page->render(scale, scale, rotation);
    QCOMPARE(image.size(), size);
    QCOMPARE(image.format(), QImage::Format_RGBA8888);
}

void TestMuPdfDocument::renderIsOpaqueWhiteWhereNothingIsDrawn()
{
    // A half-transparent block on an otherwise empty page.
    TestPdf::Pages pages;
    pages.block = QColor(0, 0, 255);
    pages.blockOpacity = 0.5;
    const QString file = path(QStringLiteral("see-through.pdf"));
    QVERIFY(TestPdf::write(file, pages));
    std::unique_ptr<MuPDF::Document> document = MuPDF::Document::open(file);
    QVERIFY(document);
    std::unique_ptr<MuPDF::Page> page = document->page(0);
    QVERIFY(page);
    const QImage image = page->render(0.5f, 0.5f, 0.0f);
    QVERIFY(!image.isNull());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is checked over the whole image, block included, because a renderer that
            // starts from a transparent ground would leave it below 255 in both places.
            if (qAlpha(image.pixel(x, y)) != 255)
                QFAIL(qPrintable(QStringLiteral("see-through pixel at %1,%2").arg(x).arg(y)));
        }
    }
    // Three pixels in from the left and bottom edges lies outside the block, so the bare ground
    // must show there.
    QCOMPARE(image.pixelColor(3, image.height() - 3), QColor(Qt::white));
    // The block is blended over white, not left see-through.
    const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
    // Half-opaque pure blue over white keeps blue at 255 and brings red to about 255 * 0.5 = 127,
    // inside the range of 101 to 159. Over black, red would be 0.
    QVERIFY2(middle.blue() > 200 && middle.red() > 100 && middle.red() < 160, qPrintable(middle.name()));
}

void TestMuPdfDocument::fileMayGoWhileTheDocumentIsOpen()
{
    const QString file = path(QStringLiteral("gone.pdf"));
    QVERIFY(TestPdf::write(file, 2));
    std::unique_ptr<MuPDF::Document> document = MuPDF::Document::open(file);
    QVERIFY(document);
    // The removal itself must succeed, which on Windows it would not if the document kept the file
    // open in the usual way. No page has been loaded yet, so page 1 has to come from what the
    // document already holds.
    QVERIFY(QFile::remove(file));
    std::unique_ptr<MuPDF::Page> page = document->page(1);
    QVERIFY(page);
    QCOMPARE(page->render(1.0f, 1.0f, 0.0f).size(), QSize(595, 842));
}

void TestMuPdfDocument::pagesAreReleased()
{
    std::unique_ptr<MuPDF::Document> document = MuPDF::Document::open(path(QStringLiteral("three.pdf")));
    QVERIFY(document);
    std::unique_ptr<MuPDF::Page> first = document->page(0);
    std::unique_ptr<MuPDF::Page> second = document->page(1);
    // The count follows the Page objects that callers still hold, not the number of pages asked
    // for so far.
    QCOMPARE(document->loadedPageCount(), 2);
    // Measuring loads no lasting page.
    document->pageSize(2);
    QCOMPARE(document->loadedPageCount(), 2);
    first.reset();
    QCOMPARE(document->loadedPageCount(), 1);
    // A failed load lists nothing.
    QVERIFY(!document->page(7));
    QCOMPARE(document->loadedPageCount(), 1);

    // A page kept past its document renders nothing instead of reaching released memory.
    document.reset();
    QVERIFY(second->render(1.0f, 1.0f, 0.0f).isNull());
    QVERIFY(second->size().isEmpty());
}

QTEST_MAIN(TestMuPdfDocument)
#include "tst_mupdfdocument.moc"
