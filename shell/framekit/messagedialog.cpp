/*
 * Shows a frameless message box of fixed size and reports the answer through the dialog result.
 * The constructor builds the widgets, then sets the window flags and the looks, and last
 * subscribes to the observer; the setters then adjust texts and buttons before the box is shown.
 * Yes ends in accept(), while cancel, close and the observer's notification end in reject(). The
 * destructor undoes the subscription and sends a notification of its own. paintEvent() draws the
 * body and its shadow, and the layout margins leave room for both.
 */
#include "shell/framekit/messagedialog.h"

#include "shell/framekit/painterwidget.h"
#include "shell/framekit/shellresources.h"

#include "core/bus/globalobserver.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The first key is listened to while the box exists, the second is sent from the destructor.
const QString kEyeCareTip = QStringLiteral("EyeCareTip");
const QString kEnableVlcPlayer = QStringLiteral("EnableVlcPlayer");
// Both the first caption of the yes button and the one a click on it puts back.
const QString kYes = QStringLiteral("确定");

QFont formFont()
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(10);
    return font;
}

}  // namespace

MessageDialog::MessageDialog(QWidget* parent)
    : QDialog(parent)
{
    // Comes first because the style sheets below name pictures in the resources.
    ShellResources::ensureLoaded();
    buildForm();
    // Replaces the whole set of flags, including the dialog type QDialog chose. Changing flags
    // hides a visible window, so this belongs before the box is shown.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    // Lets the 10 pixel border outside the body show what lies behind the window; the
    // half-transparent shadow rings need that.
    setAttribute(Qt::WA_TranslucentBackground);
    // With this attribute exec() deletes the box before it returns. Create the box with new, and
    // do not touch the pointer after exec().
    setAttribute(Qt::WA_DeleteOnClose);

    // The four numbers cut the picture from the top, right, bottom and left, and the middle that
    // remains fills the button. On a strip 64 wide, "0 48 0 0" leaves x 0 to 15, "0 32 0 16"
    // leaves 16 to 31 and "0 16 0 32" leaves 32 to 47.
    m_pushButtonClose->setStyleSheet(QStringLiteral(
        "QPushButton{border-image:url(:/new/icon/titleImage/homeclose.png) 0 48 0 0;border-top-right-radius:3px;}"
        "QPushButton:hover{border-image:url(:/new/icon/titleImage/homeclose.png) 0 32 0 16;}"
        "QPushButton:pressed{border-image:url(:/new/icon/titleImage/homeclose.png) 0 16 0 32;}"));
    m_labelSubInfo->setText(QString());
    // A hidden label takes no room in the layout; setSubInfo() shows it once there is text.
    m_labelSubInfo->hide();
    m_labelSubInfo->setWordWrap(true);
    m_labelSubInfo->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_widgetInfo->setColor(32, 32, 32, 255);
    m_widgetInfo->setFullWidth(true);

    // SLOT() passes the slot's name as text, so renaming the slot still compiles here and goes
    // wrong only at run time.
    globalObserver::instance()->attach(kEyeCareTip, this, SLOT(on_pushButton_close_clicked()));
}

MessageDialog::~MessageDialog()
{
    // Uses the same key and object as attach(), and comes first so that the dying box is
    // unsubscribed before a further notification goes out.
    globalObserver::instance()->detach(kEyeCareTip, this);
    globalObserver::instance()->notify(kEnableVlcPlayer);
}

