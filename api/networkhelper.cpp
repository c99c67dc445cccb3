/*
 * Runs a single GET on the event loop and brings its outcome, whether a reply, a refusal or a
 * time-out, to report(), which calls back and schedules the object's deletion. run() issues the
 * request; after that the header, data and finished signals feed a ReplyBody while an inactivity
 * timer runs beside them. The slots test m_reported first, so a signal that comes late changes
 * nothing. A file download takes the same path: a DownloadFileContext travels as user data, the
 * body writer fills its file, and the final callback commits or discards that file.
 */
#include "api/networkhelper.h"

#include "core/util/storagepaths.h"
#include "core/util/transferlimits.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

NetworkHelper::NetworkHelper(const QString& url, Callback callback, void* userData, int timeoutMs)
    : m_manager(new QNetworkAccessManager(this))
    , m_timer(new QTimer(this))
    , m_url(url)
    , m_callback(callback)
    , m_userData(userData)
    , m_timeoutMs(timeoutMs)
{
    m_timer->setSingleShot(true);
    connect(m_manager, &QNetworkAccessManager::finished, this, &NetworkHelper::OnReplyFinished);
    connect(m_timer, &QTimer::timeout, this, &NetworkHelper::OnTimer);
}

NetworkHelper::~NetworkHelper()
{
    // Signals are cut before the manager goes, because deleting it also ends a running reply, and
    // that must not call into a helper being destroyed. m_reply is already null here once report()
    // has run.
    disconnect(m_manager, nullptr, this, nullptr);
    if (m_reply)
        disconnect(m_reply, nullptr, this, nullptr);
    delete m_manager;  // ends its replies
}

void NetworkHelper::request(const QString& url, Callback callback, void* userData, int timeoutMs)
{
    // The helper has no parent and nobody keeps the pointer; the deleteLater() in report() is what
    // frees it.
    auto* helper = new NetworkHelper(url, callback, userData, timeoutMs);
    helper->run();
}

void NetworkHelper::setBodyWriter(const ReplyBody::Writer& writer)
{
    m_writer = writer;
}

void NetworkHelper::run()
{
    const QUrl url(m_url, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        // Only the web is fetched; the refusal arrives from the event loop like any reply.
        QTimer::singleShot(0, this, [this] { report(NetworkHelperCode::ReplyError, QByteArray()); });
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_reply = m_manager->get(request);
    // The time-out counts from the last data that arrived, so a long but moving download lives.
    connect(m_reply, &QNetworkReply::downloadProgress, this, &NetworkHelper::onProgress);
    // Starts with the in-memory body and the smaller role of a plain reply; onMetaData() swaps in
    // the writer once the status is known to be a success.
    m_body = ReplyBody(TransferLimits::maxReplyBytes());
    ReplyBody::limitBuffer(m_reply);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &NetworkHelper::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &NetworkHelper::onReadyRead);
    m_timer->start(m_timeoutMs);
}

void NetworkHelper::onMetaData()
{
    // report() clears m_reply, so both tests hold off signals that arrive after the outcome is
    // settled.
    if (m_reported || !m_reply)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A redirection is not followed, and its own body is not what was asked for.
    if (status >= 300 && status < 400) {
        report(NetworkHelperCode::ReplyError, QByteArray());
        return;
    }
    // Only a 2xx body may reach the writer: the page sent with a 404 stays in memory and never
    // lands in the file. The swap has to come before any byte is taken, since the new ReplyBody
    // counts from zero, and before checkAnnounced(), which stores the announced length in it.
    if (m_writer && status >= 200 && status < 300)
        m_body = ReplyBody(TransferLimits::maxDownloadBytes(), m_writer);
    if (!m_body.checkAnnounced(m_reply))
        report(NetworkHelperCode::ReplyError, QByteArray());
}

void NetworkHelper::onReadyRead()
{
    if (m_reported || !m_reply)
        return;
    if (!m_body.take(m_reply))
        report(NetworkHelperCode::ReplyError, QByteArray());
}

void NetworkHelper::onProgress()
{
    // Starting a running timer begins its interval again: with 10000 ms, data arriving after 9 s
    // moves the deadline to 19 s. The isActive() test keeps late progress from reviving a timer
    // that was stopped on purpose.
    if (!m_reported && m_timer->isActive())
        m_timer->start(m_timeoutMs);
}

