#include "learning/download/downloadtask.h"

#include "learning/download/downloadlistener.h"
#include "learning/download/downloadloader.h"

DownLoadTask::DownLoadTask(int taskId, int runId)
    : m_taskId(taskId)
    , m_runId(runId)
    , m_listener(new DownLoadListener(taskId, runId))
    , m_loader(new DownLoadLoader())
{
    setAutoDelete(false);
    // Set here and not when the run begins, so that a stop raised while the run still waits in
    // the pool's queue is never forgotten.
    m_loader->setListener(m_listener);
}

DownLoadTask::~DownLoadTask()
{
    delete m_loader;
    delete m_listener;
}

void DownLoadTask::setTaskInfo(const DownLoadTaskInfo& info)
{
    m_url = info.url;
    m_id = info.id;
    m_savePath = info.savePath;
    m_reserved = info.reserved;
}

void DownLoadTask::stop()
{
    m_loader->stop();
}

bool DownLoadTask::cancel()
{
    int expected = Waiting;
    return m_phase.compare_exchange_strong(expected, Cancelled) || expected == Cancelled;
}

void DownLoadTask::run()
{
    int expected = Waiting;
    if (!m_phase.compare_exchange_strong(expected, Running))
        return;  // cancelled while it waited
    m_loader->start(m_url, m_savePath, m_reserved);
}
