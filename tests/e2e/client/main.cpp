// The client as the end-to-end test runs it: the very run of the client, plus the read-only UI
// driver when started with "--e2e-driver <socket>". Built with the tests only, never installed.
#include "shell/clientrun.h"
#include "tests/e2e/driver/uidriver.h"

#include <QCoreApplication>
#include <QString>

#include <cstring>

namespace {

QString driverSocket(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--e2e-driver") == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    }
    return {};
}

}  // namespace

int main(int argc, char* argv[])
{
    const QString socket = driverSocket(argc, argv);
    return runClient(argc, argv, [&socket] {
        if (socket.isEmpty())
            return;
        // A child of the application object: it goes when the application does.
        auto* driver = new UiDriver(QCoreApplication::instance());
        driver->listen(socket);
    });
}
