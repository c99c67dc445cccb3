// The course-ware viewer: which downloaded files it deletes when it shows another source, what it
// reports as its source, which child is visible in each state, and the reload button.

#include "lesson/documentwidget.h"
#include "lesson/imagelabelwidget.h"
#include "lesson/pdfreaderwidget.h"

#include "shell/framekit/loadfailedwidget.h"

#include "tests/lesson/common/testpdf.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

namespace {

// One step of a row: "pdf a", "image i", "text", "html", "failed", "wait", "copy a c".
void run(DocumentWidget& viewer, const QTemporaryDir& dir, const QString& step)
{
    // The first word picks the call and the following words are file names inside the row's
    // directory, so a file name in a step must not contain a space.
    const QStringList words = step.split(QLatin1Char(' '));
    // A verb that matches none of the branches does nothing, so a misspelt step passes silently
    // and the row then tests less than its name says.
    const QString verb = words.at(0);
    auto path = [&](int i) { return dir.filePath(words.at(i)); };
    if (verb == QLatin1String("pdf"))
        viewer.openPdf(path(1));
    else if (verb == QLatin1String("image"))
        viewer.openImage(path(1));
    else if (verb == QLatin1String("text"))
        viewer.openText(QStringLiteral("plain"));
    else if (verb == QLatin1String("html"))
        viewer.openHtml(QStringLiteral("<b>html</b>"));
    else if (verb == QLatin1String("failed"))
        viewer.loadFailed();
    else if (verb == QLatin1String("wait"))
        viewer.startWaiting();
    else if (verb == QLatin1String("copy"))
        QFile::copy(path(1), path(2));
}

}  // namespace

// Checks the viewer from outside: by the files left on disk, by mode(), path() and the returned
// widths, and by the visibility of its children. The file rules are written as rows of steps that
// run() plays on a fresh viewer. The central rule is that the viewer owns the file it shows:
// moving on to another source deletes that file, while showing the same path again keeps it.
class TestDocumentWidget : public QObject
{
    Q_OBJECT
private slots:
    void filesKeptAndDeleted_data();
    void filesKeptAndDeleted();
    void sourceAndWidths();
    void oneChildVisibleAtATime();
    void reloadWaitsAndAsksAgain();
};

void TestDocumentWidget::filesKeptAndDeleted_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("kept");
    // Only the files named in kept or gone are checked; a file in neither list may be in any
    // state.
    QTest::addColumn<QStringList>("gone");

    QTest::newRow("same PDF twice keeps it") << QStringList{"pdf a.pdf", "pdf a.pdf"} << QStringList{"a.pdf"} << QStringList{};
    QTest::newRow("another PDF deletes the first")
        << QStringList{"pdf a.pdf", "pdf b.pdf"} << QStringList{"b.pdf"} << QStringList{"a.pdf"};
    QTest::newRow("text after a PDF deletes it") << QStringList{"pdf a.pdf", "text"} << QStringList{} << QStringList{"a.pdf"};
    QTest::newRow("html after an image deletes it")
        << QStringList{"image i.png", "html"} << QStringList{} << QStringList{"i.png"};
    // b.pdf and i.png are listed although no step names them: files that lie beside the shown one
    // must not be touched.
    QTest::newRow("PDF after text deletes nothing")
        << QStringList{"text", "pdf a.pdf"} << QStringList{"a.pdf", "b.pdf", "i.png"} << QStringList{};
    QTest::newRow("same image twice keeps it") << QStringList{"image i.png", "image i.png"} << QStringList{"i.png"}
                                               << QStringList{};
    QTest::newRow("image after a PDF deletes it")
        << QStringList{"pdf a.pdf", "image i.png"} << QStringList{"i.png"} << QStringList{"a.pdf"};
    // The failure screen leaves the image as the current source, so the file is still there to be
    // deleted when the text arrives. If loadFailed() cleared the mode, i.png would stay behind on
    // disk.
    QTest::newRow("load failed keeps the mode")
        << QStringList{"image i.png", "failed", "text"} << QStringList{} << QStringList{"i.png"};
    QTest::newRow("waiting keeps the mode") << QStringList{"pdf a.pdf", "wait", "html"} << QStringList{} << QStringList{"a.pdf"};
    // broken.pdf holds JPEG data. It becomes the current source even though it does not open, so
    // a.pdf goes and broken.pdf stays.
    QTest::newRow("a PDF that does not open still replaces the shown one")
        << QStringList{"pdf a.pdf", "pdf broken.pdf"} << QStringList{"broken.pdf"} << QStringList{"a.pdf"};
    QTest::newRow("a copy saved elsewhere survives")
        << QStringList{"pdf a.pdf", "copy a.pdf saved.pdf", "text"} << QStringList{"saved.pdf"} << QStringList{"a.pdf"};
    QTest::newRow("text after text deletes nothing")
        << QStringList{"text", "html", "text"} << QStringList{"a.pdf", "i.png"} << QStringList{};
}

