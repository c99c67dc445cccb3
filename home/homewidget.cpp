/*
 * Runs the home tab: a plate column, the grade and subject bars and a web view, which a waiting or
 * failed page replaces while the grades are not there. A plate choice is stored in members and
 * flags and starts a page load; when the load ends, slotCreateWebCommunicator reads the flags and
 * decides what the page and the bars are told. Later choices in the bars reach the page through
 * slotSendUserSelectInfoToWeb. Page events come in through HomePageEvents and leave as signals or
 * ContextTask requests. Downloads run one at a time under m_saveAsBusy.
 */
#include "home/homewidget.h"

#include "core/context/contexttask.h"
#include "home/catalogue/gradeknowledgewidget.h"
#include "home/catalogue/platecatalog.h"
#include "home/catalogue/platewidget.h"
#include "home/homeresources.h"
#include "home/mymessagebox.h"
#include "home/myprogressbar.h"
#include "home/page/homepagecalls.h"
#include "home/page/homepageevents.h"
#include "home/page/homewebview.h"
#include "home/waitinganimation.h"
#include "shell/framekit/loadfailedwidget.h"
#include "shell/framekit/messagedialog.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWebFrame>

namespace {

// These must match the plateId values of the catalogue and the constants of the same names in
// platewidget.cpp.
const int kFeaturedPlate = 3;
const int kExamReviewPlate = 14;
const int kPlate17 = 17;
const int kLoginInvalidCode = 43001;
const int kWatchdogMs = 1000;
const qint64 kWatchdogLimitMs = 10000;

// Function names handed to callPage; the pages have to use the same spelling.
const char* const kSelectionCall = "receiveInfoByQt";
const char* const kSearchCall = "receiveSearchInfoByQt";
const char* const kUserCall = "receiveUserInfoByQt";
const char* const kCourseDetailsCall = "receiveOpenCourseDetailsByQt";
const char* const kPlayerPauseCall = "receivePlayerPauseByQt";

// A suggested name for the save dialog: the last part of the text, so that the dialog stays in
// its own folder; "." and ".." suggest nothing.
QString suggestedFileName(const QString& text)
{
    // "Unit 1/2" suggests "2", and text that ends in a slash suggests nothing.
    const QString name = text.section(QLatin1Char('/'), -1);
    return name == QLatin1String(".") || name == QLatin1String("..") ? QString() : name;
}

QWidget* styledWidget(QWidget* parent, const char* name, const QString& styleSheet)
{
    auto* widget = new QWidget(parent);
    // The object name is what the QWidget#name selector matches, so name and sheet must agree; the
    // id also keeps the colour from child widgets.
    widget->setObjectName(QLatin1String(name));
    widget->setStyleSheet(styleSheet);
    return widget;
}

}  // namespace

HomeWidget::HomeWidget(QWidget* parent)
    : QWidget(parent)
    , m_saveFileNamePrompt([](QWidget* owner, const QString& caption, const QString& suggested,
                              const QString& filter) {
        // The default prompt; setSaveFileNamePrompt can put another function in its place.
        return QFileDialog::getSaveFileName(owner, caption, suggested, filter);
    })
{
    // First, so the pictures and built-in pages are registered before anything below uses them.
    HomeResources::ensureLoaded();
    buildForm();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setMouseTracking(true);
    // The form's black body is a style sheet of the widget itself.
    setAttribute(Qt::WA_StyledBackground);

    // Made without a parent: the layout's widget takes ownership when it is added. The same holds
    // for the grade and subject bars.
    m_plateWidget = new PlateWidget();
    m_horizontalLayoutPlate->addWidget(m_plateWidget);
    m_gradeKnowledgeWidget = new GradeKnowledgeWidget();
    m_horizontalLayoutGradeKnowledge->addWidget(m_gradeKnowledgeWidget);
    m_progressBar = new MyProgressBar(this);
    m_verticalLayoutSaveAsProgress->addWidget(m_progressBar);
    m_progressBar->hide();
    m_orderNotice = new MyMessageBox(this);
    m_orderNotice->hide();

    // The view is told the sites before it gets its first page.
    m_webView->setSites(ContextTask::passportBaseUrl(), ContextTask::desktopBaseUrl(), ContextTask::userCenterBaseUrl());
    m_webView->setUrl(QUrl(QString::fromLatin1(HomeWebView::kIndexPage)));
    m_labelWait->setFixedSize(50, 50);
    m_labelWait->setStyleSheet(QStringLiteral("background-color:transparent;"));
    m_labelWait->setScaledContents(true);
    m_labelWait->setAlignment(Qt::AlignCenter);
    m_waiting = new WaitingAnimation(m_labelWait, this);

    // Both need every part built above, since connecting a null sender or receiver only fails with
    // a warning.
    connectParts();
    connectPage();

    // Start state: the waiting page shows and the web area stays hidden until the grades arrive or
    // a search opens it.
    m_widgetGradeKnowledgeAndWeb->hide();
    m_widgetLoad->show();
    m_widgetWaitload->show();
    m_widgetLoadfailed->hide();
    m_waiting->start();
    // Only the interval; slotUserInfo and slotReloadClicked start the timer.
    m_loadWatchdog.setInterval(kWatchdogMs);
}

