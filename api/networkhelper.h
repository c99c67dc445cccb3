#pragma once

#include "api/downloadfile.h"
#include "api/replybody.h"
#include "api/transfercodes.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Fetches one address with an unsigned GET, asynchronously on the calling thread's event loop,
// and hands the outcome to a plain callback exactly once. Redirects are not followed. The object
// deletes itself once it has reported; create it with new (request() does).
//
// The body is taken in as it arrives: kept in memory up to the reply limit, or, for a file
// download, streamed into the file up to the download limit. It must match the length the
// server announced.
class NetworkHelper : public QObject
{
    Q_OBJECT
public:
    // The body is empty unless the code is NetworkHelperCode::Ok.
    using Callback = void (*)(int code, QByteArray& body, void* userData);
    // Code 0: empty message and the file written; otherwise a message and an empty path.
    using FileCallback = void (*)(int code, QString message, QString filePath, void* userData);

    static constexpr int kDownloadTimeoutMs = 10000;

    NetworkHelper(const QString& url, Callback callback, void* userData, int timeoutMs);
    ~NetworkHelper() override;

    // timeoutMs > 0: how long the fetch may go without any data arriving.
    static void request(const QString& url, Callback callback, void* userData, int timeoutMs);

    // Saves the body of url into fileName (a full path; its folder is not created), chunk by chunk
    // as it arrives. An earlier file is replaced only when the download succeeded; a failure at
    // any point leaves no file.
    static void downloadFile(const QString& url, const QString& fileName, FileCallback callback, void* userData);

    // The Callback that downloadFile passes, with its DownloadFileContext as user data.
    static void writeDownloadedFile(int code, QByteArray& body, void* userData);

    // Where a successful reply's body goes instead of memory; a refused chunk ends the fetch with
    // ReplyError. Set it before run().
    void setBodyWriter(const ReplyBody::Writer& writer);

    void run();

public slots:
    void OnReplyFinished(QNetworkReply* reply);
    void OnTimer();

private slots:
    void onMetaData();
    void onReadyRead();

private:
    void onProgress();
    void report(int code, QByteArray body);

    QNetworkAccessManager* m_manager = nullptr;
    QTimer* m_timer = nullptr;
    QString m_url;
    Callback m_callback = nullptr;
    void* m_userData = nullptr;
    int m_timeoutMs = 0;

    QNetworkReply* m_reply = nullptr;
    bool m_reported = false;
    ReplyBody::Writer m_writer;
    ReplyBody m_body;
};

// Carries one file download from NetworkHelper::downloadFile to its writer.
struct DownloadFileContext
{
    DownloadFileContext(const QString& address, const QString& name, NetworkHelper::FileCallback fileCallback,
                        void* data)
        : url(address), fileName(name), callback(fileCallback), userData(data), file(name, false)
    {
    }

    QString url;
    QString fileName;
    NetworkHelper::FileCallback callback = nullptr;
    void* userData = nullptr;
    DownloadFile file;  // the body as it arrives
};

// Removes the one-shot download folder with everything in it. True when the folder did not
// exist or is gone completely.
bool removeDirectory();
