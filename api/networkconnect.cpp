#include "api/networkconnect.h"

#include "core/util/transferlimits.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {
const QString kTimeoutMessage = QStringLiteral("请求时间过长！");

bool isWebScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
}

NetworkConnect::RedirectDecision NetworkConnect::checkRedirect(const QUrl& current, const QUrl& location,
                                                               int hopsFollowed)
{
    RedirectDecision decision;
    if (hopsFollowed >= kMaxRedirects) {
        decision.error = QStringLiteral("Too many redirects (more than %1)").arg(kMaxRedirects);
        return decision;
    }
    const QUrl next = current.resolved(location);
    const QString fromScheme = current.scheme().toLower();
    const QString toScheme = next.scheme().toLower();
    if (!next.isValid() || next.host().isEmpty() || !isWebScheme(toScheme)) {
        decision.error = QStringLiteral("Redirect to an unsupported address refused");
        return decision;
    }
    if (fromScheme == QLatin1String("https") && toScheme == QLatin1String("http")) {
        decision.error = QStringLiteral("Redirect from https to http refused");
        return decision;
    }
    decision.follow = true;
    decision.target = next;
    return decision;
}

NetworkConnect::NetworkConnect(const QUrl& url, int timeoutMs, ResultCallback callback, void* userData)
    : m_manager(new QNetworkAccessManager(this))
    , m_timer(new QTimer(this))
    , m_timeoutMs(timeoutMs)
    , m_url(url)
    , m_callback(callback)
    , m_userData(userData)
{
    m_timer->setSingleShot(true);
    connect(m_manager, &QNetworkAccessManager::finished, this, &NetworkConnect::slotReplyFinish);
    connect(m_timer, &QTimer::timeout, this, &NetworkConnect::slotTimeout);
}

NetworkConnect::~NetworkConnect()
{
    if (m_reply)
        disconnect(m_reply, nullptr, this, nullptr);
    if (m_manager)
        disconnect(m_manager, nullptr, this, nullptr);
    delete m_manager;  // ends any reply still running
    delete m_timer;
}

void NetworkConnect::setProgressCallback(const ProgressCallback& progress)
{
    m_progress = progress;
}

void NetworkConnect::setBodyWriter(const ReplyBody::Writer& writer)
{
    m_writer = writer;
}

void NetworkConnect::get(bool async)
{
    start(Verb::Get, QByteArray(), async);
}

void NetworkConnect::post(const QByteArray& body, bool async)
{
    start(Verb::Post, body, async);
}

void NetworkConnect::put(const QByteArray& body, bool async)
{
    start(Verb::Put, body, async);
}

void NetworkConnect::requestGet(const QUrl& url, int timeoutMs, bool async, ResultCallback callback,
                                void* userData, const ProgressCallback& progress)
{
    auto* connection = new NetworkConnect(url, timeoutMs, callback, userData);
    connection->setProgressCallback(progress);
    connection->get(async);
}

void NetworkConnect::requestPost(const QUrl& url, const QByteArray& body, int timeoutMs, bool async,
                                 ResultCallback callback, void* userData, const ProgressCallback& progress)
{
    auto* connection = new NetworkConnect(url, timeoutMs, callback, userData);
    connection->setProgressCallback(progress);
    connection->post(body, async);
}

void NetworkConnect::requestPut(const QUrl& url, const QByteArray& body, int timeoutMs, bool async,
                                ResultCallback callback, void* userData, const ProgressCallback& progress)
{
    auto* connection = new NetworkConnect(url, timeoutMs, callback, userData);
    connection->setProgressCallback(progress);
    connection->put(body, async);
}

void NetworkConnect::start(Verb verb, const QByteArray& body, bool async)
{
    m_async = async;
    // Addresses come from the service: only the web is fetched, never a local file or another
    // scheme the network layer happens to know.
    if (!isWebScheme(m_url.scheme().toLower())) {
        finish(TransferCode::NetworkError, QByteArray(), QStringLiteral("Address scheme not allowed"));
        if (!async)
            delete this;
        return;
    }
    sendHop(verb, body);
    if (async)
        return;

    // Blocking: wait for the report itself, not for the first reply (redirect hops come and go
    // through the same manager). The object must not delete itself while this frame still uses
    // it, so in this mode it is deleted here, after the wait.
    QEventLoop loop;
    m_loop = &loop;
    if (!m_reported)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_loop.clear();
    // The thread's event loops were told to quit before the exchange ended.
    if (!m_reported)
        finish(TransferCode::NetworkError, QByteArray(), QStringLiteral("Request interrupted"));
    delete this;
}

