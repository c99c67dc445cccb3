#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

class DownLoadListWidget;
class LessonWindowLink;
class ListItemWidget;
class MyCountChart;
class PainterWidget;
class QLabel;
class QListWidget;
class QPushButton;
class QThread;
class QTimer;

// The page behind the learning tab. Its learning view shows today's must-learn lessons with their
// progress, the learning-time strip and, opened from the strip, the seven-day chart. It also runs
// the offline cache: lessons handed over by the lesson window are queued, at most two at a time
// get their download address and are copied by the download manager into the cache folder, and
// the context wraps finished and paused files into ".zeb" files. Its cache view, the other view
// of the page, shows one tile per cached lesson, built afresh from the context's cache records
// whenever it is shown, resized or refreshed, and hands finished lessons to the lesson window.
//
// Queue: a lesson waits in waitingIds (first in, first out, each id once) until one of the two
// places is free; it then holds a place (activeIds) from its address request until its copy has
// ended, or until it is paused, fails or has been wrapped. A copy that was asked to stop keeps
// its place until it reports its end, so that no more than two copies ever run. Every copy is a
// run of its own: reports of a run that is not the lesson's current one change nothing but the
// place that run held.
class LearnDownWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPlaces = 2;
    static constexpr int kRefreshMs = 5000;
    static constexpr int kFlushMs = 2000;

    explicit LearnDownWidget(QWidget* parent = nullptr);
    ~LearnDownWidget() override;

    // The learning view, for the container.
    bool isTimeChartShown() const;
    QStringList todayIdList() const { return m_todayIds; }

    // The cache view, for the container: switch to it, the lessons of its tiles in order (the
    // lesson window's cache play list), and the lesson window it asks (not owned; may be null).
    void showCachePage();
    bool isCachePageShown() const { return m_cachePageShown; }
    QStringList cachePlayList() const { return m_cachePlayIds; }
    void setPlayerWidget(LessonWindowLink* lessonWindow);
    LessonWindowLink* playerWidget() const { return m_lessonWindow; }

    // New tiles from the store rows, into the list, and the empty-cache picture or the list.
    void rebuildCacheList();
    void fillCacheListWidget();
    void updateCacheButtons();
    // The files, record and play-list entry of one lesson; a download of it is stopped first.
    void deleteCache(const QString& id);
    // The lesson's tile out of the tiles and the list.
    void removeCacheTile(const QString& id);

    // The queue's entry: ids that are not lesson ids, or that are queued or hold a place
    // already, are left out.
    void enqueueDownloads(const QStringList& ids);
    // Gives free places to the lessons at the head of waitingIds.
    void startNextDownload();
    // State or info text of the first tile of the lesson; nothing when no tile shows it.
    void setTileState(const QString& id, int state);
    void setTileInfo(const QString& id, const QString& info);

    // The text a tile shows for a lesson whose download failed.
    static QString failureText();

signals:
    void sigListItemClicked(int index, QStringList ids, int listType);
    void sigDownPlayClicked(int index, QStringList ids);
    void sigCacheCloseClicked();
    void sigCacheBackClicked();
    void sigShowTitle();
    void sigHideTitle();

