#pragma once

#include "api/replybody.h"
#include "api/transfercodes.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QEventLoop;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// One unsigned HTTP exchange (GET, POST or PUT) with an inactivity time-out, redirect following,
// a result callback and a progress callback. Runs either blocking (a local event loop on the
// calling thread until the result has been reported) or asynchronously. The object reports
// exactly once and then deletes itself; create it with new.
//
// The body is taken in as it arrives: kept in memory up to the reply limit and handed to the
// result callback, or, with a body writer, passed on chunk by chunk (a download streaming into
// its file) up to the download limit, and the callback gets an empty body. Either way the body
// must match the length the server announced, and a redirection's body is never read.
class NetworkConnect : public QObject
{
    Q_OBJECT
public:
    using ResultCallback = void (*)(int code, QByteArray& body, QString& message, void* userData);

    // Redirect hops followed for one exchange; one more ends the exchange with NetworkError.
    static constexpr int kMaxRedirects = 10;

    // Where a redirection leads, or why it is not followed.
    struct RedirectDecision
    {
        bool follow = false;
        QUrl target;    // the resolved next address when follow is true
        QString error;  // the reason when follow is false
    };
    // current: the address that answered; location: its redirection target (may be relative);
    // hopsFollowed: redirects already followed in this exchange.
    static RedirectDecision checkRedirect(const QUrl& current, const QUrl& location, int hopsFollowed);

    NetworkConnect(const QUrl& url, int timeoutMs, ResultCallback callback, void* userData);
    ~NetworkConnect() override;

    void setProgressCallback(const ProgressCallback& progress);
    // Where a successful reply's body goes (TransferLimits::maxDownloadBytes at most); a refused
    // chunk ends the exchange with NetworkError. Set it before the request is sent.
    void setBodyWriter(const ReplyBody::Writer& writer);

    // async: true = return at once, false = block until the result callback has run.
    void get(bool async);
    void post(const QByteArray& body, bool async);
    void put(const QByteArray& body, bool async);

    static void requestGet(const QUrl& url, int timeoutMs, bool async, ResultCallback callback,
                           void* userData, const ProgressCallback& progress = ProgressCallback());
    static void requestPost(const QUrl& url, const QByteArray& body, int timeoutMs, bool async,
                            ResultCallback callback, void* userData,
                            const ProgressCallback& progress = ProgressCallback());
    static void requestPut(const QUrl& url, const QByteArray& body, int timeoutMs, bool async,
                           ResultCallback callback, void* userData,
                           const ProgressCallback& progress = ProgressCallback());

public slots:
    void slotReplyFinish(QNetworkReply* reply);
    void slotTimeout();
    void slotTransferProgress(qlonglong done, qlonglong total);

private slots:
    void slotMetaData();
    void slotReadyRead();

private:
    enum class Verb { Get, Post, Put };

    void start(Verb verb, const QByteArray& body, bool async);
    void sendHop(Verb verb, const QByteArray& body);
    void restartTimer();
    // Follows the reply's redirection when it has one; false when it has none.
    bool followRedirect(QNetworkReply* reply);
    void failBody();
    void finish(int code, QByteArray body, QString message);

    QNetworkAccessManager* m_manager = nullptr;
    QNetworkReply* m_reply = nullptr;
    QTimer* m_timer = nullptr;
    int m_timeoutMs = 0;
    bool m_async = true;
    QUrl m_url;
    ResultCallback m_callback = nullptr;
    ProgressCallback m_progress;
    void* m_userData = nullptr;
    ReplyBody::Writer m_writer;
    ReplyBody m_body;  // of the hop in progress

    int m_redirects = 0;
    bool m_reported = false;
    QPointer<QEventLoop> m_loop;  // the blocking wait, while one runs
};
