#pragma once

#include "api/apitypes.h"

#include <QList>
#include <QMap>
#include <QMultiHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Rows of the course details list, as the windows receive them.
typedef QMultiHash<QString, QString> CourseDetailRow;
Q_DECLARE_METATYPE(CourseDetailRow)

class TaskPool;
class ClassWorkMap;
struct LearnDayRow;
struct LearnFlushRows;
struct WorkSecondsRow;
class CourseRecord;
class CacheRecord;
template <typename T>
class GuardedMap;

// The application context: sign-in state, settings, storage folders and record maps, owner of the
// task pool, and the static request operations the windows call. Created on first use, never
// destroyed. Every static operation takes the context lock itself.
class ContextTask : public QObject
{
    Q_OBJECT
public:
    static ContextTask* instance();
    static ContextTask* getInstance();
    // The start-up step; run once, on the GUI thread, before any window exists.
    static void initialize();

    // --- storage folders (each path ends with "/") ---
    static QString getCacheFilesPath();
    static QString getAudioCachePath();
    static QString getVideoCachePath();
    static QString getPicCachePath();
    static QString getDocCachePath();
    static QString getDumpPath();
    static qint64 getAudioCacheSize();
    static qint64 getVideoCacheSize();
    static qint64 getPicCacheSize();
    static qint64 getDocCacheSize();
    static bool clearAudioCache();
    static bool clearVideoCache();
    static bool clearPicCache();
    static bool clearDocCache();
    static void cleanPlayCopies();
    static bool findDumpFile(QString* logPath);
    static qint64 dirSize(const QString& path);
    static QString getLogPath(const QString& localPath);
    static QString deviceId();

    // --- learning time ---
    // Seconds learned per calendar day, each day kept with the user who learned it. All four
    // take the learning-time lock (never together with the context lock).
    // Today's stored total of the signed-in user becomes today's entry (once per sign-in).
    void loadTodayLearnSeconds();
    // Adds seconds just played to today's entry (the lesson window, about once a second).
    static void addLearnSeconds(qint64 seconds);
    // Writes every day of the map, each under the user who learned it (the lesson window's
    // flush thread, every 2000 ms). The map keeps every day whatever the writes achieved; the
    // result says whether all of them reached the table.
    static bool flushLearnTime();
    // Answers with sigTodayTime before it returns: today's seconds, or an empty text.
    static void loadTodayTime();
    // Days the service has taken (rows as SqliteDb::selectOldTodayLearn lists them: date,
    // seconds, user id) leave the map, so that no later flush writes them again. Today's entry
    // always stays, and so does a day the map counts more seconds for than were taken (its last
    // writes did not reach the table): the next flush writes its whole total again, for the next
    // upload. Call it before the uploaded rows are deleted.
    static void removeUploadedLearnDays(const QList<QStringList>& rows);

    // --- learning record ---
    // Today's must-learn list (sigTodayLearnInfo) and the seven-day chart (sigSevenDayLearnTime)
    // of the signed-in user; nothing is sent when post is false.
    static void loadTodayLearnList(bool post);
    static void loadSevenDayLearn(bool post);
    // Removes the lessons from today's list, one request each (sigDeleteTodayLearnCourseReply).
    static void deleteTodayLearnCourse(const QStringList& lessonIds);
    // The play progress of a lesson, when it pauses, stops or completes.
    static void learnHeartbeat(const QString& lessonId, const QString& plateId, int position, int length);
    // Uploads the signed-in user's learning seconds of past days (after each sign-in); the
    // days the service took are removed from the map and the table by the reply.
    static void uploadTodayLearn(bool post);
    // A CourseInfo row with 0 learned seconds for the lesson, under the bound user.
    static void insertCourseLearnedSeconds(const QString& lessonId);

    // --- course lists and record queries ---
    // listForm non-zero asks for the chapter's plain course list, 0 for its course details.
    static void getCourseListByChapterId(const QString& courseId, const QString& chapterId, const QString& plateId,
                                         const QString& gradeId, int listForm);
    static void getShoppingCourseInfo(const QString& courseId, const QString& chapterId, const QString& dataType);
    static void getDictationCourseList(const QString& courseId, const QString& chapterId, const QString& plateId,
                                       int flag);
    static void getExpertsList(const QString& courseId, const QString& chapterId, const QString& gradeId, int flag);

