// The web login window on the stand-in's login page, wired to a main window as at start-up:
// signing in through the page, the messages the page is told, the page's own sign-in, the
// addresses it may open, the title bar's back button, the clock check's error pages, and the
// window's behaviour after a logout.

#include "core/context/contexttask.h"
#include "core/store/sqlitedb.h"
#include "core/store/storeclock.h"
#include "home/login/loginwebview.h"
#include "shell/framekit/mytitlebar.h"
#include "shell/mainwidget.h"
#include "shell/newloginwidget.h"
#include "shell/timeerrorwidget.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"
#include "tests/shell/support/ntpresponder.h"
#include "tests/shell/support/shellcontext.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebFrame>
#include <QWebInspector>
#include <QtTest>

#include <memory>

namespace {

// Paths in the form the service records them, so the same constant serves for planting a fault and
// for looking up the requests that arrived.
const QString kPasswordLogin = QStringLiteral("/app/password_login");
const QString kImageCode = QStringLiteral("/app/rest/images/imagecode");

// The text as a double-quoted JavaScript literal. A one-element array is serialised, which escapes
// quotes and backslashes, and then its brackets are cut off: the array ["abc"] loses its first and
// last character and leaves "abc", quotes included. The caller's script must therefore add no
// quotes of its own.
QString jsString(const QString& text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// The page must have a QLabel with that object name, as the lookup result is dereferenced
// directly.
QString pageText(QWidget* page, const char* name)
{
    return page->findChild<QLabel*>(QLatin1String(name))->text();
}

}  // namespace

// Records the addresses handed to the system browser.
class BrowserRecorder : public QObject
{
    Q_OBJECT
public:
    // In the order of the calls; init() empties it, so a test sees just its own addresses.
    QStringList opened;
public slots:
    // QDesktopServices finds this by the name "open" given in initTestCase(), so it has to stay a
    // slot that takes one QUrl.
    void open(const QUrl& url) { opened << url.toString(); }
};

// Drives a real login window and main window against a local service. init() gives each test or
// data row a fresh scope, a right clock and a signed-out session. The test then calls build(),
// usually waits for pageReady(), acts through the page's own script, and checks the windows, the
// page's received list and the requests logged under the scope. Anything a test wants changed for
// the start-up, such as the time server or a fault, has to be set between init() and build().
class TestNewLoginWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void passwordLoginShowsTheMainWindow_data();
    void passwordLoginShowsTheMainWindow();
    void failureMessageReachesThePageIntact();
    void failedAutomaticLoginShowsTheWindow();
    void pageSignIn();
    void onlyWebAddressesOpen();
    void backButton();
    void clockCheck_data();
    void clockCheck();
    void reShowAfterLogoutAndReloadAfterFalseCode();
    void inspectorOnlyWhenConfigured();

private:
    void build();
    bool pageReady();
    // Runs in the page's main frame and returns the script's value at once. Answers from the
    // service come later through the event loop, so checks on them need a QTRY macro around this
    // call.
    QVariant js(const QString& script) const
    {
        return m_login->webView()->page()->mainFrame()->evaluateJavaScript(script);
    }
    void fillAndLogin(const QString& phone, const QString& password, bool remember);

    TempHome m_home;
    QTemporaryDir m_appDir;
    QString m_scope;
    // One time server for the whole run. Its request count is not reset by init(), so a test has
    // to compare against a count taken beforehand.
    NtpResponder m_clock;
    BrowserRecorder m_browser;
    // Both windows are rebuilt by build() and dropped by cleanup(); between tests the pointers are
    // null.
    std::unique_ptr<MainWidget> m_main;
    std::unique_ptr<NewLoginWidget> m_login;
};

void TestNewLoginWidget::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(StandIn::shared().isAvailable());
    QVERIFY(ShellContext::start(m_appDir.path()));
    // Windows are closed here without an event loop to end.
    QApplication::setQuitOnLastWindowClosed(false);
    // The file scheme is caught as well, so that a local address let through by the window would
    // show up in the recorder and not just vanish.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_browser, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_browser, "open");
}

