#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QNetworkReply;

// Takes the body of a reply in as it arrives, so that the network layer never holds more of it
// than one read buffer: kept in memory, or handed on chunk by chunk to a writer (the file of a
// download). What arrives is counted against a limit and against the length the server announced.
//
// Use: limitBuffer() right after the request is issued; checkAnnounced() when the headers are in;
// take() on every readyRead and once more when the reply has finished; checkComplete() when it
// ended without error. Each returns false once the body has failed; the reply is then to be
// ended by the caller.
class ReplyBody
{
public:
    // Takes one chunk; false refuses it (the writer keeps its own reason).
    using Writer = std::function<bool(const QByteArray& chunk)>;

    enum class Failure { None, TooLarge, LongerThanAnnounced, ShorterThanAnnounced, Refused };

    // The most the network layer reads ahead of the taker.
    static constexpr qint64 kReadBufferBytes = 1024 * 1024;

    // limit: the most body bytes taken in; writer: where they go (none: kept in memory).
    explicit ReplyBody(qint64 limit = 0, Writer writer = Writer());

    static void limitBuffer(QNetworkReply* reply);

    bool checkAnnounced(QNetworkReply* reply);
    bool take(QNetworkReply* reply);
    bool checkComplete(QNetworkReply* reply);

    bool failed() const { return m_failure != Failure::None; }
    Failure failure() const { return m_failure; }
    QString failureText() const;
    qint64 received() const { return m_received; }
    // The body kept in memory (empty with a writer).
    QByteArray takeData();

private:
    bool fail(Failure failure);

    qint64 m_limit = 0;
    Writer m_writer;
    QByteArray m_data;
    qint64 m_received = 0;
    qint64 m_announced = -1;  // the announced length, -1 when none can be checked
    Failure m_failure = Failure::None;
};
