// The OpenGL YUV view: fitting, odd sizes, still pictures, failure fallback, and frames from the
// engine. Needs an X server (run under Xvfb).
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "ZebPlayer/glplaywidget.h"
#include "ZebPlayer/playerthread.h"
#include "tests/ZebPlayer/playerrecorder.h"
#include "tests/ZebPlayer/testmedia.h"

namespace {
// Y of the left half, Y of the right half; V of the top half, V of the bottom half; U neutral.
QByteArray patternYuv(int w, int h, uchar leftY, uchar rightY, uchar topV, uchar bottomV)
{
    // Chroma sizes round up so that an odd last column or row still has a sample: 321x241 gives
    // 161x121, and the buffer holds 77361 + 2 * 19481 = 116323 bytes.
    const int cw = (w + 1) / 2;
    const int ch = (h + 1) / 2;
    QByteArray yuv(w * h + 2 * cw * ch, Qt::Uninitialized);
    auto* y = reinterpret_cast<uchar*>(yuv.data());
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            y[row * w + col] = col < w / 2 ? leftY : rightY;
    // The planes follow each other as Y, U, V with no padding between rows or planes.
    uchar* u = y + w * h;
    uchar* v = u + cw * ch;
    for (int row = 0; row < ch; ++row) {
        for (int col = 0; col < cw; ++col) {
            u[row * cw + col] = 128;
            v[row * cw + col] = row < ch / 2 ? topV : bottomV;
        }
    }
    return yuv;
}

QByteArray greyYuv(int w, int h, uchar y)
{
    // With U and V both at 128 there is no colour, so red, green and blue are all expected to
    // equal Y.
    return patternYuv(w, h, y, y, 128, 128);
}

// Compares channel by channel; the tolerance leaves room for rounding in the conversion from YUV
// and in scaling.
bool near(QRgb pixel, int r, int g, int b, int tolerance = 8)
{
    return qAbs(qRed(pixel) - r) <= tolerance && qAbs(qGreen(pixel) - g) <= tolerance
        && qAbs(qBlue(pixel) - b) <= tolerance;
}

QString describe(QRgb pixel)
{
    return QStringLiteral("(%1,%2,%3)").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel));
}

class BrokenShaderView : public GLPlayWidget
{
protected:
    // The second line cannot compile, which forces the failure path on a machine whose OpenGL
    // works.
    QByteArray fragmentShaderSource() const override { return "#version 410\nthis is not GLSL\n"; }
};
} // namespace

class TestGLPlayWidget : public QObject
{
    Q_OBJECT

private slots:
    void fitsPictureWithBars_data();
    void fitsPictureWithBars();
    void oddSizedPictureIsNotSheared();
    void emptyBufferClearsView();
    void stillPictures();
    void brokenShaderFallsBackToImages();
    void showsFramesFromEngine();

private:
    QLabel* label(GLPlayWidget& view) { return view.findChild<QLabel*>(); }
};

void TestGLPlayWidget::fitsPictureWithBars_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<QRect>("shown");

    // The smaller scale decides: min(400/160, 300/90) = 2.5 gives 400x225, and the 75 rows left
    // over put the top at 37.5, rounded to 38. In the next row min(3, 2.25) gives 360x270 with 60
    // columns on each side.
    QTest::newRow("16:9 in 4:3: bars above and below") << QSize(160, 90) << QSize(400, 300) << QRect(0, 38, 400, 225);
    QTest::newRow("4:3 in 16:9: bars left and right") << QSize(160, 120) << QSize(480, 270) << QRect(60, 0, 360, 270);
    QTest::newRow("same shape: no bars") << QSize(320, 240) << QSize(400, 300) << QRect(0, 0, 400, 300);
}