void TestNewLoginWidget::init()
{
    // A new scope starts with an empty request log, which is what lets the tests compare exact
    // counts and whole path lists.
    m_scope = StandIn::uniqueScope(QStringLiteral("login"));
    ShellContext::useScope(m_scope);
    ShellContext::signOut();
    StoreClock::setNowForTesting(QDateTime());
    m_clock.setBehaviour(NtpResponder::Answer);
    // NTP counts seconds from 1900 and Unix from 1970, 2208988800 seconds apart. For 2024-03-01
    // 12:00 UTC that is 1709294400 + 2208988800 = 3918283200. The cast to 32 bits keeps the sum
    // modulo 2^32, as the protocol's field does after the 2036 roll-over.
    m_clock.setServerSeconds(quint32(quint64(QDateTime::currentSecsSinceEpoch() + 2208988800LL)));
    // Also puts back the address after the clockCheck row that names an unknown server.
    ShellContext::setTimeServer(QStringLiteral("127.0.0.1"), m_clock.port());
    ShellContext::setWebInspector(false);
    m_browser.opened.clear();
}

// Qt Test calls this after a failed test too, so no window outlives its test and reacts to the
// next one's sign-in.
void TestNewLoginWidget::cleanup()
{
    m_login.reset();
    m_main.reset();
    ShellContext::signOut();
}

void TestNewLoginWidget::cleanupTestCase()
{
    // The handlers point at m_browser, so they are taken out while it still exists.
    for (const char* scheme : { "http", "https", "file" })
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

// Neither window is shown here, but the login page already starts to load: tests can wait for
// pageReady() without calling slotShowLogin() first.
void TestNewLoginWidget::build()
{
    m_main = std::make_unique<MainWidget>();
    m_login = std::make_unique<NewLoginWidget>();
    // The login window reaches the main window through this signal alone; without the connection a
    // successful sign-in would leave m_main hidden.
    connect(m_login.get(), &NewLoginWidget::sigShowMainWidget, m_main.get(), &MainWidget::slotShowWidget);
}

// The login page has loaded and holds the bridge.
bool TestNewLoginWidget::pageReady()
{
    // If the bridge was attached earlier, its signal is already gone and waiting for it would run
    // into the timeout, so the view's bridged address is asked first.
    QSignalSpy attached(m_login->webView(), &BridgeWebView::bridgeAttached);
    if (!m_login->webView()->bridgedUrl().isValid() && !attached.wait(15000))
        return false;
    // Only the path is compared, because the address also carries a query with the device's
    // values. A bridge on some other page counts as not ready.
    return m_login->webView()->bridgedUrl().path().endsWith(QLatin1String("/deskThirdLogin"));
}

// Fills the form and clicks its button as a user would, then returns without waiting for the
// answer. The three values go into one arg() call, which replaces the markers in a single pass: a
// password such as "%3" stays as typed. The third value is a bare true or false, not a string.
void TestNewLoginWidget::fillAndLogin(const QString& phone, const QString& password, bool remember)
{
    js(QStringLiteral("document.getElementById('userName').value = %1;"
                      "document.getElementById('password').value = %2;"
                      "document.getElementById('remember').checked = %3;"
                      "document.getElementById('login').click();")
           .arg(jsString(phone), jsString(password), QLatin1String(remember ? "true" : "false")));
}

void TestNewLoginWidget::passwordLoginShowsTheMainWindow_data()
{
    QTest::addColumn<bool>("remember");
    QTest::newRow("rememberId 1: remembered") << true;
    QTest::newRow("rememberId 2: not remembered") << false;
}

void TestNewLoginWidget::passwordLoginShowsTheMainWindow()
{
    QFETCH(bool, remember);
    build();
    m_login->slotShowLogin(10005);
    QVERIFY(pageReady());
    // The address is made of the scope's passport site and the device id, so it also proves that
    // the window took the scope set in init().
    QCOMPARE(m_login->loginUrl(), ShellContext::siteBase(m_scope, QStringLiteral("passport"))
                                      + QStringLiteral("deskThirdLogin?device_type=3&device_id=") + ContextTask::deviceId());
    fillAndLogin(QStringLiteral("13800000001"), QStringLiteral("abc"), remember);
    QTRY_VERIFY_WITH_TIMEOUT(m_main->isVisible(), 15000);
    QVERIFY(!m_login->isVisible());
    QVERIFY(m_main->isEyeCareRunning());
    QCOMPARE(m_main->eyeCareInterval(), int(MainWidget::kDefaultEyeCareMs));
    // Exactly one request: neither the click nor the sign-in that follows may send the password a
    // second time.
    const QList<QStringList> logins = ShellContext::requestParams(m_scope, kPasswordLogin);
    QCOMPARE(logins.size(), 1);
    QVERIFY(logins.first().contains(QStringLiteral("mobile=13800000001")));
    // The remember box decides what is stored for the next start: a valid automatic login when
    // ticked, none when not, though both rows sign in alike.
    QCOMPARE(SqliteDb().checkAutoLoginTime(), remember ? int(AutoLoginValid) : int(AutoLoginNone));
}

void TestNewLoginWidget::failureMessageReachesThePageIntact()
{
    // The service's refusal carries quotes, backslashes and line breaks of all kinds.
    const QString refusal = QStringLiteral("it's a \\ \"back\" slash\nline\r\nU+2028:\u2028 U+2029:\u2029 用户不存在");
    const QJsonObject reply { { "code", 60004 }, { "msg", refusal }, { "data", QJsonValue() } };
    // The fault replaces the body of the login answer for this scope only, so the refusal arrives
    // as ordinary JSON with its special characters escaped.
    QVERIFY(StandIn::shared().setFault(m_scope, kPasswordLogin, QStringLiteral("body"),
                                       QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact))));
    build();
    m_login->slotShowLogin(10005);
    QVERIFY(pageReady());
    // Created before the click, so that the text sent inside the program can be compared with the
    // text the page ends up with.
    QSignalSpy answered(ContextTask::instance(), &ContextTask::sigLoginReplay);
    fillAndLogin(QStringLiteral("13800000009"), QStringLiteral("abc"), true);
    QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("received.length")).toInt(), 1, 15000);
    QCOMPARE(answered.size(), 1);
    const QString message = answered.first().at(1).toString();
    // The signal carries a JSON text, not the bare message; parsed again, it must give the refusal
    // back character for character.
    QCOMPARE(QJsonDocument::fromJson(message.toUtf8()).object().value(QStringLiteral("msg")).toString(), refusal);
    QCOMPARE(js(QStringLiteral("received[0].fn")).toString(), QStringLiteral("receiveWrongMsgByQt"));
    // The message travels to the page inside a script. Quotes, backslashes or line breaks left
    // unescaped there would end the string early or alter it; older JavaScript also treats U+2028
    // and U+2029 as line ends.
    QCOMPARE(js(QStringLiteral("received[0].text")).toString(), message);
    QVERIFY(m_login->isVisible());
    QVERIFY(!m_main->isVisible());
    // The page told its own site what it got, the same text.
    QTRY_COMPARE(ShellContext::requestParams(m_scope, QStringLiteral("/passport/received")).size(), 1);
    QVERIFY(ShellContext::requestParams(m_scope, QStringLiteral("/passport/received"))
                .first()
                .contains(QStringLiteral("text=") + message));
}