void TestDocumentWidget::filesKeptAndDeleted()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, gone);

    // Every row gets its own directory, because the steps delete files and a shared one would make
    // the rows depend on their order.
    QTemporaryDir dir;
    QVERIFY(TestPdf::write(dir.filePath(QStringLiteral("a.pdf")), 2));
    QVERIFY(TestPdf::write(dir.filePath(QStringLiteral("b.pdf")), 1));
    QVERIFY(TestPdf::writeImage(dir.filePath(QStringLiteral("i.png")), 40, 30));
    QVERIFY(TestPdf::writeJpeg(dir.filePath(QStringLiteral("broken.pdf"))));

    // The viewer is declared after the directory and so is destroyed before it. The checks run
    // while it is still alive, so they say nothing about what closing the viewer does to the file
    // it shows.
    DocumentWidget viewer;
    for (const QString& step : steps)
        run(viewer, dir, step);
    for (const QString& name : kept)
        QVERIFY2(QFile::exists(dir.filePath(name)), qPrintable(name + QStringLiteral(" was deleted")));
    for (const QString& name : gone)
        QVERIFY2(!QFile::exists(dir.filePath(name)), qPrintable(name + QStringLiteral(" is still there")));
}

void TestDocumentWidget::sourceAndWidths()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("a.pdf"));
    const QString image = dir.filePath(QStringLiteral("wide.png"));
    QVERIFY(TestPdf::write(pdf, 1));
    QVERIFY(TestPdf::writeImage(image, 300, 40));
    // A picture whose name does not say what it is.
    const QString unnamed = dir.filePath(QStringLiteral("picture.dat"));
    QVERIFY(TestPdf::writeImage(unnamed, 60, 60));

    DocumentWidget viewer;
    QCOMPARE(viewer.mode(), int(DocumentWidget::Nothing));
    QVERIFY(viewer.path().isEmpty());

    // The returned width is the picture's width plus 23: 300 gives 323, and the 60 wide picture
    // below gives 83.
    QCOMPARE(viewer.openImage(image), 323);
    QCOMPARE(viewer.mode(), int(DocumentWidget::Image));
    QCOMPARE(viewer.path(), image);
    QCOMPARE(viewer.openImage(unnamed), 83);
    // Something that is no picture counts as width 0, so only the 23 is left; the empty path gives
    // the same.
    QCOMPARE(viewer.openImage(pdf), 23);
    QCOMPARE(viewer.openImage(QString()), 23);

    // PDF sizes are in points, 72 to the inch. At 96 dots per inch the factor is 96 / 72 = 1.333,
    // so a 595 point page gives 793 once int() has cut off the fraction.
    const double factor = QGuiApplication::primaryScreen()->logicalDotsPerInch() / 72.0;
    // The path was the viewer's source in the openImage call above and was then replaced, which
    // deletes the file, so it is written again before it is opened as a PDF.
    QVERIFY(TestPdf::write(pdf, 1));
    QCOMPARE(viewer.openPdf(pdf), int(595 * factor));
    QCOMPARE(viewer.mode(), int(DocumentWidget::Pdf));
    QCOMPARE(viewer.path(), pdf);

    viewer.openText(QStringLiteral("第一行\n第二行"));
    QCOMPARE(viewer.mode(), int(DocumentWidget::PlainText));
    // For text there is no file, so path() returns the text itself.
    QCOMPARE(viewer.path(), QStringLiteral("第一行\n第二行"));
    viewer.openHtml(QStringLiteral("<p>答案 <b>A</b></p>"));
    QCOMPARE(viewer.mode(), int(DocumentWidget::Html));
    // The HTML comes back as a whole document with an html element, not as the fragment passed in,
    // so the test looks for parts of it and does not compare the strings.
    QVERIFY(viewer.path().contains(QStringLiteral("<html>")));
    QVERIFY(viewer.path().contains(QStringLiteral("答案")));

    // A PDF that does not open: 0, and the new mode all the same.
    viewer.openText(QStringLiteral("x"));
    QCOMPARE(viewer.openPdf(image), 0);
    QCOMPARE(viewer.mode(), int(DocumentWidget::Pdf));
}

