#pragma once

#include "api/requestsigner.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QTimer;

// One signed request to the service's API, sent and waited for on the calling thread (at most
// 10000 ms). Also holds the process-wide request credentials, guarded by one mutex.
//
// Use: construct, setUrl, one get() or post(), destroy.
class HttpFunc : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 10000;

    explicit HttpFunc(QObject* parent = nullptr);
    ~HttpFunc() override;

    void setUrl(const QString& url);
    QString url() const { return m_url; }

    // Signed GET of the stored URL; canonical is the request's canonical parameter string.
    // body is written only on HttpResult::Ok.
    int get(const QByteArray& canonical, QByteArray& body);
    // Signed form POST; md5 is the raw 16-byte MD5 of the request's canonical string.
    int post(const QByteArray& formBody, const QByteArray& md5, QByteArray& body);

    static void setAk(const QString& ak);
    static void setSk(const QString& sk);
    static void setUid(const QString& uid);
    static void setDevice(const QString& deviceId);
    // Empty keys and the guest user id.
    static void setGuestCredentials();
    static RequestCredentials credentials();
    static QString guestUid();

    // The signed query of a web link below the passport base URL (empty for a guest).
    static QString buildSignedQuery(const QString& callbackUrl);

    // Tests shorten the wait; 0 restores the default.
    static void setTimeoutForTesting(int ms);

signals:
    void sigHttpTimeout();
    void sigHttpReplyErrorCode(int status);

public slots:
    void slotRequestTimeout();

private:
    QNetworkReply* buildGetRequest(const QByteArray& canonical);
    QNetworkReply* buildPostRequest(const QByteArray& formBody, const QByteArray& md5);
    bool prepareRequest(QNetworkRequest& request, const QString& verb, const QByteArray& contentHash,
                        int contentLength, const RequestCredentials& creds);
    int waitFor(QNetworkReply* reply, QByteArray& body);

    QNetworkAccessManager* m_manager;
    QTimer* m_requestTimer;
    QString m_url;
};
