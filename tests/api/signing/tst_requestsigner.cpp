/*
 * Checks request signing against fixed expected values, against rules on who may sign, and against
 * a second implementation in Python. A header signature is built in two steps: the canonical text
 * is hashed to MD5 hex, then that hash is signed together with the secret, user id, verb and date.
 * The result has three forms that callers must keep apart: a signature, an empty value for a
 * guest, and a null value for a refusal. The web query carries the same kind of signature,
 * percent-encoded, inside a query string.
 */
#include "api/requestsigner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

// Expected signatures were computed by a separate implementation (Python's hmac/hashlib with its
// own digit scrambler), not by the code under test.
class TestRequestSigner : public QObject
{
    Q_OBJECT
private slots:
    void headerSignature_data();
    void headerSignature();
    void guestSignsNothing();
    void unusableUserIdRefusesToSign_data();
    void unusableUserIdRefusesToSign();
    void getContentHash();
    void signatureShape();
    void signedWebQuery();
    void signedWebQueryForGuestIsEmpty();
    void agreesWithTheServiceSide();
};

void TestRequestSigner::headerSignature_data()
{
    QTest::addColumn<QString>("sk");
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QByteArray>("canonical");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("get") << "abcDEF123" << "123" << "GET" << "1700000000000" << QByteArray("learn_stage2")
                         << QByteArray("ljIEWKanm/9ek5fnyeLAfzcl5Vc=");
    // 2147483647 is the top of the signed 32-bit range and must still sign; one more is refused in
    // the rows for unusable ids.
    QTest::newRow("post, largest user id") << "s3cr3t-KEY/+=" << "2147483647" << "POST" << "1712345678901"
                                           << QByteArray("mobile13800000000password123image_code")
                                           << QByteArray("VbSWTSFq00gSgNEKvQg1Rmnz/i8=");
    // HMAC first hashes a key that is longer than the hash's block, 64 bytes for SHA-1. A key of
    // 100 characters takes that path, which the short secrets do not.
    QTest::newRow("secret longer than a block") << QString(100, 'k') << "905" << "GET" << "1600000000000"
                                                << QByteArray("uid905") << QByteArray("sQdX6kFgNvz4HPf1TOETiL/Zalc=");
    QTest::newRow("one-digit user id") << "z" << "1" << "GET" << "1" << QByteArray("")
                                       << QByteArray("mu0fhpVl9BmutbxzG+n5u0DHia4=");
}

void TestRequestSigner::headerSignature()
{
    QFETCH(QString, sk);
    QFETCH(QString, uid);
    QFETCH(QString, verb);
    QFETCH(QString, date);
    QFETCH(QByteArray, canonical);
    QFETCH(QByteArray, expected);
    RequestCredentials creds { QStringLiteral("AK"), sk, uid, QStringLiteral("DEV") };
    // The last row signs the MD5 of the empty text directly, as a POST would.
    const QByteArray hash = RequestSigner::md5Hex(canonical);
    QCOMPARE(RequestSigner::headerSignature(creds, verb, date, hash), expected);
}

void TestRequestSigner::guestSignsNothing()
{
    RequestCredentials guest { QString(), QString(), QStringLiteral("8096"), QStringLiteral("DEV") };
    const QByteArray sig = RequestSigner::headerSignature(guest, QStringLiteral("GET"), QStringLiteral("1"),
                                                          RequestSigner::md5Hex("x"));
    // Empty but not null: a guest request goes without a signature and is no error, whereas null
    // stands for a refusal to sign.
    QVERIFY(!sig.isNull());
    QVERIFY(sig.isEmpty());
}

void TestRequestSigner::unusableUserIdRefusesToSign_data()
{
    QTest::addColumn<QString>("uid");
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-5";
    // One above the largest signed 32-bit value, so a parser that wraps around would be caught.
    QTest::newRow("above int range") << "2147483648";
    QTest::newRow("text") << "abc";
    QTest::newRow("empty") << "";
    // Qt's own number parsing skips leading blanks and would read 12 here, so the id has to be
    // checked more strictly than by a plain conversion.
    QTest::newRow("blank around digits") << " 12";
}

void TestRequestSigner::unusableUserIdRefusesToSign()
{
    QFETCH(QString, uid);
    RequestCredentials creds { QStringLiteral("AK"), QStringLiteral("secret"), uid, QStringLiteral("DEV") };
    // Tests for null, not just for empty, because empty would mean a guest.
    QVERIFY(RequestSigner::headerSignature(creds, QStringLiteral("GET"), QStringLiteral("1"), "h").isNull());
}

