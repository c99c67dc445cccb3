#include "platform/deviceid.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QMutexLocker>
#include <QUuid>

namespace {

// The key of the hash: the same on every computer, so one computer always sends the same id,
// and specific to this client, so the id cannot be matched with what other programs derive
// from the machine id.
const char kHashKey[] = "Velmora desktop client device id 1";
const char kDefaultMachineIdPath[] = "/etc/machine-id";

QMutex g_mutex;
QString g_pathOverride;

bool isMachineId(const QByteArray& text)
{
    if (text.size() != 32)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

} // namespace

QString DeviceId::machineIdPath()
{
    QMutexLocker lock(&g_mutex);
    return g_pathOverride.isEmpty() ? QString::fromLatin1(kDefaultMachineIdPath) : g_pathOverride;
}

void DeviceId::setMachineIdPathForTesting(const QString& path)
{
    QMutexLocker lock(&g_mutex);
    g_pathOverride = path;
}

QString DeviceId::fromMachineId()
{
    QFile file(machineIdPath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray id = file.read(128).trimmed().toLower();
    if (!isMachineId(id))
        return QString();
    const QByteArray mac = QMessageAuthenticationCode::hash(id, QByteArray(kHashKey), QCryptographicHash::Sha256);
    return QString::fromLatin1(mac.left(8).toHex()).toUpper();
}

QString DeviceId::randomId()
{
    QString text = QUuid::createUuid().toString();
    text.remove(QLatin1Char('{')).remove(QLatin1Char('}')).remove(QLatin1Char('-'));
    return text.toUpper().left(16);
}

QString DeviceId::compute()
{
    const QString id = fromMachineId();
    return id.isEmpty() ? randomId() : id;
}
