/*
 * Draws a bubble-shaped card and fills it with a user's details. The constructor builds the parts,
 * wires them and shows the card with placeholder texts. slotUserInfo then replaces the texts at
 * once and requests the photo, which arrives later in slotReplyPixmapLoad through the network
 * manager's finished signal. The painted outline and divider use fixed numbers that match the
 * margins and sizes set in buildForm, so the two have to change together.
 */
#include "shell/userwidget.h"

#include "shell/framekit/elidetext.h"
#include "shell/framekit/shellresources.h"
#include "shell/membershippage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QPushButton>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kDefaultPhoto = QStringLiteral(":/new/icon/image/defaultphotosquare.png");

QLabel* textLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedHeight(20);
    // Names, grades and schools come from the service: shown as they are, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

// A row with the label and a stretch after it.
QHBoxLayout* leftAligned(QLabel* label)
{
    // The row has no parent yet; the layout it is added to takes it over. The stretch keeps the
    // label at the width of its text instead of the whole column.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label);
    row->addStretch();
    return row;
}

}  // namespace

UserWidget::UserWidget(QWidget* parent)
    : QWidget(parent)
    , m_photoLoader(new QNetworkAccessManager(this))
{
    ShellResources::ensureLoaded();
    setWindowFlags(Qt::FramelessWindowHint);
    // The strip beside the notch is not painted, so the page below has to show through there.
    setAttribute(Qt::WA_TranslucentBackground);
    buildForm();
    m_labelUserName->setStyleSheet(QStringLiteral("QLabel{color:#2FB3FF;background-color:transparent;}"));
    const QString white = QStringLiteral("QLabel{color:#FFFFFF;background-color:transparent;}");
    m_labelUserGrade->setStyleSheet(white);
    m_labelUserSchool->setStyleSheet(white);
    const QString buttonStyle = QStringLiteral(
        "QPushButton{color:#D0D0D0; background-color:transparent;}QPushButton:hover{color:#2fb3ff;}"
        "QPushButton:pressed{color: #2fb3ff;}");
    m_pushButtonVip->setStyleSheet(buttonStyle);
    m_pushButtonLogout->setStyleSheet(buttonStyle);

    // The manager's signal covers every request made through it, so slotUserInfo does not connect
    // each reply.
    connect(m_photoLoader, &QNetworkAccessManager::finished, this, &UserWidget::slotReplyPixmapLoad);
    connect(m_pushButtonVip, &QPushButton::clicked, this, &UserWidget::on_pushButton_vip_clicked);
    connect(m_pushButtonLogout, &QPushButton::clicked, this, &UserWidget::on_pushButton_logout_clicked);
    showUserWidget();
}

