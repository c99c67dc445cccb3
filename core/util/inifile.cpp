/*
 * Looks up single INI values through a QSettings object that lives for one call. The text form
 * turns a missing key into an empty text, while the variant form lets the caller tell the two
 * apart.
 */
#include "core/util/inifile.h"

#include <QFileInfo>
#include <QSettings>

QString readIni(const QString& file, const QString& group, const QString& key, QString* out)
{
    if (file.isEmpty())
        return QString();
    QSettings settings(file, QSettings::IniFormat);
    const QString value = settings.value(group + QLatin1Char('/') + key, QVariant()).toString();
    if (out)
        *out = value;
    return value;
}

bool readIniVariant(const QString& file, const QString& group, const QString& key, QVariant* out)
{
    // QSettings opens a missing file as if it were empty, so existence is tested here to give
    // false.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return false;
    const QString fullKey = group.isEmpty() ? key : group + QLatin1Char('/') + key;
    QSettings settings(file, QSettings::IniFormat);
    const QVariant value = settings.value(fullKey, QVariant());
    if (out)
        *out = value;
    return true;
}
