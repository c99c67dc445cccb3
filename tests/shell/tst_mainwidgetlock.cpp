// Eye care and the parent lock on the X server, with a signed-in pupil of the stand-in: a short
// interval stored in EyeCareInfo brings the rest prompt, the rest covers the body and its button
// starts the timer again; the lock makes the window a full-screen tool window on top that the
// window system cannot close, a second start and the end of a rest keep it, and only the exact
// password releases it.

#include "core/context/contexttask.h"
#include "shell/eyecarecdwidget.h"
#include "shell/eyecaresetupwidget.h"
#include "shell/framekit/mytipbox.h"
#include "shell/framekit/mytitlebar.h"
#include "shell/lockwidget.h"
#include "shell/mainwidget.h"
#include "lesson/playerwidget.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"
#include "tests/shell/support/boxanswerer.h"
#include "tests/shell/support/shellcontext.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

const QString kPhone = QStringLiteral("13800000003");
const QString kPassword = QStringLiteral("Zebra-2024");

bool lockedForm(const MainWidget& main)
{
    const Qt::WindowFlags flags = main.windowFlags();
    return (flags & Qt::Tool) == Qt::Tool && (flags & Qt::WindowStaysOnTopHint) && main.isFullScreen()
        && main.mainTitleBar()->titleBarType() == MyTitleBar::TitleMainLocked && !main.isMovable()
        && !main.isResizable();
}

bool ordinaryForm(const MainWidget& main)
{
    const Qt::WindowFlags flags = main.windowFlags();
    return (flags & Qt::Tool) != Qt::Tool && !(flags & Qt::WindowStaysOnTopHint) && !main.isFullScreen()
        && main.isWindow() && main.mainTitleBar()->titleBarType() == MyTitleBar::TitleMain && main.isMovable()
        && main.isResizable();
}

void setPassword(LockWidget* dialog, const QString& password, const QString& confirmation)
{
    dialog->passwordEdit()->setText(password);
    dialog->confirmEdit()->setText(confirmation);
    dialog->lockButton()->click();
}

QString tipOf(LockWidget* dialog)
{
    return dialog->tipBox()->isVisibleTo(dialog) ? dialog->tipBox()->textLabel()->text() : QString();
}

}  // namespace

class TestMainWidgetLock : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void restAfterTheStoredInterval();
    void studyLengthStoredForTheNextSignIn();
    void lockAndUnlock();
    void restUnderTheLock();
    void nextStartIsUnlocked();

private:
    bool signIn();
    void showSignedIn();

    TempHome m_home;
    QTemporaryDir m_appDir;
    std::unique_ptr<MainWidget> m_main;
};

void TestMainWidgetLock::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(StandIn::shared().isAvailable());
    QVERIFY(ShellContext::start(m_appDir.path()));
    ShellContext::useScope(StandIn::uniqueScope(QStringLiteral("mainlock")));
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestMainWidgetLock::init()
{
    m_main = std::make_unique<MainWidget>();
}

void TestMainWidgetLock::cleanup()
{
    // Requests the window started still run on the pool: sent after the sign-out as a guest,
    // their "not signed in" replies would reach the next test's window as a sign-in elsewhere.
    QVERIFY(ShellContext::settle());
    m_main.reset();
    ShellContext::signOut();
}

// Signs in and lets the requests that follow a sign-in finish: a sign-in replaces the session
// those requests were signed for, so one still on its way when the test signs in again would come
// back "not signed in" and reach the window as a sign-in elsewhere.
bool TestMainWidgetLock::signIn()
{
    // Two rounds: the requests the sign-in starts, and those their replies start.
    return ShellContext::signIn(kPhone, kPassword) && ShellContext::settle() && ShellContext::settle();
}

