// The payment dialog wired to the home tab as the main window wires it, on the stand-in's
// catalogue page and orders: buying course 88 shows a code that zbarimg reads back as the
// stand-in's payment text, and paying it turns "支付完成" into "支付成功"; course 89 (bought
// already) gets the order notice instead; an order list a page tries to extend sends nothing; a
// late answer about an earlier trade changes nothing; the code expires into its overlay; and the
// codes as the two painters draw them.

#include "api/taskpool.h"
#include "core/context/contexttask.h"
#include "home/homelayoutwidget.h"
#include "home/homewidget.h"
#include "home/mymessagebox.h"
#include "shell/framekit/mytitlebar.h"
#include "shell/qrcodepainter.h"
#include "shell/scanpaywidget.h"
#include "tests/home/support/hometab.h"
#include "tests/shell/support/shellcontext.h"
#include "tests/support/signalrecorder.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"

#include <QPainter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

class TestScanPayWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void codesReadBack_data();
    void codesReadBack();
    void codeReplies();
    void buyingAndPaying();
    void boughtCourseGetsTheOrderNotice();
    void anExtendedOrderListSendsNothing();
    void lateAnswerForAnEarlierTradeChangesNothing();
    void codeExpiresIntoItsOverlay();

private:
    QPushButton* button(const char* name) const { return m_pay->findChild<QPushButton*>(QLatin1String(name)); }
    QString text(const char* name) const { return m_pay->findChild<QLabel*>(QLatin1String(name))->text(); }
    // What zbarimg reads in the picture (empty when it reads nothing).
    QString decode(const QImage& image) const;
    QString shownCode() const;
    // The pupil pays the code whose payment text is `codeUrl` with the phone.
    bool scan(const QString& codeUrl) const;
    bool waitForCode(const QString& tradeNumber) const;

    TempHome m_home;
    QTemporaryDir m_appDir;
    QTemporaryDir m_pictures;
    std::unique_ptr<HomeTab> m_tab;
    std::unique_ptr<ScanPayWidget> m_pay;
};

void TestScanPayWidget::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(StandIn::shared().isAvailable());
    QVERIFY2(!QStandardPaths::findExecutable("zbarimg").isEmpty(), "zbarimg (zbar-tools) is needed");
    QVERIFY(ShellContext::start(m_appDir.path()));
}

void TestScanPayWidget::init()
{
    m_pay = std::make_unique<ScanPayWidget>();
    if (QString(QTest::currentTestFunction()).startsWith(QLatin1String("code")) &&
        QString(QTest::currentTestFunction()) != QLatin1String("codeExpiresIntoItsOverlay"))
        return;
    m_tab = std::make_unique<HomeTab>(StandIn::uniqueScope(QStringLiteral("scanpay")));
    // As the main window wires them.
    connect(m_tab->host(), &HomeLayoutWidget::sigQRcodeContent, m_pay.get(), &ScanPayWidget::slotQRcodeContent);
    connect(m_pay.get(), &ScanPayWidget::sigReloadQRcode, m_tab->host(), &HomeLayoutWidget::sigReloadQRcode);
    QVERIFY(m_tab->start(7));
}

void TestScanPayWidget::cleanup()
{
    m_pay.reset();
    m_tab.reset();
}

QString TestScanPayWidget::decode(const QImage& image) const
{
    const QString path = m_pictures.filePath(QStringLiteral("code.png"));
    if (!image.save(path))
        return QStringLiteral("(not saved)");
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), { QStringLiteral("--raw"), QStringLiteral("-q"), path });
    if (!zbar.waitForFinished(20000))
        return QStringLiteral("(zbarimg hangs)");
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

QString TestScanPayWidget::shownCode() const
{
    const QPixmap code = m_pay->findChild<QLabel*>(QStringLiteral("label_wxCode"))->pixmap(Qt::ReturnByValue);
    return code.isNull() ? QString() : decode(code.toImage());
}

