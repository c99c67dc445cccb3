// The lesson video windows as the lesson window uses them, against the stand-in's lesson media:
// one program per window and engine (PLAYER_WINDOW_KIND 0: ZebPlayer on the own engine,
// 1: ZebPlayer on libvlc, 2: zebOpenGlPlayer).
//
// Playing a lesson from a start second, intro clips before a lesson, seeking from the slider,
// pausing by a click on the picture, stop, volume pop-up, replay page, the full-screen bars, and
// destroying a window while it plays.
#include <memory>

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include "ZebPlayer/vlcplayer.h"
#include "ZebPlayer/windows/playcontroller.h"
#include "ZebPlayer/windows/playerslider.h"
#include "ZebPlayer/windows/playstatusbar.h"
#include "ZebPlayer/windows/volumewidget.h"
#include "ZebPlayer/windows/zebopenglplayer.h"
#include "ZebPlayer/windows/zebplayer.h"
#include "tests/support/standin.h"
#include "tests/ZebPlayer/testmedia.h"
#include "tests/support/widgets/mousedriver.h"
#include "tests/ZebPlayer/windows/vlctestarguments.h"
#include "tests/ZebPlayer/windows/xserverclicks.h"

#ifndef PLAYER_WINDOW_KIND
#error "PLAYER_WINDOW_KIND names the window under test"
#endif

namespace {
const bool kLibvlc = PLAYER_WINDOW_KIND == 1;
const bool kOpenGl = PLAYER_WINDOW_KIND == 2;
const char* const kKindName[] = {"zebplayer-own-engine", "zebplayer-libvlc", "zebopenglplayer"};

// What a lesson window hears from its player window, in order.
struct Heard
{
    QList<int> states;
    QStringList starts;        // "previous|current"
    QStringList completions;   // "path|seconds"
    QList<qint64> positionsAtStart; // the position on the first tick after each start
    QStringList errors;
    int closeClicks = 0;
    int playClicks = 0;
    QStringList replayClicks;
    int doubleClicks = 0;
    QList<int> seeks;
};

bool isMostlyPicture(const QImage& image)
{
    if (image.isNull())
        return false;
    int lit = 0;
    int total = 0;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            ++total;
            if (qGray(image.pixel(x, y)) > 24)
                ++lit;
        }
    }
    return lit * 2 > total;
}
} // namespace

class TestPlayerWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void playsTheLessonFromItsStartSecond();
    void introBeforeTheLesson_data();
    void introBeforeTheLesson();
    void stopButton();
    void volumePopUp();
    void replayPage();
    void hoverTips_data();
    void hoverTips();
    void fullScreenBarsHideAndReturn();
    void floatingListButtons();
    void playListOfOtherSizesIsRefused_data();
    void playListOfOtherSizesIsRefused();
    void ownEngineTicks_data();
    void ownEngineTicks();
    void destroyWhilePlaying_data();
    void destroyWhilePlaying();

private:
    PlayerWindow* makeWindow();
    QString url(const QString& name) const { return StandIn::shared().staticUrl(name).toString(); }
    QPoint centreOf(QWidget* widget) const { return widget->mapToGlobal(widget->rect().center()); }
    QImage picture() const;
    void clickOnPicture();
    void saveScreenshot(const QString& name) const;

    QTemporaryDir m_dir;
    std::unique_ptr<QWidget> m_host;
    PlayerWindow* m_window = nullptr;
    std::unique_ptr<MouseDriver> m_mouse;
    Heard m_heard;
};

void TestPlayerWindows::initTestCase()
{
    QVERIFY2(StandIn::shared().isAvailable(), "the stand-in service is not running");
    if (!TestMedia::available())
        QSKIP("the ffmpeg tool is not installed");
    QVERIFY(QFile::exists(StandIn::shared().workdir() + "/media/lesson30.mp4"));
    QVERIFY(QFile::exists(StandIn::shared().workdir() + "/media/intro5.mp4"));
    VLCPlayer::setExtraArguments(vlcTestArguments());
}

