/*
 * Runs a modal payment dialog with two pages, a code to scan and a result, one visible at a time.
 * A code enters through slotQRcodeContent(), which stores its trade number, paints it, shows the
 * dialog and starts the expiry timer. The pay-over button sends the stored number to ContextTask,
 * and slotQueryOrderStateReply() turns to the result page only for a reply with that number. When
 * the timer fires, an overlay covers the code; clicking it, or going back from an unpaid result,
 * emits sigReloadQRcode, and a new code enters through the same slot.
 */
#include "shell/scanpaywidget.h"

#include "core/context/contexttask.h"
#include "shell/dialogtitlebar.h"
#include "shell/framekit/mytitlebar.h"
#include "shell/qrcodepainter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const int kWidth = 480;
const int kHeight = 500;
const QSize kCodeSize(160, 160);
const int kWxMargin = 4;
const char* const kPlaceholderText = "乘风破浪会有时,直挂云帆济沧海!";
// slotQRcodeContent() compares its qrcodeType with these two exactly, upper case included.
const char* const kPayKindWx = "WX";
const char* const kPayKindZfb = "ZFB";
// The Chinese texts here are UTF-8 bytes, so they must go through QString::fromUtf8();
// QLatin1String would garble them.
const char* const kTitlePay = "扫码支付";
const char* const kPaid = "支付成功";
const char* const kNotPaid = "支付尚未完成";

}  // namespace

// Stands outside the unnamed namespace because Q_INIT_RESOURCE declares an external function and
// cannot be used inside a namespace.
static void registerPayImages()
{
    Q_INIT_RESOURCE(payimages);
}

ScanPayWidget::ScanPayWidget(QWidget* parent)
    : BaseWindow(parent)
{
    static bool imagesLoaded = false;
    if (!imagesLoaded) {
        imagesLoaded = true;
        registerPayImages();
    }
    // Must come before the rest of the constructor: the page, label and button pointers used below
    // are null until buildForm() fills them.
    buildForm();
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::Tool);
    // Qt applies a change of modality only to a hidden window, so this is set here, before
    // slotQRcodeContent() first shows the dialog.
    setWindowModality(Qt::ApplicationModal);
    setMouseTracking(true);

    m_tradeNumber.clear();
    m_expiryTimer.setInterval(kExpiryMs);
    // The timer repeats: if no new code arrives after a reload request, the overlay comes back one
    // interval later.
    m_expiryTimer.setSingleShot(false);
    m_reloadButton = new QPushButton(this);
    m_reloadButton->setObjectName(QStringLiteral("pushButton_reload"));
    // The overlay is in no layout, so its place repeats the form's numbers: the title ends at 11 +
    // 39 = 50, the side margins leave 480 - 20 = 460, and the bottom margin leaves 500 - 50 - 8 =
    // 442. Change them together.
    m_reloadButton->setGeometry(10, 50, 460, 442);
    m_reloadButton->setCursor(Qt::PointingHandCursor);
    m_reloadButton->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/new/icon/image/scanPay_reload.png);}"));
    m_reloadButton->hide();
    m_expiryLabel = new QLabel(QStringLiteral("二维码已过期请点击刷新"), this);
    m_expiryLabel->setObjectName(QStringLiteral("label_overdue"));
    m_expiryLabel->setGeometry(135, 162, 300, 40);
    QFont expiryFont(QStringLiteral("Microsoft YaHei"), 12);
    expiryFont.setWeight(75);
    m_expiryLabel->setFont(expiryFont);
    m_expiryLabel->setStyleSheet(QStringLiteral("QLabel{color: rgb(255, 255, 255);}"));
    // A click on the text is a click on the overlay under it.
    m_expiryLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_expiryLabel->hide();

    // Hiding the panel also hides the code label inside it, but the caption is the panel's sibling
    // and has to be hidden separately.
    m_widgetZfb->hide();
    m_labelZfb->hide();
    m_widgetCode->show();
    m_widgetResult->hide();
    paintCode(m_labelWxCode, QString::fromUtf8(kPlaceholderText), kWxMargin);

    connect(&m_expiryTimer, &QTimer::timeout, this, &ScanPayWidget::slotQRcodeOverdue);
    connect(m_reloadButton, &QPushButton::clicked, this, &ScanPayWidget::slotReloadQRcode);
    connect(ContextTask::getInstance(), &ContextTask::sigQueryOrderStateReply, this,
            &ScanPayWidget::slotQueryOrderStateReply);
    // These slots carry names that Qt's connectSlotsByName() would match to the buttons. They are
    // connected by hand here, so calling that function as well would run each of them twice per
    // click.
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &ScanPayWidget::on_pushButton_cancel_clicked);
    connect(m_pushButtonPayOver, &QPushButton::clicked, this, &ScanPayWidget::on_pushButton_payOver_clicked);
    connect(m_pushButtonResultOK, &QPushButton::clicked, this, &ScanPayWidget::on_pushButton_resultOK_clicked);
    connect(m_pushButtonResultBack, &QPushButton::clicked, this, &ScanPayWidget::on_pushButton_resultBack_clicked);

    // width() is already 480 here, because buildForm() has resized the window; centring below
    // relies on that size too.
    placeDialogTitleBar(titleBar, width(), 11, QColor(255, 255, 255, 0), MyTitleBar::TitleCloseOnly);
    connect(titleBar, &MyTitleBar::signalButtonCloseClicked, this, &ScanPayWidget::slotPushButtonCloseClicked);
    centerOnScreen();
}

