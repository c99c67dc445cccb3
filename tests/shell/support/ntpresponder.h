#pragma once

#include <QByteArray>
#include <QObject>
#include <QUdpSocket>

// A time server inside the test: answers each client request on 127.0.0.1 with a transmit time
// the test sets, and can misbehave in the ways the clock check must survive.
class NtpResponder : public QObject
{
    Q_OBJECT
public:
    enum Behaviour {
        Answer,           // one proper answer
        ShortThenAnswer,  // 47 bytes first (a wrong time in it), the proper answer a little later
        ClientModeThenAnswer,
        WrongOriginateThenAnswer,
        TwoAnswers        // two answers at once: a wrong time first, then the set one
    };

    NtpResponder();

    quint16 port() const { return m_socket.localPort(); }
    // The whole seconds since 1900 (modulo 2^32) the server's answers carry.
    void setServerSeconds(quint32 ntpSeconds) { m_seconds = ntpSeconds; }
    void setBehaviour(Behaviour behaviour) { m_behaviour = behaviour; }
    int requests() const { return m_requests; }
    QByteArray lastRequest() const { return m_lastRequest; }

    // The answer to `request` carrying `ntpSeconds`.
    static QByteArray answer(const QByteArray& request, quint32 ntpSeconds);

private:
    void onReadyRead();

    QUdpSocket m_socket;
    quint32 m_seconds = 0;
    Behaviour m_behaviour = Answer;
    int m_requests = 0;
    QByteArray m_lastRequest;
};
