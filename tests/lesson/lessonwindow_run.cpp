// A helper of the lesson window's crash test, run as a process of its own against the stand-in:
//
//   lessonwindow_run play   APPDIR SCOPE LESSON   signs in, plays the lesson of today's list from
//                                                 its beginning in a lesson window and prints, on
//                                                 every learning-time tick, "tick <today's seconds>
//                                                 <position>" as the context holds them; it runs
//                                                 until it is killed
//   lessonwindow_run report APPDIR SCOPE LESSON   signs in as the next start does and prints
//                                                 "stored <today's seconds> <position>" as the
//                                                 context read them from the database, then ends
#include "tests/lesson/common/lessonwindowsession.h"

#include "core/context/contexttask.h"
#include "lesson/playerwidget.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

void print(const char* what, qint64 today, qint64 position)
{
    std::printf("%s %lld %lld\n", what, static_cast<long long>(today), static_cast<long long>(position));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    const QString mode = args.at(1);
    const QString lesson = args.at(4);
    if (!LessonWindowSession::start(args.at(2), args.at(3)))
        return 3;
    if (mode == QLatin1String("report")) {
        print("stored", LessonWindowSession::todaySeconds(), ContextTask::getLearnedSeconds(lesson));
        return 0;
    }
    PlayerWidget window(nullptr, 1);
    window.resize(1000, 600);
    window.show();
    ContextTask::setLearnedSeconds(lesson, 0);
    const QStringList today = LessonWindowSession::todayIds();
    window.slotShowWidget(today.indexOf(lesson), today, PlayerWidget::TodayList);
    // Read just after each tick of the window's own one-second timer has run.
    QTimer report;
    report.setInterval(250);
    QObject::connect(&report, &QTimer::timeout, [lesson] {
        print("tick", LessonWindowSession::todaySeconds(), ContextTask::getLearnedSeconds(lesson));
    });
    report.start();
    return app.exec();
}
