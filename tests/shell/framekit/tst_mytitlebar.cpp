/*
 * Checks which controls a title bar shows for each layout number, which signals its buttons send,
 * and how it reacts to double clicks, drags and window resizing. A map from short names to the
 * bar's widgets serves the layout, signal and overlap tests, so their data rows must use the same
 * names. Tests with real mouse input first show the window and wait until the bar has taken its
 * width, then pick a point on the bar that no child covers. The others work on a bar that is never
 * shown, or on geometry alone.
 */
#include "tests/support/widgets/mousedriver.h"

#include "shell/framekit/basewindow.h"
#include "shell/framekit/mytitlebar.h"
#include "shell/framekit/searchwidget.h"
#include "shell/framekit/tabbuttonitem.h"
#include "shell/framekit/tabbuttonwidget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Gives the tests access to the title bar that the base window holds; the pointer is only lent and
// must not be deleted.
class FramedWindow : public BaseWindow
{
public:
    explicit FramedWindow(int width = 900)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setGeometry(100, 100, width, 300);
    }
    MyTitleBar* bar() const { return titleBar; }
};

// The keys are shared: the layout rows list them as expected sets, and the signal rows use them to
// find the button to click. Renaming one here means renaming it there.
QMap<QString, QWidget*> controlsOf(const MyTitleBar& bar)
{
    return {{QStringLiteral("min"), bar.minimizeButton()},
            {QStringLiteral("restore"), bar.restoreButton()},
            {QStringLiteral("max"), bar.maximizeButton()},
            {QStringLiteral("close"), bar.closeButton()},
            {QStringLiteral("back"), bar.backButton()},
            {QStringLiteral("cache"), bar.cacheButton()},
            {QStringLiteral("refresh"), bar.refreshButton()},
            {QStringLiteral("photo"), bar.userButton()},
            {QStringLiteral("lock"), bar.lockButton()},
            {QStringLiteral("unlock"), bar.unlockButton()},
            {QStringLiteral("eyecare"), bar.eyeCareButton()},
            {QStringLiteral("clearcache"), bar.clearCacheButton()},
            {QStringLiteral("tabs"), bar.tabRow()},
            {QStringLiteral("search"), bar.searchBox()},
            {QStringLiteral("prepage"), bar.previousPageButton()},
            {QStringLiteral("nextpage"), bar.nextPageButton()}};
}

QStringList shownControls(const MyTitleBar& bar)
{
    QStringList shown;
    const auto controls = controlsOf(bar);
    for (auto it = controls.cbegin(); it != controls.cend(); ++it) {
        // isHidden() reports a control's own state even while the bar is not on screen, where
        // isVisible() would be false for all of them.
        if (!it.value()->isHidden())
            shown << it.key();
    }
    shown.sort();
    return shown;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// A point on the bar itself, clear of its controls.
QPoint bareSpot(const MyTitleBar& bar)
{
    // Walks right from the middle, one pixel at a time at half height, and falls back to the left
    // half when the right one is full. childAt() finds visible children only, so the window should
    // be shown and laid out before this is called.
    for (int x = bar.width() / 2; x < bar.width(); ++x) {
        const QPoint local(x, bar.height() / 2);
        if (!bar.childAt(local))
            return bar.mapToGlobal(local);
    }
    for (int x = bar.width() / 2; x >= 0; --x) {
        const QPoint local(x, bar.height() / 2);
        if (!bar.childAt(local))
            return bar.mapToGlobal(local);
    }
    // The result is a null point when the controls fill the whole middle row. The double-click
    // test checks the receiver at the point before it clicks.
    return {};
}

}  // namespace

class TestMyTitleBar : public QObject
{
    Q_OBJECT
private slots:
    void layoutShowsItsButtonSet_data();
    void layoutShowsItsButtonSet();
    void doubleClickMaximisesOrRestores_data();
    void doubleClickMaximisesOrRestores();
    void dragMovesParentUnlessMaximisedMain_data();
    void dragMovesParentUnlessMaximisedMain();
    void tabRowNeitherDragsNorMaximises();
    void buttonsReportTheirSignals_data();
    void buttonsReportTheirSignals();
    void widthFollowsWindowMinusMargin();
    void userPhotoIsClippedByFrame();
    void pageButtonsSwitchTheirLook();
    void selectTabReportsAndReleasesSearch();
    void narrowMainBarKeepsEveryControlApart();
};

