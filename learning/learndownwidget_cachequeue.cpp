// The offline cache queue of the learning page: lessons from the lesson window's cache dialog, at
// most two download places, the road from a lesson id through its download address to a running
// copy, the manager's reports, pause and resume, and the flush of the cache records.
#include "learning/learndownwidget.h"

#include "core/context/contexttask.h"
#include "core/store/cacherecord.h"
#include "learning/download/downloadmanager.h"
#include "learning/downloadlistwidget.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

namespace {

constexpr int kAudioLesson = 2;

QString lessonIdOf(int taskId)
{
    return QStringLiteral("%1").arg(taskId);
}

} // namespace

QString LearnDownWidget::failureText()
{
    return QStringLiteral("资源超时，请重新缓存");
}

// --- tiles ---

void LearnDownWidget::setTileState(const QString& id, int state)
{
    for (DownLoadListWidget* tile : qAsConst(m_tiles)) {
        if (tile->getId() == id) {
            tile->setState(state);
            return;
        }
    }
}

void LearnDownWidget::setTileInfo(const QString& id, const QString& info)
{
    for (DownLoadListWidget* tile : qAsConst(m_tiles)) {
        if (tile->getId() == id) {
            tile->setInfo(info);
            return;
        }
    }
}

// --- places ---

void LearnDownWidget::takePlace(const QString& id, Place place)
{
    m_places.insert(id, place);
    QMutexLocker lock(&m_activeLock);
    if (!m_activeIds.contains(id))
        m_activeIds.append(id);
}

bool LearnDownWidget::releasePlace(const QString& id)
{
    if (!m_places.remove(id))
        return false;
    QMutexLocker lock(&m_activeLock);
    m_activeIds.removeAll(id);
    return true;
}

int LearnDownWidget::placesTaken() const
{
    return m_places.size() + m_stoppingRuns.size();
}

bool LearnDownWidget::isCurrentRun(const QString& id, int runId) const
{
    return runId != 0 && m_currentRun.value(id) == runId;
}

bool LearnDownWidget::endOfRun(const QString& id, int runId)
{
    if (m_stoppingRuns.remove(runId))
        return true;
    const auto it = m_places.constFind(id);
    if (it != m_places.cend() && it->phase == Place::Copying && it->run == runId)
        return releasePlace(id);
    return false;
}

// --- the queue ---

void LearnDownWidget::slotCacheDownButtonClicked(QStringList ids)
{
    QStringList lessons;
    for (const QString& id : qAsConst(ids)) {
        // Only ids that name a download task; anything else is refused here.
        if (DownLoadManager::taskIdOf(id) > 0 && !lessons.contains(id))
            lessons << id;
    }
    if (lessons.isEmpty())
        return;
    for (const QString& id : qAsConst(lessons))
        ContextTask::addCacheRecord(id, QString(), QString());
    ContextTask::saveCacheInfo(lessons);
    enqueueDownloads(lessons);
}

void LearnDownWidget::enqueueDownloads(const QStringList& ids)
{
    for (const QString& id : ids) {
        if (DownLoadManager::taskIdOf(id) <= 0 || m_places.contains(id) || m_waitingIds.contains(id))
            continue;
        m_waitingIds.append(id);
    }
    startNextDownload();
}

void LearnDownWidget::startNextDownload()
{
    while (!m_waitingIds.isEmpty() && placesTaken() < kPlaces) {
        const QString head = m_waitingIds.takeFirst();
        takePlace(head, Place { Place::AddressOut, 0 });
        ContextTask::getCourseDownUrl(head, 1, true);
    }
}

