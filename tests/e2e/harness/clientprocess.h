#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// One installation of the end-to-end client under a work folder of the test, and its runs:
//   app/       the program (hard-linked, else copied: through a symbolic link the program would
//              take the build folder for its application folder) and its config.ini
//   home/      a fresh home folder (documents, data and configuration below it)
//   run/       a 0700 runtime folder: the single-instance lock and the driver's socket
//   client-N.log  what run N printed (standard output and error together)
class ClientProcess
{
public:
    explicit ClientProcess(const QString& workFolder);
    ~ClientProcess();
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    // Puts the program into app/ and writes app/config.ini with `configLines` under [config].
    bool install(const QString& program, const QStringList& configLines, QString* error);

    // Starts a run on the current X display; false when the process did not start.
    bool start(QString* error);
    bool isRunning() const;
    qint64 pid() const;
    // Kills the run with SIGKILL and reaps it.
    void kill();
    // Waits for the run to end by itself: true with its exit code when it ended normally in time.
    bool waitForExit(int msecs, int* exitCode);

    QString driverSocket() const;
    QString home() const;
    QString documents() const;
    QString appFolder() const;
    QStringList logFiles() const { return m_logFiles; }

private:
    QString m_work;
    QProcess* m_process = nullptr;
    QStringList m_logFiles;
};
