// The home tab and its pop-ups on the X server, against the stand-in's catalogue pages, in a
// frame like the main window's: each case brings the tab to one state the pupil sees (waiting,
// failed, the featured plate, a plate with the compact bars, search, a save on its way, the error
// page) or opens one of its pop-ups (payment code, expired code, paid result, order notice),
// checks what is up, and saves a picture of the screen into the build tree.

#include "core/context/contexttask.h"
#include "home/catalogue/gradeknowledgewidget.h"
#include "home/catalogue/mypushbutton.h"
#include "home/catalogue/platewidget.h"
#include "home/homelayoutwidget.h"
#include "home/homewidget.h"
#include "home/mymessagebox.h"
#include "home/myprogressbar.h"
#include "home/page/homewebview.h"
#include "shell/framekit/basewindow.h"
#include "shell/framekit/loadfailedwidget.h"
#include "shell/framekit/mytitlebar.h"
#include "shell/scanpaywidget.h"
#include "tests/home/support/hometab.h"
#include "tests/shell/support/shellcontext.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLinearGradient>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// Every visible top-level window over a plain desktop, dialogs over their owners.
QImage screenPicture()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // A new QImage has uninitialized pixels; the gradient fill below covers the whole canvas
    // before any window is drawn.
    QImage canvas(screen.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    QLinearGradient desktop(0, 0, 0, screen.height());
    desktop.setColorAt(0, QColor(86, 112, 138));
    desktop.setColorAt(1, QColor(48, 64, 84));
    painter.fillRect(canvas.rect(), desktop);
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isWindow())
            windows << widget;
    }
    // Windows without a parent sort first and are painted first, so owned dialogs end up on top of
    // them. The stable sort keeps the given order inside both groups.
    std::stable_sort(windows.begin(), windows.end(),
                     [](QWidget* a, QWidget* b) { return !a->parentWidget() && b->parentWidget(); });
    // grab() renders the widget itself, so the picture does not depend on how the window system
    // stacks the windows.
    for (QWidget* window : windows)
        painter.drawPixmap(window->geometry().topLeft(), window->grab());
    return canvas;
}

bool save(const QString& name)
{
    // QImage::save() does not create folders. mkpath() makes the missing ones and also succeeds
    // when the folder is already there.
    QDir().mkpath(QStringLiteral(VELMORA_SCREENSHOT_DIR));
    return screenPicture().save(QStringLiteral(VELMORA_SCREENSHOT_DIR "/%1.png").arg(name));
}

}  // namespace

// A test gets its own frame, home tab and payment window from init(), brings the tab to a state
// through signals, slots or clicks, waits for that state and then saves the picture. The waiting
// matters because pages and replies arrive through the event loop: a picture taken right after a
// click could show the state before it. The save is checked too, so a picture that cannot be
// written fails the test.
class TestHomeScreens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void waiting();
    void failed();
    void featuredPlate();
    void syncPlate();
    void search();
    void saving();
    void errorPage();
    void paymentCode();
    void expiredCode();
    void paidResult();
    void orderNotice();

private:
    // The tab in a frame like the main window's, before the pupil's information arrived.
    void frame();
    bool started() { return m_tab->start(7); }
    // Waits until the page shown got a selection that holds `part`.
    bool waitForSelection(const QString& part) const;
    void click(MyPushButton* button);
    bool pay(const QString& codeUrl) const;

    TempHome m_home;
    QTemporaryDir m_appDir;
    // Members are destroyed from the last to the first, so even without cleanup() the payment
    // window and the tab go before the frame that holds them.
    std::unique_ptr<BaseWindow> m_frame;
    std::unique_ptr<HomeTab> m_tab;
    std::unique_ptr<ScanPayWidget> m_pay;
};

void TestHomeScreens::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(StandIn::shared().isAvailable());
    QVERIFY(ShellContext::start(m_appDir.path()));
}

