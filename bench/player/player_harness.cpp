// A small window that plays through the own engine and shows the pictures in one of the two frame
// views, printing every signal of the engine. For trying media by hand, and for a scripted run:
//
//   player_harness [--view gl|image] [--script] [--shot FILE.png] PATH_OR_URL [LESSON]
//
// With one address it plays that file; with two it plays them as a lesson play list (an intro
// clip, then the lesson). Keys: Space pause/resume, Left/Right seek -/+5 s, Up/Down volume,
// Q quit. --script pauses, resumes, seeks inside and outside the buffered range and changes the
// volume on its own, then plays to the end and exits (0 when pictures were shown and the queue
// ran empty without an error). --shot saves what the view shows one second into the playback.
// The progress rule of the player windows (the only thing that ends a file at its natural end)
// is played here by a 200 ms timer. SIGINT and SIGTERM end it like Q does: the engine is stopped
// and its threads joined; the exit status is then 128 + the signal's number.
#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPixmap>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "ZebPlayer/glplaywidget.h"
#include "ZebPlayer/playerthread.h"
#include "ZebPlayer/videoplayerwidget.h"

namespace {
QElapsedTimer g_clock;
int g_signalPipe[2] = {-1, -1};

void onSignal(int signalNumber)
{
    const char byte = char(signalNumber);
    const ssize_t written = ::write(g_signalPipe[1], &byte, 1); // async-signal-safe
    (void)written;
}

// SIGINT and SIGTERM are turned into a byte on a pipe that the event loop watches.
bool installSignalHandlers()
{
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &action, nullptr) == 0 && ::sigaction(SIGTERM, &action, nullptr) == 0;
}

void say(const QString& text)
{
    std::printf("%8.3f  %s\n", g_clock.nsecsElapsed() / 1e9, qPrintable(text));
    std::fflush(stdout);
}

class HarnessWindow : public QWidget
{
public:
    HarnessWindow(bool gl, PlayerThread* engine)
        : m_engine(engine)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        if (gl) {
            auto* view = new GLPlayWidget(this);
            connect(engine, &PlayerThread::sigOneYuvFrameArrived, view, &GLPlayWidget::slotGetOneYuvFrame);
            connect(engine, &PlayerThread::sigOneFrameArrived, view, QOverload<QImage, bool>::of(&GLPlayWidget::slotGetOneImage));
            connect(view, &GLPlayWidget::sigOpenGLError, this, [](const QString& text) { say("view: OpenGL failed: " + text); });
            m_view = view;
        } else {
            auto* view = new videoplayerwidget(this);
            connect(engine, &PlayerThread::sigOneFrameArrived, view, QOverload<QImage, bool>::of(&videoplayerwidget::slotGetOneFrame));
            m_view = view;
        }
        layout->addWidget(m_view);
        setStyleSheet("background: black;");
        resize(640, 360);
    }

    QWidget* view() const { return m_view; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Space:
            if (m_engine->state() == PlayerThread::Paused)
                m_engine->resume();
            else
                m_engine->pause();
            break;
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const double target = std::max(0.0, m_engine->clock() + (event->key() == Qt::Key_Left ? -5 : 5));
            say(QStringLiteral("seek to %1 s").arg(target, 0, 'f', 1));
            m_engine->seek(qint64(target * 1e6));
            break;
        }
        case Qt::Key_Up:
        case Qt::Key_Down:
            m_volume = qBound(0, m_volume + (event->key() == Qt::Key_Up ? 10 : -10), 100);
            m_engine->setVolume(m_volume / 100.0f);
            say(QStringLiteral("volume %1 %").arg(m_volume));
            break;
        case Qt::Key_Q:
            close();
            break;
        default:
            QWidget::keyPressEvent(event);
        }
    }

