#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHostInfo>
#include <QObject>
#include <QString>

class QUdpSocket;

// The clock check: one SNTP request to the time server, and whether the local clock is within
// 10799 seconds of the server's. Only a real answer to our request counts (at least 48 bytes, a
// server's mode 4, and our transmit stamp echoed as its originate stamp); anything else that
// arrives is ignored. Without an answer nothing is reported. The local clock is StoreClock's.
class MyNTPTime : public QObject
{
    Q_OBJECT
public:
    // Seconds from 1900-01-01 to 1970-01-01.
    static constexpr quint32 kNtpEpochOffset = 2208988800u;
    static constexpr quint32 kTolerance = 10799;

    MyNTPTime(const QString& host, quint16 port, QObject* parent = nullptr);

    // Looks the time server up; the rest follows by itself.
    void start();

    // The 48-byte client request whose transmit stamp is `localNow` in whole seconds since
    // 1900-01-01 00:00, both taken as wall-clock times.
    static QByteArray request(const QDateTime& localNow);
    // Whether `datagram` answers `sent` (see the class comment).
    static bool isAnswer(const QByteArray& datagram, const QByteArray& sent);
    // Whether the local clock (seconds since 1970, UTC) is within the tolerance of the server's
    // transmit seconds (since 1900). Differences are taken modulo 2^32, so the check holds across
    // the NTP era roll-over of 2036.
    static bool clockIsRight(qint64 localUnixSeconds, quint32 serverNtpSeconds);

signals:
    void localTimeStatus(bool isRight);
    void sigLookupHostFail();

public slots:
    void onLookupHost(QHostInfo info);
    void readingDataGrams();
    void connectsucess();

private:
    QString m_host;
    quint16 m_port;
    QUdpSocket* m_socket = nullptr;
    QByteArray m_sent;
    bool m_answered = false;
};
