#pragma once

#include "shell/framekit/basewindow.h"

#include "ZebPlayer/playerthread.h"
#include "lesson/learntimecounter.h"

#include <QList>
#include <QMultiHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class DocumentWidget;
class DownFileListWidget;
class LoadWidget;
class PlayAnologyItemWidget;
class PlayAnthologyWidget;
class PlayTutorItemWidget;
class PlayTutorTitleWidget;
class PlayerWindow;
class QLabel;
class QPushButton;
class QThread;
class QTimer;
class QTreeWidgetItem;
class SlidingWindow;
class ZebPlayer;
class zebOpenGlPlayer;

// The lesson window: the page of the main window on which a chosen lesson plays. It shows a play
// list of one of four kinds (today's must-learn list, the offline cache list, a chapter's course
// list or chapter tree from the catalogue, a class homework's lessons) in its side panel, gates
// member-only and paid lessons, asks the application context for a lesson's addresses and plays
// them in its one player window, counts learning time and play positions (written to the local
// database by its flush thread every 2000 ms), shows the lesson's course-ware beside the video
// and opens the cache-task dialog.
//
// Everything runs on the GUI thread except slotUpdateSqltimeout, which runs on the flush thread.
class PlayerWidget : public BaseWindow
{
    Q_OBJECT
public:
    // The kinds of play list.
    enum PlayListType { TodayList = 0, CacheList = 1, CatalogueList = 2, HomeworkList = 3 };

    // versionFlag: 1 on the modern OS profile (libvlc, or the own engine on a platform without
    // native windows), 0 on the legacy ones (OpenGL frames when OpenGL rendering is on, else the
    // own engine with images).
    PlayerWidget(QWidget* parent, int versionFlag);
    ~PlayerWidget() override;

    // --- what the main window and the learning page call ---
    // The start page for a notice (1 today's list, 2 cache list, 3 course list, 4 nothing to
    // load) and, unless keepList, the list of ids behind it; any other notice starts ids[0].
    void loadTodayList(int notice, const QStringList& ids, bool keepList);
    // The side panel waits for a list; the overlay shows unless a lesson plays or is paused.
    void beginListLoading();
    // Shows or hides the player's download buttons; false marks the offline cache list.
    void setDownloadButtonVisible(bool visible);
    bool isCacheList() const;
    bool isHomeworkList() const;
    bool hasPlayList() const;
    bool isCatalogueList() const;
    // The lesson chosen last (kept for refreshes of today's list).
    QString currentItemId() const;
    // The player's state: 3 playing, 4 paused, 5 stopped.
    int playerState() const;
    // Stops the lesson; clearList: the play list goes as well, else the replay page shows.
    void stopPlaying(bool clearList);
    // Pauses the player now and the lesson chosen before, should it start later.
    void pausePlayer();

    // --- what the window is made of (for the main window's layout and for tests) ---
    PlayerWindow* playerWindow() const;
    bool usesGlPlayer() const { return m_useGlPlayer; }
    PlayAnthologyWidget* sidePanel() const { return m_sidePanel; }
    DocumentWidget* documentWidget() const { return m_documentWidget; }
    DownFileListWidget* cacheDialog() const { return m_cacheDialog; }
    LoadWidget* loadWidget() const { return m_loadWidget; }
    SlidingWindow* slidingWindow() const { return m_slidingWindow; }
    bool isFlushThreadRunning() const;
    QStringList courseIds() const { return m_courseIds; }
    int rowIndex() const { return m_rowIndex; }
    QString currentCourseId() const { return m_currentCourseId; }
    QStringList courseUrls() const { return m_courseUrls; }
    bool isPauseRequested() const { return m_pauseRequested; }
    bool isFullScreenMode() const { return m_isFullScreen; }

