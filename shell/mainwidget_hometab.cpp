// The main window's home tab and payment dialog: their construction, their wiring, and every call
// the main window makes on the home tab.
#include "shell/mainwidget.h"

#include "core/context/contexttask.h"
#include "home/homelayoutwidget.h"
#include "lesson/playerwidget.h"
#include "shell/scanpaywidget.h"

#include <QVBoxLayout>

void MainWidget::buildHomeTab()
{
    m_homeLayoutWidget = new HomeLayoutWidget(this);
    m_verticalLayoutHome->addWidget(m_homeLayoutWidget);
}

void MainWidget::buildScanPay()
{
    m_scanPayWidget = new ScanPayWidget(this);
    m_scanPayWidget->hide();
    connect(m_homeLayoutWidget, &HomeLayoutWidget::sigQRcodeContent, m_scanPayWidget, &ScanPayWidget::slotQRcodeContent);
    connect(m_scanPayWidget, &ScanPayWidget::sigReloadQRcode, m_homeLayoutWidget, &HomeLayoutWidget::sigReloadQRcode);
}

void MainWidget::connectHomeTab()
{
    HomeLayoutWidget* home = m_homeLayoutWidget;
    connect(this, &MainWidget::sigSearchStart, home, &HomeLayoutWidget::slotSearchStart);
    connect(home, &HomeLayoutWidget::sigFalseCode, this, &MainWidget::slotFalseCode);
    // Course lists: through the main window, which opens the lesson page; on the legacy OS
    // profiles straight to the lesson window, the page having opened at the click.
    if (m_versionFlag == 1) {
        connect(home, &HomeLayoutWidget::sigCourseListByChapterID, this, &MainWidget::slotCourseListByChapterID);
        connect(home, &HomeLayoutWidget::sigSynchronousTutorCourseList, this,
                &MainWidget::slotSynchronousTutorCourseList);
    } else {
        connect(home, &HomeLayoutWidget::sigCourseListByChapterID, m_playerWidget,
                &PlayerWidget::slotCourseListByChapterID);
        connect(home, &HomeLayoutWidget::sigSynchronousTutorCourseList, m_playerWidget,
                &PlayerWidget::slotSynchronousTutorCourseList);
        connect(home, &HomeLayoutWidget::sigHomeCourseItemClicked, this, &MainWidget::slotHomeCourseItemClicked);
    }
    connect(home, &HomeLayoutWidget::sigPlayerPause, this, &MainWidget::slotPlayerPause);
    connect(this, &MainWidget::sigWebPlayerPause, home, &HomeLayoutWidget::sigWebPlayerPause);
    connect(this, &MainWidget::sigLoadMyBuyWeb, home, &HomeLayoutWidget::sigLoadMyBuyWeb);
    // The user information and the signed page links reach the home page through the tab.
    ContextTask* context = ContextTask::getInstance();
    connect(context, &ContextTask::sigUserInfo, home, &HomeLayoutWidget::sigUserInfo);
    connect(context, &ContextTask::sigOpenWebViewUrl, home, &HomeLayoutWidget::sigOpenWebViewUrl);
}

QWidget* MainWidget::homeTabWidget() const
{
    return m_homeLayoutWidget;
}

BaseWindow* MainWidget::scanPayWindow() const
{
    return m_scanPayWidget;
}

void MainWidget::homeLoadHomePage()
{
    m_homeLayoutWidget->loadHomePage();
}

void MainWidget::homeSearchStart(const QString& text)
{
    m_homeLayoutWidget->slotSearchStart(text);
}

void MainWidget::homeSetUserId(const QString& userId)
{
    m_homeLayoutWidget->setUserId(userId);
}

void MainWidget::homeSetVersion(const QString& version)
{
    m_homeLayoutWidget->setVersion(version);
}

QStringList MainWidget::homeBrowseRecord() const
{
    return m_homeLayoutWidget->getUserBrowseRecord();
}

QStringList MainWidget::homeCourseList() const
{
    return m_homeLayoutWidget->getCourseList();
}

void MainWidget::homeUpdateCourseList(const QString& courseId)
{
    m_homeLayoutWidget->updateCourseList(courseId);
}

void MainWidget::homeRefresh()
{
    m_homeLayoutWidget->slotButtonUpdateClicked();
}

void MainWidget::homeOpenCourseDetails(int plateId, int courseId)
{
    m_homeLayoutWidget->openCourseDetails(plateId, courseId);
}
