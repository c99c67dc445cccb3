#include "tests/support/standin.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

// The test-side client of the stand-in against the instance of the CTest fixture.
class TestStandInClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void scopesKeepApart();
    void rangeRequests_data();
    void rangeRequests();
    void faults_data();
    void faults();
    void hangEndsWhenTheClientLeaves();
    void signedRequests_data();
    void signedRequests();
    void staticAndMediaFiles();

private:
    // What is left of a reply after it has been deleted. A status of 0 means that no HTTP answer
    // arrived, as after a dropped connection or a timeout.
    struct Result
    {
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        int status = 0;
        QByteArray body;
        QByteArray contentRange;
        QByteArray location;
    };
    Result fetch(QNetworkRequest request, const QByteArray& verb = "GET",
                 const QByteArray& body = {}, int timeoutMs = 10000);

    StandIn& standIn = StandIn::shared();
};

// Sends one request and waits for its end, so that tests can be written as plain sequences. The
// manager lives only for this call, so no connection or cache is carried over from one request to
// the next.
TestStandInClient::Result TestStandInClient::fetch(QNetworkRequest request, const QByteArray& verb,
                                                   const QByteArray& body, int timeoutMs)
{
    QNetworkAccessManager manager;
    // A proxy set up on the machine must not get to see requests to the loopback address.
    manager.setProxy(QNetworkProxy::NoProxy);
    // Redirects are not followed; otherwise the redirect fault would show the target's answer
    // instead of its own 302 and Location.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // Aborts the transfer when no data flows for this long, which is what ends a request to a
    // hanging server.
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = manager.sendCustomRequest(request, verb, body);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // On failure the QTRY macros execute a plain return, which would not compile in a function
    // that returns a Result; inside the lambda it does. The limit lies 5 s above the transfer
    // timeout, so the abort comes first: with 300 ms the loop waits up to 5300 ms.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), timeoutMs + 5000); }();
    Result result;
    result.error = reply->error();
    // Without an HTTP answer the attribute is an invalid QVariant, and toInt() turns that into 0.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.contentRange = reply->rawHeader("Content-Range");
    result.location = reply->rawHeader("Location");
    delete reply;
    return result;
}

void TestStandInClient::initTestCase()
{
    QVERIFY(standIn.isAvailable());
    QVERIFY(standIn.port() > 0);
    QVERIFY(standIn.udpPort() > 0);
    const QString scope = StandIn::uniqueScope(QStringLiteral("client"));
    QCOMPARE(standIn.apiBase(scope),
             QStringLiteral("http://127.0.0.1:%1/t/%2").arg(standIn.port()).arg(scope));
    // The same prefix must give a different name on each call, or tests using it would share files
    // and records.
    QVERIFY(StandIn::uniqueScope(QStringLiteral("client")) != scope);
    // Scope names become part of a URL path, so they are limited to 64 characters that need no
    // escaping there.
    QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9_.-]{1,64}$")).match(scope).hasMatch());
}

void TestStandInClient::scopesKeepApart()
{
    const QString a = StandIn::uniqueScope(QStringLiteral("a"));
    const QString b = StandIn::uniqueScope(QStringLiteral("b"));
    // The blank in the name checks the escaping: it has to be encoded in the URL and appear
    // decoded in the record below.
    QVERIFY(standIn.putFile(a, QStringLiteral("note 1.txt"), "alpha"));

    Result inA = fetch(QNetworkRequest(standIn.fileUrl(a, QStringLiteral("note 1.txt"))));
    QCOMPARE(inA.status, 200);
    QCOMPARE(inA.body, QByteArray("alpha"));
    QCOMPARE(fetch(QNetworkRequest(standIn.fileUrl(b, QStringLiteral("note 1.txt")))).status, 404);

    const QJsonArray recordsA = standIn.requests(a);
    // putFile is itself an HTTP request, so the record of scope a holds the PUT and then the GET.
    QCOMPARE(recordsA.size(), 2);
    QCOMPARE(recordsA.at(0).toObject().value("method").toString(), QStringLiteral("PUT"));
    QCOMPARE(recordsA.at(0).toObject().value("path").toString(), QStringLiteral("/files/note 1.txt"));
    QCOMPARE(recordsA.at(0).toObject().value("body").toString(), QStringLiteral("alpha"));
    QCOMPARE(recordsA.at(1).toObject().value("method").toString(), QStringLiteral("GET"));
    const QJsonArray recordsB = standIn.requests(b);
    // Only the failed GET is recorded here; a request answered with 404 is recorded as well.
    QCOMPARE(recordsB.size(), 1);
    QCOMPARE(recordsB.at(0).toObject().value("method").toString(), QStringLiteral("GET"));

    QVERIFY(standIn.reset(a));
    // Checked before the next fetch, which would add a record of its own. That fetch then shows
    // that the reset also removed the file.
    QVERIFY(standIn.requests(a).isEmpty());
    QCOMPARE(fetch(QNetworkRequest(standIn.fileUrl(a, QStringLiteral("note 1.txt")))).status, 404);
}