void HomeWidget::buildForm()
{
    setObjectName(QStringLiteral("HomeWidget"));
    resize(1118, 651);
    setWindowTitle(QStringLiteral("Form"));
    setStyleSheet(QStringLiteral("QWidget#HomeWidget{background-color:#000000; }"));

    auto* top = new QHBoxLayout(this);
    top->setObjectName(QStringLiteral("horizontalLayout"));
    top->setContentsMargins(0, 60, 0, 0);
    top->setSpacing(0);
    m_widget = styledWidget(this, "widget", QStringLiteral("QWidget#widget{background-color:#000000; }"));
    top->addWidget(m_widget);
    auto* row = new QHBoxLayout(m_widget);
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(15);
    row->setContentsMargins(0, 0, 0, 0);

    // Plate column, save progress and version.
    m_widgetPlate = styledWidget(m_widget, "widget_plate", QStringLiteral("QWidget#widget_plate{background-color:#262B30;}"));
    m_widgetPlate->setFixedWidth(140);
    auto* plateColumn = new QVBoxLayout(m_widgetPlate);
    plateColumn->setObjectName(QStringLiteral("verticalLayout"));
    plateColumn->setContentsMargins(0, 0, 0, 10);
    plateColumn->setSpacing(0);
    m_horizontalLayoutPlate = new QHBoxLayout();
    m_horizontalLayoutPlate->setObjectName(QStringLiteral("horizontalLayout_plate"));
    m_horizontalLayoutPlate->setContentsMargins(0, 0, 0, 0);
    plateColumn->addLayout(m_horizontalLayoutPlate);
    plateColumn->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // A holder of fixed height, so the column does not shift when the bar inside it appears or
    // goes.
    m_widgetSaveAsProgress = new QWidget(m_widgetPlate);
    m_widgetSaveAsProgress->setObjectName(QStringLiteral("widget_saveAsProgress"));
    m_widgetSaveAsProgress->setFixedHeight(20);
    m_verticalLayoutSaveAsProgress = new QVBoxLayout(m_widgetSaveAsProgress);
    m_verticalLayoutSaveAsProgress->setObjectName(QStringLiteral("verticalLayout_saveAsProgress"));
    m_verticalLayoutSaveAsProgress->setContentsMargins(0, 0, 0, 0);
    plateColumn->addWidget(m_widgetSaveAsProgress);
    m_pushButtonVersion = new QPushButton(QStringLiteral("V0.00.00.0"), m_widgetPlate);
    m_pushButtonVersion->setObjectName(QStringLiteral("pushButton_version"));
    m_pushButtonVersion->setEnabled(false);
    m_pushButtonVersion->setFont(QFont(QStringLiteral("微软雅黑"), 8));
    m_pushButtonVersion->setStyleSheet(QStringLiteral("QPushButton{background-color:transparent;color:#8A96A3;border:none;}"));
    plateColumn->addWidget(m_pushButtonVersion);
    row->addWidget(m_widgetPlate);

    // Catalogue bars over the web view.
    m_widgetGradeKnowledgeAndWeb = styledWidget(
        m_widget, "widget_gradeKnowledge_and_web",
        QStringLiteral("QWidget#widget_gradeKnowledge_and_web{background-color:#000000;}"));
    auto* webColumn = new QVBoxLayout(m_widgetGradeKnowledgeAndWeb);
    webColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    webColumn->setSpacing(15);
    webColumn->setContentsMargins(0, 0, 0, 0);
    m_widgetGradeKnowledge = styledWidget(m_widgetGradeKnowledgeAndWeb, "widget_gradeKnowledge",
                                          QStringLiteral("QWidget#widget_gradeKnowledge{background-color:#262B30;}"));
    // The starting height; showGradeKnowledgeWidget sets 150 for the featured plate and 82 for the
    // others.
    m_widgetGradeKnowledge->setFixedHeight(82);
    m_horizontalLayoutGradeKnowledge = new QHBoxLayout(m_widgetGradeKnowledge);
    m_horizontalLayoutGradeKnowledge->setObjectName(QStringLiteral("horizontalLayout_gradeKnowledge"));
    m_horizontalLayoutGradeKnowledge->setContentsMargins(0, 0, 0, 0);
    webColumn->addWidget(m_widgetGradeKnowledge);
    m_widgetWeb = styledWidget(m_widgetGradeKnowledgeAndWeb, "widget_web",
                               QStringLiteral("QWidget#widget_web{background-color:#262B30;}"));
    auto* webLayout = new QVBoxLayout(m_widgetWeb);
    webLayout->setContentsMargins(0, 0, 0, 0);
    m_webView = new HomeWebView(m_widgetWeb);
    webLayout->addWidget(m_webView);
    webColumn->addWidget(m_widgetWeb);
    row->addWidget(m_widgetGradeKnowledgeAndWeb);

    // The waiting page and the failed page.
    m_widgetLoad = new QWidget(m_widget);
    m_widgetLoad->setObjectName(QStringLiteral("widget_load"));
    auto* loadColumn = new QVBoxLayout(m_widgetLoad);
    loadColumn->setObjectName(QStringLiteral("verticalLayout_3"));
    m_widgetLoadfailed = new LoadFailedWidget(m_widgetLoad);
    m_widgetLoadfailed->setObjectName(QStringLiteral("widget_loadfailed"));
    loadColumn->addWidget(m_widgetLoadfailed);
    m_widgetWaitload = new QWidget(m_widgetLoad);
    m_widgetWaitload->setObjectName(QStringLiteral("widget_waitload"));
    auto* waitColumn = new QVBoxLayout(m_widgetWaitload);
    waitColumn->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_labelWait = new QLabel(m_widgetWaitload);
    m_labelWait->setObjectName(QStringLiteral("label_wait"));
    waitColumn->addWidget(m_labelWait, 0, Qt::AlignCenter);
    waitColumn->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    loadColumn->addWidget(m_widgetWaitload);
    // Shares the row with the web area; the show functions keep one of the two visible at a time.
    row->addWidget(m_widgetLoad);
}

