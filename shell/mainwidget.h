#pragma once

#include "core/update/updatemonitor.h"
#include "shell/framekit/basewindow.h"
#include "ZebPlayer/playerthread.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QMultiHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class ClearCacheWidget;
class DownloadAppWidget;
class EyeCareCDWidget;
class EyeCareSetUpWidget;
class HomeLayoutWidget;
class LearnSection;
class LockWidget;
class MyTitleBar;
class PlayerWidget;
class PrivacyWidget;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class QVBoxLayout;
class ScanPayWidget;
class UpdaterLauncher;
class UserWidget;

Q_DECLARE_METATYPE(UpdateCell)

// The client's main window: the home tab, the learning page and the lesson window behind the
// title bar's four tabs, and every pop-up of the shell (user card, parent lock, privacy prompt,
// clear-cache dialog, the two eye-care windows, payment dialog, membership web pop-up and the
// marketing pictures). It switches the pages, routes course lists and lesson choices to the
// lesson window, runs the eye-care timer, and carries the flows around a login: show after login,
// logout, close, the account notice, the update prompts and the privacy prompt.
class MainWidget : public BaseWindow
{
    Q_OBJECT
public:
    // The page shown, numbered like the title-bar tabs.
    enum MainPage : int { PageHome = 0, PagePurchased = 1, PageLearning = 2, PagePlaying = 3 };
    static constexpr int kDefaultEyeCareMs = 1200000;
    static constexpr int kUserCardHideMs = 200;

    explicit MainWidget(QWidget* parent = nullptr);
    ~MainWidget() override;

    // The one main window while it exists; null before and after. GUI thread only.
    static MainWidget* instance();

    void initTitleBar();
    void buildChildren();
    void showPurchasedPage();
    void showPlayerPage();
    void loadPlayerList();
    void showUpdatePrompt();

    // What the main window is doing (for the start-up chain, the pages and tests).
    int versionFlag() const { return m_versionFlag; }
    MainPage mainPage() const { return m_mainPage; }
    MainPage previousPage() const { return m_previousPage; }
    bool isSearchPending() const { return m_searchPending; }
    bool closeOnUpdate() const { return m_closeOnUpdate; }
    bool isUpdatePending() const { return m_updatePending; }
    QMap<QString, QString> updateInfo() const { return m_updateInfo; }
    bool isPrivacyDue() const { return m_privacyDue; }
    QString privacyVersion() const { return m_privacyVersion; }
    QString clientVersion() const { return m_clientVersion; }
    int eyeCareInterval() const { return m_eyeCareInterval; }
    bool isEyeCareRunning() const;
    // The parent lock holds the window (title bar in its locked layout).
    bool isLocked() const;

    MyTitleBar* mainTitleBar() const { return titleBar; }
    PlayerWidget* playerWidget() const { return m_playerWidget; }
    LearnSection* learnSection() const { return m_learnSection; }
    HomeLayoutWidget* homeLayoutWidget() const { return m_homeLayoutWidget; }
    UserWidget* userWidget() const { return m_userWidget; }
    LockWidget* lockWidget() const { return m_lockWidget; }
    PrivacyWidget* privacyWidget() const { return m_privacyWidget; }
    EyeCareSetUpWidget* eyeCareSetUpWidget() const { return m_eyeCareSetUpWidget; }
    EyeCareCDWidget* eyeCareCDWidget() const { return m_eyeCareCDWidget; }
    ClearCacheWidget* clearCacheWidget() const { return m_clearCacheWidget; }
    ScanPayWidget* scanPayWidget() const { return m_scanPayWidget; }
    DownloadAppWidget* downloadAppWidget() const { return m_downloadAppWidget; }
    QTimer* eyeCareTimer() const { return m_eyeCareTimer; }
    QTimer* userCardTimer() const { return m_userCardTimer; }
    QWidget* homePage() const { return m_widgetHome; }
    QWidget* learningPage() const { return m_widgetLearndown; }
    QWidget* playerPage() const { return m_widgetPlayer; }
    QVBoxLayout* playerLayout() const { return m_verticalLayoutPlayer; }

signals:
    void sigUserButtonClicked();
    void sigShowLoginWidget();
    void sigClosePlayWidget();
    void sigLogOutWidget();
    void sigCloseLearnDownWidget();
    void sigShowLockWidget();
    void sigShowUnlockWidget();
    void sigPrivacyWidget();
    void sigCloseLockWidget();
    void sigShowEyeCareSetUpWidget();
    void sigShowClearCacheWidget();
    void sigLoadUserEyeCareTime(int ms);
    void sigFalseCode();
    void sigOpenWebFinish();
    void sigSearchStart(QString text);
    void sigLoadMyBuyWeb();
    // The updater's restart question, on the GUI thread (see updaterDialogCallback).
    void sigMessageDialogExec(QStringList strList, UpdateCell retFlag);
    void sigTabButtonClicked(int index);
    void sigWebPlayerPause();
    void sigGlobalWidgetRect();
    void sigHideGloableWdgt();

public slots:
    void slotShowWidget();
    void slotShowLockWidget();
    void slotShowUnlockWidget();
    void slotShowEyeCareTip();
    void slotStartEyeCareTipTimer();
    void slotEyeCareTimeChanged(int ms);
    void slotVersionUpdateType(bool ret, QMap<QString, QString> map);
    void slotMessageDialogExec(QStringList strList, UpdateCell retFlag);
    void slotFullScreen();
    void slotNormalScreen();
    void slotButtonCloseClicked();
    void slotButtonDownLoadClicked();
    void slotButtonUpdateClicked();
    void slotButtonUserInfoClicked();
    void slotButtonLogoutClicked();
    void slotButtonPreClicked();
    void slotButtonNextClicked();
    void slotButtonLockClicked();
    void slotButtonUnlockClicked();
    void slotButtonEyeCareClicked();
    void slotButtonClearCacheClicked();
    void slotUserInfo(bool ok, QMap<QString, QString> map);
    void slotLoginReply(bool ret, QString msg, bool isAuto);
    void slotLogoutReply(bool ret, QString msg);
    void slotHttpReqTimeout();
    void slotFalseCode(int code);
    void slotOpenWebUrl(bool ok, QString url);
    void slotTabButtonClicked(int index);
    void slotDownPlayClicked(int index, QStringList list);
    void slotLearnItemClicked(int index, QStringList list, int type);
    void slotSearchStart(QString text);
    void slotRetrievalStart(QString text);
    void slotHomeWidgetTabClicked();
    void slotCacheCloseClicked();
    void slotCacheBackClicked();
    void slotHomeCourseItemClicked();
    void slotCourseListByChapterID(bool ret, QString id, QStringList list);
    void slotSynchronousTutorCourseList(bool ret, QString id, QList<QMultiHash<QString, QString>> list);
    void slotReplyPixmapLoad(QNetworkReply* reply);
    void slotMenuMinClicked();
    void slotMenuMaxClicked();
    void slotSysBarButtonClicked();
    void slotShowPlayListWidget();
    void slotPlayStateChange(PlayerThread::PlayerState state);
    void slotPlayerPause();
    void slotPrivacyVersionReply(bool ret, QString version);
    void slotPrivacyVersionChangeReply();
    void slotOpenCourseDetails(int plateId, int courseId);
    void slotLoadMarketInfo(QVariantMap map);
    // A second start of the client raises the window; under the parent lock the window keeps its
    // locked form (full screen, on top).
    void sltMessageReceived(QString message) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void connectContext();
    // Shows one of the three page widgets and focuses it, hiding the two others.
    void showPage(QWidget* page);
    // Selects a tab with the title bar's signals blocked: no page switch runs.
    void selectTabSilently(int index);
    void closeSteps();
    void startEyeCareTimer();
    // Puts the window back into its ordinary form after the parent lock or a rest.
    void restoreWindowForm();
    void updaterFinished(bool started);