// --- the form ---

QPushButton* ScanPayWidget::makeButton(QWidget* parent, const char* name, const QString& text, bool blue)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(145, 40);
    button->setFont(QFont(QStringLiteral("微软雅黑"), 11));
    button->setCursor(Qt::PointingHandCursor);
    // The radius of 20 is half the fixed height of 40, which makes the ends of the button half
    // circles.
    button->setStyleSheet(
        blue ? QStringLiteral("QPushButton{color:white;background-color:rgb(45, 183, 255);border-radius:20px;}"
                              "QPushButton:hover{background-color:rgb(2, 167, 255);}"
                              "QPushButton:pressed{background-color:rgb(0, 133, 204);}")
             : QStringLiteral("QPushButton{color:white;background-color:rgb(142,142,142);border-radius:20px;}"
                              "QPushButton:hover{background-color:rgb(128,128,128);}"
                              "QPushButton:pressed{background-color:rgb(105,105,105);}"));
    return button;
}

void ScanPayWidget::buildForm()
{
    setObjectName(QStringLiteral("ScanPayWidget"));
    resize(kWidth, kHeight);
    setMinimumSize(kWidth, kHeight);
    setMaximumSize(482, 747);
    setWindowTitle(QString::fromUtf8(kTitlePay));
    setFont(QFont(QStringLiteral("微软雅黑")));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 11, 10, 8);
    layout->setSpacing(0);
    m_labelTitle = new QLabel(QString::fromUtf8(kTitlePay), this);
    m_labelTitle->setObjectName(QStringLiteral("label_title"));
    m_labelTitle->setFixedHeight(39);
    m_labelTitle->setFont(QFont(QStringLiteral("微软雅黑"), 12));
    m_labelTitle->setStyleSheet(QStringLiteral("color:white;"));
    m_labelTitle->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_labelTitle);
    // Both pages share one layout. A hidden widget takes no room in it, so hiding one page and
    // showing the other swaps them in place.
    m_widgetCode = buildCodePage();
    layout->addWidget(m_widgetCode);
    m_widgetResult = buildResultPage();
    layout->addWidget(m_widgetResult);
}

