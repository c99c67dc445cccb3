// The main window's flows around a sign-in, against the stand-in: the account notice for codes
// 43001/43002, logout and the preferences it saves, closing through the title bar, the deferred
// update prompt by "UpdateSwitch" and update type, the updater's restart question (with the fake
// updater of the updater link's tests), and the privacy prompt.

#include "core/context/contexttask.h"
#include "core/update/updatemonitor.h"
#include "home/homelayoutwidget.h"
#include "shell/framekit/mytitlebar.h"
#include "shell/framekit/searchwidget.h"
#include "shell/mainwidget.h"
#include "shell/privacywidget.h"
#include "shell/userwidget.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"
#include "tests/core/update/fakeupdaterrun.h"
#include "tests/shell/support/boxanswerer.h"
#include "tests/shell/support/hometabprobe.h"
#include "tests/shell/support/shellcontext.h"

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <memory>

namespace {

const QString kUserInfo = QStringLiteral("/app/archives/get_user_info");
const QString kOnlineUpdate = QStringLiteral("/app/edu_version/desktop_online_update/v2");
const QString kPhone = QStringLiteral("13800000001");
const QString kPassword = QStringLiteral("abc");

// A search typed into the title bar's box and started with Return.
void search(MainWidget& main, const QString& text)
{
    SearchWidget* box = main.mainTitleBar()->searchBox();
    box->edit()->setText(text);
    box->slotReturnPressed();
}

}  // namespace

// Records the addresses handed to the system browser.
class BrowserRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

class TestMainWidgetFlows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void accountNoticeOnce();
    void logoutSavesPreferences();
    void closeTwiceThroughTheTitleBar();
    void closeByTheWindowSystem();
    void updatePrompt_data();
    void updatePrompt();
    void questionAfterTheWindowIsGone();
    void privacyDeclinedThenAgreed();
    void restartQuestion_data();
    void restartQuestion();

private:
    // A main window shown as after the login window's sign-in of `phone`.
    std::unique_ptr<MainWidget> signedInWindow(const QString& phone = kPhone, const QString& password = kPassword);
    // Logs out through the user card and waits for the reply.
    bool logOut(MainWidget& main);

    TempHome m_home;
    QTemporaryDir m_appDir;
    QString m_scope;
    BrowserRecorder m_browser;
};

void TestMainWidgetFlows::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(StandIn::shared().isAvailable());
    QVERIFY(ShellContext::start(m_appDir.path()));
    setUpdateSegmentKey(FakeUpdaterRun::uniqueKey());
    // Closing the main window must not end the test's event loops.
    QApplication::setQuitOnLastWindowClosed(false);
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_browser, "open");
}

void TestMainWidgetFlows::init()
{
    m_scope = StandIn::uniqueScope(QStringLiteral("mainflows"));
    ShellContext::useScope(m_scope);
    // No updater program unless a test makes one.
    QFile::remove(m_appDir.path() + QStringLiteral("/AutoUpdate"));
    ShellContext::setUpdaterPath(m_appDir.path() + QStringLiteral("/AutoUpdate"));
    ShellContext::writeSwitch(QString());
    m_browser.opened.clear();
}

void TestMainWidgetFlows::cleanup()
{
    // Replies still on their way reach no window of the next test.
    QVERIFY(ShellContext::settle());
    stopUpdateMonitor();
    ShellContext::signOut();
}

void TestMainWidgetFlows::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

std::unique_ptr<MainWidget> TestMainWidgetFlows::signedInWindow(const QString& phone, const QString& password)
{
    auto main = std::make_unique<MainWidget>();
    if (!ShellContext::signIn(phone, password))
        return nullptr;
    main->slotShowWidget();
    return main;
}

bool TestMainWidgetFlows::logOut(MainWidget& main)
{
    // The sign-in's own requests end first: answered for a guest they would come back 43001.
    if (!ShellContext::settle())
        return false;
    QSignalSpy loginShown(&main, &MainWidget::sigShowLoginWidget);
    main.userWidget()->logoutButton()->click();
    return loginShown.wait(20000) && !main.isVisible();
}

