// The image view: fitting and centring, the keep-size flag, and frames from the engine.
#include <QTemporaryDir>
#include <QtTest>

#include "ZebPlayer/playerthread.h"
#include "ZebPlayer/videoplayerwidget.h"
#include "tests/ZebPlayer/playerrecorder.h"
#include "tests/ZebPlayer/testmedia.h"

namespace {
// Format_RGB32 has no transparency, so a see-through pixel in a later grab comes from the widget
// and not from this picture.
QImage solid(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Alpha must be exactly 255, while the colour channels may drift by up to 14 steps from pure red
// when the picture is scaled.
bool isRed(QRgb pixel)
{
    return qAlpha(pixel) == 255 && qRed(pixel) > 240 && qGreen(pixel) < 15 && qBlue(pixel) < 15;
}
} // namespace

class TestVideoPlayerWidget : public QObject
{
    Q_OBJECT

private slots:
    void fitsAndCentres_data();
    void fitsAndCentres();
    void showsFramesFromEngine();
};

void TestVideoPlayerWidget::fitsAndCentres_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<QRect>("shown");

    // Width limits here: 400 / 160 is a factor of 2.5, so the height is 90 * 2.5 = 225. The 75
    // rows left over are halved to 37, rounded down.
    QTest::newRow("16:9 in 4:3") << QSize(160, 90) << false << QSize(400, 300) << QRect(0, 37, 400, 225);
    QTest::newRow("4:3 in 16:9") << QSize(160, 120) << false << QSize(480, 270) << QRect(60, 0, 360, 270);
    QTest::newRow("small, keep size") << QSize(100, 50) << true << QSize(400, 300) << QRect(150, 125, 100, 50);
    QTest::newRow("small, scaled") << QSize(100, 50) << false << QSize(400, 300) << QRect(0, 50, 400, 200);
    // The keep-size flag yields when the picture does not fit: 800 wide is halved to 400, giving
    // 400x100 with 100 free rows above it.
    QTest::newRow("large, keep size: scaled anyway") << QSize(800, 200) << true << QSize(400, 300)
                                                     << QRect(0, 100, 400, 100);
}

void TestVideoPlayerWidget::fitsAndCentres()
{
    QFETCH(QSize, image);
    QFETCH(bool, keep);
    QFETCH(QSize, widget);
    QFETCH(QRect, shown);

    videoplayerwidget view;
    view.resize(widget);
    // The shift leaves just the alpha byte. Zero before the first frame shows that the red found
    // below comes from the frame.
    QVERIFY(view.grab().toImage().pixel(widget.width() / 2, widget.height() / 2) >> 24 == 0); // nothing yet
    view.slotGetOneFrame(solid(image.width(), image.height(), Qt::red), keep);
    const QImage grabbed = view.grab().toImage();
    QVERIFY(isRed(grabbed.pixel(shown.center())));
    // Corners are probed one pixel inside, so blending on the outermost row or column cannot fail
    // the test.
    QVERIFY(isRed(grabbed.pixel(shown.topLeft() + QPoint(1, 1))));
    QVERIFY(isRed(grabbed.pixel(shown.bottomRight() - QPoint(1, 1))));
    // The outside probes need a margin to land in. With a top of 37 the probe reads row 35; with a
    // top of 0 there is no row to read.
    if (shown.top() > 0)
        QCOMPARE(qAlpha(grabbed.pixel(shown.center().x(), shown.top() - 2)), 0);
    if (shown.left() > 0)
        QCOMPARE(qAlpha(grabbed.pixel(shown.left() - 2, shown.center().y())), 0);
    // QRect::right() is the last column inside: 419 for the 4:3 row, so column 421 is probed. A
    // picture filling 400 columns ends at 399 and is skipped.
    if (shown.right() < widget.width() - 2)
        QCOMPARE(qAlpha(grabbed.pixel(shown.right() + 2, shown.center().y())), 0);
}

void TestVideoPlayerWidget::showsFramesFromEngine()
{
    if (!TestMedia::available())
        QSKIP("the ffmpeg tool is not installed");
    QTemporaryDir dir;
    const QString file = TestMedia::make(dir.path(), "av.mp4",
        TestMedia::timeCodedVideo("320x240", 25, 3) + TestMedia::sineAudio(3)
        + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
    QVERIFY(!file.isEmpty());

    videoplayerwidget view;
    view.resize(640, 480);
    PlayerThread engine(false);
    PlayerRecorder rec(&engine);
    // Connected before the engine starts, so the view gets the first frame too. The QTRY waits
    // below run the event loop, which delivers queued frames.
    connect(&engine, &PlayerThread::sigOneFrameArrived, &view,
            QOverload<QImage, bool>::of(&videoplayerwidget::slotGetOneFrame));
    engine.startEngine();
    QVERIFY(engine.play(file, 0));
    QTRY_VERIFY_WITH_TIMEOUT(engine.clock() > 1.2, 10000);
    const QImage grabbed = view.grab().toImage();
    // The clip encodes its second as brightness. The view has the video's 4:3 shape, so no
    // transparent border enters the mean and shifts the decoded second.
    QCOMPARE(PlayerRecorder::secondOf(PlayerRecorder::meanLuma(grabbed)), int(engine.frameTime()));
    QVERIFY(engine.stop(false, false));
    QTRY_COMPARE(rec.states.last(), PlayerThread::Stopped);
    // The decoder's last picture is black, of the video's size.
    QCOMPARE(rec.lastImage.size(), QSize(320, 240));
    QCOMPARE(qGray(view.grab().toImage().pixel(320, 240)), 0);
}

QTEST_MAIN(TestVideoPlayerWidget)
#include "tst_videoplayerwidget.moc"
