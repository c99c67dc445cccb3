// Orders and payment in the context: the order list of one item built as JSON (never pasted
// together from the page's texts), and the three operations on the wire against the stand-in,
// their values in the right places and their replies passed on as the context's own signals.
#include "api/httpfunc.h"
#include "core/context/contexttask.h"
#include "tests/core/context/common/contextfixture.h"
#include "tests/support/api/standinsession.h"
#include "tests/support/signalrecorder.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// The parts of the context that the sign-in reply sets.
class ContextTaskTestAccess
{
public:
    static void setUser(const QString& id) { ContextTask::instance()->userId = id; }
    static void setApiBase(const QString& url) { ContextTask::instance()->apiBaseUrl = url; }
};

namespace {

// The sign-in, the context's user and the expected x-zeb-uid header share this one value, so the
// header check holds only while all three use it.
const QString kUid = QStringLiteral("6160");

// The fields of the last request the stand-in recorded: name, value, ...
QStringList lastFields(const QString& scope, QJsonObject* request = nullptr)
{
    // The scope must already hold a request, because last() needs a non-empty array. Callers
    // therefore wait for the reply signal before they call this.
    const QJsonArray requests = StandIn::shared().requests(scope);
    const QJsonObject last = requests.last().toObject();
    if (request)
        *request = last;
    QStringList fields;
    // Pairs are flattened in recorded order, so a comparison also catches a changed order or a
    // repeated field: [["orderId","700001"]] becomes {"orderId", "700001"}.
    for (const QJsonValue& pair : last.value("params").toArray())
        fields << pair.toArray().at(0).toString() << pair.toArray().at(1).toString();
    return fields;
}

} // namespace

class TestOrders : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void orderListOf_data();
    void orderListOf();
    void purchaseThroughTheContext();
    void otherPayKindSendsNothing();

private:
    TempHome m_home;
    QTemporaryDir m_appDir;
    QString m_scope;
};

void TestOrders::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(StandIn::shared().isAvailable());
    QVERIFY(startContextIn(m_appDir.path(), QStringLiteral("http://127.0.0.1:9")));
    QVERIFY(ContextTask::taskPoolForTesting());
}

void TestOrders::init()
{
    // Qt Test runs init() before each data row too. A fresh scope keeps requests of earlier tests
    // out of lastFields() and lets a test expect a count of zero.
    m_scope = StandIn::uniqueScope(QStringLiteral("ctx-orders"));
    QVERIFY(signInOnStandIn(m_scope, kUid, QStringLiteral("AK-context-orders"), QStringLiteral("sk-Context_orders1")));
    HttpFunc::setTimeoutForTesting(0);
    ContextTaskTestAccess::setUser(kUid);
    // The base address is built from the scope, which ties the requests sent by the context to the
    // m_scope that the tests query.
    ContextTaskTestAccess::setApiBase(StandIn::shared().apiBase(m_scope));
}

void TestOrders::orderListOf_data()
{
    QTest::addColumn<QString>("dataId");
    QTest::addColumn<QString>("dataType");
    QTest::addColumn<QString>("expected");  // empty: refused
    QTest::newRow("course") << "88" << "2" << R"([{"dataId":88,"dataType":2}])";
    QTest::newRow("chapter of the lesson window") << "3101" << "1" << R"([{"dataId":3101,"dataType":1}])";
    // This is 2^53 - 1. JSON numbers are held as doubles here, and up to this value neighbouring
    // integers stay distinct.
    QTest::newRow("largest exact JSON number") << "9007199254740991" << "3"
                                               << R"([{"dataId":9007199254740991,"dataType":3}])";
    // The text is read as a decimal number, not copied: 0088 gives 88, and the zeros do not make
    // it octal.
    QTest::newRow("leading zeros: the same number") << "0088" << "02" << R"([{"dataId":88,"dataType":2}])";
    // Page texts that would change the list if pasted in.
    QTest::newRow("a second member") << R"(88,"dataType":9)" << "2" << QString();
    // Pasted in, this text would give [{"dataId":88,"dataType":2},{"dataId":89,"dataType":2}], a
    // valid list that orders two items.
    QTest::newRow("a second item") << R"(88,"dataType":2},{"dataId":89)" << "2" << QString();
    QTest::newRow("quote in the type") << "88" << R"(2")" << QString();
    QTest::newRow("text") << "abc" << "2" << QString();
    QTest::newRow("empty id") << "" << "2" << QString();
    QTest::newRow("empty type") << "88" << "" << QString();
    QTest::newRow("negative") << "-88" << "2" << QString();
    QTest::newRow("fraction") << "88.5" << "2" << QString();
    QTest::newRow("exponent") << "1e3" << "2" << QString();
    QTest::newRow("spaces") << " 88" << "2" << QString();
    // QChar::isDigit() is true for these full-width digits, so a digit check has to be limited to
    // 0 to 9.
    QTest::newRow("digits of another script") << QString::fromUtf8("８８") << "2" << QString();
    // 2^53 itself fits a double, but 2^53 + 1 rounds to the same value, so the id would no longer
    // be unambiguous.
    QTest::newRow("beyond exact JSON numbers") << "9007199254740992" << "2" << QString();
    QTest::newRow("far beyond 64 bits") << "123456789012345678901234567890" << "2" << QString();
}

