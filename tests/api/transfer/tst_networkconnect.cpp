#include "api/networkconnect.h"

#include "tests/support/standin.h"

#include <QJsonObject>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QtTest>

// One unsigned exchange against the stand-in: results, redirects, time-outs and self-deletion.
class TestNetworkConnect : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void redirectDecision_data();
    void redirectDecision();
    void finalStatus_data();
    void finalStatus();
    void redirectReachesTarget();
    void onlyWebAddressesAreFetched_data();
    void onlyWebAddressesAreFetched();
    void redirectedUploadBecomesBodilessGet_data();
    void redirectedUploadBecomesBodilessGet();
    void redirectLoopEndsAtHopLimit();
    void timeoutReportsOnceAndDeletes_data();
    void timeoutReportsOnceAndDeletes();
    void progressKeepsExchangeAlive_data();
    void progressKeepsExchangeAlive();
    void nullCallbackStillEnds_data();
    void nullCallbackStillEnds();

private:
    // A test tells "not reported yet" from "reported twice" by calls alone. The other fields hold
    // the latest report, so they mean something only once calls has reached 1.
    struct Outcome
    {
        int calls = 0;
        int code = -1;
        QByteArray body;
        QString message;
    };
    // Static because NetworkConnect takes a plain function pointer, with the Outcome travelling as
    // userData. That raw pointer is used whenever the report comes, so the Outcome has to outlive
    // the exchange. The body and message arrive as references and are copied, which lets the test
    // read them after the callback has returned.
    static void record(int code, QByteArray& body, QString& message, void* userData)
    {
        auto* outcome = static_cast<Outcome*>(userData);
        ++outcome->calls;
        outcome->code = code;
        outcome->body = body;
        outcome->message = message;
    }

    StandIn& standIn() { return StandIn::shared(); }
    // The requests the scope recorded after the first `skip` ones (the test's own set-up).
    QJsonArray requestsAfter(const QString& scope, int skip)
    {
        // The array is in the order of arrival that the tests index by: with two set-up calls and
        // a redirected GET, skip is 2 and the tail holds the first request at 0 and the hop at 1.
        // A skip at or beyond the size gives an empty array.
        QJsonArray all = standIn().requests(scope);
        QJsonArray tail;
        for (int i = skip; i < all.size(); ++i)
            tail.append(all[i]);
        return tail;
    }
};

void TestNetworkConnect::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, so a missing service shows as one
    // clear message instead of a time-out in each test.
    QVERIFY2(standIn().isAvailable(), "the stand-in service is not running");
}

void TestNetworkConnect::redirectDecision_data()
{
    QTest::addColumn<QUrl>("current");
    QTest::addColumn<QUrl>("location");
    QTest::addColumn<int>("hops");
    QTest::addColumn<bool>("follow");
    QTest::addColumn<QUrl>("target");
    QTest::addColumn<QString>("error");

    // Placeholder for the refused rows. The test compares target only when the redirect is
    // followed and error only when it is not, so the unused column of a row has no effect.
    const QUrl none;
    // The location is resolved against the current address: "/z" replaces the whole path /x/y,
    // while "z?q=1" in the next row replaces just the last segment and gives /x/z?q=1.
    QTest::newRow("absolute path") << QUrl("http://a.example/x/y") << QUrl("/z") << 0 << true
                                   << QUrl("http://a.example/z") << QString();
    QTest::newRow("relative name") << QUrl("http://a.example/x/y") << QUrl("z?q=1") << 0 << true
                                   << QUrl("http://a.example/x/z?q=1") << QString();
    QTest::newRow("http to https") << QUrl("http://a.example/x") << QUrl("https://b.example/y") << 0
                                   << true << QUrl("https://b.example/y") << QString();
    QTest::newRow("https to https") << QUrl("https://a.example/x") << QUrl("https://b.example/y") << 3
                                    << true << QUrl("https://b.example/y") << QString();
    QTest::newRow("https, relative stays https") << QUrl("https://a.example/x") << QUrl("/y") << 0 << true
                                                 << QUrl("https://a.example/y") << QString();
    // A location starting with "//" names a new host but no scheme, so it takes https from the
    // current address. It must be resolved before the schemes are compared, or it could not be
    // told from a change of scheme.
    QTest::newRow("https, scheme-relative stays https") << QUrl("https://a.example/x") << QUrl("//b.example/y")
                                                        << 0 << true << QUrl("https://b.example/y") << QString();
    QTest::newRow("https to http refused") << QUrl("https://a.example/x") << QUrl("http://a.example/x") << 0
                                           << false << none << QString("https to http");
    // The refusal must not depend on the letter case in which the schemes were written.
    QTest::newRow("HTTPS to http refused") << QUrl("HTTPS://a.example/x") << QUrl("HTTP://b.example/") << 0
                                           << false << none << QString("https to http");
    QTest::newRow("local file refused") << QUrl("http://a.example/x") << QUrl("file:///etc/passwd") << 0
                                        << false << none << QString("unsupported");
    // These two rows pin the boundary: hops is the number of redirects already followed, and a
    // further one is allowed while it is below kMaxRedirects. The loop test below sees the same
    // limit from the server's side.
    QTest::newRow("last hop allowed") << QUrl("http://a.example/x") << QUrl("/y") << NetworkConnect::kMaxRedirects - 1
                                      << true << QUrl("http://a.example/y") << QString();
    QTest::newRow("hop limit") << QUrl("http://a.example/x") << QUrl("/y") << NetworkConnect::kMaxRedirects
                               << false << none << QString("Too many redirects");
}