bool TestScanPayWidget::scan(const QString& codeUrl) const
{
    const QString token = QUrlQuery(QUrl(codeUrl).query()).queryItemValue(QStringLiteral("pr"));
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(StandIn::shared().apiBase(m_tab->scope()) + QStringLiteral("/wxpay/scan")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply* reply = manager.post(request, "pr=" + QUrl::toPercentEncoding(token));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    const bool done = finished.wait(10000);
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return done && answer.value(QStringLiteral("code")).toInt() == 10000;
}

bool TestScanPayWidget::waitForCode(const QString& tradeNumber) const
{
    return HomeTab::waitFor([this, tradeNumber] { return m_pay->isVisible() && m_pay->tradeNumber() == tradeNumber; });
}

void TestScanPayWidget::codesReadBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("margin");
    QTest::newRow("the placeholder, WeChat margin") << QStringLiteral("乘风破浪会有时,直挂云帆济沧海!") << 4;
    QTest::newRow("a payment text") << QStringLiteral("weixin://wxpay/bizpayurl?pr=PWX70000101") << 4;
    QTest::newRow("a text beyond version 2, no margin")
        << QStringLiteral("https://pay.velmora.example/qr?order=700001&trade=WX70000101&sign=") + QString(60, 'a') << 0;
    QTest::newRow("short") << QStringLiteral("WX") << 4;
}

void TestScanPayWidget::codesReadBack()
{
    QFETCH(QString, text);
    QFETCH(int, margin);
    const QImage image = QrCodePainter::paint(text, QSize(160, 160), margin);
    QCOMPARE(image.size(), QSize(160, 160));
    // The margin stays white; the symbol fills the rest, a finder pattern in each of three corners.
    if (margin)
        QCOMPARE(image.pixelColor(margin - 1, margin - 1), QColor(Qt::white));
    QCOMPARE(image.pixelColor(margin, margin), QColor(Qt::black));
    QCOMPARE(image.pixelColor(159 - margin, margin), QColor(Qt::black));
    // A reader wants white around the symbol: as the white panel under the label gives it.
    QImage onPanel(200, 200, QImage::Format_ARGB32);
    onPanel.fill(Qt::white);
    QPainter(&onPanel).drawImage(20, 20, image);
    QCOMPARE(decode(onPanel), text);
}

void TestScanPayWidget::codeReplies()
{
    // The dialog as built: the placeholder code, the code page, no trade.
    QVERIFY(!m_pay->isVisible());
    QCOMPARE(shownCode(), QStringLiteral("乘风破浪会有时,直挂云帆济沧海!"));
    QVERIFY(m_pay->findChild<QWidget*>("widget_zfb")->isHidden());
    QCOMPARE(m_pay->size(), QSize(480, 500));
    QCOMPARE(m_pay->windowTitle(), QStringLiteral("扫码支付"));

    SignalRecorder pay(m_pay.get(), { "sigReloadQRcode" });
    // A refused code: nothing shows, no trade.
    m_pay->slotQRcodeContent(false, "T0", "weixin://a", "WX");
    QVERIFY(!m_pay->isVisible());
    QCOMPARE(m_pay->tradeNumber(), QString());
    // A code of another kind: the dialog shows with the picture it had.
    m_pay->slotQRcodeContent(true, "T1", "weixin://other", "wx");
    QVERIFY(m_pay->isVisible());
    QCOMPARE(m_pay->tradeNumber(), QStringLiteral("T1"));
    QCOMPARE(shownCode(), QStringLiteral("乘风破浪会有时,直挂云帆济沧海!"));
    QVERIFY(m_pay->expiryTimer()->isActive());
    QCOMPARE(m_pay->expiryTimer()->interval(), ScanPayWidget::kExpiryMs);
    // A WeChat code.
    m_pay->slotQRcodeContent(true, "T2", "weixin://wxpay/bizpayurl?pr=PT2", "WX");
    QCOMPARE(shownCode(), QStringLiteral("weixin://wxpay/bizpayurl?pr=PT2"));
    // After a refused code, "支付完成" asks nothing.
    m_pay->slotQRcodeContent(false, QString(), QString(), QString());
    QCOMPARE(m_pay->tradeNumber(), QString());
    const int before = ContextTask::taskPoolForTesting()->threadPool()->activeThreadCount();
    button("pushButton_payOver")->click();
    QCOMPARE(ContextTask::taskPoolForTesting()->threadPool()->activeThreadCount(), before);
    // Closing: by the title bar, by "取消"; the hidden dialog says so.
    SignalRecorder frame(m_pay.get(), { "sigHide" });
    m_pay->findChild<MyTitleBar*>()->closeButton()->click();
    QVERIFY(!m_pay->isVisible());
    QCOMPARE(frame.count("sigHide"), 1);
    QCOMPARE(pay.total(), 0);
}