void TestMainWidgetFlows::accountNoticeOnce()
{
    QVERIFY(StandIn::shared().setFault(m_scope, kUserInfo, QStringLiteral("code"), 43001, 2));
    BoxAnswerer answerer;
    answerer.queue(BoxAnswerer::Yes);
    std::unique_ptr<MainWidget> main = signedInWindow();
    QVERIFY(main);
    QSignalSpy falseCode(main.get(), &MainWidget::sigFalseCode);
    QSignalSpy loginShown(main.get(), &MainWidget::sigShowLoginWidget);
    QSignalSpy loggedOut(ContextTask::instance(), &ContextTask::sigLogoutReplay);
    // The show's own request gets 43001; a second one too.
    QTRY_COMPARE(answerer.count(), 1);
    ContextTask::loadUserInfo(true);
    QVERIFY(ShellContext::settle());
    QTRY_COMPARE(loginShown.count(), 1);
    QVERIFY(ShellContext::settle());
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(falseCode.count(), 1);
    QCOMPARE(loggedOut.count(), 1);
    QVERIFY(!main->isVisible());
    QVERIFY(!main->isEyeCareRunning());
    const BoxAnswerer::Box notice = answerer.seen().first();
    QCOMPARE(notice.title, QStringLiteral("提示信息"));
    QCOMPARE(notice.mainText, QStringLiteral("您的账号已在其它地方登录,请重新登录。"));
    QCOMPARE(notice.yesText, QStringLiteral("确定"));
    QCOMPARE(notice.cancelText, QString());

    // After the next sign-in the notice comes again, also for 43002.
    QVERIFY(ShellContext::settle());
    QVERIFY(StandIn::shared().setFault(m_scope, kUserInfo, QStringLiteral("code"), 43002, 1));
    answerer.queue(BoxAnswerer::Yes);
    QVERIFY(ShellContext::signIn(kPhone, kPassword));
    main->slotShowWidget();
    QTRY_COMPARE(answerer.count(), 2);
    QTRY_COMPARE(loginShown.count(), 2);
    QCOMPARE(falseCode.count(), 2);
}

void TestMainWidgetFlows::logoutSavesPreferences()
{
    std::unique_ptr<MainWidget> main = signedInWindow();
    QVERIFY(main);
    QSignalSpy loggedOutWidgets(main.get(), &MainWidget::sigLogOutWidget);
    // The home tab's selection is the browse record.
    QVERIFY(HomeTabProbe::waitForCatalogue(*main));
    const QStringList browsed = main->homeLayoutWidget()->getUserBrowseRecord();
    QCOMPARE(browsed.size(), 3);
    search(*main, QStringLiteral("三角形"));
    search(*main, QStringLiteral("勾股定理"));
    QCOMPARE(main->mainPage(), MainWidget::PagePurchased);
    QVERIFY(main->isSearchPending());
    QVERIFY(main->isEyeCareRunning());
    QVERIFY(logOut(*main));
    QCOMPARE(loggedOutWidgets.count(), 1);
    QVERIFY(!main->isEyeCareRunning());
    // The search text is gone from the box; the history stays for the user.
    QCOMPARE(main->mainTitleBar()->searchBox()->edit()->text(), QString());

    QVERIFY(ShellContext::signIn(kPhone, kPassword));
    const QStringList history{QStringLiteral("勾股定理"), QStringLiteral("三角形")};
    QCOMPARE(ContextTask::getSearchRecords(), history);
    QCOMPARE(ContextTask::getUserBrowseRecord(), browsed);
    QCOMPARE(main->mainTitleBar()->searchHistory(), history);
    main->slotShowWidget();
    QVERIFY(main->isVisible());
    QCOMPARE(main->mainPage(), MainWidget::PageHome);
    QVERIFY(!main->isSearchPending());
    QVERIFY(main->isEyeCareRunning());

    // Another pupil has a history and a browse record of their own.
    QVERIFY(logOut(*main));
    QVERIFY(ShellContext::signIn(QStringLiteral("13800000004"), QStringLiteral("sunny-day")));
    QCOMPARE(ContextTask::getSearchRecords(), QStringList());
    QCOMPARE(ContextTask::getUserBrowseRecord(), QStringList());
}