void TestNetworkConnect::redirectDecision()
{
    QFETCH(QUrl, current);
    QFETCH(QUrl, location);
    QFETCH(int, hops);
    QFETCH(bool, follow);
    QFETCH(QUrl, target);
    QFETCH(QString, error);

    const NetworkConnect::RedirectDecision decision = NetworkConnect::checkRedirect(current, location, hops);
    QCOMPARE(decision.follow, follow);
    if (follow) {
        QCOMPARE(decision.target, target);
    } else {
        // Only a part of the text is required, in either letter case, so the wording around it may
        // change. On failure the full error is printed.
        QVERIFY2(decision.error.contains(error, Qt::CaseInsensitive), qPrintable(decision.error));
    }
}

// The final reply's status decides the code; error statuses and unfollowed redirection statuses
// carry no body.
void TestNetworkConnect::finalStatus_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("body");

    // The casts matter: Qt Test requires each value to have exactly the type of its column, and an
    // enum is not an int. For the same reason a body is spelled as QByteArray, since a bare
    // literal would be stored as a QString.
    QTest::newRow("200") << "body" << QVariant("hello") << int(TransferCode::Ok) << QByteArray("hello");
    QTest::newRow("201") << "status" << QVariant(201) << int(TransferCode::Ok) << QByteArray("scripted status 201\n");
    QTest::newRow("204") << "status" << QVariant(204) << int(TransferCode::Ok) << QByteArray();
    // A status of 300 with no address to go to cannot be followed, so it ends the exchange as an
    // error although it is below 400.
    QTest::newRow("300 without target") << "status" << QVariant(300) << int(TransferCode::NetworkError) << QByteArray();
    QTest::newRow("404") << "status" << QVariant(404) << int(TransferCode::NetworkError) << QByteArray();
    QTest::newRow("500") << "status" << QVariant(500) << int(TransferCode::NetworkError) << QByteArray();
    // Here no status line arrives at all, so the code has to come from the network error and not
    // from a status number.
    QTest::newRow("connection dropped") << "close" << QVariant() << int(TransferCode::NetworkError) << QByteArray();
}

void TestNetworkConnect::finalStatus()
{
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    QFETCH(int, code);
    QFETCH(QByteArray, body);

    const QString scope = StandIn::uniqueScope("nc");
    QVERIFY(standIn().setFault(scope, "/files/a.bin", kind, value));
    Outcome outcome;
    NetworkConnect::requestGet(standIn().fileUrl(scope, "a.bin"), 5000, false, &TestNetworkConnect::record, &outcome);

    // Blocking mode: the result is there when the call returns.
    QCOMPARE(outcome.calls, 1);
    // A failed exchange must also clear the body: the 404 row expects an empty array even if the
    // server sent text with the status, as it does for the 201 row.
    QCOMPARE(outcome.code, code);
    QCOMPARE(outcome.body, body);
    if (code != TransferCode::Ok)
        QVERIFY(!outcome.message.isEmpty());
}