HomeWidget::~HomeWidget()
{
    // The page still reports its stopped load while it goes with the view, after this object's
    // own parts: not to this object.
    disconnect(m_webView->page()->mainFrame(), nullptr, this, nullptr);
}

void HomeWidget::connectParts()
{
    QWebFrame* frame = m_webView->page()->mainFrame();
    // After the view's own handler of the same signal, which offers the page its bridge.
    connect(frame, &QWebFrame::loadFinished, this, &HomeWidget::slotCreateWebCommunicator);
    connect(this, &HomeWidget::sigGetUserGradeKnowledge, m_gradeKnowledgeWidget,
            &GradeKnowledgeWidget::slotGetUserLearnStage);
    connect(this, &HomeWidget::sigLoadGradeKnowledge, m_gradeKnowledgeWidget,
            &GradeKnowledgeWidget::slotLoadGradeKnowledge);
    connect(m_gradeKnowledgeWidget, &GradeKnowledgeWidget::signalLearnStageChange, this,
            &HomeWidget::slotLearnStageChange);
    connect(m_gradeKnowledgeWidget, &GradeKnowledgeWidget::sigGetCategoryByGK, this, &HomeWidget::slotGetCategoryByGK);
    connect(this, &HomeWidget::sigLoadCategoryDataByGK, m_gradeKnowledgeWidget,
            &GradeKnowledgeWidget::slotLoadCategoryDataByGK);
    // Two signals of one name: the column's asks for the plate's page, while this object's own,
    // emitted later, tells the bars which plate they serve.
    connect(m_plateWidget, &PlateWidget::signalButtonPlateSelect, this, &HomeWidget::slotButtonPlateSelect);
    connect(this, &HomeWidget::signalButtonPlateSelect, m_gradeKnowledgeWidget,
            &GradeKnowledgeWidget::slotButtonPlateSelect);
    connect(m_gradeKnowledgeWidget, &GradeKnowledgeWidget::sigButtonGKCSelect, this, &HomeWidget::slotButtonGKCSelect);
    // A restore takes the same way as a click: PlateWidget marks the button and its signal calls
    // slotButtonPlateSelect before the emit returns, which is why m_restorePending is set first.
    connect(this, &HomeWidget::sigUserBrowseRecord, m_plateWidget, &PlateWidget::buttonPlateSelect);
    connect(this, &HomeWidget::sigUserBrowseRecordToKG, m_gradeKnowledgeWidget,
            &GradeKnowledgeWidget::slotUserBrowseRecord);
    connect(m_widgetLoadfailed, &LoadFailedWidget::sigReloadClicked, this, &HomeWidget::slotReloadClicked);
    ContextTask* context = ContextTask::getInstance();
    connect(context, &ContextTask::sigSaveAsUpdateProgress, m_progressBar, &MyProgressBar::slotProgressChangeAll);
    connect(context, &ContextTask::sigSaveAsDownloadResult, this, &HomeWidget::slotSaveAsDownloadResult);
    connect(context, &ContextTask::sigGetOrderReply, this, &HomeWidget::slotGetOrderReply);
    connect(context, &ContextTask::sigGetQRcodeContentReply, this, &HomeWidget::sigQRcodeContent);
    connect(context, &ContextTask::sigLoadCategoryDataByGK, this, &HomeWidget::sigLoadCategoryDataByGK);
    connect(&m_loadWatchdog, &QTimer::timeout, this, &HomeWidget::slotTimerTimeout);
}