void TestStandInClient::rangeRequests_data()
{
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("contentRange");

    // The columns first and length name the part of the 1000 bytes that the answer must contain.
    // Without a Range header this is everything, with status 200 and no Content-Range.
    QTest::newRow("whole") << QByteArray() << 200 << 0 << 1000 << QByteArray();
    // Both ends of a byte range are included, so 100-199 is 100 bytes.
    QTest::newRow("first and last") << QByteArray("bytes=100-199") << 206 << 100 << 100
                                    << QByteArray("bytes 100-199/1000");
    QTest::newRow("from offset") << QByteArray("bytes=990-") << 206 << 990 << 10
                                 << QByteArray("bytes 990-999/1000");
    // A range with no start counts from the end: the last 1 of 1000 bytes is the one at offset
    // 999.
    QTest::newRow("suffix") << QByteArray("bytes=-1") << 206 << 999 << 1 << QByteArray("bytes 999-999/1000");
    // The last valid offset is 999, so a start at 1000 cannot be satisfied. The answer is 416 with
    // an empty body and names just the total size.
    QTest::newRow("past the end") << QByteArray("bytes=1000-") << 416 << 0 << 0
                                  << QByteArray("bytes */1000");
}

void TestStandInClient::rangeRequests()
{
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(int, first);
    QFETCH(int, length);
    QFETCH(QByteArray, contentRange);

    const QString scope = StandIn::uniqueScope(QStringLiteral("range"));
    QByteArray data;
    // The pattern repeats every 251 bytes, not at a round number, so a slice taken at a wrong
    // offset does not match by chance: offset 990 holds 237, offset 890 holds 137.
    for (int i = 0; i < 1000; ++i)
        data.append(char(i % 251));
    QVERIFY(standIn.putFile(scope, QStringLiteral("data.bin"), data));

    QNetworkRequest request(standIn.fileUrl(scope, QStringLiteral("data.bin")));
    // An empty range stands for a request without the header, not for a header with an empty
    // value.
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    const Result result = fetch(request);
    QCOMPARE(result.status, status);
    QCOMPARE(result.body, data.mid(first, length));
    QCOMPARE(result.contentRange, contentRange);
}

void TestStandInClient::faults_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("networkError");

    // QNetworkReply reports HTTP statuses of 400 and above as errors. Thus 500 expects a network
    // error, while 204 and the unfollowed 302 do not.
    QTest::newRow("status 500") << "status" << QVariant(500) << 500 << QByteArray("scripted status 500\n") << true;
    QTest::newRow("status 204") << "status" << QVariant(204) << 204 << QByteArray() << false;
    // A failure told only in the JSON: the HTTP status remains 200, and the network layer sees no
    // error.
    QTest::newRow("code") << "code" << QVariant(43001) << 200
                          << QByteArray(R"({"code": 43001, "msg": "scripted", "data": null})") << false;
    QTest::newRow("body") << "body" << QVariant(QStringLiteral("not json {")) << 200
                          << QByteArray("not json {") << false;
    QTest::newRow("redirect") << "redirect" << QVariant(QStringLiteral("/elsewhere")) << 302
                              << QByteArray("redirect\n") << false;
    // After 100 ms the real file is served, so the body is that of the stored file.
    QTest::newRow("delay") << "delay" << QVariant(100) << 200 << QByteArray("payload") << false;
    // The connection is dropped without an answer, which leaves status 0, an empty body and an
    // error.
    QTest::newRow("close") << "close" << QVariant() << 0 << QByteArray() << true;
}