void TestScanPayWidget::buyingAndPaying()
{
    m_tab->click("btn-buy-88");
    QVERIFY(waitForCode("WX70000101"));
    // The order the stand-in got: one course, its ids as numbers.
    const QList<QStringList> orders = ShellContext::requestParams(m_tab->scope(), "/app/order/v2/get_order/v3");
    QCOMPARE(orders.size(), 1);
    QCOMPARE(orders.first().first(), QStringLiteral(R"(listJson=[{"dataId":88,"dataType":2}])"));
    QCOMPARE(m_tab->home()->currentOrderId(), QStringLiteral("700001"));
    // The code on show is the stand-in's payment text.
    const QString codeUrl = QStringLiteral("weixin://wxpay/bizpayurl?pr=PWX70000101");
    QImage panel = m_pay->findChild<QWidget*>("widget_wx")->grab().toImage();
    QCOMPARE(decode(panel), codeUrl);
    QCOMPARE(text("label_title"), QStringLiteral("扫码支付"));

    // Not paid yet.
    button("pushButton_payOver")->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_pay->findChild<QWidget*>("widget_result")->isVisible(), 15000);
    QCOMPARE(text("label_resultMsg"), QStringLiteral("支付尚未完成"));
    QVERIFY(button("pushButton_resultBack")->isVisible());
    QVERIFY(!button("pushButton_resultOK")->isVisible());
    // Back to payment: a fresh code for the same order.
    button("pushButton_resultBack")->click();
    QVERIFY(waitForCode("WX70000102"));
    QVERIFY(m_pay->findChild<QWidget*>("widget_code")->isVisible());
    QCOMPARE(shownCode(), QStringLiteral("weixin://wxpay/bizpayurl?pr=PWX70000102"));

    // Paid with the phone, then "支付完成".
    QVERIFY(scan(QStringLiteral("weixin://wxpay/bizpayurl?pr=PWX70000102")));
    button("pushButton_payOver")->click();
    QTRY_COMPARE_WITH_TIMEOUT(text("label_resultMsg"), QStringLiteral("支付成功"), 15000);
    QCOMPARE(text("label_title"), QStringLiteral("支付成功"));
    QVERIFY(button("pushButton_resultOK")->isVisible());
    QVERIFY(!button("pushButton_resultBack")->isVisible());
    button("pushButton_resultOK")->click();
    QVERIFY(!m_pay->isVisible());

    // The next purchase starts on the code page again.
    m_tab->click("btn-buy-88");
    QVERIFY(waitForCode("WX70000201"));
    QCOMPARE(text("label_title"), QStringLiteral("扫码支付"));
    QVERIFY(m_pay->findChild<QWidget*>("widget_code")->isVisible());
}

void TestScanPayWidget::boughtCourseGetsTheOrderNotice()
{
    SignalRecorder context(ContextTask::instance(), { "sigGetOrderReply", "sigOpenWebUrl" });
    MyMessageBox* notice = m_tab->home()->orderNotice();
    m_tab->click("btn-buy-89");
    QTRY_VERIFY(notice->isVisible());
    QTRY_COMPARE(context.count("sigGetOrderReply"), 2);  // "exists", then the refusal
    QVERIFY(!m_pay->isVisible());
    QCOMPARE(m_tab->home()->currentOrderId(), QString());
    QCOMPARE(notice->findChild<QLabel*>("label_2")->text(), QStringLiteral("检测到此课程已购买或存在未完成订单"));
    // Asked again while it shows: still the one notice.
    m_tab->click("btn-buy-89");
    QTRY_COMPARE(context.count("sigGetOrderReply"), 4);
    QCOMPARE(m_tab->home()->findChildren<MyMessageBox*>().size(), 1);
    QVERIFY(notice->isVisible());
    // "前往": the order page through a signed link, and the notice goes.
    notice->findChild<QPushButton*>("pushButton_goOrder")->click();
    QVERIFY(!notice->isVisible());
    QTRY_COMPARE(context.count("sigOpenWebUrl"), 1);
    const QString link = context.args("sigOpenWebUrl").at(1).toString();
    QVERIFY(link.startsWith(ShellContext::siteBase(m_tab->scope(), "passport") + "deskAutoLogin?"));
    QVERIFY(QUrl::fromPercentEncoding(link.toLatin1()).endsWith(m_tab->desktopBase() + "view/personal/my_order.html?over=1"));
    // The close button hides it, twice is harmless.
    m_tab->click("btn-buy-89");
    QTRY_VERIFY(notice->isVisible());
    notice->findChild<MyTitleBar*>()->closeButton()->click();
    notice->slotPushButtonCloseClicked();
    QVERIFY(!notice->isVisible());
}

