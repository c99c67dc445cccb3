#include "api/apitypes.h"
#include "api/httpfunc.h"
#include "api/requestsigner.h"
#include "api/task.h"
#include "core/util/transferlimits.h"
#include "tests/support/api/standinsession.h"
#include "tests/support/api/standintest.h"
#include "tests/support/standin.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

// No credentials are passed to the base class, unlike in the order tests, so a test that needs an
// account signs in itself.
class TestHttpFunc : public StandInTest
{
    Q_OBJECT
public:
    TestHttpFunc() : StandInTest(QStringLiteral("http"), QStringLiteral("DEV-1")) {}

private slots:
    void guestGetCarriesTheFixedHeaders();
    void signedRequestsPassTheServersCheck_data();
    void signedRequestsPassTheServersCheck();
    void wrongSecretIsRejected();
    void reservedCharactersInValuesArriveIntact();
    void statusMapping_data();
    void statusMapping();
    void silentServerTimesOut();
    void replyLimit_data();
    void replyLimit();
    void refusedConnectionIsANetworkError();
    void secretWithUnusableUserIdIsNotSent();

private:
    void signIn(const QString& uid, const QString& ak, const QString& sk);
    QJsonObject lastRequest();
};

void TestHttpFunc::signIn(const QString& uid, const QString& ak, const QString& sk)
{
    QVERIFY(signInOnStandIn(scope(), uid, ak, sk));
}

// Returns an empty object when nothing was logged, because last() must not be called on an empty
// array. The caller's comparison then fails in the normal way.
QJsonObject TestHttpFunc::lastRequest()
{
    const QJsonArray all = StandIn::shared().requests(scope());
    return all.isEmpty() ? QJsonObject() : all.last().toObject();
}

void TestHttpFunc::guestGetCarriesTheFixedHeaders()
{
    HttpFunc http;
    http.setUrl(apiBase() + "/echo?a=1");
    QByteArray body;
    // The first argument is the canonical form of the query: "?a=1" becomes "a1", the name
    // followed directly by the value.
    QCOMPARE(http.get("a1", body), int(HttpResult::Ok));
    QCOMPARE(QJsonDocument::fromJson(body).object().value("code").toInt(), 10000);

    const QJsonObject headers = lastRequest().value("headers").toObject();
    const QList<QPair<QString, QString>> expected {
        { "Content-Type", "application/x-www-form-urlencoded" },
        { "Content-Length", "0" },
        { "HTTP-Verb", "GET" },
        { "x-zeb-deviceType", "3" },
        { "x-zeb-terminalType", "3" },
        { "x-zeb-systemType", "windows" },
        { "x-zeb-device", "DEV-1" },
        { "x-zeb-sign", "" },
        { "x-zeb-AK", "" },
        { "x-zeb-uid", HttpFunc::guestUid() },
    };
    for (const auto& header : expected) {
        // Presence is checked separately because a missing header also reads as an empty text, and
        // a guest must send x-zeb-sign and x-zeb-AK empty rather than leave them out.
        QVERIFY2(headers.contains(header.first), qPrintable(header.first));
        QCOMPARE(headers.value(header.first).toString(), header.second);
    }
    QVERIFY(QRegularExpression("^\\d{13}$").match(headers.value("x-zeb-date").toString()).hasMatch());
    QVERIFY(lastRequest().value("verified").toBool());
}

void TestHttpFunc::signedRequestsPassTheServersCheck_data()
{
    QTest::addColumn<bool>("post");
    QTest::addColumn<QString>("secret");
    QTest::newRow("get") << false << "s3cret-KEY";
    QTest::newRow("post") << true << "s3cret-KEY";
    // HMAC first hashes a key that is longer than its block, 64 bytes for MD5 and SHA-1. A secret
    // of 90 characters takes that path, the short ones do not.
    QTest::newRow("get, secret longer than a hash block") << false << QString(90, 'q');
    QTest::newRow("post, non-ascii secret") << true << QString::fromUtf8("密钥-key");
}

