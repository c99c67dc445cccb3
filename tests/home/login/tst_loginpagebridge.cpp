// The login page's bridge in a real web view on the stand-in's sites: which pages find "Jorv" and
// what it offers them, what each of its five methods lets through to the login window, and how
// the program's texts reach the page's functions.

#include "home/login/loginpagebridge.h"
#include "home/login/loginpageevents.h"
#include "home/login/loginwebview.h"
#include "tests/support/standin.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebFrame>
#include <QtTest>

namespace {

// The order counts: init() hands entries 0, 1 and 2 to setSites as its three arguments. The tests
// also load a site named "foreign"; it is not in this list, so the view is never told about it.
const QStringList kSites { QStringLiteral("passport"), QStringLiteral("desktop"), QStringLiteral("usercenter") };

QString jsString(const QString& text)
{
    // The text is wrapped in a one-element array because a QJsonDocument holds an array or an
    // object, not a bare string. For a"b the compact form is ["a\"b"]; mid(1) drops the opening
    // bracket and chopped(1) the closing one, which leaves "a\"b". The quotes are part of the
    // result, so callers put it into a script without adding their own.
    return QString::fromUtf8(QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

}  // namespace

// Each test function, and each data row, runs on a new view and a new scope. The tests play the
// page's part through js(), watch with a QSignalSpy on the view's events object what gets through,
// and compare the counts straight after the script, so the bridge has to report its events within
// the call.
class TestLoginPageBridge : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void whoFindsTheBridge_data();
    void whoFindsTheBridge();
    void theBridgeOffersItsFiveMethods();
    void theBridgeComesBackWithEveryLoad();
    void phoneLogin_data();
    void phoneLogin();
    void webLoginOnlyFromThePassportSite_data();
    void webLoginOnlyFromThePassportSite();
    void imageCodeAndReload();
    void openUrl_data();
    void openUrl();
    void textsReachThePageUnchanged();
    void viewGoesWhileItsPageLoads();

private:
    // The address ends with a slash, so page names are appended without one.
    QString site(const QString& name) const { return StandIn::shared().apiBase(m_scope) + '/' + name + '/'; }
    bool load(const QString& url);
    // Returns the value of the script's last expression, which is why longer scripts end with the
    // bare name of what they want back. It runs in the main frame; sub-frames are reached from
    // there through frames[0].
    QVariant js(const QString& script) const { return m_view->page()->mainFrame()->evaluateJavaScript(script); }

    QString m_scope;
    LoginWebView* m_view = nullptr;
};

void TestLoginPageBridge::initTestCase()
{
    QVERIFY(StandIn::shared().isAvailable());
}

void TestLoginPageBridge::init()
{
    // Qt Test calls init() before every data row too, so faults set and requests counted under one
    // scope do not mix with those of another row.
    m_scope = StandIn::uniqueScope(QStringLiteral("loginbridge"));
    m_view = new LoginWebView();
    m_view->setSites(site(kSites.at(0)), site(kSites.at(1)), site(kSites.at(2)));
}

void TestLoginPageBridge::cleanup()
{
    // Deleting a null pointer does nothing, so a test may destroy the view itself as long as it
    // also sets m_view to null.
    delete m_view;
    m_view = nullptr;
}

bool TestLoginPageBridge::load(const QString& url)
{
    // The spy has to exist before setUrl(), or an early loadFinished would be missed. The signal's
    // argument tells whether the load succeeded, so a page that fails gives false just as one that
    // takes over 15 seconds does. The && keeps first() from being called on an empty list after a
    // timeout.
    QSignalSpy finished(m_view->page()->mainFrame(), &QWebFrame::loadFinished);
    m_view->setUrl(QUrl(url));
    return finished.wait(15000) && finished.first().first().toBool();
}

void TestLoginPageBridge::whoFindsTheBridge_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("bridge");  // typeof Jorv once the page has loaded
    QTest::newRow("the login page") << "passport" << "deskThirdLogin?device_type=3&device_id=ABC" << "object";
    QTest::newRow("a desktop page") << "desktop" << "view/login/desktop_login.html" << "object";
    QTest::newRow("a user-centre page") << "usercenter" << "index.html" << "object";
    QTest::newRow("a page of another site") << "foreign" << "page.html" << "undefined";
    // The address asked for belongs to the passport site, but the page that arrives is the foreign
    // one. The row shows that the place where the load ends decides about the bridge, not the
    // place where it began.
    QTest::newRow("a service address that leads elsewhere") << "passport" << "moved.html" << "undefined";
    // The empty site name selects the branch that writes a temporary page and loads it by its file
    // address.
    QTest::newRow("a local file") << "" << "" << "undefined";
}