// Each row applies its layout numbers in order to one bar. Pairs such as {2, 1} show what a layout
// leaves alone: 1 by itself shows min, max and close, but after 2 only close remains, so layout 1
// does not bring hidden buttons back. Layouts 3 and 4 behave alike, whereas 5, 6 and 7 reach their
// full set from any earlier layout tried here.
void TestMyTitleBar::layoutShowsItsButtonSet_data()
{
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<bool>("maximisedFirst");
    QTest::addColumn<QStringList>("shown");

    // Fourteen of the sixteen mapped controls; the two page buttons are missing because a new bar
    // keeps them hidden.
    const QStringList all{"min", "restore", "max", "close", "back", "cache", "refresh", "photo",
                          "lock", "unlock", "eyecare", "clearcache", "tabs", "search"};
    QTest::newRow("new bar") << QList<int>{} << false << all;
    QTest::newRow("0 min-close") << QList<int>{0} << false << QStringList{"min", "close"};
    QTest::newRow("1 window buttons") << QList<int>{1} << false << QStringList{"min", "max", "close"};
    QTest::newRow("1 keeps what 2 hid") << QList<int>{2, 1} << false << QStringList{"close"};
    QTest::newRow("2 close only") << QList<int>{2} << false << QStringList{"close"};
    QTest::newRow("2 after 6") << QList<int>{6, 2} << false << QStringList{"close"};
    QTest::newRow("3 tool buttons")
        << QList<int>{3} << false
        << QStringList{"min", "max", "close", "cache", "refresh", "photo", "eyecare", "clearcache"};
    QTest::newRow("3 keeps what 2 hid") << QList<int>{2, 3} << false << QStringList{"close"};
    QTest::newRow("4 lock buttons") << QList<int>{4} << false
                                    << QStringList{"min", "restore", "close", "lock", "unlock"};
    QTest::newRow("4 keeps what 2 hid") << QList<int>{2, 4} << false << QStringList{"close"};
    QTest::newRow("5 main locked")
        << QList<int>{5} << false
        << QStringList{"cache", "refresh", "unlock", "eyecare", "clearcache", "tabs", "search"};
    QTest::newRow("5 after 2")
        << QList<int>{2, 5} << false
        << QStringList{"cache", "refresh", "unlock", "eyecare", "clearcache", "tabs", "search"};
    const QStringList mainSet{"min", "max", "close", "cache", "refresh", "photo",
                              "lock", "eyecare", "clearcache", "tabs", "search"};
    QTest::newRow("6 main") << QList<int>{6} << false << mainSet;
    // The maximise click falls between the first 6 and the 5, so the restore button is up by then.
    // The last 6 must still end with max shown and restore hidden.
    QTest::newRow("6 after 5 while maximised") << QList<int>{6, 5, 6} << true << mainSet;
    QTest::newRow("7 login") << QList<int>{7} << false << QStringList{"close", "refresh", "back"};
    QTest::newRow("7 after 6") << QList<int>{6, 7} << false << QStringList{"close", "refresh", "back"};
    // An unknown number changes none of these fourteen controls, yet it is kept as the bar's type
    // and still hides the page buttons.
    QTest::newRow("value out of range") << QList<int>{9} << false << all;
}

void TestMyTitleBar::layoutShowsItsButtonSet()
{
    QFETCH(QList<int>, steps);
    QFETCH(bool, maximisedFirst);
    QFETCH(QStringList, shown);

    MyTitleBar bar;
    for (int i = 0; i < steps.size(); ++i) {
        // Happens just before the second step, so the flag has an effect only in rows with two or
        // more steps.
        if (maximisedFirst && i == 1)
            bar.onButtonMaxClicked();
        // Every layout hides the page buttons, whatever showed them.
        bar.previousPageButton()->show();
        bar.nextPageButton()->show();
        bar.setTitleBarType(steps.at(i));
    }
    QCOMPARE(shownControls(bar), sorted(shown));
    // A bar that was given no layout reports the window-buttons type, although it shows more
    // controls than that layout does.
    QCOMPARE(bar.titleBarType(), steps.isEmpty() ? int(MyTitleBar::TitleWindowButtons) : steps.last());
}

