/*
 * Exchanges JSON objects with the driver over a local socket, one per line. The typed questions
 * build a request and pass it to ask(), which connects if needed, numbers the request and reads
 * lines until the answer with that number arrives. A failure comes back as null, which the typed
 * questions turn into an empty array or object; the static helpers read such an object as an empty
 * rectangle, not shown and without text.
 */
#include "tests/e2e/harness/driverlink.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

namespace {
constexpr int kAnswerMs = 5000;
}

DriverLink::DriverLink(const QString& socketPath)
    : m_path(socketPath)
{
}

bool DriverLink::connect(int msecs)
{
    if (m_socket.state() == QLocalSocket::ConnectedState)
        return true;
    const QDeadlineTimer deadline(msecs);
    // The body runs before the deadline is looked at, so even 0 ms gets one attempt. A last
    // attempt begun just in time can overrun `msecs` by about half a second.
    do {
        m_socket.abort();
        m_socket.connectToServer(m_path);
        if (m_socket.waitForConnected(500))
            return true;
        // Connecting to a socket that does not exist yet fails at once; the pause keeps the loop
        // from spinning.
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    m_lastError = QStringLiteral("no driver at %1: %2").arg(m_path, m_socket.errorString());
    return false;
}

void DriverLink::disconnect()
{
    m_socket.abort();
}

QJsonValue DriverLink::ask(const QJsonObject& request)
{
    if (!connect(kAnswerMs))
        return QJsonValue();
    QJsonObject sent = request;
    const int id = m_nextId++;
    sent.insert(QStringLiteral("id"), id);
    // Compact JSON holds no raw line breaks, as those inside strings are escaped, so the newline
    // marks the end of the request.
    m_socket.write(QJsonDocument(sent).toJson(QJsonDocument::Compact) + '\n');
    const QDeadlineTimer deadline(kAnswerMs);
    while (!deadline.hasExpired()) {
        // Buffered lines are read before the connection state is checked, so an answer sent just
        // before the client ended still counts. If question 7 timed out, its answer may come first
        // while 8 is awaited, and is dropped.
        while (m_socket.canReadLine()) {
            const QJsonObject answer = QJsonDocument::fromJson(m_socket.readLine()).object();
            if (answer.value(QStringLiteral("id")).toInt() != id)
                continue;   // the late answer of a question given up on
            if (!answer.value(QStringLiteral("ok")).toBool()) {
                m_lastError = answer.value(QStringLiteral("error")).toString();
                return QJsonValue();
            }
            // Lets the caller tell a null result the client gave with "ok" from a failed question.
            m_lastError.clear();
            return answer.value(QStringLiteral("result"));
        }
        if (m_socket.state() != QLocalSocket::ConnectedState) {
            m_lastError = QStringLiteral("the driver closed the connection");
            return QJsonValue();
        }
        // The deadline may pass after the loop's check; the wait is then 1 ms.
        m_socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    m_lastError = QStringLiteral("no answer within %1 ms").arg(kAnswerMs);
    return QJsonValue();
}

QJsonArray DriverLink::windows()
{
    return ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("windows")}}).toArray();
}

QJsonObject DriverLink::widget(const QString& path, bool withTexts)
{
    return ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("widget")},
                           {QStringLiteral("path"), path},
                           {QStringLiteral("texts"), withTexts}}).toObject();
}

QJsonArray DriverLink::items(const QString& path)
{
    return ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("items")},
                           {QStringLiteral("path"), path}}).toArray();
}

QJsonObject DriverLink::webElement(const QString& path, const QString& selector)
{
    return ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("web")},
                           {QStringLiteral("path"), path},
                           {QStringLiteral("selector"), selector}}).toObject();
}

QRect DriverLink::rectOf(const QJsonObject& description)
{
    const QJsonArray rect = description.value(QStringLiteral("rect")).toArray();
    if (rect.size() != 4)
        return {};
    return QRect(rect.at(0).toInt(), rect.at(1).toInt(), rect.at(2).toInt(), rect.at(3).toInt());
}

bool DriverLink::isShown(const QJsonObject& description)
{
    return description.value(QStringLiteral("visible")).toBool();
}

QString DriverLink::textOf(const QJsonObject& description)
{
    return description.value(QStringLiteral("text")).toString();
}
