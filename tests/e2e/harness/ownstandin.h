#pragma once

#include "tests/support/standin.h"

#include <QString>

#include <memory>

// A stand-in service of the test's own (`standin.py start` with its own info file and work
// folder), so that the test can stop it without touching the one the other tests share.
class OwnStandIn
{
public:
    explicit OwnStandIn(const QString& workFolder);
    ~OwnStandIn();
    OwnStandIn(const OwnStandIn&) = delete;
    OwnStandIn& operator=(const OwnStandIn&) = delete;

    bool start(QString* error);
    // Stops it; true once its port refuses connections.
    bool stop();
    bool isRunning() const { return m_control != nullptr; }

    // Control calls and the request log (default scope).
    StandIn& control() { return *m_control; }
    int port() const { return m_port; }
    int udpPort() const { return m_udpPort; }
    QString logPath() const;
    QString mediaPath(const QString& name) const;

private:
    QString m_work;
    QString m_info;
    std::unique_ptr<StandIn> m_control;
    int m_port = 0;
    int m_udpPort = 0;
};
