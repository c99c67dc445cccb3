// Demo of the course-ware viewer and the lesson side panel (not a test, not shipped). It walks
// through what a pupil sees: everything waiting, the lesson list and the chapter tree, a 30-page
// handout appearing page by page, scrolled and dragged, the load-failed page reloading, and the
// side list collapsed and opened again.
//
//   lesson_demo [--screenshot file.png]
//
// With --screenshot the demo writes a picture of every stage next to the file
// ("file-01-waiting.png", ...) and the last stage as the file itself, then exits.

#include "tests/lesson/demo/lessondemoscene.h"

#include "lesson/documentwidget.h"
#include "lesson/pdfreaderwidget.h"
#include "lesson/sequentialpagewidget.h"

#include "shell/framekit/shellresources.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFont>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Stage
{
    QString name;
    std::function<void()> enter;
    int settleMs;  // time to let renders and animations arrive before the picture
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    ShellResources::ensureLoaded();
    QApplication::setFont(QFont(QStringLiteral("Microsoft YaHei"), 9));

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Write a picture of every stage and exit."),
                                        QStringLiteral("file"));
    parser.addOption(screenshot);
    parser.process(app);

    LessonDemoScene scene;
    if (!scene.isValid()) {
        std::fprintf(stderr, "cannot write the demo's course-ware files\n");
        return 1;
    }

    const std::vector<Stage> stages{
        {QStringLiteral("waiting"), [&] { scene.stageWaiting(); }, 500},
        {QStringLiteral("lists"), [&] { scene.stageLists(); }, 400},
        // Taken at once, with the middle of the first page in view: the pages are still being
        // drawn and show the busy picture.
        {QStringLiteral("handout-opening"), [&] {
             scene.openHandout();
             scene.scrollHandoutTo(0, 300);
         }, 0},
        {QStringLiteral("handout"), [] {}, 800},
        {QStringLiteral("handout-scrolled"), [&] { scene.scrollHandoutTo(12); }, 800},
        {QStringLiteral("handout-dragged"), [&] { scene.dragHandout(420); }, 800},
        {QStringLiteral("reloading"), [&] { scene.reloadFailedViewer(); }, 100},
        {QStringLiteral("reloaded"), [] {}, 900},
        {QStringLiteral("list-collapsed"), [&] { scene.toggleList(); }, 300},
        {QStringLiteral("list-reopened"), [&] {
             scene.toggleList();
             scene.showOverlay();
         }, 500},
    };

    const bool capture = parser.isSet(screenshot);
    const QFileInfo target(parser.value(screenshot));
    int failures = 0;
    size_t next = 0;
    std::function<void()> step = [&] {
        if (next == stages.size()) {
            if (capture)
                QApplication::exit(failures == 0 ? 0 : 1);
            return;
        }
        const Stage& stage = stages.at(next);
        stage.enter();
        const size_t number = ++next;
        QTimer::singleShot(stage.settleMs, [&, number, name = stage.name] {
            if (capture) {
                const QString file = number == stages.size()
                    ? target.filePath()
                    : target.dir().filePath(QStringLiteral("%1-%2-%3.png")
                                                .arg(target.completeBaseName())
                                                .arg(number, 2, 10, QLatin1Char('0'))
                                                .arg(name));
                if (!scene.capture().save(file)) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                    ++failures;
                }
            }
            QTimer::singleShot(capture ? 0 : 1500, step);
        });
    };
    QTimer::singleShot(0, step);
    return app.exec();
}