void NetworkConnect::sendHop(Verb verb, const QByteArray& body)
{
    QNetworkRequest request(m_url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    switch (verb) {
    case Verb::Get:
        m_reply = m_manager->get(request);
        connect(m_reply, &QNetworkReply::downloadProgress, this, &NetworkConnect::slotTransferProgress);
        break;
    case Verb::Post:
    case Verb::Put:
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
        m_reply = verb == Verb::Post ? m_manager->post(request, body) : m_manager->put(request, body);
        connect(m_reply, &QNetworkReply::uploadProgress, this, &NetworkConnect::slotTransferProgress);
        // The reply to an upload moving is activity too.
        connect(m_reply, &QNetworkReply::downloadProgress, this, &NetworkConnect::restartTimer);
        break;
    }
    // Until the headers say otherwise the body is a reply kept in memory.
    m_body = ReplyBody(TransferLimits::maxReplyBytes());
    ReplyBody::limitBuffer(m_reply);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &NetworkConnect::slotMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &NetworkConnect::slotReadyRead);
    m_timer->start(m_timeoutMs);
}

void NetworkConnect::slotMetaData()
{
    if (m_reported || !m_reply)
        return;
    // A redirection is followed as soon as it is known; its body is never read.
    if (followRedirect(m_reply))
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_writer && status >= 200 && status < 300)
        m_body = ReplyBody(TransferLimits::maxDownloadBytes(), m_writer);
    if (!m_body.checkAnnounced(m_reply))
        failBody();
}

void NetworkConnect::slotReadyRead()
{
    if (m_reported || !m_reply)
        return;
    if (!m_body.take(m_reply))
        failBody();
}

void NetworkConnect::failBody()
{
    finish(TransferCode::NetworkError, QByteArray(), m_body.failureText());
}

bool NetworkConnect::followRedirect(QNetworkReply* reply)
{
    const QVariant target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (!target.isValid() || reply->error() != QNetworkReply::NoError)
        return false;
    m_timer->stop();
    m_reply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    if (!reply->isFinished())
        reply->abort();
    reply->deleteLater();
    const RedirectDecision decision = checkRedirect(m_url, target.toUrl(), m_redirects);
    if (!decision.follow) {
        finish(TransferCode::NetworkError, QByteArray(), decision.error);
        return true;
    }
    ++m_redirects;
    m_url = decision.target;
    sendHop(Verb::Get, QByteArray());  // a redirected POST or PUT goes on as a bodiless GET
    return true;
}

void NetworkConnect::restartTimer()
{
    if (!m_reported && m_timer->isActive())
        m_timer->start(m_timeoutMs);
}

void NetworkConnect::slotReplyFinish(QNetworkReply* reply)
{
    if (m_reported || reply != m_reply) {
        if (reply)
            reply->deleteLater();
        return;
    }
    m_timer->stop();
    if (followRedirect(reply))
        return;
    if (reply->error() != QNetworkReply::NoError) {
        finish(TransferCode::NetworkError, QByteArray(), reply->errorString());
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400) {
        // A redirection status that could not be followed is not the file that was asked for.
        finish(TransferCode::NetworkError, QByteArray(),
               QStringLiteral("HTTP status %1 without a redirection target").arg(status));
        return;
    }
    if (!m_body.checkComplete(reply)) {
        failBody();
        return;
    }
    finish(TransferCode::Ok, m_body.takeData(), QString());
}

void NetworkConnect::slotTimeout()
{
    if (m_reported)
        return;
    m_timer->stop();
    // Cut the exchange off so that its end reports nothing more: ending the manager aborts the
    // reply in progress.
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply = nullptr;
    }
    disconnect(m_manager, nullptr, this, nullptr);
    delete m_manager;
    m_manager = nullptr;
    finish(TransferCode::Timeout, QByteArray(), kTimeoutMessage);
}

void NetworkConnect::slotTransferProgress(qlonglong done, qlonglong total)
{
    if (m_reported)
        return;
    restartTimer();  // the time-out counts from the last sign of life
    if (m_progress)
        m_progress(done, total);
}

void NetworkConnect::finish(int code, QByteArray body, QString message)
{
    if (m_reported)
        return;
    m_reported = true;
    m_timer->stop();
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        if (!reply->isFinished())
            reply->abort();  // nothing more of it is wanted
        reply->deleteLater();
    }
    if (m_callback)
        m_callback(code, body, message, m_userData);
    if (m_loop)
        m_loop->quit();
    if (m_async)
        deleteLater();
}
