// The main window and its pop-ups on the X server, with a pupil of the stand-in signed in: one
// picture of the screen each (windows over a plain backdrop) into the build tree, taken after
// checking that what the picture is of really shows.

#include "core/context/contexttask.h"
#include "core/update/updatemonitor.h"
#include "shell/eyecarecdwidget.h"
#include "shell/eyecaresetupwidget.h"
#include "shell/framekit/mytitlebar.h"
#include "shell/lockwidget.h"
#include "shell/mainwidget.h"
#include "shell/marketwidget.h"
#include "shell/privacywidget.h"
#include "shell/userwidget.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"
#include "tests/shell/support/boxanswerer.h"
#include "tests/shell/support/hometabprobe.h"
#include "tests/shell/support/screenpicture.h"
#include "tests/shell/support/shellcontext.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <memory>

namespace {

// The build has to define VELMORA_SCREENSHOT_DIR as a string literal. The result is handed back so
// that a test can wrap the call in QVERIFY.
bool save(const QString& name)
{
    return ScreenPicture::save(QStringLiteral(VELMORA_SCREENSHOT_DIR), name);
}

}  // namespace

// The slots run in the order they are declared and share one main window. signedIn() signs the
// pupil in and shows the window, so it must stay ahead of the others. Each later slot closes or
// hides what it opened, because a pop-up left over would end up in the next picture.
class TestMainWindowScreens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void signedIn();
    void userCard();
    void studyLength();
    void parentLock();
    void rest();
    void privacyPrompt();
    void updatePrompt();
    void restartQuestion();

private:
    // Members are destroyed in reverse order, so the window would go before the directories if
    // cleanupTestCase() had not already reset it.
    TempHome m_home;
    QTemporaryDir m_appDir;
    std::unique_ptr<MainWidget> m_main;
};

// The window is built last, when the context runs and the scope, updater path and update key are
// set. A check that fails here keeps the test slots from running.
void TestMainWindowScreens::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(StandIn::shared().isAvailable());
    QVERIFY(ShellContext::start(m_appDir.path()));
    ShellContext::useScope(StandIn::uniqueScope(QStringLiteral("mainscreens")));
    ShellContext::setUpdaterPath(m_appDir.path() + QStringLiteral("/AutoUpdate"));
    setUpdateSegmentKey(StandIn::uniqueScope(QStringLiteral("mainscreens-update")));
    // Without this, closing the last visible window would ask the application to quit in the
    // middle of the run.
    QApplication::setQuitOnLastWindowClosed(false);
    m_main = std::make_unique<MainWidget>();
}

void TestMainWindowScreens::cleanupTestCase()
{
    // The window goes first, so the sign-out finds no main window left to react to it.
    m_main.reset();
    ShellContext::signOut();
}

void TestMainWindowScreens::signedIn()
{
    // The pupil's grade has a pop-up picture whose name holds ")" and ";".
    QVERIFY(ShellContext::signIn(QStringLiteral("13800000004"), QStringLiteral("sunny-day")));
    m_main->slotShowWidget();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    // A QPointer turns null when the pop-up is deleted, which is how the wait after the click on
    // its close button sees that it is gone.
    QPointer<MarketWidget> offer;
    // The pop-up appears some time after the window, so the lookup sits inside the condition and
    // is repeated on each try, for up to 15 seconds.
    QTRY_VERIFY_WITH_TIMEOUT((offer = m_main->findChild<MarketWidget*>()) != nullptr && offer->isVisible(), 15000);
    QVERIFY(!offer->imageButton()->icon().isNull());
    QTRY_VERIFY(m_main->userWidget()->nameLabel()->text() == QStringLiteral("林晓雨"));
    QVERIFY(save(QStringLiteral("market")));
    offer->closeButton()->click();
    QTRY_VERIFY(offer.isNull());

    // The card's photo (and the title bar's, from the same address) is the stand-in's avatar.
    const QImage defaultPhoto = QPixmap(QStringLiteral(":/new/icon/image/defaultphotosquare.png")).toImage();
    // Both halves are needed: a label still without a photo also differs from the default one, and
    // the size alone does not tell whose photo it is.
    QTRY_VERIFY(m_main->userWidget()->photoLabel()->pixmap(Qt::ReturnByValue).toImage().size() == QSize(75, 75)
                && m_main->userWidget()->photoLabel()->pixmap(Qt::ReturnByValue).toImage() != defaultPhoto);
    // The home tab shows a catalogue page of the stand-in, sent the pupil's selection.
    QVERIFY(HomeTabProbe::waitForCatalogue(*m_main));
    QVERIFY(save(QStringLiteral("main")));
}

void TestMainWindowScreens::userCard()
{
    // The event is sent directly, so the result does not hang on where the pointer is. sendEvent()
    // returns after delivery, hence no wait for the card to show; hiding may come later and is
    // waited for.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(m_main->mainTitleBar()->userButton(), &enter);
    QVERIFY(m_main->userWidget()->isVisible());
    QVERIFY(save(QStringLiteral("usercard")));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(m_main->mainTitleBar()->userButton(), &leave);
    QTRY_VERIFY(!m_main->userWidget()->isVisible());
}

