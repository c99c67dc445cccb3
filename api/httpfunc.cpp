/*
 * Signs a request with the shared credentials, sends it and waits in a local event loop for the
 * reply. get() and post() take the same path: a builder copies the credentials, prepareRequest
 * adds the signature and headers, and waitFor turns the outcome into an HttpResult code. The URL
 * must be set beforehand. The credentials live in one store for the whole process, reached through
 * updateCredentials, which locks it and fills in the guest id at first use.
 */
#include "api/httpfunc.h"

#include "api/apitypes.h"
#include "api/replybody.h"
#include "core/util/transferlimits.h"
#include "core/util/wiresettings.h"

#include <QAtomicInt>
#include <QEventLoop>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

struct CredentialStore
{
    QMutex mutex;
    RequestCredentials values;
    bool initialised = false;
};

CredentialStore& store()
{
    static CredentialStore s;  // created once, thread-safely
    return s;
}

// The user id starts as the guest id; read lazily so that the setting applies.
void ensureInitialised(CredentialStore& s, const QString& guest)
{
    // The flag, not an empty uid, marks first use, so a uid later set to empty is kept. This runs
    // before the caller's change, so a first call to setUid still wins over the guest id.
    if (!s.initialised) {
        s.values.uid = guest;
        s.initialised = true;
    }
}

// Runs fn on the credentials under their mutex. The guest id is read before the lock is taken,
// so no other lock is ever taken while it is held.
template <typename F>
void updateCredentials(F fn)
{
    const QString guest = HttpFunc::guestUid();
    CredentialStore& s = store();
    QMutexLocker lock(&s.mutex);
    ensureInitialised(s, guest);
    fn(s.values);
}

QAtomicInt g_timeoutOverride(0);

// Qt leaves out a raw header whose value is a null byte array; an empty value must still be sent.
QByteArray headerValue(const QString& text)
{
    QByteArray value = text.toUtf8();
    if (value.isNull())
        value = QByteArray("");
    return value;
}

int timeoutMs()
{
    const int t = g_timeoutOverride.loadRelaxed();
    return t > 0 ? t : HttpFunc::kTimeoutMs;
}

} // namespace

