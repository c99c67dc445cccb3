// The parent lock's password dialog: the checks of setting and entering the password, with the
// text each failure shows, and the two modes the dialog opens in.

#include "shell/framekit/mytipbox.h"
#include "shell/framekit/mytitlebar.h"
#include "shell/lockwidget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// Opens the dialog over a main window in its setting or entering mode, fills the edits, clicks a
// button and compares three outcomes: the bubble's text, the number of signals and whether the
// dialog is still open. An empty expected text stands for success, which means one signal and a
// closed dialog; a failure means a text, no signal and an open dialog. The password entered later
// is compared with the one the same dialog was locked with, so the entering test has to lock
// first.
class TestLockWidget : public QObject
{
    Q_OBJECT
private slots:
    void setPassword_data();
    void setPassword();
    void enterPassword_data();
    void enterPassword();
    void modes();
    void cancelKeepsNothing();

private:
    // The bubble's text while it shows; empty when it is hidden.
    static QString tip(const LockWidget& dialog)
    {
        // isVisibleTo() asks whether the bubble would show if the dialog did. It therefore still
        // reports a bubble left up in a dialog that has closed, where isVisible() would be false
        // in any case.
        return dialog.tipBox()->isVisibleTo(&dialog) ? dialog.tipBox()->textLabel()->text() : QString();
    }
};

void TestLockWidget::setPassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("tip");   // empty: the lock is set

    // The first failing check decides the text: an empty password comes before an empty
    // confirmation, and the comparison comes last. That is why this row and the next expect the
    // same text.
    QTest::newRow("nothing typed") << "" << "" << "密码不能为空";
    QTest::newRow("only the confirmation") << "" << "abc" << "密码不能为空";
    QTest::newRow("no confirmation") << "abc" << "" << "请确认密码";
    QTest::newRow("different texts") << "abc" << "abd" << "密码不一致";
    QTest::newRow("another letter case") << "Abc" << "abc" << "密码不一致";
    // The texts are compared as typed, without trimming; the row above shows the same for letter
    // case.
    QTest::newRow("a trailing space counts") << "abc " << "abc" << "密码不一致";
    QTest::newRow("the same text") << "家长 123" << "家长 123" << "";
}

void TestLockWidget::setPassword()
{
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, tip);

    QWidget mainWindow;
    mainWindow.resize(1320, 720);
    mainWindow.show();
    LockWidget dialog(&mainWindow);
    // The spy is in place before the dialog opens, so a signal sent too early would be counted as
    // well.
    QSignalSpy locked(&dialog, &LockWidget::sigLockMainWidget);
    dialog.slotLockWidget();
    QVERIFY(dialog.isVisible());
    dialog.passwordEdit()->setText(password);
    dialog.confirmEdit()->setText(confirmation);
    dialog.lockButton()->click();

    // The fetched local variable "tip" hides the static function of that name, so the function
    // needs its class name in front.
    QCOMPARE(TestLockWidget::tip(dialog), tip);
    QCOMPARE(locked.count(), tip.isEmpty() ? 1 : 0);
    QCOMPARE(dialog.isVisible(), !tip.isEmpty());
}

void TestLockWidget::enterPassword_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("tip");

    QTest::newRow("nothing typed") << "" << "密码不能为空";
    QTest::newRow("another letter case") << "PARENT pass" << "密码不正确";
    // The stored password ends with a space, so this row fails if either text is trimmed on the
    // way.
    QTest::newRow("without its trailing space") << "Parent pass" << "密码不正确";
    QTest::newRow("the password") << "Parent pass " << "";
}