    // Lessons of today's list ("record"), of the last course list ("list"), of the offline
    // cache and of the current homework, by lesson id; defaults when no map holds the lesson.
    static QString getRecordChapterName(const QString& id);
    static qint64 getRecordCourseSeconds(const QString& id);
    static bool isRecordCourseLearned(const QString& id);
    static void setRecordCourseLearned(const QString& id);
    static QString getListCourseName(const QString& id);
    static QString getListChapterId(const QString& id);
    static bool isListCourseBuy(const QString& id);
    static bool isListCourseFree(const QString& id);
    static bool isListCourseVip(const QString& id);
    static QString getCourseName(const QString& id);
    static int getCoursewareType(const QString& id);
    static qint64 getLearnedSeconds(const QString& id);
    static void setLearnedSeconds(const QString& id, qint64 seconds);
    // listType: 0 today's list, 1 offline cache, 2 course list, 3 homework.
    static qint64 getCourseSeconds(const QString& id, int listType);
    static QString getPlateId(const QString& id, bool searchAll);
    static qint64 getSavedLearnedSeconds(const QString& id);
    static QString getWorkCourseName(const QString& id);
    static qint64 getWorkCourseSeconds(const QString& id);
    static qint64 getWorkLearnedSeconds(const QString& id);
    static void setWorkLearnedSeconds(const QString& id, qint64 seconds);
    static bool isWorkCourseLearned(const QString& id);
    static bool isWorkCourseUnlearned(const QString& id);
    static int setWorkCourseLearned(const QString& id, bool learned);
    static bool isWorkCourseFree(const QString& id);
    static bool isWorkCourseFreeSwitch(const QString& id);
    static bool isWorkCourseVip(const QString& id);
    static QStringList getWorkCourseInfo(const QString& id, const QString& zuoyeId);
    static QStringList getWorkInfo(const QString& zuoyeId);
    static qint64 getWorkSavedSeconds(const QString& zuoyeId, const QString& id);
    static qint64 getCurrentWorkSavedSeconds(const QString& id);
    qint64 readWorkSavedSeconds(const QString& zuoyeId, const QString& id) const;
    // Flushes of the lesson window's flush thread: learned seconds into CourseInfo and
    // WorkCourseInfo.
    static void saveAllLearnedSeconds();
    static void saveWorkLearnedSeconds();
    // The lesson window's flush: what flushLearnTime, saveAllLearnedSeconds and (withHomework)
    // saveWorkLearnedSeconds write, written together in one transaction. The result is
    // flushLearnTime's.
    static bool flushLearning(bool withHomework);

    // --- lesson media and course-ware ---
    // What a course-ware reply holds: a text (1, 2) or the address of a file (3 to 5).
    enum CoursewareKind : int {
        CoursewareNone = 0,
        CoursewareText = 1,
        CoursewareHtml = 2,
        CoursewareMarkdown = 3,
        CoursewarePdf = 4,
        CoursewareImage = 5
    };
    // The addresses of a lesson (sigGetCourseUrl, sigGetCourseDownUrl, or the end date of a
    // cached lesson); purpose 0 play, 1 cache download, 2 membership end date. Take no context
    // lock: they read the record maps under each map's own lock.
    static void getCourseUrl(const QString& lessonId, bool post);
    static void getCourseDownUrl(const QString& lessonId, int purpose, bool post);
    void requestCourseUrl(const QString& lessonId, int purpose, bool post);
    // The course-ware ("1") or answer sheet ("2") of a lesson. An empty save path shows it
    // (sigGetCourseWare, then sigDownCourseWare); a path saves the file there and reports nothing.
    static void getCourseWare(const QString& lessonId, const QString& savePath);
    static void getCourseWareAnswer(const QString& lessonId, const QString& savePath);
    // The document-cache file of a course-ware file of the given kind (3 to 5) at the address;
    // empty when the lesson id or the address cannot name one.
    static QString courseWareFilePath(int kind, const QString& lessonId, const QString& address);
    // Ends of the course-ware, file and lesson-picture downloads (NetworkHelper::FileCallback).
    static void onCoursewareDownloaded(int code, QString message, QString filePath, void* userData);
    static void onDownLoadFileFinished(int code, QString message, QString filePath, void* userData);
    static void onCoursePictureFinished(int code, QString message, QString filePath, void* userData);

