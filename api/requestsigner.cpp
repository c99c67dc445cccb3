/*
 * Builds HMAC-SHA1 signatures for requests, either as a header value or inside a web query. Both
 * ways hash the canonical text with MD5, put that hash into stringToSign(), and sign with a key
 * made by scrambling the secret with the numeric uid.
 */
#include "api/requestsigner.h"

#include "core/util/scramble.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMessageAuthenticationCode>

QByteArray RequestSigner::signRequest(const QByteArray& key, const QByteArray& message)
{
    // Qt takes the message first and the key second, the reverse of this method's parameters; a
    // swap would compile and give a different signature. The 20-byte digest becomes 28 Base64
    // characters.
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha1).toBase64();
}

QString RequestSigner::dateText()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch());
}

QByteArray RequestSigner::md5Hex(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}

// With nothing to hash, the uid stands in: for uid 42 the hashed text is "uid42".
QByteArray RequestSigner::getContentHash(const QByteArray& canonical, const QString& uid)
{
    if (canonical.isEmpty())
        return md5Hex(QByteArrayLiteral("uid") + uid.toUtf8());
    return md5Hex(canonical);
}

QByteArray RequestSigner::stringToSign(const QString& verb, const QString& uid, const QString& date,
                                       const QByteArray& contentHash)
{
    return verb.toUtf8() + '\n' + uid.toUtf8() + '\n' + date.toUtf8() + '\n' + contentHash;
}

// Returns 0 for an unusable uid, which cannot clash with a real one because accepted values start
// at 1. "007" gives 7, while "2147483648" gives 0.
int RequestSigner::signingUid(const QString& uid)
{
    // Plain decimal digits only: no sign, no blanks, no leading zero tricks beyond the value.
    if (uid.isEmpty() || uid.size() > 10)
        return 0;
    for (const QChar c : uid) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    // Ten digits can reach 9999999999, too large for int, so the value is parsed as 64 bits and
    // range-checked before the cast.
    bool ok = false;
    const qlonglong value = uid.toLongLong(&ok);
    if (!ok || value < 1 || value > 2147483647LL)
        return 0;
    return static_cast<int>(value);
}

QByteArray RequestSigner::headerSignature(const RequestCredentials& creds, const QString& verb,
                                          const QString& date, const QByteArray& contentHash)
{
    if (creds.sk.isEmpty())
        return QByteArray("");
    // Without a usable uid there is no scrambling key, so no signature is made.
    const int key = signingUid(creds.uid);
    if (key == 0)
        return QByteArray();
    const QByteArray signingKey = xorScramble(creds.sk.toUtf8(), key);
    return signRequest(signingKey, stringToSign(verb, creds.uid, date, contentHash));
}

QString RequestSigner::signedWebQuery(const RequestCredentials& creds, const QString& guestUid,
                                      const QString& date, const QString& callbackUrl)
{
    if (creds.uid == guestUid)
        return QString();
    // Names and values are joined without separators in a fixed order; changing either alters the
    // hash. callbackUrl is covered by the hash but does not appear in the returned query.
    const QByteArray canonical = QByteArrayLiteral("HTTP-VerbGET") + "callbackUrl" + callbackUrl.toUtf8()
        + "x-zeb-AK" + creds.ak.toUtf8() + "x-zeb-date" + date.toUtf8() + "x-zeb-device"
        + creds.deviceId.toUtf8() + "x-zeb-deviceType3" + "x-zeb-uid" + creds.uid.toUtf8();
    const QByteArray message = stringToSign(QStringLiteral("GET"), creds.uid, date, md5Hex(canonical));
    const QByteArray signingKey = xorScramble(creds.sk.toUtf8(), signingUid(creds.uid));
    // Base64 can contain '+', '/' and '=', which have meanings of their own in a query, so '+' is
    // sent as %2B.
    const QByteArray signature = signRequest(signingKey, message).toPercentEncoding("-._~");
    return QStringLiteral("HTTP-Verb=GET&x-zeb-AK=") + creds.ak + QStringLiteral("&x-zeb-date=") + date
        + QStringLiteral("&x-zeb-device=") + creds.deviceId + QStringLiteral("&x-zeb-deviceType=3&x-zeb-uid=")
        + creds.uid + QStringLiteral("&x-zeb-sign=") + QString::fromLatin1(signature);
}