void TestNetworkConnect::onlyWebAddressesAreFetched_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("async");
    // The build has to define VELMORA_SOURCE_DIR as a string literal, because it is joined to the
    // file name at compile time. Qt's network classes can open file: and data: addresses
    // themselves, so the empty body expected for these rows shows that such content is not handed
    // on.
    const QUrl localFile = QUrl::fromLocalFile(QStringLiteral(VELMORA_SOURCE_DIR "/README.md"));
    QTest::newRow("local file, blocking") << localFile << false;
    QTest::newRow("local file, asynchronous") << localFile << true;
    QTest::newRow("ftp") << QUrl(QStringLiteral("ftp://127.0.0.1/x")) << false;
    QTest::newRow("data") << QUrl(QStringLiteral("data:text/plain,hello")) << false;
}

void TestNetworkConnect::onlyWebAddressesAreFetched()
{
    QFETCH(QUrl, url);
    QFETCH(bool, async);
    Outcome outcome;
    NetworkConnect::requestGet(url, 5000, async, &TestNetworkConnect::record, &outcome);
    QTRY_COMPARE(outcome.calls, 1);
    QCOMPARE(outcome.code, int(TransferCode::NetworkError));
    QVERIFY(outcome.body.isEmpty());
    // The count was 1 a moment ago; running the event loop for another 50 ms gives a second, late
    // report the chance to show up before the count is checked again.
    QTest::qWait(50);
    QCOMPARE(outcome.calls, 1);
}

void TestNetworkConnect::redirectReachesTarget()
{
    const QString scope = StandIn::uniqueScope("nc");
    // The length is given because the content has a zero byte: 14 letters, the zero and 0xff make
    // 16. Code treating the body as a C string would stop after 14, and the comparison below would
    // fail.
    const QByteArray content("target content\0\xff", 16);
    QVERIFY(standIn().putFile(scope, "target.bin", content));
    QVERIFY(standIn().setFault(scope, "/files/start.bin", "redirect", standIn().fileUrl(scope, "target.bin").toString()));

    // Taken after the last set-up call and before the exchange. Moved up, it would leave set-up
    // calls in the tail and the expected size of 2 would no longer hold.
    const int setup = standIn().requests(scope).size();
    Outcome outcome;
    NetworkConnect::requestGet(standIn().fileUrl(scope, "start.bin"), 5000, false, &TestNetworkConnect::record, &outcome);
    QCOMPARE(outcome.calls, 1);
    QCOMPARE(outcome.code, int(TransferCode::Ok));
    QCOMPARE(outcome.body, content);

    const QJsonArray requests = requestsAfter(scope, setup);
    // Two requests mean one for start.bin and one hop. The second is checked by method and path,
    // which shows the content came from the target address.
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[1].toObject().value("method").toString(), QString("GET"));
    QCOMPARE(requests[1].toObject().value("path").toString(), QString("/files/target.bin"));
}

void TestNetworkConnect::redirectedUploadBecomesBodilessGet_data()
{
    QTest::addColumn<QString>("verb");
    QTest::addColumn<bool>("async");
    QTest::newRow("POST") << "POST" << false;
    QTest::newRow("PUT") << "PUT" << false;
    QTest::newRow("PUT, asynchronous") << "PUT" << true;
}