PlayerWindow* TestPlayerWindows::makeWindow()
{
    PlayerWindow* window = nullptr;
    if (kOpenGl) {
        auto* gl = new zebOpenGlPlayer(m_host.get());
        connect(gl, &zebOpenGlPlayer::sigPlayStateChange, this,
                [this](PlayerThread::PlayerState state) { m_heard.states << int(state); });
        window = gl;
    } else {
        auto* zeb = new ZebPlayer(m_host.get(), kLibvlc ? 1 : 0);
        connect(zeb, &ZebPlayer::sigPlayStateChange, this, [this](int state) { m_heard.states << state; });
        window = zeb;
    }
    // What the lesson window does with the reports it needs here.
    connect(window, &PlayerWindow::sigPlayStart, this, [this](const QString& previous, const QString& current) {
        m_heard.starts << previous + "|" + current;
    });
    connect(window, &PlayerWindow::sigPlayComplet, this, [this](const QString& path, int seconds) {
        m_heard.completions << path + "|" + QString::number(seconds);
    });
    connect(window, &PlayerWindow::sigPlayErrorInfo, this,
            [this](int code, const QString& text) { m_heard.errors << QString::number(code) + " " + text; });
    connect(window, &PlayerWindow::sigPushButtonCloseClicked, this, [this] { ++m_heard.closeClicks; });
    connect(window, &PlayerWindow::sigPushButtonPlayClicked, this, [this] { ++m_heard.playClicks; });
    connect(window, &PlayerWindow::sigPushButtonRePlayClicked, this,
            [this](const QString& text) { m_heard.replayClicks << text; });
    connect(window, &PlayerWindow::sigMouseDoubleClick, this, [this] { ++m_heard.doubleClicks; });
    connect(window, &PlayerWindow::sigPlayProgressChange, window, [this, window](int value, bool) {
        m_heard.seeks << value;
        window->seek(value);
    });
    return window;
}

void TestPlayerWindows::init()
{
    m_heard = Heard();
    m_host = std::make_unique<QWidget>();
    m_host->setWindowTitle(QString::fromLatin1(kKindName[PLAYER_WINDOW_KIND]));
    m_host->setGeometry(40, 40, 900, 640);
    m_window = makeWindow();
    m_window->setTitle(QStringLiteral("第一课 分数的认识"));
    auto* layout = new QVBoxLayout(m_host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_window);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    m_mouse = std::make_unique<MouseDriver>(m_host.get());
}

void TestPlayerWindows::cleanup()
{
    m_mouse.reset();
    m_host.reset();
    m_window = nullptr;
}

QImage TestPlayerWindows::picture() const
{
    QWidget* video = m_window->videoWidget();
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return video->grab().toImage();
    // libvlc and OpenGL draw outside the widget's own painting: read the screen.
    const QPoint corner = video->mapToGlobal(QPoint(0, 0));
    return video->screen()->grabWindow(0, corner.x(), corner.y(), video->width(), video->height()).toImage();
}

void TestPlayerWindows::saveScreenshot(const QString& name) const
{
    QDir().mkpath(QStringLiteral(VELMORA_SCREENSHOT_DIR));
    const QString path = QStringLiteral(VELMORA_SCREENSHOT_DIR "/%1-%2.png").arg(kKindName[PLAYER_WINDOW_KIND], name);
    QImage shot;
    m_host->repaint(); // what the window shows now, not what it showed at the last paint
    QCoreApplication::processEvents();
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        shot = m_host->grab().toImage();
    } else {
        const QRect frame = m_host->frameGeometry();
        shot = m_host->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
    }
    QVERIFY(shot.save(path));
}

