/*
 * Swaps four environment variables for paths inside a temporary directory and puts the saved
 * values back on destruction.
 */
#include "tests/support/temphome.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {
void setOrUnset(const char* name, const QByteArray& value)
{
    // qgetenv returns a null array for an unset variable, so null means unset here, while an empty
    // value is written back.
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}
}

TempHome::TempHome()
    : m_oldHome(qgetenv("HOME"))
    , m_oldConfig(qgetenv("XDG_CONFIG_HOME"))
    , m_oldData(qgetenv("XDG_DATA_HOME"))
    , m_oldCache(qgetenv("XDG_CACHE_HOME"))
{
    if (!m_dir.isValid())
        return;
    const QString home = m_dir.path();
    QDir(home).mkpath("Documents");
    QDir(home).mkpath(".config");
    QDir(home).mkpath(".local/share");
    QDir(home).mkpath(".cache");
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + "/.local/share"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + "/.cache"));
}

TempHome::~TempHome()
{
    setOrUnset("HOME", m_oldHome);
    setOrUnset("XDG_CONFIG_HOME", m_oldConfig);
    setOrUnset("XDG_DATA_HOME", m_oldData);
    setOrUnset("XDG_CACHE_HOME", m_oldCache);
}

QString TempHome::documents() const
{
    // On Linux, a fresh config folder has no user-dirs.dirs, so this falls back to Documents under
    // HOME.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}
