#pragma once

#include "core/update/updatemonitor.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

// Hands an update over to the separate updater program and finds out whether it started: the
// updater monitor is started with a status cell of this object's, which is then checked on the
// GUI thread at most four times. 1 (started) ends the checks; 2 (the start failed) starts the
// monitor again at once and counts as a check; any other value is checked again a second later.
// The event loop keeps running meanwhile.
class UpdaterLauncher : public QObject
{
    Q_OBJECT
public:
    static constexpr int kChecks = 4;
    static constexpr int kCheckIntervalMs = 1000;

    explicit UpdaterLauncher(QObject* parent = nullptr);

    // Starts the hand-over; a hand-over already under way is left as it is.
    void start(const QString& program, const QStringList& arguments, UpdatePrompt prompt = nullptr);
    bool isChecking() const { return m_checks > 0; }

signals:
    // After the checks: whether the updater program started.
    void finished(bool started);

private:
    void check();

    UpdateCell m_status;
    QString m_program;
    QStringList m_arguments;
    UpdatePrompt m_prompt = nullptr;
    int m_checks = 0;
    QTimer m_next;
};
