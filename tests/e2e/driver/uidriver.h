#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// The end-to-end test build's window into the client: a local socket server that answers one
// JSON object per line with one JSON object per line (see UiQuery for the questions). It only
// reads the widget tree; input reaches the client through the X server, as a pupil's would.
// Each answer carries the request's "id" back.
class UiDriver : public QObject
{
    Q_OBJECT
public:
    explicit UiDriver(QObject* parent = nullptr);
    ~UiDriver() override;

    // Listens on `socketPath` (a stale socket file there is removed first); only this user may
    // connect. False with a warning on failure.
    bool listen(const QString& socketPath);

private:
    void acceptConnections();
    void answerLines(QLocalSocket* socket);

    QLocalServer* m_server;
};