void TestPlayerWindows::clickOnPicture()
{
    // Over the middle of the picture, clear of the replay panel and the list button.
    QWidget* video = m_window->videoWidget();
    const QPoint at = video->mapToGlobal(QPoint(video->width() / 3, video->height() / 4));
    if (kLibvlc) {
        // Through the X server: libvlc's own window lies over the label and must let it through.
        static XServerClicks server;
        if (server.isAvailable()) {
            server.click(at);
            return;
        }
        qWarning("no XTest: the click is sent to the label directly");
    }
    m_mouse->click(at);
}

void TestPlayerWindows::playsTheLessonFromItsStartSecond()
{
    const QString lesson = url("lesson30.mp4");
    QCOMPARE(m_window->play(lesson, 2), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_heard.starts, QStringList{"|" + lesson}, 10000);
    QTRY_VERIFY(m_heard.states.contains(PlayerThread::Playing));
    QCOMPARE(m_window->currentPath(), lesson);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->totalLength(), qint64(30), 10000);

    // From its start second on, and the time moves.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->currentPosition() >= 2, 10000);
    QVERIFY2(m_window->currentPosition() < 5, qPrintable(QString::number(m_window->currentPosition())));
    const qint64 first = m_window->currentPosition();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->currentPosition() >= first + 2, 10000);
    QCOMPARE(m_window->form().labelCurrentTime->text(), QStringLiteral("00:00:%1").arg(m_window->currentPosition(), 2, 10, QLatin1Char('0')));
    QCOMPARE(m_window->form().labelTotalTime->text(), QStringLiteral("00:00:30"));
    if (kLibvlc) {
        // The floating bar is fed the length too.
        auto* zeb = static_cast<ZebPlayer*>(m_window);
        QCOMPARE(zeb->playController()->totalTimeText(), QStringLiteral("00:00:30"));
        QCOMPARE(zeb->playController()->slider()->maximum(), 30);
    }
    QTRY_VERIFY_WITH_TIMEOUT(isMostlyPicture(picture()), 10000);
    saveScreenshot("playing");

    // A click in the middle of the slider seeks there.
    PlayerSlider* slider = kLibvlc ? m_window->form().horizontalSliderVlc : m_window->form().horizontalSlider;
    m_mouse->click(centreOf(slider));
    QCOMPARE(m_heard.seeks.size(), 1);
    const int target = m_heard.seeks.first();
    QVERIFY2(qAbs(target - 15) <= 1, qPrintable(QString::number(target)));
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(m_window->currentPosition() - target) <= 1, 10000);

    // A click on the picture pauses, the next one resumes.
    clickOnPicture();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->state(), int(PlayerThread::Paused), 5000);
    QTRY_COMPARE(m_heard.states.last(), int(PlayerThread::Paused));
    QVERIFY(m_window->form().pushButtonPlay->isVisible());
    clickOnPicture();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->state(), int(PlayerThread::Playing), 5000);
    QTRY_VERIFY(m_window->form().pushButtonPause->isVisible());

    // A double click toggles twice and is reported once. (Two quick clicks above may have made
    // one already.)
    const int doubleClicks = m_heard.doubleClicks;
    m_mouse->doubleClick(m_window->videoWidget()->mapToGlobal(QPoint(50, 50)));
    QCOMPARE(m_heard.doubleClicks, doubleClicks + 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->state(), int(PlayerThread::Playing), 5000);
    QVERIFY(m_heard.errors.isEmpty());
}

void TestPlayerWindows::introBeforeTheLesson_data()
{
    QTest::addColumn<QString>("intro");
    QTest::newRow("2 s clip") << "intro.mp4";
    QTest::newRow("5 s clip") << "intro5.mp4";
    QTest::newRow("still picture") << "image.png";
    QTest::newRow("intro answering 404") << "nothere.png";
}