private:
    PlayerThread* m_engine;
    QWidget* m_view = nullptr;
    int m_volume = 50;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    g_clock.start();
    if (!installSignalHandlers()) {
        std::fprintf(stderr, "cannot watch for SIGINT and SIGTERM\n");
        return 2;
    }
    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&app] {
        char byte = 0;
        if (::read(g_signalPipe[0], &byte, 1) == 1) {
            say(QStringLiteral("signal %1: quit").arg(int(byte)));
            app.exit(128 + int(byte));
        }
    });
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"view", "Frame view: gl (YUV, OpenGL) or image.", "kind", "gl"});
    parser.addOption({"script", "Run pause, resume, seeks and volume changes by itself, then exit."});
    parser.addOption({"shot", "Save the view one second into the playback.", "file"});
    parser.addPositionalArgument("media", "File or http(s) address; a second one plays as the lesson after it.");
    parser.process(app);
    const QStringList media = parser.positionalArguments();
    if (media.isEmpty() || media.size() > 2)
        parser.showHelp(1);
    const bool gl = parser.value("view") != "image";
    const bool script = parser.isSet("script");

    PlayerThread engine(gl);
    HarnessWindow window(gl, &engine);
    window.show();

    int pictures = 0;
    int errors = 0;
    qlonglong total = 0;
    QString current;
    QObject::connect(&engine, &PlayerThread::sigStateChanged, &window, [](PlayerThread::PlayerState s) {
        say(QStringLiteral("state %1").arg(s == PlayerThread::Playing ? "Playing" : s == PlayerThread::Paused ? "Paused" : "Stopped"));
    });
    QObject::connect(&engine, &PlayerThread::sigStartPlay, &window, [&](const QString& previous, const QString& now) {
        current = now;
        say(QStringLiteral("start \"%1\" (after \"%2\")").arg(now, previous));
    });
    QObject::connect(&engine, &PlayerThread::sigPlayFinished, &window, [&](const QString& path) {
        say(QStringLiteral("queue empty after \"%1\"").arg(path));
        if (script && !path.isEmpty())
            QTimer::singleShot(300, &app, [&] { app.exit(pictures > 0 && errors == 0 ? 0 : 1); });
    });
    QObject::connect(&engine, &PlayerThread::sigPlayError, &window, [&](int code, const QString& text) {
        ++errors;
        say(QStringLiteral("error %1: %2").arg(code).arg(text));
    });
    QObject::connect(&engine, &PlayerThread::sigPlayWaitLoad, &window, [](bool waiting) {
        say(waiting ? "loading..." : "loaded");
    });
    QObject::connect(&engine, &PlayerThread::sigSeekFinished, &window, [] { say("seek reached"); });
    QObject::connect(&engine, &PlayerThread::sigTotalTimeChanged, &window, [&](qlonglong us) {
        total = us;
        say(QStringLiteral("duration %1 s").arg(us / 1e6, 0, 'f', 2));
    });
    auto countPicture = [&] {
        if (++pictures % 25 == 1)
            say(QStringLiteral("picture %1 at %2 s, sound at %3 s")
                    .arg(pictures).arg(engine.frameTime(), 0, 'f', 3).arg(engine.audioClock(), 0, 'f', 3));
    };
    QObject::connect(&engine, &PlayerThread::sigOneYuvFrameArrived, &window, [=](const QByteArray& yuv, int, int) {
        if (!yuv.isEmpty())
            countPicture();
    });
    QObject::connect(&engine, &PlayerThread::sigOneFrameArrived, &window, [=](const QImage&, bool keep) {
        if (!keep)
            countPicture();
    });

    // The player windows' progress rule.
    QTimer progress;
    int lastPosition = -1;
    int sameTicks = 0;
    QObject::connect(&progress, &QTimer::timeout, &window, [&] {
        if (engine.state() != PlayerThread::Playing)
            return;
        int position = int(engine.clock());
        if (position == lastPosition) { // also at 0: a file cut short in its first second
            if (++sameTicks >= 5 && engine.isEof())
                position = int(engine.duration() / 1000000);
        } else {
            sameTicks = 0;
        }
        lastPosition = position;
        if (position == int(total / 1000000)) {
            say(QStringLiteral("end of \"%1\"").arg(current));
            engine.stop(true, false);
            lastPosition = -1;
        }
    });
    progress.start(200);

    if (parser.isSet("shot")) {
        const QString file = parser.value("shot");
        QTimer::singleShot(1500, &window, [&window, file] {
            const bool saved = window.view()->grab().save(file);
            say(QStringLiteral("%1 %2").arg(saved ? "saved" : "could not save", file));
        });
    }
    if (script) {
        // Once the last file has started: pause, resume, seek ahead (buffered) and back (a demuxer
        // seek), and change the volume.
        const QList<QPair<int, std::function<void()>>> steps = {
            {1000, [&] { say("script: pause"); engine.pause(); }},
            {2000, [&] { say("script: resume"); engine.resume(); }},
            {2500, [&] { say(QStringLiteral("script: seek ahead from %1 s to 3.5 s").arg(engine.clock(), 0, 'f', 2)); engine.seek(3500000); }},
            {3500, [&] { say(QStringLiteral("script: seek back from %1 s to 1 s").arg(engine.clock(), 0, 'f', 2)); engine.seek(1000000); }},
            {4000, [&] { say("script: volume 20 %"); engine.setVolume(0.2f); }},
        };
        const QString last = media.last();
        QObject::connect(&engine, &PlayerThread::sigStartPlay, &window, [&, steps, last](const QString&, const QString& now) {
            if (now != last)
                return;
            for (const auto& step : steps)
                QTimer::singleShot(step.first, &window, step.second);
        });
        QTimer::singleShot(120000, &app, [&] { say("script: timed out"); app.exit(1); });
    }

    engine.startEngine();
    if (media.size() == 1)
        engine.play(media.first(), 0);
    else
        engine.playList({media.at(0), media.at(1), "0"});
    const int result = app.exec();
    say(QStringLiteral("%1 pictures shown").arg(pictures));
    return result;
}