void TestLockWidget::enterPassword()
{
    QFETCH(QString, typed);
    QFETCH(QString, tip);

    QWidget mainWindow;
    mainWindow.resize(1320, 720);
    mainWindow.show();
    LockWidget dialog(&mainWindow);
    QSignalSpy unlocked(&dialog, &LockWidget::sigUnlockMainWidget);
    dialog.slotLockWidget();
    dialog.passwordEdit()->setText(QStringLiteral("Parent pass "));
    dialog.confirmEdit()->setText(QStringLiteral("Parent pass "));
    // Sets the password that the check below compares with; this successful lock also closes the
    // dialog.
    dialog.lockButton()->click();

    // Opens the same dialog again in the entering mode, with the password it has just stored.
    dialog.slotUnlockWidget();
    // While it asks for the password the dialog has to stay above other windows; modes() checks
    // that the flag goes again in the setting mode.
    QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    dialog.passwordEdit()->setText(typed);
    dialog.unlockButton()->click();
    QCOMPARE(TestLockWidget::tip(dialog), tip);
    QCOMPARE(unlocked.count(), tip.isEmpty() ? 1 : 0);
    QCOMPARE(dialog.isVisible(), !tip.isEmpty());
}

void TestLockWidget::modes()
{
    QWidget mainWindow;
    mainWindow.resize(1320, 720);
    mainWindow.show();
    LockWidget dialog(&mainWindow);

    // No password has been set in this test. That is enough here, as the mode's look and the check
    // for empty input do not depend on one.
    dialog.slotUnlockWidget();
    QCOMPARE(dialog.titleLabel()->text(), QStringLiteral("输入密码"));
    QVERIFY(!dialog.confirmEdit()->isVisible());
    QVERIFY(!dialog.lockButton()->isVisible());
    QVERIFY(dialog.unlockButton()->isVisible());
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("label_Tips"))->text(), QString());
    // A failed check's bubble goes when the mode is set again.
    dialog.unlockButton()->click();
    // Nothing was typed, so the click leaves a bubble up for the mode change below to remove.
    QCOMPARE(TestLockWidget::tip(dialog), QStringLiteral("密码不能为空"));

    // The mode changes while the dialog is open, so what the entering mode hid has to come back:
    // the confirmation and the lock button.
    dialog.slotLockWidget();
    QVERIFY(!(dialog.windowFlags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(dialog.titleLabel()->text(), QStringLiteral("设置密码"));
    QVERIFY(dialog.confirmEdit()->isVisible());
    QVERIFY(dialog.lockButton()->isVisible());
    QVERIFY(!dialog.unlockButton()->isVisible());
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("label_Tips"))->text(),
             QStringLiteral("设置锁屏密码,帮您监督孩子专心学习"));
    QCOMPARE(TestLockWidget::tip(dialog), QString());
    for (QLineEdit* edit : {dialog.passwordEdit(), dialog.confirmEdit()}) {
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QVERIFY(!edit->testAttribute(Qt::WA_InputMethodEnabled));
    }
    // Any other mode changes nothing.
    dialog.setMode(7);
    // The title of the setting mode, set before the unknown mode 7, is still there.
    QCOMPARE(dialog.titleLabel()->text(), QStringLiteral("设置密码"));
}

void TestLockWidget::cancelKeepsNothing()
{
    QWidget mainWindow;
    mainWindow.show();
    LockWidget dialog(&mainWindow);
    QSignalSpy hidden(&dialog, &BaseWindow::sigHide);
    dialog.slotUnlockWidget();
    dialog.passwordEdit()->setText(QStringLiteral("half typed"));
    dialog.findChild<MyTitleBar*>()->closeButton()->click();
    QVERIFY(!dialog.isVisible());
    // One close hides the dialog once; a second signal would make its receivers react twice.
    QCOMPARE(hidden.count(), 1);
    // The text is gone as soon as the dialog closes. The check after the next opening is separate,
    // as opening must not bring it back.
    QCOMPARE(dialog.passwordEdit()->text(), QString());
    dialog.slotUnlockWidget();
    QCOMPARE(dialog.passwordEdit()->text(), QString());
}

QTEST_MAIN(TestLockWidget)

#include "tst_lockwidget.moc"