void TestDocumentWidget::oneChildVisibleAtATime()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("a.pdf"));
    const QString image = dir.filePath(QStringLiteral("i.png"));
    QVERIFY(TestPdf::write(pdf, 1));
    QVERIFY(TestPdf::writeImage(image, 50, 50));

    DocumentWidget viewer;
    viewer.resize(400, 500);
    // isVisible() is true only when the parents are shown too, so without this call every child
    // would count as hidden.
    viewer.show();
    auto* reader = viewer.findChild<PdfReaderWidget*>();
    auto* text = viewer.findChild<QTextEdit*>();
    auto* picture = viewer.findChild<ImageLabelWidget*>();
    auto* failed = viewer.findChild<LoadFailedWidget*>();
    QLabel* waiting = nullptr;
    // The waiting picture is an ordinary QLabel without a type of its own; among the direct
    // children it is recognised by having a movie.
    for (QLabel* label : viewer.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (label->movie())
            waiting = label;
    }
    QVERIFY(reader && text && picture && failed && waiting);
    const QList<QWidget*> children{reader, text, picture, failed, waiting};
    // Checks both directions at once: the expected child is visible and the other four are not.
    auto onlyVisible = [&](QWidget* child) {
        for (QWidget* other : children) {
            if (other->isVisible() != (other == child))
                return false;
        }
        // For the waiting child being visible is not enough, its movie has to run as well.
        return child != waiting || waiting->movie()->state() == QMovie::Running;
    };

    // A new viewer waits before anything has been opened.
    QVERIFY(onlyVisible(waiting));
    viewer.openPdf(pdf);
    QVERIFY(onlyVisible(reader));
    viewer.loadFailed();
    QVERIFY(onlyVisible(failed));
    // The movie must stop when its label is hidden, or it would go on animating with nobody
    // watching.
    QCOMPARE(waiting->movie()->state(), QMovie::NotRunning);
    viewer.openImage(image);
    QVERIFY(onlyVisible(picture));
    viewer.startWaiting();
    QVERIFY(onlyVisible(waiting));
    viewer.openHtml(QStringLiteral("<i>x</i>"));
    QVERIFY(onlyVisible(text));
    QCOMPARE(text->focusPolicy(), Qt::NoFocus);
    // Plain text and HTML share one QTextEdit, so this change of mode swaps the contents and not
    // the visible child.
    viewer.openText(QStringLiteral("y"));
    QVERIFY(onlyVisible(text));
}

void TestDocumentWidget::reloadWaitsAndAsksAgain()
{
    DocumentWidget viewer;
    viewer.resize(400, 500);
    viewer.show();
    viewer.loadFailed();
    QSignalSpy reload(&viewer, &DocumentWidget::signalReloadClicked);
    auto* failed = viewer.findChild<LoadFailedWidget*>();
    auto* button = failed->findChild<QPushButton*>(QStringLiteral("pushButton_load"));
    QVERIFY(button);
    // The simulated click is delivered before the call returns, so the signal can be counted
    // directly without waiting.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(reload.count(), 1);
    QVERIFY(!failed->isVisible());
    // Neither the failure screen nor the waiting state that follows it counts as a source, so a
    // viewer that never opened anything still reports Nothing.
    QCOMPARE(viewer.mode(), int(DocumentWidget::Nothing));
}

QTEST_MAIN(TestDocumentWidget)
#include "tst_documentwidget.moc"