void TestNetworkConnect::redirectedUploadBecomesBodilessGet()
{
    QFETCH(QString, verb);
    QFETCH(bool, async);

    const QString scope = StandIn::uniqueScope("nc");
    QVERIFY(standIn().putFile(scope, "target.bin", "the target"));
    QVERIFY(standIn().setFault(scope, "/files/up.bin", "redirect", standIn().fileUrl(scope, "target.bin").toString()));

    const int setup = standIn().requests(scope).size();
    Outcome outcome;
    const QUrl url = standIn().fileUrl(scope, "up.bin");
    // Both verbs run the same checks: the first request must carry the upload, and the hop must
    // have dropped both verb and body.
    if (verb == "POST")
        NetworkConnect::requestPost(url, "payload", 5000, async, &TestNetworkConnect::record, &outcome);
    else
        NetworkConnect::requestPut(url, "payload", 5000, async, &TestNetworkConnect::record, &outcome);
    // Works for both modes: the macro tests the condition at once, so a blocking call that has
    // already reported passes without waiting.
    QTRY_COMPARE(outcome.calls, 1);
    QCOMPARE(outcome.code, int(TransferCode::Ok));
    QCOMPARE(outcome.body, QByteArray("the target"));

    const QJsonArray requests = requestsAfter(scope, setup);
    QCOMPARE(requests.size(), 2);
    const QJsonObject first = requests[0].toObject();
    QCOMPARE(first.value("method").toString(), verb);
    QCOMPARE(first.value("body").toString(), QString("payload"));
    QCOMPARE(first.value("headers").toObject().value("Content-Type").toString(), QString("application/octet-stream"));
    const QJsonObject second = requests[1].toObject();
    QCOMPARE(second.value("method").toString(), QString("GET"));
    QCOMPARE(second.value("path").toString(), QString("/files/target.bin"));
    // A missing "body" member also reads as an empty string, so this holds whether the record
    // leaves the member out or stores it empty.
    QCOMPARE(second.value("body").toString(), QString());
}

void TestNetworkConnect::redirectLoopEndsAtHopLimit()
{
    const QString scope = StandIn::uniqueScope("nc");
    QUrl url(standIn().apiBase(scope));
    // Each answer under /loop leads to another redirect, so nothing but the hop limit can end this
    // exchange early. No set-up call was made in the scope, which is why the total number of
    // requests can be compared directly below.
    url.setPath(url.path() + "/loop/0");

    Outcome outcome;
    NetworkConnect::requestGet(url, 5000, false, &TestNetworkConnect::record, &outcome);
    QCOMPARE(outcome.calls, 1);
    QCOMPARE(outcome.code, int(TransferCode::NetworkError));
    QVERIFY2(outcome.message.contains("Too many redirects"), qPrintable(outcome.message));
    QVERIFY(outcome.body.isEmpty());
    // The first request and then exactly the allowed number of hops.
    QCOMPARE(standIn().requests(scope).size(), NetworkConnect::kMaxRedirects + 1);
}

void TestNetworkConnect::timeoutReportsOnceAndDeletes_data()
{
    QTest::addColumn<bool>("async");
    QTest::newRow("blocking") << false;
    QTest::newRow("asynchronous") << true;
}

void TestNetworkConnect::timeoutReportsOnceAndDeletes()
{
    QFETCH(bool, async);
    const QString scope = StandIn::uniqueScope("nc");
    QVERIFY(standIn().setFault(scope, "/files/slow.bin", "hang"));

    Outcome outcome;
    // Built directly rather than through requestGet(), because the test needs the pointer to watch
    // the object. It deletes itself when the exchange ends, so after get() the raw pointer must
    // not be used; the QPointer turns null on deletion and can still be asked.
    auto* connection = new NetworkConnect(standIn().fileUrl(scope, "slow.bin"), 300, &TestNetworkConnect::record, &outcome);
    QPointer<NetworkConnect> watch(connection);
    connection->get(async);
    if (!async)
        QCOMPARE(outcome.calls, 1);
    // In the blocking row this is already true. In the asynchronous one the 300 ms time-out has to
    // fire within the macro's default limit of five seconds.
    QTRY_COMPARE(outcome.calls, 1);
    QCOMPARE(outcome.code, int(TransferCode::Timeout));
    QCOMPARE(outcome.message, QString("请求时间过长！"));
    QVERIFY(outcome.body.isEmpty());
    // Waits instead of checking once, since the deletion may come from the event loop some time
    // after the report.
    QTRY_VERIFY(watch.isNull());
    QCOMPARE(outcome.calls, 1);  // the object is gone: nothing can report again
}

// The time-out counts from the last progress signal, not from the start: an exchange that keeps
// moving outlives several time-outs, and one that stops moving ends one time-out later.
void TestNetworkConnect::progressKeepsExchangeAlive_data()
{
    QTest::addColumn<bool>("upload");
    QTest::newRow("download progress") << false;
    QTest::newRow("upload progress") << true;
}