void MessageDialog::buildForm()
{
    setObjectName(QStringLiteral("MessageDialog"));
    setWindowTitle(QStringLiteral("Dialog"));
    resize(460, 260);
    // Equal minimum and maximum sizes stop the user from resizing the box.
    setMinimumSize(460, 260);
    setMaximumSize(460, 260);
    const QFont font = formFont();
    const QString buttonStyle = QStringLiteral(
        "QPushButton{color:white;background-color:rgb(45, 183, 255);border-radius:18px;}"
        "QPushButton:hover{background-color:rgb(47, 172, 237);}"
        "QPushButton:pressed{background-color:rgb(14, 135, 228);padding-left:3px;padding-top:3px;}");

    m_verticalLayout = new QVBoxLayout(this);
    m_verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_verticalLayout->setSpacing(0);
    // The body is painted 10 pixels inside the widget. The side margins match that inset exactly,
    // while 20 above and 30 below leave 10 and 20 inside the body.
    m_verticalLayout->setContentsMargins(10, 20, 10, 30);

    m_widgetTitle = new QWidget(this);
    m_widgetTitle->setObjectName(QStringLiteral("widget_title"));
    m_widgetTitle->setFixedHeight(46);
    auto* titleLayout = new QVBoxLayout(m_widgetTitle);
    titleLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(10, 0, 10, 0);
    m_horizontalLayout3 = new QHBoxLayout;
    m_horizontalLayout3->setObjectName(QStringLiteral("horizontalLayout_3"));
    m_horizontalLayout3->setSpacing(0);
    m_horizontalLayout3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_labelTitle = new QLabel(m_widgetTitle);
    m_labelTitle->setObjectName(QStringLiteral("label_title"));
    m_labelTitle->setFont(font);
    m_labelTitle->setStyleSheet(QStringLiteral("color:white;background-color:transparent;"));
    m_horizontalLayout3->addWidget(m_labelTitle);
    m_horizontalLayout3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pushButtonClose = new QPushButton(m_widgetTitle);
    m_pushButtonClose->setObjectName(QStringLiteral("pushButton_close"));
    m_pushButtonClose->setFixedSize(16, 16);
    m_pushButtonClose->setFlat(true);
    m_pushButtonClose->setCursor(Qt::PointingHandCursor);
    m_pushButtonClose->setFont(QFont(QStringLiteral("Agency FB")));
    m_pushButtonClose->setFocusPolicy(Qt::NoFocus);
    m_horizontalLayout3->addWidget(m_pushButtonClose);
    // The close button's width on the left as well, so that the title sits over the middle.
    m_horizontalLayout3->setContentsMargins(m_pushButtonClose->width(), 0, 0, 0);
    titleLayout->addLayout(m_horizontalLayout3);
    m_verticalLayout->addWidget(m_widgetTitle);

    m_widgetInfo = new PainterWidget(this);
    m_widgetInfo->setObjectName(QStringLiteral("widget_info"));
    m_widgetInfo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* infoLayout = new QVBoxLayout(m_widgetInfo);
    infoLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    infoLayout->setSpacing(10);
    infoLayout->setContentsMargins(20, 20, 20, 20);
    m_labelMainInfo = new QLabel(m_widgetInfo);
    m_labelMainInfo->setObjectName(QStringLiteral("label_mainInfo"));
    m_labelMainInfo->setFont(font);
    m_labelMainInfo->setStyleSheet(QStringLiteral("color:white;background-color:transparent;"));
    m_labelMainInfo->setAlignment(Qt::AlignCenter);
    infoLayout->addWidget(m_labelMainInfo);
    m_labelSubInfo = new QLabel(m_widgetInfo);
    m_labelSubInfo->setObjectName(QStringLiteral("label_subInfo"));
    m_labelSubInfo->setFont(font);
    m_labelSubInfo->setStyleSheet(QStringLiteral("color:rgb(180,182,184);background-color:transparent;"));
    infoLayout->addWidget(m_labelSubInfo);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttonRow->setSpacing(30);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pushButtonYes = new QPushButton(kYes, m_widgetInfo);
    m_pushButtonYes->setObjectName(QStringLiteral("pushButton_yes"));
    m_pushButtonCancel = new QPushButton(QStringLiteral("取消"), m_widgetInfo);
    m_pushButtonCancel->setObjectName(QStringLiteral("pushButton_cancel"));
    // The row has 460 - 20 - 40 = 400 pixels. Two buttons of 132 and three gaps of 30 use 354,
    // which leaves 46 for the two spacers; wider buttons or gaps soon run out of room.
    for (QPushButton* button : {m_pushButtonYes, m_pushButtonCancel}) {
        button->setFixedSize(132, 36);
        button->setFont(font);
        button->setCursor(Qt::PointingHandCursor);
        button->setFlat(true);
        button->setStyleSheet(buttonStyle);
        buttonRow->addWidget(button);
    }
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    infoLayout->addLayout(buttonRow);
    m_verticalLayout->addWidget(m_widgetInfo);

    connect(m_pushButtonYes, &QPushButton::clicked, this, &MessageDialog::on_pushButton_yes_clicked);
    connect(m_pushButtonClose, &QPushButton::clicked, this, &MessageDialog::on_pushButton_close_clicked);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &MessageDialog::on_pushButton_cancel_clicked);
}

void MessageDialog::setTitle(const QString& title)
{
    m_labelTitle->setText(title);
}

void MessageDialog::setMainInfo(const QString& text)
{
    m_labelMainInfo->setText(text);
}

void MessageDialog::setSubInfo(const QString& text)
{
    m_labelSubInfo->setText(text);
    // Empty text hides the label again, so the main text gets its space back.
    m_labelSubInfo->setVisible(!text.isEmpty());
}

void MessageDialog::setYesText(const QString& text)
{
    m_pushButtonYes->setText(text);
}

void MessageDialog::setCancelText(const QString& text)
{
    m_pushButtonCancel->setText(text);
}

void MessageDialog::setCancelStyle(const QString& styleSheet)
{
    // Replaces the button's whole sheet, so the new one must bring its own hover and pressed
    // rules.
    m_pushButtonCancel->setStyleSheet(styleSheet);
}

void MessageDialog::hideCancelButton()
{
    // The spacers on both sides then centre the yes button by itself.
    m_pushButtonCancel->hide();
}

void MessageDialog::wrapMainInfo()
{
    // Long text breaks into lines and starts at the top left instead of the centre. No setter here
    // switches back.
    m_labelMainInfo->setWordWrap(true);
    m_labelMainInfo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
}

void MessageDialog::on_pushButton_yes_clicked()
{
    // A caption from setYesText() lasts until this click. It is reset before accept(), which ends
    // the dialog.
    if (m_pushButtonYes->text() != kYes)
        m_pushButtonYes->setText(kYes);
    accept();
}

void MessageDialog::on_pushButton_close_clicked()
{
    // Reached by the close button and by the observer's notification alike, so it must not rely on
    // a click having happened.
    reject();
}

void MessageDialog::on_pushButton_cancel_clicked()
{
    reject();
}

void MessageDialog::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath body;
    body.addRoundedRect(QRectF(10, 10, width() - 20, height() - 20), 3, 3);
    painter.fillPath(body, QColor(38, 43, 48));
    painter.setBrush(Qt::NoBrush);
    // Ten outlines, one pixel apart, grow from the body's edge to one pixel short of the widget's
    // edge. Opacity falls with the square root: 150 at ring 0, 100 at ring 1, 50 at ring 4 and 0
    // at ring 9. An eleventh ring would get a negative value.
    for (int i = 0; i < 10; ++i) {
        QColor ring(0, 0, 0);
        ring.setAlpha(int(150 - 50 * std::sqrt(double(i))));
        painter.setPen(QPen(ring, 1));
        painter.drawRoundedRect(QRectF(10 - i, 10 - i, width() - 20 + 2 * i, height() - 20 + 2 * i), 3, 3);
    }
    // The painter must be finished before the base class handler runs, as a widget allows one
    // active painter at a time.
    painter.end();
    QDialog::paintEvent(event);
}
