/*
 * Assembles a sample dialog on BaseWindow: the inherited title bar is placed and connected first,
 * then a vertical layout stacks a heading, a line, a text and two tip boxes. Closing only hides
 * the dialog, so its owner can show the same object again.
 */
#include "bench/framekit/demodialog.h"

#include "shell/framekit/mytipbox.h"
#include "shell/framekit/mytitlebar.h"
#include "shell/framekit/painterwidget.h"

#include <QLabel>
#include <QVBoxLayout>

DemoDialog::DemoDialog(QWidget* parent)
    : BaseWindow(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QStringLiteral("窗口框架"));
    resize(420, 300);
    setMinimumSize(360, 280);

    // The dialog recipe.
    titleBar->move(11, 11);
    titleBar->raise();
    titleBar->setBackgroundColor(255, 255, 255, 0);
    titleBar->setTitleBarType(MyTitleBar::TitleCloseOnly);
    titleBar->setWidthMargin(22);
    // Reads the width set by resize() above, so that call has to come first: 420 - 22 = 398, which
    // leaves 11 px free on either side of the bar.
    titleBar->setFixedWidth(width() - 22);
    connect(titleBar, &MyTitleBar::signalButtonCloseClicked, this, &DemoDialog::slotPushButtonCloseClicked);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(34, 22, 34, 34);
    layout->setSpacing(14);

    auto* heading = new QLabel(QStringLiteral("窗口框架"), this);
    QFont headingFont(QStringLiteral("Microsoft YaHei"));
    headingFont.setPointSize(13);
    heading->setFont(headingFont);
    heading->setStyleSheet(QStringLiteral("color:white;"));
    layout->addWidget(heading);

    auto* line = new PainterWidget(this);
    line->setFixedHeight(4);
    line->setColor(70, 76, 82, 255);
    line->setFullWidth(true);
    layout->addWidget(line);

    auto* text = new QLabel(this);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color:rgb(200,204,208);"));
    text->setText(QStringLiteral("拖动窗口主体即可移动窗口；把鼠标放在窗口最外侧三个像素上，"
                                 "拖动边缘或四角即可调整大小。窗口四周是半透明的阴影。"));
    layout->addWidget(text);

    auto* bubble = new MyTipBox(this);
    bubble->setText(QStringLiteral("密码为 6 位数字"));
    bubble->setTextWidth(150);
    layout->addWidget(bubble);

    auto* note = new MyTipBox(this);
    note->setTipType(1);
    note->setText(QStringLiteral("家长锁已开启"));
    note->setTextWidth(150);
    layout->addWidget(note);
    // Takes up the spare height, so that the rows stay together at the top when the dialog is made
    // taller.
    layout->addStretch();
}

void DemoDialog::slotPushButtonCloseClicked()
{
    hide();
}

void DemoDialog::paintEvent(QPaintEvent* event)
{
    BaseWindow::paintEvent(event);
}