void TestHttpFunc::signedRequestsPassTheServersCheck()
{
    QFETCH(bool, post);
    QFETCH(QString, secret);
    signIn("31415", "AK-31415", secret);
    HttpFunc http;
    QByteArray body;
    const Task::Params params { { "grade_id", "3" }, { "page_num", "1" } };
    if (post) {
        http.setUrl(apiBase() + "/echo");
        // The canonical form here is "grade_id3page_num1", while the form body is
        // "grade_id=3&page_num=1". The hash covers the first, and Content-Length counts the 21
        // bytes of the second. post takes the raw digest, yet the header carries it in hex.
        const QByteArray canonical = Task::canonicalOf(params);
        QCOMPARE(http.post(Task::formBody(params), QCryptographicHash::hash(canonical, QCryptographicHash::Md5), body),
                 int(HttpResult::Ok));
        const QJsonObject headers = lastRequest().value("headers").toObject();
        QCOMPARE(headers.value("Content-MD5").toString().toLatin1(), RequestSigner::md5Hex(canonical));
        QCOMPARE(headers.value("Content-Length").toString(), QString::number(Task::formBody(params).size()));
    } else {
        http.setUrl(apiBase() + "/echo?grade_id=3&page_num=1");
        QCOMPARE(http.get(Task::canonicalOf(params), body), int(HttpResult::Ok));
    }
    const QJsonObject request = lastRequest();
    QVERIFY2(request.value("verified").toBool(), qPrintable(request.value("reason").toString()));
    QCOMPARE(request.value("headers").toObject().value("x-zeb-sign").toString().size(), 28);
}

void TestHttpFunc::wrongSecretIsRejected()
{
    // The two sides are set separately here because signIn would give them the same secret. Only
    // the secret differs, so nothing else can cause the rejection.
    QVERIFY(StandIn::shared().setCredentials(scope(), "777", "AK-777", "right"));
    HttpFunc::setAk("AK-777");
    HttpFunc::setSk("wrong");
    HttpFunc::setUid("777");
    HttpFunc http;
    http.setUrl(apiBase() + "/echo?x=1");
    QByteArray body = "untouched";
    QCOMPARE(http.get("x1", body), int(HttpResult::NetworkError));
    QCOMPARE(body, QByteArray("untouched"));
    // The default of true makes the check fail if the flag is missing, instead of taking a missing
    // flag for a rejection.
    QCOMPARE(lastRequest().value("verified").toBool(true), false);
}

void TestHttpFunc::reservedCharactersInValuesArriveIntact()
{
    signIn("2024", "AK-2024", "secret");
    // Each character has a way to go wrong: & and = would split the pair, + could turn into a
    // space, and %2F must arrive as these three characters and not as a slash. The canonical
    // string uses the value unencoded.
    const QString value = QString::fromUtf8("a&b=c%2Fd +e?中");
    const Task::Params params { { "name", value }, { "other", "x" } };
    QByteArray body;
    {
        HttpFunc http;
        // The value itself contains "%2", which is also a placeholder of the pattern, so text
        // already filled in must not be searched for placeholders again.
        http.setUrl(Task::fillUrl("%1/echo?name=%2&other=%3", { apiBase(), value, "x" }));
        QCOMPARE(http.get(Task::canonicalOf(params), body), int(HttpResult::Ok));
    }
    {
        HttpFunc http;
        http.setUrl(apiBase() + "/echo");
        QCOMPARE(http.post(Task::formBody(params), QCryptographicHash::hash(Task::canonicalOf(params), QCryptographicHash::Md5), body),
                 int(HttpResult::Ok));
    }
    const QJsonArray requests = StandIn::shared().requests(scope());
    QCOMPARE(requests.size(), 2);
    for (const QJsonValue& r : requests) {
        const QJsonObject request = r.toObject();
        QVERIFY2(request.value("verified").toBool(), qPrintable(request.value("reason").toString()));
        const QJsonArray pairs = request.value("params").toArray();
        // An unencoded & would produce an additional pair, so the count is checked before the
        // values.
        QCOMPARE(pairs.size(), 2);
        QCOMPARE(pairs.at(0).toArray().at(0).toString(), QStringLiteral("name"));
        QCOMPARE(pairs.at(0).toArray().at(1).toString(), value);
        QCOMPARE(pairs.at(1).toArray().at(1).toString(), QStringLiteral("x"));
    }
}

void TestHttpFunc::statusMapping_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("result");
    // The status expected in sigHttpReplyErrorCode, or -1 when the signal must not come. Qt
    // reports 404 and 500 as reply errors, which become NetworkError without the signal. 204 and
    // an unfollowed 302 finish without a Qt error and are told apart by their status.
    QTest::addColumn<int>("statusSignal");
    QTest::newRow("404") << "status" << QVariant(404) << int(HttpResult::NetworkError) << -1;
    QTest::newRow("500") << "status" << QVariant(500) << int(HttpResult::NetworkError) << -1;
    QTest::newRow("302 is not followed") << "redirect" << QVariant("/echo") << int(HttpResult::StatusError) << 302;
    QTest::newRow("204") << "status" << QVariant(204) << int(HttpResult::StatusError) << 204;
    // This layer does not judge the content: any body that comes with status 200 is Ok, and
    // reading it is left to the caller.
    QTest::newRow("200 with a body that is not JSON") << "badjson" << QVariant() << int(HttpResult::Ok) << -1;

}