void TestNewLoginWidget::failedAutomaticLoginShowsTheWindow()
{
    build();
    // The page must hold the bridge before the automatic login starts, as the refusal is to be
    // delivered to it while the window is still hidden.
    QVERIFY(pageReady());
    QVERIFY(!m_login->isVisible());
    ShellContext::rememberLogin(QStringLiteral("13800000001"), QStringLiteral("not the password"), 60);
    ContextTask::autoLogin();
    QTRY_VERIFY_WITH_TIMEOUT(m_login->isVisible(), 15000);
    // The refusal first; the image code the service then asks for follows it.
    QTRY_VERIFY(js(QStringLiteral("received.length")).toInt() >= 1);
    QCOMPARE(js(QStringLiteral("received[0].fn")).toString(), QStringLiteral("receiveWrongMsgByQt"));
    QVERIFY(!m_main->isVisible());
}

void TestNewLoginWidget::pageSignIn()
{
    build();
    m_login->slotShowLogin(10005);
    QVERIFY(pageReady());
    QSignalSpy answered(ContextTask::instance(), &ContextTask::sigLoginReplay);
    // Keys without a signing secret: nothing at all. The image-code request after it shows that
    // the page's calls went through meanwhile.
    js(QStringLiteral("Jorv.receiveLoginInfo(JSON.stringify({ak: pageKeys.ak, sk: '', userId: pageKeys.userId,"
                      " userName: pageKeys.userName, password: 'abc', rememberMe: 1}))"));
    js(QStringLiteral("Jorv.receiveReloadImageCodeByWeb('{\"userName\":\"13800000001\"}')"));
    // Equality with the whole list, not a search in it: the image-code request being the only one
    // shows that the keys without a secret sent nothing.
    QTRY_COMPARE(ShellContext::apiPaths(m_scope), QStringList { kImageCode });
    QTRY_COMPARE(js(QStringLiteral("received.length")).toInt(), 1);
    QCOMPARE(js(QStringLiteral("received[0].fn")).toString(), QStringLiteral("receiveImageCodeByQt"));
    QCOMPARE(answered.size(), 0);
    QVERIFY(!m_main->isVisible());

    // The site's own sign-in with a remember wish but no password: signed in, not remembered.
    js(QStringLiteral("Jorv.receiveLoginInfo(JSON.stringify({ak: pageKeys.ak, sk: pageKeys.sk, userId: pageKeys.userId,"
                      " userName: pageKeys.userName, password: '', rememberMe: 1}))"));
    QTRY_VERIFY_WITH_TIMEOUT(m_main->isVisible(), 15000);
    QVERIFY(!m_login->isVisible());
    QCOMPARE(answered.size(), 1);
    QCOMPARE(answered.first().first().toBool(), true);
    // The page asked for rememberMe 1, but there is no password to store, so nothing is kept for
    // an automatic login.
    QCOMPARE(SqliteDb().checkAutoLoginTime(), int(AutoLoginNone));
    // The requests after it are signed with the page's keys, which the service accepts.
    QTRY_VERIFY(ShellContext::apiPaths(m_scope).contains(QStringLiteral("/app/vip/remind_user_member_info")));
    QVERIFY(ShellContext::apiPaths(m_scope).contains(kImageCode));
    // The page's keys are enough for the sign-in; the password route is not used at any point in
    // this test.
    QVERIFY(!ShellContext::apiPaths(m_scope).contains(kPasswordLogin));
}

