/*
 * Names the Qt application, sets up the context before asking it for the crash dump path, then
 * runs the event loop.
 */
#include "core/context/contexttask.h"
#include "platform/crashhandler.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    ContextTask::initialize();
    CrashHandler::install(ContextTask::getDumpPath());
    return app.exec();
}
