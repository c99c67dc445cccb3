/*
 * Adds the task id and run number, both fixed at construction, to each report of a copy and emits
 * it at once as a signal.
 */
#include "learning/download/downloadlistener.h"

DownLoadListener::DownLoadListener(int taskId, int runId, QObject* parent)
    : QObject(parent)
    , m_taskId(taskId)
    , m_runId(runId)
{
}

void DownLoadListener::onStarted(int totalPackets)
{
    emit sigStarted(m_taskId, totalPackets, m_runId);
}

// Both numbers count packets; the signal passes them as bytesReceived and bytesTotal.
void DownLoadListener::onProgress(qint64 packetsWritten, qint64 totalPackets)
{
    emit sigdownloadProgress(m_taskId, packetsWritten, totalPackets, m_runId);
}

void DownLoadListener::onPaused(int packetsWritten)
{
    emit sigPaused(m_taskId, packetsWritten, m_runId);
}

void DownLoadListener::onError(const QString& text)
{
    emit sigError(m_taskId, text, m_runId);
}

void DownLoadListener::onFinished()
{
    emit sigFinished(m_taskId, m_runId);
}