void TestScanPayWidget::anExtendedOrderListSendsNothing()
{
    const QString json = QStringLiteral(R"({"dataId":"88},{\"dataId\":1","dataType":"2"})");
    QCOMPARE(m_tab->callBridge(QStringLiteral("receiveBuyNowByWeb"), json), QStringLiteral("ok"));
    QVERIFY(ContextTask::taskPoolForTesting()->threadPool()->waitForDone(10000));
    QCOMPARE(ShellContext::requestParams(m_tab->scope(), "/app/order/v2/get_order/v3").size(), 0);
    QVERIFY(!m_pay->isVisible());
}

void TestScanPayWidget::lateAnswerForAnEarlierTradeChangesNothing()
{
    m_tab->click("btn-buy-88");
    QVERIFY(waitForCode("WX70000101"));
    // A fresh code for the order (the expired one's overlay clicked): trade B.
    emit m_pay->sigReloadQRcode();
    QVERIFY(waitForCode("WX70000102"));
    // The pupil pays trade A after all, and its answer comes while trade B is on show.
    QVERIFY(scan(QStringLiteral("weixin://wxpay/bizpayurl?pr=PWX70000101")));
    SignalRecorder context(ContextTask::instance(), { "sigQueryOrderStateReply" });
    ContextTask::queryOrderState(QStringLiteral("WX70000101"));
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigQueryOrderStateReply"), 1, 15000);
    QCOMPARE(context.args("sigQueryOrderStateReply"), (QVariantList { true, "WX70000101" }));
    QVERIFY(m_pay->findChild<QWidget*>("widget_code")->isVisible());
    QVERIFY(!m_pay->findChild<QWidget*>("widget_result")->isVisible());
    QCOMPARE(text("label_title"), QStringLiteral("扫码支付"));
    // Trade B itself is not paid.
    button("pushButton_payOver")->click();
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigQueryOrderStateReply"), 2, 15000);
    QCOMPARE(text("label_resultMsg"), QStringLiteral("支付尚未完成"));
}

void TestScanPayWidget::codeExpiresIntoItsOverlay()
{
    m_pay->setExpiryIntervalForTesting(300);
    m_tab->click("btn-buy-88");
    QVERIFY(waitForCode("WX70000101"));
    QPushButton* overlay = m_pay->findChild<QPushButton*>("pushButton_reload");
    QLabel* expired = m_pay->findChild<QLabel*>("label_overdue");
    QTRY_VERIFY(overlay->isVisible());
    QVERIFY(expired->isVisible());
    QCOMPARE(expired->text(), QStringLiteral("二维码已过期请点击刷新"));
    QCOMPARE(overlay->geometry(), QRect(10, 50, 460, 442));
    // The buttons under it are out of reach.
    QPushButton* payOver = button("pushButton_payOver");
    QCOMPARE(m_pay->childAt(payOver->mapTo(m_pay.get(), payOver->rect().center())), static_cast<QWidget*>(overlay));
    // A click on it asks for a fresh code; the overlay goes at once.
    m_pay->setExpiryIntervalForTesting(ScanPayWidget::kExpiryMs);
    QTest::mouseClick(overlay, Qt::LeftButton);
    QVERIFY(!overlay->isVisible());
    QVERIFY(waitForCode("WX70000102"));
    QCOMPARE(shownCode(), QStringLiteral("weixin://wxpay/bizpayurl?pr=PWX70000102"));
    QVERIFY(!overlay->isVisible());
    // While the dialog is hidden the timer's ticks show nothing.
    m_pay->hide();
    m_pay->slotQRcodeOverdue();
    QVERIFY(!overlay->isVisible() && !m_pay->isVisible());
}

QTEST_MAIN(TestScanPayWidget)
#include "tst_scanpaywidget.moc"
