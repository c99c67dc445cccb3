#pragma once

#include <QElapsedTimer>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

class GradeKnowledgeWidget;
class HomeWebView;
class LoadFailedWidget;
class MyMessageBox;
class MyProgressBar;
class PlateWidget;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class WaitingAnimation;

// The content of the home tab: the plate column on the left, the catalogue bars on top and the
// web view with the service's catalogue pages below them, next to a waiting page and a
// load-failed page. It decides which page the view shows (a plate's page, the search page, the
// purchases page or the built-in error page), loads every service page through a signed link,
// and after each load runs the one step that waits for it: restoring the last selection, or
// sending the selection, the search or the user to the page. It answers what the pages ask for
// through their bridge (course choices, orders, saving files) and turns the pupil's grade into a
// learning stage.
class HomeWidget : public QWidget
{
    Q_OBJECT
public:
    // Asks for a file name to save to: parent, caption, suggested name, filter; empty: cancelled.
    using SaveFileNamePrompt =
        std::function<QString(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter)>;

    explicit HomeWidget(QWidget* parent = nullptr);
    ~HomeWidget() override;

    void loadHomePage();
    void openCourseDetails(int plateId, int courseId);
    void setUserId(QString userId);
    void setVersion(QString version);
    void setSearchMode(bool on);
    // Plate, grade and subject as decimal texts.
    QStringList getUserBrowseRecord() const;
    static bool isGradeInStage(int gradeId, int learnStage);
    // The learning stage of a grade: 1 for grades 1 to 6, 2 for 7 to 9 and 654, 3 for 10 to 12,
    // 1 for anything else.
    static int learnStageOf(int gradeId);

    // The save dialog (the platform's file dialog unless replaced).
    void setSaveFileNamePrompt(SaveFileNamePrompt prompt);

    // Parts and state, for the tab host and for tests.
    HomeWebView* webView() const { return m_webView; }
    PlateWidget* plateWidget() const { return m_plateWidget; }
    GradeKnowledgeWidget* gradeKnowledgeWidget() const { return m_gradeKnowledgeWidget; }
    MyProgressBar* progressBar() const { return m_progressBar; }
    MyMessageBox* orderNotice() const { return m_orderNotice; }
    LoadFailedWidget* loadFailedPage() const { return m_widgetLoadfailed; }
    QWidget* waitingPage() const { return m_widgetWaitload; }
    QWidget* webArea() const { return m_widgetGradeKnowledgeAndWeb; }
    QWidget* loadArea() const { return m_widgetLoad; }
    QWidget* gradeKnowledgeArea() const { return m_widgetGradeKnowledge; }
    QWidget* plateArea() const { return m_widgetPlate; }
    QPushButton* versionButton() const { return m_pushButtonVersion; }
    bool isWaitingAnimationRunning() const;
    int currentPlateId() const { return m_plateId; }
    int currentGradeId() const { return m_gradeId; }
    int currentKnowledgeId() const { return m_knowledgeId; }
    int currentCategoryId() const { return m_categoryId; }
    int currentLearnStage() const { return m_learnStage; }
    bool isSaveAsBusy() const { return m_saveAsBusy; }
    QString currentOrderId() const { return m_orderId; }

signals:
    void sigReceiveCourseInfoByWeb(QString courseId, QString chapterId, QString plateId, QString gradeId);
    void sigReceiveYGCourseInfoByWeb(QString courseId, QString chapterId, QString plateId, QString gradeId);
    void sigQRcodeContent(bool ret, QString outTradeNo, QString codeUrl, QString qrcodeType);
    void sigLoadGradeKnowledge(bool ok, QString msg, QMap<QString, QStringList> map);
    void sigUserBrowseRecord(int plateId);
    void sigUserBrowseRecordToKG(int plateId, int gradeId, int knowledgeId, int categoryId);
    void signalButtonPlateSelect(int plateId);
    void sigGetUserGradeKnowledge(int learnStageId);
    void sigPlayerPause();
    void sigFalseCode(int code);
    void sigLoadCategoryDataByGK(bool ret, QMap<QString, QString> list);

public slots:
    void slotLoadGradeKnowledge(bool ok, QString msg, QMap<QString, QStringList> map);
    void slotSendUserSelectInfoToWeb();
    void slotSendUserSearchInfoToWeb(QString text);
    void slotSendUserSearchToWeb();
    void slotSendUserInfoToWeb();
    void slotSendOpenCourseDetailsToWeb();
    void slotSendWebPlayerPause();
    void slotCreateWebCommunicator(bool ok);
    void slotButtonPlateSelect(int plateId);
    void slotButtonGKCSelect(int gradeId, int knowledgeId, int categoryId);
    void slotUserBrowseRecord(int plateId, int gradeId, int knowledgeId, int categoryId = -1);
    void slotUserInfo(bool ok, QMap<QString, QString> info);
    void slotGetOrderReply(bool ok, QString orderId, bool exists);
    void slotSaveAsDownloadResult(qint64 code);
    void slotOpenWebViewUrl(bool ok, QString link);
    void slotReloadClicked();
    void slotTimerTimeout();
    void slotReloadQRcode();
    void slotLoadMyBuyWeb();
    void slotLearnStageChange(int learnStage);
    void slotGetCategoryByGK(int gradeId, int knowledgeId);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class VisibleArea { None, Load, Web };

