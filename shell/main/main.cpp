#include "core/app/singleapplication.h"
#include "shell/startupchain.h"

int main(int argc, char* argv[])
{
    SingleApplication app(argc, argv, QString::fromLatin1(SingleApplication::instanceKey));
    if (app.isRunning()) {
        // Another start hands its wish over to the running client, which raises its window.
        app.sendMessage(QString::fromLatin1(SingleApplication::otherInstanceMessage));
        return 0;
    }
    StartupChain chain(app);
    return app.exec();
}
