// The eye-care windows on their own: the study-length dialog's choice (what is highlighted, what
// a confirmation reports) and the rest overlay's countdown and button.

#include "shell/eyecarecdwidget.h"
#include "shell/eyecaresetupwidget.h"
#include "shell/framekit/mytitlebar.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The minutes whose button shows the selected look.
QList<int> highlighted(const EyeCareSetUpWidget& dialog)
{
    QList<int> minutes;
    // The look is read from the style sheet text. The result is a list so that no highlighted
    // button, or two at once, fails the comparison as well.
    for (int m : {20, 30, 40}) {
        if (dialog.timeButton(m)->styleSheet().contains(QLatin1String("background-color:#2db7ff")))
            minutes << m;
    }
    return minutes;
}

}  // namespace

// Two tests drive the study-length dialog through its slots and buttons, two drive the rest
// overlay. The overlay's seconds are passed by calling its slot directly, so ten minutes of
// countdown take no real time.
class TestEyeCareWidgets : public QObject
{
    Q_OBJECT
private slots:
    void studyLength_data();
    void studyLength();
    void closeChangesNothing();
    void countdown();
    void continueAtAnyTime();
};

void TestEyeCareWidgets::studyLength_data()
{
    QTest::addColumn<int>("storedMs");      // what the main window loads at show
    QTest::addColumn<QList<int>>("shown");   // highlighted on opening
    QTest::addColumn<int>("pick");           // 0: confirm without picking
    QTest::addColumn<QList<int>>("reported");

    // 1200000 ms is 20 * 60000, the choice already stored, so confirming it reports nothing.
    QTest::newRow("20 stored, confirmed as it is: nothing") << 1200000 << QList<int>{20} << 0 << QList<int>{};
    QTest::newRow("40 chosen") << 1200000 << QList<int>{20} << 40 << QList<int>{2400000};
    QTest::newRow("40 stored is shown") << 2400000 << QList<int>{40} << 30 << QList<int>{1800000};
    // 1500000 ms is 25 minutes, which has no button of its own. The dialog falls back to showing
    // 20, and confirming 20 then counts as no change although the stored value differs.
    QTest::newRow("25 minutes stored: 20 shown, confirming 20 changes nothing")
        << 1500000 << QList<int>{20} << 20 << QList<int>{};
    QTest::newRow("25 minutes stored, 30 chosen") << 1500000 << QList<int>{20} << 30 << QList<int>{1800000};
}

void TestEyeCareWidgets::studyLength()
{
    QFETCH(int, storedMs);
    QFETCH(QList<int>, shown);
    QFETCH(int, pick);
    QFETCH(QList<int>, reported);

    // The main window is declared before the dialog: locals are destroyed in reverse order, so the
    // dialog leaves its parent before the parent would try to delete it.
    QWidget mainWindow;
    mainWindow.show();
    EyeCareSetUpWidget dialog(&mainWindow);
    // Both spies are attached before the stored time is loaded, so a change reported by the
    // loading itself would be counted too.
    QSignalSpy changed(&dialog, &EyeCareSetUpWidget::sigEyeCareTimeChanged);
    QSignalSpy hidden(&dialog, &BaseWindow::sigHide);
    dialog.slotLoadUserEyeCareTime(storedMs);
    dialog.slotEyeCareShow();
    QVERIFY(dialog.isVisible());
    QCOMPARE(highlighted(dialog), shown);
    // A pick of 0 leaves the opening highlight as it is and goes straight to the confirmation.
    if (pick != 0) {
        dialog.timeButton(pick)->click();
        // A click moves the highlight at once, before anything is confirmed.
        QCOMPARE(highlighted(dialog), QList<int>{pick});
    }
    dialog.okButton()->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(hidden.count(), 1);
    QList<int> got;
    for (const QList<QVariant>& args : changed)
        got << args.first().toInt();
    QCOMPARE(got, reported);
    // The next opening shows the confirmed choice.
    dialog.slotEyeCareShow();
    // A reported time is turned back into minutes, such as 2400000 / 60000 = 40. When nothing was
    // reported, the highlight of the first opening is expected again.
    QCOMPARE(highlighted(dialog), QList<int>{reported.isEmpty() ? shown.first() : reported.first() / 60000});
}

