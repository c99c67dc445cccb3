/*
 * Keeps two maps of tasks under one mutex: m_tasks, which says what task a lesson id names now,
 * and m_running, which lists runs handed to the pool. addTask makes a task with a fresh run
 * number, insertTask puts it under its id and links its signals, startTask enters it in m_running
 * and queues it, and a queued runEnded takes it out again. A task is deleted once neither map
 * holds it, whichever of them lets go last. initPool has to come before startTask, pauseTask and
 * cancelTask, which return false without a pool.
 */
#include "learning/download/downloadmanager.h"

#include "learning/download/downloadlistener.h"
#include "learning/download/downloadtask.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutexLocker>
#include <QSet>
#include <QThreadPool>

#include <climits>

DownLoadManager* DownLoadManager::instance()
{
    static DownLoadManager manager;
    return &manager;
}

DownLoadManager::DownLoadManager()
{
    // Copies must not outlive the application object their reports go to.
    if (QCoreApplication::instance())
        qAddPostRoutine(&DownLoadManager::shutdownAtExit);
}

DownLoadManager::~DownLoadManager()
{
    if (shutdown(kShutdownWaitMs))
        delete m_pool;
    // Otherwise a copy still runs: its pool and task are left to the process's end rather than
    // waited for without limit.
}

void DownLoadManager::shutdownAtExit()
{
    instance()->shutdown(kShutdownWaitMs);
}

int DownLoadManager::taskIdOf(const QString& lessonId)
{
    // Ten digits always fit in a qlonglong, so the conversion below cannot overflow: "2147483648"
    // converts and is then refused as above INT_MAX, while "0000000007" gives 7.
    if (lessonId.isEmpty() || lessonId.size() > 10)
        return 0;
    // The digits are checked by hand because toLongLong would also accept a sign or surrounding
    // spaces, as in "+5".
    for (const QChar c : lessonId) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    const qlonglong value = lessonId.toLongLong();
    return value >= 1 && value <= INT_MAX ? int(value) : 0;
}

void DownLoadManager::initPool()
{
    if (m_pool)
        return;
    m_pool = new QThreadPool();
    m_pool->setMaxThreadCount(kMaxThreads);
}

int DownLoadManager::addTask(const DownLoadTaskInfo& info, int* runId)
{
    const int taskId = taskIdOf(info.id);
    if (taskId <= 0)
        return -1;
    int run = 0;
    {
        QMutexLocker lock(&m_mapLock);
        m_lastTaskId = taskId;
        run = ++m_lastRunId;
    }
    auto* task = new DownLoadTask(taskId, run);
    task->setTaskInfo(info);
    if (!insertTask(taskId, task)) {
        delete task;
        return -1;
    }
    if (runId)
        *runId = run;
    return taskId;
}

bool DownLoadManager::isUnused(const DownLoadTask* task) const
{
    // Compares pointers instead of asking whether the id is present: when run 2 has replaced run 1
    // under id 7, the id is still in the map but no longer names run 1's task.
    return m_tasks.value(task->taskId()) != task && !m_running.contains(task->runId());
}

bool DownLoadManager::insertTask(int taskId, DownLoadTask* task)
{
    if (!task)
        return false;
    DownLoadTask* replaced = nullptr;
    {
        QMutexLocker lock(&m_mapLock);
        DownLoadTask* old = m_tasks.value(taskId);
        // Must precede the isUnused check below, which would otherwise find the old task still
        // named and never let it be deleted here.
        m_tasks.insert(taskId, task);
        if (old && old != task) {
            // Never left running unseen: the old copy stops and reports paused under its run.
            old->stop();
            old->cancel();
            if (isUnused(old))
                replaced = old;
        }
    }
    delete replaced;

    DownLoadListener* listener = task->listener();
    // These links have to exist before startTask, or the first reports of the run would reach
    // nobody.
    connect(listener, &DownLoadListener::sigFinished, this, &DownLoadManager::sigFinished);
    connect(listener, &DownLoadListener::sigdownloadProgress, this, &DownLoadManager::sigdownloadProgress);
    connect(listener, &DownLoadListener::sigStarted, this, &DownLoadManager::sigStarted);
    connect(listener, &DownLoadListener::sigPaused, this, &DownLoadManager::sigPaused);
    connect(listener, &DownLoadListener::sigError, this, &DownLoadManager::sigError);
    return true;
}

