#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the requests to end the program that arrive as signals (SIGTERM, as a desktop session's
// logout sends it, and SIGINT) into a Qt signal on the GUI thread, so that the program ends through
// its normal shut-down. The signal handler only writes one byte into a pipe; a socket notifier on
// the pipe's other end reports it. After the first request the default dispositions are back, so a
// second signal ends a program whose shut-down hangs.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    // Installs the handlers; the caller owns the object, and destroying it puts the default
    // dispositions back. Null while another object of this class is installed, or when the pipe
    // or the handlers could not be set up. GUI thread.
    static TerminationSignals* install(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // Whether an object of this class has its handlers in place now.
    static bool isInstalled();

signals:
    // The signal number that asked the program to end.
    void terminationRequested(int signalNumber);

private:
    TerminationSignals(int readFd, QObject* parent);
    void readPipe();

    int m_readFd = -1;
    QSocketNotifier* m_notifier = nullptr;
};
