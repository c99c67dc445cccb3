// The order, payment-text and payment-state requests against the stand-in: what goes on the wire
// (the stand-in checks each signature with its own canonical rule; the test checks the canonical
// string the client signed and the fields the stand-in received), how each reply becomes the
// values of its signal, a reply that speaks of another order, the pay kinds, and that every
// failure still gets the type's one failure answer and never sigFalseCode.
#include "api/httpfunc.h"
#include "api/task.h"
#include "api/taskpool.h"
#include "tests/support/api/standinsession.h"
#include "tests/support/api/standintest.h"
#include "tests/support/signalrecorder.h"
#include "tests/support/standin.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest>

namespace {

// The account the base class is given in the constructor. Most rows pass kUid as first argument
// too, and requestsAsRecorded expects the same value in the x-zeb-uid header.
const char* const kUid = "6160";
const char* const kAk = "AK-orders";
const char* const kSk = "sk-Orders_and_Pay7";

const QString kOrderPath = QStringLiteral("/app/order/v2/get_order/v3");
const QString kPayPath = QStringLiteral("/app/tenpay/pay_queryCode");
const QString kStatePath = QStringLiteral("/app/tenpay/order_query");

// Each answer as the recorder writes it: name(value,...).
const QString kOrderFailed = QStringLiteral("sigGetOrderReply(false,,false)");
const QString kPayFailed = QStringLiteral("sigGetQRcodeContentReply(false,,,)");
// The state answer names the trade it answers.
QString notPaid(const QString& trade)
{
    // With an empty trade this gives "sigQueryOrderStateReply(false,)", which is the answer
    // expected when the trade number itself is missing.
    return QStringLiteral("sigQueryOrderStateReply(false,%1)").arg(trade);
}
QString paid(const QString& trade)
{
    return QStringLiteral("sigQueryOrderStateReply(true,%1)").arg(trade);
}

// The answers of these requests, and the rejected code they must never give.
const QStringList kOrderSignals { "sigGetOrderReply", "sigGetQRcodeContentReply", "sigQueryOrderStateReply",
                                  "sigFalseCode" };

// The default branch stands for QueryOrderState. A further type added to kTypes needs a case here
// and in failureOf and goodArgs, or it silently gets the path, answer and arguments of the state
// query.
QString pathOf(int type)
{
    switch (type) {
    case TaskType::GetOrder:
        return kOrderPath;
    case TaskType::GetPayQrCode:
        return kPayPath;
    default:
        return kStatePath;
    }
}

// The trade matters to the state query alone, since the other two failure answers carry no value
// of the request. Callers may therefore pass any text for those types.
QString failureOf(int type, const QString& trade = QString())
{
    switch (type) {
    case TaskType::GetOrder:
        return kOrderFailed;
    case TaskType::GetPayQrCode:
        return kPayFailed;
    default:
        return notPaid(trade);
    }
}

// Arguments after the base URL that the data set answers with success.
QStringList goodArgs(int type)
{
    // For the state query the value at index 1 is the trade number, and failedTransfers reads it
    // from there to build the expected failure. Keep that position if arguments are added.
    switch (type) {
    case TaskType::GetOrder:
        return { kUid, R"([{"dataId":88,"dataType":2}])", "C100", "7" };
    case TaskType::GetPayQrCode:
        return { kUid, "790001", "WX" };
    default:
        return { kUid, "WX79000201" };
    }
}

// failedTransfers_data makes four rows for each entry, so these three types give 12 rows before
// its single rows are added.
const int kTypes[] = { TaskType::GetOrder, TaskType::GetPayQrCode, TaskType::QueryOrderState };

// The text is hashed as UTF-8 and written as 32 lower-case hex digits, the form in which the
// Content-MD5 header is compared.
QString md5Hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot ending in _data
// first to fill the rows of its namesake. A new test must be a private slot to be run at all. The
// helpers below stay outside that section so that they are not taken for tests.
class TestOrderRequests : public StandInTest
{
    Q_OBJECT
public:
    TestOrderRequests() : StandInTest(QStringLiteral("orders"), QStringLiteral("DEVICE-ORDERS"), { kUid, kAk, kSk }) {}

private slots:
    void requestsAsRecorded_data();
    void requestsAsRecorded();
    void purchaseFromOrderToPayment();
    void orderReplies_data();
    void orderReplies();
    void orderRefusals_data();
    void orderRefusals();
    void payTextReplies_data();
    void payTextReplies();
    void payKinds_data();
    void payKinds();
    void stateReplies_data();
    void stateReplies();
    void twoStateQueriesAreBothAnswered();
    void failedTransfers_data();
    void failedTransfers();
    void shortArgumentLists_data();
    void shortArgumentLists();

private:
    // The answers of one task, in the order they came.
    QStringList runOnce(int type, const QStringList& args, int requests = 1);
    // The pupil pays the code of a payment text on the stand-in.
    bool scan(const QString& codeText);
};

QStringList TestOrderRequests::runOnce(int type, const QStringList& args, int requests)
{
    TaskPool pool;
    // The recorder is attached before the task is added, so that an answer given at once, as for
    // an unknown pay kind, is recorded too.
    SignalRecorder log(&pool, kOrderSignals);
    const int before = StandIn::shared().requests(scope()).size();
    if (!run(pool, type, args, before + requests))
        return { "run failed" };
    return log.events();
}

bool TestOrderRequests::scan(const QString& codeText)
{
    const QString token = QUrlQuery(QUrl(codeText).query()).queryItemValue("pr");
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(apiBase() + "/wxpay/scan"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply* reply = manager.post(request, "pr=" + QUrl::toPercentEncoding(token));
    // The spy is connected before the event loop runs again, so the finished signal cannot slip by
    // between the post and the wait.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    const bool done = finished.wait(10000);
    // An empty or unreadable body parses to an empty object, whose code reads as 0, so the
    // function returns false without a separate check.
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return done && answer.value("code").toInt() == 10000;
}

// --- the wire ---

void TestOrderRequests::requestsAsRecorded_data()
{
    // The columns follow one request through its stages: the arguments given to the task, the
    // string that is signed, the decoded fields, and the signals heard at the end. The uid is an
    // argument but appears in neither the canonical string nor the fields, as it travels in a
    // header.
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("canonical");
    QTest::addColumn<QStringList>("fields");  // name, value, ... as the stand-in decoded them
    QTest::addColumn<QStringList>("heard");

    const QString course = R"([{"dataId":88,"dataType":2}])";
    // The canonical string joins each name directly to its value, with no separators and with the
    // names in alphabetical order. The arguments come in another order, coupon before address, so
    // "C100", "7" becomes "userAddressId7userCouponIdC100". Swapping the two would show here.
    QTest::newRow("28 course with coupon and address")
        << int(TaskType::GetOrder) << QStringList { kUid, course, "C100", "7" }
        << "listJson" + course + "userAddressId7userCouponIdC100"
        << QStringList { "listJson", course, "userAddressId", "7", "userCouponId", "C100" }
        << QStringList { "sigGetOrderReply(true,700001,false)" };
    const QString member = R"([{"dataId":501,"dataType":3}])";
    // The two empty arguments are treated differently: the address turns into 0, while the coupon
    // stays empty but is still sent and signed by its name. Leaving the empty coupon out would
    // change the signed string.
    QTest::newRow("28 member package, empty coupon, empty address sent as 0")
        << int(TaskType::GetOrder) << QStringList { kUid, member, "", "" }
        << "listJson" + member + "userAddressId0userCouponId"
        << QStringList { "listJson", member, "userAddressId", "0", "userCouponId", "" }
        << QStringList { "sigGetOrderReply(true,700001,false)" };
    // The item with the larger dataId stands first, so a client that sorted or rebuilt the list
    // would produce another text and another hash.
    const QString two = R"([{"dataId":3101,"dataType":1},{"dataId":88,"dataType":2}])";
    QTest::newRow("28 two items, the list sent unchanged")
        << int(TaskType::GetOrder) << QStringList { kUid, two, "C100", "0" }
        << "listJson" + two + "userAddressId0userCouponIdC100"
        << QStringList { "listJson", two, "userAddressId", "0", "userCouponId", "C100" }
        << QStringList { "sigGetOrderReply(true,700001,false)" };
    // The pay kind is not sent: orderId is the only field, and the WX at the end of the signal is
    // the kind from the arguments. In these expected values a trade number is WX, the order id and
    // a two-digit count, so 790001 with count 02 gives WX79000102.
    QTest::newRow("29 WX payment text") << int(TaskType::GetPayQrCode) << QStringList { kUid, "790001", "WX" }
                                        << "orderId790001" << QStringList { "orderId", "790001" }
                                        << QStringList { "sigGetQRcodeContentReply(true,WX79000102,weixin://wxpay/bizpayurl?pr=PWX79000102,WX)" };
    QTest::newRow("30 trade not paid") << int(TaskType::QueryOrderState) << QStringList { kUid, "WX79000101" }
                                       << "out_trade_noWX79000101" << QStringList { "out_trade_no", "WX79000101" }
                                       << QStringList { notPaid("WX79000101") };
    QTest::newRow("30 trade paid") << int(TaskType::QueryOrderState) << QStringList { kUid, "WX79000201" }
                                   << "out_trade_noWX79000201" << QStringList { "out_trade_no", "WX79000201" }
                                   << QStringList { paid("WX79000201") };
}

void TestOrderRequests::requestsAsRecorded()
{
    QFETCH(int, type);
    QFETCH(QStringList, args);
    QFETCH(QString, canonical);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, heard);
    TaskPool pool;
    SignalRecorder log(&pool, kOrderSignals);
    QVERIFY(run(pool, type, args, 1));
    // Index 0 is this test's request only because the log of the scope is empty at the start and
    // run has waited for exactly one request.
    const QJsonObject r = StandIn::shared().requests(scope()).at(0).toObject();
    QCOMPARE(r.value("method").toString(), QStringLiteral("POST"));
    QCOMPARE(r.value("path").toString(), pathOf(type));
    QCOMPARE(r.value("query").toString(), QString());
    QCOMPARE(r.value("headers").toObject().value("x-zeb-uid").toString(), QString(kUid));
    // The client signed exactly the canonical string of the operation, and the stand-in's own
    // rule for it agrees.
    QCOMPARE(r.value("headers").toObject().value("Content-MD5").toString(), md5Hex(canonical));
    QVERIFY2(r.value("verified").toBool(), qPrintable(r.value("reason").toString()));
    // The pairs are flattened to name, value, name, value, so that one list comparison covers
    // names, values, their order and any surplus field.
    QStringList received;
    for (const QJsonValue& pair : r.value("params").toArray())
        received << pair.toArray().at(0).toString() << pair.toArray().at(1).toString();
    QCOMPARE(received, fields);
    // On the wire the same fields in the same order, each value percent-encoded.
    QStringList body;
    // The fields are walked in steps of two to rebuild the raw form, for example
    // "userAddressId=7&userCouponId=C100". Brackets, quotes and commas of the item list must be
    // percent-encoded. This catches differences that decoding hides, such as a character sent
    // unencoded.
    for (int i = 0; i + 1 < fields.size(); i += 2)
        body << fields.at(i) + "=" + QString::fromLatin1(QUrl::toPercentEncoding(fields.at(i + 1)));
    QCOMPARE(r.value("body").toString(), body.join('&'));
    QCOMPARE(log.events(), heard);
}

void TestOrderRequests::purchaseFromOrderToPayment()
{
    QCOMPARE(runOnce(TaskType::GetOrder, { kUid, R"([{"dataId":502,"dataType":3}])", "C200", "" }),
             QStringList { "sigGetOrderReply(true,700001,false)" });
    const QString first = "sigGetQRcodeContentReply(true,WX70000101,weixin://wxpay/bizpayurl?pr=PWX70000101,WX)";
    QCOMPARE(runOnce(TaskType::GetPayQrCode, { kUid, "700001", "WX" }), QStringList { first });
    // Asked before the scan, to show that issuing a payment text does not by itself mark the trade
    // as paid.
    QCOMPARE(runOnce(TaskType::QueryOrderState, { kUid, "WX70000101" }), QStringList { notPaid("WX70000101") });
    // The code expired: a fresh one has a trade number of its own, and that one is paid.
    const QString second = "sigGetQRcodeContentReply(true,WX70000102,weixin://wxpay/bizpayurl?pr=PWX70000102,WX)";
    QCOMPARE(runOnce(TaskType::GetPayQrCode, { kUid, "700001", "WX" }), QStringList { second });
    // Split at commas, the recorded signal has the code text as part 2, after
    // "sigGetQRcodeContentReply(true" and the trade number. This works as long as the text
    // contains no comma.
    QVERIFY(scan(second.section(',', 2, 2)));
    QCOMPARE(runOnce(TaskType::QueryOrderState, { kUid, "WX70000102" }), QStringList { paid("WX70000102") });
    // Payment belongs to the trade and not to the order: the earlier trade of the same order stays
    // unpaid after the later one was paid.
    QCOMPARE(runOnce(TaskType::QueryOrderState, { kUid, "WX70000101" }), QStringList { notPaid("WX70000101") });
    // A paid order has no payment text any more (40005).
    QCOMPARE(runOnce(TaskType::GetPayQrCode, { kUid, "700001", "WX" }), QStringList { kPayFailed });
    // The next order gets the next id.
    QCOMPARE(runOnce(TaskType::GetOrder, { kUid, R"([{"dataId":88,"dataType":2}])", "", "7" }),
             QStringList { "sigGetOrderReply(true,700002,false)" });
}

// --- order replies ---

void TestOrderRequests::orderReplies_data()
{
    // All rows send the same valid order, so only the body decides the outcome. The signal's
    // values are success, order id and the pending flag.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("heard");
    QTest::newRow("number") << R"({"code":10000,"msg":"ok","data":12345})" << QStringList { "sigGetOrderReply(true,12345,false)" };
    // The id is 2 to the power of 32. Held in 32 bits it would come out as 0, so the client must
    // carry it in a wider type.
    QTest::newRow("beyond 32 bits") << R"({"code":10000,"data":4294967296})" << QStringList { "sigGetOrderReply(true,4294967296,false)" };
    QTest::newRow("fraction: its whole part") << R"({"code":10000,"data":12345.75})" << QStringList { "sigGetOrderReply(true,12345,false)" };
    // Without a numeric order id there is nothing to pay: the failure answer.
    QTest::newRow("id as text") << R"({"code":10000,"data":"12345"})" << QStringList { kOrderFailed };
    QTest::newRow("null") << R"({"code":10000,"data":null})" << QStringList { kOrderFailed };
    QTest::newRow("no data") << R"({"code":10000,"msg":"ok"})" << QStringList { kOrderFailed };
    QTest::newRow("object") << R"({"code":10000,"data":{"orderId":12345}})" << QStringList { kOrderFailed };
    // The value is a valid JSON number but far above the largest 64-bit integer, about 9.2e18, so
    // converting it without a range check would have no defined result.
    QTest::newRow("too large for any id") << R"({"code":10000,"data":1e300})" << QStringList { kOrderFailed };
    // One reply produces two signals of the same name. A receiver must expect the first, with
    // success and pending set but no id, to be followed by the ordinary failure.
    QTest::newRow("10003: pending first, then the refusal")
        << R"({"code":10003,"msg":"exists","data":null})" << QStringList { "sigGetOrderReply(true,,true)", kOrderFailed };
    QTest::newRow("10003 with an id: still no id") << R"({"code":10003,"data":12345})"
                                                   << QStringList { "sigGetOrderReply(true,,true)", kOrderFailed };
    // sigFalseCode is among the recorded signals, so its absence is proved by the list holding the
    // failure answer and nothing else. The same goes for the 43002 row.
    QTest::newRow("43001 without sigFalseCode") << R"({"code":43001,"msg":"x","data":null})" << QStringList { kOrderFailed };
    QTest::newRow("43002 without sigFalseCode") << R"({"code":43002,"data":12345})" << QStringList { kOrderFailed };
    // The code must be a JSON number. The text "10000" does not count as success, even with a
    // usable id beside it.
    QTest::newRow("code as text") << R"({"code":"10000","data":12345})" << QStringList { kOrderFailed };
    QTest::newRow("no code") << R"({"data":12345})" << QStringList { kOrderFailed };
}

void TestOrderRequests::orderReplies()
{
    QFETCH(QString, body);
    QFETCH(QStringList, heard);
    QVERIFY(StandIn::shared().setFault(scope(), kOrderPath, "body", body));
    QCOMPARE(runOnce(TaskType::GetOrder, goodArgs(TaskType::GetOrder)), heard);
}

void TestOrderRequests::orderRefusals_data()
{
    QTest::addColumn<QString>("uid");  // "guest": signed out
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("heard");
    const QStringList pending { "sigGetOrderReply(true,,true)", kOrderFailed };
    QTest::newRow("already bought") << kUid << QStringList { kUid, R"([{"dataId":89,"dataType":2}])", "", "" } << pending;
    // Item 88 alone can be ordered, as other rows show, so it is item 503 that brings the refusal.
    // One such item is enough to hold up the whole list.
    QTest::newRow("open order") << kUid << QStringList { kUid, R"([{"dataId":88,"dataType":2},{"dataId":503,"dataType":3}])", "", "" }
                                << pending;
    QTest::newRow("unknown item") << kUid << QStringList { kUid, R"([{"dataId":99,"dataType":2}])", "", "" }
                                  << QStringList { kOrderFailed };
    QTest::newRow("numbers as text in the list")
        << kUid << QStringList { kUid, R"([{"dataId":"88","dataType":"2"}])", "", "" } << QStringList { kOrderFailed };
    // Coupon C100 works with item 88 and item 501 works without a coupon. Only the combination is
    // refused.
    QTest::newRow("coupon for other items") << kUid << QStringList { kUid, R"([{"dataId":501,"dataType":3}])", "C100", "" }
                                            << QStringList { kOrderFailed };
    QTest::newRow("unknown address") << kUid << QStringList { kUid, R"([{"dataId":88,"dataType":2}])", "", "8" }
                                     << QStringList { kOrderFailed };
    QTest::newRow("signed out: 43001") << "guest" << QStringList { "8096", R"([{"dataId":88,"dataType":2}])", "", "" }
                                       << QStringList { kOrderFailed };
    QTest::newRow("signed in elsewhere: 43002") << "6169" << QStringList { "6169", R"([{"dataId":88,"dataType":2}])", "", "" }
                                                << QStringList { kOrderFailed };
}

void TestOrderRequests::orderRefusals()
{
    QFETCH(QString, uid);
    QFETCH(QStringList, args);
    QFETCH(QStringList, heard);
    // Three cases: "guest" drops the credentials, kUid keeps the sign-in the test began with, and
    // any other uid is signed in with keys of its own. This must come before runOnce, because the
    // request is signed with the credentials in force at that time.
    if (uid == "guest")
        HttpFunc::setGuestCredentials();
    else if (uid != kUid)
        QVERIFY(signInOnStandIn(scope(), uid, "AK-orders-elsewhere", "sk-elsewhere"));
    QCOMPARE(runOnce(TaskType::GetOrder, args), heard);
    // The signature was good in each row, so the failure answer comes from the refusal being
    // tested and not from a badly signed request.
    QVERIFY(StandIn::shared().requests(scope()).at(0).toObject().value("verified").toBool());
}

// --- payment texts ---

void TestOrderRequests::payTextReplies_data()
{
    QTest::addColumn<QString>("body");  // empty: the data set answers
    QTest::addColumn<QString>("orderId");
    QTest::addColumn<QStringList>("heard");
    const QString order = QStringLiteral("790001");
    QTest::newRow("trade number and text") << R"({"code":10000,"data":{"out_trade_no":"T1","code_url":"weixin://x"}})"
                                           << order << QStringList { "sigGetQRcodeContentReply(true,T1,weixin://x,WX)" };
    // Success needs the code and a data object, not its contents: missing values reach the signal
    // as empty texts, so a receiver has to cope with a successful answer that has no code to show.
    QTest::newRow("no code_url") << R"({"code":10000,"data":{"out_trade_no":"T1"}})" << order
                                 << QStringList { "sigGetQRcodeContentReply(true,T1,,WX)" };
    QTest::newRow("empty data object") << R"({"code":10000,"data":{}})" << order << QStringList { "sigGetQRcodeContentReply(true,,,WX)" };
    // The number 123 is not turned into the text "123", and null is treated the same way as a
    // missing value.
    QTest::newRow("values that are not texts are left empty")
        << R"({"code":10000,"data":{"out_trade_no":123,"code_url":null}})" << order << QStringList { "sigGetQRcodeContentReply(true,,,WX)" };
    // An order id in the reply is optional, but when present it must match the requested one,
    // whether written as a number or as a text. The next three rows cover both spellings and a
    // mismatch.
    QTest::newRow("names this order as a number")
        << R"({"code":10000,"data":{"orderId":790001,"out_trade_no":"T1","code_url":"u"}})" << order
        << QStringList { "sigGetQRcodeContentReply(true,T1,u,WX)" };
    QTest::newRow("names this order as a text")
        << R"({"code":10000,"data":{"orderId":"790001","out_trade_no":"T1","code_url":"u"}})" << order
        << QStringList { "sigGetQRcodeContentReply(true,T1,u,WX)" };
    QTest::newRow("names another order") << R"({"code":10000,"data":{"orderId":790002,"out_trade_no":"T1","code_url":"u"}})"
                                         << order << QStringList { kPayFailed };
    // The data must be an object. A list is not searched for its first entry, and a bare text is
    // not taken as the payment text.
    QTest::newRow("data a list") << R"({"code":10000,"data":[{"out_trade_no":"T1"}]})" << order << QStringList { kPayFailed };
    QTest::newRow("data a text") << R"({"code":10000,"data":"weixin://x"})" << order << QStringList { kPayFailed };
    QTest::newRow("code 11000") << R"({"code":11000,"data":{"out_trade_no":"T1","code_url":"u"}})" << order
                                << QStringList { kPayFailed };
    QTest::newRow("43001 without sigFalseCode") << R"({"code":43001,"data":null})" << order << QStringList { kPayFailed };
    // The data set: a mixed-up order answers with the payment text of another order.
    QTest::newRow("data set: reply for another order") << QString() << "790003" << QStringList { kPayFailed };
    QTest::newRow("data set: paid order") << QString() << "790002" << QStringList { kPayFailed };
    QTest::newRow("data set: unknown order") << QString() << "123" << QStringList { kPayFailed };
}

void TestOrderRequests::payTextReplies()
{
    QFETCH(QString, body);
    QFETCH(QString, orderId);
    QFETCH(QStringList, heard);
    if (!body.isEmpty())
        QVERIFY(StandIn::shared().setFault(scope(), kPayPath, "body", body));
    QCOMPARE(runOnce(TaskType::GetPayQrCode, { kUid, orderId, "WX" }), heard);
}

void TestOrderRequests::payKinds_data()
{
    // The number of requests is a column because an unknown kind must be caught before sending:
    // the same failure after a request would be wrong.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QStringList>("heard");
    QTest::newRow("WX") << "WX" << 1 << QStringList { "sigGetQRcodeContentReply(true,WX79000102,weixin://wxpay/bizpayurl?pr=PWX79000102,WX)" };
    // Only WeChat Pay has an address: any other kind sends nothing and fails at once.
    QTest::newRow("ZFB") << "ZFB" << 0 << QStringList { kPayFailed };
    // The kind is compared with case, so "wx" is as unknown as "ZFB".
    QTest::newRow("wx in lower case") << "wx" << 0 << QStringList { kPayFailed };
    QTest::newRow("empty") << "" << 0 << QStringList { kPayFailed };
}

void TestOrderRequests::payKinds()
{
    QFETCH(QString, kind);
    QFETCH(int, requests);
    QFETCH(QStringList, heard);
    QCOMPARE(runOnce(TaskType::GetPayQrCode, { kUid, "790001", kind }, requests), heard);
    QCOMPARE(StandIn::shared().requests(scope()).size(), requests);
}

// --- payment state ---

void TestOrderRequests::stateReplies_data()
{
    QTest::addColumn<QString>("body");  // empty: the data set answers
    QTest::addColumn<QString>("trade");
    QTest::addColumn<bool>("isPaid");
    const QString trade = QStringLiteral("WX79000101");
    // Code 10000 alone means paid, and missing data does not weaken it. The data can only speak
    // against it, by naming another trade as in the row after next.
    QTest::newRow("10000, data not read") << R"({"code":10000,"data":null})" << trade << true;
    QTest::newRow("10000 for this trade") << R"({"code":10000,"data":{"out_trade_no":"WX79000101"}})" << trade
                                          << true;
    // The failure still names the trade that was asked for, WX79000101, and not the one in the
    // reply, so a receiver can match each answer to its question.
    QTest::newRow("10000 for another trade") << R"({"code":10000,"data":{"out_trade_no":"WX79000201"}})" << trade
                                             << false;
    QTest::newRow("11000") << R"({"code":11000,"msg":"not paid","data":null})" << trade << false;
    QTest::newRow("43001 without sigFalseCode") << R"({"code":43001,"data":null})" << trade << false;
    QTest::newRow("43002 without sigFalseCode") << R"({"code":43002,"data":null})" << trade << false;
    QTest::newRow("code as text") << R"({"code":"10000"})" << trade << false;
    // The data set: a mixed-up trade is answered with the paid state of another trade.
    QTest::newRow("data set: reply for another trade") << QString() << "WX79000301" << false;
    QTest::newRow("data set: unknown trade") << QString() << "WX1" << false;
}

void TestOrderRequests::stateReplies()
{
    QFETCH(QString, body);
    QFETCH(QString, trade);
    QFETCH(bool, isPaid);
    if (!body.isEmpty())
        QVERIFY(StandIn::shared().setFault(scope(), kStatePath, "body", body));
    // One flag is enough as expectation because the trade in the answer is the one requested in
    // either case.
    QCOMPARE(runOnce(TaskType::QueryOrderState, { kUid, trade }), QStringList { isPaid ? paid(trade) : notPaid(trade) });
}

// The first query is only queued and the second is added by run on the same pool. Although the two
// are identical they must not be merged: two requests go out and two answers come back.
void TestOrderRequests::twoStateQueriesAreBothAnswered()
{
    TaskPool pool;
    SignalRecorder log(&pool, kOrderSignals);
    // Added directly, the task needs the base URL as its first argument, which the argument lists
    // given to run leave out.
    pool.addTask(TaskType::QueryOrderState, { apiBase(), kUid, "WX79000201" });
    QVERIFY(run(pool, TaskType::QueryOrderState, { kUid, "WX79000201" }, 2));
    // The parentheses around the list are needed: the preprocessor would otherwise split the
    // macro's arguments at the comma inside the braces.
    QCOMPARE(log.events(), (QStringList { paid("WX79000201"), paid("WX79000201") }));
}

// --- failures of the transfer ---

void TestOrderRequests::failedTransfers_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");
    // The type number goes into each row name to keep the names distinct. Kinds that need no value
    // get an invalid QVariant.
    for (int type : kTypes) {
        const QString t = QString::number(type);
        QTest::newRow(qPrintable(t + " no answer in time")) << type << "hang" << QVariant();
        QTest::newRow(qPrintable(t + " status 500")) << type << "status" << QVariant(500);
        QTest::newRow(qPrintable(t + " cut-off JSON")) << type << "badjson" << QVariant();
        QTest::newRow(qPrintable(t + " empty body")) << type << "body" << QVariant(QString());
    }
    QTest::newRow("28 status 404") << int(TaskType::GetOrder) << "status" << QVariant(404);
    // This body and the next are valid JSON whose top level is not an object, so parsing succeeds
    // and the failure has to come from the check after it.
    QTest::newRow("29 body a list") << int(TaskType::GetPayQrCode) << "body" << QVariant(QStringLiteral("[1]"));
    QTest::newRow("30 body a text") << int(TaskType::QueryOrderState) << "body" << QVariant(QStringLiteral("\"ok\""));
}

