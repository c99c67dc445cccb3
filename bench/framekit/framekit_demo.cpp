// Demo of the window frame kit (not shipped). Without options it opens the main window; the
// staged options arrange every part at once and can write pictures of the screen:
//
//   framekit_demo [--staged] [--desktop] [--screenshot composed.png] [--x11 raw.png]
//
// --desktop paints a wallpaper behind the windows; --screenshot writes the windows as a
// compositing window manager shows them; --x11 writes what the X server holds.

#include "bench/framekit/demomainwindow.h"
#include "bench/framekit/democapture.h"
#include "bench/framekit/demobackdrop.h"
#include "bench/framekit/demoscene.h"

#include "shell/framekit/shellresources.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFont>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    ShellResources::ensureLoaded();
    QApplication::setFont(QFont(QStringLiteral("Microsoft YaHei"), 9));

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption staged(QStringLiteral("staged"), QStringLiteral("Show every part at once."));
    const QCommandLineOption desktop(QStringLiteral("desktop"), QStringLiteral("Paint a wallpaper behind the windows."));
    const QCommandLineOption composed(QStringLiteral("screenshot"), QStringLiteral("Write the composed screen."),
                                      QStringLiteral("file"));
    const QCommandLineOption raw(QStringLiteral("x11"), QStringLiteral("Write the X server's screen."),
                                 QStringLiteral("file"));
    parser.addOptions({staged, desktop, composed, raw});
    parser.process(app);

    const bool capture = parser.isSet(composed) || parser.isSet(raw);
    DemoScene scene(parser.isSet(desktop) || capture);
    if (!parser.isSet(staged) && !capture) {
        scene.mainWindow()->show();
        scene.mainWindow()->bar();
        return app.exec();
    }

    scene.stage();
    QTimer::singleShot(400, [&scene]() { scene.openSearchHistory(); });
    if (capture) {
        QTimer::singleShot(1200, [&]() {
            bool ok = true;
            if (parser.isSet(composed))
                ok &= DemoCapture::compose(scene.backdrop(), scene.stackingOrder()).save(parser.value(composed));
            if (parser.isSet(raw))
                ok &= DemoCapture::screen().save(parser.value(raw));
            if (!ok)
                std::fprintf(stderr, "cannot write the screenshot\n");
            QApplication::exit(ok ? 0 : 1);
        });
    }
    return app.exec();
}