    // --- offline cache ---
    // Entries of the offline cache (cacheMap) and their CacheInfo rows, kept in step with the
    // lesson files of the cache folder. None of these takes the context lock: each reads or
    // changes an entry only under the cache map's mutex and leaves it before it touches files,
    // the database or signals. Defaults (0, empty) for a lesson without an entry.
    static int addCacheRecord(const QString& lessonId, const QString& titlePath, const QString& playPath);
    static int saveCacheRecord(const QString& lessonId, const QString& titlePath, const QString& playPath);
    // endTime: the membership end of the download address, milliseconds since the epoch.
    static int prepareCacheRecord(const QString& lessonId, const QString& titlePath, const QString& playPath,
                                  qint64 endTime);
    static void setCacheState(const QString& lessonId, int state);
    static void saveCacheState(const QString& lessonId);
    static int getCacheState(const QString& lessonId);
    static void setCacheFrame(const QString& lessonId, qint64 frame);
    static void saveCacheFrame(const QString& lessonId, qint64 frame);
    static qint64 getCacheFrame(const QString& lessonId);
    static void setCacheTotalFrame(const QString& lessonId, qint64 totalFrame);
    static qint64 getCacheTotalFrame(const QString& lessonId);
    static QString getCacheCourseName(const QString& lessonId);
    // Lesson id, chapter name, name, state, progress text per entry, in id order.
    static QList<QStringList> getCacheList();
    // Wrap the downloaded file into its ".zeb" file (finished: on an API worker; paused: on the
    // GUI thread). True when the lesson is in its ".zeb" file afterwards. When the wrap fails
    // the plain file stays the entry's play file and the entry is left paused, to be started again.
    static bool wrapCacheFile(const QString& lessonId);
    static bool wrapPausedCacheFile(const QString& lessonId);
    static void deleteCacheFiles(const QString& lessonId);
    static int removeCacheRecord(const QString& lessonId);
    // Rebuilds cacheMap from the signed-in user's CacheInfo rows (the sign-in reply).
    void loadCacheRecords();
    // Plays a finished entry from a plain copy beside its ".zeb" file (sigGetCourseUrl), without
    // the network; any other lesson is asked for its addresses.
    static void playCourse(const QString& lessonId, bool checkEndDate, bool post);
    // The lesson's cover picture in the picture cache (sigDownPic).
    static void downloadCoursePicture(const QString& lessonId);
    // The picture-cache file of a lesson's cover; empty when the id or the address cannot name one.
    static QString coursePicturePath(const QString& lessonId, const QString& coverUrl);
    // A file given by its address, kept at the local path (sigDownLoadFile).
    static void openDownLoadFile(const QString& url, const QString& path);
    // Type 11: the CacheInfo rows of the lessons, written on an API worker.
    static void saveCacheInfo(const QStringList& lessonIds);
    // Type 12: the wrap of a finished download on an API worker (sigDealCacheDownFinished).
    static void dealCacheDownFinished(const QString& lessonId);
    // Types 26 and 27: a lesson's audio or video, or an answer picture, saved to the chosen file
    // (sigSaveAsUpdateProgress, then one sigSaveAsDownloadResult).
    static void saveAsDownload(const QString& lessonId, const QString& gradeId, const QString& plateId,
                               const QString& curriculumType, const QString& savePath);
    static void getAnswerImage(const QString& answerKey, const QString& savePath);

    // --- class homework ---
    // The pupil's classes (sigClassListInfo); nothing is sent when post is false.
    static void loadClassList(bool post);
    // One page of a class's homework (sigClassWorkListInfo).
    static void loadClassWorkList(const QString& classId, int zuoyeStatus, int pageNum, int pageSize);
    // The lessons of a homework (sigClassWorkDetailListInfo); it becomes the current homework.
    static void loadClassWorkDetailList(const QString& studentId, const QString& zuoyeId);
    // values: student id, homework id, then per lesson its homework-detail id, lesson id, length
    // in seconds, watched seconds and done flag (sigSubmitClassWork). It becomes the current
    // homework.
    static void submitClassWork(const QString& zuoyeId, const QStringList& values);
    // Empties the homework store and forgets the current homework, so that the next user neither
    // sees nor writes the homework of the last one (the logout reply). Takes the context lock:
    // call it without holding it.
    static void clearClassWork();