void TestRequestSigner::getContentHash()
{
    // With no canonical text the user id takes its place, so 905 gives the hash of "uid905". The
    // next check shows that the id plays no part once there is text.
    QCOMPARE(RequestSigner::getContentHash(QByteArray(), QStringLiteral("905")), RequestSigner::md5Hex("uid905"));
    QCOMPARE(RequestSigner::getContentHash("learn_stage2", QStringLiteral("905")), RequestSigner::md5Hex("learn_stage2"));
    QCOMPARE(RequestSigner::md5Hex(""), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
}

void TestRequestSigner::signatureShape()
{
    for (const char* message : { "", "a", "GET\n1\n2\n3" }) {
        const QByteArray sig = RequestSigner::signRequest("key", message);
        // The digest is 20 bytes long. Base64 turns each 3 bytes into 4 characters, so 20 bytes
        // need 7 groups, or 28 characters, and the 2 bytes left in the last group bring one "=" of
        // padding.
        QCOMPARE(sig.size(), 28);
        QVERIFY(sig.endsWith('='));
    }
}

void TestRequestSigner::signedWebQuery()
{
    RequestCredentials creds { QStringLiteral("AK-1"), QStringLiteral("s3cr3t"), QStringLiteral("4321"),
                               QStringLiteral("DEV01") };
    // The address has its own "?", "&" and a non-ASCII character, yet none of it may show up in
    // the expected query.
    const QString callback = QString::fromUtf8("https://www.example.test/page?a=1&b=中");
    const QString query = RequestSigner::signedWebQuery(creds, QStringLiteral("8096"), QStringLiteral("1700000000123"), callback);
    // The signature is percent-encoded: "/" becomes %2F, "+" becomes %2B and "=" becomes %3D. A
    // bare "+" could be read as a space on the other side and spoil the signature.
    QCOMPARE(query, QStringLiteral("HTTP-Verb=GET&x-zeb-AK=AK-1&x-zeb-date=1700000000123&x-zeb-device=DEV01"
                                   "&x-zeb-deviceType=3&x-zeb-uid=4321&x-zeb-sign=TivrriQbwYywh%2Flm%2B8%2BSjNMcYCE%3D"));
    // An empty secret still signs, under the empty key.
    creds.sk.clear();
    QVERIFY(RequestSigner::signedWebQuery(creds, QStringLiteral("8096"), QStringLiteral("1"), callback)
                .contains(QStringLiteral("&x-zeb-sign=")));
}

void TestRequestSigner::signedWebQueryForGuestIsEmpty()
{
    // The user id equals the guest id passed as the second argument, which is enough for an empty
    // query even though a key and a secret are present.
    RequestCredentials guest { QStringLiteral("AK"), QStringLiteral("secret"), QStringLiteral("8096"), QStringLiteral("D") };
    QVERIFY(RequestSigner::signedWebQuery(guest, QStringLiteral("8096"), QStringLiteral("1"), QStringLiteral("x")).isEmpty());
}

// Many generated inputs, signed here and by the stand-in service's own implementation.
void TestRequestSigner::agreesWithTheServiceSide()
{
    // The fixed seed makes every run generate the same cases, so a failure can be repeated.
    QRandomGenerator random(20261217);
    QJsonArray cases;
    QList<QByteArray> ours;
    // The two Chinese characters take three bytes each in UTF-8, so both sides must encode the
    // secret alike to agree.
    const QString alphabet = QString::fromUtf8("abcXYZ0189-_+/=~ 密钥");
    for (int i = 0; i < 200; ++i) {
        QString sk;
        // Lengths run from 1 to 120 characters, on both sides of the 64-byte block.
        const int length = 1 + int(random.bounded(120));
        for (int c = 0; c < length; ++c)
            sk += alphabet.at(int(random.bounded(alphabet.size())));
        // The upper bound is exclusive, so ids run from 1 to 2147483646 and all stay within the
        // range that may sign.
        const QString uid = QString::number(1 + random.bounded(2147483646));
        const QString verb = i % 2 ? QStringLiteral("POST") : QStringLiteral("GET");
        const QString date = QString::number(1700000000000LL + qint64(random.bounded(1000000000)));
        const QByteArray hash = RequestSigner::md5Hex(QByteArray::number(i));
        cases.append(QJsonObject { { "sk", sk }, { "uid", uid }, { "verb", verb }, { "date", date },
                                   { "hash", QString::fromLatin1(hash) } });
        ours << RequestSigner::headerSignature({ "AK", sk, uid, "DEV" }, verb, date, hash);
    }
    QProcess python;
    // Python started with -c looks for modules in the working directory, which is how the script
    // finds standin.
    python.setWorkingDirectory(QStringLiteral(VELMORA_SOURCE_DIR "/tests/standin"));
    python.start(QStringLiteral("python3"), { QStringLiteral("-c"),
        QStringLiteral("import json, sys, standin\n"
                       "for c in json.load(sys.stdin):\n"
                       "    print(standin.signature(c['sk'], c['uid'], c['verb'], c['date'], c['hash']))\n") });
    QVERIFY(python.waitForStarted(10000));
    python.write(QJsonDocument(cases).toJson(QJsonDocument::Compact));
    // The script reads its input to the end, so without closing the channel it would keep waiting
    // and the test would time out.
    python.closeWriteChannel();
    QVERIFY(python.waitForFinished(30000));
    QCOMPARE(python.exitCode(), 0);
    // Trimming removes the final line break, which would otherwise split off an empty extra entry.
    // The sizes are compared first so that the loop can index both lists by the same number.
    const QList<QByteArray> theirs = python.readAllStandardOutput().trimmed().split('\n');
    QCOMPARE(theirs.size(), ours.size());
    for (int i = 0; i < ours.size(); ++i)
        QVERIFY2(ours.at(i) == theirs.at(i), qPrintable(QJsonDocument(cases.at(i).toObject()).toJson()));
}

QTEST_GUILESS_MAIN(TestRequestSigner)
#include "tst_requestsigner.moc"