void TestGLPlayWidget::fitsPictureWithBars()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, widget);
    QFETCH(QRect, shown);

    GLPlayWidget view;
    view.resize(widget);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.slotGetOneYuvFrame(greyYuv(picture.width(), picture.height(), 200), picture.width(), picture.height());
    const QImage image = view.grabFramebuffer();
    QVERIFY(!view.isOpenGLFailed());
    // The probes below use widget coordinates as pixel positions, which holds only while the
    // framebuffer has the widget's size.
    QCOMPARE(image.size(), widget);

    const QPoint centre = shown.center();
    QVERIFY2(near(image.pixel(centre), 200, 200, 200), qPrintable(describe(image.pixel(centre))));
    // Just inside each edge of the picture, and the bars outside it.
    const QPoint inside[] = {{shown.left() + 3, centre.y()}, {shown.right() - 3, centre.y()},
                             {centre.x(), shown.top() + 3}, {centre.x(), shown.bottom() - 3}};
    // Three pixels in from the edge keeps clear of pixels blended with the bar.
    for (const QPoint& p : inside)
        QVERIFY2(near(image.pixel(p), 200, 200, 200), qPrintable(describe(image.pixel(p))));
    if (shown.top() > 0) {
        QVERIFY(near(image.pixel(centre.x(), shown.top() / 2), 0, 0, 0));
        QVERIFY(near(image.pixel(centre.x(), (shown.bottom() + widget.height()) / 2), 0, 0, 0));
        // An odd remainder cannot be split evenly: 75 rows become 38 above and 37 below.
        QVERIFY(qAbs(shown.top() - (widget.height() - 1 - shown.bottom())) <= 1); // equal bars
    }
    if (shown.left() > 0) {
        QVERIFY(near(image.pixel(shown.left() / 2, centre.y()), 0, 0, 0));
        QVERIFY(near(image.pixel((shown.right() + widget.width()) / 2, centre.y()), 0, 0, 0));
    }
}

void TestGLPlayWidget::oddSizedPictureIsNotSheared()
{
    // Neither 321 nor the chroma width 161 is a multiple of 4, OpenGL's default row alignment for
    // uploads. Reading the rows as padded would shift each one further and slant the edge between
    // the halves. The view has the picture's size, so one sample maps to one pixel.
    const int w = 321;
    const int h = 241;
    GLPlayWidget view;
    view.resize(w, h);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.slotGetOneYuvFrame(patternYuv(w, h, 200, 60, 200, 128), w, h);
    const QImage image = view.grabFramebuffer();
    QCOMPARE(image.size(), QSize(w, h));

    // Reddish top (V 200), neutral bottom; bright left (Y 200), dark right (Y 60).
    struct Probe
    {
        QPoint at;
        int r, g, b;
    };
    // V 200 is 72 above neutral, which adds about 93 to red, takes about 28 from green and leaves
    // blue alone: Y 60 gives 153, 32, 60. For Y 200 red would reach 293 and is clipped to 255.
    const Probe probes[] = {
        {{80, 50}, 255, 172, 200}, {{240, 50}, 153, 32, 60},
        {{80, 190}, 200, 200, 200}, {{240, 190}, 60, 60, 60},
        // The edge between the halves stays at the same column down to the last row.
        {{155, 238}, 200, 200, 200}, {{166, 238}, 60, 60, 60},
        {{155, 2}, 255, 172, 200}, {{166, 2}, 153, 32, 60},
    };
    for (const Probe& probe : probes)
        QVERIFY2(near(image.pixel(probe.at), probe.r, probe.g, probe.b),
                 qPrintable(QStringLiteral("at %1,%2: %3").arg(probe.at.x()).arg(probe.at.y()).arg(describe(image.pixel(probe.at)))));
}

void TestGLPlayWidget::emptyBufferClearsView()
{
    GLPlayWidget view;
    view.resize(200, 150);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.slotGetOneYuvFrame(greyYuv(64, 48, 200), 64, 48);
    // Shows that the picture was really drawn, so the dark pixel after the empty buffer means it
    // was cleared.
    QVERIFY(near(view.grabFramebuffer().pixel(100, 75), 200, 200, 200));
    view.slotGetOneYuvFrame(QByteArray(), 64, 48);
    QVERIFY(qGray(view.grabFramebuffer().pixel(100, 75)) < 10);
    // A buffer too short for its size is not drawn either.
    view.slotGetOneYuvFrame(greyYuv(64, 48, 200).left(100), 64, 48);
    // 64x48 needs 3072 + 2 * 768 = 4608 bytes; only 100 were given.
    QVERIFY(qGray(view.grabFramebuffer().pixel(100, 75)) < 10);
}