void TestNewLoginWidget::onlyWebAddressesOpen()
{
    build();
    QVERIFY(pageReady());
    js(QStringLiteral("Jorv.receiveOpenUrlByWeb('{\"url\":\"file:///etc/passwd\"}')"));
    js(QStringLiteral("Jorv.receiveOpenUrlByWeb('{\"url\":\"https://www.velmora.example/help\"}')"));
    // The list is compared as a whole: the web address must be there and the file address, sent
    // first, must not.
    QCOMPARE(m_browser.opened, QStringList { QStringLiteral("https://www.velmora.example/help") });
}

void TestNewLoginWidget::backButton()
{
    build();
    // A child widget counts as visible only while its window is shown, so the button checks need
    // the window open.
    m_login->slotShowLogin(10005);
    QVERIFY(pageReady());
    QPushButton* back = m_login->findChild<MyTitleBar*>()->backButton();
    QVERIFY(back->isVisible());
    // The button follows the address of the loaded page: shown on deskThirdLogin, hidden on
    // desktop_login.html, shown again on terms.html.
    m_login->webView()->setUrl(QUrl(ShellContext::siteBase(m_scope, QStringLiteral("desktop"))
                                    + QStringLiteral("view/login/desktop_login.html")));
    QTRY_VERIFY(!back->isVisible());
    m_login->webView()->setUrl(QUrl(ShellContext::siteBase(m_scope, QStringLiteral("passport"))
                                    + QStringLiteral("terms.html")));
    QTRY_VERIFY(back->isVisible());
}

void TestNewLoginWidget::clockCheck_data()
{
    QTest::addColumn<qint64>("ahead");    // the local clock against the time server
    QTest::addColumn<bool>("lookupFails");
    QTest::addColumn<QString>("title");   // the error page's title; empty: the login page stays
    QTest::newRow("clock right") << qint64(60) << false << "";
    // 10800 seconds is the first difference that counts as wrong; 10799 would still pass.
    QTest::newRow("clock three hours ahead") << qint64(10800) << false << QStringLiteral("您的系统时间出错了");
    QTest::newRow("clock a day behind") << qint64(-86400) << false << QStringLiteral("您的系统时间出错了");
    // The name cannot be resolved, so no time is ever compared and the network title is expected
    // in place of the clock one.
    QTest::newRow("time server unknown") << qint64(0) << true << QStringLiteral("您的网络连接出错了");
}