void TestOrders::orderListOf()
{
    QFETCH(QString, dataId);
    QFETCH(QString, dataType);
    QFETCH(QString, expected);
    const QString list = ContextTask::orderListOf(dataId, dataType);
    // QString equality treats null and empty alike, so a refusal may return either.
    QCOMPARE(list, expected);
    if (expected.isEmpty())
        return;
    // One object with two numbers, read back to the same values.
    const QJsonArray items = QJsonDocument::fromJson(list.toUtf8()).array();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.at(0).toObject().keys(), (QStringList { "dataId", "dataType" }));
    QVERIFY(items.at(0).toObject().value("dataId").isDouble());
    QCOMPARE(qint64(items.at(0).toObject().value("dataId").toDouble()), dataId.toLongLong());
}

void TestOrders::purchaseThroughTheContext()
{
    // Recording starts before the first call so that no reply is missed. sigFalseCode is listed
    // only so that its arrival would break the order check at the end.
    SignalRecorder context(ContextTask::instance(),
                           { "sigGetOrderReply", "sigGetQRcodeContentReply", "sigQueryOrderStateReply", "sigFalseCode" });
    const QString list = ContextTask::orderListOf("88", "2");

    // The order: list, coupon and address in their fields; the empty address goes out as 0.
    ContextTask::getOrder(list, "C100", "");
    // The reply arrives through the event loop, which QTRY_COMPARE keeps running while it waits; a
    // plain QCOMPARE would look too early.
    QTRY_COMPARE(context.count("sigGetOrderReply"), 1);
    QJsonObject request;
    QCOMPARE(lastFields(m_scope, &request),
             (QStringList { "listJson", list, "userAddressId", "0", "userCouponId", "C100" }));
    QVERIFY2(request.value("verified").toBool(), qPrintable(request.value("reason").toString()));
    QCOMPARE(request.value("headers").toObject().value("x-zeb-uid").toString(), kUid);
    QCOMPARE(context.args("sigGetOrderReply"), (QVariantList { true, "700001", false }));

    // Its payment text, with the kind passed back.
    ContextTask::getPayQrCode("700001", "WX");
    QTRY_COMPARE(context.count("sigGetQRcodeContentReply"), 1);
    // The kind "WX" is not among the sent fields, yet it is the last argument of the signal, so
    // the context itself has to carry it from call to reply.
    QCOMPARE(lastFields(m_scope), (QStringList { "orderId", "700001" }));
    QCOMPARE(context.args("sigGetQRcodeContentReply"),
             (QVariantList { true, "WX70000101", "weixin://wxpay/bizpayurl?pr=PWX70000101", "WX" }));

    // Not paid yet.
    ContextTask::queryOrderState("WX70000101");
    QTRY_COMPARE(context.count("sigQueryOrderStateReply"), 1);
    QCOMPARE(lastFields(m_scope), (QStringList { "out_trade_no", "WX70000101" }));
    // An unpaid order still produces the signal, with false and the number that was asked about.
    QCOMPARE(context.args("sigQueryOrderStateReply"), (QVariantList { false, "WX70000101" }));
    QCOMPARE(context.order(),
             (QStringList { "sigGetOrderReply", "sigGetQRcodeContentReply", "sigQueryOrderStateReply" }));
}

void TestOrders::otherPayKindSendsNothing()
{
    SignalRecorder context(ContextTask::instance(), { "sigGetQRcodeContentReply" });
    ContextTask::getPayQrCode("790001", "ZFB");
    // The refused kind is still answered, with false and empty texts, so a receiver waiting for
    // the signal is not left hanging.
    QTRY_COMPARE(context.count("sigGetQRcodeContentReply"), 1);
    QCOMPARE(context.args("sigGetQRcodeContentReply"), (QVariantList { false, "", "", "" }));
    QCOMPARE(StandIn::shared().requests(m_scope).size(), 0);
}

int main(int argc, char** argv)
{
    // The application object must exist before the tests wait on the event loop, and being
    // declared first it also outlives the test object.
    QGuiApplication app(argc, argv);
    TestOrders test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_orders.moc"