    // Where "下载课件" asks for the file to save to: (parent, caption, proposed name, filter),
    // empty when the pupil cancels. By default the system's save dialog.
    using SaveFileChooser = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
    static void setSaveFileChooser(SaveFileChooser chooser);

signals:
    void sigItemPlay(int index);
    void sigDownClicked(int index, QStringList ids);
    void sigCacheDownStartClicked(QStringList lessonIds);
    void sigCloseWidget();
    void sigShowDownCacheInfo();
    void sigPlaying();
    void sigShowLoadWidget();
    void sigHideLoadWidget();
    void sigShowHomeWidget();
    void sigDealCacheDownFinished(bool ok, QString lessonId);
    void sigDeleteCacheById(QString lessonId);
    void sigOpenMemberClicked();
    void sigShowPlayListWidget();
    void sigPlayStateChange(PlayerThread::PlayerState state);
    void sigHideGloableWdgt();
    void sigGlobalWidgetRect();
    void sigFullScreen();
    void sigNormalScreen();
    void sigOpenCourseDetails(int plateId, int courseId);

public slots:
    void slotHideListWidgetClicked();
    void slotShowListWidgetClicked();
    void slotShowChooseWidget();
    void slotPlayComplet(QString path, int seconds);
    void slotGetCourseUrl(bool ret, QStringList list);
    void slotDownPic(bool ok, QString path);
    void slotGetCourseWare(bool ok, int kind, QString content, QString lessonId);
    void slotDownCourseWare(bool ok, int kind, QString content);
    void slotTodayLearnReply(bool ok, QStringList list);
    void slotTabButtonClicked(int index);
    void slotdownPushbuttonClicked();
    void slotPushButtonfullScreenClicked();
    void slotPushButtonnormalScreenClicked();
    void slotCacheDownStartClicked(QStringList ids);
    void slotPushButtonRePlayClicked(QString buttonText);
    void slotPlayWaitLoad(bool waiting);
    void slotPlayCurrenttime(QString path, qlonglong seconds);
    void slotPlaySecondsTimerTimeOut();
    void onButtonMenuMaxClicked();
    void onButtonMenuRestoreClicked();
    void onButtonMenuCloseClicked();
    void slotUpdateSqltimeout();
    void slotShowDownCacheInfo();
    void slotPlayError(int code, QString text);
    void slotStartPlayFile(QString previousPath, QString currentPath);
    void slotPlayFinished(QString path);
    void slotSysBarButtonClicked();
    void slotPlayStateChange(PlayerThread::PlayerState state);
    void slotPlayStateChange(int state);
    void slotStartVideoPlay();
    void slotVideoDoubleClicked();
    void slotPushButtonCloseClicked();
    void slotPlayAntholoyRetractClicked();
    void slotRetractReloadClicked();
    void slotPlayProgressChange(int value, bool isBehind);
    void slotTreeTitleItemClick(int treeId, bool isExpand);
    void slotPlayTreeItemClicked(QTreeWidgetItem* item, int column);
    void slotEnablePlayerLabelVlc();
    void slotDownLoadFile(bool ok, QString path);
    void slotShowWidget(int index, QStringList list, int type = TodayList);
    void slotShowTreeWidget(QList<QMultiHash<QString, QString>> courseList, QString id, int type = TodayList);
    void slotDownPlayIndex(int index, QStringList list);
    void slotPlayItemClicked(int index);
    void slotDocItemClicked(int index);
    void slotDownDocItemClicked();
    void slotCloseWidget();
    void slotLogOutWidget();
    void slotPushButtonNextClicked();
    void slotPushButtonPlayClicked();
    void slotCourseListByChapterID(bool ret, QString id, QStringList courseList);
    void slotSynchronousTutorCourseList(bool ret, QString id, QList<QMultiHash<QString, QString>> courseList);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Construction.
    void buildForm();
    void buildChildren();
    void connectPlayer();
    void createFlushThread();
    void connectContext();

    // Play lists (lists and trees).
    void fillList(int index, const QStringList& ids, int type);
    void fillTree(const QList<QMultiHash<QString, QString>>& courseList, const QString& id, int type);
    void afterFilling(bool hasRows);
    void switchCatalogue(int type);
    void showListFailure(const QString& code, bool tree);
    void showStartPage(int notice);
    PlayAnologyItemWidget* listRow(int position) const;
    QList<PlayAnologyItemWidget*> listRows() const;
    PlayTutorItemWidget* lessonRowOf(QTreeWidgetItem* item) const;
    PlayTutorTitleWidget* chapterRowOf(QTreeWidgetItem* item) const;
    void clickTreeItemById(const QString& id);
    int chapterOf(const QString& id) const;
    static QStringList tutorIdList(const QList<QMultiHash<QString, QString>>& courseList);
    QString rowTitle(const QString& id, int type) const;
    qint64 rowSeconds(const QString& id, int type) const;
    // 0 none, 1 trial badge, 2 member lock, by the badge rules of the list type.
    int badgeOf(const QString& id, int type, bool tree, bool listMode, bool exclusiveFree) const;
    void showBadgeBar(int type);

