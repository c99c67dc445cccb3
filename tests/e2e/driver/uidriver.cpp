/*
 * Answers questions about the UI over a local socket, driven by the event loop of the thread it
 * lives in. New connections are wired to answerLines(), which passes each complete line to UiQuery
 * and writes the replies in the order of the requests.
 */
#include "tests/e2e/driver/uidriver.h"

#include "tests/e2e/driver/uiquery.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>

namespace {
// A request line longer than this is refused and the connection closed.
constexpr qint64 kMaxLine = 64 * 1024;
}

UiDriver::UiDriver(QObject* parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    // Has to be set before listen(), which creates the socket with these rights.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &UiDriver::acceptConnections);
}

UiDriver::~UiDriver() = default;

bool UiDriver::listen(const QString& socketPath)
{
    QLocalServer::removeServer(socketPath);
    if (m_server->listen(socketPath))
        return true;
    qWarning("e2e driver: cannot listen on %s: %s", qUtf8Printable(socketPath),
             qUtf8Printable(m_server->errorString()));
    return false;
}

void UiDriver::acceptConnections()
{
    // One signal can stand for several waiting clients, so the queue is emptied.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answerLines(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void UiDriver::answerLines(QLocalSocket* socket)
{
    // An unfinished line stays in the socket's buffer until the rest arrives.
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine().trimmed();
        if (line.isEmpty())
            continue;
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        QJsonObject answer;
        if (!document.isObject()) {
            answer = QJsonObject{{QStringLiteral("ok"), false},
                                 {QStringLiteral("error"), QStringLiteral("not a JSON object")}};
        } else {
            answer = UiQuery::answer(document.object());
            // A request without an id gives an undefined value, and inserting that adds no key.
            answer.insert(QStringLiteral("id"), document.object().value(QStringLiteral("id")));
        }
        socket->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
    }
    // After the loop the buffer holds just an unfinished line, so the limit of 65536 bytes applies
    // to that.
    if (socket->bytesAvailable() > kMaxLine)
        socket->abort();
}
