#pragma once

#include "learning/download/downloadtaskinfo.h"

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

class DownLoadTask;
class QThreadPool;

// The one owner of the offline cache's copies: one task per lesson id, run on a pool of at most
// five threads, started, paused and cancelled by the learning page on the GUI thread. Every
// report of a copy arrives on the GUI thread as one of the five signals, with the task id (the
// lesson id's value) first and the run number last: each addTask is a run of its own, so the
// reports of an earlier copy of the same lesson can be told apart.
//
// No operation waits for a copy: pausing raises the copy's stop flag and returns; the copy ends
// at its next packet or network wait and reports paused. Tasks live until their run has ended
// and no id names them. Before the application object goes, every copy is stopped and waited
// for (bounded).
class DownLoadManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxThreads = 5;
    static constexpr int kShutdownWaitMs = 5000;

    static DownLoadManager* instance();

    // Creates the pool once; later calls do nothing.
    void initPool();
    // A new task for the lesson (not started). Returns the task id, or -1 when the lesson id is
    // not a decimal number from 1 to 2147483647. A task the id named before is stopped, and
    // goes once its run has ended. runId, when given, receives the new run's number.
    int addTask(const DownLoadTaskInfo& info, int* runId = nullptr);
    bool insertTask(int taskId, DownLoadTask* task);
    // Hands the task to the pool (it waits when all threads are busy). False without a pool, for
    // an id that names no task, or for a task started before.
    bool startTask(int taskId);
    // Stops the task's copy (it reports paused) and forgets the id.
    bool pauseTask(int taskId);
    // Forgets the id; a copy that runs goes on to its end, one still waiting never runs.
    bool cancelTask(int taskId);
    bool removeTask(int taskId);
    // Stops every copy and waits for the runs to end, at most msecs. True when all ended.
    bool shutdown(int msecs);

    // The task id of a lesson id: its value for a decimal number from 1 to 2147483647, else 0.
    static int taskIdOf(const QString& lessonId);
    // Runs handed to the pool whose end has not been seen yet.
    int runningCount() const;

signals:
    void sigFinished(int nTaskId, int nRunId);
    void sigdownloadProgress(int nTaskId, qulonglong nTotalrecived, qulonglong ntotal, int nRunId);
    void sigStarted(int nTaskId, int size, int nRunId);
    void sigPaused(int nTaskId, int size, int nRunId);
    void sigError(int nTaskId, QString errorInfo, int nRunId);

private:
    DownLoadManager();
    ~DownLoadManager() override;

    // The pool's note that a run has ended (queued to the GUI thread behind its reports).
    void runEnded(int runId);
    // Whether a task may be deleted: no id names it and no run of it is under way. Map lock held.
    bool isUnused(const DownLoadTask* task) const;
    static void shutdownAtExit();

    mutable QMutex m_mapLock;
    int m_lastTaskId = 0;
    int m_lastRunId = 0;
    QMap<int, DownLoadTask*> m_tasks;
    QHash<int, DownLoadTask*> m_running;  // by run number
    QThreadPool* m_pool = nullptr;
};