void TestPlayerWindows::introBeforeTheLesson()
{
    QFETCH(QString, intro);
    const QString introUrl = url(intro);
    const QString lesson = url("lesson30.mp4");
    QCOMPARE(m_window->playList({introUrl, lesson, "24"}), 0);

    // The lesson follows from its start second; nothing completes before it.
    QTRY_VERIFY_WITH_TIMEOUT(m_heard.starts.contains(introUrl + "|" + lesson), 20000);
    QVERIFY2(m_heard.completions.isEmpty(), qPrintable(m_heard.completions.join(", ")));
    QTRY_VERIFY_WITH_TIMEOUT(m_window->currentPosition() >= 24, 10000);
    QVERIFY2(m_window->currentPosition() < 27, qPrintable(QString::number(m_window->currentPosition())));
    QCOMPARE(m_window->currentPath(), lesson);
    QVERIFY(m_heard.states.contains(PlayerThread::Playing));

    // One completion, with the lesson and its length.
    QTRY_VERIFY_WITH_TIMEOUT(!m_heard.completions.isEmpty(), 20000);
    QCOMPARE(m_heard.completions, QStringList{lesson + "|30"});
    QTRY_COMPARE_WITH_TIMEOUT(m_window->state(), kLibvlc ? int(VLCPlayer::Stopped) : int(PlayerThread::Stopped),
                              10000);
    QCOMPARE(m_heard.completions.size(), 1);
    QVERIFY2(m_heard.errors.isEmpty(), qPrintable(m_heard.errors.join(", ")));
}

void TestPlayerWindows::stopButton()
{
    const QString lesson = url("lesson30.mp4");
    QCOMPARE(m_window->play(lesson, 0), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->currentPosition() >= 1, 10000);
    m_mouse->click(centreOf(m_window->form().pushButtonStop));
    QCOMPARE(m_heard.closeClicks, 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_heard.states.last(), int(PlayerThread::Stopped), 5000);
    QVERIFY(m_window->currentPath().isEmpty());
    QCOMPARE(m_window->currentPosition(), qint64(0));
    for (QLabel* label : {m_window->form().labelCurrentTime, m_window->form().labelTotalTime,
                          m_window->form().labelTransCurrentTime, m_window->form().labelTransTotalTime})
        QCOMPARE(label->text(), QStringLiteral("00:00:00"));
    QVERIFY(m_window->form().pushButtonPlay->isVisible());

    // Again while stopped: ZebPlayer reports every click, zebOpenGlPlayer only a stop of playback.
    m_mouse->click(centreOf(m_window->form().pushButtonStop));
    QCOMPARE(m_heard.closeClicks, kOpenGl ? 1 : 2);
}

void TestPlayerWindows::volumePopUp()
{
    QPushButton* button = m_window->form().pushButtonVolume;
    VolumeWidget* popup = m_window->volumeWidget();
    m_mouse->click(centreOf(button));
    QTRY_VERIFY(popup->isVisible());
    // Centred over the button, its bottom edge one pixel above the button.
    const QRect shown(popup->mapToGlobal(QPoint(0, 0)), popup->size());
    const QPoint buttonTop = button->mapToGlobal(QPoint(0, 0));
    QCOMPARE(shown.bottom(), buttonTop.y() - 1);
    QCOMPARE(shown.x() + popup->width() / 2, buttonTop.x() + button->width() / 2);

    popup->slider()->setValue(20);
    QCOMPARE(popup->value(), 20);
    QVERIFY(QTest::qWaitForWindowExposed(popup->window()));
    saveScreenshot("volume");

    // Leaving it hides it.
    QCursor::setPos(shown.center().x(), shown.top() - 60);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(popup, &leave);
    QTRY_VERIFY(!popup->isVisible());

    // Opened again, a move over the picture away from it hides it too.
    m_mouse->click(centreOf(button));
    QTRY_VERIFY(popup->isVisible());
    QWidget* video = m_window->videoWidget();
    const QPoint away = video->mapToGlobal(QPoint(30, 30));
    QCursor::setPos(away);
    m_mouse->hover(away);
    QTRY_VERIFY(!popup->isVisible());
}

