#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

class DownLoadListener;
class DownLoadManager;

// Keeps the reports of copies in the order they came, from whatever thread reports them, with the
// milliseconds since the recorder was made.
class CopyRecorder : public QObject
{
    Q_OBJECT
public:
    struct Report
    {
        QString kind;   // started, progress, paused, error, finished
        int taskId = 0;
        qint64 first = 0;   // started: total; progress: written; paused: written
        qint64 second = 0;  // progress: total
        QString text;       // error
        int runId = 0;
        qint64 ms = 0;
    };

    CopyRecorder();
    // Reports of a listener, taken on the thread that makes them.
    void watch(DownLoadListener* listener);
    // Reports of the manager, on the GUI thread.
    void watch(DownLoadManager* manager);

    QList<Report> reports() const;
    QList<Report> reportsOf(int taskId, int runId = 0) const;
    // The kinds in order, progress reports left out.
    QStringList kinds(int taskId = 0, int runId = 0) const;
    // The end (paused, error or finished) of a task's run, or an empty kind.
    Report end(int taskId = 0, int runId = 0) const;
    qint64 elapsed() const { return m_clock.elapsed(); }
    void clear();

private:
    void add(Report report);

    mutable QMutex m_mutex;
    QList<Report> m_reports;
    QElapsedTimer m_clock;
};
