/*
 * Polls a status cell that the updater monitor writes. A hand-over gets a fresh cell, and the
 * check re-arms a single-shot timer until it emits the result. The check counter doubles as the
 * busy flag.
 */
#include "shell/updaterlauncher.h"

UpdaterLauncher::UpdaterLauncher(QObject* parent)
    : QObject(parent)
    , m_status(new QAtomicInt(UpdateMonitorIdle))
{
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, &UpdaterLauncher::check);
}

void UpdaterLauncher::start(const QString& program, const QStringList& arguments, UpdatePrompt prompt)
{
    if (isChecking())
        return;
    m_program = program;
    m_arguments = arguments;
    m_prompt = prompt;
    // A fresh cell: a monitor of an earlier hand-over may still write into the old one.
    m_status = UpdateCell(new QAtomicInt(UpdateMonitorIdle));
    startUpdateMonitor(m_program, m_arguments, m_status, m_prompt);
    m_checks = 0;
    check();
}

void UpdaterLauncher::check()
{
    ++m_checks;
    const int status = m_status->loadAcquire();
    if (status == UpdaterStarted) {
        // Reset before the signal, so that a slot may start a new hand-over.
        m_checks = 0;
        emit finished(true);
        return;
    }
    if (status == UpdaterStartFailed)
        startUpdateMonitor(m_program, m_arguments, m_status, m_prompt);
    // If the cell never changes, checks run at about 0, 1, 2 and 3 seconds, and the fourth reports
    // failure.
    if (m_checks >= kChecks) {
        m_checks = 0;
        emit finished(false);
        return;
    }
    m_next.start(status == UpdaterStartFailed ? 0 : kCheckIntervalMs);
}