// The manager and the timer are children of this object and go with it. A QNetworkAccessManager
// works only on its own thread, so get() and post() belong on the thread that constructed this
// object.
HttpFunc::HttpFunc(QObject* parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_requestTimer(new QTimer(this))
{
    m_requestTimer->setSingleShot(true);
    connect(m_requestTimer, &QTimer::timeout, this, &HttpFunc::slotRequestTimeout);
}

HttpFunc::~HttpFunc() = default;

void HttpFunc::setUrl(const QString& url)
{
    m_url = url;
}

void HttpFunc::setAk(const QString& ak)
{
    updateCredentials([&](RequestCredentials& c) { c.ak = ak; });
}

void HttpFunc::setSk(const QString& sk)
{
    updateCredentials([&](RequestCredentials& c) { c.sk = sk; });
}

void HttpFunc::setUid(const QString& uid)
{
    updateCredentials([&](RequestCredentials& c) { c.uid = uid; });
}

void HttpFunc::setDevice(const QString& deviceId)
{
    updateCredentials([&](RequestCredentials& c) { c.deviceId = deviceId; });
}

// Keeps the device id. The three fields change under one lock, so a concurrent credentials()
// cannot return the old keys with the guest id.
void HttpFunc::setGuestCredentials()
{
    const QString guest = guestUid();
    updateCredentials([&](RequestCredentials& c) {
        c.ak.clear();
        c.sk.clear();
        c.uid = guest;
    });
}

// Returns a copy, so a request signs and fills its headers from one consistent set even if the
// store changes meanwhile.
RequestCredentials HttpFunc::credentials()
{
    RequestCredentials snapshot;
    updateCredentials([&](RequestCredentials& c) { snapshot = c; });
    return snapshot;
}

QString HttpFunc::guestUid()
{
    return QString::number(WireSettings::guestUserId());
}

QString HttpFunc::buildSignedQuery(const QString& callbackUrl)
{
    return RequestSigner::signedWebQuery(credentials(), guestUid(), RequestSigner::dateText(), callbackUrl);
}

void HttpFunc::setTimeoutForTesting(int ms)
{
    g_timeoutOverride.storeRelaxed(ms);
}

void HttpFunc::slotRequestTimeout()
{
    emit sigHttpTimeout();
    m_requestTimer->stop();
}

bool HttpFunc::prepareRequest(QNetworkRequest& request, const QString& verb, const QByteArray& contentHash,
                              int contentLength, const RequestCredentials& creds)
{
    // One string serves both the signature and the x-zeb-date header; a second dateText() call
    // could differ and break the match.
    const QString date = RequestSigner::dateText();
    const QByteArray signature = RequestSigner::headerSignature(creds, verb, date, contentHash);
    if (signature.isNull())
        return false;  // a secret without a usable user id: refuse rather than sign with a bad key
    request.setUrl(QUrl(m_url, QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, contentLength);
    request.setRawHeader("HTTP-Verb", verb.toUtf8());
    request.setRawHeader("x-zeb-date", date.toUtf8());
    request.setRawHeader("x-zeb-deviceType", "3");
    request.setRawHeader("x-zeb-terminalType", "3");
    request.setRawHeader("x-zeb-systemType", "windows");
    request.setRawHeader("x-zeb-device", headerValue(creds.deviceId));
    request.setRawHeader("x-zeb-sign", signature);
    request.setRawHeader("x-zeb-AK", headerValue(creds.ak));
    request.setRawHeader("x-zeb-uid", headerValue(creds.uid));
    request.setRawHeader("Content-Length", QByteArray::number(contentLength));
    // Redirects are not followed: a 3xx answer is a status error of its own.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return true;
}

QNetworkReply* HttpFunc::buildGetRequest(const QByteArray& canonical)
{
    const RequestCredentials creds = credentials();
    QNetworkRequest request;
    if (!prepareRequest(request, QStringLiteral("GET"), RequestSigner::getContentHash(canonical, creds.uid), 0, creds))
        return nullptr;
    QNetworkReply* reply = m_manager->get(request);
    m_requestTimer->start(timeoutMs());
    return reply;
}

QNetworkReply* HttpFunc::buildPostRequest(const QByteArray& formBody, const QByteArray& md5)
{
    const RequestCredentials creds = credentials();
    const QByteArray md5Hex = md5.toHex();
    QNetworkRequest request;
    if (!prepareRequest(request, QStringLiteral("POST"), md5Hex, formBody.size(), creds))
        return nullptr;
    request.setRawHeader("Content-MD5", md5Hex);
    QNetworkReply* reply = m_manager->post(request, formBody);
    m_requestTimer->start(timeoutMs());
    return reply;
}

int HttpFunc::get(const QByteArray& canonical, QByteArray& body)
{
    QNetworkReply* reply = buildGetRequest(canonical);
    if (!reply)
        return HttpResult::NetworkError;
    return waitFor(reply, body);
}

int HttpFunc::post(const QByteArray& formBody, const QByteArray& md5, QByteArray& body)
{
    QNetworkReply* reply = buildPostRequest(formBody, md5);
    if (!reply)
        return HttpResult::NetworkError;
    return waitFor(reply, body);
}

// Waits until the reply finishes, the time runs out or replyBody refuses the data, then judges in
// a fixed order: refused data, timeout, reply error, status. A 404 therefore gives NetworkError,
// since Qt reports it as a reply error, while an unfollowed 302 has no reply error and gives
// StatusError, as does a 204.
int HttpFunc::waitFor(QNetworkReply* reply, QByteArray& body)
{
    // The reply is read as it arrives and only up to the reply limit, so an endless or huge body
    // ends the request as a network error instead of filling the memory.
    ReplyBody replyBody(TransferLimits::maxReplyBytes());
    ReplyBody::limitBuffer(reply);
    // A finished reply does not emit finished again, so entering the loop for one would last the
    // full timeout.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QTimer wait;
        wait.setSingleShot(true);
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        connect(&wait, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
            if (!replyBody.checkAnnounced(reply))
                loop.quit();
        });
        connect(reply, &QNetworkReply::readyRead, &loop, [&] {
            if (!replyBody.take(reply))
                loop.quit();
        });
        wait.start(timeoutMs());
        // Clicks and key presses are held back, but timers and queued signals still run, so other
        // code on this thread can be entered before the request returns.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (replyBody.failed()) {
            m_requestTimer->stop();
            // abort() emits finished and can trigger other signals, so the loop's handlers are cut
            // first and none touches the refused body.
            disconnect(reply, nullptr, &loop, nullptr);
            reply->abort();
            reply->deleteLater();
            return HttpResult::NetworkError;
        }
        // The single-shot timer is stopped only further down, so an inactive timer here means that
        // it fired.
        if (!wait.isActive()) {
            m_requestTimer->stop();
            emit sigHttpTimeout();
            reply->abort();
            reply->deleteLater();
            return HttpResult::Timeout;
        }
        wait.stop();
    }
    m_requestTimer->stop();
    if (reply->error() != QNetworkReply::NoError)
        return HttpResult::NetworkError;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 200) {
        // Collects what the last readyRead left behind, or the whole body when the reply had
        // finished before the wait.
        if (!replyBody.take(reply))
            return HttpResult::NetworkError;
        body = replyBody.takeData();
        return HttpResult::Ok;
    }
    emit sigHttpReplyErrorCode(status);
    return HttpResult::StatusError;
}
