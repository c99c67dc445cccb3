/*
 * Turns the signals of a listener or of the manager into one list of Report entries, which tests
 * then filter by task and run. Both watch overloads feed add, the one place that appends. One
 * mutex guards the list, since a listener may report from a copy's thread while the test thread
 * reads.
 */
#include "tests/learning/common/copyrecorder.h"

#include "learning/download/downloadlistener.h"
#include "learning/download/downloadmanager.h"

#include <QMutexLocker>

CopyRecorder::CopyRecorder()
{
    m_clock.start();
}

// The time is taken under the lock, so list order and ms agree even when several threads report at
// once.
void CopyRecorder::add(Report report)
{
    QMutexLocker lock(&m_mutex);
    report.ms = m_clock.elapsed();
    m_reports.append(report);
}

void CopyRecorder::watch(DownLoadListener* listener)
{
    // An automatic connection would queue reports made on another thread until the recorder's
    // thread ran its event loop. A direct one runs add at the moment of the report, so ms is the
    // true time of it.
    const auto direct = Qt::DirectConnection;
    connect(listener, &DownLoadListener::sigStarted, this,
            [this](int id, int total, int run) { add({ "started", id, total, 0, {}, run }); }, direct);
    connect(listener, &DownLoadListener::sigdownloadProgress, this,
            [this](int id, qlonglong done, qlonglong total, int run) { add({ "progress", id, done, total, {}, run }); },
            direct);
    connect(listener, &DownLoadListener::sigPaused, this,
            [this](int id, int written, int run) { add({ "paused", id, written, 0, {}, run }); }, direct);
    connect(listener, &DownLoadListener::sigError, this,
            [this](int id, const QString& text, int run) { add({ "error", id, 0, 0, text, run }); }, direct);
    connect(listener, &DownLoadListener::sigFinished, this,
            [this](int id, int run) { add({ "finished", id, 0, 0, {}, run }); }, direct);
}

void CopyRecorder::watch(DownLoadManager* manager)
{
    connect(manager, &DownLoadManager::sigStarted, this,
            [this](int id, int total, int run) { add({ "started", id, total, 0, {}, run }); });
    connect(manager, &DownLoadManager::sigdownloadProgress, this,
            [this](int id, qulonglong done, qulonglong total, int run) {
                // Braced initialisation does not allow narrowing from unsigned to qint64, hence
                // the casts.
                add({ "progress", id, qint64(done), qint64(total), {}, run });
            });
    connect(manager, &DownLoadManager::sigPaused, this,
            [this](int id, int written, int run) { add({ "paused", id, written, 0, {}, run }); });
    connect(manager, &DownLoadManager::sigError, this,
            [this](int id, const QString& text, int run) { add({ "error", id, 0, 0, text, run }); });
    connect(manager, &DownLoadManager::sigFinished, this,
            [this](int id, int run) { add({ "finished", id, 0, 0, {}, run }); });
}

QList<CopyRecorder::Report> CopyRecorder::reports() const
{
    QMutexLocker lock(&m_mutex);
    return m_reports;
}

QList<CopyRecorder::Report> CopyRecorder::reportsOf(int taskId, int runId) const
{
    QList<Report> out;
    // The loop walks a copy, so the lock is already released and reporting threads are not held up
    // by the filter. An id of 0 matches everything.
    for (const Report& r : reports()) {
        if ((taskId == 0 || r.taskId == taskId) && (runId == 0 || r.runId == runId))
            out << r;
    }
    return out;
}

QStringList CopyRecorder::kinds(int taskId, int runId) const
{
    QStringList out;
    for (const Report& r : reportsOf(taskId, runId)) {
        if (r.kind != QLatin1String("progress"))
            out << r.kind;
    }
    return out;
}

CopyRecorder::Report CopyRecorder::end(int taskId, int runId) const
{
    // The first matching end is returned; a second one would show up in kinds instead. Without an
    // end the kind is empty, so tests can poll this until the copy is over.
    for (const Report& r : reportsOf(taskId, runId)) {
        if (r.kind == QLatin1String("paused") || r.kind == QLatin1String("error") || r.kind == QLatin1String("finished"))
            return r;
    }
    return {};
}

void CopyRecorder::clear()
{
    // The clock runs on, so later reports still count from the recorder's construction.
    QMutexLocker lock(&m_mutex);
    m_reports.clear();
}
