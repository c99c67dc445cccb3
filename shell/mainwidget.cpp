#include "shell/mainwidget.h"

#include "core/context/contexttask.h"
#include "shell/framekit/mytitlebar.h"

#include <QDesktopServices>
#include <QUrl>

MainWidget::MainWidget(QWidget* parent)
    : BaseWindow(parent)
{
    setObjectName(QStringLiteral("MainWidget"));
    setWindowTitle(QStringLiteral("Velmora"));
    QPalette body = palette();
    body.setColor(QPalette::Window, QColor(38, 43, 48));
    setPalette(body);
    setAutoFillBackground(true);
    setShadow(false);
    setTopResizable(false);
    initMainGeometry(150, 100);

    titleBar->move(2, 0);
    titleBar->setFixedHeight(60);
    titleBar->setWidthMargin(4);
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

    m_eyeCareTimer.setSingleShot(false);
    connect(ContextTask::getInstance(), &ContextTask::sigOpenWebUrl, this, &MainWidget::slotOpenWebUrl);
}

void MainWidget::slotVersionUpdateType(bool ret, QMap<QString, QString> map)
{
    m_closeOnUpdate = ret;
    m_updateInfo = map;
    m_updatePending = true;
}

void MainWidget::slotShowWidget()
{
    show();
    titleBar->selectTab(0);
    const int interval = ContextTask::getEyeCareTime();
    m_eyeCareTimer.start(interval < 1 ? kDefaultEyeCareMs : interval);
}

void MainWidget::slotOpenWebUrl(bool ok, QString url)
{
    // A link that could not be made opens the user centre's start page instead.
    QDesktopServices::openUrl(QUrl(ok ? url : ContextTask::userCenterBaseUrl()));
    emit sigOpenWebFinish();
}
