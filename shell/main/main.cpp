#include "core/app/singleapplication.h"
#include "core/context/contexttask.h"
#include "platform/crashhandler.h"
#include "shell/updaterwarningbox.h"

int main(int argc, char* argv[])
{
    SingleApplication app(argc, argv, QString::fromLatin1(SingleApplication::instanceKey));
    if (app.isRunning()) {
        // Another start hands its wish over to the running client, which raises its window.
        app.sendMessage(QString::fromLatin1(SingleApplication::otherInstanceMessage));
        return 0;
    }
    SingleApplication::setApplicationName(QStringLiteral("Velmora"));
    SingleApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    UpdaterWarningBox::install();
    ContextTask::initialize();
    CrashHandler::install(ContextTask::getDumpPath());
    return app.exec();
}