    // Lesson choice, gates and play start.
    enum class GatePurpose { Play, Cache };
    bool passesGate(const QString& id, bool locked, bool tree, GatePurpose purpose);
    void orderChapterOf(const QString& id);
    void requestLesson(const QString& id, bool checkEndDate);
    void playCurrentUrl(qint64 startSeconds);
    void playWithCover(const QString& picturePath);
    void playWithCoverUrl(const QString& pictureUrl);
    qint64 savedSecondsOf(const QString& id) const;
    void stopForNotice();
    void showNotice(const QString& text);
    void takeFocus();

    // Learning time and positions.
    QString mediaAddress() const;
    QString rowCourseId() const;
    qint64 lessonLength(const QString& id) const;
    void sendHeartbeat();
    void reactToState(int state, bool heartbeatOnStop);

    // Course-ware.
    void requestCourseWare(const QString& courseId);
    void applySideWidth();
    bool findCoursewareOfItem(const QString& id, int* kind, QString* path) const;
    void setRowCourseware(bool ok, int kind, const QString& lessonId, const QString& path);

    // Overlay and full screen.
    void showOverlay();
    void hideOverlay();
    void leaveFullScreen();
    void stopFlushThread();

    // The form (its right-hand part never shows).
    QWidget* m_widgetSplitter = nullptr;
    QWidget* m_widgetBottom = nullptr;
    QLabel* m_labTitle = nullptr;
    QPushButton* m_btnMenuMin = nullptr;
    QPushButton* m_btnMenuMax = nullptr;
    QPushButton* m_btnMenuRestore = nullptr;
    QPushButton* m_btnMenuClose = nullptr;
    class QVBoxLayout* m_verticalLayoutSplitter = nullptr;

    bool m_useGlPlayer = false;
    bool m_isFullScreen = false;
    bool m_lessonTabCurrent = false;
    int m_versionFlag = 0;
    ZebPlayer* m_player = nullptr;
    zebOpenGlPlayer* m_glPlayer = nullptr;
    QTimer* m_sqlTimer = nullptr;
    QThread* m_sqlThread = nullptr;
    DownFileListWidget* m_cacheDialog = nullptr;
    LoadWidget* m_loadWidget = nullptr;
    QStringList m_courseIds;
    QStringList m_courseUrls;
    QString m_currentUrl;
    int m_urlIndex = 0;
    int m_rowIndex = 0;
    QString m_selectedCourseId;
    QString m_currentCourseId;
    int m_rowCount = 0;
    bool m_replayFromStart = false;
    SlidingWindow* m_slidingWindow = nullptr;
    PlayAnthologyWidget* m_sidePanel = nullptr;
    QList<QTreeWidgetItem*> m_chapterItems;
    QList<QTreeWidgetItem*> m_lessonItems;
    DocumentWidget* m_documentWidget = nullptr;
    int m_docPanelWidth = 0;
    QList<QMultiHash<QString, QString>> m_tutorCourseList;
    bool m_downloadButtonsShown = true;
    bool m_catalogueList = false;
    // Read by the flush thread.
    std::atomic<bool> m_homeworkList { false };
    QTimer* m_playSecondsTimer = nullptr;
    bool m_pauseRequested = false;

    // The learning seconds between ticks, on the monotonic clock.
    LearnTimeCounter m_learnTime;
    // The lesson whose addresses were asked for last: answers for any other are dropped.
    QString m_requestedCourseId;
    bool m_addressPending = false;
    // The lesson plays from the plain copy of its cached file.
    bool m_playingCachedCopy = false;
    // The local file an intro download of the chosen lesson is expected at; empty when none.
    QString m_pendingIntroPath;
};
