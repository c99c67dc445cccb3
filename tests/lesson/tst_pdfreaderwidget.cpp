// The PDF reader: the content follows the pointer while the left button drags anywhere over the
// pages; the loaded path is kept.

#include "lesson/pdfreaderwidget.h"
#include "lesson/sequentialpagewidget.h"

#include "tests/lesson/common/testpdf.h"
#include "tests/support/widgets/mousedriver.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

class TestPdfReaderWidget : public QObject
{
    Q_OBJECT
private slots:
    void dragScrollsWithThePointer();
    void loadKeepsThePath();
};

void TestPdfReaderWidget::dragScrollsWithThePointer()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("five.pdf"));
    QVERIFY(TestPdf::write(path, 5));
    PdfReaderWidget reader;
    reader.resize(500, 400);
    QVERIFY(reader.load(path) > 0);
    reader.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reader));
    QScrollBar* bar = reader.scrollArea()->verticalScrollBar();
    bar->setValue(600);

    MouseDriver mouse(&reader);
    const QPoint start = reader.mapToGlobal(QPoint(250, 250));
    QVERIFY(mouse.receiverAt(start) == reader.pageWidget());
    mouse.press(start);
    mouse.move(start - QPoint(0, 120));
    QCOMPARE(bar->value(), 720);
    mouse.move(start - QPoint(0, 80));
    QCOMPARE(bar->value(), 680);
    mouse.release(start - QPoint(0, 80));
    // After the release a plain move scrolls nothing.
    mouse.hover(start - QPoint(0, 200));
    QCOMPARE(bar->value(), 680);
}

void TestPdfReaderWidget::loadKeepsThePath()
{
    PdfReaderWidget reader;
    QCOMPARE(reader.load(QString()), 0);
    QVERIFY(reader.path().isEmpty());
    // A file that does not open is still the stored path.
    QCOMPARE(reader.load(QStringLiteral("/nowhere/gone.pdf")), 0);
    QCOMPARE(reader.path(), QStringLiteral("/nowhere/gone.pdf"));
}

QTEST_MAIN(TestPdfReaderWidget)
#include "tst_pdfreaderwidget.moc"
