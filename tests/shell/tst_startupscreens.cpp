// The start-up windows on the X server, against the stand-in: each case builds the chain, checks
// which window is up and which requests went out, and saves a picture of the screen (windows laid
// over a plain backdrop, as a compositing window manager shows them) into the build tree.

#include "core/app/singleapplication.h"
#include "core/update/updatemonitor.h"
#include "home/login/loginwebview.h"
#include "shell/errorcollectwidget.h"
#include "shell/mainwidget.h"
#include "shell/newloginwidget.h"
#include "shell/startupchain.h"
#include "shell/timeerrorwidget.h"
#include "shell/updatesystemwidget.h"
#include "core/context/contexttask.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"
#include "tests/shell/support/chainrun.h"
#include "tests/shell/support/screenpicture.h"
#include "tests/shell/support/shellcontext.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWebFrame>
#include <QtTest>

namespace {

const QString kComparison = QStringLiteral("/app/edu_version/comparison/v2");
const QString kOnlineUpdate = QStringLiteral("/app/edu_version/desktop_online_update/v2");
const QString kPasswordLogin = QStringLiteral("/app/password_login");

// The target directory is a macro set by the build. The result is passed back and checked only
// after the run, so a failed save does not stop the chain halfway.
bool save(const QString& name)
{
    return ScreenPicture::save(QStringLiteral(VELMORA_SCREENSHOT_DIR), name);
}

// Used with 3.0.0 alone, to bring up the failure box.
QString onlineAnswer(const QString& version)
{
    const QJsonObject client { { "versionStr", version }, { "updateForce", 0 }, { "fullUpdate", 0 },
                               { "url", "http://127.0.0.1:9/files/full.zip" }, { "code", "10001" },
                               { "message", QStringLiteral("发现新版本") } };
    const QJsonObject reply { { "code", 10000 }, { "msg", "ok" }, { "data", QJsonObject { { "clientMap", client } } } };
    return QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

// The window can be up before its page is, so the web view and its address are checked too. path()
// leaves out the query, so parameters after /deskThirdLogin do not disturb the match.
bool pageShown(NewLoginWidget* login)
{
    return login->isVisible() && login->webView()->isVisible()
        && login->webView()->bridgedUrl().path().endsWith(QLatin1String("/deskThirdLogin"));
}

}  // namespace

class TestStartupScreens : public QObject
{
    Q_OBJECT
public:
    explicit TestStartupScreens(SingleApplication& app)
        : m_app(app)
    {
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void screens_data();
    void screens();

private:
    SingleApplication& m_app;
    TempHome m_home;
    QTemporaryDir m_appDir;
    // Renewed by init for each row, so that `seen` holds the requests of one picture only.
    QString m_scope;
};

void TestStartupScreens::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(StandIn::shared().isAvailable());
    QVERIFY(ShellContext::start(m_appDir.path()));
    setUpdateSegmentKey(StandIn::uniqueScope(QStringLiteral("screens-update")));
}

void TestStartupScreens::init()
{
    m_scope = StandIn::uniqueScope(QStringLiteral("screens"));
    ShellContext::useScope(m_scope);
    ShellContext::setTimeServer(QStringLiteral("127.0.0.1"), StandIn::shared().udpPort());
    ShellContext::setUpdaterPath(m_appDir.path() + QStringLiteral("/AutoUpdate"));
    ShellContext::signOut();
    ShellContext::clearDumps();
    ShellContext::writeSwitch(QString());
    // The clock behaviour is set without a scope, so a new scope does not reset it. Without this
    // line the offset of the clock error row would carry over into the network error row.
    QVERIFY(StandIn::shared().setTimeBehaviour(QStringLiteral("normal")));
}

void TestStartupScreens::cleanup()
{
    ShellContext::signOut();
    ShellContext::clearDumps();
}

void TestStartupScreens::cleanupTestCase()
{
    StandIn::shared().setTimeBehaviour(QStringLiteral("normal"));
}

void TestStartupScreens::screens_data()
{
    // Serves both as the name passed to save() and as the key by which screens() chooses its
    // preparation, so a new name has to be changed in both places.
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("window");      // the window up when the picture is taken
    QTest::addColumn<QStringList>("requests"); // API requests seen by then, sorted
    QTest::newRow("feedback dialog") << "feedback" << "ErrorCollectWidget" << QStringList { kComparison };
    QTest::newRow("update dialog, forced") << "update-forced" << "UpdateSystemWidget" << QStringList { kComparison };
    QTest::newRow("update dialog with 朕偏不") << "update-optional" << "UpdateSystemWidget" << QStringList { kComparison };
    QTest::newRow("update failure box") << "update-failed" << "MessageDialog"
                                        << QStringList { kComparison, kOnlineUpdate };
    QTest::newRow("login page") << "login" << "NewLoginWidget" << QStringList { kComparison };
    QTest::newRow("main window after signing in") << "main" << "MainWidget"
                                                  << QStringList { kComparison, kPasswordLogin };
    // Three rows share NewLoginWidget as their window, so for these the picture name decides which
    // page has to be visible.
    QTest::newRow("clock error page") << "clock-error" << "NewLoginWidget" << QStringList { kComparison };
    QTest::newRow("network error page") << "network-error" << "NewLoginWidget" << QStringList { kComparison };
}

// Prepares the cause of one screen, waits until that screen and its requests are there, takes the
// picture and only then compares.
void TestStartupScreens::screens()
{
    QFETCH(QString, picture);
    QFETCH(QString, window);
    QFETCH(QStringList, requests);

    // Stays empty except for the two update dialogs, and an empty map leaves the real comparison
    // answer connected.
    QVariantMap version;
    if (picture == QLatin1String("feedback"))
        ShellContext::placeDump(QStringLiteral("7f3e0a12-crash"));
    if (picture == QLatin1String("update-forced"))
        version = { { "isNeedUpdate", "true" }, { "updateForce", "1" } };
    if (picture == QLatin1String("update-optional"))
        version = { { "isNeedUpdate", "true" }, { "updateForce", "0" } };
    // The box needs both parts: the switch makes the chain ask for an online update, and the 3.0.0
    // answer makes it need the updater.
    if (picture == QLatin1String("update-failed")) {
        ShellContext::writeSwitch(QStringLiteral("UpdateSwitch=1\n"));
        QVERIFY(StandIn::shared().setFault(m_scope, kOnlineUpdate, QStringLiteral("body"), onlineAnswer("3.0.0")));
    }
    // 4 * 3600 is 14400 seconds, a clock that is four hours off.
    if (picture == QLatin1String("clock-error"))
        QVERIFY(StandIn::shared().setTimeBehaviour(QStringLiteral("offset"), 4 * 3600));
    // Names under .invalid are reserved and never resolve, so the time request fails without
    // depending on the network. 123 is the usual NTP port.
    if (picture == QLatin1String("network-error"))
        ShellContext::setTimeServer(QStringLiteral("velmora-time.invalid"), 123);

    bool saved = false;
    // Keeps the form from being submitted again on later calls, while the page is still up and the
    // login is on its way.
    bool signedIn = false;
    QString up;
    QStringList seen;
    ChainRun run(m_app);
    auto built = [&](StartupChain& chain) {
        if (version.isEmpty())
            return;
        UpdateSystemWidget* dialog = chain.updateSystemWidget();
        QObject::disconnect(ContextTask::instance(), &ContextTask::sigVersionControl, dialog, nullptr);
        QMap<QString, QString> map;
        for (auto it = version.cbegin(); it != version.cend(); ++it)
            map.insert(it.key(), it.value().toString());
        QTimer::singleShot(0, dialog, [dialog, map] { dialog->slotVersionControl(true, map); });
    };
    const ChainRun::End end = run.run(
        [&](StartupChain& chain) {
            NewLoginWidget* login = chain.newLoginWidget();
            bool ready = false;
            // The window is tested first and the picture only where the window is not enough.
            // Names that match no branch leave ready false, and the run goes on to its time limit.
            if (window == QLatin1String("ErrorCollectWidget"))
                ready = chain.errorCollectWidget()->isVisible();
            else if (window == QLatin1String("UpdateSystemWidget"))
                ready = chain.updateSystemWidget()->isVisible();
            else if (window == QLatin1String("MessageDialog"))
                ready = !visibleMessageBox().isEmpty();
            else if (picture == QLatin1String("login"))
                ready = pageShown(login);
            else if (picture == QLatin1String("clock-error") || picture == QLatin1String("network-error"))
                ready = login->isVisible() && login->timeErrorPage()->isVisible();
            else if (picture == QLatin1String("main")) {
                // The script looks up form elements by id, so it has to wait until the login page
                // is really shown.
                if (!signedIn && pageShown(login)) {
                    signedIn = true;
                    login->webView()->page()->mainFrame()->evaluateJavaScript(QStringLiteral(
                        "document.getElementById('userName').value = '13800000001';"
                        "document.getElementById('password').value = 'abc';"
                        "document.getElementById('remember').checked = false;"
                        "document.getElementById('login').click();"));
                }
                // The login window must be gone as well, or it could still cover the main window
                // in the picture.
                ready = chain.mainWidget()->isVisible() && !login->isVisible();
            }
            if (!ready)
                return false;
            seen = ShellContext::apiPaths(m_scope);
            // The window may be up before its requests are recorded. Returning false here delays
            // the picture until all of them have been seen.
            for (const QString& path : requests) {
                if (!seen.contains(path))
                    return false;
            }
            // Let the window paint its final state before the picture.
            QTest::qWait(300);
            up = window;
            saved = save(picture);
            // Once the box is answered it is no longer visible, so ready stays false and no second
            // picture is taken while the client ends.
            if (window == QLatin1String("MessageDialog")) {
                answerMessageBox();
                return false;  // the client ends after the box
            }
            return true;
        },
        30000, built);

    // `up` is set only just before the picture, so a screen that never became ready shows here as
    // an empty name.
    QCOMPARE(up, window);
    QVERIFY(saved);
    QCOMPARE(end, window == QLatin1String("MessageDialog") ? ChainRun::Quit : ChainRun::Settled);
    QStringList wanted = requests;
    wanted.sort();
    // Requests that the row does not list are ignored, so this proves that each expected one was
    // sent, and exactly once, but not that nothing else was. `seen` is the snapshot taken just
    // before the picture.
    QStringList relevant;
    for (const QString& path : seen) {
        if (wanted.contains(path))
            relevant << path;
    }
    QCOMPARE(relevant, wanted);
}

// The application is constructed before the test and so destroyed after it. qExec returns the
// number of failures, which becomes the exit status.
int main(int argc, char** argv)
{
    SingleApplication app(argc, argv, StandIn::uniqueScope(QStringLiteral("startup-screens-key")));
    TestStartupScreens test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startupscreens.moc"
