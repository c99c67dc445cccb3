// Downloads and local steps: the offline cache's row writes and the wrap of a finished download
// (run here so that the GUI thread never waits for them), and the "save as" downloads of a
// lesson's audio or video and of an answer picture to a file the user chose.
#include "api/task.h"

#include "api/httptransfer.h"

#include <QJsonObject>
#include <QUrl>

#include <atomic>

namespace {

std::atomic<Task::SaveCacheRowStep> g_saveCacheRow { nullptr };
std::atomic<Task::WrapCacheFileStep> g_wrapCacheFile { nullptr };

} // namespace

void Task::setCacheSteps(SaveCacheRowStep saveRow, WrapCacheFileStep wrapFinished)
{
    g_saveCacheRow.store(saveRow);
    g_wrapCacheFile.store(wrapFinished);
}

void Task::saveCacheInfo()
{
    const SaveCacheRowStep saveRow = g_saveCacheRow.load();
    if (!saveRow)
        return;
    for (const QString& lessonId : m_args)
        saveRow(lessonId);
}

void Task::dealCacheDownFinished()
{
    const QString& lessonId = m_args.at(0);
    const WrapCacheFileStep wrap = g_wrapCacheFile.load();
    // The cache page learns whether the lesson really is in its cache file now.
    const bool wrapped = wrap && wrap(lessonId);
    relay(&TaskPool::sigDealCacheDownFinished, wrapped, lessonId);
}

void Task::saveAsDownload()
{
    const QString& curriculumText = m_args.at(5);
    const QString& savePath = m_args.at(6);
    QString url;
    QByteArray canonical;
    lessonAddressRequest(curriculumText, &url, &canonical);
    QString addressKey;
    switch (curriculumText.toInt()) {
    case 1:
        addressKey = QStringLiteral("playVideoUrl");
        break;
    case 2:
        addressKey = QStringLiteral("playAudioUrl");
        break;
    default:
        break;  // no address: the download ends at once with code 3
    }
    saveAddressToFile(url, canonical, addressKey, savePath);
}

void Task::getAnswerImage()
{
    const QString& key = m_args.at(2);
    const QString url = typeUrl({ key });
    const QByteArray canonical = canonicalOf({ { QStringLiteral("parselong"), key } });
    saveAddressToFile(url, canonical, QStringLiteral("ImageUrl"), m_args.at(3));
}

void Task::saveAddressToFile(const QString& url, const QByteArray& canonical, const QString& addressKey,
                             const QString& savePath)
{
    QByteArray body;
    const int result = sendGet(url, canonical, body);
    // The page that asked waits after its save dialog: a failed address request ends in a result
    // as well (no progress), never in silence.
    if (result == HttpResult::Timeout) {
        onSaveAsDownloadResult(TransferCode::Timeout, QString());
        return;
    }
    if (result != HttpResult::Ok) {
        onSaveAsDownloadResult(TransferCode::NetworkError, QString());
        return;
    }
    const Reply reply = parseReply(body);
    if (!reply.isObject || reply.code != ReplyCode::Success || !reply.data.isObject()) {
        onSaveAsDownloadResult(TransferCode::NetworkError, QString());
        return;
    }
    const QString address =
        addressKey.isEmpty() ? QString() : reply.data.toObject().value(addressKey).toString();

    HttpTransfer::download(
        QUrl(address), savePath, false, [this](int code, QString message) { onSaveAsDownloadResult(code, message); },
        [this](qint64 done, qint64 total) { slotSaveAsUpdateProgress(done, total); });
}

void Task::onSaveAsDownloadResult(int code, QString)
{
    slotSaveAsDownloadResult(qlonglong(code));
}