void TestMainWidgetFlows::closeTwiceThroughTheTitleBar()
{
    std::unique_ptr<MainWidget> main = signedInWindow();
    QVERIFY(main);
    search(*main, QStringLiteral("分数"));
    QSignalSpy playerClosed(main.get(), &MainWidget::sigClosePlayWidget);
    QSignalSpy lockClosed(main.get(), &MainWidget::sigCloseLockWidget);
    QSignalSpy learningClosed(main.get(), &MainWidget::sigCloseLearnDownWidget);
    QPushButton* close = main->mainTitleBar()->closeButton();
    close->click();
    QVERIFY(!main->isVisible());
    // The close steps run for the button and for the close event.
    QCOMPARE(playerClosed.count(), 2);
    QCOMPARE(lockClosed.count(), 2);
    QCOMPARE(learningClosed.count(), 2);
    close->click();
    QVERIFY(!main->isVisible());
    QCOMPARE(playerClosed.count(), 4);
    QVERIFY(ShellContext::signIn(kPhone, kPassword));
    QCOMPARE(ContextTask::getSearchRecords().value(0), QStringLiteral("分数"));
}

void TestMainWidgetFlows::closeByTheWindowSystem()
{
    std::unique_ptr<MainWidget> main = signedInWindow();
    QVERIFY(main);
    search(*main, QStringLiteral("方程"));
    QSignalSpy playerClosed(main.get(), &MainWidget::sigClosePlayWidget);
    QCloseEvent event;
    QCoreApplication::sendEvent(main->windowHandle(), &event);
    QVERIFY(event.isAccepted());
    QVERIFY(!main->isVisible());
    QCOMPARE(playerClosed.count(), 1);
    QVERIFY(ShellContext::signIn(kPhone, kPassword));
    QCOMPARE(ContextTask::getSearchRecords().value(0), QStringLiteral("方程"));
}

void TestMainWidgetFlows::updatePrompt_data()
{
    QTest::addColumn<QString>("switchText");
    QTest::addColumn<bool>("closeOnUpdate");
    QTest::addColumn<QList<int>>("answers");     // BoxAnswerer answers, in order
    QTest::addColumn<QStringList>("boxes");       // titles of the boxes shown
    QTest::addColumn<bool>("stays");              // the window stays shown

    const QList<int> later{BoxAnswerer::Cancel};
    QTest::newRow("switch on, for later: asked, 下次再说 goes on")
        << "UpdateSwitch=1\n" << false << later << QStringList{"更新"} << true;
    QTest::newRow("switch on, closed question: goes on")
        << "UpdateSwitch=1\n" << false << QList<int>{BoxAnswerer::Close} << QStringList{"更新"} << true;
    QTest::newRow("switch on, updater handed the update: the window closes")
        << "UpdateSwitch=1\n" << true << QList<int>{} << QStringList{} << false;
    QTest::newRow("switch on, now, no updater: the failure after four checks")
        << "UpdateSwitch=1\n" << false << QList<int>{BoxAnswerer::Yes, BoxAnswerer::Yes}
        << QStringList{"更新", "更新失败"} << true;
    QTest::newRow("switch 0, for later: nothing") << "UpdateSwitch=0\n" << false << later << QStringList{} << true;
    QTest::newRow("switch 0, handed over: nothing") << "UpdateSwitch=0\n" << true << later << QStringList{} << true;
    QTest::newRow("no switch.ini: nothing") << QString() << true << later << QStringList{} << true;
}