public slots:
    // --- learning view ---
    void slotShowWidget();
    void slotTodayLearnReply(bool ok, QStringList ids);
    void slotSevenDayLearnTime(bool ok, QList<QMap<QString, QString>> days);
    void slotTodayTime(bool ok, QString seconds);
    void slotListItemClicked(int index);
    void slotListItemDeleteClicked(QString id);
    void slotDeleteTodayLearnCourseReply(bool ok, QString message);
    void on_pushButton_return_learn_clicked();

    // --- offline cache ---
    void slotCacheDownButtonClicked(QStringList ids);
    void slotDownStatebuttonClicked(QString id, int action);
    void slotGetCourseCachePath(bool ok, QStringList reply, int curriculumType);
    void slotStarted(int taskId, int size, int runId);
    void slotProgressUpdate(int taskId, qulonglong received, qulonglong total, int runId);
    void slotStoped(int taskId, int size, int runId);
    void slotError(int taskId, QString errorInfo, int runId);
    void slotDownloadFinished(int taskId, int runId);
    void slotCacheDownFinished(bool ok, QString id);
    // Runs in the flush thread.
    void slotUpdateSqltimeout();
    void on_pushButton_allPause_clicked();

    // --- cache view ---
    void on_pushButton_allStart_clicked();
    void on_pushButton_allClear_clicked();
    void slotDownItemDeleteClicked(QString id, QWidget* tile);
    void slotDeleteCacheById(QString id);
    void on_pushButton_return_clicked();
    void on_pushButton_close_clicked();

    // --- page ---
    void slotButtonCloseClicked();
    void slotLogOutWidget();
    void slotStartPlaying();
    void slotButtonUpdateClicked();
    void slotUpdateUi();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // A lesson holding a place: its address is asked for, its copy runs, or its finished file is
    // being wrapped.
    struct Place
    {
        enum Phase { AddressOut, Copying, Wrapping };
        Phase phase = AddressOut;
        int run = 0;
    };

    void buildForm();
    QWidget* buildLearnTimeView();
    QWidget* buildLearnTimeStrip();
    QWidget* buildCourseList();
    void connectContext();
    void connectDownloadManager();
    void createSqlThread();

    // Cache view.
    QWidget* buildCacheView();
    void refreshCacheView();
    void refreshCacheTiles();
    void playFromCache(const QString& id);
    bool lessonWindowPlaysCache() const;
    bool confirmDeletion(const QString& text);
    // Takes a lesson that is about to be deleted out of the queue: its download is stopped, or
    // its place or its wait given up.
    void stopForDeletion(const QString& id);

    // Learning view.
    void openChart();
    void closeChart();
    void requestLearnData();
    void refreshLearnView();
    ListItemWidget* newRow(const QString& id, int index, int state, int percent);

    // Queue.
    void takePlace(const QString& id, Place place);
    bool releasePlace(const QString& id);
    int placesTaken() const;
    void pauseDownload(const QString& id);
    void failDownload(const QString& id);
    bool isCurrentRun(const QString& id, int runId) const;
    // The end of a run: frees the place it held. True when it held one.
    bool endOfRun(const QString& id, int runId);
    void startFlushThread();
    void stopFlushThread();

    // Page.
    bool m_cachePageShown = false;
    bool m_learnLoaded = false;
    QList<DownLoadListWidget*> m_tiles;
    MyCountChart* m_chart = nullptr;
    QStringList m_todayIds;
    QStringList m_cachePlayIds;
    QStringList m_activeIds;   // under m_activeLock: read by the flush thread
    QStringList m_waitingIds;
    QString m_currentCacheId;
    LessonWindowLink* m_lessonWindow = nullptr;
    QTimer* m_refreshTimer = nullptr;
    QThread* m_flushThread = nullptr;
    QTimer* m_flushTimer = nullptr;
    mutable QMutex m_activeLock;

    // Places and runs (GUI thread only).
    QHash<QString, Place> m_places;        // the lessons of m_activeIds
    QHash<QString, int> m_currentRun;      // lesson -> the run whose reports count
    QSet<int> m_stoppingRuns;              // asked to stop, each holding a place until its end

    // The form: the learning view.
    QWidget* m_widgetBottom = nullptr;
    QWidget* m_widgetLearnTtimeView = nullptr;
    QPushButton* m_pushButtonReturnLearn = nullptr;
    QLabel* m_labelSevenDay = nullptr;
    QWidget* m_widgetChartView = nullptr;
    QWidget* m_widgetLearnTime = nullptr;
    QLabel* m_labelTotalText = nullptr;
    QLabel* m_labelHour = nullptr;
    QLabel* m_labelHourText = nullptr;
    QLabel* m_labelMin = nullptr;
    QLabel* m_labelMinText = nullptr;
    QLabel* m_labelReturn = nullptr;
    QWidget* m_widgetLearnTtimeList = nullptr;
    QWidget* m_widgetList = nullptr;
    QLabel* m_labelNoTodaylearn = nullptr;
    QWidget* m_widgetCourseWidget = nullptr;
    PainterWidget* m_widgetCourseTitle = nullptr;
    QListWidget* m_listWidget = nullptr;

    // The form: the cache view.
    QWidget* m_widgetDownRecord = nullptr;
    QPushButton* m_pushButtonReturn = nullptr;
    QPushButton* m_pushButtonClose = nullptr;
    QPushButton* m_pushButtonAllStart = nullptr;
    QPushButton* m_pushButtonAllPause = nullptr;
    QPushButton* m_pushButtonAllClear = nullptr;
    QWidget* m_widgetNoCahceInfo = nullptr;
    QLabel* m_labelNocacheIcon = nullptr;
    QListWidget* m_listWidgetDownLoad = nullptr;
};