void HomeWidget::connectPage()
{
    HomePageEvents* page = m_webView->events();
    connect(page, &HomePageEvents::courseChosen, this, &HomeWidget::sigReceiveCourseInfoByWeb);
    connect(page, &HomePageEvents::purchasedCourseChosen, this, &HomeWidget::sigReceiveYGCourseInfoByWeb);
    // The widget is the context object, so the connection ends with it although the lambda does
    // not use it.
    connect(page, &HomePageEvents::openUrlRequested, this, [](QString url) { ContextTask::openWebUrl(url, true); });
    connect(page, &HomePageEvents::reloadRequested, this, &HomeWidget::receiveReload);
    connect(page, &HomePageEvents::newspaperAnswerReceived, this, &HomeWidget::receiveNewspaperAnswer);
    connect(page, &HomePageEvents::newspaperListenReceived, this, &HomeWidget::receiveNewspaperListen);
    connect(page, &HomePageEvents::saveAsRequested, this, &HomeWidget::receiveSaveAs);
    connect(page, &HomePageEvents::buyRequested, this,
            [](QString orderList, QString userCouponId, QString addressId) {
                ContextTask::getOrder(orderList, userCouponId, addressId);
            });
    connect(page, &HomePageEvents::savePictureRequested, this, &HomeWidget::receiveSavePicture);
    connect(page, &HomePageEvents::playerPauseRequested, this, &HomeWidget::sigPlayerPause);
    // The page's report carries no code; the fixed one is added here.
    connect(page, &HomePageEvents::loginInvalidReported, this, [this] { emit sigFalseCode(kLoginInvalidCode); });
}

// --- what is shown ---

bool HomeWidget::isWaitingAnimationRunning() const
{
    return m_waiting->isRunning();
}

void HomeWidget::showWebArea()
{
    m_widgetLoad->hide();
    m_widgetGradeKnowledgeAndWeb->show();
    m_waiting->stop();
}

void HomeWidget::showFailedPage()
{
    m_widgetGradeKnowledgeAndWeb->hide();
    m_widgetLoad->show();
    m_widgetWaitload->hide();
    m_widgetLoadfailed->show();
    m_waiting->stop();
}

void HomeWidget::showGradeKnowledgeWidget()
{
    // A plate without a row, or a row without the flag, hides the bars and leaves
    // m_gradeKnowledgeShown unchanged.
    const QMap<QString, QString> row = PlateCatalog().getPlateMapById(m_plateId);
    if (!row.contains(QStringLiteral("isGKWidgetShow"))) {
        m_widgetGradeKnowledge->hide();
        return;
    }
    m_gradeKnowledgeShown = row.value(QStringLiteral("isGKWidgetShow")) == QLatin1String("true");
    if (m_gradeKnowledgeShown)
        m_widgetGradeKnowledge->setFixedHeight(m_featuredPlate ? 150 : 82);
    m_widgetGradeKnowledge->setVisible(m_gradeKnowledgeShown);
}

void HomeWidget::showJuniorPlates(bool shown)
{
    if (shown)
        m_plateWidget->showJuniorPlates();
    else
        m_plateWidget->hideJuniorPlates();
}

// --- loading pages ---

void HomeWidget::loadServicePage(const QString& address)
{
    // Nothing changes in the view yet; it loads when a link reaches slotOpenWebViewUrl.
    ContextTask::openWebViewUrl(address, true);
}

void HomeWidget::loadPlatePage()
{
    const QString url = PlateCatalog().getPlateMapById(m_plateId).value(QStringLiteral("url"));
    // An unknown plate gives an empty map and so an empty address: the built-in error page is
    // shown instead.
    if (url.isEmpty())
        m_webView->setUrl(QUrl(QString::fromLatin1(HomeWebView::kErrorPage)));
    else
        loadServicePage(url);
}

void HomeWidget::reloadPlateWeb()
{
    // Set before the load so that slotCreateWebCommunicator sends the kept selection again instead
    // of treating the load as a new plate.
    m_featuredReload = true;
    loadPlatePage();
}