void TestStandInClient::faults()
{
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, networkError);

    const QString scope = StandIn::uniqueScope(QStringLiteral("fault"));
    QVERIFY(standIn.putFile(scope, QStringLiteral("f.txt"), "payload"));
    // Unlimited: the network layer may repeat a request whose connection was dropped.
    QVERIFY(standIn.setFault(scope, QStringLiteral("/files/f.txt"), kind, value));

    const QNetworkRequest request(standIn.fileUrl(scope, QStringLiteral("f.txt")));
    const Result faulted = fetch(request);
    QCOMPARE(faulted.status, status);
    QCOMPARE(faulted.body, body);
    QCOMPARE(faulted.error != QNetworkReply::NoError, networkError);
    if (kind == QLatin1String("redirect"))
        QCOMPARE(faulted.location, QByteArray("/elsewhere"));

    // The first fault has no limit and would stay in force. The reset removes it together with the
    // file, which is why the file is stored again.
    QVERIFY(standIn.reset(scope));
    QVERIFY(standIn.putFile(scope, QStringLiteral("f.txt"), "payload"));
    // The last argument limits the fault to one request: the first fetch gets 500, the second the
    // file.
    QVERIFY(standIn.setFault(scope, QStringLiteral("/files/f.txt"), QStringLiteral("status"), 500, 1));
    QCOMPARE(fetch(request).status, 500);
    const Result after = fetch(request);
    QCOMPARE(after.status, 200);
    QCOMPARE(after.body, QByteArray("payload"));
}

void TestStandInClient::hangEndsWhenTheClientLeaves()
{
    const QString scope = StandIn::uniqueScope(QStringLiteral("hang"));
    QVERIFY(standIn.putFile(scope, QStringLiteral("f.txt"), "payload"));
    QVERIFY(standIn.setFault(scope, QStringLiteral("/files/f.txt"), QStringLiteral("hang"), {}, 1));
    const QNetworkRequest request(standIn.fileUrl(scope, QStringLiteral("f.txt")));
    // The server sends nothing, so the 300 ms timeout ends the request from the client's side.
    const Result hung = fetch(request, "GET", {}, 300);
    QVERIFY(hung.error != QNetworkReply::NoError);
    QCOMPARE(hung.status, 0);
    // The hang was set for one request only. This answer shows that it has been used up and that
    // the server still serves others after the client left.
    QCOMPARE(fetch(request).body, QByteArray("payload"));
}

namespace {
// The signing key: byte i XOR the key digit i mod n, kept only when that is a letter or digit.
QByteArray scrambledKey(QByteArray secret, const QByteArray& uid)
{
    // With the secret "Secret-31" and the key "31" the digits 3 and 1 alternate. 'S' XOR 3 gives
    // 'P' and 'e' XOR 1 gives 'd'. 'c' XOR 3 gives a backquote and '-' XOR 3 gives a dot, neither
    // of them a letter or digit, so those two places keep their character. The result is
    // "Pdcsfu-22". The key must not be empty, as its size is the divisor.
    for (int i = 0; i < secret.size(); ++i) {
        const char r = char(secret.at(i) ^ (uid.at(i % uid.size()) - '0'));
        if ((r >= '0' && r <= '9') || (r >= 'A' && r <= 'Z') || (r >= 'a' && r <= 'z'))
            secret[i] = r;
    }
    return secret;
}
}

void TestStandInClient::signedRequests_data()
{
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QByteArray>("uid");
    QTest::addColumn<QByteArray>("signingSecret");
    QTest::addColumn<bool>("accepted");

    // The uid 8096 is accepted without a signature, while 31 in the unsigned row is refused.
    QTest::newRow("guest GET") << QByteArray("GET") << QByteArray("8096") << QByteArray() << true;
    QTest::newRow("guest POST") << QByteArray("POST") << QByteArray("8096") << QByteArray() << true;
    QTest::newRow("unsigned non-guest") << QByteArray("GET") << QByteArray("31") << QByteArray() << false;
    QTest::newRow("signed GET") << QByteArray("GET") << QByteArray("31") << QByteArray("Secret-31") << true;
    QTest::newRow("signed POST") << QByteArray("POST") << QByteArray("31") << QByteArray("Secret-31") << true;
    // The uid and access key are the right ones here, so the signature is the only thing that can
    // cause the refusal.
    QTest::newRow("wrong secret") << QByteArray("POST") << QByteArray("31") << QByteArray("Secret-32") << false;
}