void TestLoginPageBridge::whoFindsTheBridge()
{
    QFETCH(QString, site);
    QFETCH(QString, page);
    QFETCH(QString, bridge);
    // Declared at function level because the directory is removed with this object; the file must
    // still be there when load() reads it below.
    QTemporaryDir dir;
    QString url;
    if (site.isEmpty()) {
        QFile file(dir.filePath(QStringLiteral("page.html")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html><body>local</body></html>");
        file.close();
        url = QUrl::fromLocalFile(file.fileName()).toString();
    } else {
        // The fetched variable site hides the member function of the same name, hence this->.
        url = this->site(site) + page;
    }
    if (page == QLatin1String("moved.html"))
        QVERIFY(StandIn::shared().setFault(m_scope, QStringLiteral("/passport/moved.html"), QStringLiteral("redirect"),
                                           this->site(QStringLiteral("foreign")) + QStringLiteral("page.html")));
    QVERIFY(load(url));
    QCOMPARE(js(QStringLiteral("typeof Jorv")).toString(), bridge);
    // The view's own record must agree with what the page sees: bridgedUrl() is valid exactly in
    // the rows where typeof Jorv is "object".
    QCOMPARE(m_view->bridgedUrl().isValid(), bridge == QLatin1String("object"));
}

void TestLoginPageBridge::theBridgeOffersItsFiveMethods()
{
    QVERIFY(load(site(QStringLiteral("passport")) + QStringLiteral("deskThirdLogin?device_type=3&device_id=ABC")));
    // The loop also lists signals, slots and properties that come from QObject, with their
    // signatures, so an overloaded signal such as destroyed shows up twice. The names are sorted
    // because the order of the enumeration does not matter here.
    QStringList members = js(QStringLiteral("var m = []; for (var k in Jorv) m.push(k); m")).toStringList();
    members.sort();
    // The five methods; the rest is what every object offered to a page has.
    QCOMPARE(members, QStringList({ "deleteLater()", "destroyed()", "destroyed(QObject*)", "objectName",
                                    "objectNameChanged(QString)", "receiveLoginInfo(QString)",
                                    "receiveOpenUrlByWeb(QString)", "receivePhoneLoginInfoByWeb(QString)",
                                    "receiveReloadImageCodeByWeb(QString)", "receiveReloadUrlByWeb()" }));
    // Names that are not offered read as undefined, here close and slotLoginReply.
    QCOMPARE(js(QStringLiteral("typeof Jorv.close")).toString(), QStringLiteral("undefined"));
    QCOMPARE(js(QStringLiteral("typeof Jorv.slotLoginReply")).toString(), QStringLiteral("undefined"));

    // A page that asks for the object's deletion does not get it.
    QPointer<LoginPageBridge> bridge = m_view->bridge();
    js(QStringLiteral("Jorv.deleteLater()"));
    // deleteLater() would merely post an event. Delivering the deferred deletions here makes the
    // check of the QPointer mean something; without it the object would still exist simply because
    // no event loop had run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!bridge.isNull());
    // The object has to be alive and also still connected, so one more call must arrive as an
    // event.
    QSignalSpy reload(m_view->events(), &LoginPageEvents::reloadRequested);
    js(QStringLiteral("Jorv.receiveReloadUrlByWeb()"));
    QCOMPARE(reload.size(), 1);
}

void TestLoginPageBridge::theBridgeComesBackWithEveryLoad()
{
    // One spy covers all four loads, so the expected number is a running total: 1 after the login
    // page, still 1 after the foreign page, then 2 and 3. A bridge connected again on every load
    // would push the count above that.
    QSignalSpy reload(m_view->events(), &LoginPageEvents::reloadRequested);
    const QStringList pages { site(QStringLiteral("passport")) + QStringLiteral("deskThirdLogin?device_id=A"),
                              site(QStringLiteral("foreign")) + QStringLiteral("page.html"),
                              site(QStringLiteral("desktop")) + QStringLiteral("view/login/desktop_login.html"),
                              site(QStringLiteral("passport")) + QStringLiteral("terms.html") };
    int calls = 0;
    for (const QString& page : pages) {
        QVERIFY(load(page));
        const bool service = !page.contains(QLatin1String("/foreign/"));
        QCOMPARE(js(QStringLiteral("typeof Jorv")).toString(), QString::fromLatin1(service ? "object" : "undefined"));
        // The typeof test lets the same script run on the foreign page, where the name does not
        // exist.
        js(QStringLiteral("if (typeof Jorv !== 'undefined') Jorv.receiveReloadUrlByWeb()"));
        calls += service ? 1 : 0;
        QCOMPARE(reload.size(), calls);
    }
    // A sub-frame of a service page is not offered the bridge itself.
    QVERIFY(load(site(QStringLiteral("desktop")) + QStringLiteral("framed.html")));
    // The inner frame is waited for separately, so that the check below looks at its finished page
    // and not at an empty document.
    QTRY_COMPARE(js(QStringLiteral("frames[0].document.readyState")).toString(), QStringLiteral("complete"));
    QCOMPARE(js(QStringLiteral("'Jorv' in window")).toBool(), true);
    // hasOwnProperty asks about the sub-frame's own window, while the line above asks the main
    // one.
    QCOMPARE(js(QStringLiteral("frames[0].hasOwnProperty('Jorv')")).toBool(), false);
}

void TestLoginPageBridge::phoneLogin_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QVariantList>("expected");  // the event's arguments; empty: no event
    const QString name = QStringLiteral("13800000001");
    QTest::newRow("rememberId 1 remembers")
        << R"({"userName":"13800000001","password":"abc","vcode":"","rememberId":1})"
        << QVariantList { name, "abc", "", true };
    // Only the number 1 means remember. This row's 2, the missing value and the text "1" in the
    // next rows all give false, but the login itself still goes through.
    QTest::newRow("rememberId 2 does not")
        << R"({"userName":"13800000001","password":"abc","vcode":"K7Q2","rememberId":2})"
        << QVariantList { name, "abc", "K7Q2", false };
    // A missing vcode arrives as an empty text, the same as one sent empty.
    QTest::newRow("rememberId missing") << R"({"userName":"13800000001","password":"abc"})"
                                        << QVariantList { name, "abc", "", false };
    QTest::newRow("rememberId as text") << R"({"userName":"13800000001","password":"abc","rememberId":"1"})"
                                        << QVariantList { name, "abc", "", false };
    QTest::newRow("Chinese and accented texts arrive unchanged")
        << QStringLiteral(R"({"userName":"张小明","password":"pässwörd 密码","rememberId":1})")
        << QVariantList { QStringLiteral("张小明"), QStringLiteral("pässwörd 密码"), "", true };
    // From here on no event may come: a login needs both a name and a password as non-empty texts,
    // inside a JSON object.
    QTest::newRow("empty password") << R"({"userName":"13800000001","password":"","rememberId":1})"
                                    << QVariantList {};
    QTest::newRow("empty name") << R"({"userName":"","password":"abc"})" << QVariantList {};
    QTest::newRow("name as a number") << R"({"userName":13800000001,"password":"abc"})" << QVariantList {};
    QTest::newRow("not JSON") << "userName=13800000001&password=abc" << QVariantList {};
    QTest::newRow("an array") << R"([{"userName":"13800000001","password":"abc"}])" << QVariantList {};
}

void TestLoginPageBridge::phoneLogin()
{
    QFETCH(QString, json);
    QFETCH(QVariantList, expected);
    QVERIFY(load(site(QStringLiteral("passport")) + QStringLiteral("deskThirdLogin?device_id=A")));
    QSignalSpy login(m_view->events(), &LoginPageEvents::phoneLoginRequested);
    // The JSON travels as a string argument, so jsString() quotes it once more for the script.
    js(QStringLiteral("Jorv.receivePhoneLoginInfoByWeb(%1)").arg(jsString(json)));
    QCOMPARE(login.size(), expected.isEmpty() ? 0 : 1);
    // Guarded because first() on an empty spy is not allowed. The whole argument list is compared,
    // so order and types count as well.
    if (!expected.isEmpty())
        QCOMPARE(login.first(), expected);
}

void TestLoginPageBridge::webLoginOnlyFromThePassportSite_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("taken");
    QTest::newRow("login page") << "passport/deskThirdLogin?device_id=A" << true;
    // The whole passport site may report a login, not just the login page.
    QTest::newRow("another passport page") << "passport/terms.html" << true;
    QTest::newRow("desktop page") << "desktop/view/login/desktop_login.html" << false;
    QTest::newRow("user-centre page") << "usercenter/index.html" << false;
}