// Only types 1, 3 and 6 react. Which signal they send depends on the button on show: maximise
// while max is up, restore while restore is up.
void TestMyTitleBar::doubleClickMaximisesOrRestores_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("restoreShown");
    QTest::addColumn<QString>("expected");

    QTest::newRow("6, normal") << 6 << false << "max";
    QTest::newRow("6, maximised") << 6 << true << "restore";
    QTest::newRow("1, normal") << 1 << false << "max";
    QTest::newRow("3, maximised") << 3 << true << "restore";
    QTest::newRow("0") << 0 << false << "none";
    QTest::newRow("2") << 2 << false << "none";
    QTest::newRow("4") << 4 << false << "none";
    QTest::newRow("5") << 5 << false << "none";
    QTest::newRow("7") << 7 << false << "none";
}

void TestMyTitleBar::doubleClickMaximisesOrRestores()
{
    QFETCH(int, type);
    QFETCH(bool, restoreShown);
    QFETCH(QString, expected);

    FramedWindow window;
    MyTitleBar* bar = window.bar();
    bar->setTitleBarType(type);
    // Swaps the two buttons by hand to stand for the maximised state; the window itself keeps its
    // normal size.
    if (restoreShown) {
        bar->maximizeButton()->hide();
        bar->restoreButton()->show();
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The bar may take the window's width only after the show events have run. A point picked
    // earlier could lie under a control once the bar has been laid out again.
    QTRY_COMPARE(bar->width(), window.width());

    // Kept for the "none" rows, where neither button may change: some of those layouts show
    // neither of the two, so there is no fixed state to compare with.
    const bool maxShownBefore = !bar->maximizeButton()->isHidden();
    const bool restoreShownBefore = !bar->restoreButton()->isHidden();
    QSignalSpy maximised(bar, &MyTitleBar::signalButtonMaxClicked);
    QSignalSpy restored(bar, &MyTitleBar::signalButtonRestoreClicked);
    MouseDriver mouse(&window);
    const QPoint spot = bareSpot(*bar);
    // Makes sure the click lands on the bar itself; on a child, the "none" rows would pass without
    // testing anything.
    QCOMPARE(mouse.receiverAt(spot), bar);
    mouse.doubleClick(spot);

    QCOMPARE(maximised.count(), expected == QLatin1String("max") ? 1 : 0);
    QCOMPARE(restored.count(), expected == QLatin1String("restore") ? 1 : 0);
    // A double click must swap the two buttons as well as send the signal, so that the next one
    // does the opposite.
    if (expected == QLatin1String("max")) {
        QVERIFY(bar->maximizeButton()->isHidden());
        QVERIFY(!bar->restoreButton()->isHidden());
    } else if (expected == QLatin1String("restore")) {
        QVERIFY(!bar->maximizeButton()->isHidden());
        QVERIFY(bar->restoreButton()->isHidden());
    } else {
        QCOMPARE(!bar->maximizeButton()->isHidden(), maxShownBefore);
        QCOMPARE(!bar->restoreButton()->isHidden(), restoreShownBefore);
    }
}

// The second column runs the bar's own maximise handler; the window is not really maximised. That
// handler stops dragging in types 1 and 6, but not in type 2, so the rule is not limited to the
// main layout.
void TestMyTitleBar::dragMovesParentUnlessMaximisedMain_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<bool>("moves");

    QTest::newRow("6, normal") << 6 << false << true;
    QTest::newRow("6, restore button shown") << 6 << true << false;
    QTest::newRow("1, restore button shown") << 1 << true << false;
    QTest::newRow("2, maximise button hidden") << 2 << true << true;
}

