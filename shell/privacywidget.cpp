/*
 * Builds a fixed-size modal prompt and turns the user's choice into a signal. slotPrivacyShow()
 * centres and shows it; the agree button emits sigAgreeClicked(), while the other button and the
 * title bar's close button share one slot that emits sigDisagreeClicked(). Either way
 * closePrompt() runs after the signal. The policy link is a plain label, so an event filter
 * watches its mouse releases and opens the policy page, which leaves the prompt open.
 */
#include "shell/privacywidget.h"

#include "core/context/contexttask.h"
#include "shell/dialogtitlebar.h"
#include "shell/framekit/mytitlebar.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QFont yaHei(int pointSize, int weight = QFont::Normal)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(pointSize);
    font.setWeight(weight);
    return font;
}

// A positive maximumHeight turns on word wrap and caps the height together; the default of -1
// leaves a single line of free height. The long texts pass their own caps, for example 41 for
// label_msg5.
QLabel* messageLabel(QWidget* parent, const char* name, const QString& text, int maximumHeight = -1)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(yaHei(10));
    label->setStyleSheet(QStringLiteral("color:white;"));
    if (maximumHeight > 0) {
        label->setWordWrap(true);
        label->setMaximumHeight(maximumHeight);
    }
    return label;
}

}  // namespace

PrivacyWidget::PrivacyWidget(QWidget* parent)
    : BaseWindow(parent)
{
    // Comes first because the connections and the event filter below use the buttons and the label
    // it creates, and the title bar takes its width from the size it fixes.
    buildForm();
    makeModalPopup();
    placeDialogTitleBar(titleBar, width(), 11, QColor(255, 255, 255, 0), MyTitleBar::TitleCloseOnly);
    // Closing the prompt is declining it.
    connect(titleBar, &MyTitleBar::signalButtonCloseClicked, this, &PrivacyWidget::on_pushButton_disagree_clicked);
    connect(m_pushButtonAgree, &QPushButton::clicked, this, &PrivacyWidget::on_pushButton_agree_clicked);
    connect(m_pushButtonDisagree, &QPushButton::clicked, this, &PrivacyWidget::on_pushButton_disagree_clicked);
    // QLabel has no clicked signal, so eventFilter() does that work for the link.
    m_labelPrivacy->installEventFilter(this);
}

