#include "shell/clientrun.h"

#include "core/app/singleapplication.h"
#include "shell/startupchain.h"

int runClient(int& argc, char** argv, const std::function<void()>& beforeEventLoop)
{
    SingleApplication app(argc, argv, QString::fromLatin1(SingleApplication::instanceKey));
    if (app.isRunning()) {
        // Another start hands its wish over to the running client, which raises its window.
        app.sendMessage(QString::fromLatin1(SingleApplication::otherInstanceMessage));
        return 0;
    }
    StartupChain chain(app);
    if (beforeEventLoop)
        beforeEventLoop();
    return app.exec();
}
