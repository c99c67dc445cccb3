/*
 * Answers time requests over a local UDP socket, with faults on demand. Each datagram is counted
 * and stored, then a proper packet and a decoy one day ahead are built from it. The chosen
 * behaviour decides which are sent, in what order and how damaged. A client that accepts a decoy
 * therefore ends up with a clearly wrong time.
 */
#include "tests/shell/support/ntpresponder.h"

#include <QNetworkDatagram>
#include <QTimer>
#include <QtEndian>

namespace {

// How far off the decoy datagrams are: far beyond the clock check's tolerance.
constexpr quint32 kDecoyOffset = 86400;
constexpr int kLaterMs = 150;

}  // namespace

NtpResponder::NtpResponder()
{
    // Port 0 lets the system pick a free one, which port() then reports.
    m_socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
    connect(&m_socket, &QUdpSocket::readyRead, this, &NtpResponder::onReadyRead);
}

QByteArray NtpResponder::answer(const QByteArray& request, quint32 ntpSeconds)
{
    QByteArray packet(48, '\0');
    // Works out to 0x1C: leap bits 0, version 3, mode 4.
    packet[0] = char((0 << 6) | (3 << 3) | 4);  // version 3, server mode
    packet[1] = char(1);
    packet.replace(24, 8, request.mid(40, 8));  // originate = the client's transmit stamp
    // Receive and transmit stamps get the same whole second; their fraction halves stay zero.
    qToBigEndian<quint32>(ntpSeconds, packet.data() + 32);
    qToBigEndian<quint32>(ntpSeconds, packet.data() + 40);
    return packet;
}

void NtpResponder::onReadyRead()
{
    // Reads until nothing is pending, as one readyRead may stand for several datagrams.
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram request = m_socket.receiveDatagram();
        ++m_requests;
        m_lastRequest = request.data();
        const QHostAddress peer = request.senderAddress();
        const quint16 peerPort = quint16(request.senderPort());
        const QByteArray proper = answer(request.data(), m_seconds);
        QByteArray decoy = answer(request.data(), m_seconds + kDecoyOffset);
        auto send = [this, peer, peerPort](const QByteArray& datagram) {
            m_socket.writeDatagram(datagram, peer, peerPort);
        };
        // With `this` as context the delayed send is dropped if the responder is destroyed first.
        auto sendLater = [this, send, proper] { QTimer::singleShot(kLaterMs, this, [send, proper] { send(proper); }); };
        switch (m_behaviour) {
        case Answer:
            send(proper);
            break;
        case ShortThenAnswer:
            // One byte short of the 48 a full packet needs.
            send(decoy.left(47));
            sendLater();
            break;
        case ClientModeThenAnswer:
            // Mode 3 marks a client's packet, so this is no server answer.
            decoy[0] = char((3 << 3) | 3);
            send(decoy);
            sendLater();
            break;
        case WrongOriginateThenAnswer:
            // Byte 31 ends the originate field (24 to 31); XOR with a nonzero value is sure to
            // change it.
            decoy[31] = char(decoy.at(31) ^ 0x5A);
            send(decoy);
            sendLater();
            break;
        case TwoAnswers:
            send(decoy);
            send(proper);
            break;
        }
    }
}
