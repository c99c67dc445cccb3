#include "ZebPlayer/mediaaddress.h"

#include <QFileInfo>
#include <QUrl>

namespace {
// Local files may refer to network media (a play list); network media never reach local files.
const char kLocalWhitelist[] = "file,http,https,tcp,tls";
const char kNetworkWhitelist[] = "http,https,tcp,tls";

MediaAddress localFile(const QString& path)
{
    MediaAddress address;
    address.accepted = true;
    address.url = "file:" + QFileInfo(path).absoluteFilePath().toUtf8();
    address.protocolWhitelist = kLocalWhitelist;
    return address;
}
} // namespace

MediaAddress MediaAddress::resolve(const QString& path)
{
    if (QFileInfo::exists(path))
        return localFile(path);

    const QUrl url(path, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (scheme.isEmpty() && !path.isEmpty())
        return localFile(path); // a missing local file: FFmpeg reports it as such
    if (scheme == QLatin1String("file") && url.isLocalFile())
        return localFile(url.toLocalFile());
    MediaAddress address;
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty()) {
        address.accepted = true;
        address.network = true;
        address.url = path.toUtf8();
        address.protocolWhitelist = kNetworkWhitelist;
    }
    return address;
}