void LearnDownWidget::slotGetCourseCachePath(bool ok, QStringList reply, int curriculumType)
{
    const QString id = reply.value(0);
    const auto place = m_places.find(id);
    // A reply for no lesson, or for one that no longer waits for its address, starts nothing.
    if (id.isEmpty() || place == m_places.end() || place->phase != Place::AddressOut)
        return;
    const QString address = reply.value(2);
    if (!ok || address.isEmpty()) {
        failDownload(id);
        return;
    }
    if (ContextTask::getCacheState(id) != CacheWaiting) {
        // The record went away meanwhile: nothing to download.
        releasePlace(id);
        startNextDownload();
        return;
    }

    const QString prefix = QStringLiteral("%1_%2_").arg(id).arg(QDateTime::currentMSecsSinceEpoch());
    const QString ending = curriculumType == kAudioLesson ? QStringLiteral(".mp3") : QStringLiteral(".mp4");
    const QString folder = ContextTask::getCacheFilesPath();
    const QString playFile = folder + prefix + QStringLiteral("pl") + ending;
    const QString titleFile = folder + prefix + QStringLiteral("tl") + ending;
    const qint64 endTime = reply.value(3).toLongLong();

    DownLoadTaskInfo info;
    info.url = address;
    info.id = id;
    info.savePath = playFile;
    info.reserved = 0;
    DownLoadManager* manager = DownLoadManager::instance();
    int run = 0;
    const int taskId = manager->addTask(info, &run);
    if (taskId <= 0) {
        failDownload(id);
        return;
    }
    m_currentRun.insert(id, run);
    place->phase = Place::Copying;
    place->run = run;
    manager->startTask(taskId);
    ContextTask::prepareCacheRecord(id, titleFile, playFile, endTime);
    ContextTask::setCacheState(id, CacheDownloading);
    setTileState(id, DownLoadListWidget::Caching);
}

void LearnDownWidget::failDownload(const QString& id)
{
    ContextTask::setCacheState(id, CachePaused);
    setTileInfo(id, failureText());
    if (releasePlace(id))
        startNextDownload();
}

void LearnDownWidget::slotDownStatebuttonClicked(QString id, int action)
{
    switch (action) {
    case DownLoadListWidget::Start:
        if (m_places.contains(id) || m_waitingIds.contains(id))
            return;  // on its way already
        // Whatever an earlier copy of the lesson still reports is of no account any more.
        m_currentRun.remove(id);
        ContextTask::setCacheState(id, CacheWaiting);
        enqueueDownloads({ id });
        if (!m_refreshTimer->isActive())
            m_refreshTimer->start();
        break;
    case DownLoadListWidget::Pause:
        pauseDownload(id);
        break;
    default:
        playFromCache(id);
        break;
    }
}

void LearnDownWidget::pauseDownload(const QString& id)
{
    m_waitingIds.removeAll(id);
    const auto place = m_places.constFind(id);
    if (place != m_places.cend()) {
        if (place->phase == Place::AddressOut) {
            releasePlace(id);
        } else if (place->phase == Place::Copying) {
            // The copy keeps the place until it has stopped and reported.
            m_stoppingRuns.insert(place->run);
            releasePlace(id);
            DownLoadManager::instance()->pauseTask(DownLoadManager::taskIdOf(id));
        }
        // A finished copy being wrapped keeps its place until the wrap has answered.
    }
    ContextTask::setCacheState(id, CachePaused);
    startNextDownload();
}

// --- reports of the download manager ---

void LearnDownWidget::slotStarted(int taskId, int size, int runId)
{
    const QString id = lessonIdOf(taskId);
    if (!isCurrentRun(id, runId))
        return;
    ContextTask::setCacheTotalFrame(id, size);
    startFlushThread();
}

void LearnDownWidget::slotProgressUpdate(int taskId, qulonglong received, qulonglong, int runId)
{
    const QString id = lessonIdOf(taskId);
    if (isCurrentRun(id, runId))
        ContextTask::setCacheFrame(id, qint64(received));
}

void LearnDownWidget::slotStoped(int taskId, int size, int runId)
{
    const QString id = lessonIdOf(taskId);
    const bool freed = endOfRun(id, runId);
    if (isCurrentRun(id, runId)) {
        // The partial file goes into its ".zeb" file; the lesson is paused.
        ContextTask::setCacheFrame(id, size);
        ContextTask::wrapPausedCacheFile(id);
    }
    if (freed)
        startNextDownload();
}

