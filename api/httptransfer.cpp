/*
 * Runs each transfer as one heap object that is deleted once its result is reported. A download
 * feeds the body to a DownloadFile through the connection's body writer, and onDownloadResult
 * commits or discards it; an upload reads its file into memory and sends it with requestPut. The
 * static result handlers get their object back through the userData pointer. Downloads are also
 * listed, under a mutex, from before their start until after their callback; uploads are not.
 */
#include "api/httptransfer.h"

#include "api/networkconnect.h"
#include "core/util/storagepaths.h"

#include <QDate>
#include <QFile>
#include <QMutexLocker>

QList<HttpTransfer*> HttpTransfer::transfers;
QMutex HttpTransfer::transfersMutex;

HttpTransfer::HttpTransfer(const QUrl& url, const QString& path, const ResultCallback& callback)
    : m_callback(callback)
    , m_url(url)
    , m_path(path)
{
}

QString HttpTransfer::defaultSaveDir()
{
    return StoragePaths::downloadDir() + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

int HttpTransfer::runningDownloads()
{
    QMutexLocker lock(&transfersMutex);
    return transfers.size();
}

void HttpTransfer::download(const QUrl& url, QString savePath, bool async, const ResultCallback& callback,
                            const ProgressCallback& progress)
{
    if (url.isEmpty()) {
        if (callback)
            callback(TransferCode::BadArgument, QStringLiteral("参数（URL）为空！"));
        return;
    }
    if (savePath.isEmpty())
        savePath = defaultSaveDir();

    auto* transfer = new HttpTransfer(url, savePath, callback);
    {
        // Listed before the start, because a blocking download reports, unlists and deletes itself
        // before startDownload returns. For the same reason the pointer must not be used after
        // that call.
        QMutexLocker lock(&transfersMutex);
        transfers.append(transfer);
    }
    transfer->startDownload(async, progress);
}

void HttpTransfer::upload(const QUrl& url, const QString& filePath, bool async, const ResultCallback& callback,
                          const ProgressCallback& progress)
{
    if (url.isEmpty() || filePath.isEmpty()) {
        if (callback)
            callback(TransferCode::BadArgument, QStringLiteral("参数（URL 或 filepath）为空！"));
        return;
    }
    auto* transfer = new HttpTransfer(url, filePath, callback);
    transfer->startUpload(async, progress);
}

void HttpTransfer::startDownload(bool async, const ProgressCallback& progress)
{
    m_file = std::make_unique<DownloadFile>(m_path, true);
    auto* connection = new NetworkConnect(m_url, kTimeoutMs, &HttpTransfer::onDownloadResult, this);
    connection->setProgressCallback(progress);
    // The writer borrows the file; the transfer owns it until onDownloadResult deletes the
    // transfer.
    DownloadFile* file = m_file.get();
    connection->setBodyWriter([file](const QByteArray& chunk) { return file->write(chunk); });
    connection->get(async);
}

void HttpTransfer::startUpload(bool async, const ProgressCallback& progress)
{
    QByteArray data;
    if (!readFile(&data)) {
        notify(TransferCode::FileError, QStringLiteral("无法打开文件！"));
        // No connection exists yet to report a result, so the object ends itself here; upload()
        // does not touch it afterwards.
        delete this;
        return;
    }
    NetworkConnect::requestPut(m_url, data, kTimeoutMs, async, &HttpTransfer::onUploadResult, this, progress);
}

bool HttpTransfer::readFile(QByteArray* data) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *data = file.readAll();
    // readAll() returns whatever it got even after a read error, so without this check a cut-off
    // file would be uploaded.
    return file.error() == QFileDevice::NoError;
}

void HttpTransfer::notify(int code, const QString& message) const
{
    if (m_callback)
        m_callback(code, message);
}

void HttpTransfer::onDownloadResult(int code, QByteArray& body, QString& message, void* userData)
{
    auto* transfer = static_cast<HttpTransfer*>(userData);
    DownloadFile& file = *transfer->m_file;
    // commit() can fail too, so the file's error is looked at only afterwards and comes before the
    // transfer code: a complete body that cannot be put in place is reported as FileError, not Ok.
    if (code == TransferCode::Ok)
        file.commit();
    else
        file.discard();
    if (file.error() == DownloadFile::Error::Folder) {
        transfer->notify(TransferCode::FileError, QStringLiteral("创建目录失败！"));
    } else if (file.error() != DownloadFile::Error::None) {
        transfer->notify(TransferCode::FileError, QStringLiteral("文件无法写入！"));
    } else if (code == TransferCode::Ok) {
        transfer->notify(TransferCode::Ok, QStringLiteral("下载成功！"));
    } else if (code == TransferCode::Timeout) {
        transfer->notify(TransferCode::Timeout, message);
    } else {
        transfer->notify(TransferCode::NetworkError, QStringLiteral("网络请求失败！") + message);
    }

    {
        // The callback has already run, without the lock: QMutex is not recursive by default, so a
        // callback asking runningDownloads() would otherwise deadlock. It still counts this
        // download at that point.
        QMutexLocker lock(&transfersMutex);
        transfers.removeOne(transfer);
    }
    delete transfer;
}

void HttpTransfer::onUploadResult(int code, QByteArray& body, QString& message, void* userData)
{
    auto* transfer = static_cast<HttpTransfer*>(userData);
    if (code == TransferCode::Ok)
        transfer->notify(TransferCode::Ok, QStringLiteral("文件上传成功！"));
    else if (code == TransferCode::Timeout)
        transfer->notify(TransferCode::Timeout, QStringLiteral("请求时间过长！"));
    else
        transfer->notify(TransferCode::NetworkError, QStringLiteral("网络请求失败！\n") + message);
    delete transfer;
}
