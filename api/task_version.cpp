// Version check and online-update check, signed links into the service's web pages, and the
// client's reports to the service: crash-dump upload, error report and operating system.
#include "api/task.h"

#include "api/httpfunc.h"
#include "api/httptransfer.h"

#include <QFile>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSysInfo>
#include <QTextCodec>
#include <QUrl>

namespace {

const char* const kDeviceType = "3";
const char* const kNoPrivacyVersion = "0.0.0";
const char* const kPageJump = "Page Jump";

// Update status texts (the version window acts on the first character).
const char* const kNoNeedUpdate = "!_NoNeedUpdate";
const char* const kNormalUpdate = "0_NormalUpdate";
const char* const kForcedUpdate = "1_ForcedUpdate";
const char* const kFullUpdate = "X_FullUpdate";
const char* const kCodeError = "0_CodeError_versionUpdate";
const char* const kVersionStrError = "3_versionStrError_versionUpdate";
const char* const kNetworkError = "1_netWorkError_versionUpdate";
const char* const kTimeoutError = "2_timeOut_versionUpdate ";  // the trailing blank is part of it
const char* const kParameterError = "3_ParameterError_versionUpdate";

QMutex g_sitesMutex;
QString g_passportBaseUrl;
QStringList g_otherBaseUrls;

// The host of an http(s) address, lower case; empty for anything else.
QString webHostOf(const QString& address)
{
    for (const QChar c : address) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('\\'))
            return QString();
    }
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid())
        return QString();
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QString();
    return url.host().toLower();
}

// A version text of exactly three dot-separated decimal numbers, as numbers and as texts.
bool splitVersion(const QString& text, QList<int>* numbers, QStringList* parts)
{
    const QStringList split = text.split(QLatin1Char('.'));
    if (split.size() != 3)
        return false;
    numbers->clear();
    for (const QString& part : split) {
        if (part.isEmpty() || part.size() > 9)
            return false;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        numbers->append(part.toInt());
    }
    *parts = split;
    return true;
}

// Whether a member is a JSON number other than 0.
bool isNonZero(const QJsonValue& value)
{
    return value.isDouble() && value.toDouble() != 0.0;
}

// A code sent as a string holding an integer; anything else counts as 0.
int stringCode(const QJsonValue& value)
{
    return value.isString() ? value.toString().trimmed().toInt() : 0;
}

QString operatingSystemText()
{
    return QSysInfo::prettyProductName() + QLatin1Char(' ') + QSysInfo::currentCpuArchitecture();
}

// The text of a "clientMap" member; empty when absent or not a string.
QString clientText(const QJsonObject& client, const char* key)
{
    return client.value(QLatin1String(key)).toString();
}

// What the online-update check answers about the client version: the flag, the update status
// and its map.
struct UpdateOffer
{
    bool ok = true;
    QString status;
    taskStringMap map;
};

UpdateOffer updateOfferOf(const QJsonObject& client, const QString& clientVersion)
{
    if (!client.contains(QStringLiteral("versionStr")))
        return { true, QString::fromLatin1(kNoNeedUpdate), {} };
    QList<int> current;
    QList<int> newest;
    QStringList currentParts;
    QStringList newestParts;
    const QJsonValue newestValue = client.value(QStringLiteral("versionStr"));
    // Both versions must be three numbers; anything else cannot be compared.
    if (!newestValue.isString() || !splitVersion(clientVersion, &current, &currentParts)
        || !splitVersion(newestValue.toString(), &newest, &newestParts))
        return { false, QString::fromLatin1(kVersionStrError), {} };
    if (!(current < newest))
        return { true, QString::fromLatin1(kNoNeedUpdate), {} };
    const bool full = isNonZero(client.value(QStringLiteral("fullUpdate"))) || newestParts.at(0) != currentParts.at(0)
        || newest.at(1) - current.at(1) > 1;
    UpdateOffer offer;
    offer.map = { { QStringLiteral("versionStr"), clientText(client, "versionStr") },
                  { QStringLiteral("versionDescription"), clientText(client, "versionDescription") } };
    if (full) {
        offer.status = QString::fromLatin1(kFullUpdate);
        offer.map.insert(QStringLiteral("url"), clientText(client, "url"));
    } else {
        offer.status =
            QString::fromLatin1(isNonZero(client.value(QStringLiteral("updateForce"))) ? kForcedUpdate : kNormalUpdate);
        offer.map.insert(QStringLiteral("configureFileUrl"), clientText(client, "configureFileUrl"));
    }
    return offer;
}

