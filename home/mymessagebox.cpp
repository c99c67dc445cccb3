/*
 * Shows the fixed-size notice that a course is already bought or has an unfinished order, with one
 * button leading to the order page. The constructor builds the body first and then lays the
 * inherited title bar over it, because the bar's width and stacking depend on the finished form.
 * Both ways out only hide the box, so the same object can be shown again.
 */
#include "home/mymessagebox.h"

#include "core/context/contexttask.h"
#include "home/homeresources.h"
#include "shell/framekit/mytitlebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const int kWidth = 468;
const int kHeight = 255;

// The name goes through QLatin1String and so must stay plain Latin-1, while the text may hold
// Chinese.
QLabel* whiteLabel(QWidget* parent, const char* name, const QString& text, int pointSize)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(QFont(QStringLiteral("微软雅黑"), pointSize));
    label->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

MyMessageBox::MyMessageBox(QWidget* parent)
    : BaseWindow(parent)
{
    HomeResources::ensureLoaded();
    // Must come before the title bar is set up: it fixes the window size that width() returns
    // below.
    buildForm();
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::Tool);
    // Blocks input to the application's other windows while the box is visible.
    setWindowModality(Qt::ApplicationModal);
    setMouseTracking(true);

    // The dialog's title bar: close only, over the body's top edge.
    titleBar->move(11, 11);
    // Lifts the bar above the widgets buildForm has just made, so that they cannot cover its close
    // button.
    titleBar->raise();
    titleBar->setBackgroundColor(255, 255, 255, 0);
    titleBar->setTitleBarType(MyTitleBar::TitleCloseOnly);
    titleBar->setWidthMargin(22);
    // 468 - 22 = 446 pixels; starting at x = 11, the bar leaves 11 pixels free on each side.
    titleBar->setFixedWidth(width() - 22);
    connect(titleBar, &MyTitleBar::signalButtonCloseClicked, this, &MyMessageBox::slotPushButtonCloseClicked);
    centerOnScreen();
}

void MyMessageBox::buildForm()
{
    setObjectName(QStringLiteral("MyMessageBox"));
    setFixedSize(kWidth, kHeight);
    setWindowTitle(QStringLiteral("提示信息"));

    // Inside the body: the shadow band round it stays clear.
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    // Leaves 448 by 223 pixels of the 468 by 255 window for the content; the bottom margin is the
    // widest.
    layout->setContentsMargins(10, 10, 10, 22);
    layout->addSpacing(15);
    m_labelTitle = whiteLabel(this, "label_title", QStringLiteral("提示"), 14);
    layout->addWidget(m_labelTitle);
    // Takes up the spare height, keeping the title at the top and the message with its button at
    // the bottom.
    layout->addStretch();

    auto* inner = new QWidget(this);
    inner->setObjectName(QStringLiteral("widget"));
    auto* innerLayout = new QVBoxLayout(inner);
    innerLayout->setSpacing(10);
    innerLayout->setContentsMargins(0, 10, 0, 10);
    m_label2 = whiteLabel(inner, "label_2", QStringLiteral("检测到此课程已购买或存在未完成订单"), 12);
    innerLayout->addWidget(m_label2);
    m_label = whiteLabel(inner, "label", QStringLiteral("同一课程不可重复生成订单,请前往已购或未完成订单查看"), 9);
    innerLayout->addWidget(m_label);

    auto* row = new QWidget(inner);
    row->setFixedHeight(48);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    m_pushButtonGoOrder = new QPushButton(QStringLiteral("前往"), row);
    m_pushButtonGoOrder->setObjectName(QStringLiteral("pushButton_goOrder"));
    m_pushButtonGoOrder->setFixedSize(172, 47);
    m_pushButtonGoOrder->setFont(QFont(QStringLiteral("微软雅黑"), 10));
    m_pushButtonGoOrder->setCursor(Qt::PointingHandCursor);
    m_pushButtonGoOrder->setStyleSheet(QStringLiteral(
        "QPushButton{color:white;background-color:rgb(45, 183, 255);border-radius:20px;}"
        "QPushButton:hover{color:white;background-color:rgb(2, 167, 255);}"
        "QPushButton:pressed{color:white;background-color:rgb(0, 133, 204);padding-left:3px;padding-top:3px;}"));
    rowLayout->addWidget(m_pushButtonGoOrder, 0, Qt::AlignCenter);
    innerLayout->addWidget(row);
    layout->addWidget(inner);
    connect(m_pushButtonGoOrder, &QPushButton::clicked, this, &MyMessageBox::on_pushButton_goOrder_clicked);
}

void MyMessageBox::slotPushButtonCloseClicked()
{
    // Hidden first, so the move back over the parent is not seen; the box is then in place for its
    // next showing.
    hide();
    centerOnParent();
}

void MyMessageBox::on_pushButton_goOrder_clicked()
{
    // The path has no leading slash, so the base URL has to end with one.
    ContextTask::openWebUrl(ContextTask::desktopBaseUrl() + QStringLiteral("view/personal/my_order.html?over=1"), true);
    hide();
}