void TestPlayerWindows::replayPage()
{
    // As after a lesson: the engine has played and stands still.
    const PlayerWindowForm& ui = m_window->form();
    auto stopAndWait = [this, &ui] {
        m_window->stop(false);
        QTRY_COMPARE_WITH_TIMEOUT(m_heard.states.last(), int(PlayerThread::Stopped), 5000);
        QTRY_VERIFY(ui.pushButtonPlay->isVisible());
    };
    QCOMPARE(m_window->play(url("lesson30.mp4"), 0), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->currentPosition() >= 1, 10000);
    stopAndWait();

    m_window->showReplayPage();
    QVERIFY(ui.widgetReplay->isVisible());
    QVERIFY(m_window->isReplayWidgetShown(false));
    QTRY_VERIFY(!isMostlyPicture(picture())); // a black frame under the panel

    // The panel's button reports the text it offered and puts the replay texts back.
    m_window->showReplayWidget(QStringLiteral("开始学习"), QStringLiteral("请先登录"));
    QVERIFY(!m_window->isReplayWidgetShown(false));
    QVERIFY(m_window->isReplayWidgetShown(true));
    saveScreenshot("replay");
    m_mouse->click(centreOf(ui.pushButton));
    QCOMPARE(m_heard.replayClicks, QStringList{QStringLiteral("开始学习")});
    QVERIFY(!ui.widgetReplay->isVisible());
    QCOMPARE(ui.pushButton->text(), QStringLiteral("重新播放"));
    QCOMPARE(ui.label->text(), QStringLiteral("视频已播完，请点击重新播放"));
    QVERIFY(!m_window->isReplayWidgetShown(true));

    // Without the panel a play button while stopped asks for nothing...
    m_mouse->click(centreOf(ui.pushButtonPlay));
    QCOMPARE(m_heard.playClicks, 0);
    // ...with it, the lesson window is asked to replay.
    stopAndWait();
    m_window->showReplayPage();
    m_mouse->click(centreOf(ui.pushButtonPlay));
    QCOMPARE(m_heard.playClicks, 1);
}

void TestPlayerWindows::hoverTips_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<QString>("tip");
    QTest::newRow("full screen") << "pushButton_fullScreen" << false << "全屏";
    QTest::newRow("volume") << "pushButton_volume" << false << "音量";
    QTest::newRow("next") << "pushButton_next" << false << "下一课";
    if (!kLibvlc) {
        QTest::newRow("leave full screen") << "pushButton_trans_fullScreen" << true << "退出全屏";
        QTest::newRow("full-screen stop") << "pushButton_trans_stop" << true << "停止";
    }
}

void TestPlayerWindows::hoverTips()
{
    QFETCH(QString, button);
    QFETCH(bool, fullScreen);
    QFETCH(QString, tip);
    if (fullScreen)
        m_window->enterFullScreen();
    auto* target = m_window->findChild<QPushButton*>(button);
    QVERIFY(target);
    QTRY_VERIFY(target->isVisible());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(target, &enter);
    QLabel* label = m_window->tipLabel();
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), tip);
    // Centred over the button, above the bar.
    const QRect placed(label->mapToGlobal(QPoint(0, 0)), label->size());
    const QRect pressedOn(target->mapToGlobal(QPoint(0, 0)), target->size());
    QCOMPARE(placed.x() + placed.width() / 2, pressedOn.x() + pressedOn.width() / 2);
    QVERIFY(placed.bottom() < pressedOn.top());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(target, &leave);
    QVERIFY(!label->isVisible());
}

