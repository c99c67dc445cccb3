#pragma once

#include "api/downloadfile.h"
#include "api/transfercodes.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// Whole-file download (body of a GET written into a file) and upload (a file's bytes sent with
// PUT) over NetworkConnect. Results arrive through a callback with a TransferCode and a message
// for the user; in the blocking mode before the operation returns.
//
// A download streams each chunk into its file as it arrives, so memory stays bounded whatever
// the size; the file replaces its target only once the whole body has arrived as announced.
class HttpTransfer : public QObject
{
    Q_OBJECT
public:
    using ResultCallback = std::function<void(int code, QString message)>;

    static constexpr int kTimeoutMs = 10000;

    // An empty save path means defaultSaveDir(); missing folders of the path are made. The file
    // is replaced only when the download succeeded; a failure at any point leaves no file.
    static void download(const QUrl& url, QString savePath, bool async, const ResultCallback& callback,
                         const ProgressCallback& progress = ProgressCallback());
    static void upload(const QUrl& url, const QString& filePath, bool async, const ResultCallback& callback,
                       const ProgressCallback& progress = ProgressCallback());

    // The default download path: the download folder and in it a file named by today's date.
    static QString defaultSaveDir();

    // Downloads started and not yet reported.
    static int runningDownloads();

private:
    HttpTransfer(const QUrl& url, const QString& path, const ResultCallback& callback);

    void startDownload(bool async, const ProgressCallback& progress);
    void startUpload(bool async, const ProgressCallback& progress);
    bool readFile(QByteArray* data) const;
    void notify(int code, const QString& message) const;

    static void onDownloadResult(int code, QByteArray& body, QString& message, void* userData);
    static void onUploadResult(int code, QByteArray& body, QString& message, void* userData);

    ResultCallback m_callback;
    QUrl m_url;
    QString m_path;
    std::unique_ptr<DownloadFile> m_file;  // a download's file while it arrives

    static QList<HttpTransfer*> transfers;  // running downloads, owned here until reported
    static QMutex transfersMutex;
};