// Builds a column of a framed code label above its caption, as a child of m_widgetEwm, which must
// exist by then. The two labels go back through `code` and `captionLabel`; the panel between them
// is reachable only by its object name.
QWidget* ScanPayWidget::buildCodePanel(const char* panelName, const char* codeName, const QString& background,
                                       const char* captionName, const QString& caption, QLabel** code,
                                       QLabel** captionLabel)
{
    auto* column = new QWidget(m_widgetEwm);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(6);
    auto* panel = new QWidget(column);
    panel->setObjectName(QLatin1String(panelName));
    // The 160-pixel code label at (10, 40) leaves 11 pixels on the right and 210 - 200 = 10 below;
    // the 40 above it belong to the background picture.
    panel->setFixedSize(181, 210);
    // The selector names the panel itself; a plain QWidget rule would also put the picture on the
    // code label inside.
    panel->setStyleSheet(QStringLiteral("QWidget#%1{border-image:url(%2);}").arg(QLatin1String(panelName), background));
    *code = new QLabel(panel);
    (*code)->setObjectName(QLatin1String(codeName));
    (*code)->setFixedSize(kCodeSize);
    (*code)->move(10, 40);
    columnLayout->addWidget(panel);
    *captionLabel = new QLabel(caption, column);
    (*captionLabel)->setObjectName(QLatin1String(captionName));
    (*captionLabel)->setFont(QFont(QStringLiteral("微软雅黑"), 9));
    (*captionLabel)->setStyleSheet(QStringLiteral("color:rgb(164, 164, 164);"));
    (*captionLabel)->setAlignment(Qt::AlignCenter);
    columnLayout->addWidget(*captionLabel);
    return column;
}

QWidget* ScanPayWidget::buildCodePage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("widget_code"));
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(8);
    layout->setContentsMargins(18, 10, 18, 25);

    m_label = new QLabel(QStringLiteral("请扫下列二维码支付购买此课程,支付过程中请勿关闭此弹窗"), page);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setFont(QFont(QStringLiteral("微软雅黑"), 10));
    m_label->setStyleSheet(QStringLiteral("color:white;"));
    m_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_label);
    m_label2 = new QLabel(page);
    m_label2->setObjectName(QStringLiteral("label_2"));
    m_label2->setTextFormat(Qt::RichText);
    m_label2->setText(QStringLiteral("<html><head/><body><p><span style=\" color:#;\">"
                                     "您将购买的商品为虚拟内容服务，购买后不支持退订、转让、退换，请斟酌确认。"
                                     "</span></p></body></html>"));
    m_label2->setStyleSheet(QStringLiteral("color:rgb(164, 164, 164);"));
    m_label2->setWordWrap(true);
    m_label2->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_label2);

    m_widgetEwm = new QWidget(page);
    m_widgetEwm->setObjectName(QStringLiteral("widget_ewm"));
    auto* row = new QHBoxLayout(m_widgetEwm);
    // Both panels barely fit: 480 less the margins of the window (20), the page (36) and this row
    // (30) leaves 394, and 181 + 30 + 181 takes 392.
    row->setSpacing(30);
    row->setContentsMargins(15, 5, 15, 0);
    row->addStretch();
    QWidget* zfb = buildCodePanel("widget_zfb", "label_zfbCode", QStringLiteral(":/new/icon/image/scanPay_zfb.png"),
                                  "label_zfb", QStringLiteral("扫一扫支付宝支付"), &m_labelZfbCode, &m_labelZfb);
    // The name must equal the panelName passed above, or findChild() returns null and the
    // constructor's hide() call has no panel.
    m_widgetZfb = zfb->findChild<QWidget*>(QStringLiteral("widget_zfb"));
    row->addWidget(zfb);
    QWidget* wx = buildCodePanel("widget_wx", "label_wxCode", QStringLiteral(":/new/icon/image/scanPay_wx.png"),
                                 "label_wx", QStringLiteral("扫一扫微信支付"), &m_labelWxCode, &m_labelWx);
    m_widgetWx = wx->findChild<QWidget*>(QStringLiteral("widget_wx"));
    row->addWidget(wx);
    row->addStretch();
    layout->addWidget(m_widgetEwm);
    layout->addStretch();

    m_widgetScanButton = new QWidget(page);
    m_widgetScanButton->setObjectName(QStringLiteral("widget_scanButton"));
    m_widgetScanButton->setFixedHeight(60);
    auto* buttons = new QHBoxLayout(m_widgetScanButton);
    buttons->setSpacing(40);
    buttons->addStretch();
    m_pushButtonCancel = makeButton(m_widgetScanButton, "pushButton_cancel", QStringLiteral("取消"), false);
    buttons->addWidget(m_pushButtonCancel);
    m_pushButtonPayOver = makeButton(m_widgetScanButton, "pushButton_payOver", QStringLiteral("支付完成"), true);
    buttons->addWidget(m_pushButtonPayOver);
    buttons->addStretch();
    layout->addWidget(m_widgetScanButton);
    return page;
}

