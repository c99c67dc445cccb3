// The frame kit on a real X server: the demo's windows are mapped, frameless, where they were
// placed, and draw their bodies, pictures and shadows; a maximised dialog's body covers the work
// area exactly.

#include "bench/framekit/demobackdrop.h"
#include "bench/framekit/democapture.h"
#include "bench/framekit/demodialog.h"
#include "bench/framekit/demomainwindow.h"
#include "bench/framekit/demoscene.h"

#include "shell/framekit/messagedialog.h"
#include "shell/framekit/mytitlebar.h"
#include "shell/framekit/searchrecodwidget.h"
#include "shell/framekit/searchwidget.h"
#include "shell/framekit/tabbuttonwidget.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

namespace {

const QColor kBody(38, 43, 48);

bool nearColour(const QColor& a, const QColor& b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// Whether some pixel of the area has about the given colour.
bool areaHolds(const QImage& image, const QRect& area, const QColor& colour, int tolerance)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (nearColour(image.pixelColor(x, y), colour, tolerance))
                return true;
        }
    }
    return false;
}

QRect globalRect(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

}  // namespace

class TestShellScreenshot : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void stagedSceneOnScreen();
    void maximisedDialogBodyCoversWorkArea();
};

void TestShellScreenshot::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    QApplication::setFont(QFont(QStringLiteral("Microsoft YaHei"), 9));
}

void TestShellScreenshot::stagedSceneOnScreen()
{
    DemoScene scene(true);
    scene.stage();
    DemoMainWindow* main = scene.mainWindow();
    MessageDialog* question = scene.question();
    QVERIFY(QTest::qWaitForWindowExposed(scene.backdrop()));
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QVERIFY(QTest::qWaitForWindowExposed(main->dialog()));
    QVERIFY(QTest::qWaitForWindowExposed(question));
    scene.openSearchHistory();
    SearchRecodWidget* popup = main->bar()->searchBox()->popup();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    QCOMPARE(popup->height(), 45 * 10 + 62);
    QVERIFY(popup->geometry().bottom() < QGuiApplication::primaryScreen()->geometry().bottom());

    // The X server holds the windows' own pixels: dark bodies, the painted button pictures.
    QImage screen;
    const QPoint bodySpot = main->mapToGlobal(QPoint(main->width() - 40, 70));
    QTRY_VERIFY((screen = DemoCapture::screen(), nearColour(screen.pixelColor(bodySpot), kBody, 2)));
    const QColor iconGrey(206, 210, 214);
    QVERIFY(areaHolds(screen, globalRect(main->bar()->closeButton()), iconGrey, 12));
    QVERIFY(areaHolds(screen, globalRect(main->bar()->minimizeButton()), iconGrey, 12));
    QVERIFY(areaHolds(screen, globalRect(main->bar()->eyeCareButton()), iconGrey, 20));
    // The selected tab is a blue cell.
    QVERIFY(areaHolds(screen, globalRect(main->bar()->tabRow()).adjusted(0, 0, -300, 0), QColor(47, 179, 255), 2));
    // The message box: frameless, its body where it was placed, its yes button blue.
    QVERIFY(nearColour(screen.pixelColor(question->mapToGlobal(QPoint(25, 200))), kBody, 2));
    auto* yes = question->findChild<QPushButton*>(QStringLiteral("pushButton_yes"));
    QVERIFY(yes);
    QVERIFY(areaHolds(screen, globalRect(yes), QColor(45, 183, 255), 4));
    // The history pop-up's blue outline on its left edge.
    QVERIFY(nearColour(screen.pixelColor(popup->mapToGlobal(QPoint(0, popup->height() / 2))), QColor(47, 179, 255), 2));

    // As a compositor shows them, the box's shadow band darkens what lies behind without hiding it.
    const QImage composed = DemoCapture::compose(scene.backdrop(), scene.stackingOrder());
    const QImage behind = DemoCapture::compose(scene.backdrop(), {main, main->dialog()});
    QCOMPARE(composed.size(), QGuiApplication::primaryScreen()->geometry().size());
    const QPoint band = question->mapToGlobal(QPoint(5, question->height() / 2));
    const QColor shaded = composed.pixelColor(band);
    const QColor bare = behind.pixelColor(band);
    QVERIFY2(shaded.lightness() < bare.lightness(), qPrintable(shaded.name() + QLatin1Char(' ') + bare.name()));
    QVERIFY(shaded.lightness() > bare.lightness() / 4);
}

void TestShellScreenshot::maximisedDialogBodyCoversWorkArea()
{
    DemoDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.onButtonMaxClicked();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QTRY_COMPARE(dialog.geometry(), area.adjusted(-10, -10, 10, 10));

    // The shadow band lies off the screen: the body reaches the work area's edges.
    const QPoint leftEdge(area.left(), area.center().y());
    const QPoint rightEdge(area.right(), area.center().y());
    QImage screen;
    QTRY_VERIFY((screen = DemoCapture::screen(), nearColour(screen.pixelColor(leftEdge), kBody, 2) &&
                                                     nearColour(screen.pixelColor(rightEdge), kBody, 2)));

    dialog.onButtonRestoreClicked();
    QTRY_COMPARE(dialog.size(), QSize(420, 300));
}

QTEST_MAIN(TestShellScreenshot)
#include "tst_shellscreenshot.moc"
