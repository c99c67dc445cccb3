#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QLocalSocket>
#include <QRect>
#include <QString>

// The test's end of the client's UI driver (tests/e2e/driver): one question at a time, each
// answered within a few seconds. A closed connection (the client ended) is opened again on the
// next question.
class DriverLink
{
public:
    explicit DriverLink(const QString& socketPath);

    // Connects, trying until `msecs` have passed (the client makes its server while starting).
    bool connect(int msecs);
    void disconnect();

    // The answer's "result"; null when the client gave none (see lastError()).
    QJsonValue ask(const QJsonObject& request);
    QJsonArray windows();
    // withTexts: also the labels and buttons inside it ("texts").
    QJsonObject widget(const QString& path, bool withTexts = false);
    QJsonArray items(const QString& path);
    QJsonObject webElement(const QString& path, const QString& selector);
    QString lastError() const { return m_lastError; }

    // Helpers over a description: its global rectangle, visible and text.
    static QRect rectOf(const QJsonObject& description);
    static bool isShown(const QJsonObject& description);
    static QString textOf(const QJsonObject& description);

private:
    QString m_path;
    QLocalSocket m_socket;
    int m_nextId = 1;
    QString m_lastError;
};