void TestEyeCareWidgets::closeChangesNothing()
{
    QWidget mainWindow;
    mainWindow.show();
    EyeCareSetUpWidget dialog(&mainWindow);
    QSignalSpy changed(&dialog, &EyeCareSetUpWidget::sigEyeCareTimeChanged);
    dialog.slotLoadUserEyeCareTime(2400000);
    dialog.slotEyeCareShow();
    dialog.timeButton(30)->click();
    // The 30 picked above is unconfirmed at this point. Closing has to drop it without a signal,
    // so that the next opening shows the loaded 40.
    dialog.findChild<MyTitleBar*>()->closeButton()->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(changed.count(), 0);
    dialog.slotEyeCareShow();
    QCOMPARE(highlighted(dialog), QList<int>{40});
}

void TestEyeCareWidgets::countdown()
{
    EyeCareCDWidget overlay;
    overlay.startCountDown();
    QVERIFY(overlay.isCounting());
    // The style while counting is kept as the reference that the later steps are compared with.
    const QString running = overlay.continueButton()->styleSheet();
    QVERIFY(running.contains(QLatin1String("background-color: rgb(115, 116, 117)")));
    QCOMPARE(overlay.countdownLabel()->text(), QStringLiteral("10:00"));

    // One step per second of the timer.
    const QList<QPair<int, QString>> steps{{1, "09:59"}, {59, "09:00"}, {1, "08:59"}, {538, "00:01"}, {1, "00:00"}};
    // The steps add up to 1 + 59 + 1 + 538 + 1 = 600 calls, the full ten minutes. They stop around
    // the minute changes and the end, where the formatting could slip.
    for (const auto& step : steps) {
        for (int i = 0; i < step.first; ++i)
            overlay.slotOneSecondOver();
        QCOMPARE(overlay.countdownLabel()->text(), step.second);
        // The button keeps its counting look even at 00:00; the change comes with call 601.
        QCOMPARE(overlay.continueButton()->styleSheet(), running);
    }
    // One second after 00:00 the button turns white and the countdown stops; the rest goes on.
    overlay.slotOneSecondOver();
    QVERIFY(!overlay.isCounting());
    QVERIFY(overlay.continueButton()->styleSheet().contains(QLatin1String("background-color: rgb(255, 255, 255)")));
    QCOMPARE(overlay.countdownLabel()->text(), QStringLiteral("00:00"));
}

void TestEyeCareWidgets::continueAtAnyTime()
{
    QWidget body;
    EyeCareCDWidget overlay(&body);
    body.show();
    overlay.show();
    QSignalSpy over(&overlay, &EyeCareCDWidget::sigEyeCareCDOver);
    overlay.startCountDown();
    for (int i = 0; i < 5; ++i)
        overlay.slotOneSecondOver();
    // 600 - 5 = 595 seconds, which is 9 minutes and 55 seconds.
    QCOMPARE(overlay.countdownLabel()->text(), QStringLiteral("09:55"));
    overlay.continueButton()->click();
    QCOMPARE(over.count(), 1);
    QVERIFY(!overlay.isVisible());
    QVERIFY(!overlay.isCounting());
    // The label is back at the full time as soon as the overlay is hidden, not just when the next
    // countdown starts.
    QCOMPARE(overlay.countdownLabel()->text(), QStringLiteral("10:00"));
    // The next rest counts from ten minutes again.
    overlay.startCountDown();
    overlay.slotOneSecondOver();
    // 599 seconds left, not 594: the five seconds of the first rest do not count on.
    QCOMPARE(overlay.countdownLabel()->text(), QStringLiteral("09:59"));
}

QTEST_MAIN(TestEyeCareWidgets)

#include "tst_eyecarewidgets.moc"