bool DownLoadManager::startTask(int taskId)
{
    DownLoadTask* task = nullptr;
    {
        QMutexLocker lock(&m_mapLock);
        task = m_tasks.value(taskId);
        if (!m_pool || !task || m_running.contains(task->runId()))
            return false;
        // Entered before the pool gets the task: until runEnded takes it out, isUnused stays false
        // and removeTask cannot delete what a pool thread is about to use.
        m_running.insert(task->runId(), task);
    }
    const int run = task->runId();
    m_pool->start(
        [this, task, run] {
            task->run();
            // Queued behind the run's own reports; the task is not touched after this.
            QMetaObject::invokeMethod(this, [this, run] { runEnded(run); }, Qt::QueuedConnection);
        },
        0);
    return true;
}

void DownLoadManager::runEnded(int runId)
{
    DownLoadTask* unused = nullptr;
    {
        QMutexLocker lock(&m_mapLock);
        // Gives null when shutdown has already emptied the maps and this note arrives late. A task
        // its id still names stays in m_tasks for removeTask to delete.
        DownLoadTask* task = m_running.take(runId);
        if (task && isUnused(task))
            unused = task;
    }
    delete unused;
}

bool DownLoadManager::pauseTask(int taskId)
{
    {
        QMutexLocker lock(&m_mapLock);
        DownLoadTask* task = m_tasks.value(taskId);
        if (!m_pool || !task)
            return false;
        task->stop();
        task->cancel();
    }
    // Called after the lock's scope has closed, since removeTask takes the same non-recursive
    // mutex and would deadlock.
    return removeTask(taskId);
}

bool DownLoadManager::cancelTask(int taskId)
{
    {
        QMutexLocker lock(&m_mapLock);
        DownLoadTask* task = m_tasks.value(taskId);
        if (!m_pool || !task)
            return false;
        task->cancel();
    }
    return removeTask(taskId);
}

bool DownLoadManager::removeTask(int taskId)
{
    DownLoadTask* unused = nullptr;
    {
        QMutexLocker lock(&m_mapLock);
        DownLoadTask* task = m_tasks.take(taskId);
        if (!task)
            return false;
        if (isUnused(task))
            unused = task;
    }
    delete unused;
    return true;
}

bool DownLoadManager::shutdown(int msecs)
{
    {
        // Both maps are walked: a task never started is only in m_tasks, and a replaced or removed
        // one that still runs is only in m_running.
        QMutexLocker lock(&m_mapLock);
        for (DownLoadTask* task : m_tasks)
            task->stop(), task->cancel();
        for (DownLoadTask* task : m_running)
            task->stop(), task->cancel();
    }
    if (m_pool && !m_pool->waitForDone(msecs))
        return false;
    // Every run has ended: no thread uses a task any more.
    QSet<DownLoadTask*> tasks;
    {
        // The wait delivers no queued calls to its own thread, so ended runs may still be listed
        // in m_running. The set keeps a task found in both maps from being deleted twice.
        QMutexLocker lock(&m_mapLock);
        for (DownLoadTask* task : m_tasks)
            tasks.insert(task);
        for (DownLoadTask* task : m_running)
            tasks.insert(task);
        m_tasks.clear();
        m_running.clear();
    }
    qDeleteAll(tasks);
    return true;
}

int DownLoadManager::runningCount() const
{
    QMutexLocker lock(&m_mapLock);
    return m_running.size();
}