void TestLoginPageBridge::webLoginOnlyFromThePassportSite()
{
    QFETCH(QString, page);
    QFETCH(bool, taken);
    QVERIFY(load(StandIn::shared().apiBase(m_scope) + '/' + page));
    QSignalSpy web(m_view->events(), &LoginPageEvents::webLoginReceived);
    // Compared as text further down, so the key order and the spelling of the values must survive;
    // a bridge that parsed the JSON and wrote it out again could change them.
    const QString json = QStringLiteral(R"({"ak":"AK1","sk":"SK1","userId":1234567,"userName":"张三","password":"","rememberMe":1})");
    js(QStringLiteral("Jorv.receiveLoginInfo(%1)").arg(jsString(json)));
    QCOMPARE(web.size(), taken ? 1 : 0);
    if (taken)
        QCOMPARE(web.first().first().toString(), json);  // handed on as the page wrote it
}

void TestLoginPageBridge::imageCodeAndReload()
{
    QVERIFY(load(site(QStringLiteral("passport")) + QStringLiteral("deskThirdLogin?device_id=A")));
    QSignalSpy code(m_view->events(), &LoginPageEvents::imageCodeRequested);
    QSignalSpy reload(m_view->events(), &LoginPageEvents::reloadRequested);
    js(QStringLiteral("Jorv.receiveReloadImageCodeByWeb('{\"userName\":\"\"}')"));
    js(QStringLiteral("Jorv.receiveReloadImageCodeByWeb('not json')"));
    // One check covers both calls above: neither an empty name nor text that is not JSON asks for
    // a code.
    QCOMPARE(code.size(), 0);
    js(QStringLiteral("Jorv.receiveReloadImageCodeByWeb('{\"userName\":\"13800000002\"}')"));
    QCOMPARE(code.size(), 1);
    QCOMPARE(code.first().first().toString(), QStringLiteral("13800000002"));
    js(QStringLiteral("Jorv.receiveReloadUrlByWeb()"));
    QCOMPARE(reload.size(), 1);
}