void TestNetworkConnect::progressKeepsExchangeAlive()
{
    QFETCH(bool, upload);
    const QString scope = StandIn::uniqueScope("nc");
    QVERIFY(standIn().setFault(scope, "/files/steady.bin", "hang"));

    // Ten times the 100 ms pulse interval, so a few late timer ticks on a busy machine do not let
    // the time-out expire between two pulses.
    const int timeoutMs = 1000;
    Outcome outcome;
    QList<qint64> progress;
    auto* connection = new NetworkConnect(standIn().fileUrl(scope, "steady.bin"), timeoutMs,
                                          &TestNetworkConnect::record, &outcome);
    connection->setProgressCallback([&progress](qint64 done, qint64) { progress << done; });
    QPointer<NetworkConnect> watch(connection);
    if (upload)
        connection->put("body", true);
    else
        connection->get(true);

    // The hanging server sends nothing; stand in for data arriving with the reply's own progress
    // signals, one every 100 ms, for three time-outs.
    QPointer<QNetworkReply> reply = connection->findChild<QNetworkReply*>();
    QVERIFY(reply);
    int pulses = 0;
    QTimer pulse;
    pulse.setInterval(100);
    connect(&pulse, &QTimer::timeout, this, [&] {
        // The reply may be deleted while the timer still runs, for instance when the exchange ends
        // too early, so the guarded pointer is tested at each tick. The -1 in the signals below
        // stands for an unknown total.
        if (!reply)
            return;
        ++pulses;
        if (upload)
            emit reply->uploadProgress(pulses, -1);
        else
            emit reply->downloadProgress(pulses, -1);
    });
    pulse.start();
    // With 1000 ms the wait needs 3 * 1000 / 100 = 30 pulses, about three seconds, and gives up
    // after eight. A report that comes too early also ends the wait, so the failure appears at the
    // next comparison and not as a time-out here.
    QTRY_VERIFY_WITH_TIMEOUT(pulses >= 3 * timeoutMs / 100 || outcome.calls > 0, 3 * timeoutMs + 5000);
    pulse.stop();
    QCOMPARE(outcome.calls, 0);
    QVERIFY(!progress.isEmpty());
    // The timer is stopped, so pulses no longer changes: after 30 pulses the last recorded value
    // must be 30. Only the last one is compared, which leaves room for real progress signals
    // before the first pulse.
    QCOMPARE(progress.last(), qint64(pulses));  // each progress signal reached the callback

    // No more signs of life: the time-out ends it.
    QTRY_COMPARE(outcome.calls, 1);
    QCOMPARE(outcome.code, int(TransferCode::Timeout));
    QTRY_VERIFY(watch.isNull());
}

void TestNetworkConnect::nullCallbackStillEnds_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("timeoutMs");
    // The two rows cover both ways an exchange can end, since each has to cope with the missing
    // callback: a normal reply well before its time-out, and a time-out after 300 ms.
    QTest::newRow("reply") << QString() << 5000;
    QTest::newRow("time-out") << "hang" << 300;
}

void TestNetworkConnect::nullCallbackStillEnds()
{
    QFETCH(QString, fault);
    QFETCH(int, timeoutMs);
    const QString scope = StandIn::uniqueScope("nc");
    QVERIFY(standIn().putFile(scope, "a.bin", "abc"));
    if (!fault.isEmpty())
        QVERIFY(standIn().setFault(scope, "/files/a.bin", fault));

    const int setup = standIn().requests(scope).size();
    auto* connection = new NetworkConnect(standIn().fileUrl(scope, "a.bin"), timeoutMs, nullptr, nullptr);
    QPointer<NetworkConnect> watch(connection);
    connection->get(true);
    // With no callback there is nothing to count, so the deletion of the object is the sign that
    // the exchange has ended. The recorded request then proves that it really went out.
    QTRY_VERIFY(watch.isNull());
    QCOMPARE(requestsAfter(scope, setup).size(), 1);
}

// No window system is needed; the macro creates a QCoreApplication, whose event handling the
// replies, timers and deferred deletions depend on.
QTEST_GUILESS_MAIN(TestNetworkConnect)
#include "tst_networkconnect.moc"