void TestMainWidgetFlows::updatePrompt()
{
    QFETCH(QString, switchText);
    QFETCH(bool, closeOnUpdate);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, boxes);
    QFETCH(bool, stays);

    ShellContext::writeSwitch(switchText);
    BoxAnswerer answerer;
    for (int answer : answers)
        answerer.queue(BoxAnswerer::Answer(answer));
    auto main = std::make_unique<MainWidget>();
    main->slotVersionUpdateType(closeOnUpdate,
                                closeOnUpdate ? QMap<QString, QString>{}
                                              : QMap<QString, QString>{{"configureFileUrl", "http://127.0.0.1:9/c.json"}});
    QVERIFY(ShellContext::signIn(kPhone, kPassword));
    main->slotShowWidget();
    if (boxes.size() > 1)
        QTRY_COMPARE_WITH_TIMEOUT(answerer.count(), boxes.size(), 15000);
    QVERIFY(ShellContext::settle());
    QCOMPARE(answerer.titles(), boxes);
    QCOMPARE(main->isVisible(), stays);
    QVERIFY(main->isUpdatePending());
    if (boxes.isEmpty())
        return;
    const BoxAnswerer::Box question = answerer.seen().first();
    QCOMPARE(question.mainText, QStringLiteral("发现新版本，是否立即更新！"));
    QCOMPARE(question.yesText, QStringLiteral("现在更新"));
    QCOMPARE(question.cancelText, QStringLiteral("下次再说"));
    if (boxes.size() > 1) {
        const BoxAnswerer::Box failure = answerer.seen().at(1);
        QCOMPARE(failure.windowTitle, QStringLiteral("错误"));
        QCOMPARE(failure.mainText, QStringLiteral("关键性文件损坏，请重新安装客户端！"));
        QVERIFY(!updateMonitorFlag());
        return;
    }
    // The prompt comes again at the next show after a sign-in in this run.
    QVERIFY(logOut(*main));
    answerer.queue(BoxAnswerer::Cancel);
    QVERIFY(ShellContext::signIn(kPhone, kPassword));
    main->slotShowWidget();
    QCOMPARE(answerer.titles(), boxes + boxes);
}

void TestMainWidgetFlows::questionAfterTheWindowIsGone()
{
    // The monitor asks from its own thread; the window goes before the question arrives.
    auto main = std::make_unique<MainWidget>();
    QCOMPARE(MainWidget::instance(), main.get());
    const UpdateCell answer(new QAtomicInt(UpdatePromptUnanswered));
    const QStringList texts{QStringLiteral("更新信息"), QStringLiteral("当前更新下载完成"), QStringLiteral("是否立即关闭客户端并更新")};
    QtConcurrent::run([texts, answer] { updaterDialogCallback(texts, answer); }).waitForFinished();
    main.reset();
    QCOMPARE(MainWidget::instance(), nullptr);
    BoxAnswerer answerer;
    answerer.queue(BoxAnswerer::Yes);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(BoxAnswerer::shownBox(), nullptr);
    QCOMPARE(answer->loadAcquire(), int(UpdatePromptUnanswered));

    // With a window the same question is asked there.
    main = std::make_unique<MainWidget>();
    QtConcurrent::run([texts, answer] { updaterDialogCallback(texts, answer); }).waitForFinished();
    QTRY_COMPARE(answer->loadAcquire(), int(UpdateNow));
    QCOMPARE(answerer.count(), 1);
    const BoxAnswerer::Box question = answerer.seen().first();
    QCOMPARE(question.windowTitle, QStringLiteral("更新信息"));
    QCOMPARE(question.title, QStringLiteral("更新信息"));
    QCOMPARE(question.mainText, QStringLiteral("当前更新下载完成"));
    QCOMPARE(question.subText, QStringLiteral("是否立即关闭客户端并更新"));
    QCOMPARE(question.yesText, QStringLiteral("立即重启"));
    QCOMPARE(question.cancelText, QStringLiteral("稍后"));
}