void TestMyTitleBar::dragMovesParentUnlessMaximisedMain()
{
    QFETCH(int, type);
    QFETCH(bool, maximised);
    QFETCH(bool, moves);

    // A plain window, so that only the bar's own drag rule can move it.
    QWidget window;
    window.setGeometry(100, 100, 1400, 200);
    auto* bar = new MyTitleBar(&window);
    bar->setFixedHeight(60);
    bar->setTitleBarType(type);
    if (maximised)
        bar->onButtonMaxClicked();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(bar->width(), window.width());

    MouseDriver mouse(&window);
    const QPoint spot = bareSpot(*bar);
    mouse.press(spot);
    // Points are in screen coordinates, so they stay right while the window moves. The window must
    // end at the offset from the press, 100 + 30 and 100 + 20, and not at the sum of both moves,
    // which would be 140 and 125.
    mouse.move(spot + QPoint(10, 5));
    mouse.move(spot + QPoint(30, 20));
    mouse.release(spot + QPoint(30, 20));
    QCOMPARE(window.geometry().topLeft(), moves ? QPoint(130, 120) : QPoint(100, 100));
}

// Presses on a tab must not reach the bar's own drag and double-click handling, or choosing a tab
// could move or maximise the window.
void TestMyTitleBar::tabRowNeitherDragsNorMaximises()
{
    FramedWindow window(1400);
    MyTitleBar* bar = window.bar();
    bar->setFixedHeight(60);
    bar->setTitleBarType(MyTitleBar::TitleMain);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(bar->width(), window.width());

    QSignalSpy maximised(bar, &MyTitleBar::signalButtonMaxClicked);
    QSignalSpy tabs(bar, &MyTitleBar::signalTabButtonClicked);
    MouseDriver mouse(&window);
    TabButtonItem* tab = bar->tabRow()->tabs().at(1);
    const QPoint onTab = tab->mapToGlobal(QPoint(50, 30));
    // The widget under the mouse may be the tab or something inside it; both count as hitting the
    // tab.
    QVERIFY(tab->isAncestorOf(mouse.receiverAt(onTab)) || mouse.receiverAt(onTab) == tab);

    mouse.hover(onTab);
    mouse.press(onTab);
    mouse.move(onTab + QPoint(40, 20));
    mouse.release(onTab + QPoint(40, 20));
    QCOMPARE(window.pos(), QPoint(100, 100));

    mouse.doubleClick(onTab);
    QCOMPARE(maximised.count(), 0);
    QCOMPARE(window.pos(), QPoint(100, 100));
    // The click itself still selects the tab.
    QCOMPARE(tabs.count(), 1);
    QCOMPARE(tabs.first().first().toInt(), 1);
}

// Signal names do not always echo the control: "cache" sends the Down signal and "refresh" the
// Update signal. The strings are compared byte for byte with the list in the test, so both places
// need the same SIGNAL() spelling.
void TestMyTitleBar::buttonsReportTheirSignals_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QByteArray>("signal");

    QTest::newRow("minimise") << "min" << QByteArray(SIGNAL(signalButtonMinClicked()));
    QTest::newRow("restore") << "restore" << QByteArray(SIGNAL(signalButtonRestoreClicked()));
    QTest::newRow("maximise") << "max" << QByteArray(SIGNAL(signalButtonMaxClicked()));
    QTest::newRow("close") << "close" << QByteArray(SIGNAL(signalButtonCloseClicked()));
    QTest::newRow("lock") << "lock" << QByteArray(SIGNAL(signalButtonLockClicked()));
    QTest::newRow("unlock") << "unlock" << QByteArray(SIGNAL(signalButtonUnlockClicked()));
    QTest::newRow("eye care") << "eyecare" << QByteArray(SIGNAL(signalButtonEyeCareClicked()));
    QTest::newRow("clear cache") << "clearcache" << QByteArray(SIGNAL(signalButtonClearCacheClicked()));
    QTest::newRow("cache") << "cache" << QByteArray(SIGNAL(signalButtonDownClicked()));
    QTest::newRow("refresh") << "refresh" << QByteArray(SIGNAL(signalButtonUpdateClicked()));
    QTest::newRow("back") << "back" << QByteArray(SIGNAL(signalButtonBackClicked()));
    QTest::newRow("previous page") << "prepage" << QByteArray(SIGNAL(signalButtonPreClicked()));
    QTest::newRow("next page") << "nextpage" << QByteArray(SIGNAL(signalButtonNextClicked()));
}