void PrivacyWidget::buildForm()
{
    setObjectName(QStringLiteral("PrivacyWidget"));
    setFixedSize(541, 600);
    setWindowTitle(QStringLiteral("Form"));

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    // The three blocks below have fixed heights of 60, 364 and 130. With two gaps of 10 they need
    // 574 of the window's 600 pixels, so a block can grow by 26 at most before the window must
    // grow too.
    outer->setSpacing(10);
    outer->setContentsMargins(40, 0, 40, 0);

    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("widget"));
    band->setFixedHeight(60);
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(0, 10, 0, 0);
    auto* title = new QLabel(QStringLiteral("隐私政策更新"), band);
    title->setObjectName(QStringLiteral("label_title"));
    // 75 is the value of QFont::Bold on the weight scale of 0 to 99.
    title->setFont(yaHei(16, 75));
    title->setStyleSheet(QStringLiteral("color:white;"));
    title->setAlignment(Qt::AlignCenter);
    bandLayout->addWidget(title);
    outer->addWidget(band);

    auto* messages = new QWidget(this);
    messages->setObjectName(QStringLiteral("widget_3"));
    messages->setFixedHeight(364);
    auto* messageLayout = new QVBoxLayout(messages);
    messageLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    messageLayout->setSpacing(16);
    messageLayout->setContentsMargins(0, 10, 0, 0);
    messageLayout->addWidget(messageLabel(messages, "label_msg1", QStringLiteral("为向您提供更好的服务和更有的客户体验。")));

    // One sentence is spread over three labels so that only its middle part looks and acts like a
    // link. Zero spacing makes them read as one line, and the stretch at the end keeps them
    // together at the left. The sentence runs on in label_msg4, broken by hand in the middle of a
    // word, so a change of wording or font size means choosing the break again.
    auto* linkLine = new QWidget(messages);
    linkLine->setObjectName(QStringLiteral("widget_4"));
    linkLine->setMaximumHeight(45);
    auto* linkRow = new QHBoxLayout(linkLine);
    linkRow->setSpacing(0);
    linkRow->setContentsMargins(0, 0, 0, 0);
    linkRow->addWidget(messageLabel(linkLine, "label_msg2", QStringLiteral("我们近期对")));
    m_labelPrivacy = new QLabel(QStringLiteral("《隐私政策》"), linkLine);
    m_labelPrivacy->setObjectName(QStringLiteral("label_privacy"));
    m_labelPrivacy->setFont(yaHei(10));
    m_labelPrivacy->setStyleSheet(QStringLiteral("color:rgb(45, 183, 255);"));
    m_labelPrivacy->setCursor(Qt::PointingHandCursor);
    linkRow->addWidget(m_labelPrivacy);
    linkRow->addWidget(messageLabel(linkLine, "label_msg3", QStringLiteral("进行了更新，为了保护您的相关权")));
    linkRow->addStretch();
    messageLayout->addWidget(linkLine);
    messageLayout->addWidget(messageLabel(messages, "label_msg4", QStringLiteral("益，请及时查看。")));
    messageLayout->addWidget(messageLabel(
        messages, "label_msg5",
        QStringLiteral("本次修订的内容主要包括更新部分定义、优化表述等，如有疑问请及时与客服联系。"), 41));
    messageLayout->addWidget(messageLabel(
        messages, "label_msg6",
        QStringLiteral("如果您继续使用Velmora提供的产品或服务，则视为您已经同意接受更新后的《隐私政策》的相关内容，"
                       "如果您不同意《隐私政策》的任何内容，请您立即停止使用Velmora提供的任何产品和服务。"),
        86));
    messageLayout->addWidget(messageLabel(
        messages, "label_msg7",
        QStringLiteral("为了保护您的相关权益，请及时查看。感谢您对我们服务的关注与支持，我们将一如既往地为能向您提供"
                       "更好的服务而不懈努力！"),
        63));
    // Takes up the height the texts leave free, so they stay packed at the top of the 364-pixel
    // block.
    messageLayout->addStretch();
    outer->addWidget(messages);

    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("widget_2"));
    buttons->setFixedHeight(130);
    auto* buttonColumn = new QVBoxLayout(buttons);
    buttonColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    buttonColumn->setSpacing(6);
    buttonColumn->setContentsMargins(0, 10, 0, 5);
    m_pushButtonAgree = new QPushButton(QStringLiteral("同意"), buttons);
    m_pushButtonAgree->setObjectName(QStringLiteral("pushButton_agree"));
    m_pushButtonAgree->setFixedSize(172, 47);
    m_pushButtonAgree->setFont(yaHei(11));
    m_pushButtonAgree->setCursor(Qt::PointingHandCursor);
    m_pushButtonAgree->setStyleSheet(QStringLiteral(
        "QPushButton{color:white;background-color:rgb(45, 183, 255);border-radius:18px;}"
        "QPushButton:hover{background-color:rgb(47, 172, 237);}"
        "QPushButton:pressed{background-color:rgb(14, 135, 228);}"));
    m_pushButtonDisagree = new QPushButton(QStringLiteral("再想想"), buttons);
    m_pushButtonDisagree->setObjectName(QStringLiteral("pushButton_disagree"));
    m_pushButtonDisagree->setFixedSize(61, 29);
    m_pushButtonDisagree->setFont(yaHei(10));
    m_pushButtonDisagree->setCursor(Qt::PointingHandCursor);
    m_pushButtonDisagree->setStyleSheet(QStringLiteral(
        "QPushButton{color:white;background-color:transparent;border:none;}"
        "QPushButton:hover{color:rgb(45, 183, 255);}"));
    buttonColumn->addWidget(m_pushButtonAgree, 0, Qt::AlignHCenter);
    buttonColumn->addWidget(m_pushButtonDisagree, 0, Qt::AlignHCenter);
    buttonColumn->addStretch();
    outer->addWidget(buttons);
}

void PrivacyWidget::closePrompt()
{
    close();
    // Frees the native window only; it does not delete the C++ object. The order matters, since
    // close() acts on a window that still exists.
    destroy(true, true);
}

void PrivacyWidget::on_pushButton_agree_clicked()
{
    // Sent before closing, so a directly connected receiver runs while the prompt is still open.
    emit sigAgreeClicked();
    closePrompt();
}

void PrivacyWidget::on_pushButton_disagree_clicked()
{
    emit sigDisagreeClicked();
    closePrompt();
}

void PrivacyWidget::slotPrivacyShow()
{
    // Placed before it is shown, so it does not jump on screen; the fixed size makes the centre
    // known by then.
    centerOnParent();
    show();
}

bool PrivacyWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The type test has to stand before the cast, which is valid only for mouse events; the &&
    // stops there for any other event. Acting on the release of the left button leaves right
    // clicks without effect.
    if (watched == m_labelPrivacy && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        QDesktopServices::openUrl(QUrl(ContextTask::userCenterBaseUrl() + QStringLiteral("view/miscellaneous/privacy.html")));
    }
    // The event is passed on even after the page was opened, so the base class decides whether the
    // label still receives it.
    return BaseWindow::eventFilter(watched, event);
}

void PrivacyWidget::paintEvent(QPaintEvent* event)
{
    // The base class paints first so that its background does not cover the line. The painter is
    // also created only afterwards, because a widget can have just one active painter at a time.
    BaseWindow::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(32, 32, 32));
    // The line keeps 11 pixels from each side, not the layout's 40: at a width of 541 it runs from
    // x 11 to 530, wider than the text.
    painter.drawLine(11, 65, width() - 11, 65);
}
