/*
 * Loads the frame kit's pictures from the Qt resources and checks their sizes and pixels. A table
 * gives each strip's path, frame width and frame count; the test cuts the strip into frames,
 * requires each to hold something visible and compares neighbours among the states in use. The
 * logo, the default photo and its frame are checked apart, by size or by alpha at a few points.
 */
#include "shell/framekit/shellresources.h"

#include <QImage>
#include <QtTest>

// The pictures of the frame kit come from the build's painter. Each button picture is a strip of
// state frames cut by the style sheets' border-image slices, so its size must match them.
class TestShellImages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void stripsMatchTheirSlices_data();
    void stripsMatchTheirSlices();
    void photoPictures();
};

// Qt Test runs this before the other slots. The resources must be registered first, or the ":/"
// paths would load as null images.
void TestShellImages::initTestCase()
{
    ShellResources::ensureLoaded();
}

// A slice list counts from the top, right, bottom and left edges: "0 32 0 16" on a 64-pixel strip
// leaves x 16 to 31, the second frame. statesInUse may be less than frames, as the frames after it
// are not compared.
void TestShellImages::stripsMatchTheirSlices_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("frameWidth");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("statesInUse");

    // Slices "0 48 0 0 / 0 32 0 16 / 0 16 0 32": four frames of 16.
    for (const char* name : {"homemin", "homemax", "homerestore", "homeclose", "webback"})
        QTest::newRow(name) << QStringLiteral(":/new/icon/titleImage/%1.png").arg(QLatin1String(name)) << 16 << 4 << 3;
    QTest::newRow("tab close") << ":/new/tabimage/close.png" << 16 << 4 << 3;
    QTest::newRow("down") << ":/new/icon/titleImage/down.png" << 22 << 4 << 3;
    for (const char* name : {"update", "lock", "unlock"})
        QTest::newRow(name) << QStringLiteral(":/new/icon/titleImage/%1.png").arg(QLatin1String(name)) << 20 << 4 << 3;
    QTest::newRow("eyecare") << ":/new/icon/titleImage/eyecare.png" << 82 << 3 << 3;
    QTest::newRow("clearcache") << ":/new/icon/titleImage/clearcache.png" << 44 << 3 << 3;
    // "0 16 0 16 / 0 24 0 8" enabled, "0 32 0 0" disabled: frames of 8 in a 40-pixel strip.
    QTest::newRow("prepage") << ":/new/icon/titleImage/prepage.png" << 8 << 5 << 3;
    QTest::newRow("nextpage") << ":/new/icon/titleImage/nextpage.png" << 8 << 5 << 3;
    QTest::newRow("search") << ":/new/image/search.png" << 20 << 3 << 3;
    QTest::newRow("shanchu") << ":/new/image/shanchu.png" << 24 << 3 << 3;
    QTest::newRow("delete") << ":/new/image/delete.png" << 18 << 3 << 3;
}

void TestShellImages::stripsMatchTheirSlices()
{
    QFETCH(QString, path);
    QFETCH(int, frameWidth);
    QFETCH(int, frames);
    QFETCH(int, statesInUse);

    const QImage strip(path);
    QVERIFY2(!strip.isNull(), qPrintable(path));
    QCOMPARE(strip.width(), frameWidth * frames);
    QList<QImage> cut;
    for (int i = 0; i < frames; ++i) {
        const QImage frame = strip.copy(i * frameWidth, 0, frameWidth, strip.height());
        bool drawn = false;
        // Stops at the first pixel more than half opaque; a frame with only fainter pixels counts
        // as empty.
        for (int y = 0; y < frame.height() && !drawn; ++y) {
            for (int x = 0; x < frame.width() && !drawn; ++x)
                drawn = qAlpha(frame.pixel(x, y)) > 128;
        }
        QVERIFY2(drawn, qPrintable(QStringLiteral("frame %1 is empty").arg(i)));
        cut << frame;
    }
    // Only neighbours are compared: with three states, 0 with 1 and 1 with 2, so 0 and 2 may be
    // alike.
    for (int i = 1; i < statesInUse; ++i)
        QVERIFY2(cut.at(i) != cut.at(i - 1), qPrintable(QStringLiteral("frames %1 and %2 look alike").arg(i - 1).arg(i)));
}

void TestShellImages::photoPictures()
{
    const QImage logo(QStringLiteral(":/new/icon/titleImage/logo.png"));
    QCOMPARE(logo.size(), QSize(140, 37));
    const QImage photo(QStringLiteral(":/new/icon/image/defaultphotosquare.png"));
    QVERIFY(!photo.isNull());
    QCOMPARE(qAlpha(photo.pixel(photo.width() / 2, photo.height() / 2)), 255);
    // The frame is see-through in a round window and opaque in its corners.
    const QImage frame(QStringLiteral(":/new/icon/image/photoframe.png"));
    // Equal sizes let the frame lie over the photo pixel for pixel.
    QCOMPARE(frame.size(), photo.size());
    QCOMPARE(qAlpha(frame.pixel(frame.width() / 2, frame.height() / 2)), 0);
    QCOMPARE(qAlpha(frame.pixel(0, 0)), 255);
    QCOMPARE(qAlpha(frame.pixel(frame.width() - 1, frame.height() - 1)), 255);
}

QTEST_MAIN(TestShellImages)
#include "tst_shellimages.moc"