void NetworkHelper::OnReplyFinished(QNetworkReply* reply)
{
    // A reply that is no longer the current one is only released; its outcome has been reported or
    // does not count.
    if (m_reported || reply != m_reply) {
        if (reply)
            reply->deleteLater();
        return;
    }
    m_timer->stop();
    // The error and status are tested before checkComplete(), which takes in the bytes still
    // buffered and may pass them to the writer. A failed or redirected reply therefore adds
    // nothing more.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A redirection is not followed, and its own body is not what was asked for.
    if (reply->error() != QNetworkReply::NoError || (status >= 300 && status < 400) || !m_body.checkComplete(reply))
        report(NetworkHelperCode::ReplyError, QByteArray());
    else
        report(NetworkHelperCode::Ok, m_body.takeData());
}

void NetworkHelper::OnTimer()
{
    if (m_reported)
        return;
    m_timer->stop();
    // Cut the reply off first so that its end reports nothing.
    disconnect(m_manager, &QNetworkAccessManager::finished, this, &NetworkHelper::OnReplyFinished);
    // abort() emits finished at once, inside the call. Were the signals still connected,
    // OnReplyFinished() would report ReplyError before the Timeout below.
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
    }
    report(NetworkHelperCode::Timeout, QByteArray());
}

void NetworkHelper::report(int code, QByteArray body)
{
    // Set before the callback and before abort(), so that anything either of them triggers finds
    // the outcome already settled.
    m_reported = true;
    m_timer->stop();
    // The member is cleared first and the work goes on with a local pointer, because abort() can
    // emit signals synchronously. The reply is released with deleteLater() since this may be
    // running inside one of its own signals.
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        if (!reply->isFinished()) {
            // Nothing more of it is wanted, and its end must report nothing.
            disconnect(m_manager, &QNetworkAccessManager::finished, this, &NetworkHelper::OnReplyFinished);
            reply->abort();
        }
        reply->deleteLater();
    }
    if (m_callback)
        m_callback(code, body, m_userData);
    // Deletion waits for the event loop because the slot that called report() is still on the
    // stack.
    deleteLater();
}

void NetworkHelper::downloadFile(const QString& url, const QString& fileName, FileCallback callback, void* userData)
{
    // This refusal calls back before downloadFile() returns, whereas the other outcomes arrive
    // later from the event loop.
    if (url.isEmpty() || fileName.isEmpty()) {
        if (callback)
            callback(NetworkHelperCode::BadArgument, QStringLiteral("url or fileName is NULL."), QString(), userData);
        return;
    }
    auto* context = new DownloadFileContext(url, fileName, callback, userData);
    auto* helper = new NetworkHelper(url, &NetworkHelper::writeDownloadedFile, context, kDownloadTimeoutMs);
    // The writer holds a bare pointer into the context. It stays valid because
    // writeDownloadedFile() frees the context only after report() has disconnected the reply, so
    // no chunk can follow.
    DownloadFile* file = &context->file;
    helper->setBodyWriter([file](const QByteArray& chunk) { return file->write(chunk); });
    helper->run();
}

void NetworkHelper::writeDownloadedFile(int code, QByteArray& body, void* userData)
{
    auto* context = static_cast<DownloadFileContext*>(userData);
    int result = NetworkHelperCode::ReplyError;
    QString message;
    QString path;
    DownloadFile& file = context->file;
    if (code == NetworkHelperCode::Ok)
        file.commit();
    else
        file.discard();
    // Tested after commit() or discard() and ahead of the network code, so an error recorded by
    // the file wins. A chunk the file refused reaches this point as a plain ReplyError and would
    // otherwise be blamed on the network.
    if (file.error() != DownloadFile::Error::None) {
        result = NetworkHelperCode::FileError;
        message = QStringLiteral("Open file for write error.");
    } else if (code == NetworkHelperCode::Ok) {
        result = NetworkHelperCode::Ok;
        path = context->fileName;
    } else if (code == NetworkHelperCode::Timeout) {
        result = NetworkHelperCode::Timeout;
        message = QStringLiteral("Not received reply unitl timeout.");
    } else {
        message = QStringLiteral("Network reply error.");
    }
    if (context->callback)
        context->callback(result, message, path, context->userData);
    // The context ends here, after the caller's callback has used its fields; this function must
    // therefore run just once per download.
    delete context;
}

bool removeDirectory()
{
    QDir dir(StoragePaths::oneShotDir());
    if (!dir.exists())
        return true;
    // removeRecursively() carries on past an entry it cannot delete, so false may leave a partly
    // emptied folder.
    return dir.removeRecursively();
}