    // The home tab and the payment dialog (mainwidget_hometab.cpp).
    void buildHomeTab();
    void buildScanPay();
    void connectHomeTab();
    QWidget* homeTabWidget() const;
    BaseWindow* scanPayWindow() const;
    void homeLoadHomePage();
    void homeSearchStart(const QString& text);
    void homeSetUserId(const QString& userId);
    void homeSetVersion(const QString& version);
    QStringList homeBrowseRecord() const;
    QStringList homeCourseList() const;
    void homeUpdateCourseList(const QString& courseId);
    void homeRefresh();
    void homeOpenCourseDetails(int plateId, int courseId);

    // The form.
    QVBoxLayout* m_verticalLayoutMain = nullptr;
    QWidget* m_widgetBottom = nullptr;
    QWidget* m_widgetHome = nullptr;
    QWidget* m_widgetLearndown = nullptr;
    QWidget* m_widgetPlayer = nullptr;
    QVBoxLayout* m_verticalLayoutHome = nullptr;
    QVBoxLayout* m_verticalLayoutLearndown = nullptr;
    QVBoxLayout* m_verticalLayoutPlayer = nullptr;

    PlayerWidget* m_playerWidget = nullptr;
    int m_versionFlag = 1;
    LearnSection* m_learnSection = nullptr;
    HomeLayoutWidget* m_homeLayoutWidget = nullptr;
    bool m_searchPending = false;
    UserWidget* m_userWidget = nullptr;
    LockWidget* m_lockWidget = nullptr;
    PrivacyWidget* m_privacyWidget = nullptr;
    EyeCareSetUpWidget* m_eyeCareSetUpWidget = nullptr;
    EyeCareCDWidget* m_eyeCareCDWidget = nullptr;
    ClearCacheWidget* m_clearCacheWidget = nullptr;
    QTimer* m_eyeCareTimer = nullptr;
    int m_eyeCareInterval = kDefaultEyeCareMs;
    ScanPayWidget* m_scanPayWidget = nullptr;
    QNetworkAccessManager* m_avatarLoader = nullptr;
    QString m_clientVersion = QStringLiteral("0.0.0");
    bool m_privacyDue = false;
    QString m_privacyVersion;
    QTimer* m_userCardTimer = nullptr;
    MainPage m_previousPage = PageHome;
    MainPage m_mainPage = PageHome;
    bool m_falseCodeShown = false;
    DownloadAppWidget* m_downloadAppWidget = nullptr;
    bool m_closeOnUpdate = false;
    bool m_updatePending = false;
    QMap<QString, QString> m_updateInfo;
    UpdaterLauncher* m_updaterLauncher = nullptr;
};

// The updater monitor's question callback: on the monitor's thread it hands the question to the
// GUI thread, where the main window asks it (sigMessageDialogExec). While no main window exists,
// or once the application is ending, the question is dropped and the monitor keeps waiting
// until it ends.
void updaterDialogCallback(const QStringList& texts, const UpdateCell& answer);