void TestHomeScreens::init()
{
    m_frame = std::make_unique<BaseWindow>();
    // A scope of its own keeps the faults set and the calls recorded in one test away from the
    // others.
    m_tab = std::make_unique<HomeTab>(StandIn::uniqueScope(QStringLiteral("homescreens")));
    m_pay = std::make_unique<ScanPayWidget>(m_frame.get());
    // The two connections close a loop: the tab hands the payment code to the payment window, and
    // the window's reload request goes back to the tab. The payment tests depend on the first one,
    // as the click in the page reaches the window through it.
    connect(m_tab->host(), &HomeLayoutWidget::sigQRcodeContent, m_pay.get(), &ScanPayWidget::slotQRcodeContent);
    connect(m_pay.get(), &ScanPayWidget::sigReloadQRcode, m_tab->host(), &HomeLayoutWidget::sigReloadQRcode);
    frame();
}

void TestHomeScreens::cleanup()
{
    // The payment window is a child of the frame, and the tab's host was moved into it. A frame
    // deleted first would delete its remaining children, and the smart pointers would then hold
    // dangling addresses.
    m_pay.reset();
    m_tab.reset();
    m_frame.reset();
}

void TestHomeScreens::frame()
{
    // The name has to match the selector in the style sheet below, which limits the background to
    // this window and leaves its children alone.
    m_frame->setObjectName(QStringLiteral("MainWidget"));
    m_frame->setShadow(false);
    m_frame->setStyleSheet(QStringLiteral("QWidget#MainWidget{background-color:rgb(38, 43, 48);}"));
    // A QWidget subclass does not paint a style sheet background by itself; this attribute makes
    // Qt draw it.
    m_frame->setAttribute(Qt::WA_StyledBackground);
    m_frame->resize(1240, 780);
    auto* layout = new QVBoxLayout(m_frame.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_tab->host()->setParent(m_frame.get());
    layout->addWidget(m_tab->host());
    // setParent() hides a widget, so the host has to be shown explicitly or the frame would come
    // up empty.
    m_tab->host()->show();
    // The main window's title bar lies over the tab's top margin.
    MyTitleBar* bar = m_frame->findChild<MyTitleBar*>();
    bar->setTitleBarType(MyTitleBar::TitleMain);
    bar->setBackgroundColor(38, 43, 48, 255);
    // The bar is not part of the layout, so it gets the frame's width of 1240 by hand.
    bar->setFixedWidth(1240);
    // The host joined the frame later than the bar and lies above it until the bar is raised.
    bar->raise();
    m_frame->centerOnScreen();
    m_frame->show();
    // Since init() ends with this call, a window that is not exposed in time fails init() and the
    // test function is skipped.
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
}

bool TestHomeScreens::waitForSelection(const QString& part) const
{
    // Just the latest selection is compared, so an earlier match that has since been replaced does
    // not count. The empty check comes first because last() needs at least one element.
    return HomeTab::waitFor([this, part] {
        const QStringList sent = m_tab->received(QStringLiteral("receiveInfoByQt"));
        return !sent.isEmpty() && sent.last().contains(part);
    });
}

void TestHomeScreens::click(MyPushButton* button)
{
    // A failed check returns from this helper alone: the test is marked as failed, but the caller
    // goes on with its next line.
    QVERIFY(button);
    // Buttons may still be on their way from the catalogue reply, and a simulated click needs a
    // visible widget.
    QTRY_VERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
}

bool TestHomeScreens::pay(const QString& codeUrl) const
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(StandIn::shared().apiBase(m_tab->scope()) + QStringLiteral("/wxpay/scan")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    const QString token = QUrlQuery(QUrl(codeUrl).query()).queryItemValue(QStringLiteral("pr"));
    QNetworkReply* reply = manager.post(request, "pr=" + QUrl::toPercentEncoding(token));
    // The reply finishes while events are processed, so a spy made right after post() still
    // catches the signal.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    const bool done = finished.wait(10000);
    reply->deleteLater();
    // Reading the error after deleteLater() works because the deletion waits for control to return
    // to the event loop.
    return done && reply->error() == QNetworkReply::NoError;
}

void TestHomeScreens::waiting()
{
    HomeWidget* home = m_tab->home();
    // Nothing has been started here, so this is the state straight from init(), without the
    // pupil's information.
    QVERIFY(home->waitingPage()->isVisible());
    QVERIFY(home->isWaitingAnimationRunning());
    QVERIFY(!home->webArea()->isVisible());
    QVERIFY(save(QStringLiteral("home-waiting")));
}

void TestHomeScreens::failed()
{
    // Both requests of the pupil's stage are refused; the next ones are answered.
    QVERIFY(StandIn::shared().setFault(m_tab->scope(), QStringLiteral("/app/home/get_grade_knowledge"),
                                       QStringLiteral("code"), 50001, 2));
    // The information is sent by hand instead of through started(), as the requests it sets off
    // are meant to fail here.
    emit m_tab->host()->sigUserInfo(true, { { QStringLiteral("gradeId"), QStringLiteral("7") } });
    HomeWidget* home = m_tab->home();
    QTRY_VERIFY_WITH_TIMEOUT(home->loadFailedPage()->isVisible(), 15000);
    // The failure page replaces the waiting state, so its animation must have stopped as well.
    QVERIFY(!home->isWaitingAnimationRunning());
    QVERIFY(save(QStringLiteral("home-failed")));
    // The button asks again; the answer that comes brings the page.
    QTest::mouseClick(home->loadFailedPage()->findChild<QPushButton*>("pushButton_load"), Qt::LeftButton);
    QVERIFY(m_tab->waitForPage("view/excellent/desktop_excellent_list.html"));
    QTRY_VERIFY(home->webArea()->isVisible());
}

void TestHomeScreens::featuredPlate()
{
    QVERIFY(started());
    HomeWidget* home = m_tab->home();
    // The categories have come in; the pupil picks a grade and one of them. Each choice reloads
    // the featured plate's page, which then gets the selection.
    click(home->gradeKnowledgeWidget()->gradeButton(7));
    QVERIFY(waitForSelection(R"("gradeId":7,"knowledgeId":1,"categoryId":"101")"));
    click(home->gradeKnowledgeWidget()->categoryButton(102));
    // The fragment is compared as plain text, so the order of the fields and the missing spaces
    // are part of the check. The grade and knowledge stay as they were; just the category moves
    // from 101 to 102.
    QVERIFY(waitForSelection(R"("gradeId":7,"knowledgeId":1,"categoryId":"102")"));
    QVERIFY(home->gradeKnowledgeWidget()->isFullLayout());
    QVERIFY(save(QStringLiteral("home-featured")));
}

void TestHomeScreens::syncPlate()
{
    QVERIFY(started());
    HomeWidget* home = m_tab->home();
    click(home->plateWidget()->plateButton(1));
    QVERIFY(m_tab->waitForPage("view/sync/desktop_sync.html"));
    // The new page must have got its first selection before the grade is picked, so that the
    // checks below see the effect of the clicks.
    QVERIFY(m_tab->waitForCalls("receiveInfoByQt", 1));
    click(home->gradeKnowledgeWidget()->gradeButton(7));
    QVERIFY(waitForSelection(R"("plateId":1,"gradeId":7,"knowledgeId":1)"));
    click(home->gradeKnowledgeWidget()->knowledgeButton(2));
    QVERIFY(waitForSelection(R"("plateId":1,"gradeId":7,"knowledgeId":2)"));
    // This is the counterpart of the featured plate's full layout: the compact bars take a fixed
    // height of 82.
    QVERIFY(!home->gradeKnowledgeWidget()->isFullLayout());
    QCOMPARE(home->gradeKnowledgeArea()->height(), 82);
    QVERIFY(save(QStringLiteral("home-sync")));
}

void TestHomeScreens::search()
{
    QVERIFY(started());
    m_tab->host()->slotSearchStart(QStringLiteral("有理数"));
    QVERIFY(m_tab->waitForPage("view/search/desktop_index.html"));
    QVERIFY(m_tab->waitForCalls("receiveSearchInfoByQt", 1));
    QVERIFY(!m_tab->home()->plateArea()->isVisible());
    QVERIFY(save(QStringLiteral("home-search")));
}

void TestHomeScreens::saving()
{
    QVERIFY(started());
    QTemporaryDir target;
    // The replaced prompt answers with a path at once; a real file dialog would block the test.
    // The lambda refers to the local folder, which therefore has to exist for as long as the
    // prompt can be called.
    m_tab->home()->setSaveFileNamePrompt([&target](QWidget*, const QString&, const QString&, const QString&) {
        return target.filePath(QStringLiteral("lesson.mp3"));
    });
    // The file comes slowly, half of it first.
    QVERIFY(StandIn::shared().setFault(m_tab->scope(), QStringLiteral("/static/audio.mp3"), QStringLiteral("delay"), 4000, 1));
    m_tab->click("btn-saveas");
    MyProgressBar* bar = m_tab->home()->progressBar();
    QVERIFY(bar->isVisible());
    // Progress is reported by hand so that the picture shows a known value: 3 of 5 parts is 60%.
    // The amounts, 3221225472 and 5368709120 bytes, are beyond a 32-bit int, so a percentage
    // calculated in int would come out wrong.
    emit ContextTask::getInstance()->sigSaveAsUpdateProgress(3 * (qint64(1) << 30), 5 * (qint64(1) << 30));
    QCOMPARE(bar->findChild<QProgressBar*>()->text(), QStringLiteral("60%"));
    QVERIFY(save(QStringLiteral("home-saving")));
    // Waiting for the bar to go lets the delayed save end while the target folder still exists.
    QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), 20000);
}

