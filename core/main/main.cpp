#include "platform/crashhandler.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    CrashHandler::install(QCoreApplication::applicationDirPath() + QStringLiteral("/dmpFiles"));
    return app.exec();
}