void TestMyTitleBar::buttonsReportTheirSignals()
{
    QFETCH(QString, control);
    QFETCH(QByteArray, signal);

    MyTitleBar bar;
    // Every signal gets a spy, not just the expected one, so a button that also sends a second
    // signal from this list fails its row.
    const QList<QByteArray> allSignals{
        SIGNAL(signalButtonMinClicked()),     SIGNAL(signalButtonRestoreClicked()),
        SIGNAL(signalButtonMaxClicked()),     SIGNAL(signalButtonCloseClicked()),
        SIGNAL(signalButtonLockClicked()),    SIGNAL(signalButtonUnlockClicked()),
        SIGNAL(signalButtonEyeCareClicked()), SIGNAL(signalButtonClearCacheClicked()),
        SIGNAL(signalButtonDownClicked()),    SIGNAL(signalButtonUpdateClicked()),
        SIGNAL(signalButtonBackClicked()),    SIGNAL(signalButtonPreClicked()),
        SIGNAL(signalButtonNextClicked())};
    QList<QSignalSpy*> spies;
    for (const QByteArray& each : allSignals)
        spies << new QSignalSpy(&bar, each.constData());

    // An unknown name yields null from the map, and a control that is not a push button yields
    // null from the cast; the check below catches both.
    auto* button = qobject_cast<QPushButton*>(controlsOf(bar).value(control));
    QVERIFY(button);
    // Some buttons, such as the page buttons, are hidden on a new bar.
    button->show();
    QTest::mouseClick(button, Qt::LeftButton);
    for (int i = 0; i < allSignals.size(); ++i)
        QCOMPARE(spies.at(i)->count(), allSignals.at(i) == signal ? 1 : 0);
    qDeleteAll(spies);
}

// The bar is as wide as the window less the margin: 400 - 22 = 378, then 520 - 22 = 498 after the
// resize.
void TestMyTitleBar::widthFollowsWindowMinusMargin()
{
    FramedWindow window(400);
    MyTitleBar* bar = window.bar();
    bar->move(11, 11);
    bar->raise();
    bar->setBackgroundColor(255, 255, 255, 0);
    bar->setTitleBarType(MyTitleBar::TitleCloseOnly);
    bar->setWidthMargin(22);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(bar->width(), 378);

    window.resize(520, 300);
    QTRY_COMPARE(bar->width(), 498);
    // Equal limits mean the bar's width is fixed, so it follows the window only because the bar is
    // given a new fixed width each time.
    QCOMPARE(bar->minimumWidth(), bar->maximumWidth());
}

void TestMyTitleBar::userPhotoIsClippedByFrame()
{
    MyTitleBar bar;
    QPixmap red(60, 60);
    red.fill(Qt::red);
    // A 60 x 60 picture comes out as 35 x 35. The centre keeps the picture's colour, while the
    // corner is fully transparent because it lies outside the frame's shape.
    bar.setUserPhoto(red);
    const QImage redPhoto = bar.userButton()->pixmap(Qt::ReturnByValue).toImage();
    QCOMPARE(redPhoto.size(), QSize(35, 35));
    QCOMPARE(redPhoto.pixelColor(17, 17), QColor(Qt::red));
    QCOMPARE(qAlpha(redPhoto.pixel(0, 0)), 0);

    // A null picture must bring back the default photo and not leave the red one standing. The
    // default is then set explicitly to get an image to compare with.
    bar.setUserPhoto(QPixmap());
    const QImage fallback = bar.userButton()->pixmap(Qt::ReturnByValue).toImage();
    bar.setUserPhoto(QPixmap(QStringLiteral(":/new/icon/image/defaultphotosquare.png")));
    const QImage defaultPhoto = bar.userButton()->pixmap(Qt::ReturnByValue).toImage();
    QVERIFY(!defaultPhoto.isNull());
    QCOMPARE(fallback, defaultPhoto);
    QVERIFY(fallback.pixelColor(17, 17) != QColor(Qt::red));
}