// The version map the version window reads: whether an update is offered and, if so, which.
taskStringMap versionMapOf(const QJsonObject& client)
{
    if (stringCode(client.value(QStringLiteral("code"))) == ReplyCode::Success)
        return { { QStringLiteral("isNeedUpdate"), QStringLiteral("false") } };
    const QJsonValue force = client.value(QStringLiteral("updateForce"));
    return { { QStringLiteral("isNeedUpdate"), QStringLiteral("true") },
             { QStringLiteral("versionStr"), clientText(client, "versionStr") },
             { QStringLiteral("updateForce"), QString::number(force.isDouble() ? qint64(force.toDouble()) : 0) },
             { QStringLiteral("versionDescription"), clientText(client, "versionDescription") },
             { QStringLiteral("url"), clientText(client, "url") } };
}

} // namespace

// --- signed web links ---

void Task::setWebLinkSites(const QString& passportBaseUrl, const QStringList& otherBaseUrls)
{
    QMutexLocker lock(&g_sitesMutex);
    g_passportBaseUrl = passportBaseUrl;
    g_otherBaseUrls = otherBaseUrls;
}

QString Task::encodeCallbackUrl(const QString& pageUrl)
{
    QTextCodec* codec = QTextCodec::codecForName("GB2312");
    const QByteArray bytes = codec ? codec->fromUnicode(pageUrl) : pageUrl.toUtf8();
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        const uchar b = uchar(ch);
        const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')
            || b == '-' || b == '.' || b == '_' || b == '~';
        if (unreserved) {
            out += QLatin1Char(char(b));
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 0x0f]);
        }
    }
    return out;
}

QString Task::signedWebLink(const QString& pageUrl, const QString& apiBaseUrl)
{
    QString passport;
    QStringList sites { apiBaseUrl };
    {
        QMutexLocker lock(&g_sitesMutex);
        passport = g_passportBaseUrl;
        sites << g_passportBaseUrl << g_otherBaseUrls;
    }
    const QString host = webHostOf(pageUrl);
    if (host.isEmpty())
        return QString();
    bool own = false;
    for (const QString& site : sites) {
        if (!site.isEmpty() && webHostOf(site) == host) {
            own = true;
            break;
        }
    }
    if (!own)
        return QString();
    const QString query = HttpFunc::buildSignedQuery(pageUrl);
    if (query.isEmpty())
        return pageUrl;  // nobody signed in: the page opens without the web sign-in
    // The link goes through the passport site, so that must be a web address as well.
    if (webHostOf(passport).isEmpty())
        return QString();
    return passport + QStringLiteral("deskAutoLogin") + QLatin1Char('?') + query + QStringLiteral("&callbackUrl=")
        + encodeCallbackUrl(pageUrl);
}

void Task::relayWebLink(void (TaskPool::*signal)(bool, QString, QString))
{
    const QString link = signedWebLink(m_args.at(2), m_args.at(0));
    if (link.isEmpty())
        relay(signal, false, QString(), QString());
    else
        relay(signal, true, QString::fromLatin1(kPageJump), link);
}

void Task::openWebUrl()
{
    relayWebLink(&TaskPool::sigOpenWebUrlReply);
}

void Task::openWebViewUrl()
{
    relayWebLink(&TaskPool::sigOpenWebViewUrlReply);
}

// --- version check and online update ---

QString Task::versionCheckFailureText() const
{
    return transferText(QStringLiteral("versionControl netWorkError"), QStringLiteral("versionControl timeOut"),
                        QStringLiteral("versionControl error param"));
}

QString Task::onlineUpdateFailureText() const
{
    return transferText(QString::fromLatin1(kNetworkError), QString::fromLatin1(kTimeoutError),
                        QString::fromLatin1(kParameterError));
}

