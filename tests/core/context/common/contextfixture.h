#pragma once

#include "core/context/contexttask.h"
#include "core/util/storagepaths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// Starts the context as the program does from its own folder: `appDir` becomes the application
// folder, with a "config.ini" that names `host` as the service, then ContextTask::initialize()
// runs. False (and nothing started) when the config file could not be written.
inline bool startContextIn(const QString& appDir, const QString& host)
{
    QFile config(QDir(appDir).filePath(QStringLiteral("config.ini")));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    config.write("[config]\nhost=" + host.toUtf8() + "\n");
    config.close();
    StoragePaths::setApplicationDirForTesting(appDir);
    ContextTask::initialize();
    return true;
}
