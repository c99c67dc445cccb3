#pragma once

#include <QByteArray>
#include <QString>

// The four values every request sends or signs with.
struct RequestCredentials
{
    QString ak;        // access key, header "x-zeb-AK"
    QString sk;        // signing secret, never sent
    QString uid;       // user id, header "x-zeb-uid"
    QString deviceId;  // header "x-zeb-device"
};

// The request signature: Base64(HMAC-SHA1(xorScramble(secret, uid), verb LF uid LF date LF md5hex)).
class RequestSigner
{
public:
    // Base64 of HMAC-SHA1(key, message).
    static QByteArray signRequest(const QByteArray& key, const QByteArray& message);
    // Milliseconds since the Unix epoch, in decimal.
    static QString dateText();
    static QByteArray md5Hex(const QByteArray& data);
    // Content hash of a GET: MD5 hex of the canonical string, or of "uid" + uid when it is empty.
    static QByteArray getContentHash(const QByteArray& canonical, const QString& uid);
    static QByteArray stringToSign(const QString& verb, const QString& uid, const QString& date,
                                   const QByteArray& contentHash);
    // The user id as a signing key: a decimal number from 1 to 2147483647, else 0.
    static int signingUid(const QString& uid);
    // The value of "x-zeb-sign": empty in the guest case (empty secret); null when the secret is
    // set but the user id is not a usable number (such a request must not be sent).
    static QByteArray headerSignature(const RequestCredentials& creds, const QString& verb,
                                      const QString& date, const QByteArray& contentHash);
    // The signed query of a web link (empty for the guest user id). The callback URL is signed but
    // not part of the result.
    static QString signedWebQuery(const RequestCredentials& creds, const QString& guestUid,
                                  const QString& date, const QString& callbackUrl);
};