    // --- orders and payment ---
    // Places an order (sigGetOrderReply). orderList: the JSON array text of the items, as
    // orderListOf builds it; an empty addressId is sent as "0".
    static void getOrder(const QString& orderList, const QString& userCouponId, const QString& addressId);
    // The payment text of an order for a pay kind (sigGetQRcodeContentReply); only "WX" has one.
    static void getPayQrCode(const QString& orderId, const QString& payKind);
    // Whether the payment of a trade number has been made (sigQueryOrderStateReply: the paid flag
    // and the trade number it answers).
    static void queryOrderState(const QString& outTradeNo);
    // The order list of one item, [{"dataId":<id>,"dataType":<type>}] with both as JSON numbers;
    // empty when either text is not a whole decimal number a JSON number holds exactly.
    static QString orderListOf(const QString& dataId, const QString& dataType);

    // --- sign-in ---
    // Password sign-in (also with an image code), image code, sign-in by the login page,
    // remembered sign-in and logout. Each stores what its reply needs (phone, remember flag)
    // under the context lock before the request goes out; nothing is sent when post is false.
    static void login(const QString& phone, const QString& password, const QString& imageCode, bool remember,
                      bool post);
    static void getImageCode(const QString& phone, bool post);
    static void parseWebLogin(const QString& json, bool post);
    static void autoLogin();
    static int checkAutoLogin();   // AutoLoginState
    QString getLastLoginUser();
    static int logout(bool post);   // always 0

    // --- preferences ---
    // Search history, browse record and eye-care interval are snapshots taken at sign-in; saving
    // writes the database for the bound user and leaves the snapshot as it is.
    static QStringList getSearchRecords();
    static void saveSearchRecords(const QStringList& texts);
    void loadUserBrowseRecord();
    static QStringList getUserBrowseRecord();
    static void saveUserBrowseRecord(const QStringList& ids);
    static int getEyeCareTime();
    static void saveEyeCareTime(int interval, bool store);
    static void savePrivacyVersion(const QString& version);

    // --- account, version and logs ---
    // The signed-in user's profile (sigUserInfo, then sigLoadMarketInfo for the grade's pop-up);
    // returns the user id, also when nothing is sent.
    static QString loadUserInfo(bool post);
    // The user's memberships; the reply refreshes the end dates of the cached member lessons.
    static void loadUserMemberInfo(bool post);
    // The version check (sigVersionControl, sigJingPinOnOff) and the online-update check
    // (sigVersionUpdate, sigVersionControl, sigPrivacyVersion) of the given client version, which
    // becomes getClientVersion() whatever post is.
    static void checkVersionControl(const QString& clientVersion, bool post);
    static void checkVersionUpdate(const QString& clientVersion, bool post);
    // A page of the service's sites as a link that signs the user in on the way, for the system
    // browser (sigOpenWebUrl) or an embedded web view (sigOpenWebViewUrl). Any other address is
    // refused (false and an empty link).
    static void openWebUrl(const QString& url, bool post);
    static void openWebViewUrl(const QString& url, bool post);
    // The error report of a crash: the user's description and the dump's remote log path.
    static void addLogInfo(const QString& errorDescription, const QString& logPath, bool post);
    // The signed-in user's operating system.
    static void addOsInfo(bool post);
    // Uploads a crash dump to the remote log path; the local file is removed once uploaded.
    static void uploadLog(const QString& logPath, const QString& localFile);

    // --- catalogue ---
    static void loadGradeKnowledge(int learnStage, bool post);
    static void loadCategoryDataByGK(int gradeId, int knowledgeId, bool post);

