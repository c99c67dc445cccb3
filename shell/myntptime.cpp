/*
 * Runs the exchange as a chain of socket events: start() looks the name up, onLookupHost()
 * connects a UDP socket to the first address, connectsucess() sends the request and
 * readingDataGrams() emits the verdict. m_sent carries the request from the sending step to the
 * answer check, and m_answered limits the object to one verdict.
 */
#include "shell/myntptime.h"

#include "core/store/storeclock.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtEndian>

namespace {

constexpr int kPacketSize = 48;

}  // namespace

MyNTPTime::MyNTPTime(const QString& host, quint16 port, QObject* parent)
    : QObject(parent)
    , m_host(host)
    , m_port(port)
{
    qRegisterMetaType<QHostInfo>("QHostInfo");
}

void MyNTPTime::start()
{
    QHostInfo::lookupHost(m_host, this, &MyNTPTime::onLookupHost);
}

void MyNTPTime::onLookupHost(QHostInfo info)
{
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        emit sigLookupHostFail();
        return;
    }
    m_socket = new QUdpSocket(this);
    connect(m_socket, &QUdpSocket::connected, this, &MyNTPTime::connectsucess);
    connect(m_socket, &QUdpSocket::readyRead, this, &MyNTPTime::readingDataGrams);
    m_socket->connectToHost(info.addresses().constFirst(), m_port, QIODevice::ReadWrite);
}

QByteArray MyNTPTime::request(const QDateTime& localNow)
{
    QByteArray packet(kPacketSize, '\0');
    packet[0] = char(0x1B);  // leap indicator 0, version 3, mode 3 (client)
    packet[2] = char(4);     // poll interval 2^4 s
    packet[3] = char(0xFA);  // precision 2^-6 s
    packet[5] = char(1);     // root delay 1.0 s
    packet[9] = char(1);     // root dispersion 1.0 s
    // Both ends read as wall-clock times of the same zone.
    const QDateTime epoch(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime now(localNow.date(), localNow.time(), Qt::UTC);
    // The cast keeps the low 32 bits, as NTP's own seconds field does; 1970-01-01 00:00 gives
    // 2208988800. The fraction in bytes 44 to 47 stays zero.
    const quint32 seconds = quint32(epoch.secsTo(now));
    qToBigEndian<quint32>(seconds, packet.data() + 40);
    return packet;
}

bool MyNTPTime::isAnswer(const QByteArray& datagram, const QByteArray& sent)
{
    if (datagram.size() < kPacketSize || sent.size() < kPacketSize)
        return false;
    // The low three bits hold the mode: a first byte of 0x1C gives 4.
    const int mode = uchar(datagram.at(0)) & 0x07;
    return mode == 4 && datagram.mid(24, 8) == sent.mid(40, 8);
}

bool MyNTPTime::clockIsRight(qint64 localUnixSeconds, quint32 serverNtpSeconds)
{
    const quint32 server = serverNtpSeconds - kNtpEpochOffset;
    const quint32 local = quint32(localUnixSeconds);
    const quint32 difference = local - server;
    // Adding the tolerance maps -10799..10799 to 0..21598, so one unsigned comparison checks both
    // sides. A clock 10 s slow gives 2^32 - 10, which wraps to 10789 and passes; one 10800 s fast
    // gives 21599 and fails.
    return quint32(difference + kTolerance) <= 2 * kTolerance;
}

void MyNTPTime::connectsucess()
{
    m_sent = request(StoreClock::now());
    m_socket->flush();
    m_socket->write(m_sent);
    m_socket->flush();
}

void MyNTPTime::readingDataGrams()
{
    // Of the datagrams waiting, the last answer counts.
    QByteArray answer;
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QByteArray datagram = m_socket->receiveDatagram().data();
        if (isAnswer(datagram, m_sent))
            answer = datagram;
    }
    // Without a matching answer the socket stays open, so a later datagram can still count.
    if (answer.isEmpty() || m_answered)
        return;
    m_answered = true;
    const quint32 serverSeconds = qFromBigEndian<quint32>(answer.constData() + 40);
    m_socket->disconnectFromHost();
    m_socket->close();
    const qint64 localSeconds = StoreClock::now().toMSecsSinceEpoch() / 1000;
    emit localTimeStatus(clockIsRight(localSeconds, serverSeconds));
}
