/*
 * Builds a demo window for the frame widgets: a working title bar, a gallery of bar layouts and
 * four buttons that open message boxes and a dialog. The handlers for tabs, search, lock and
 * message boxes put their outcome on one status line through report(). Two notifications go
 * through globalObserver: EnableVlcPlayer comes in and is counted, EyeCareTip goes out after a
 * delay. The constructor makes the dialog and registers with the observer; the destructor undoes
 * both.
 */
#include "bench/framekit/demomainwindow.h"

#include "bench/framekit/demodialog.h"
#include "bench/framekit/titlebargallery.h"

#include "core/bus/globalobserver.h"
#include "shell/framekit/messagedialog.h"
#include "shell/framekit/mytitlebar.h"
#include "shell/framekit/painterwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Indexed by tab number. The bytes are UTF-8, so slotTabButtonClicked() converts them with
// fromUtf8().
const char* const kTabNames[] = {"首页", "已购", "学习", "播放"};

QPushButton* actionButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // The style's 18 px corner radius is half of this height of 36, which makes the ends
    // semicircles; change the two together.
    button->setFixedSize(150, 36);
    button->setCursor(Qt::PointingHandCursor);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(10);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral(
        "QPushButton{color:white;background-color:rgb(45, 183, 255);border-radius:18px;}"
        "QPushButton:hover{background-color:rgb(47, 172, 237);}"
        "QPushButton:pressed{background-color:rgb(14, 135, 228);padding-left:3px;padding-top:3px;}"));
    return button;
}

}  // namespace

DemoMainWindow::DemoMainWindow(QWidget* parent)
    : BaseWindow(parent)
{
    setWindowTitle(QStringLiteral("Velmora"));
    QPalette body = palette();
    // The title bar is given the same 38, 43, 48 below; change both, or bar and body no longer
    // match.
    body.setColor(QPalette::Window, QColor(38, 43, 48));
    setPalette(body);
    setAutoFillBackground(true);
    setShadow(false);
    setTopResizable(false);
    initMainGeometry(150, 100);

    // The main window's own set-up of its bar.
    titleBar->move(2, 0);
    titleBar->setFixedHeight(60);
    titleBar->setWidthMargin(4);
    // Uses the width at this moment; resizeEvent() repeats the sum whenever the window changes
    // size.
    titleBar->setFixedWidth(width() - 4);
    titleBar->setBackgroundColor(38, 43, 48, 255);
    titleBar->setTitleBarType(MyTitleBar::TitleMain);
    titleBar->setDefaultLogo();
    titleBar->setBottomLine(true);
    titleBar->setPreButtonEnabled(false);
    titleBar->setNextButtonEnabled(false);
    connect(titleBar, &MyTitleBar::signalButtonMinClicked, this, &BaseWindow::onButtonMinClicked);
    connect(titleBar, &MyTitleBar::signalButtonMaxClicked, this, &BaseWindow::onButtonMaxClicked);
    connect(titleBar, &MyTitleBar::signalButtonRestoreClicked, this, &BaseWindow::onButtonRestoreClicked);
    connect(titleBar, &MyTitleBar::signalButtonCloseClicked, this, &BaseWindow::onButtonCloseClicked);
    connect(titleBar, &MyTitleBar::signalTabButtonClicked, this, &DemoMainWindow::slotTabButtonClicked);
    connect(titleBar, &MyTitleBar::signalSearchStart, this, &DemoMainWindow::slotSearchStart);
    // The lock and unlock handlers only swap the bar's type and report it; they ask for no
    // password.
    connect(titleBar, &MyTitleBar::signalButtonLockClicked, this, [this]() {
        titleBar->setTitleBarType(MyTitleBar::TitleMainLocked);
        report(QStringLiteral("家长锁：标题栏换成布局 5"));
    });
    connect(titleBar, &MyTitleBar::signalButtonUnlockClicked, this, [this]() {
        titleBar->setTitleBarType(MyTitleBar::TitleMain);
        report(QStringLiteral("解锁：标题栏回到布局 6"));
    });
    connect(titleBar, &MyTitleBar::signalButtonEyeCareClicked, this, &DemoMainWindow::slotEyeCareSoon);
    // SLOT() passes the slot's name as text, so after a renaming of slotEnableVlcPlayer() the
    // compiler does not notice that this line is out of date.
    globalObserver::instance()->attach(QStringLiteral("EnableVlcPlayer"), this, SLOT(slotEnableVlcPlayer()));

    auto* layout = new QVBoxLayout(this);
    // The title bar is not part of the layout, so the top margin makes room for it: its height of
    // 60 plus a gap of 26, 86 px in all.
    layout->setContentsMargins(36, 60 + 26, 36, 28);
    layout->setSpacing(16);

    auto* heading = new QLabel(QStringLiteral("标题栏的八种布局"), this);
    QFont headingFont(QStringLiteral("Microsoft YaHei"));
    headingFont.setPointSize(14);
    heading->setFont(headingFont);
    heading->setStyleSheet(QStringLiteral("color:white;"));
    layout->addWidget(heading);

    m_gallery = new TitleBarGallery(this);
    layout->addWidget(m_gallery);
    layout->addStretch();

    auto* line = new PainterWidget(this);
    line->setFixedHeight(3);
    line->setColor(70, 76, 82, 255);
    line->setFullWidth(true);
    layout->addWidget(line);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(20);
    QPushButton* question = actionButton(QStringLiteral("提问消息框"), this);
    QPushButton* notice = actionButton(QStringLiteral("单按钮通知"), this);
    QPushButton* eyeCare = actionButton(QStringLiteral("3 秒后护眼提醒"), this);
    QPushButton* dialogButton = actionButton(QStringLiteral("打开对话框"), this);
    for (QPushButton* button : {question, notice, eyeCare, dialogButton})
        actions->addWidget(button);
    actions->addSpacing(20);
    m_status = new QLabel(this);
    m_status->setStyleSheet(QStringLiteral("color:rgb(160,166,172);"));
    // Stretch factor 1 gives the label the width that the four fixed 150 px buttons leave over.
    actions->addWidget(m_status, 1);
    layout->addLayout(actions);
    connect(question, &QPushButton::clicked, this, &DemoMainWindow::slotAskQuestion);
    connect(notice, &QPushButton::clicked, this, &DemoMainWindow::slotShowNotice);
    connect(eyeCare, &QPushButton::clicked, this, &DemoMainWindow::slotEyeCareSoon);
    connect(dialogButton, &QPushButton::clicked, this, &DemoMainWindow::slotShowDialog);

    // Without a parent, Qt does not delete the dialog along with this window; the destructor has
    // to.
    m_dialog = new DemoDialog(nullptr);
    report(QStringLiteral("拖动标题栏移动窗口，双击标题栏最大化或还原"));
}

