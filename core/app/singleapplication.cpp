#include "core/app/singleapplication.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace {

constexpr int waitMsecs = 1000;

QString socketPath(const QString& base)
{
    return base + QStringLiteral(".socket");
}

}  // namespace

SingleApplication::SingleApplication(int& argc, char** argv, const QString& key)
    : QApplication(argc, argv)
    , m_key(key)
{
    const QString base = endpointBase();
    m_lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    // A lock is stale only when the process that took it is gone, never because of its age.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        // Held by a live instance: this is a later start. Any other failure leaves this
        // instance running as the first one, without a server.
        m_running = m_lock->error() == QLockFile::LockFailedError;
        return;
    }
    m_running = false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleApplication::receiveMessage);
    // A socket file left by an instance that died would make listen() fail.
    QLocalServer::removeServer(socketPath(base));
    m_server->listen(socketPath(base));
}

SingleApplication::~SingleApplication()
{
    delete m_server;
    m_server = nullptr;
    if (m_lock)
        m_lock->unlock();
}

bool SingleApplication::isRunning() const
{
    return m_running;
}

bool SingleApplication::sendMessage(const QString& message)
{
    if (!m_running)
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath(endpointBase()), QIODevice::WriteOnly);
    if (!socket.waitForConnected(waitMsecs))
        return false;
    socket.write(message.toUtf8());
    const QDeadlineTimer deadline(waitMsecs);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return false;
    }
    socket.disconnectFromServer();
    return true;
}

void SingleApplication::receiveMessage()
{
    QLocalSocket* socket = m_server ? m_server->nextPendingConnection() : nullptr;
    if (!socket)
        return;
    if (socket->bytesAvailable() == 0 && !socket->waitForReadyRead(waitMsecs))
        return;  // stays with the server until the server goes
    const QString message = QString::fromUtf8(socket->readAll());
    emit messageAvailable(message);
    socket->disconnectFromServer();
    socket->deleteLater();
}

QString SingleApplication::endpointBase() const
{
    // Per user: the runtime folder, else the temporary folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QByteArray digest = QCryptographicHash::hash(m_key.toUtf8(), QCryptographicHash::Sha1);
    return folder + QStringLiteral("/velmora-instance-")
        + QString::fromLatin1(digest.toHex().left(16));
}