void TestMainWidgetLock::showSignedIn()
{
    QVERIFY(signIn());
    m_main->slotShowWidget();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

void TestMainWidgetLock::restAfterTheStoredInterval()
{
    // The interval is the user's, read at sign-in.
    QVERIFY(signIn());
    ContextTask::saveEyeCareTime(1500, true);
    BoxAnswerer answerer;
    answerer.queue(BoxAnswerer::Yes);
    QStringList hiddenAtPrompt;
    answerer.setBeforeAnswer([&](MessageDialog*) {
        if (!m_main->eyeCareSetUpWidget()->isVisible())
            hiddenAtPrompt << QStringLiteral("study length");
    });
    QVERIFY(signIn());
    m_main->slotShowWidget();
    QCOMPARE(m_main->eyeCareInterval(), 1500);
    QVERIFY(m_main->isEyeCareRunning());
    QCOMPARE(m_main->eyeCareTimer()->interval(), 1500);
    m_main->eyeCareSetUpWidget()->slotEyeCareShow();

    // The prompt: the pop-ups close first.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.count(), 1, 10000);
    QCOMPARE(hiddenAtPrompt, QStringList{QStringLiteral("study length")});
    const BoxAnswerer::Box prompt = answerer.seen().first();
    QCOMPARE(prompt.title, QStringLiteral("护眼提醒"));
    QCOMPARE(prompt.mainText, QStringLiteral("你已经学习很久了,快离开屏幕休息一下吧。"));
    QCOMPARE(prompt.subText, QStringLiteral("本次学习时长达到预设的\"单次使用时长\",休息一下再回来学习吧。"));
    QCOMPARE(prompt.yesText, QStringLiteral("休息一下"));
    QCOMPARE(prompt.cancelText, QStringLiteral("继续学习"));

    // Resting: the overlay covers the body under the title bar.
    EyeCareCDWidget* overlay = m_main->eyeCareCDWidget();
    QTRY_VERIFY(overlay->isVisible());
    QCOMPARE(overlay->geometry(), QRect(2, 60, m_main->width() - 4, m_main->height() - 62));
    QVERIFY(overlay->isCounting());
    QVERIFY(!m_main->isEyeCareRunning());
    QVERIFY(!m_main->isResizable());
    QVERIFY(m_main->mainTitleBar()->testAttribute(Qt::WA_TransparentForMouseEvents));
    m_main->resize(m_main->width() - 40, m_main->height() - 30);
    QCOMPARE(overlay->geometry(), QRect(2, 60, m_main->width() - 4, m_main->height() - 62));

    // Its button ends the rest and starts the timer again.
    overlay->continueButton()->click();
    QVERIFY(!overlay->isVisible());
    QVERIFY(m_main->isEyeCareRunning());
    QCOMPARE(m_main->eyeCareTimer()->interval(), 1500);
    QVERIFY(m_main->isResizable());
    QVERIFY(!m_main->mainTitleBar()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(ordinaryForm(*m_main));

    // Continuing to learn starts it again at once; a hidden overlay stays where it was.
    answerer.queue(BoxAnswerer::Cancel);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.count(), 2, 10000);
    QVERIFY(m_main->isEyeCareRunning());
    QVERIFY(!overlay->isVisible());
    const QRect kept = overlay->geometry();
    m_main->resize(m_main->width() + 20, m_main->height() + 10);
    QCOMPARE(overlay->geometry(), kept);
    m_main->eyeCareTimer()->stop();
}

void TestMainWidgetLock::studyLengthStoredForTheNextSignIn()
{
    QVERIFY(signIn());
    ContextTask::saveEyeCareTime(0, true);
    showSignedIn();
    QCOMPARE(m_main->eyeCareInterval(), int(MainWidget::kDefaultEyeCareMs));
    EyeCareSetUpWidget* dialog = m_main->eyeCareSetUpWidget();
    m_main->mainTitleBar()->eyeCareButton()->click();
    QVERIFY(dialog->isVisible());
    dialog->timeButton(40)->click();
    dialog->okButton()->click();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(m_main->eyeCareInterval(), 2400000);
    QCOMPARE(m_main->eyeCareTimer()->interval(), 2400000);
    QVERIFY(m_main->isEyeCareRunning());

    QVERIFY(signIn());
    QCOMPARE(ContextTask::getEyeCareTime(), 2400000);
    m_main->slotShowWidget();
    QCOMPARE(m_main->eyeCareInterval(), 2400000);
    QCOMPARE(dialog->savedMinutes(), 40);
}

void TestMainWidgetLock::lockAndUnlock()
{
    showSignedIn();
    QVERIFY(ordinaryForm(*m_main));
    LockWidget* dialog = m_main->lockWidget();
    m_main->mainTitleBar()->lockButton()->click();
    QVERIFY(dialog->isVisible());
    setPassword(dialog, QStringLiteral("Ab3 "), QStringLiteral("Ab3 "));
    QVERIFY(!dialog->isVisible());
    QTRY_VERIFY(lockedForm(*m_main));
    MyTitleBar* bar = m_main->mainTitleBar();
    for (QWidget* hidden : std::initializer_list<QWidget*>{bar->closeButton(), bar->minimizeButton(),
                                                           bar->maximizeButton(), bar->lockButton(), bar->userButton()})
        QVERIFY(!hidden->isVisible());
    QVERIFY(bar->unlockButton()->isVisible());

    // The window system cannot close it; the program still can.
    QCloseEvent close;
    QCoreApplication::sendEvent(m_main->windowHandle(), &close);
    QVERIFY(!close.isAccepted());
    QVERIFY(m_main->isVisible());
    QVERIFY(lockedForm(*m_main));

    // A second start of the client raises it as it is.
    m_main->sltMessageReceived(QStringLiteral("message from other instance."));
    QVERIFY(m_main->isVisible());
    QVERIFY(lockedForm(*m_main));

    // The lesson window's full screen only moves the bar and the margin.
    emit m_main->playerWidget()->sigFullScreen();
    QVERIFY(!bar->isVisible());
    QCOMPARE(m_main->playerLayout()->contentsMargins(), QMargins(0, 0, 0, 0));
    emit m_main->playerWidget()->sigNormalScreen();
    QVERIFY(bar->isVisible());
    QCOMPARE(m_main->playerLayout()->contentsMargins(), QMargins(0, 60, 0, 0));
    QVERIFY(lockedForm(*m_main));

    // Unlocking wants the exact password.
    bar->unlockButton()->click();
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    for (const QString& wrong : {QStringLiteral("ab3 "), QStringLiteral("Ab3"), QStringLiteral("AB3 ")}) {
        dialog->passwordEdit()->setText(wrong);
        dialog->unlockButton()->click();
        QCOMPARE(tipOf(dialog), QStringLiteral("密码不正确"));
        QVERIFY(lockedForm(*m_main));
    }
    // Its close button leaves the window locked; the next unlock starts empty.
    dialog->findChild<MyTitleBar*>()->closeButton()->click();
    QVERIFY(!dialog->isVisible());
    QVERIFY(lockedForm(*m_main));
    bar->unlockButton()->click();
    QCOMPARE(dialog->passwordEdit()->text(), QString());
    QCOMPARE(tipOf(dialog), QString());
    dialog->passwordEdit()->setText(QStringLiteral("Ab3 "));
    dialog->unlockButton()->click();
    QVERIFY(!dialog->isVisible());
    QTRY_VERIFY(ordinaryForm(*m_main));
    QVERIFY(m_main->isVisible());
}

void TestMainWidgetLock::restUnderTheLock()
{
    showSignedIn();
    LockWidget* dialog = m_main->lockWidget();
    dialog->slotLockWidget();
    setPassword(dialog, QStringLiteral("pw"), QStringLiteral("pw"));
    QTRY_VERIFY(lockedForm(*m_main));
    dialog->slotUnlockWidget();

    BoxAnswerer answerer;
    answerer.queue(BoxAnswerer::Yes);
    m_main->slotShowEyeCareTip();
    QCOMPARE(answerer.count(), 1);
    // The prompt hid the unlock dialog.
    QVERIFY(!dialog->isVisible());
    EyeCareCDWidget* overlay = m_main->eyeCareCDWidget();
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->geometry(), QRect(2, 60, m_main->width() - 4, m_main->height() - 62));
    overlay->continueButton()->click();
    QVERIFY(m_main->isEyeCareRunning());
    // The end of the rest keeps the lock's form.
    QVERIFY(lockedForm(*m_main));
    QVERIFY(!m_main->mainTitleBar()->testAttribute(Qt::WA_TransparentForMouseEvents));

    dialog->slotUnlockWidget();
    dialog->passwordEdit()->setText(QStringLiteral("pw"));
    dialog->unlockButton()->click();
    QTRY_VERIFY(ordinaryForm(*m_main));
}

void TestMainWidgetLock::nextStartIsUnlocked()
{
    showSignedIn();
    m_main->lockWidget()->slotLockWidget();
    setPassword(m_main->lockWidget(), QStringLiteral("pw"), QStringLiteral("pw"));
    QTRY_VERIFY(lockedForm(*m_main));
    // A new start: a new window, unlocked, with no password set.
    m_main = std::make_unique<MainWidget>();
    showSignedIn();
    QVERIFY(ordinaryForm(*m_main));
    m_main->lockWidget()->slotUnlockWidget();
    m_main->lockWidget()->passwordEdit()->setText(QStringLiteral("pw"));
    m_main->lockWidget()->unlockButton()->click();
    QCOMPARE(tipOf(m_main->lockWidget()), QStringLiteral("密码不正确"));
}

QTEST_MAIN(TestMainWidgetLock)

#include "tst_mainwidgetlock.moc"