DemoMainWindow::~DemoMainWindow()
{
    // Uses the same key and receiver as attach() in the constructor; keep the two in step.
    globalObserver::instance()->detach(QStringLiteral("EnableVlcPlayer"), this);
    delete m_dialog;
}

MessageDialog* DemoMainWindow::makeQuestion()
{
    auto* box = new MessageDialog(this);
    box->setWindowTitle(QStringLiteral("提示信息"));
    box->setTitle(QStringLiteral("提示信息"));
    box->setMainInfo(QStringLiteral("确定要退出当前账号吗？"));
    box->setSubInfo(QStringLiteral("退出后，正在缓存的课程将暂停下载。"));
    box->setYesText(QStringLiteral("确定"));
    box->setCancelText(QStringLiteral("取消"));
    box->setCancelStyle(QStringLiteral(
        "QPushButton{color:white;background-color:#464B50;border-radius:18px;}"
        "QPushButton:hover{color:#2DB7FF;background-color:#464B50}"
        "QPushButton:pressed{color:#2DB7FF;background-color:#464646;padding-left:3px;padding-top:3px;}"));
    return box;
}

void DemoMainWindow::slotAskQuestion()
{
    // The answer is known only once exec() has returned, so the status line keeps its old text
    // while the box is open.
    const int answer = makeQuestion()->exec();
    report(QStringLiteral("消息框返回 %1").arg(answer));
}

void DemoMainWindow::slotShowNotice()
{
    auto* box = new MessageDialog(this);
    box->setWindowTitle(QStringLiteral("提示信息"));
    box->setTitle(QStringLiteral("提示信息"));
    box->setMainInfo(QStringLiteral("开通会员后，新的会员权益需要刷新客户端才能生效，"
                                    "请在开通完成后点击标题栏上的刷新按钮。"));
    box->wrapMainInfo();
    box->setFixedSize(460, 280);
    box->setYesText(QStringLiteral("确定"));
    box->hideCancelButton();
    const int answer = box->exec();
    report(QStringLiteral("通知返回 %1").arg(answer));
}

void DemoMainWindow::slotEyeCareSoon()
{
    report(QStringLiteral("3 秒后发出 EyeCareTip，打开的消息框都会关闭"));
    // Passing this as the context drops the call if the window is destroyed within the 3 seconds.
    // Each click starts a timer of its own, so two clicks send two notifications.
    QTimer::singleShot(3000, this, []() { globalObserver::instance()->notify(QStringLiteral("EyeCareTip")); });
}

void DemoMainWindow::slotShowDialog()
{
    // The one dialog made in the constructor is used each time, as its close button only hides it.
    // If it is already open, raise() brings it to the front.
    m_dialog->centerOnScreen();
    m_dialog->show();
    m_dialog->raise();
}

void DemoMainWindow::slotEnableVlcPlayer()
{
    ++m_enableCount;
    report(QStringLiteral("EnableVlcPlayer 已通知 %1 次").arg(m_enableCount));
}

void DemoMainWindow::slotTabButtonClicked(int index)
{
    // The limit of 4 is the length of kTabNames and has to grow with it. Index 1 reports 已购; index
    // 4 or -1 leaves the status line as it was.
    if (index >= 0 && index < 4)
        report(QStringLiteral("切换到“%1”页").arg(QString::fromUtf8(kTabNames[index])));
}

void DemoMainWindow::slotSearchStart(QString text)
{
    // 5 is beyond the names in kTabNames, so if the bar were to emit signalTabButtonClicked(5) in
    // answer, no tab message would appear.
    titleBar->selectTab(5);
    report(QStringLiteral("搜索：%1").arg(text));
}

void DemoMainWindow::resizeEvent(QResizeEvent* event)
{
    BaseWindow::resizeEvent(event);
    // Set after the base handler, so this width is the one that stands. A window 1200 px wide gets
    // a bar of 1196, which with the bar's x of 2 leaves 2 px on each side.
    titleBar->setFixedWidth(width() - 4);
}

void DemoMainWindow::report(const QString& text)
{
    // Replaces the previous message. The label must exist by now, so the constructor can call
    // report() only after creating it.
    m_status->setText(text);
}