void TestMainWidgetFlows::privacyDeclinedThenAgreed()
{
    auto main = std::make_unique<MainWidget>();
    // The start-up's online version answer: the stand-in has a policy the computer has not accepted.
    ContextTask::checkVersionUpdate(ContextTask::getClientVersion(), true);
    QVERIFY(ShellContext::settle());
    QVERIFY(main->isPrivacyDue());
    QCOMPARE(main->privacyVersion(), QStringLiteral("1.2.0"));

    QVERIFY(ShellContext::signIn(kPhone, kPassword));
    main->slotShowWidget();
    PrivacyWidget* prompt = main->privacyWidget();
    QVERIFY(prompt->isVisible());
    // The link opens the policy on a left click only.
    QTest::mouseClick(prompt->privacyLink(), Qt::RightButton);
    QCOMPARE(m_browser.opened.size(), 0);
    QTest::mouseClick(prompt->privacyLink(), Qt::LeftButton);
    QCOMPARE(m_browser.opened.size(), 1);
    QCOMPARE(m_browser.opened.first().toString(),
             ContextTask::userCenterBaseUrl() + QStringLiteral("view/miscellaneous/privacy.html"));

    QSignalSpy loginShown(main.get(), &MainWidget::sigShowLoginWidget);
    QVERIFY(ShellContext::settle());
    prompt->disagreeButton()->click();
    QVERIFY(!prompt->isVisible());
    QVERIFY(loginShown.wait(20000));
    QVERIFY(!main->isVisible());
    QVERIFY(main->isPrivacyDue());

    QVERIFY(ShellContext::signIn(kPhone, kPassword));
    main->slotShowWidget();
    QVERIFY(prompt->isVisible());
    prompt->agreeButton()->click();
    QVERIFY(!prompt->isVisible());
    QVERIFY(!main->isPrivacyDue());
    QVERIFY(main->isVisible());

    // The next version answer knows the accepted version.
    ContextTask::checkVersionUpdate(ContextTask::getClientVersion(), true);
    QVERIFY(ShellContext::settle());
    QVERIFY(!main->isPrivacyDue());
    const QList<QStringList> sent = ShellContext::requestParams(m_scope, kOnlineUpdate);
    QCOMPARE(sent.size(), 2);
    QVERIFY(sent.first().contains(QStringLiteral("privacy_version_str=0.0.0")));
    QVERIFY(sent.last().contains(QStringLiteral("privacy_version_str=1.2.0")));
    // The prompt does not come at the next show.
    QVERIFY(logOut(*main));
    QVERIFY(ShellContext::signIn(kPhone, kPassword));
    main->slotShowWidget();
    QVERIFY(!prompt->isVisible());
}

void TestMainWidgetFlows::restartQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("written");   // the byte the client writes for the updater
    QTest::newRow("稍后: the updater waits") << int(BoxAnswerer::Cancel) << "AC";
    QTest::newRow("closed: the updater waits") << int(BoxAnswerer::Close) << "AC";
    // Last: the client is told to end.
    QTest::newRow("立即重启: the client ends for the update") << int(BoxAnswerer::Yes) << "0F";
}

void TestMainWidgetFlows::restartQuestion()
{
    QFETCH(int, answer);
    QFETCH(QString, written);

    // The updater program: the fake one, playing a finished download.
    FakeUpdaterRun updater;
    setUpdateSegmentKey(updater.key());
    const QString program = m_appDir.path() + QStringLiteral("/AutoUpdate");
    QFile script(program);
    QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QStringList command{FakeUpdaterRun::program()};
    command += updater.arguments({QStringLiteral("write:1F"), QStringLiteral("await:FF"), QStringLiteral("write:BE"),
                                  QStringLiteral("await:") + written, QStringLiteral("hold:300")});
    // It notes the arguments it was given, then plays the fake updater's part.
    const QString argumentsFile = m_appDir.path() + QStringLiteral("/arguments.txt");
    script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + argumentsFile.toUtf8() + "'\nexec");
    for (const QString& word : command)
        script.write(" '" + word.toUtf8() + "'");
    script.write("\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ShellContext::setUpdaterPath(program);
    ShellContext::writeSwitch(QStringLiteral("UpdateSwitch=1\n"));

    BoxAnswerer answerer;
    answerer.queue(BoxAnswerer::Yes);
    answerer.queue(BoxAnswerer::Answer(answer));
    auto main = std::make_unique<MainWidget>();
    main->slotVersionUpdateType(false, {{QStringLiteral("configureFileUrl"), QStringLiteral("http://127.0.0.1:9/c.json")}});
    QVERIFY(ShellContext::signIn(kPhone, kPassword));
    main->slotShowWidget();
    QTRY_VERIFY_WITH_TIMEOUT(updater.logged(QStringLiteral("saw ") + written), 15000);
    QCOMPARE(answerer.titles(), (QStringList{QStringLiteral("更新"), QStringLiteral("更新信息")}));
    QVERIFY(main->isVisible());
    QFile given(argumentsFile);
    QVERIFY(given.open(QIODevice::ReadOnly));
    QCOMPARE(given.readAll(), QByteArray("N\nhttp://127.0.0.1:9/c.json\n"));
    if (written == QLatin1String("0F")) {
        // The client was asked to quit: an event loop started now ends at once.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        qApp->exec();
    }
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestMainWidgetFlows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwidgetflows.moc"
