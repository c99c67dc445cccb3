#pragma once

#include <QObject>
#include <QString>

// Speaks for one copy: the copier calls the on... operations on its pool thread, and each emits
// the signal of the same meaning with the task id in front and the run number at the end, so that
// the reports of an earlier copy of the same lesson can be told apart.
class DownLoadListener : public QObject
{
    Q_OBJECT
public:
    DownLoadListener(int taskId, int runId, QObject* parent = nullptr);

    int taskId() const { return m_taskId; }
    int runId() const { return m_runId; }

    void onStarted(int totalPackets);
    void onProgress(qint64 packetsWritten, qint64 totalPackets);
    void onPaused(int packetsWritten);
    void onError(const QString& text);
    void onFinished();

signals:
    void sigdownloadProgress(int nTaskId, qlonglong bytesReceived, qlonglong bytesTotal, int nRunId);
    void sigFinished(int nTaskId, int nRunId);
    void sigStarted(int nTaskId, int size, int nRunId);
    void sigPaused(int nTaskId, int size, int nRunId);
    void sigError(int nTaskId, QString errorInfo, int nRunId);

private:
    const int m_taskId;
    const int m_runId;
};