void TestHomeScreens::errorPage()
{
    QVERIFY(started());
    // Selecting plate 17 leads to the error page instead of a catalogue page.
    m_tab->home()->slotButtonPlateSelect(17);
    QVERIFY(HomeTab::waitFor([this] { return m_tab->home()->webView()->bridgedUrl().toString() == HomeWebView::kErrorPage; }));
    QVERIFY(save(QStringLiteral("home-error-page")));
}

void TestHomeScreens::paymentCode()
{
    QVERIFY(started());
    m_tab->click("btn-buy-88");
    // Both conditions are awaited together, so the picture is taken of a window that already has
    // its order.
    QTRY_VERIFY_WITH_TIMEOUT(m_pay->isVisible() && !m_pay->tradeNumber().isEmpty(), 15000);
    QVERIFY(QTest::qWaitForWindowExposed(m_pay.get()));
    QVERIFY(save(QStringLiteral("pay-code")));
}

void TestHomeScreens::expiredCode()
{
    QVERIFY(started());
    // The short interval is set before the purchase, so the code that comes next expires well
    // within the wait below.
    m_pay->setExpiryIntervalForTesting(200);
    m_tab->click("btn-buy-88");
    QTRY_VERIFY_WITH_TIMEOUT(m_pay->findChild<QPushButton*>("pushButton_reload")->isVisible(), 15000);
    QVERIFY(save(QStringLiteral("pay-expired")));
}