void HomeWidget::slotOpenWebViewUrl(bool ok, QString link)
{
    Q_UNUSED(ok)
    // A refused link names no page: the view keeps what it shows.
    if (link.isEmpty())
        return;
    m_webView->setUrl(QUrl(link));
}

void HomeWidget::slotButtonPlateSelect(int plateId)
{
    // A restore also comes through here; only a plate chosen outside a restore counts as the
    // user's pick.
    m_userPlatePick = !m_restorePending;
    m_plateId = plateId;
    m_featuredPlate = plateId == kFeaturedPlate;
    m_plate14 = plateId == kExamReviewPlate;
    m_plate17 = plateId == kPlate17;
    // Hidden until the new page has loaded, when slotCreateWebCommunicator decides whether the
    // bars return.
    m_widgetGradeKnowledge->hide();
    loadPlatePage();
}

void HomeWidget::slotCreateWebCommunicator(bool ok)
{
    Q_UNUSED(ok)
    // The bridge is on the page already (the view's own handler of the load ran first). A page of
    // the login site only passes through to the page of a signed link: the steps wait for that.
    const QString address = m_webView->page()->mainFrame()->url().toString();
    // The empty test is needed because every address starts with an empty text, which would end
    // each load here. Returning leaves all flags set for the load that follows.
    const QString passport = ContextTask::passportBaseUrl();
    if (!passport.isEmpty() && address.startsWith(passport))
        return;
    // applyPlateRule fixes grade and subject for these two plates, so there is no record to
    // restore in the bars; dropping the restore lets the chain reach their own branch below.
    if (m_plate14 || m_plate17)
        m_restorePending = false;
    // One branch per load, in order of precedence: restore, purchases, search, featured reload,
    // fixed plates, new pick. The restore, reload and pick flags are used up by their branch;
    // purchases and search stay on, so a second load of such a page is told again.
    if (m_restorePending) {
        m_restorePending = false;
        showGradeKnowledgeWidget();
        emit sigUserBrowseRecordToKG(m_pendingPlateId, m_pendingGradeId, m_pendingKnowledgeId, m_pendingCategoryId);
        m_pendingPlateId = m_pendingGradeId = m_pendingKnowledgeId = m_pendingCategoryId = -1;
    } else if (m_purchasesMode) {
        m_widgetGradeKnowledge->hide();
        slotSendUserInfoToWeb();
    } else if (m_searchMode) {
        m_widgetGradeKnowledge->hide();
        slotSendUserSearchToWeb();
    } else if (m_featuredReload) {
        m_featuredReload = false;
        showGradeKnowledgeWidget();
        slotSendUserSelectInfoToWeb();
    } else if (m_plate14 || m_plate17) {
        slotSendUserSelectInfoToWeb();
    } else if (m_userPlatePick) {
        m_userPlatePick = false;
        showGradeKnowledgeWidget();
        // The bars learn the plate here; a choice they report comes back through
        // slotButtonGKCSelect, which calls the page.
        emit signalButtonPlateSelect(m_plateId);
    }
}

// --- selection, stage and restore ---

void HomeWidget::clearPageValues()
{
    // These came from the page for the previous choice; kept, they would travel with the next
    // selection call.
    m_answerCode.clear();
    m_answerPassword.clear();
    m_newspaperCode.clear();
}

void HomeWidget::slotButtonGKCSelect(int gradeId, int knowledgeId, int categoryId)
{
    m_gradeId = gradeId;
    m_knowledgeId = knowledgeId;
    m_categoryId = categoryId;
    clearPageValues();
    // The featured plate's page is loaded afresh and gets the choice when the load ends; the other
    // pages stay and are called directly.
    if (m_plateId == kFeaturedPlate)
        reloadPlateWeb();
    else
        slotSendUserSelectInfoToWeb();
}

void HomeWidget::slotGetCategoryByGK(int gradeId, int knowledgeId)
{
    ContextTask::loadCategoryDataByGK(gradeId, knowledgeId, true);
}

int HomeWidget::learnStageOf(int gradeId)
{
    // Unlike isGradeInStage this answers for any number: 8 and 654 give 2, 11 gives 3, and 0, from
    // a missing or unreadable grade, gives 1. Both functions must keep the same ranges.
    if (gradeId >= 1 && gradeId <= 6)
        return 1;
    if ((gradeId >= 7 && gradeId <= 9) || gradeId == 654)
        return 2;
    if (gradeId >= 10 && gradeId <= 12)
        return 3;
    return 1;
}