bool Task::postVersionRequest(Reply* reply)
{
    const QString privacyVersion = m_args.value(3).isEmpty() ? QString::fromLatin1(kNoPrivacyVersion) : m_args.at(3);
    return postForm({ { QStringLiteral("client_version_str"), m_args.at(2) },
                      { QStringLiteral("device_type"), QString::fromLatin1(kDeviceType) },
                      { QStringLiteral("privacy_version_str"), privacyVersion } },
                    reply);
}

void Task::versionControl()
{
    Reply reply;
    if (!postVersionRequest(&reply))
        return;
    const QJsonValue subData = reply.envelope.value(QStringLiteral("subData"));
    if (subData.isObject()) {
        const QJsonValue jingpin = subData.toObject().value(QStringLiteral("jingpin"));
        const qint64 value = jingpin.isDouble() ? qint64(jingpin.toDouble()) : 0;
        relay(&TaskPool::sigJingPinOnOff, QString::number(value));
    }
    // The version window waits for a version map when the online update is off: a successful
    // comparison offers no update.
    relay(&TaskPool::sigVersionControlReply, true, reply.msg,
          { { QStringLiteral("isNeedUpdate"), QStringLiteral("false") } });
}

void Task::versionUpdate()
{
    Reply reply;
    if (!postVersionRequest(&reply))
        return;
    if (reply.code != ReplyCode::Success) {
        // The refusal's code is read as a text, as the version window shows it.
        relay(&TaskPool::sigVersionUpdateReply, false, QString::fromLatin1(kCodeError),
              { { QStringLiteral("code"), reply.envelope.value(QStringLiteral("code")).toString() },
                { QStringLiteral("msg"), reply.envelope.value(QStringLiteral("msg")).toString() } });
        return;
    }
    if (!reply.data.isObject())
        return;
    const QJsonObject data = reply.data.toObject();
    const QJsonValue clientValue = data.value(QStringLiteral("clientMap"));
    if (clientValue.isObject()) {
        const QJsonObject client = clientValue.toObject();
        // A version text that cannot be compared is answered as such; the version map and the
        // privacy version of the same reply still follow.
        const UpdateOffer offer = updateOfferOf(client, m_args.at(2));
        relay(&TaskPool::sigVersionUpdateReply, offer.ok, offer.status, offer.map);
        relay(&TaskPool::sigVersionControlReply, true, client.value(QStringLiteral("message")).toString(),
              versionMapOf(client));
    }
    const QJsonValue privacyValue = data.value(QStringLiteral("privacyMap"));
    if (privacyValue.isObject()) {
        const QJsonObject privacy = privacyValue.toObject();
        if (stringCode(privacy.value(QStringLiteral("code"))) != ReplyCode::Success)
            relay(&TaskPool::sigPrivacyVersionReply, true, privacy.value(QStringLiteral("versionStr")).toString());
        else
            relay(&TaskPool::sigPrivacyVersionReply, false, QString());
    }
}

// --- reports ---

void Task::uploadLog()
{
    const QString localFile = m_args.at(1);
    QString address;
    Reply reply;
    if (postForm({ { QStringLiteral("path"), m_args.at(2) } }, &reply)) {
        if (reply.code != ReplyCode::Success)
            relay(&TaskPool::sigFalseCode, reply.code);
        else if (reply.data.isObject())
            address = reply.data.toObject().value(QStringLiteral("uploadUrl")).toString();
    }
    if (address.isEmpty())
        return;
    // The dump stays on disk until an upload took it.
    HttpTransfer::upload(
        QUrl(address), localFile, false,
        [localFile](int code, QString) {
            if (code == TransferCode::Ok && !localFile.isEmpty())
                QFile::remove(localFile);
        },
        [](qint64, qint64) {});
}

void Task::addLogInfo()
{
    Reply reply;  // nothing in the reply is used
    postForm({ { QStringLiteral("user_id"), m_args.at(4) },
               { QStringLiteral("log_url"), m_args.at(1) },
               { QStringLiteral("operation_system"), operatingSystemText() },
               { QStringLiteral("error_describe"), m_args.at(3) },
               { QStringLiteral("version_number"), m_args.at(2) } },
             &reply);
}

void Task::addOsInfo()
{
    Reply reply;  // nothing in the reply is used
    postForm({ { QStringLiteral("operation_system"), operatingSystemText() }, { QStringLiteral("user_id"), m_args.at(1) } },
             &reply);
}