void TestNewLoginWidget::clockCheck()
{
    QFETCH(qint64, ahead);
    QFETCH(bool, lookupFails);
    QFETCH(QString, title);
    // One instant is used for both sides, so the difference is exact however long the row takes.
    // With ahead = 10800 the server stands at now - 10800; with -86400 the subtraction puts it a
    // day later than the local clock.
    const QDateTime now = QDateTime::currentDateTime();
    StoreClock::setNowForTesting(now);
    m_clock.setServerSeconds(quint32(quint64(now.toSecsSinceEpoch() - ahead + 2208988800LL)));
    if (lookupFails)
        ShellContext::setTimeServer(QStringLiteral("velmora-time.invalid"), 123);
    const int asked = m_clock.requests();
    build();
    m_login->slotShowLogin(10005);
    MyTitleBar* bar = m_login->findChild<MyTitleBar*>();
    TimeErrorWidget* page = m_login->timeErrorPage();
    if (title.isEmpty()) {
        // Waits until the time server has really been asked; otherwise the checks below could pass
        // before the clock check had even begun.
        QTRY_COMPARE(m_clock.requests(), asked + 1);
        QVERIFY(pageReady());
        QVERIFY(m_login->webView()->isVisible());
        QVERIFY(!page->isVisible());
        QCOMPARE(bar->titleBarType(), int(MyTitleBar::TitleLogin));
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(page->isVisible(), 10000);
    QVERIFY(!m_login->webView()->isVisible());
    QCOMPARE(pageText(page, "label_title"), title);
    QCOMPARE(bar->titleBarType(), int(MyTitleBar::TitleCloseOnly));
    QVERIFY(bar->closeButton()->isVisible());
    QVERIFY(!bar->refreshButton()->isVisible());
    // Also once the login page has loaded behind the error page.
    QTRY_VERIFY(m_login->webView()->url().path().endsWith(QLatin1String("/deskThirdLogin")));
    // A page load sets the back button by its address, and deskThirdLogin normally shows it. While
    // the error page is up, that late load must not bring it back.
    QVERIFY(!bar->backButton()->isVisible());
    // Its only button closes the login window.
    page->findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
    QVERIFY(!m_login->isVisible());
}

void TestNewLoginWidget::reShowAfterLogoutAndReloadAfterFalseCode()
{
    build();
    m_login->slotShowLogin(10005);
    QVERIFY(pageReady());
    const QString built = m_login->loginUrl();
    m_login->hide();
    // Moves the view off the login page, so that the re-show has something to undo.
    m_login->webView()->setUrl(QUrl(ShellContext::siteBase(m_scope, QStringLiteral("passport"))
                                    + QStringLiteral("terms.html")));
    // A later change of the passport site is not seen by a re-show, only by a reload.
    const QString otherScope = StandIn::uniqueScope(QStringLiteral("login-other"));
    ShellContext::useScope(otherScope);
    m_login->slotWidgetReShow();
    QVERIFY(m_login->isVisible());
    QCOMPARE(m_login->size(), QSize(722, 462));
    // The re-show goes back to the address stored at the start, still in the first scope although
    // the settings now name the other one.
    QTRY_COMPARE(m_login->webView()->url().toString(), built);
    m_login->slotFalseCode();
    // slotFalseCode() builds the address anew before it loads, so loginUrl() changes at once while
    // the view's own address follows later.
    QVERIFY(m_login->loginUrl().startsWith(ShellContext::siteBase(otherScope, QStringLiteral("passport"))));
    QTRY_COMPARE(m_login->webView()->url().toString(), m_login->loginUrl());
}

void TestNewLoginWidget::inspectorOnlyWhenConfigured()
{
    build();
    m_login->slotShowLogin(10005);
    QTest::keyClick(m_login.get(), Qt::Key_H, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(m_login->findChildren<QWebInspector*>().isEmpty());
    // The same window is kept: the setting is looked up when the keys are pressed, not when the
    // window is built.
    ShellContext::setWebInspector(true);
    QTest::keyClick(m_login.get(), Qt::Key_H, Qt::ControlModifier | Qt::AltModifier);
    const QList<QWebInspector*> inspectors = m_login->findChildren<QWebInspector*>();
    QCOMPARE(inspectors.size(), 1);
    QVERIFY(inspectors.first()->isVisible());
    // Beyond being visible, the inspector has to stay above the login window it belongs to.
    QVERIFY(inspectors.first()->windowFlags() & Qt::WindowStaysOnTopHint);
}

// Widgets and the web view need a full QApplication, which this macro creates. The moc file is
// included below because the Q_OBJECT classes are declared in a source file.
QTEST_MAIN(TestNewLoginWidget)
#include "tst_newloginwidget.moc"