bool HomeWidget::isGradeInStage(int gradeId, int learnStage)
{
    // An unknown stage holds no grade, and grade 0 lies in no stage, so a record without a grade
    // is not restored.
    switch (learnStage) {
    case 1:
        return gradeId >= 1 && gradeId <= 6;
    case 2:
        return gradeId == 654 || (gradeId >= 7 && gradeId <= 9);
    case 3:
        return gradeId >= 10 && gradeId <= 12;
    default:
        return false;
    }
}

void HomeWidget::slotUserInfo(bool ok, QMap<QString, QString> info)
{
    Q_UNUSED(ok)
    m_userGradeId = info.value(QStringLiteral("gradeId")).toInt();
    m_learnStage = learnStageOf(m_userGradeId);
    showJuniorPlates(m_learnStage == 2);
    // HomeLayoutWidget answers this by starting the grade load and sending the browse record, so
    // the stage is set before it.
    emit sigGetUserGradeKnowledge(m_learnStage);
    m_loadWatchdog.start();
    m_loadStartTime.start();
}

void HomeWidget::slotLearnStageChange(int learnStage)
{
    m_learnStage = learnStage;
    // Remembered until the answer: only after a change of stage must slotLoadGradeKnowledge report
    // the plate to the bars again.
    m_stageChangePending = true;
    ContextTask::loadGradeKnowledge(learnStage, true);
    showJuniorPlates(learnStage == 2);
}

void HomeWidget::slotLoadGradeKnowledge(bool ok, QString msg, QMap<QString, QStringList> map)
{
    // The bars get the answer first, so they have it before the area is shown and the plate is
    // reported to them.
    emit sigLoadGradeKnowledge(ok, msg, map);
    m_loadWatchdog.stop();
    if (!ok) {
        // m_stageChangePending survives a failure, so a later successful reload still completes
        // the change of stage.
        showFailedPage();
        return;
    }
    showWebArea();
    if (m_stageChangePending) {
        m_stageChangePending = false;
        // Goes to the bars, not to the plate column; -1 stands for no plate chosen yet.
        emit signalButtonPlateSelect(m_plateId > 0 ? m_plateId : -1);
    }
}

void HomeWidget::slotTimerTimeout()
{
    // Both sides are whole seconds: 9999 ms gives 9 and waits on, 10000 ms gives 10 and shows the
    // failed page. An answer that comes later still opens the web area.
    if (!m_loadStartTime.isValid() || m_loadStartTime.elapsed() / 1000 < kWatchdogLimitMs / 1000)
        return;
    showFailedPage();
    m_loadWatchdog.stop();
}

void HomeWidget::slotReloadClicked()
{
    // Asks again for the same stage; the clock restarts, so the new try has its full time.
    emit sigGetUserGradeKnowledge(m_learnStage);
    m_loadWatchdog.start();
    m_loadStartTime.start();
}

void HomeWidget::slotUserBrowseRecord(int plateId, int gradeId, int knowledgeId, int categoryId)
{
    // Kept until the plate's page has loaded, because the bars are restored only then. The flag
    // has to be set before the emit, which runs slotButtonPlateSelect at once.
    m_pendingPlateId = plateId;
    m_pendingGradeId = gradeId;
    m_pendingKnowledgeId = knowledgeId;
    m_pendingCategoryId = categoryId;
    m_restorePending = true;
    emit sigUserBrowseRecord(plateId);
}

void HomeWidget::loadHomePage()
{
    m_purchasesMode = false;
    m_searchMode = false;
    // Needed before the restore: while the column is hidden isVisible() is false for its buttons,
    // and PlateWidget would select nothing.
    m_widgetPlate->show();
    slotUserBrowseRecord(m_plateId, m_gradeId, m_knowledgeId, -1);
}

void HomeWidget::openCourseDetails(int plateId, int courseId)
{
    m_pendingCourseId = courseId;
    m_plateId = plateId;
    // The course waits here until the restored page is due its selection call, which
    // slotSendUserSelectInfoToWeb then replaces with the course call.
    m_openCourseDetailsPending = true;
    loadHomePage();
}

QStringList HomeWidget::getUserBrowseRecord() const
{
    // The order plate, grade, subject is the one in which slotGetUserGradeKnowledge of
    // HomeLayoutWidget reads a record.
    return { QString::number(m_plateId), QString::number(m_gradeId), QString::number(m_knowledgeId) };
}

void HomeWidget::setUserId(QString userId)
{
    m_userId = userId;
}

void HomeWidget::setVersion(QString version)
{
    m_pushButtonVersion->setText(QStringLiteral("V ") + version + QStringLiteral(".0"));
}

// --- search and purchases ---

