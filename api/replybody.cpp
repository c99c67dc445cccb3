/*
 * Counts a reply's body against a limit and the announced length while moving it from the network
 * buffer to memory or a writer. checkAnnounced() sets the length that take() and checkComplete()
 * compare with. The first failure sticks: later calls return false, and failureText() words it.
 */
#include "api/replybody.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <utility>

ReplyBody::ReplyBody(qint64 limit, Writer writer)
    : m_limit(limit)
    , m_writer(std::move(writer))
{
}

void ReplyBody::limitBuffer(QNetworkReply* reply)
{
    reply->setReadBufferSize(kReadBufferBytes);
}

// Refuses an oversized reply before its body is read: with a limit of 4096, an announced 5000
// fails as TooLarge. When no length can be checked, -1 switches the length tests off and the limit
// alone applies.
bool ReplyBody::checkAnnounced(QNetworkReply* reply)
{
    if (failed())
        return false;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    // A compressed body arrives unpacked, so its announced length says nothing about what is
    // taken; 204 and 304 carry no body whatever they announce.
    const bool checkable = length.isValid() && (encoding.isEmpty() || encoding == "identity")
        && status != 204 && status != 304;
    m_announced = checkable ? length.toLongLong() : -1;
    if (m_announced > m_limit)
        return fail(Failure::TooLarge);
    return true;
}

// Empties the network buffer in chunks of at most kReadBufferBytes. Both tests run before the
// read, so excess bytes are never stored or written: with a limit of 10 and 8 received, 2 more
// pass but 3 fail.
bool ReplyBody::take(QNetworkReply* reply)
{
    while (!failed()) {
        const qint64 available = reply->bytesAvailable();
        if (available <= 0)
            break;
        const qint64 size = qMin(available, kReadBufferBytes);
        if (m_received + size > m_limit)
            return fail(Failure::TooLarge);
        if (m_announced >= 0 && m_received + size > m_announced)
            return fail(Failure::LongerThanAnnounced);
        const QByteArray chunk = reply->read(size);
        m_received += chunk.size();
        if (m_writer) {
            if (!m_writer(chunk))
                return fail(Failure::Refused);
        } else {
            m_data += chunk;
        }
        // A short or failed read ends the loop, which could otherwise spin while bytesAvailable()
        // stays above zero.
        if (chunk.size() < size)
            break;
    }
    return !failed();
}

bool ReplyBody::checkComplete(QNetworkReply* reply)
{
    // Bytes may still be buffered when the reply finishes, so they are taken before the count is
    // judged too short.
    if (!take(reply))
        return false;
    if (m_announced >= 0 && m_received < m_announced)
        return fail(Failure::ShorterThanAnnounced);
    return true;
}

QString ReplyBody::failureText() const
{
    switch (m_failure) {
    case Failure::None:
        return QString();
    case Failure::TooLarge:
        return QStringLiteral("Reply larger than %1 bytes").arg(m_limit);
    case Failure::LongerThanAnnounced:
        return QStringLiteral("More data than the announced %1 bytes").arg(m_announced);
    case Failure::ShorterThanAnnounced:
        return QStringLiteral("Less data than the announced %1 bytes").arg(m_announced);
    case Failure::Refused:
        return QStringLiteral("Reply data could not be stored");
    }
    return QString();
}

QByteArray ReplyBody::takeData()
{
    // Moves the bytes out and leaves an empty array, so a second call returns nothing.
    return std::exchange(m_data, QByteArray());
}

bool ReplyBody::fail(Failure failure)
{
    // Keeps the first cause, drops the partial body, and returns false so that callers can fail
    // and return in one statement.
    if (m_failure == Failure::None)
        m_failure = failure;
    m_data.clear();
    return false;
}