QWidget* ScanPayWidget::buildResultPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("widget_result"));
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(15);
    layout->setContentsMargins(10, 84, 10, 79);
    m_labelResultImage = new QLabel(page);
    m_labelResultImage->setObjectName(QStringLiteral("label_resultImage"));
    m_labelResultImage->setFixedSize(128, 128);
    m_labelResultImage->setStyleSheet(
        QStringLiteral("QLabel#label_resultImage{border-image:url(:/new/icon/image/scanPay_resultWrong.png);}"));
    layout->addWidget(m_labelResultImage, 0, Qt::AlignHCenter);
    m_labelResultMsg = new QLabel(QString::fromUtf8(kNotPaid), page);
    m_labelResultMsg->setObjectName(QStringLiteral("label_resultMsg"));
    m_labelResultMsg->setFont(QFont(QStringLiteral("微软雅黑"), 18));
    m_labelResultMsg->setStyleSheet(QStringLiteral("color:white;"));
    m_labelResultMsg->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_labelResultMsg);
    layout->addStretch();
    // Both buttons start out visible; slotQueryOrderStateReply() leaves just one of them before
    // the page is seen.
    m_pushButtonResultOK = makeButton(page, "pushButton_resultOK", QStringLiteral("确定"), true);
    layout->addWidget(m_pushButtonResultOK, 0, Qt::AlignHCenter);
    m_pushButtonResultBack = makeButton(page, "pushButton_resultBack", QStringLiteral("返回支付"), true);
    layout->addWidget(m_pushButtonResultBack, 0, Qt::AlignHCenter);
    return page;
}

void ScanPayWidget::paintCode(QLabel* label, const QString& text, int margin)
{
    // The label has a fixed size, so size() is right even before the layout has run.
    const QImage image = QrCodePainter::paint(text, label->size(), margin);
    if (image.isNull())
        return;  // the label keeps its picture
    label->setPixmap(QPixmap::fromImage(image));
    label->show();
}

// --- painting and hiding ---

void ScanPayWidget::paintEvent(QPaintEvent* event)
{
    BaseWindow::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(QColor(32, 32, 32), 1));
    // Lies at y = 50, where the title label ends (11 + 39), and is drawn after the base class so
    // that its painting does not cover the line.
    painter.drawLine(11, 50, width() - 11, 50);
}

void ScanPayWidget::hideEvent(QHideEvent* event)
{
    // Cancel, close and the OK button all just call hide(), so this one place reports the end of
    // the dialog for each of them.
    BaseWindow::hideEvent(event);
    emit sigHide();
}

// --- the pages ---

void ScanPayWidget::hideOverlay()
{
    m_reloadButton->hide();
    m_expiryLabel->hide();
}

// Brings back the state a code is shown in, whatever was there before: the pay title instead of a
// result text, the code page, and no overlay.
void ScanPayWidget::showCodePage()
{
    m_labelTitle->setText(QString::fromUtf8(kTitlePay));
    m_widgetResult->hide();
    m_widgetCode->show();
    hideOverlay();
}

