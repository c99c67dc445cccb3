#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

// Age of the remembered login (SqliteDb::checkAutoLoginTime).
enum AutoLoginState : int {
    AutoLoginValid = 10000,     // at most 86400 seconds old
    AutoLoginExpired = 10004,   // older, in the future, or its time cannot be read
    AutoLoginNone = 10005       // no remembered login
};

// One day of learning time as the flush writes it: the day, its total and the user who learned it.
struct LearnDayRow
{
    QString date;
    qint64 seconds = 0;
    QString userId;
};

// The learned seconds of one homework lesson that a flush brings the stored value up to.
struct WorkSecondsRow
{
    QString courseId;
    QString workId;
    qint64 seconds = 0;
};

// What one flush of the learning record writes: days of learning time (each under the user who
// learned it), and for one user the learned seconds of today's lessons and of homework lessons.
struct LearnFlushRows
{
    QList<LearnDayRow> days;
    QString userId;
    QList<QPair<QString, qint64>> courses;
    QList<WorkSecondsRow> works;
};

// What one flush found: whether every day reached TodayLearn, and the stored value of each
// homework row before the flush, in the order of the rows (-1 without a row, or when the flush
// could not read it).
struct LearnFlushResult
{
    bool daysWritten = false;
    QList<qint64> storedWorkSeconds;
};

// Access to the local database "ZebTodayLearn.db". Made on the stack where needed; every
// operation borrows a connection from the ConnectionPool for its own length. Values are always
// bound, never pasted into statements. User-scoped statements bind the pool's bound user id.
// Failures are silent: readers return their defaults, writers leave the tables as they were.
// Dates are "yyyy-MM-dd" and date-times "yyyy-MM-dd hh:mm:ss" of StoreClock.
class SqliteDb : public QObject
{
    Q_OBJECT
public:
    explicit SqliteDb(QObject* parent = nullptr);
    ~SqliteDb() override;

    static void setUserId(const QString& userId);

    // --- schema (once per process, at start-up) ---
    // Creates the missing tables, adds the missing columns of older layouts, then purges old
    // CourseInfo rows. False when the database cannot be opened or a step failed (a damaged or
    // foreign file is reported and left as it is).
    bool createTables();
    // Deletes CourseInfo rows dated before today and rows without a date.
    void purgeCourseInfo();

    // --- LoginUser, AutoLogin ---
    // List: phone number, password (in the form the sign-in code keeps). The password is stored
    // sealed (SecretStore), never in the clear; when it cannot be sealed the login is not
    // remembered. Does nothing unless the list has exactly 2 entries.
    void saveLogin(const QStringList& phoneAndPassword, bool remember);
    void deleteAutoLogin();
    // Phone number and password of the remembered login; empty when there is none. A password
    // stored by an earlier version in the clear is returned as stored.
    QStringList selectAutoLogin();
    int checkAutoLoginTime();   // AutoLoginState
    void updateLoginState(const QString& phone);
    QStringList selectLoginUsers();   // userId of every LoginUser row, oldest login first
    QString getLastLoginUserId();

    // --- DevIdInfo ---
    QString selectDevId();
    int insertDevId(const QString& devId);   // 0 written, -1 failed (also when a row exists)

    // --- SearchRecordInfo, UserBrowseRecord, EyeCareInfo, PrivacyInfo ---
    QStringList selectSearchRecords();
    void saveSearchRecords(const QStringList& texts);
    QStringList selectUserBrowseRecord(const QString& userId);   // plate, grade, subject
    void saveUserBrowseRecord(int plateId, int gradeId, int knowledgeId);
    int selectEyeCareTime(const QString& userId);
    qint64 countEyeCareInfo(const QString& userId);
    void saveEyeCareTime(int interval);
    QString selectPrivacyVersion();
    void insertPrivacyInfo(const QString& version);
    void savePrivacyVersion(const QString& version);

    // The writers of learned seconds and of cache rows answer whether they wrote: true when the
    // row now holds what was given, false when nothing was written (no such row, a key taken
    // already, arguments refused, or the database failed or was refused). A caller keeps what it
    // could not write and gives it again with its next write.

    // --- CourseInfo ---
    bool insertCourseInfo(const QStringList& idAndSeconds);
    qint64 selectCourseLearnedSeconds(const QString& courseId);   // -1 without a row
    bool updateCourseLearnedSeconds(const QString& courseId, qint64 seconds);

    // --- WorkCourseInfo ---
    // List: lesson id, learned seconds, homework id, homework-detail id.
    bool insertWorkCourseInfo(const QStringList& values);
    qint64 selectWorkCourseLearnedSeconds(const QString& courseId, const QString& workId);   // -1 without a row
    bool updateWorkCourseLearnedSeconds(const QString& courseId, const QString& workId, qint64 seconds);

    // --- CacheInfo (rows of the bound user) ---
    // 13 texts: courseId, gradeId, plateId, chapterName, name, coverUrl, wareType, playPath,
    // titlePath, totalTime, isFree, knowledgeId, overTime. Written with cacheState 1.
    bool insertCacheInfo(const QStringList& values);
    // True when no row of the lesson is left.
    bool deleteCacheInfo(const QString& courseId);
    // 16 texts per row: courseId, gradeId, plateId, chapterName, name, coverUrl, wareType,
    // playPath, titlePath, cacheState, cacheFrame, totalFrame, totalTime, isFree, knowledgeId,
    // overTime.
    QList<QStringList> selectCacheInfo();
    int selectCacheState(const QString& courseId);   // 0 without a row
    bool isCacheInfoEmpty();   // over all users; false when the count fails
    // Play paths of every entry not finished yet, over all users: the plain file of a download
    // whose wrap failed is such an entry's data, not a leftover play copy.
    QStringList selectUnfinishedCachePlayPaths();
    bool updateCachePlayPath(const QString& courseId, const QString& playPath);
    bool updateCachePaths(const QString& courseId, const QStringList& titleAndPlayPath);
    bool updateCacheIsFree(const QString& courseId, int isFree);
    bool updateCacheOverTime(const QString& courseId, qint64 overTime);
    bool updateCacheFrame(const QString& courseId, qint64 frame);
    bool updateCacheTotalFrame(const QString& courseId, qint64 totalFrame);
    bool updateCacheState(const QString& courseId, int state);

    // --- TodayLearn ---
    int selectTodayLearnSeconds(const QString& date, const QString& userId);
    qint64 countTodayLearn(const QString& date, const QString& userId);
    bool saveTodayLearn(qint64 seconds, const QString& date);   // the day's total of the bound user
    // The day's total of the given user, whoever is bound (a day is written under the user who learned it).
    bool saveTodayLearn(qint64 seconds, const QString& date, const QString& userId);
    QList<QStringList> selectOldTodayLearn();   // date, seconds, userId of rows before today
    // The same for one user only: the days that user's upload may send.
    QList<QStringList> selectOldTodayLearn(const QString& userId);
    void deleteOldTodayLearn();
    // Deletes exactly the listed rows (date, seconds, userId as selectOldTodayLearn lists them),
    // each by its date and user, and only while its date is before today.
    void deleteOldTodayLearn(const QList<QStringList>& rows);

    // --- one flush of the learning record, in one transaction ---
    // Each day into TodayLearn (made or updated); each of today's lessons into CourseInfo where
    // its stored value differs (rows are only updated, never made); each homework lesson's stored
    // value in WorkCourseInfo raised to the row's seconds where it is lower.
    LearnFlushResult saveLearnFlush(const LearnFlushRows& rows);
};