void TestLoginPageBridge::openUrl_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("opened");  // empty: nothing opened
    QTest::newRow("http") << "http://www.velmora.example/help?a=1" << "http://www.velmora.example/help?a=1";
    QTest::newRow("https") << "https://www.velmora.example/" << "https://www.velmora.example/";
    // QUrl turns the scheme into lower case, so HTTPS comes out as https and the rest of the
    // address stays as it was.
    QTest::newRow("scheme in capitals") << "HTTPS://www.velmora.example/x" << "https://www.velmora.example/x";
    // This row and the three below must open nothing: http and https are the only schemes let
    // through, and an address without a scheme is not completed into one.
    QTest::newRow("file") << "file:///etc/passwd" << "";
    QTest::newRow("no scheme") << "/etc/passwd" << "";
    QTest::newRow("javascript") << "javascript:alert(1)" << "";
    QTest::newRow("custom scheme") << "velmora://open" << "";
}

void TestLoginPageBridge::openUrl()
{
    QFETCH(QString, address);
    QFETCH(QString, opened);
    QVERIFY(load(site(QStringLiteral("passport")) + QStringLiteral("deskThirdLogin?device_id=A")));
    QSignalSpy open(m_view->events(), &LoginPageEvents::openUrlRequested);
    // Two layers of quoting: QJsonObject escapes the address for JSON, then jsString() turns that
    // JSON into a script literal.
    const QString json = QString::fromUtf8(QJsonDocument(QJsonObject { { "url", address } }).toJson(QJsonDocument::Compact));
    js(QStringLiteral("Jorv.receiveOpenUrlByWeb(%1)").arg(jsString(json)));
    QCOMPARE(open.size(), opened.isEmpty() ? 0 : 1);
    if (!opened.isEmpty())
        QCOMPARE(open.first().first().toUrl().toString(), opened);
}

