// The page-render thread: one render at a time with later requests dropped, the zoom handed back
// as requested, and a document swapped while a render runs.

#include "lesson/pdf/mupdfdocument.h"
#include "lesson/pdf/pagerender.h"

#include "tests/lesson/common/testpdf.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

std::shared_ptr<MuPDF::Document> openShared(const QString& path)
{
    return std::shared_ptr<MuPDF::Document>(MuPDF::Document::open(path));
}

}  // namespace

class TestPageRender : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void nothingWithoutADocument();
    void secondRequestDuringARenderIsDropped();
    void zoomComesBackAsRequested();
    void requestOnDeliveryIsTaken();
    void pageThatCannotBeLoadedGivesANullImage();
    void swapWhileRendering();
    void rendersReleaseTheirPagesAndReplacedDocuments();
    void destructionWaitsForTheRender();

private:
    QString m_portrait;   // A: A4 pages standing
    QString m_landscape;  // B: A5 pages lying
    QTemporaryDir m_dir;
};

void TestPageRender::initTestCase()
{
    qRegisterMetaType<QImage>();
    QVERIFY(m_dir.isValid());
    m_portrait = m_dir.filePath(QStringLiteral("a.pdf"));
    m_landscape = m_dir.filePath(QStringLiteral("b.pdf"));
    TestPdf::Pages a;
    a.count = 4;
    a.block = Qt::red;
    QVERIFY(TestPdf::write(m_portrait, a));
    TestPdf::Pages b;
    b.count = 4;
    b.size = QPageSize(QPageSize::A5);
    b.orientation = QPageLayout::Landscape;
    b.block = Qt::blue;
    QVERIFY(TestPdf::write(m_landscape, b));
}

void TestPageRender::nothingWithoutADocument()
{
    PageRender render;
    QSignalSpy ready(&render, &PageRender::pageReady);
    render.requestPage(0, 1.0);
    QTRY_VERIFY(!render.isBusy());
    QCoreApplication::processEvents();
    QCOMPARE(ready.count(), 0);
}

void TestPageRender::secondRequestDuringARenderIsDropped()
{
    PageRender render;
    render.setDocument(openShared(m_portrait));
    QSignalSpy ready(&render, &PageRender::pageReady);
    render.requestPage(0, 1.0);
    render.requestPage(1, 1.0);
    render.requestPage(2, 0.5, QThread::HighPriority);
    QTRY_COMPARE(ready.count(), 1);
    QTRY_VERIFY(!render.isBusy());
    QCoreApplication::processEvents();
    QCOMPARE(ready.count(), 1);
    QCOMPARE(ready.at(0).at(0).toInt(), 0);

    // Idle again: the next request is taken.
    render.requestPage(3, 1.0);
    QTRY_COMPARE(ready.count(), 2);
    QCOMPARE(ready.at(1).at(0).toInt(), 3);
}

void TestPageRender::zoomComesBackAsRequested()
{
    PageRender render;
    render.setDocument(openShared(m_portrait));
    QSignalSpy ready(&render, &PageRender::pageReady);
    render.requestPage(1, 1.1);
    QTRY_COMPARE(ready.count(), 1);
    QCOMPARE(ready.at(0).at(0).toInt(), 1);
    // Exactly the double asked for, not the float the page was drawn at.
    QCOMPARE(ready.at(0).at(1).toDouble(), 1.1);
    const QImage image = ready.at(0).at(2).value<QImage>();
    QCOMPARE(image.size(), QSize(655, 927));
}

void TestPageRender::requestOnDeliveryIsTaken()
{
    // The page view asks for the next missing page when a delivered image repaints it: that
    // request must find the thread idle, or the page would wait for the next scroll.
    PageRender render;
    render.setDocument(openShared(m_portrait));
    QList<int> delivered;
    connect(&render, &PageRender::pageReady, this, [&](int page) {
        delivered << page;
        if (page < 3)
            render.requestPage(page + 1, 0.5);
    });
    render.requestPage(0, 0.5);
    QTRY_COMPARE(delivered, (QList<int>{0, 1, 2, 3}));
}

void TestPageRender::pageThatCannotBeLoadedGivesANullImage()
{
    PageRender render;
    render.setDocument(openShared(m_portrait));
    QSignalSpy ready(&render, &PageRender::pageReady);
    render.requestPage(9, 1.0);
    QTRY_COMPARE(ready.count(), 1);
    QCOMPARE(ready.at(0).at(0).toInt(), 9);
    QVERIFY(ready.at(0).at(2).value<QImage>().isNull());
}

void TestPageRender::swapWhileRendering()
{
    PageRender render;
    QSignalSpy ready(&render, &PageRender::pageReady);
    for (int round = 0; round < 40; ++round) {
        // Open A and ask for a page, then open B at once, while A's page is being drawn.
        render.setDocument(openShared(m_portrait));
        render.requestPage(round % 4, 1.0);
        render.setDocument(openShared(m_landscape));
        render.requestPage(round % 4, 1.0);
        QTRY_VERIFY(!render.isBusy());
        // B's own request came while A's render ran and was dropped; ask again now.
        render.requestPage((round + 1) % 4, 1.0);
        QTRY_VERIFY(!render.isBusy());
    }
    QCoreApplication::processEvents();
    QCOMPARE(ready.count(), 40);
    for (const QList<QVariant>& args : qAsConst(ready)) {
        const QImage image = args.at(2).value<QImage>();
        QCOMPARE(image.size(), QSize(595, 420));
    }
}

void TestPageRender::rendersReleaseTheirPagesAndReplacedDocuments()
{
    PageRender render;
    QSignalSpy ready(&render, &PageRender::pageReady);
    std::shared_ptr<MuPDF::Document> first = openShared(m_portrait);
    render.setDocument(first);
    for (int page = 0; page < 4; ++page) {
        render.requestPage(page, 0.5);
        QTRY_COMPARE(ready.count(), page + 1);
    }
    // Nothing of the four renders stays loaded.
    QCOMPARE(first->loadedPageCount(), 0);

    // A document replaced while one of its pages is drawn lives until that render is done (the
    // sanitizer build sees a render reaching released memory), then goes.
    render.requestPage(0, 2.0);
    std::weak_ptr<MuPDF::Document> watched = first;
    first.reset();
    render.setDocument(openShared(m_landscape));
    QTRY_VERIFY(watched.expired());
    // Its image is not handed out as a page of the new document.
    QTRY_VERIFY(!render.isBusy());
    QCoreApplication::processEvents();
    QCOMPARE(ready.count(), 4);
}

void TestPageRender::destructionWaitsForTheRender()
{
    for (int round = 0; round < 10; ++round) {
        auto* render = new PageRender;
        render->setDocument(openShared(m_portrait));
        render->requestPage(0, 3.0);
        QVERIFY(render->isRunning() || render->isBusy());
        // Deleting a running QThread would abort the program.
        delete render;
    }
}

QTEST_MAIN(TestPageRender)
#include "tst_pagerender.moc"