void TestMyTitleBar::pageButtonsSwitchTheirLook()
{
    MyTitleBar bar;
    bar.setPreButtonEnabled(false);
    QVERIFY(!bar.previousPageButton()->isEnabled());
    // The two looks differ in the numbers inside the style sheet, so the test searches for that
    // piece of text and needs no painting.
    QVERIFY(bar.previousPageButton()->styleSheet().contains(QLatin1String("0 32 0 0")));
    bar.setPreButtonEnabled(true);
    QVERIFY(bar.previousPageButton()->isEnabled());
    QVERIFY(bar.previousPageButton()->styleSheet().contains(QLatin1String("0 16 0 16")));
    bar.setNextButtonEnabled(false);
    QVERIFY(!bar.nextPageButton()->isEnabled());
    // Enabling does not show them: every layout keeps them hidden.
    QVERIFY(bar.previousPageButton()->isHidden());
    QVERIFY(bar.nextPageButton()->isHidden());
}

// Follows the hand-over between search and tabs: a search checks the search button, and choosing a
// tab unchecks it again and disables the edit field.
void TestMyTitleBar::selectTabReportsAndReleasesSearch()
{
    MyTitleBar bar;
    bar.setTitleBarType(MyTitleBar::TitleMain);
    SearchWidget* search = bar.searchBox();
    QSignalSpy started(&bar, &MyTitleBar::signalSearchStart);
    search->edit()->setEnabled(true);
    search->edit()->setText(QStringLiteral("分数"));
    // Emits the edit's signal directly, because a bar that is not on screen cannot be given
    // keyboard focus for a real Return key.
    QMetaObject::invokeMethod(search->edit(), "returnPressed");
    QCOMPARE(started.count(), 1);
    QCOMPARE(started.first().first().toString(), QStringLiteral("分数"));
    QVERIFY(search->searchButton()->isChecked());

    QSignalSpy tabs(&bar, &MyTitleBar::signalTabButtonClicked);
    bar.selectTab(2);
    QCOMPARE(tabs.count(), 1);
    QCOMPARE(tabs.first().first().toInt(), 2);
    QVERIFY(bar.tabRow()->tabs().at(2)->isSelected());
    QVERIFY(!search->searchButton()->isChecked());
    QVERIFY(!search->edit()->isEnabled());

    // Index 7 selects no tab: nothing is reported, so the count stays at 1, but the earlier
    // selection of tab 2 is cleared.
    bar.selectTab(7);
    QCOMPARE(tabs.count(), 1);
    for (TabButtonItem* tab : bar.tabRow()->tabs())
        QVERIFY(!tab->isSelected());
}

void TestMyTitleBar::narrowMainBarKeepsEveryControlApart()
{
    // The main window on a 1024-pixel screen: its bar is 1020 pixels wide.
    QWidget window;
    window.setGeometry(0, 24, 1024, 720);
    auto* bar = new MyTitleBar(&window);
    bar->move(2, 0);
    bar->setFixedHeight(60);
    bar->setWidthMargin(4);
    // Same value as the margin rule gives: 1024 - 4 = 1020, which with the bar at x = 2 leaves 2
    // pixels free on either side.
    bar->setFixedWidth(1020);
    bar->setTitleBarType(MyTitleBar::TitleMain);
    bar->setDefaultLogo();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QList<QWidget*> shown;
    for (QWidget* control : controlsOf(*bar)) {
        if (!control->isHidden())
            shown << control;
    }
    // The main layout's eleven controls. The count guards the loop below, which would pass without
    // checking anything if the list were empty.
    QCOMPARE(shown.size(), 11);
    // Geometries are relative to each widget's parent, so comparing them works only while all
    // these controls are direct children of the bar. Touching edges are allowed; sharing a pixel
    // is not.
    for (QWidget* control : shown) {
        QVERIFY2(bar->rect().contains(control->geometry()), qPrintable(control->objectName()));
        for (QWidget* other : shown) {
            if (other != control)
                QVERIFY(!control->geometry().intersects(other->geometry()));
        }
    }
    // The search box may shrink to make room, but not below 150 pixels.
    QVERIFY(bar->searchBox()->width() >= 150);

    // On a wide screen the logo is back and the gaps are the full ones.
    window.resize(1600, 720);
    bar->setFixedWidth(1596);
    // The new layout may arrive with a later event, hence the repeated check. 1596 is again the
    // window's width less the margin of 4.
    QTRY_VERIFY(!bar->logoLabel()->isHidden());
}

QTEST_MAIN(TestMyTitleBar)
#include "tst_mytitlebar.moc"
