#pragma once

#include "learning/download/downloadtaskinfo.h"

#include <QObject>
#include <QRunnable>
#include <QString>

#include <atomic>

class DownLoadListener;
class DownLoadLoader;

// One run of the stream copier for one lesson, made on the GUI thread by the download manager and
// run once on its pool. The manager owns it (the pool never deletes it) and keeps it until its
// run has ended and no id names it any more, so that a pause or cancel never reaches a deleted
// task. Its listener reports under the task id and the run number.
class DownLoadTask : public QRunnable, public QObject
{
public:
    DownLoadTask(int taskId, int runId);
    ~DownLoadTask() override;

    void setTaskInfo(const DownLoadTaskInfo& info);
    // Raises the copier's stop flag: a copy that runs ends at its next packet or network wait,
    // one that has not begun ends at once.
    void stop();
    // Takes back a run that has not begun: it then returns at once and reports nothing. True
    // when that happened (now or earlier).
    bool cancel();
    void run() override;

    int taskId() const { return m_taskId; }
    int runId() const { return m_runId; }
    DownLoadListener* listener() const { return m_listener; }

private:
    enum Phase : int { Waiting, Running, Cancelled };

    const int m_taskId;
    const int m_runId;
    QString m_url;
    QString m_id;
    QString m_savePath;
    int m_reserved = 0;
    DownLoadListener* m_listener = nullptr;
    DownLoadLoader* m_loader = nullptr;
    std::atomic<int> m_phase { Waiting };
};