void TestHttpFunc::statusMapping()
{
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    QFETCH(int, result);
    QFETCH(int, statusSignal);
    QVERIFY(StandIn::shared().setFault(scope(), "/fault", kind, value, 1));
    HttpFunc http;
    QSignalSpy statusSpy(&http, &HttpFunc::sigHttpReplyErrorCode);
    http.setUrl(apiBase() + "/fault");
    QByteArray body;
    QCOMPARE(http.get(QByteArray(), body), result);
    if (statusSignal < 0) {
        QCOMPARE(statusSpy.count(), 0);
    } else {
        QCOMPARE(statusSpy.count(), 1);
        QCOMPARE(statusSpy.first().first().toInt(), statusSignal);
    }
    if (result == HttpResult::Ok)
        QVERIFY(!body.isEmpty());
    // Nothing is retried or followed.
    QCOMPARE(StandIn::shared().requests(scope()).size(), 1);
}

void TestHttpFunc::silentServerTimesOut()
{
    HttpFunc::setTimeoutForTesting(800);
    QVERIFY(StandIn::shared().setFault(scope(), "/silent", "hang", 5000, 1));
    HttpFunc http;
    QSignalSpy timeoutSpy(&http, &HttpFunc::sigHttpTimeout);
    http.setUrl(apiBase() + "/silent");
    QByteArray body = "kept";
    QCOMPARE(http.get(QByteArray(), body), int(HttpResult::Timeout));
    QCOMPARE(body, QByteArray("kept"));
    QVERIFY(timeoutSpy.count() >= 1);
}

// A reply is taken up to the reply limit; one that announces more, or whose body grows past it
// (an endless body, see tst_boundeddownloads), is a network error and leaves the body as it was.
void TestHttpFunc::replyLimit_data()
{
    QTest::addColumn<int>("below");  // how far the limit lies below the reply's length
    QTest::addColumn<int>("result");
    QTest::newRow("reply as long as the limit") << 0 << int(HttpResult::Ok);
    QTest::newRow("one byte above the limit") << 1 << int(HttpResult::NetworkError);
    QTest::newRow("far above the limit") << 4000 << int(HttpResult::NetworkError);
}

void TestHttpFunc::replyLimit()
{
    QFETCH(int, below);
    QFETCH(int, result);
    // The limit is shared by the whole process, and a failed check leaves the function at once.
    // The guard restores the default on that path too, so later tests do not run with a small
    // limit.
    const auto restore = qScopeGuard([] { TransferLimits::resetToDefaults(); });
    const QByteArray reply = QByteArray("{\"code\":10000,\"msg\":\"") + QByteArray(5000, 'x') + "\"}";
    QVERIFY(StandIn::shared().setFault(scope(), "/large", "body", QString::fromLatin1(reply), 1));
    // The reply has 21 + 5000 + 2 = 5023 bytes, so the rows set limits of 5023, 5022 and 1023. The
    // limit itself is still allowed.
    QVERIFY(TransferLimits::setMaxReplyBytes(reply.size() - below));
    HttpFunc http;
    http.setUrl(apiBase() + "/large");
    QByteArray body = "kept";
    QCOMPARE(http.get(QByteArray(), body), result);
    QCOMPARE(body, result == HttpResult::Ok ? reply : QByteArray("kept"));
}

void TestHttpFunc::refusedConnectionIsANetworkError()
{
    HttpFunc http;
    http.setUrl(QStringLiteral("http://127.0.0.1:1/app/x"));
    QByteArray body;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(http.get(QByteArray(), body), int(HttpResult::NetworkError));
    // Reported as soon as the network layer knows, not after the wait.
    QVERIFY(clock.elapsed() < HttpFunc::kTimeoutMs);
}

void TestHttpFunc::secretWithUnusableUserIdIsNotSent()
{
    HttpFunc::setAk("AK");
    HttpFunc::setSk("secret");
    // A secret is set, so the request would have to be signed, but the user id is not a number.
    // Both get and post must stop before sending, which the empty log confirms.
    HttpFunc::setUid("not-a-number");
    HttpFunc http;
    http.setUrl(apiBase() + "/echo");
    QByteArray body;
    QCOMPARE(http.get(QByteArray(), body), int(HttpResult::NetworkError));
    QCOMPARE(http.post("a=1", QByteArray(16, '\0'), body), int(HttpResult::NetworkError));
    QCOMPARE(StandIn::shared().requests(scope()).size(), 0);
}

QTEST_GUILESS_MAIN(TestHttpFunc)
#include "tst_httpfunc.moc"