void TestPlayerWindows::fullScreenBarsHideAndReturn()
{
    const QString lesson = url("lesson30.mp4");
    QCOMPARE(m_window->play(lesson, 0), 0);
    m_host->setGeometry(m_host->screen()->geometry());
    QTRY_COMPARE(m_host->geometry(), m_host->screen()->geometry());
    m_window->enterFullScreen();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->currentPosition() >= 1, 10000);

    // Bars over the picture: the own engine's, or libvlc's floating bar.
    const PlayerWindowForm& ui = m_window->form();
    QWidget* bottomBar = kLibvlc ? static_cast<QWidget*>(static_cast<ZebPlayer*>(m_window)->playController())
                                 : ui.widgetTransControllBottom;
    const QPoint nearBottom = m_window->mapToGlobal(QPoint(m_window->width() / 2, m_window->height() - 100));
    QCursor::setPos(nearBottom);
    m_mouse->hover(nearBottom);
    QElapsedTimer still; // the pointer rests from here on
    still.start();
    QTRY_VERIFY(bottomBar->isVisible());
    // (On libvlc the title strip lies on the page under libvlc's picture.)
    QVERIFY(!ui.widgetTopStatusBar->isHidden());
    QVERIFY(m_window->areFullScreenBarsShown());
    QCOMPARE(ui.labelTransTitleName->text(), QStringLiteral("第一课 分数的认识"));
    if (!kLibvlc) {
        QCOMPARE(bottomBar->height(), 60);
    } else {
        // The floating bar: the window's full width, its bottom edge on the window's.
        const QRect window(m_window->mapToGlobal(QPoint(0, 0)), m_window->size());
        QCOMPARE(bottomBar->geometry().left(), window.left());
        QCOMPARE(bottomBar->geometry().width(), window.width());
        QCOMPARE(bottomBar->geometry().bottom(), window.bottom());
    }
    QVERIFY(QTest::qWaitForWindowExposed(bottomBar->window()));
    QTest::qWait(200); // let the floating bar paint before the screen is read
    saveScreenshot("fullscreen");

    // Left alone, they go after 4 to 6 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!bottomBar->isVisible(), 9000);
    QVERIFY2(still.elapsed() >= 4000, qPrintable(QString::number(still.elapsed())));
    QVERIFY(ui.widgetTopStatusBar->isHidden());

    // A move brings them back.
    m_mouse->hover(nearBottom + QPoint(10, 0));
    QTRY_VERIFY(bottomBar->isVisible());
    QVERIFY(!ui.widgetTopStatusBar->isHidden());

    m_window->exitFullScreen();
    QVERIFY(!ui.widgetTopStatusBar->isVisible());
    QVERIFY(ui.widgetController->isVisible());
    QCOMPARE(ui.labTitle->text(), QStringLiteral("第一课 分数的认识"));
}

void TestPlayerWindows::floatingListButtons()
{
    if (!kLibvlc)
        QSKIP("the list buttons are windows of their own only over libvlc's picture");
    QCOMPARE(m_window->play(url("lesson30.mp4"), 0), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->currentPosition() >= 1, 10000);
    QPushButton* hideList = m_window->hideListButton();
    QPushButton* showList = m_window->showListButton();
    QVERIFY(hideList->isWindow() && showList->isWindow());
    QVERIFY(!hideList->isVisible() && !showList->isVisible());

    // At the right edge of the picture, vertically centred on it: shown when the pointer is there.
    QWidget* video = m_window->form().stackedWidgetVideo;
    const QRect picture(video->mapToGlobal(QPoint(0, 0)), video->size());
    const QPoint atEdge(picture.right() - 5, picture.center().y());
    m_mouse->hover(atEdge);
    QTRY_VERIFY(hideList->isVisible());
    QVERIFY(!showList->isVisible());
    QCOMPARE(hideList->geometry().right(), picture.right());
    QCOMPARE(hideList->geometry().center().y(), picture.top() + (picture.height() - hideList->height()) / 2
                                                     + hideList->height() / 2);
    // The lesson list went away: the other button is offered.
    m_window->hideListWidget();
    m_mouse->hover(atEdge + QPoint(-2, 0));
    QTRY_VERIFY(showList->isVisible());
    QVERIFY(!hideList->isVisible());
    // Away from the edge, or leaving the button, they go.
    m_mouse->hover(picture.center());
    QTRY_VERIFY(!showList->isVisible());
    m_mouse->hover(atEdge);
    QTRY_VERIFY(showList->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(showList, &leave);
    QVERIFY(!showList->isVisible());
}

void TestPlayerWindows::playListOfOtherSizesIsRefused_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::newRow("two entries") << QStringList{"a.mp4", "b.mp4"};
    QTest::newRow("four entries") << QStringList{"a.mp4", "b.mp4", "0", "x"};
}