void LearnDownWidget::slotError(int taskId, QString, int runId)
{
    const QString id = lessonIdOf(taskId);
    const bool freed = endOfRun(id, runId);
    if (isCurrentRun(id, runId)) {
        ContextTask::setCacheState(id, CachePaused);
        setTileInfo(id, failureText());
        DownLoadManager::instance()->cancelTask(taskId);
    }
    if (freed)
        startNextDownload();
}

void LearnDownWidget::slotDownloadFinished(int taskId, int runId)
{
    const QString id = lessonIdOf(taskId);
    if (!isCurrentRun(id, runId)) {
        if (endOfRun(id, runId))
            startNextDownload();
        return;
    }
    // The copy is whole: it keeps its place (or, paused too late, takes it back) until the
    // context has wrapped the file.
    if (m_stoppingRuns.remove(runId) || !m_places.contains(id))
        takePlace(id, Place { Place::Wrapping, runId });
    else
        m_places[id].phase = Place::Wrapping;
    ContextTask::dealCacheDownFinished(id);
    DownLoadManager::instance()->cancelTask(taskId);
}

void LearnDownWidget::slotCacheDownFinished(bool ok, QString id)
{
    const auto place = m_places.constFind(id);
    if (place == m_places.cend() || place->phase != Place::Wrapping)
        return;
    releasePlace(id);
    m_currentRun.remove(id);
    if (ok) {
        setTileState(id, DownLoadListWidget::Finished);
        setTileInfo(id, QString());
    } else {
        // The context kept the plain file and left the lesson paused.
        setTileState(id, DownLoadListWidget::Paused);
    }
    bool idle = false;
    {
        QMutexLocker lock(&m_activeLock);
        idle = m_activeIds.isEmpty();
    }
    if (idle)
        stopFlushThread();
    startNextDownload();
}

// --- flush, pause everything, close ---

void LearnDownWidget::slotUpdateSqltimeout()
{
    const QList<QStringList> rows = ContextTask::getCacheList();
    for (const QStringList& row : rows) {
        const QString id = row.value(0);
        bool active = false;
        {
            QMutexLocker lock(&m_activeLock);
            active = m_activeIds.contains(id);
        }
        if (active)
            ContextTask::saveCacheFrame(id, ContextTask::getCacheFrame(id));
        ContextTask::saveCacheState(id);
    }
}

void LearnDownWidget::on_pushButton_allPause_clicked()
{
    // Every lesson that waits or holds a place, and every tile that shows one.
    QStringList ids = m_waitingIds;
    for (auto it = m_places.cbegin(); it != m_places.cend(); ++it) {
        if (it->phase != Place::Wrapping)
            ids << it.key();
    }
    const int count = m_tiles.size();
    for (int i = 0; i < count; ++i) {
        DownLoadListWidget* tile = m_tiles.at(i);
        if (tile->getState() == DownLoadListWidget::Caching || tile->getState() == DownLoadListWidget::Waiting) {
            tile->setState(DownLoadListWidget::Paused);
            ids << tile->getId();
        }
    }
    ids.removeDuplicates();
    for (const QString& id : qAsConst(ids))
        slotDownStatebuttonClicked(id, DownLoadListWidget::Pause);
}

void LearnDownWidget::slotButtonCloseClicked()
{
    on_pushButton_allPause_clicked();
    // The state of every cached lesson (each has its tile when the cache view is built).
    QStringList ids;
    for (const QStringList& row : ContextTask::getCacheList())
        ids << row.value(0);
    for (DownLoadListWidget* tile : qAsConst(m_tiles))
        ids << tile->getId();
    ids.removeDuplicates();
    for (const QString& id : qAsConst(ids))
        ContextTask::saveCacheState(id);
    m_todayIds.clear();
    m_cachePlayIds.clear();
    stopFlushThread();
}