void TestMainWindowScreens::studyLength()
{
    m_main->mainTitleBar()->eyeCareButton()->click();
    QVERIFY(QTest::qWaitForWindowExposed(m_main->eyeCareSetUpWidget()));
    m_main->eyeCareSetUpWidget()->timeButton(30)->click();
    QVERIFY(save(QStringLiteral("studylength")));
    m_main->eyeCareSetUpWidget()->slotPushButtonCloseClicked();
}

void TestMainWindowScreens::parentLock()
{
    LockWidget* dialog = m_main->lockWidget();
    m_main->mainTitleBar()->lockButton()->click();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // The two entries differ in the last character, so the first picture shows the dialog after a
    // mismatch. Making them equal then locks the window.
    dialog->passwordEdit()->setText(QStringLiteral("abc123"));
    dialog->confirmEdit()->setText(QStringLiteral("abc124"));
    dialog->lockButton()->click();
    QVERIFY(save(QStringLiteral("lockdialog")));
    dialog->confirmEdit()->setText(QStringLiteral("abc123"));
    dialog->lockButton()->click();
    // The lock shows in two places, the full-screen state and the title bar's type; the picture
    // waits for both.
    QTRY_VERIFY(m_main->isFullScreen() && m_main->mainTitleBar()->titleBarType() == MyTitleBar::TitleMainLocked);
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    QVERIFY(save(QStringLiteral("locked")));

    m_main->mainTitleBar()->unlockButton()->click();
    // Differs from the password set above by case alone. The picture is taken after this try and
    // before the right password.
    dialog->passwordEdit()->setText(QStringLiteral("ABC123"));
    dialog->unlockButton()->click();
    QVERIFY(save(QStringLiteral("unlockdialog")));
    dialog->passwordEdit()->setText(QStringLiteral("abc123"));
    dialog->unlockButton()->click();
    QTRY_VERIFY(!m_main->isFullScreen() && m_main->mainTitleBar()->titleBarType() == MyTitleBar::TitleMain);
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

void TestMainWindowScreens::rest()
{
    BoxAnswerer answerer;
    // The box is open only while slotShowEyeCareTip() runs, so its picture is taken from the
    // answerer's callback. Callback and answer must be in place before that call.
    answerer.setBeforeAnswer([](MessageDialog*) { save(QStringLiteral("restprompt")); });
    answerer.queue(BoxAnswerer::Yes);
    m_main->slotShowEyeCareTip();
    QCOMPARE(answerer.count(), 1);
    EyeCareCDWidget* overlay = m_main->eyeCareCDWidget();
    QVERIFY(overlay->isVisible());
    // Steps the countdown by hand, 83 seconds at once, instead of waiting for them.
    for (int second = 0; second < 83; ++second)
        overlay->slotOneSecondOver();
    QVERIFY(save(QStringLiteral("countdown")));
    overlay->continueButton()->click();
    QVERIFY(!overlay->isVisible());
}

void TestMainWindowScreens::privacyPrompt()
{
    PrivacyWidget* prompt = m_main->privacyWidget();
    prompt->slotPrivacyShow();
    QVERIFY(QTest::qWaitForWindowExposed(prompt));
    QVERIFY(save(QStringLiteral("privacy")));
    prompt->hide();
}

void TestMainWindowScreens::updatePrompt()
{
    ShellContext::writeSwitch(QStringLiteral("UpdateSwitch=1\n"));
    m_main->slotVersionUpdateType(false, {{QStringLiteral("configureFileUrl"), QStringLiteral("http://127.0.0.1:9/c.json")}});
    BoxAnswerer answerer;
    answerer.setBeforeAnswer([](MessageDialog*) { save(QStringLiteral("updateprompt")); });
    // Cancel declines the update, after which the main window must still be there.
    answerer.queue(BoxAnswerer::Cancel);
    m_main->showUpdatePrompt();
    QCOMPARE(answerer.titles(), QStringList{QStringLiteral("更新")});
    QVERIFY(m_main->isVisible());
    ShellContext::writeSwitch(QString());
}

void TestMainWindowScreens::restartQuestion()
{
    BoxAnswerer answerer;
    answerer.setBeforeAnswer([](MessageDialog*) { save(QStringLiteral("restart")); });
    answerer.queue(BoxAnswerer::Cancel);
    // Starts as unanswered, so the wait below passes only once an answer has been stored.
    const UpdateCell answer(new QAtomicInt(UpdatePromptUnanswered));
    const QStringList texts{QStringLiteral("更新信息"), QStringLiteral("当前更新下载完成"),
                            QStringLiteral("是否立即关闭客户端并更新")};
    // waitForFinished() blocks this thread, the one that shows boxes, so the callback must return
    // without waiting for the answer. The box is shown and answered while QTRY_COMPARE runs
    // events, and Cancel arrives in the cell as UpdateLater.
    QtConcurrent::run([texts, answer] { updaterDialogCallback(texts, answer); }).waitForFinished();
    QTRY_COMPARE(answer->loadAcquire(), int(UpdateLater));
    QCOMPARE(answerer.titles(), QStringList{QStringLiteral("更新信息")});
}

QTEST_MAIN(TestMainWindowScreens)

#include "tst_mainwindowscreens.moc"