void TestOrderRequests::failedTransfers()
{
    QFETCH(int, type);
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    // The shorter wait is set for the silent server only, where the test would otherwise last the
    // full timeout. It has to be set before the task starts.
    if (kind == "hang")
        HttpFunc::setTimeoutForTesting(400);
    QVERIFY(StandIn::shared().setFault(scope(), pathOf(type), kind, value, 1));
    // Still exactly one answer: the type's failure.
    QCOMPARE(runOnce(type, goodArgs(type)), QStringList { failureOf(type, goodArgs(type).value(1)) });
}

void TestOrderRequests::shortArgumentLists_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("args");
    // Here the coupon is present but empty and the address is missing. That is not the same as an
    // empty address, which is sent as 0: a missing argument stops the request.
    QTest::newRow("28 without address id") << int(TaskType::GetOrder)
                                           << QStringList { kUid, R"([{"dataId":88,"dataType":2}])", "" };
    QTest::newRow("29 without pay kind") << int(TaskType::GetPayQrCode) << QStringList { kUid, "790001" };
    QTest::newRow("30 without trade number") << int(TaskType::QueryOrderState) << QStringList { kUid };
}

void TestOrderRequests::shortArgumentLists()
{
    QFETCH(int, type);
    QFETCH(QStringList, args);
    // No trade is passed to failureOf, so the state query is expected to answer
    // "sigQueryOrderStateReply(false,)". Even a request that cannot be built gets its one answer,
    // so a receiver is not left waiting.
    QCOMPARE(runOnce(type, args, 0), QStringList { failureOf(type) });
    QCOMPARE(StandIn::shared().requests(scope()).size(), 0);
}

// Creates an application object without a GUI, enough for the event loop that network replies and
// signals need. The moc file follows because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestOrderRequests)
#include "tst_orderrequests.moc"