void TestLoginPageBridge::textsReachThePageUnchanged()
{
    // Chosen to break a carelessly built script: both kinds of quotes, backslashes, raw line
    // breaks, and U+2028 and U+2029, which older JavaScript engines treat as line ends inside a
    // string literal.
    const QString text = QStringLiteral("{\"code\":60002,\"msg\":\"it's a \\\\ back\\nslash\"} \n\r\u2028\u2029 '\\\" 用户");
    QVERIFY(load(site(QStringLiteral("foreign")) + QStringLiteral("page.html")));
    // On a page without the bridge callPage() reports false.
    QVERIFY(!m_view->callPage(QStringLiteral("receiveWrongMsgByQt"), text));
    QVERIFY(load(site(QStringLiteral("passport")) + QStringLiteral("deskThirdLogin?device_id=A")));
    QVERIFY(m_view->callPage(QStringLiteral("receiveWrongMsgByQt"), text));
    QVERIFY(m_view->callPage(QStringLiteral("receiveImageCodeByQt"), QStringLiteral("{\"imageCode\":\"K7Q2\"}")));
    // The page keeps a list of the calls it received, each with the function's name and its text,
    // so the order of the two calls can be checked too.
    QCOMPARE(js(QStringLiteral("received.length")).toInt(), 2);
    QCOMPARE(js(QStringLiteral("received[0].fn")).toString(), QStringLiteral("receiveWrongMsgByQt"));
    QCOMPARE(js(QStringLiteral("received[0].text")).toString(), text);
    // The page acted on the second text: the code from the JSON stands in its input field.
    QCOMPARE(js(QStringLiteral("document.getElementById('vcode').value")).toString(), QStringLiteral("K7Q2"));
}

void TestLoginPageBridge::viewGoesWhileItsPageLoads()
{
    // The page (its frame still loading) reports its stopped load while the view is destroyed.
    const QString inner = QStringLiteral("/desktop/view/login/desktop_login.html");
    // The inner page's reply is held back, so the frame is still loading when the view is deleted
    // below.
    QVERIFY(StandIn::shared().setFault(m_scope, inner, QStringLiteral("delay"), 3000));
    m_view->setUrl(QUrl(site(QStringLiteral("desktop")) + QStringLiteral("framed.html")));
    // Two requests, the outer page and the inner one, mean that the frame's load has really begun.
    // Deleting earlier would miss the case.
    QTRY_VERIFY(StandIn::shared().requests(m_scope).size() == 2);
    // There is nothing to compare afterwards; the test passes if the deletion does not crash. The
    // pointer is cleared so that cleanup() does not delete the view a second time.
    delete m_view;
    m_view = nullptr;
}

// The class is declared in this .cpp file, so its moc output has to be included below for Q_OBJECT
// to link.
QTEST_MAIN(TestLoginPageBridge)
#include "tst_loginpagebridge.moc"