void TestPlayerWindows::playListOfOtherSizesIsRefused()
{
    QFETCH(QStringList, list);
    m_window->showReplayWidget(QStringLiteral("重新播放"), QStringLiteral("视频已播完，请点击重新播放"));
    QCOMPARE(m_window->playList(list), -1);
    QVERIFY(m_window->isReplayWidgetShown(false));
    QVERIFY(m_window->currentPath().isEmpty());
    QVERIFY(m_heard.starts.isEmpty());
}

void TestPlayerWindows::ownEngineTicks_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<int>("completedAt");
    QTest::newRow("still picture completes") << "@still" << qint64(0) << 0;
    QTest::newRow("95.6 s completes at 95") << "@long" << qint64(88) << 95;
    QTest::newRow("file cut short completes at its length") << "@cut" << qint64(0) << 10;
}

void TestPlayerWindows::ownEngineTicks()
{
    if (kLibvlc)
        QSKIP("the own engine's progress tick");
    QFETCH(QString, clip);
    QFETCH(qint64, start);
    QFETCH(int, completedAt);
    QString path;
    if (clip == "@still") {
        path = TestMedia::make(m_dir.path(), "still.png",
                               {"-f", "lavfi", "-i", "testsrc=size=320x240:duration=1", "-frames:v", "1"});
    } else if (clip == "@long") {
        QStringList args = TestMedia::timeCodedVideo("64x48", 5, 95.6, 2);
        args << QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g", "5"};
        path = TestMedia::make(m_dir.path(), "long.mp4", args);
    } else {
        // A ten-second lesson of which less than a second arrived: its index says ten seconds.
        const QStringList args{"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=10", "-c:v", "libx264",
                               "-pix_fmt", "yuv420p", "-g", "5", "-movflags", "+faststart"};
        path = TestMedia::make(m_dir.path(), "cut.mp4", args);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(file.size() / 20));
    }
    QVERIFY(!path.isEmpty());
    QCOMPARE(m_window->play(path, start), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!m_heard.completions.isEmpty(), 20000);
    QCOMPARE(m_heard.completions, QStringList{path + "|" + QString::number(completedAt)});
}

void TestPlayerWindows::destroyWhilePlaying_data()
{
    QTest::addColumn<bool>("inLesson");
    QTest::newRow("during the intro") << false;
    QTest::newRow("during the lesson") << true;
}

void TestPlayerWindows::destroyWhilePlaying()
{
    QFETCH(bool, inLesson);
    const QString intro = url("intro5.mp4");
    const QString lesson = url("lesson30.mp4");
    QCOMPARE(m_window->playList({intro, lesson, "3"}), 0);
    if (inLesson)
        QTRY_VERIFY_WITH_TIMEOUT(m_heard.starts.contains(intro + "|" + lesson), 20000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(m_window->currentPosition() >= 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(isMostlyPicture(picture()), 10000);
    delete m_window;
    m_window = nullptr;
    QTest::qWait(100); // reports still on their way find no window
    m_window = makeWindow();
    m_host->layout()->addWidget(m_window);
    QCOMPARE(m_window->play(lesson, 0), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->currentPosition() >= 1, 10000);
}

QTEST_MAIN(TestPlayerWindows)
#include "tst_playerwindows.moc"