void TestHomeScreens::paidResult()
{
    QVERIFY(started());
    m_tab->click("btn-buy-88");
    QTRY_VERIFY_WITH_TIMEOUT(m_pay->isVisible() && !m_pay->tradeNumber().isEmpty(), 15000);
    // The code's address is rebuilt from the trade number with a "P" in front, and pay() sends
    // that token. The payment has to be in before the button is clicked, because the result
    // expected below is that of a paid order.
    QVERIFY(pay(QStringLiteral("weixin://wxpay/bizpayurl?pr=P") + m_pay->tradeNumber()));
    m_pay->findChild<QPushButton*>("pushButton_payOver")->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_pay->findChild<QWidget*>("widget_result")->isVisible(), 15000);
    QCOMPARE(m_pay->findChild<QLabel*>("label_resultMsg")->text(), QStringLiteral("支付成功"));
    QVERIFY(save(QStringLiteral("pay-paid")));
}

void TestHomeScreens::orderNotice()
{
    QVERIFY(started());
    m_tab->click("btn-buy-89");
    MyMessageBox* notice = m_tab->home()->orderNotice();
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 15000);
    // The notice has to be on the screen before its picture is taken; being visible to Qt alone
    // does not ensure that.
    QVERIFY(QTest::qWaitForWindowExposed(notice));
    QVERIFY(save(QStringLiteral("order-notice")));
}

QTEST_MAIN(TestHomeScreens)
#include "tst_homescreens.moc"