void TestGLPlayWidget::stillPictures()
{
    GLPlayWidget view;
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QLabel* still = label(view);
    QVERIFY(still);
    QVERIFY(!still->isVisible());

    QImage small(100, 50, QImage::Format_RGB32);
    small.fill(Qt::red);
    view.slotGetOneImage(small, true);
    QVERIFY(still->isVisible());
    QCOMPARE(still->geometry(), QRect(150, 125, 100, 50)); // own size, centred

    QImage large(800, 400, QImage::Format_RGB32);
    large.fill(Qt::green);
    view.slotGetOneImage(large);
    // Halved to fit the width of 400, leaving 50 rows above and below.
    QCOMPARE(still->geometry(), QRect(0, 50, 400, 200)); // shrunk to fit

    view.resize(200, 300);
    // Retried because the label may be laid out only once the resize has been processed. Width 200
    // now limits the picture to 200x100.
    QTRY_COMPARE(still->geometry(), QRect(0, 100, 200, 100)); // fitted again

    // The first picture after a still hides it.
    view.slotGetOneYuvFrame(greyYuv(64, 48, 200), 64, 48);
    QVERIFY(!still->isVisible());
    QVERIFY(near(view.grabFramebuffer().pixel(100, 150), 200, 200, 200));
}

void TestGLPlayWidget::brokenShaderFallsBackToImages()
{
    BrokenShaderView view;
    // The spy must be attached before the view is shown, since the shader may fail as soon as the
    // window comes up.
    QSignalSpy errors(&view, &GLPlayWidget::sigOpenGLError);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_COMPARE(errors.count(), 1);
    QVERIFY(view.isOpenGLFailed());

    view.slotGetOneYuvFrame(patternYuv(320, 240, 200, 60, 128, 128), 320, 240);
    QLabel* still = label(view);
    QVERIFY(still->isVisible());
    QCOMPARE(still->geometry(), QRect(40, 30, 320, 240));
    const QImage shown = still->pixmap(Qt::ReturnByValue).toImage();
    // Column 80 lies in the bright left half (Y 200) and column 240 in the dark right half (Y 60),
    // so the fallback keeps the picture's content and not just its size.
    QVERIFY(qGray(shown.pixel(80, 120)) > 180);
    QVERIFY(qGray(shown.pixel(240, 120)) < 70);
    // Still one: a frame sent after the failure must not report it again.
    QCOMPARE(errors.count(), 1);
}

void TestGLPlayWidget::showsFramesFromEngine()
{
    if (!TestMedia::available())
        QSKIP("the ffmpeg tool is not installed");
    QTemporaryDir dir;
    const QString file = TestMedia::make(dir.path(), "av.mp4",
        TestMedia::timeCodedVideo("320x240", 25, 3) + TestMedia::sineAudio(3)
        + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
    QVERIFY(!file.isEmpty());

    GLPlayWidget view;
    view.resize(320, 240);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Declared after the view, so it is destroyed first and its signals never outlive the widget
    // they are connected to.
    PlayerThread engine(true);
    PlayerRecorder rec(&engine);
    connect(&engine, &PlayerThread::sigOneYuvFrameArrived, &view, &GLPlayWidget::slotGetOneYuvFrame);
    connect(&engine, &PlayerThread::sigOneFrameArrived, &view, QOverload<QImage, bool>::of(&GLPlayWidget::slotGetOneImage));
    engine.startEngine();
    QVERIFY(engine.play(file, 0));
    // Past 1.2 s the expected luma is at least 56, clearly apart from the 16 of the first second.
    QTRY_VERIFY_WITH_TIMEOUT(engine.clock() > 1.2, 10000);
    // Time-coded grey: luma 16 + 40 per second, drawn as it is.
    const int grey = qGray(view.grabFramebuffer().pixel(160, 120));
    // The bound is a little over one step of 40, because the picture grabbed and the frame time
    // read just after it may lie on either side of a whole second.
    QVERIFY2(qAbs(grey - (16 + 40 * int(engine.frameTime()))) <= 45, qPrintable(QString::number(grey)));
    QVERIFY(grey > 40);

    QVERIFY(engine.stop(false, false));
    // The recorder notes states on the GUI thread, so the event loop has to run before the last
    // one is there.
    QTRY_COMPARE(rec.states.last(), PlayerThread::Stopped);
    // The end of a file leaves the black still picture.
    QLabel* still = label(view);
    QTRY_VERIFY(still->isVisible());
    QCOMPARE(qGray(still->pixmap(Qt::ReturnByValue).toImage().pixel(10, 10)), 0);
}

// Widgets need a full QApplication, unlike tests that can run without a GUI.
QTEST_MAIN(TestGLPlayWidget)
#include "tst_glplaywidget.moc"
