#pragma once

#include <QApplication>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

// The application object of the client. While it is constructed it finds out whether another
// instance of the program already runs for this user: the first instance holds a lock file and a
// local socket server, both named after the key; a later instance sends one text message to the
// server and ends. A lock left by an instance that died is taken over by the next start.
class SingleApplication : public QApplication
{
    Q_OBJECT
public:
    // The key the client runs under, and the message a later start sends to the first instance.
    static constexpr const char* instanceKey = "some unique key string";
    static constexpr const char* otherInstanceMessage = "message from other instance.";

    SingleApplication(int& argc, char** argv, const QString& key);
    ~SingleApplication() override;

    // True when another instance held the key when this object was constructed.
    bool isRunning() const;
    // Sends `message` (UTF-8) to the first instance; true when it was written completely.
    bool sendMessage(const QString& message);

signals:
    void messageAvailable(QString message);

public slots:
    void receiveMessage();

private:
    QString endpointBase() const;

    bool m_running = false;
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