void UserWidget::buildForm()
{
    setObjectName(QStringLiteral("UserWidget"));
    setWindowTitle(QStringLiteral("用户信息"));
    // paintEvent places the notch by fixed coordinates that suit this width.
    setFixedSize(340, 135);
    QFont font(QStringLiteral("微软雅黑"));
    setFont(font);

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    // The body starts below the notch.
    outer->setContentsMargins(0, 6, 0, 0);

    auto* top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout"));
    top->setSpacing(0);
    auto* photoColumn = new QVBoxLayout;
    photoColumn->setContentsMargins(20, 10, 0, 0);
    m_labelUserPhoto = new QLabel(this);
    m_labelUserPhoto->setObjectName(QStringLiteral("label_userPhoto"));
    m_labelUserPhoto->setFixedSize(75, 75);
    m_labelUserPhoto->setAlignment(Qt::AlignCenter);
    photoColumn->addWidget(m_labelUserPhoto);
    photoColumn->addStretch();
    top->addLayout(photoColumn);

    auto* texts = new QVBoxLayout;
    texts->setObjectName(QStringLiteral("verticalLayout_2"));
    texts->setSpacing(4);
    texts->setContentsMargins(20, 5, 0, 5);
    m_labelUserName = textLabel(this, "label_userName", QStringLiteral("尚未设置昵称"));
    m_labelUserGrade = textLabel(this, "label_userGrade", QStringLiteral("尚未设置年级"));
    m_labelUserSchool = textLabel(this, "label_userSchool", QStringLiteral("尚未设置学校") + QString(27, QLatin1Char('.')));
    m_labelUserSchool->setMinimumWidth(90);
    texts->addStretch();
    texts->addLayout(leftAligned(m_labelUserName));
    texts->addLayout(leftAligned(m_labelUserGrade));
    texts->addLayout(leftAligned(m_labelUserSchool));
    texts->addStretch();
    top->addLayout(texts, 1);
    outer->addLayout(top, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->setContentsMargins(10, 5, 10, 5);
    m_pushButtonVip = new QPushButton(QStringLiteral("我的会员"), this);
    m_pushButtonVip->setObjectName(QStringLiteral("pushButton_vip"));
    m_pushButtonLogout = new QPushButton(QStringLiteral("退出登录"), this);
    m_pushButtonLogout->setObjectName(QStringLiteral("pushButton_logout"));
    for (QPushButton* button : {m_pushButtonVip, m_pushButtonLogout}) {
        button->setFixedSize(75, 23);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
    }
    buttons->addWidget(m_pushButtonVip);
    buttons->addStretch();
    buttons->addWidget(m_pushButtonLogout);
    outer->addLayout(buttons);
}

// Puts the card 10 pixels from the parent's right edge: in a parent 1000 wide, x is 1000 - 340 -
// 10 = 650. Without a parent the assumed width is 350, which gives x = 0. The position is worked
// out only here, so it has to be called again after the parent has changed its width. Raising the
// card puts it above its sibling widgets.
void UserWidget::showUserWidget()
{
    const int parentWidth = parentWidget() ? parentWidget()->width() : width() + 10;
    setGeometry(parentWidth - width() - 10, 62, width(), height());
    show();
    raise();
}

void UserWidget::slotOpenMemberClicked()
{
    on_pushButton_vip_clicked();
}

// Either the signal or the browser is used for a click, never both; slotOpenMemberClicked takes
// the same path.
void UserWidget::on_pushButton_vip_clicked()
{
    if (MembershipPage::opensInsideClient()) {
        emit signalVipClicked();
        return;
    }
    MembershipPage::openInBrowser(this);
}

void UserWidget::on_pushButton_logout_clicked()
{
    emit signalLogoutClicked();
}

void UserWidget::slotUserInfo(bool ok, QMap<QString, QString> info)
{
    // The flag is not looked at: keys missing from the map give empty strings, which clear the
    // labels, and an empty photo address ends in the default picture.
    Q_UNUSED(ok)
    const QString avatar = info.value(QStringLiteral("viewAvatar"));
    m_labelUserName->setText(info.value(QStringLiteral("realname")));
    m_labelUserGrade->setText(info.value(QStringLiteral("gradeName")));
    const QString school = info.value(QStringLiteral("schoolNameText"));
    // Shortened with the label's own font, so the measured width fits what is drawn. The full name
    // stays available in the tool tip.
    m_labelUserSchool->setText(elideText(m_labelUserSchool->font(), school, kSchoolWidth));
    // A tool tip decides by itself whether a text is markup: the name goes in as a paragraph of
    // plain text.
    m_labelUserSchool->setToolTip(school.isEmpty() ? QString() : Qt::convertFromPlainText(school, Qt::WhiteSpaceNormal));
    // The previous photo stays visible until the reply has arrived.
    m_photoLoader->get(QNetworkRequest(QUrl(avatar)));
}

void UserWidget::slotReplyPixmapLoad(QNetworkReply* reply)
{
    QPixmap photo;
    // The reply's error is not examined: a failed download or a body that is no picture leaves the
    // pixmap null, and the default photo takes over.
    photo.loadFromData(reply->readAll());
    // The receiver owns the reply. It is deleted later and not here, because its own signal is
    // still being handled.
    reply->deleteLater();
    // The proportions are kept, so a 300 by 200 photo becomes 75 by 50 and is centred by the
    // label's alignment.
    if (!photo.isNull())
        photo = photo.scaled(75, 75, Qt::KeepAspectRatio, Qt::FastTransformation);
    else
        photo = QPixmap(kDefaultPhoto);
    m_labelUserPhoto->setPixmap(photo);
}

void UserWidget::paintEvent(QPaintEvent* event)
{
    const int w = width();
    const int h = height();
    QPainter painter(this);
    QLinearGradient fill(0, 0, 0, h);
    fill.setColorAt(0.0, QColor(38, 43, 48));
    fill.setColorAt(1.0, QColor(38, 43, 48));
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(47, 179, 255), 1));
    // The notch has its tip at x = 165 and is 10 wide and 6 high, the same 6 that buildForm leaves
    // free at the top. The right and lower edges use w - 1 and h - 1 so that the one-pixel outline
    // stays inside the widget.
    const QPolygon bubble({QPoint(165, 0), QPoint(160, 6), QPoint(0, 6), QPoint(0, h - 1), QPoint(w - 1, h - 1),
                           QPoint(w - 1, 6), QPoint(170, 6), QPoint(165, 0)});
    painter.drawPolygon(bubble, Qt::OddEvenFill);
    painter.setPen(QColor(70, 75, 83));
    // The divider lies on the upper edge of the button row: 33 is the button height of 23 plus the
    // row's margins of 5 above and 5 below.
    painter.drawLine(15, h - 33, w - 16, h - 33);
    // The painter is ended before the base handler runs, because a widget takes only one active
    // painter at a time.
    painter.end();
    QWidget::paintEvent(event);
}
