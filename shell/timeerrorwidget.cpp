/*
 * Builds an error page whose layout is fixed once and whose picture and three texts are swapped
 * through one helper. The constructor builds the form, wires the button and then fills in the
 * clock error, so the page has content from the start; a later call for the lookup error only
 * replaces the picture and texts. The button does not close anything itself: its click leaves as a
 * signal, and whoever receives that decides what happens.
 */
#include "shell/timeerrorwidget.h"

#include "shell/framekit/shellresources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QFont yaHei(int pointSize)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(pointSize);
    return font;
}

QLabel* centredText(QWidget* parent, const char* name, int pointSize)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(yaHei(pointSize));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The file name is put into a resource path, so "timeerror.png" gives "image:
// url(:/new/icon/image/timeerror.png);".
QString pictureStyle(const QString& picture)
{
    return QStringLiteral("image: url(:/new/icon/image/%1);").arg(picture);
}

}  // namespace

TimeErrorWidget::TimeErrorWidget(QWidget* parent)
    : QWidget(parent)
{
    // The pictures are named by resource paths, so the resources are asked for before the style
    // sheets refer to them.
    ShellResources::ensureLoaded();
    buildForm();
    // m_pushButton is null until buildForm has run. The slot's name also fits Qt's connect-by-name
    // pattern, so adding a connectSlotsByName call would make one click run it twice.
    connect(m_pushButton, &QPushButton::clicked, this, &TimeErrorWidget::on_pushButton_clicked);
    setTimeError();
}

void TimeErrorWidget::buildForm()
{
    setObjectName(QStringLiteral("TimeErrorWidget"));
    resize(840, 491);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Without a selector the rule reaches the child widgets too; the button overrides it with a
    // sheet of its own.
    setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    setWindowTitle(QStringLiteral("Form"));
    // The white of the style sheet fills the page itself too.
    setAttribute(Qt::WA_StyledBackground);

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    // The three areas go into this inner layout from top to bottom: picture, texts, button.
    auto* areas = new QVBoxLayout();
    areas->setObjectName(QStringLiteral("verticalLayout"));
    areas->setSpacing(0);
    outer->addLayout(areas);

    auto* widgetTime = new QWidget(this);
    widgetTime->setObjectName(QStringLiteral("widget_time"));
    auto* timeRow = new QHBoxLayout(widgetTime);
    timeRow->setObjectName(QStringLiteral("horizontalLayout"));
    timeRow->setSpacing(0);
    timeRow->setContentsMargins(0, 20, 0, 0);
    m_label = new QLabel(widgetTime);
    m_label->setObjectName(QStringLiteral("label"));
    // The label gets neither text nor pixmap, only a style sheet picture, so the minimum size is
    // what keeps room for it.
    m_label->setMinimumSize(100, 100);
    m_label->setAlignment(Qt::AlignCenter);
    timeRow->addWidget(m_label);
    areas->addWidget(widgetTime);

    auto* widgetMsg = new QWidget(this);
    widgetMsg->setObjectName(QStringLiteral("widget_msg"));
    widgetMsg->setMinimumHeight(100);
    auto* msgRows = new QVBoxLayout(widgetMsg);
    msgRows->setObjectName(QStringLiteral("verticalLayout_4"));
    msgRows->setSpacing(2);
    msgRows->setContentsMargins(0, 10, 0, 20);
    m_labelTitle = centredText(widgetMsg, "label_title", 16);
    m_labelText1 = centredText(widgetMsg, "label_text1", 11);
    m_labelText2 = centredText(widgetMsg, "label_text2", 11);
    msgRows->addWidget(m_labelTitle);
    msgRows->addWidget(m_labelText1);
    msgRows->addWidget(m_labelText2);
    areas->addWidget(widgetMsg);

    auto* widgetOk = new QWidget(this);
    widgetOk->setObjectName(QStringLiteral("widget_ok"));
    widgetOk->setMinimumHeight(140);
    auto* okRows = new QVBoxLayout(widgetOk);
    okRows->setObjectName(QStringLiteral("verticalLayout_3"));
    okRows->setContentsMargins(0, 20, 0, 0);
    auto* buttonRow = new QHBoxLayout();
    buttonRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_pushButton = new QPushButton(QStringLiteral("确定"), widgetOk);
    m_pushButton->setObjectName(QStringLiteral("pushButton"));
    m_pushButton->setMinimumSize(150, 44);
    m_pushButton->setFont(yaHei(12));
    m_pushButton->setCursor(Qt::PointingHandCursor);
    // The radius of 20 stays under half the minimum height of 44, which keeps the ends round. The
    // padding while pressed shifts the text by a few pixels.
    m_pushButton->setStyleSheet(QStringLiteral(
        "QPushButton{color:white;background-color:rgb(45, 183, 255);border-radius:20px;}"
        "QPushButton:hover{background-color:rgb(2, 167, 255);}"
        "QPushButton:pressed{background-color:rgb(0, 133, 204);padding-left:3px;padding-top:3px;}"));
    // Equal stretches on both sides keep the button in the middle at any page width.
    buttonRow->addStretch();
    buttonRow->addWidget(m_pushButton);
    buttonRow->addStretch();
    okRows->addLayout(buttonRow);
    auto* band = new QLabel(widgetOk);
    band->setObjectName(QStringLiteral("label_2"));
    band->setStyleSheet(QStringLiteral("border-image: url(:/new/icon/image/loginbackground.png);"));
    okRows->addWidget(band);
    areas->addWidget(widgetOk);
}

// The picture label's whole style sheet is replaced, so nothing of the previous picture's rule
// stays behind.
void TimeErrorWidget::setTexts(const QString& picture, const QString& title, const QString& text1,
                               const QString& text2)
{
    m_label->setStyleSheet(pictureStyle(picture));
    m_labelTitle->setText(title);
    m_labelText1->setText(text1);
    m_labelText2->setText(text2);
}

void TimeErrorWidget::setTimeError()
{
    setTexts(QStringLiteral("timeerror.png"), QStringLiteral("您的系统时间出错了"),
             QStringLiteral("检测到您系统的时间不正确，会影响本软件部分功能无法正常使用。"),
             QStringLiteral("为保证您更好的体验，请您核对更改本地的时间后重新启用本软件。"));
}

void TimeErrorWidget::setLookupError()
{
    setTexts(QStringLiteral("lookuperror.png"), QStringLiteral("您的网络连接出错了"),
             QStringLiteral("检测到您的网络连接不稳定，因此无法正常登录。"),
             QStringLiteral("请您检查修复网络后重新启用本软件。"));
}

void TimeErrorWidget::on_pushButton_clicked()
{
    emit closeLoginWight();
}