    // --- settings ---
    QString getUserId() const { return userId; }
    QString getApiBaseUrl() const { return apiBaseUrl; }
    static QString getClientVersion();
    static bool isOpenGlRender();
    static bool getCourseListMode();
    static bool isZunxaingdingzhiFree();
    static QString getZunxaingdingzhiKades();
    static QString defaultApiBaseUrl();
    static QString desktopBaseUrl();
    static QString passportBaseUrl();
    static QString userCenterBaseUrl();
    static QString timeServerHost();
    static int timeServerPort();
    static QString updaterPath();
    static QString osProfile();
    // config.ini "webInspector=1": the embedded web views may open their inspector.
    static bool webInspectorEnabled();

    // Whether an OpenGL version text (as the driver reports it) allows OpenGL video rendering.
    static bool openGlVersionAllowsRendering(const QString& versionText);

    // The pool every request operation submits to (null before initialize).
    static TaskPool* taskPoolForTesting();

signals:
    // Declared for the windows that listen for it; no reply of the pool leads to it.
    void sigHttpTimeout();
    void sigLoginReplay(bool, QString, bool);
    void sigImageCodeReply(bool, QString);
    void sigLogoutReplay(bool, QString);
    void sigSevenDayLearnTime(bool, QList<QMap<QString, QString>>);
    void sigTodayTime(bool, QString);
    void sigTodayLearnInfo(bool, QStringList);
    void sigCourseListByChapterID(bool, QString, QStringList);
    void sigSynchronousTutorCourseList(bool, QString, QList<QMultiHash<QString, QString>>);
    void sigGetCourseUrl(bool, QStringList);
    void sigGetCourseDownUrl(bool, QStringList, int);
    void sigUserInfo(bool, QMap<QString, QString>);
    void sigVersionControl(bool, QMap<QString, QString>);
    void sigPrivacyVersion(bool, QString);
    void sigVersionUpdate(bool, QString, QMap<QString, QString>);
    void sigOpenWebUrl(bool, QString);
    void sigOpenWebViewUrl(bool, QString);
    void sigDownPic(bool, QString);
    void sigDealCacheDownFinished(bool, QString);
    void sigGetCourseWare(bool, int, QString, QString);
    void sigDownCourseWare(bool, int, QString);
    void sigLoadGradeKnowledge(bool, QString, QMap<QString, QStringList>);
    void sigDeleteTodayLearnCourseReply(bool, QString);
    void sigFalseCode(int);
    void sigSaveAsUpdateProgress(qlonglong, qlonglong);
    void sigSaveAsDownloadResult(qlonglong);
    void sigGetOrderReply(bool, QString, bool);
    void sigGetQRcodeContentReply(bool, QString, QString, QString);
    void sigQueryOrderStateReply(bool, QString);
    void sigJingPinOnOff(QString);
    void sigDownLoadFile(bool, QString);
    void sigClassListInfo(bool, QList<QStringList>);
    // The last text names what was asked for: the class of a homework list, the homework of a
    // details list (replies may overtake each other; receivers drop those of an older question).
    void sigClassWorkListInfo(bool, QStringList, QString classId);
    void sigClassWorkDetailListInfo(bool, QStringList, QString zuoyeId);
    void sigSubmitClassWork(bool ret, QString str);
    void sigLoadCategoryDataByGK(bool, taskStringMap);
    void sigLoadMarketInfo(QVariantMap map);

public slots:
    void slotLoginReplay(bool, QString, QString);
    void slotGetImageCode(bool, QString, QString);
    void slotImageCodeReply(bool, QString, QString);
    void slotLogoutReplay(bool, QString);
    void slotLoadTodayLearnListReply(bool, QString, QList<QMap<QString, QString>>);
    void slotLoadSevenDayLearnReply(bool, QString, QList<QMap<QString, QString>>);
    void slotLoadTodayTimeReply(bool, QString, QString);
    void slotUpdateTodayLearnReply(bool, QString, QString);
    void slotGetCourseUrl(bool, QStringList);
    void slotGetCourseDownUrl(bool, QStringList, int);
    void slotLoadUserInfoReply(bool, QString, QMap<QString, QString>);
    void slotVersionControlReply(bool, QString, QMap<QString, QString>);
    void slotPrivacyVersionReply(bool, QString);
    void slotOpenWebUrlReply(bool, QString, QString);
    void slotOpenWebViewUrlReply(bool, QString, QString);
    void slotGetCourseWare(bool, int, QString, QString);
    void slotGetCourseListByChapterId(bool, QString, QList<QMap<QString, QString>>, int);
    void slotSynchronousTutorCourseList(bool, QString, QList<QMap<QString, QString>>, QList<QMap<QString, QString>>, int);
    void slotGetDictationCourseListById(bool, QString, QList<QMap<QString, QString>>);
    void slotLoadClassList(bool, QString, QList<QMap<QString, QString>>);
    void slotLoadClassWorkList(bool, QString, QStringList, taskMapList);
    void slotLoadClassWorkDetailList(bool, QString, QString, taskMapList);
    void slotSubmitClassWork(bool ret, QString str);
    void slotLoadUserMemberInfo(bool, QString, bool, taskMapList);
    void slotGetCacheEndDate(bool, QStringList);

private:
    friend class ContextTaskTestAccess;  // tests fill the maps that other replies fill
    ContextTask();