void HomeWidget::slotSendUserSearchInfoToWeb(QString text)
{
    m_purchasesMode = false;
    if (text.isEmpty()) {
        m_searchText.clear();
        m_searchMode = false;
        // Ending a search loads the current plate's page again; this goes past the column, whose
        // mark stays as it is.
        slotButtonPlateSelect(m_plateId);
        return;
    }
    m_searchMode = true;
    // Kept for slotSendUserSearchToWeb, which tells the page after the load, and for a reload.
    m_searchText = text;
    loadServicePage(ContextTask::desktopBaseUrl() + QStringLiteral("view/search/desktop_index.html"));
}

void HomeWidget::setSearchMode(bool on)
{
    m_widgetPlate->setVisible(!on);
    if (on) {
        // Notes what to bring back. When the tab is not on screen neither test holds and the
        // earlier note stands.
        if (m_widgetLoad->isVisible())
            m_visibleBeforeSearch = VisibleArea::Load;
        else if (m_widgetGradeKnowledgeAndWeb->isVisible())
            m_visibleBeforeSearch = VisibleArea::Web;
        // A search page must be visible even while the grades are still loading or have failed.
        m_widgetGradeKnowledgeAndWeb->show();
        m_widgetWeb->show();
        m_widgetGradeKnowledge->hide();
        m_widgetLoad->hide();
        return;
    }
    if (m_visibleBeforeSearch == VisibleArea::Load) {
        m_widgetGradeKnowledgeAndWeb->hide();
        m_widgetLoad->show();
    } else if (m_visibleBeforeSearch == VisibleArea::Web) {
        m_widgetLoad->hide();
        m_widgetGradeKnowledgeAndWeb->show();
        m_widgetWeb->show();
        m_widgetGradeKnowledge->show();
    }
}

void HomeWidget::slotLoadMyBuyWeb()
{
    m_widgetPlate->hide();
    m_widgetGradeKnowledge->hide();
    // The two modes exclude each other; both are settled before the load, since
    // slotCreateWebCommunicator reads them when it ends.
    m_purchasesMode = true;
    m_searchMode = false;
    loadServicePage(ContextTask::desktopBaseUrl() + QStringLiteral("view/desktop/my_buy.html"));
}

// --- calls to the page ---

void HomeWidget::applyPlateRule()
{
    // Overwrites the kept choice, so getUserBrowseRecord reports the fixed values too. Plate 5
    // with subject 1 becomes subject 3 and keeps its grade; plate 14 becomes grade 91, subject 1;
    // a plate without a case keeps both.
    switch (m_plateId) {
    case 4:
        m_knowledgeId = 1;
        break;
    case 5:
    case 8:
        m_knowledgeId = 3;
        break;
    case kExamReviewPlate:
        m_gradeId = 91;
        m_knowledgeId = 1;
        break;
    case kPlate17:
        m_gradeId = 1;
        m_knowledgeId = 1;
        break;
    default:
        break;
    }
}

void HomeWidget::slotSendUserSelectInfoToWeb()
{
    applyPlateRule();
    if (m_openCourseDetailsPending) {
        slotSendOpenCourseDetailsToWeb();
        m_pendingCourseId = 0;
        m_openCourseDetailsPending = false;
        return;
    }
    const QString category = m_plateId == kFeaturedPlate ? QString::number(m_categoryId) : QString();
    m_webView->callPage(QString::fromLatin1(kSelectionCall),
                        HomePageCalls::selection(m_userId, m_plateId, m_gradeId, m_knowledgeId, category,
                                                 m_newspaperCode, m_answerCode, m_answerPassword));
}

void HomeWidget::slotSendUserSearchToWeb()
{
    m_webView->callPage(QString::fromLatin1(kSearchCall), HomePageCalls::search(m_searchText, m_userId, m_learnStage));
}

void HomeWidget::slotSendUserInfoToWeb()
{
    m_webView->callPage(QString::fromLatin1(kUserCall), HomePageCalls::user(m_userId));
}

void HomeWidget::slotSendOpenCourseDetailsToWeb()
{
    m_webView->callPage(QString::fromLatin1(kCourseDetailsCall),
                        HomePageCalls::courseDetails(m_userId, m_plateId, m_pendingCourseId));
}

void HomeWidget::slotSendWebPlayerPause()
{
    m_webView->callPage(QString::fromLatin1(kPlayerPauseCall));
}

// --- what the pages ask for ---

void HomeWidget::receiveReload()
{
    // Modes come first, as in slotCreateWebCommunicator. Plates 14 and 17 are simply chosen again,
    // while the others go through a restore that carries the category too.
    if (m_purchasesMode)
        slotLoadMyBuyWeb();
    else if (m_searchMode)
        slotSendUserSearchInfoToWeb(m_searchText);
    else if (m_plateId == kExamReviewPlate || m_plateId == kPlate17)
        slotButtonPlateSelect(m_plateId);
    else
        slotUserBrowseRecord(m_plateId, m_gradeId, m_knowledgeId, m_categoryId);
}