    void buildForm();
    void connectParts();
    void connectPage();
    // The page of the current plate: through a signed link, or the built-in error page.
    void loadPlatePage();
    void reloadPlateWeb();
    void loadServicePage(const QString& address);
    void showGradeKnowledgeWidget();
    void showWebArea();
    void showFailedPage();
    void showJuniorPlates(bool shown);
    // The plate rule: plates with fixed page parameters overwrite the grade and subject.
    void applyPlateRule();
    // What the pages' bridge reports.
    void receiveReload();
    void receiveSaveAs(QString courseId, QString plateId, QString gradeId, QString courseName);
    void receiveSavePicture(QString newspaperId, QString newspaperCode, QString fileType);
    void receiveNewspaperAnswer(QString answerCode, QString answerPassword);
    void receiveNewspaperListen(QString newspaperCode);
    // While a save runs, a second one only gets the busy notice: true when it did.
    bool refuseWhileBusy();
    // After a file name was chosen: the busy state and the bar.
    void beginSave();
    void showNotice(const QString& mainText, const QString& subText);
    void clearPageValues();

    // The form "HomeWidget".
    QWidget* m_widget = nullptr;
    QWidget* m_widgetPlate = nullptr;
    QHBoxLayout* m_horizontalLayoutPlate = nullptr;
    QWidget* m_widgetSaveAsProgress = nullptr;
    QVBoxLayout* m_verticalLayoutSaveAsProgress = nullptr;
    QPushButton* m_pushButtonVersion = nullptr;
    QWidget* m_widgetGradeKnowledgeAndWeb = nullptr;
    QWidget* m_widgetGradeKnowledge = nullptr;
    QHBoxLayout* m_horizontalLayoutGradeKnowledge = nullptr;
    QWidget* m_widgetWeb = nullptr;
    HomeWebView* m_webView = nullptr;
    QWidget* m_widgetLoad = nullptr;
    LoadFailedWidget* m_widgetLoadfailed = nullptr;
    QWidget* m_widgetWaitload = nullptr;
    QLabel* m_labelWait = nullptr;

    PlateWidget* m_plateWidget = nullptr;
    GradeKnowledgeWidget* m_gradeKnowledgeWidget = nullptr;
    MyProgressBar* m_progressBar = nullptr;
    MyMessageBox* m_orderNotice = nullptr;
    WaitingAnimation* m_waiting = nullptr;
    SaveFileNamePrompt m_saveFileNamePrompt;

    int m_plateId = 0;
    int m_gradeId = 0;
    int m_knowledgeId = 0;
    int m_categoryId = 0;
    int m_learnStage = 1;
    int m_pendingPlateId = 0;
    int m_pendingGradeId = 0;
    int m_pendingKnowledgeId = 0;
    int m_pendingCategoryId = 0;
    int m_pendingCourseId = 0;
    bool m_userPlatePick = false;
    bool m_restorePending = false;
    bool m_gradeKnowledgeShown = false;
    bool m_searchMode = false;
    bool m_saveAsBusy = false;
    bool m_featuredPlate = false;
    bool m_featuredReload = false;
    bool m_purchasesMode = false;
    bool m_plate14 = false;
    bool m_plate17 = false;
    bool m_openCourseDetailsPending = false;
    bool m_stageChangePending = false;
    QString m_userId;
    int m_userGradeId = 0;
    QString m_searchText;
    QString m_newspaperCode;
    QString m_answerCode;
    QString m_answerPassword;
    QString m_orderId;
    QElapsedTimer m_loadStartTime;
    QTimer m_loadWatchdog;
    VisibleArea m_visibleBeforeSearch = VisibleArea::None;
};
