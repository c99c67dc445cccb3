// The rule of the page bridges: which pages may have the bridge, how a page's JSON text is read,
// and how a text reaches a page function unchanged (checked in a real web page).

#include "home/bridge/webbridgerule.h"

#include <QJsonObject>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

class TestWebBridgeRule : public QObject
{
    Q_OBJECT
private slots:
    void allows_data();
    void allows();
    void parseObject_data();
    void parseObject();
    void pageCallKeepsTheText_data();
    void pageCallKeepsTheText();
};

void TestWebBridgeRule::allows_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    // Sites: "http://127.0.0.1:8080/t/s/passport/", "https://Desk.Example.test/",
    // "http://me.example.test/center/".
    QTest::newRow("passport page") << "http://127.0.0.1:8080/t/s/passport/deskThirdLogin?device_type=3" << true;
    QTest::newRow("the site's own address") << "http://127.0.0.1:8080/t/s/passport/" << true;
    QTest::newRow("a deeper page") << "https://desk.example.test/view/login/desktop_login.html" << true;
    QTest::newRow("host in other case, default port written out") << "https://DESK.example.test:443/a" << true;
    QTest::newRow("user centre page") << "http://me.example.test/center/orders#top" << true;
    QTest::newRow("sibling path") << "http://127.0.0.1:8080/t/s/passportx/page.html" << false;
    QTest::newRow("the folder above") << "http://127.0.0.1:8080/t/s/" << false;
    QTest::newRow("user centre without its folder") << "http://me.example.test/centre" << false;
    QTest::newRow("climbing out with ..") << "http://127.0.0.1:8080/t/s/passport/../foreign/page.html" << false;
    QTest::newRow("climbing out with encoded dots") << "http://127.0.0.1:8080/t/s/passport/%2e%2e/foreign/x" << false;
    QTest::newRow("other port") << "http://127.0.0.1:8081/t/s/passport/x" << false;
    QTest::newRow("http for an https site") << "http://desk.example.test/a" << false;
    QTest::newRow("another host") << "https://desk.example.test.evil.example/a" << false;
    QTest::newRow("the site's host as user name") << "http://127.0.0.1:8080@evil.example/t/s/passport/x" << false;
    QTest::newRow("file") << "file:///t/s/passport/x" << false;
    QTest::newRow("ftp on the site's host") << "ftp://127.0.0.1:8080/t/s/passport/x" << false;
    QTest::newRow("about:blank") << "about:blank" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("the built-in page") << "qrc:/html/Jorv_err.html" << true;
    QTest::newRow("the built-in page with a query") << "qrc:/html/Jorv_err.html?x=1#y" << true;
    QTest::newRow("another resource page") << "qrc:/html/index.html" << false;
    QTest::newRow("the built-in page's path on disk") << "file:///html/Jorv_err.html" << false;
}

void TestWebBridgeRule::allows()
{
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    WebBridgeRule rule({ QStringLiteral("http://127.0.0.1:8080/t/s/passport/"),
                         QStringLiteral("https://Desk.Example.test/"),
                         QStringLiteral("http://me.example.test/center/"), QStringLiteral("not a url") });
    rule.allowBuiltInPage(QUrl(QStringLiteral("qrc:/html/Jorv_err.html")));
    // Only resource pages can be built-in ones.
    rule.allowBuiltInPage(QUrl(QStringLiteral("file:///html/Jorv_err.html")));
    QCOMPARE(rule.sites().size(), 3);
    QCOMPARE(rule.allows(QUrl(url)), allowed);
}

void TestWebBridgeRule::parseObject_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("isObject");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<double>("rememberId");
    QTest::newRow("object") << R"({"userName":"13800000001","rememberId":1})" << true << "13800000001" << 1.0;
    QTest::newRow("Chinese name unchanged") << QStringLiteral(R"({"userName":"张小明","rememberId":2})") << true
                                            << QStringLiteral("张小明") << 2.0;
    QTest::newRow("accented name unchanged") << QStringLiteral(R"({"userName":"Zoé"})") << true
                                             << QStringLiteral("Zoé") << 0.0;
    QTest::newRow("escaped characters") << R"({"userName":"\u5f20 \"q\""})" << true << QStringLiteral("张 \"q\"")
                                        << 0.0;
    QTest::newRow("members of another type") << R"({"userName":7,"rememberId":"1"})" << true << "" << 0.0;
    QTest::newRow("array") << R"([{"userName":"x"}])" << false << "" << 0.0;
    QTest::newRow("not JSON") << "userName=x" << false << "" << 0.0;
    QTest::newRow("empty") << "" << false << "" << 0.0;
}

void TestWebBridgeRule::parseObject()
{
    QFETCH(QString, json);
    QFETCH(bool, isObject);
    QFETCH(QString, userName);
    QFETCH(double, rememberId);
    QJsonObject object;
    QCOMPARE(WebBridgeRule::parseObject(json, &object), isObject);
    QCOMPARE(WebBridgeRule::textOf(object, QStringLiteral("userName")), userName);
    QCOMPARE(WebBridgeRule::numberOf(object, QStringLiteral("rememberId")), rememberId);
}

void TestWebBridgeRule::pageCallKeepsTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "ok";
    QTest::newRow("empty") << "";
    QTest::newRow("quotes") << R"(it's "quoted")";
    QTest::newRow("backslashes") << R"(C:\new\table \\ \u0041)";
    QTest::newRow("line breaks") << "one\ntwo\r\nthree";
    QTest::newRow("U+2028 and U+2029") << QStringLiteral("a\u2028b\u2029c");
    QTest::newRow("a closing script tag") << "</script><script>x()</script>";
    QTest::newRow("Chinese and an emoji") << QStringLiteral("用户名或密码错误 \U0001F600");
    QTest::newRow("a JSON message") << QStringLiteral(R"({"code":60002,"msg":"用户名'或'密码\错误"})");
    QTest::newRow("control characters") << QString::fromLatin1("a\tb\x01\x7f");
}

void TestWebBridgeRule::pageCallKeepsTheText()
{
    QFETCH(QString, text);
    const QString call = WebBridgeRule::pageCall(QStringLiteral("echo"), text);
    for (const QChar ch : call)
        QVERIFY2(ch.unicode() >= 0x20 && ch.unicode() < 0x7f, qPrintable(call));
    QWebPage page;
    page.mainFrame()->setHtml(QStringLiteral("<script>function echo(t) { return '[' + t + ']'; }</script>"));
    QCOMPARE(page.mainFrame()->evaluateJavaScript(call).toString(), QLatin1Char('[') + text + QLatin1Char(']'));
}

QTEST_MAIN(TestWebBridgeRule)
#include "tst_webbridgerule.moc"