void ScanPayWidget::slotQRcodeContent(bool ret, QString outTradeNo, QString codeUrl, QString qrcodeType)
{
    // Cleared before the check, so after a failed request there is no current trade: the pay-over
    // button sends nothing and late replies no longer match.
    m_tradeNumber.clear();
    if (!ret)
        return;
    m_tradeNumber = outTradeNo;
    if (qrcodeType == QLatin1String(kPayKindWx))
        paintCode(m_labelWxCode, codeUrl, kWxMargin);
    else if (qrcodeType == QLatin1String(kPayKindZfb))
        paintCode(m_labelZfbCode, codeUrl, 0);
    // The dialog may still hold the result page of an earlier order, so the page is switched
    // before show() to keep that result from appearing.
    showCodePage();
    show();
    // Each code gets a full interval: one that arrives 50 seconds after the last expires 60
    // seconds from now, not 10. The interval passed to start() replaces the one set in the
    // constructor.
    m_expiryTimer.stop();
    m_expiryTimer.start(m_expiryMs);
}

void ScanPayWidget::slotQRcodeOverdue()
{
    // False on the result page and also while the whole dialog is hidden. The timer keeps running
    // in both cases, so a code closed after 30 seconds still gets here at 60 and must be ignored.
    if (!m_widgetCode->isVisible())
        return;
    // The order matters: the label is raised last so that its text lies on top of the button's
    // picture.
    m_reloadButton->show();
    m_reloadButton->raise();
    m_expiryLabel->show();
    m_expiryLabel->raise();
}

// Removes the overlay at once and leaves the old code and its trade number in place until
// slotQRcodeContent() replaces them.
void ScanPayWidget::slotReloadQRcode()
{
    hideOverlay();
    emit sigReloadQRcode();
}

// Only asks; the page changes when the answer reaches slotQueryOrderStateReply(). Without a
// current trade the click does nothing.
void ScanPayWidget::on_pushButton_payOver_clicked()
{
    if (!m_tradeNumber.isEmpty())
        ContextTask::queryOrderState(m_tradeNumber);
}

// Emptiness is tested separately because an empty number in the reply would equal an empty
// m_tradeNumber and pass for a match when no trade is current.
void ScanPayWidget::slotQueryOrderStateReply(bool paid, QString outTradeNo)
{
    // An answer about another trade (an earlier code, an earlier order) says nothing about this one.
    if (outTradeNo.isEmpty() || outTradeNo != m_tradeNumber)
        return;
    m_widgetCode->hide();
    m_widgetResult->show();
    const QString text = QString::fromUtf8(paid ? kPaid : kNotPaid);
    m_labelTitle->setText(text);
    m_labelResultMsg->setText(text);
    // Both buttons are set on every reply, since the one before may have left either visible. A
    // paid trade can only be confirmed, an unpaid one only taken back to the code.
    m_pushButtonResultBack->setVisible(!paid);
    m_pushButtonResultOK->setVisible(paid);
    m_labelResultImage->setStyleSheet(
        paid ? QStringLiteral("QLabel#label_resultImage{border-image:url(:/new/icon/image/scanPay_resultRight.png);}")
             : QStringLiteral("QLabel#label_resultImage{border-image:url(:/new/icon/image/scanPay_resultWrong.png);}"));
}

// Returns to the code page straight away and asks for a fresh code; the old one stays on show
// until that arrives.
void ScanPayWidget::on_pushButton_resultBack_clicked()
{
    showCodePage();
    emit sigReloadQRcode();
}

// Hides without destroying: the dialog, its trade number and its running timer stay as they are
// for the next code.
void ScanPayWidget::slotPushButtonCloseClicked()
{
    hide();
}

void ScanPayWidget::on_pushButton_cancel_clicked()
{
    hide();
}

void ScanPayWidget::on_pushButton_resultOK_clicked()
{
    hide();
}
