/*
 * Reads one number from an ini file and reports whether it is set and not zero.
 */
#include "shell/updateswitch.h"

#include "core/util/inifile.h"
#include "core/util/storagepaths.h"

#include <QString>
#include <QVariant>

bool UpdateSwitch::isOn()
{
    QVariant value;
    if (!readIniVariant(StoragePaths::applicationDir() + QStringLiteral("switch.ini"), QString(),
                        QStringLiteral("UpdateSwitch"), &value))
        return false;
    bool isNumber = false;
    // " 1 " counts as on, while "0", "yes" and an empty value count as off.
    const int number = value.toString().trimmed().toInt(&isNumber);
    return isNumber && number != 0;
}