void HomeWidget::receiveNewspaperAnswer(QString answerCode, QString answerPassword)
{
    m_answerCode = answerCode;
    m_answerPassword = answerPassword;
}

void HomeWidget::receiveNewspaperListen(QString newspaperCode)
{
    m_newspaperCode = newspaperCode;
}

void HomeWidget::showNotice(const QString& mainText, const QString& subText)
{
    auto* notice = new MessageDialog(this);
    notice->setWindowTitle(QStringLiteral("提示信息"));
    notice->setTitle(QStringLiteral("提示信息"));
    notice->hideCancelButton();
    notice->setYesText(QStringLiteral("确定"));
    notice->setMainInfo(mainText);
    notice->setSubInfo(subText);
    notice->exec();
}

bool HomeWidget::refuseWhileBusy()
{
    if (!m_saveAsBusy)
        return false;
    showNotice(QStringLiteral("下载程序占用中，请稍后重试。"),
               QStringLiteral("目前下载程序不支持多个文件同时下载，下载进度见客户端窗口左下角。"));
    return true;
}

void HomeWidget::beginSave()
{
    // From here until slotSaveAsDownloadResult further saves are refused; both callers do this
    // only after a name is chosen, so a cancelled dialog blocks nothing.
    m_saveAsBusy = true;
    m_progressBar->show();
}

void HomeWidget::receiveSaveAs(QString courseId, QString plateId, QString gradeId, QString courseName)
{
    if (refuseWhileBusy())
        return;
    const QString fileName =
        m_saveFileNamePrompt(this, tr("Open File"), suggestedFileName(courseName), tr("Text File(*.mp3)"));
    if (fileName.isEmpty())
        return;
    beginSave();
    // Grade comes before plate here, the reverse of this function's own parameters; all are text,
    // so the compiler would not notice a swap.
    ContextTask::saveAsDownload(courseId, gradeId, plateId, QStringLiteral("2"), fileName);
}

void HomeWidget::receiveSavePicture(QString newspaperId, QString newspaperCode, QString fileType)
{
    if (refuseWhileBusy())
        return;
    // The type names the filter: letters and digits only.
    static const QRegularExpression typePattern(QStringLiteral("\\A[A-Za-z0-9]{1,8}\\z"));
    // "jpg" passes and gives the filter "Text File(*.jpg)"; an empty type, a bracket or a trailing
    // line break does not match.
    if (!typePattern.match(fileType).hasMatch())
        return;
    const QString filter = QStringLiteral("Text File(*.") + fileType + QLatin1Char(')');
    const QString fileName = m_saveFileNamePrompt(this, tr("Open File"), suggestedFileName(newspaperCode),
                                                  tr(filter.toUtf8().constData()));
    if (fileName.isEmpty())
        return;
    beginSave();
    ContextTask::getAnswerImage(newspaperId, fileName);
}

void HomeWidget::slotSaveAsDownloadResult(qint64 code)
{
    m_saveAsBusy = false;
    if (code != 0)
        showNotice(QStringLiteral("下载失败"), QStringLiteral("亲爱的用户,您的网络可能存在异常情况,请重试。"));
    m_progressBar->hide();
    m_progressBar->reset();
}

void HomeWidget::setSaveFileNamePrompt(SaveFileNamePrompt prompt)
{
    // The function has to return the chosen path, or an empty text when the user cancels.
    m_saveFileNamePrompt = std::move(prompt);
}

// --- orders ---

void HomeWidget::slotGetOrderReply(bool ok, QString orderId, bool exists)
{
    // Cleared first, so a failed or already existing order cannot leave the previous id for
    // slotReloadQRcode.
    m_orderId.clear();
    if (!ok)
        return;
    if (exists) {
        if (!m_orderNotice->isVisible())
            m_orderNotice->show();
        return;
    }
    m_orderId = orderId;
    ContextTask::getPayQrCode(m_orderId, QStringLiteral("WX"));
}

void HomeWidget::slotReloadQRcode()
{
    ContextTask::getPayQrCode(m_orderId, QStringLiteral("WX"));
}

// --- developer inspector ---

void HomeWidget::keyPressEvent(QKeyEvent* event)
{
    // A developer's tool, only when config.ini asks for it; one inspector however often it is asked for.
    const Qt::KeyboardModifiers held = event->modifiers();
    // Ctrl+Alt+H; the bits are tested one by one, so Shift held as well does not matter.
    if (ContextTask::webInspectorEnabled() && event->key() == Qt::Key_H && (held & Qt::ControlModifier)
        && (held & Qt::AltModifier))
        m_webView->openInspector(this);
    QWidget::keyPressEvent(event);
}