    // Start-up steps; run with the context lock held, take no lock themselves.
    void checkOpenGl();
    void createDirs();
    void readConfig();
    void connectTaskPool();
    void cleanCacheFolder(bool removeAll);

    // Sign-in: what a successful sign-in reply starts for the new user, in order. Takes no lock
    // while it calls the operations, which take their own.
    void startSignedInUser(const QString& scrambledPassword);

    // The request pattern: base URL first, the user id second when asked, then the values.
    void post(int type, const QStringList& values, bool withUserId);

    // Path getter with the folder re-created when missing; takes the context lock.
    static QString folderPath(QString ContextTask::*member);
    static bool clearFolder(const QString& path);

    static QMutex& contextLock();
    static QMutex& learnTimeLock();
    // The flushes of the learning record run one at a time, so that none writes values older than
    // those a flush before it wrote. Taken before the context lock and the learning-time lock,
    // never after them.
    static QMutex& flushLock();

    // What a flush writes, copied under the lock that guards it: the days of learning time (takes
    // the learning-time lock itself); with the context lock held by the caller, today's lessons'
    // positions with the bound user, and the homework lessons' positions (the length once
    // learned) with whether each has just reached its length.
    QList<LearnDayRow> copyLearnDays();
    void copyCourseProgress(LearnFlushRows* rows);
    QList<bool> copyWorkProgress(LearnFlushRows* rows);
    // After the write: a homework lesson played to its length is learned when it has a row.
    void markWorkLessonsLearned(const QList<WorkSecondsRow>& rows, const QList<qint64>& stored,
                                const QList<bool>& reachedLength);

    TaskPool* taskPool = nullptr;
    GuardedMap<CourseRecord>* learnRecordMap = nullptr;
    GuardedMap<CacheRecord>* cacheMap = nullptr;
    GuardedMap<CourseRecord>* courseListMap = nullptr;
    ClassWorkMap* classWorkMap = nullptr;
    QString currentZuoyeId;
    // The homework of the last details request: an older details reply leaves the current
    // homework alone.
    QString requestedZuoyeId;
    QStringList learnRecordIds;
    QString userId;
    QString phone;
    QString apiBaseUrl;
    bool rememberLogin = false;
    // One day of learning time: the day's total and the user who learned it.
    struct LearnDay
    {
        qint64 seconds = 0;
        QString userId;
    };
    QMap<QString, LearnDay> learnTimeMap;  // by date "yyyy-MM-dd"; under learnTimeLock()
    QString cacheFilesPath;
    QString audioCachePath;
    QString videoCachePath;
    QString picCachePath;
    QString docCachePath;
    QString dumpPath;
    QString dumpFile;
    QStringList searchRecords;
    QStringList browseRecord;
    int eyeCareTime = 0;
    QString appVersion = QStringLiteral("0.0.0");
    bool openGlRendering = false;
    bool courseListMode = false;
    bool zunxaingdingzhiFree = false;
    QString zunxaingdingzhiKades;

    // Settings read from config.ini beyond the API host.
    QString m_desktopBaseUrl;
    QString m_passportBaseUrl;
    QString m_userCenterBaseUrl;
    QString m_timeServerHost;
    int m_timeServerPort = 123;
    QString m_updaterPath;
    QString m_osProfile;
    bool m_webInspector = false;
};