void TestStandInClient::signedRequests()
{
    QFETCH(QByteArray, verb);
    QFETCH(QByteArray, uid);
    QFETCH(QByteArray, signingSecret);
    QFETCH(bool, accepted);

    const QString scope = StandIn::uniqueScope(QStringLiteral("sign"));
    // Registered in this scope for uid 31 only. The signing secret of a row is what the client
    // uses and may differ from this one.
    QVERIFY(standIn.setCredentials(scope, QStringLiteral("31"), QStringLiteral("AK31"),
                                   QStringLiteral("Secret-31")));

    const QByteArray form = "grade=3&name=%E4%BD%A0";
    // The text that is hashed joins names and decoded values without separators: "grade", "3",
    // "name" and then the character U+4F60, whose UTF-8 bytes are the E4 BD A0 of the form.
    const QByteArray canonical = QByteArray("grade3name") + QString(QChar(0x4f60)).toUtf8();
    // Kept in a variable because the same value goes into both the signed text and the x-zeb-date
    // header.
    const QByteArray date = QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    const QByteArray hash = QCryptographicHash::hash(canonical, QCryptographicHash::Md5).toHex();

    QUrl url(standIn.apiBase(scope) + QStringLiteral("/echo"));
    // A GET carries the parameters in its query, a POST in its body further down. The hash is the
    // same for both, since it is made from the parameters and not from the place they travel in.
    if (verb == "GET")
        url.setQuery(QString::fromLatin1(form));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setRawHeader("HTTP-Verb", verb);
    request.setRawHeader("x-zeb-date", date);
    request.setRawHeader("x-zeb-deviceType", "3");
    request.setRawHeader("x-zeb-terminalType", "3");
    request.setRawHeader("x-zeb-systemType", "windows");
    request.setRawHeader("x-zeb-device", "device-1");
    QByteArray sign;
    if (!signingSecret.isEmpty()) {
        // Verb, uid, date and parameter hash, one per line. The first three are also sent as
        // headers, and a difference between header and signed text would make the signature wrong.
        const QByteArray toSign = verb + '\n' + uid + '\n' + date + '\n' + hash;
        // HMAC-SHA1 with the scrambled secret as its key, sent as Base64.
        sign = QMessageAuthenticationCode::hash(toSign, scrambledKey(signingSecret, uid),
                                                QCryptographicHash::Sha1).toBase64();
    }
    request.setRawHeader("x-zeb-sign", sign);
    request.setRawHeader("x-zeb-AK", signingSecret.isEmpty() ? QByteArray("") : QByteArray("AK31"));
    request.setRawHeader("x-zeb-uid", uid);
    if (verb == "POST")
        request.setRawHeader("Content-MD5", hash);

    const Result result = fetch(request, verb, verb == "POST" ? form : QByteArray());
    const QJsonArray records = standIn.requests(scope);
    // A refused request is recorded too, so the verdict can be read from the record in both cases.
    QCOMPARE(records.size(), 1);
    const QJsonObject record = records.at(0).toObject();
    QCOMPARE(record.value("verified").toBool(), accepted);
    // A reason is given exactly when the request was refused.
    QCOMPARE(record.value("reason").isNull(), accepted);
    QCOMPARE(record.value("headers").toObject().value("x-zeb-uid").toString(), QString::fromLatin1(uid));
    const QJsonArray params = record.value("params").toArray();
    QCOMPARE(params.size(), 2);
    // Parameters are recorded as pairs of name and value, already decoded. This is the value of
    // the second pair, and it must be the same whether it came by query or by body.
    QCOMPARE(params.at(1).toArray().at(1).toString(), QString(QChar(0x4f60)));
    if (accepted) {
        QCOMPARE(result.status, 200);
        const QJsonObject reply = QJsonDocument::fromJson(result.body).object();
        QCOMPARE(reply.value("code").toInt(), 10000);
        QCOMPARE(reply.value("data").toObject().value("method").toString(), QString::fromLatin1(verb));
    } else {
        // The refusal shows twice, as HTTP status 401 and as a code in the JSON body.
        QCOMPARE(result.status, 401);
        QCOMPARE(QJsonDocument::fromJson(result.body).object().value("code").toInt(), 10003);
    }
}

void TestStandInClient::staticAndMediaFiles()
{
    const Result page = fetch(QNetworkRequest(standIn.staticUrl(QStringLiteral("index.html"))));
    QCOMPARE(page.status, 200);
    QVERIFY(page.body.contains("<html"));
    const Result image = fetch(QNetworkRequest(standIn.staticUrl(QStringLiteral("image.png"))));
    // The first four bytes of the PNG signature; a text or error page sent in its place would not
    // begin with them.
    QVERIFY(image.body.startsWith("\x89PNG"));
    // The video is generated and may be missing on a machine without ffmpeg. The checks above have
    // already run by then; only the rest is skipped.
    if (!QFile::exists(standIn.workdir() + QStringLiteral("/media/lesson.mp4")))
        QSKIP("no generated media (ffmpeg missing)");
    QNetworkRequest request(standIn.staticUrl(QStringLiteral("lesson.mp4")));
    // An MP4 file starts with a box made of a 4-byte size and a 4-byte type, so bytes 4 to 7 must
    // read "ftyp". This also checks ranges on media files.
    request.setRawHeader("Range", "bytes=4-7");
    const Result media = fetch(request);
    QCOMPARE(media.status, 206);
    QCOMPARE(media.body, QByteArray("ftyp"));
}

QTEST_GUILESS_MAIN(TestStandInClient)
#include "tst_standinclient.moc"
