// The start-up chain in process, against the stand-in: which window the user sees first for each
// combination of a waiting crash report, the online-update switch, the version answer and the age
// of a remembered login; which requests went out; and whether the client keeps running or ends.

#include "core/app/singleapplication.h"
#include "core/update/updatemonitor.h"
#include "shell/errorcollectwidget.h"
#include "shell/mainwidget.h"
#include "shell/newloginwidget.h"
#include "shell/startupchain.h"
#include "shell/updatesystemwidget.h"
#include "core/context/contexttask.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"
#include "tests/shell/support/chainrun.h"
#include "tests/shell/support/shellcontext.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

namespace {

const QString kComparison = QStringLiteral("/app/edu_version/comparison/v2");
const QString kOnlineUpdate = QStringLiteral("/app/edu_version/desktop_online_update/v2");
const QString kPasswordLogin = QStringLiteral("/app/password_login");
const QString kAddLogInfo = QStringLiteral("/app/rest/log/add_log_info");
// The requests this chain sends itself; a sign-in's follow-ups are the context's business.
const QStringList kChainPaths { kComparison, kOnlineUpdate, kPasswordLogin, kAddLogInfo };

const QString kFeedback = QStringLiteral("ErrorCollectWidget");
const QString kVersion = QStringLiteral("UpdateSystemWidget");
const QString kMain = QStringLiteral("MainWidget");
const QString kLogin = QStringLiteral("NewLoginWidget");
const QString kBox = QStringLiteral("MessageDialog");

// Rows that need no particular updater pass a plain 0, which equals UpdaterMissing. firstWindow
// acts on UpdaterFake alone; with 0 the path set by init stays in force.
enum Updater { UpdaterMissing, UpdaterFake };

// The online-update answer offering `version` (the client is 2.0.14).
QString onlineAnswer(const QString& version, int force)
{
    // The code inside clientMap is the string "10001", while the reply's own code further down is
    // the number 10000. The two types differ on purpose of the format and must not be swapped.
    QJsonObject client { { "versionStr", version }, { "updateForce", force }, { "fullUpdate", 0 },
                         { "url", "http://127.0.0.1:9/files/update/full.zip" },
                         { "configureFileUrl", "http://127.0.0.1:9/files/update/config.json" },
                         { "code", "10001" }, { "message", QStringLiteral("发现新版本") } };
    QJsonObject data { { "clientMap", client },
                       { "privacyMap", QJsonObject { { "code", "10000" }, { "versionStr", "1.2.0" } } } };
    QJsonObject reply { { "code", 10000 }, { "msg", "ok" }, { "data", data } };
    // QJsonObject keeps its keys sorted and Compact adds no white space, so equal arguments give
    // equal text. The last checks of firstWindow rely on this when they compare a row's body with
    // a freshly built answer.
    return QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

// Filters without sorting or removing duplicates, so a request sent twice appears twice and fails
// an exact comparison. The order is that of apiPaths, and firstWindow compares the result with a
// sorted list.
QStringList chainPaths(const QString& scope)
{
    QStringList paths;
    for (const QString& path : ShellContext::apiPaths(scope)) {
        if (kChainPaths.contains(path))
            paths << path;
    }
    return paths;
}

// A window counts only if it exists, carries the object name and is visible, so a getter may
// return null. The message box is not among the candidates: kBox is never found here, and
// visibleMessageBox() serves for it instead.
QWidget* visibleWindow(StartupChain& chain, const QString& name)
{
    for (QWidget* window : QList<QWidget*> { chain.errorCollectWidget(), chain.updateSystemWidget(),
                                             chain.mainWidget(), chain.newLoginWidget() }) {
        if (window && window->objectName() == name && window->isVisible())
            return window;
    }
    return nullptr;
}

// What a window system's close button does: a close request to the window.
void closeByWindowSystem(QWidget* window)
{
    QCloseEvent event;
    QCoreApplication::sendEvent(window->windowHandle(), &event);
}

}  // namespace

// Records the addresses handed to the system browser.
class BrowserRecorder : public QObject
{
    Q_OBJECT
public:
    // Emptied by init before each row, so a size of 1 means one page opened in that row alone.
    QList<QUrl> opened;
public slots:
    // QDesktopServices finds this method by the name "open" through the meta-object, so it has to
    // stay a slot with a single QUrl argument.
    void open(const QUrl& url) { opened << url; }
};

class TestStartupChain : public QObject
{
    Q_OBJECT
public:
    explicit TestStartupChain(SingleApplication& app)
        : m_app(app)
    {
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void firstWindow_data();
    void firstWindow();
    void translationsInstalled();

private:
    // Owned by main and constructed before this object; each ChainRun is built on it.
    SingleApplication& m_app;
    TempHome m_home;
    QTemporaryDir m_appDir;
    QString m_scope;
    BrowserRecorder m_browser;
};

void TestStartupChain::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(m_appDir.isValid());
    QVERIFY(StandIn::shared().isAvailable());
    QVERIFY(ShellContext::start(m_appDir.path()));
    setUpdateSegmentKey(StandIn::uniqueScope(QStringLiteral("chain-update")));
    // The handler is process-wide and covers the http scheme only. A download address with another
    // scheme would not reach the recorder.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_browser, "open");
}

// QtTest runs this before every data row, so whatever a row changes has to be put back here. The
// scope is chosen first because the requests recorded later are looked up under it.
void TestStartupChain::init()
{
    m_scope = StandIn::uniqueScope(QStringLiteral("chain"));
    ShellContext::useScope(m_scope);
    ShellContext::setTimeServer(QStringLiteral("127.0.0.1"), StandIn::shared().udpPort());
    // A row may have pointed this at FAKE_UPDATER, so the path is set back each time.
    ShellContext::setUpdaterPath(m_appDir.path() + QStringLiteral("/AutoUpdate"));
    ShellContext::signOut();
    ShellContext::clearDumps();
    // A null text stands for no switch.ini at all, which is also the state that the rows with
    // `none` ask for.
    ShellContext::writeSwitch(QString());
    m_browser.opened.clear();
}

// Runs after a failed row as well, so a login or a dump does not outlive the row that made it.
void TestStartupChain::cleanup()
{
    ShellContext::signOut();
    ShellContext::clearDumps();
}

void TestStartupChain::cleanupTestCase()
{
    // The handler points at m_browser, so it is removed while that object still exists.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

// QtTest calls this before init, when the row's scope does not exist yet. Anything that depends on
// the scope, such as the download page's address, is therefore added in firstWindow.
void TestStartupChain::firstWindow_data()
{
    QTest::addColumn<QString>("switchText");       // switch.ini; null: no file
    QTest::addColumn<bool>("dump");                 // a crash report waits
    QTest::addColumn<QString>("onlineBody");        // the online-update answer; empty: the stand-in's
    QTest::addColumn<QVariantMap>("versionMap");    // a version map in place of the comparison's "no update"
    QTest::addColumn<int>("rememberAge");           // seconds; -1: nobody remembered
    QTest::addColumn<int>("updater");
    QTest::addColumn<QString>("action");            // what the user does in the first window
    QTest::addColumn<QString>("settle");            // the window the chain ends up showing; empty: it ends
    QTest::addColumn<QStringList>("shown");         // windows shown, in order
    QTest::addColumn<QStringList>("paths");         // the chain's requests, sorted
    QTest::addColumn<int>("loginCode");             // sigShowLoginWidget's code; 0: not emitted

    const QString none;
    const QString on = QStringLiteral("UpdateSwitch=1\n");
    // An empty map leaves the update window connected to the real comparison answer; a filled one
    // replaces that answer.
    const QVariantMap wire;
    const QStringList comparison { kComparison };
    const QStringList both { kComparison, kOnlineUpdate };
    // The values are strings, "true" and "1", because slotVersionControl takes a map of strings.
    const QVariantMap forced { { "isNeedUpdate", "true" }, { "updateForce", "1" } };
    const QVariantMap optional { { "isNeedUpdate", "true" }, { "updateForce", "0" } };

    QTest::newRow("no switch.ini: the login window")
        << none << false << "" << wire << -1 << 0 << "" << kLogin << QStringList { kLogin } << comparison << 10005;
    QTest::newRow("UpdateSwitch 0")
        << "UpdateSwitch=0\n" << false << "" << wire << -1 << 0 << "" << kLogin << QStringList { kLogin } << comparison
        << 10005;
    QTest::newRow("UpdateSwitch not a number")
        << "UpdateSwitch=on\n" << false << "" << wire << -1 << 0 << "" << kLogin << QStringList { kLogin }
        << comparison << 10005;
    QTest::newRow("UpdateSwitch only inside a group")
        << "[config]\nUpdateSwitch=1\n" << false << "" << wire << -1 << 0 << "" << kLogin << QStringList { kLogin }
        << comparison << 10005;
    // 86400 s is 24 * 60 * 60, exactly one day, and still counts as remembered. The next row is
    // one second older and gets the login window, so the two rows fix the limit as inclusive.
    QTest::newRow("remembered 86400 s ago: automatic login, then the main window")
        << none << false << "" << wire << 86400 << 0 << "" << kMain << QStringList { kMain }
        << QStringList { kComparison, kPasswordLogin } << 0;
    // The code tells the two reasons for a login window apart: 10004 when a remembered login is
    // too old, 10005 in the rows where nobody is remembered.
    QTest::newRow("remembered 86401 s ago: the login window")
        << none << false << "" << wire << 86401 << 0 << "" << kLogin << QStringList { kLogin } << comparison << 10004;
    QTest::newRow("isNeedUpdate missing: no update, the chain goes on")
        << none << false << "" << QVariantMap { { "url", "x" } } << -1 << 0 << "" << kLogin << QStringList { kLogin }
        << comparison << 10005;
    // There is no action, so the run settles with the dialog still open. The login signal has not
    // been emitted by then, hence the code 0.
    QTest::newRow("forced update: the dialog without its cancel button")
        << none << false << "" << forced << -1 << 0 << "" << kVersion << QStringList { kVersion } << comparison << 0;
    QTest::newRow("optional update declined: the login window")
        << none << false << "" << optional << -1 << 0 << "update-cancel" << kLogin
        << QStringList { kVersion, kLogin } << comparison << 10005;
    // An empty settle means that the run must end by the client quitting, not by a window staying
    // up.
    QTest::newRow("forced update, download: the page opens and the client ends")
        << none << false << "" << forced << -1 << 0 << "update-download" << "" << QStringList { kVersion }
        << comparison << 0;
    QTest::newRow("online: nothing offered")
        << on << false << "" << wire << -1 << 0 << "" << kLogin << QStringList { kLogin } << both << 10005;
    // Nothing is shown for this offer. What sets it apart from the row above is the main window's
    // pending state, which firstWindow reads into updateLater.
    QTest::newRow("online '0': for later, the chain goes on")
        << on << false << onlineAnswer("2.1.0", 0) << wire << -1 << 0 << "" << kLogin << QStringList { kLogin }
        << both << 10005;
    QTest::newRow("online answer refused: the chain goes on")
        << on << false << "{\"code\":40001,\"msg\":\"bad\",\"data\":null}" << wire << -1 << 0 << "" << kLogin
        << QStringList { kLogin } << both << 10005;
    QTest::newRow("online 'X' without the updater: the failure box after four checks, then the end")
        << on << false << onlineAnswer("3.0.0", 0) << wire << -1 << int(UpdaterMissing) << "answer-box" << ""
        << QStringList { kBox } << both << 0;
    // With no window to act on, the action and the shown list are both empty; the two requests and
    // the quit are the whole result.
    QTest::newRow("online '1' with the updater: no window, the end")
        << on << false << onlineAnswer("2.1.0", 1) << wire << -1 << int(UpdaterFake) << "" << "" << QStringList {}
        << both << 0;
    QTest::newRow("crash report: the feedback dialog, OK sends one report, then the login window")
        << none << true << "" << wire << -1 << 0 << "feedback-ok" << kLogin << QStringList { kFeedback, kLogin }
        << QStringList { kComparison, kAddLogInfo } << 10005;
    QTest::newRow("crash report closed by the window system: one report, then the login window")
        << none << true << "" << wire << -1 << 0 << "feedback-close" << kLogin << QStringList { kFeedback, kLogin }
        << QStringList { kComparison, kAddLogInfo } << 10005;
    // The update map arrives while the feedback dialog is in use, so the order of the shown list
    // proves that the update dialog waits for it.
    QTest::newRow("crash report and a forced update: the feedback dialog, then the update dialog")
        << none << true << "" << forced << -1 << 0 << "feedback-ok" << kVersion
        << QStringList { kFeedback, kVersion } << QStringList { kComparison, kAddLogInfo } << 0;
    // The paths are listed here in no particular order. firstWindow sorts them, which moves
    // /app/password_login ahead of /app/rest/log/add_log_info.
    QTest::newRow("crash report closed during an automatic login: the client goes on")
        << none << true << "" << wire << 100 << 0 << "feedback-close" << kMain << QStringList { kFeedback, kMain }
        << QStringList { kComparison, kAddLogInfo, kPasswordLogin } << 0;
}

// Everything the chain reads at start-up is prepared first. The callback then plays the user at
// most once and reports when the expected window is up; the comparisons follow after the run, when
// the outcome is final.
void TestStartupChain::firstWindow()
{
    QFETCH(QString, switchText);
    QFETCH(bool, dump);
    QFETCH(QString, onlineBody);
    QFETCH(QVariantMap, versionMap);
    QFETCH(int, rememberAge);
    QFETCH(int, updater);
    QFETCH(QString, action);
    QFETCH(QString, settle);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, paths);
    QFETCH(int, loginCode);

    ShellContext::writeSwitch(switchText);
    if (dump)
        ShellContext::placeDump(QStringLiteral("3b1c52e0-crash"));
    if (!onlineBody.isEmpty())
        QVERIFY(StandIn::shared().setFault(m_scope, kOnlineUpdate, QStringLiteral("body"), onlineBody));
    // Inserting replaces an existing key, so the "x" of the row without isNeedUpdate becomes a
    // real address too. The same map is compared with the opened page later.
    if (!versionMap.isEmpty()) {
        versionMap.insert(QStringLiteral("url"), ShellContext::siteBase(m_scope, QStringLiteral("usercenter"))
                                                     + QStringLiteral("download.html"));
    }
    // Zero would be a valid age, so -1 marks the rows in which nobody is remembered.
    if (rememberAge >= 0)
        ShellContext::rememberLogin(QStringLiteral("13800000001"), QStringLiteral("abc"), rememberAge);
    if (updater == UpdaterFake)
        ShellContext::setUpdaterPath(QStringLiteral(FAKE_UPDATER));

    QStringList box;
    // Stays -1 if the update dialog was never seen, which matches neither 0 (hidden) nor 1
    // (shown).
    int cancelShown = -1;
    int emittedCode = 0;
    bool updateLater = false;
    // Limits the run to one user action; the callback is called again and again, and a second
    // click would hit a later state of the chain.
    bool acted = false;
    ChainRun run(m_app);
    // Handed to run() to prepare the chain before the windows are awaited. The variables it writes
    // to belong to firstWindow and outlive the run.
    auto built = [&](StartupChain& chain) {
        QObject::connect(chain.updateSystemWidget(), &UpdateSystemWidget::sigShowLoginWidget,
                         [&](int code) { emittedCode = code; });
        if (!versionMap.isEmpty()) {
            // The comparison's answer never offers an update: the window gets the map in its place.
            UpdateSystemWidget* version = chain.updateSystemWidget();
            // The null slot removes every connection from this signal to the window, so the real
            // comparison answer cannot arrive as well and push the chain on a second time.
            QObject::disconnect(ContextTask::instance(), &ContextTask::sigVersionControl, version, nullptr);
            QMap<QString, QString> map;
            for (auto it = versionMap.cbegin(); it != versionMap.cend(); ++it)
                map.insert(it.key(), it.value().toString());
            // Posted to the event loop instead of called directly, so it runs after this setup
            // returns. The captures are copies for that reason, and with the window as context the
            // call is dropped if the window is gone first.
            QTimer::singleShot(0, version, [version, map] { version->slotVersionControl(true, map); });
        }
    };
    // False means keep running, true lets the run end as Settled. A branch that has just acted
    // returns false, so the effect is judged on a later call.
    const ChainRun::End end = run.run([&](StartupChain& chain) {
        if (!acted) {
            if (QWidget* feedback = visibleWindow(chain, kFeedback)) {
                acted = true;
                if (action == QLatin1String("feedback-ok")) {
                    // The child widgets are found by object name and used without a null check, so
                    // renaming one in the dialog has to be followed here. This text must come back
                    // in the report's error_describe.
                    feedback->findChild<QPlainTextEdit*>(QStringLiteral("textEdit_suggest"))
                        ->setPlainText(QStringLiteral("点了播放就退出了"));
                    feedback->findChild<QPushButton*>(QStringLiteral("pushButton_ok"))->click();
                } else {
                    closeByWindowSystem(feedback);
                }
                return false;
            }
            if (QWidget* version = visibleWindow(chain, kVersion)) {
                // A child is visible only while its window is, so this is read inside the check
                // for a visible dialog, and before the click that closes it.
                cancelShown = version->findChild<QPushButton*>(QStringLiteral("pushButton_cancel"))->isVisible();
                if (action == QLatin1String("update-cancel") || action == QLatin1String("update-download")) {
                    acted = true;
                    const char* button = action == QLatin1String("update-cancel") ? "pushButton_cancel" : "pushButton_down";
                    version->findChild<QPushButton*>(QLatin1String(button))->click();
                    return false;
                }
            }
            if (action == QLatin1String("answer-box") && !visibleMessageBox().isEmpty()) {
                acted = true;
                // The texts are read before the answer, since the box is gone afterwards.
                box = visibleMessageBox();
                answerMessageBox();
                return false;
            }
        }
        // Refreshed on each call that gets this far, so the last value before the end counts.
        // Pending without closing on update is the "for later" state.
        updateLater = chain.mainWidget()->isUpdatePending() && !chain.mainWidget()->closeOnUpdate();
        if (settle.isEmpty() || !visibleWindow(chain, settle))
            return false;
        // The chain's requests have all been seen before the test lets go.
        const QStringList seen = chainPaths(m_scope);
        // Only presence is checked here; duplicates and unexpected requests are left to the exact
        // comparison after the run.
        for (const QString& path : paths) {
            if (!seen.contains(path))
                return false;
        }
        return true;
    }, 30000, built);

    paths.sort();
    QCOMPARE(end, settle.isEmpty() ? ChainRun::Quit : ChainRun::Settled);
    QCOMPARE(run.shown(), shown);
    // Retried for up to five seconds, because a request may be recorded only after the client has
    // ended. The comparison is exact, so a missing, extra or repeated chain request fails.
    QTRY_COMPARE(chainPaths(m_scope), paths);
    QCOMPARE(emittedCode, loginCode);
    // Tied to the row by its name: a new name for the row must be repeated here, or the check no
    // longer runs.
    if (QTest::currentDataTag() == QLatin1String("forced update: the dialog without its cancel button"))
        QCOMPARE(cancelShown, 0);
    if (action == QLatin1String("update-cancel"))
        QCOMPARE(cancelShown, 1);
    if (action == QLatin1String("update-download")) {
        QCOMPARE(m_browser.opened.size(), 1);
        QCOMPARE(m_browser.opened.first().toString(), versionMap.value(QStringLiteral("url")).toString());
    }
    if (action == QLatin1String("answer-box"))
        QCOMPARE(box, QStringList({ QStringLiteral("更新失败"), QStringLiteral("关键性文件损坏，请重新安装客户端！"),
                                    QStringLiteral("确认") }));
    // True for the '0' row alone. The other rows must leave no update pending for later, whether
    // they had no online answer, a refused one, or an offer with another version or force.
    QCOMPARE(updateLater, onlineBody == onlineAnswer("2.1.0", 0));
    if (action.startsWith(QLatin1String("feedback"))) {
        const QList<QStringList> reports = ShellContext::requestParams(m_scope, kAddLogInfo);
        QCOMPARE(reports.size(), 1);
        // Closing the dialog still sends a report, with an empty description. The list is searched
        // for a whole element, so "error_describe=" matches only if nothing follows it.
        const QString said = action == QLatin1String("feedback-ok") ? QStringLiteral("点了播放就退出了") : QString();
        QVERIFY2(reports.first().contains(QStringLiteral("error_describe=") + said), qPrintable(reports.first().join('&')));
        // The address ends in the name given to placeDump plus .dmp, which ties the report to this
        // row's dump.
        QVERIFY(reports.first().contains(QStringLiteral("log_url=/excellent-logKpoint/JorvDesktop/3b1c52e0-crash.dmp")));
    }
}

// init leaves no dump, no switch and no remembered login, so the login window is the one to wait
// for.
void TestStartupChain::translationsInstalled()
{
    QString toolkit;
    QString ours;
    ChainRun run(m_app);
    const ChainRun::End end = run.run([&](StartupChain& chain) {
        // Looked up inside the callback because the translators are installed only while the chain
        // exists. Each call overwrites both texts, and the values from the settling call are
        // compared.
        toolkit = QCoreApplication::translate("QPlatformTheme", "OK");
        ours = QCoreApplication::translate("QWebPage", "JavaScript Alert - %1");
        return chain.newLoginWidget()->isVisible();
    });
    QCOMPARE(end, ChainRun::Settled);
    QCOMPARE(toolkit, QStringLiteral("确定"));
    QCOMPARE(ours, QStringLiteral("网页提示 - %1"));
    // Gone with the chain.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("OK"));
}

// Written out instead of using a QtTest macro, since the test needs the application object in its
// constructor.
int main(int argc, char** argv)
{
    // The key is made unique so that another running instance is not mistaken for this one.
    SingleApplication app(argc, argv, StandIn::uniqueScope(QStringLiteral("startup-chain-key")));
    TestStartupChain test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startupchain.moc"
