// The pictures of the lesson area come from the build's painter: sizes as the forms show them,
// button strips cut by their style sheets' slices, and the waiting animation.

#include "lesson/lessonresources.h"

#include <QImage>
#include <QMovie>
#include <QtTest>

namespace {

// Checks the lesson area's pictures as they come out of the resource system: exact sizes, a
// transparent ground and something actually drawn on it. ensureLoaded runs once before the tests,
// since the paths resolve only when the resources are in place. opaquePixels is the shared
// measure; it counts pixels with an alpha above 128, which tells a drawn picture from an empty one
// of the right size and shows whether animation frames carry equal amounts of drawing.
int opaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    }
    return count;
}

}  // namespace

class TestLessonImages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pictures_data();
    void pictures();
    void stripsMatchTheirSlices_data();
    void stripsMatchTheirSlices();
    void waitingAnimation();
};

void TestLessonImages::initTestCase()
{
    LessonResources::ensureLoaded();
}

void TestLessonImages::pictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("busy") << ":images/busy.png" << QSize(40, 40);
    QTest::newRow("exclusive") << ":/new/icon/image/exclusive.png" << QSize(19, 16);
    QTest::newRow("limited free") << ":/new/icon/image/limit_free.png" << QSize(16, 16);
    QTest::newRow("member lock") << ":/new/icon/image/memberLock.png" << QSize(12, 14);
    // The name serves both as the row's name and as the file name in the path, so it has to match
    // the resource exactly.
    for (const char* name : {"stop", "play", "expand", "collect"})
        QTest::newRow(name) << QStringLiteral(":/new/icon/image/treeItem/%1.png").arg(QLatin1String(name)) << QSize(20, 20);
    for (const char* name : {"top_normal", "top_hover", "bottom_normal", "bottom_hover"})
        QTest::newRow(name) << QStringLiteral(":/new/icon/image/%1.png").arg(QLatin1String(name)) << QSize(10, 12);
}

void TestLessonImages::pictures()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), size);
    QVERIFY(opaquePixels(image) > 0);
    // Drawn on a see-through ground.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
}

void TestLessonImages::stripsMatchTheirSlices_data()
{
    QTest::addColumn<QString>("path");
    // Slices "0 36 0 0 / 0 18 0 18 / 0 0 0 36": three frames of 18.
    QTest::newRow("view") << ":/new/icon/image/document.png";
    QTest::newRow("download") << ":/new/icon/image/docementdpwn.png";
}

void TestLessonImages::stripsMatchTheirSlices()
{
    QFETCH(QString, path);
    const QImage strip(path);
    QCOMPARE(strip.size(), QSize(54, 18));
    // A null image differs from any real frame, so the comparison is met by itself in the first
    // round and counts from the second.
    QImage previous;
    for (int i = 0; i < 3; ++i) {
        // Frame i starts at x = i * 18, that is 0, 18 and 36, and the last one ends at the strip's
        // width of 54.
        const QImage frame = strip.copy(i * 18, 0, 18, 18);
        QVERIFY(opaquePixels(frame) > 10);
        QVERIFY(frame != previous);
        previous = frame;
    }
}

void TestLessonImages::waitingAnimation()
{
    QMovie movie(QStringLiteral(":/new/icon/loadwaitImage/waiting.gif"));
    QVERIFY(movie.isValid());
    QCOMPARE(movie.format(), QByteArray("gif"));
    QVERIFY(movie.frameCount() >= 8);
    QList<QImage> frames;
    for (int i = 0; i < movie.frameCount(); ++i) {
        QVERIFY(movie.jumpToFrame(i));
        // Every frame is brought to one format, so that the comparisons below look at pixels and
        // do not differ merely by format.
        frames << movie.currentImage().convertToFormat(QImage::Format_ARGB32);
        // The delay belongs to the frame just jumped to; a delay of 0 would let the animation race
        // on without showing that frame for any time.
        QVERIFY(movie.nextFrameDelay() > 0);
    }
    const int first = opaquePixels(frames.first());
    QVERIFY(first > 100);
    for (int i = 0; i < frames.size(); ++i) {
        const QImage& frame = frames.at(i);
        QCOMPARE(frame.size(), QSize(50, 50));
        // The ground stays see-through in every frame, and no frame keeps dots of the one before.
        QCOMPARE(qAlpha(frame.pixel(0, 0)), 0);
        // The centre of the 50 by 50 picture stays clear, so the dots have to lie around it.
        QCOMPARE(qAlpha(frame.pixel(25, 25)), 0);
        // The amount drawn may differ from the first frame by less than a tenth: with 250 opaque
        // pixels at first, 24 more or fewer pass and 25 fail. Dots left over from earlier frames
        // would add up and break this limit.
        QVERIFY2(qAbs(opaquePixels(frame) - first) < first / 10, qPrintable(QString::number(i)));
        // Neighbouring frames must differ, or the animation would seem to stand still.
        if (i > 0)
            QVERIFY(frame != frames.at(i - 1));
    }
}

QTEST_MAIN(TestLessonImages)
#include "tst_lessonimages.moc"
