// The offline cache of the context, against the stand-in: entries made from the lesson stores and
// their CacheInfo rows, the ".zeb" wrap of finished and paused downloads (and what a failed wrap
// keeps), the entries of a user after a new sign-in, playing a finished entry without the
// network, the membership end date of member lessons, cover pictures and files by address.
#include "api/httpfunc.h"
#include "api/taskpool.h"
#include "core/context/contexttask.h"
#include "core/store/cacherecord.h"
#include "core/store/connectionpool.h"
#include "core/store/courserecord.h"
#include "core/store/guardedmap.h"
#include "core/store/sqlitedb.h"
#include "core/store/storeclock.h"
#include "core/util/storagepaths.h"
#include "learning/store/classworkmap.h"
#include "learning/store/classworkrecord.h"
#include "learning/store/zebfile.h"
#include "tests/core/context/common/contextfixture.h"
#include "tests/support/signalrecorder.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

// What the sign-in reply and the list replies set in the context, and a look at one entry.
class ContextTaskTestAccess
{
public:
    // All helpers below act on the one ContextTask instance of the process, so what a test puts in
    // stays there for the next one until clearStores runs.
    static ContextTask* context() { return ContextTask::instance(); }

    // Sets the id in the context only. The database layer keeps a user id of its own, so tests go
    // through TestCache::signIn, which sets both.
    static void setSignedInUser(const QString& id) { context()->userId = id; }
    // The homework map is not emptied here, only the choice of the current homework. Tests that
    // add homework therefore use an id of their own, such as "zy-pic" or "zy-add-" with the row's
    // name.
    static void clearStores()
    {
        context()->learnRecordMap->clear();
        context()->cacheMap->clear();
        context()->courseListMap->clear();
        context()->currentZuoyeId.clear();
    }
    // The key is taken from the record itself, so id and paths must be set before the record is
    // handed over. The same holds for the two helpers below.
    static void addToday(CourseRecord* r) { mustInsert(context()->learnRecordMap->insert(r->getId(), r)); }
    static void addListed(CourseRecord* r) { mustInsert(context()->courseListMap->insert(r->getId(), r)); }
    static void addCached(CacheRecord* r) { mustInsert(context()->cacheMap->insert(r->getCourseId(), r)); }
    // Puts one lesson into a homework of its own. The cache code sees it only once setCurrentZuoye
    // names that homework.
    static void addHomework(const QString& zuoyeId, CourseRecord* r)
    {
        auto* work = new ClassWorkRecord();
        work->setZuoyeId(zuoyeId);
        work->insertCourse(r);
        // This map answers 1 when it has taken the record, unlike the 0 of the lesson and cache
        // stores. On another answer the record is still held here and has to be deleted.
        if (context()->classWorkMap->insert(work) != 1)
            delete work;
    }
    static void setCurrentZuoye(const QString& zuoyeId) { context()->currentZuoyeId = zuoyeId; }

    // The fields of an entry by name; empty without an entry.
    static QVariantMap entry(const QString& lessonId)
    {
        // The callback gets a null record when the lesson has no entry. The fields are copied out
        // while the map is held, so the result stays usable after a worker changes or removes the
        // entry.
        return context()->cacheMap->withValue(lessonId, [](CacheRecord* r) {
            QVariantMap m;
            if (!r)
                return m;
            m["courseId"] = r->getCourseId();
            m["gradeId"] = r->getGradeId();
            m["plateId"] = r->getPlateId();
            m["chapterName"] = r->getChapterName();
            m["name"] = r->getName();
            m["playPath"] = r->getPlayPath();
            m["titlePath"] = r->getTitlePath();
            m["coverUrl"] = r->getCoverUrl();
            m["cacheState"] = r->getCacheState();
            m["cacheFrame"] = r->getCacheFrame();
            m["totalFrame"] = r->getTotalFrame();
            m["totalTime"] = r->getTotalTime();
            m["curriculumType"] = r->getCurriculumType();
            m["wareType"] = r->getWareType();
            m["isFree"] = r->getIsFree();
            m["knowledgeId"] = r->getKnowledgeId();
            m["overTime"] = r->getOverTime();
            return m;
        });
    }

    // Holds the cache map's mutex while fn runs (on the calling thread).
    template <typename F>
    static void whileHoldingCacheMap(F&& fn)
    {
        // The key does not matter, since the record is ignored; what counts is that fn runs inside
        // the callback. fn must not wait for a worker that needs the map, as that worker cannot go
        // on before fn returns.
        context()->cacheMap->withValue(QString(), [&](CacheRecord*) { fn(); });
    }

private:
    // A refused record ends the whole program, because a test that went on without its record
    // would fail later at a check that says nothing about the cause.
    static void mustInsert(int result)
    {
        if (result != 0)
            qFatal("record store refused a test record");
    }
};

namespace {

const QString kUid = QStringLiteral("7170");
const QString kOtherUid = QStringLiteral("7171");
const QString kAk = QStringLiteral("AK-context-cache");
const QString kSk = QStringLiteral("sk-Context_cache4");
const char* const kUrlPath = "/app/found/get_url";

// Makes a lesson whose fields the tests later look for in entries and rows. The record has no
// owner until it is given to one of the stores, so each call's result must be inserted once.
CourseRecord* lesson(const QString& id, const QString& plate, int curriculum, bool vip = false, bool free = false)
{
    auto* r = new CourseRecord();
    r->setId(id);
    r->setGradeId(QStringLiteral("4"));
    r->setCoursePlateId(plate);
    r->setChapterName(QStringLiteral("第三单元 分数"));
    r->setName(QStringLiteral("分数的初步认识 ") + id);
    // Only curriculum type 2 gets a cover. Type 1 stays without one, which the CacheInfo row shows
    // as "videoNoCoverImage". Tests that really fetch a picture set a cover under m_base instead.
    r->setCover(curriculum == 2 ? QStringLiteral("http://127.0.0.1:1/covers/") + id + QStringLiteral(".png")
                                : QString());
    r->setKnowledgeId(QStringLiteral("31"));
    r->setCourseSeconds(754);
    r->setCurriculumType(curriculum);
    r->setCoursewareType(3);
    r->setIsVip(vip);
    r->setIsFree(free);
    return r;
}

// A finished entry whose play file is the given path.
CacheRecord* finished(const QString& id, const QString& playPath, int curriculum = 1)
{
    // The record goes into the cache map only when a test adds it there, and no CacheInfo row is
    // made for it. A test that signs in again needs addCacheRecord and saveCacheRecord instead.
    auto* r = new CacheRecord();
    r->setCourseId(id);
    r->setGradeId(QStringLiteral("4"));
    r->setPlateId(QStringLiteral("3"));
    r->setName(QStringLiteral("lesson ") + id);
    r->setPlayPath(playPath);
    r->setCacheState(CacheFinished);
    r->setCurriculumType(curriculum);
    // The value 1 keeps the membership end date out of play, so the entry plays whatever its
    // overTime is. endDateOfMemberLessons sets other values.
    r->setIsFree(1);
    return r;
}

// Makes the missing folders and replaces an existing file. A failure is silent here and shows in
// the checks that follow.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}

// An empty result can mean an empty file or one that cannot be opened, so a test that cares about
// the difference also asks QFile::exists.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bound user's CacheInfo row of a lesson (16 texts), empty without one.
QStringList rowOf(const QString& lessonId)
{
    // Reads the rows afresh from the database on each call, for the user last given to
    // SqliteDb::setUserId. The in-memory entry plays no part, so comparing the two shows what has
    // been saved.
    for (const QStringList& row : SqliteDb().selectCacheInfo()) {
        if (row.value(0) == lessonId)
            return row;
    }
    return {};
}

// Files of a folder by name, sorted.
QStringList namesIn(const QString& folder)
{
    // Folders and hidden files are listed too, so a forgotten temporary file or a folder standing
    // in for a file shows up in a comparison. A missing folder gives an empty list.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// A lesson video made with the ffmpeg tool.
QByteArray makeVideo(const QString& path, const QStringList& extra = {})
{
    QProcess ffmpeg;
    // The sources are ffmpeg's own test picture and tone, so no sample file is needed. The extra
    // options stand before the output path because ffmpeg applies options to the file named after
    // them.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList { "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                               "testsrc=duration=2:size=160x120:rate=25", "-f", "lavfi", "-i",
                               "sine=frequency=440:duration=2", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a",
                               "aac", "-shortest" }
                     + extra + QStringList { path });
    // A missing ffmpeg, a run of more than 60 s and a failed run all end in an empty array.
    // initTestCase turns that into a failure through its size checks.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return QByteArray();
    return readAll(path);
}

// Whether the two SIGXFSZ/RLIMIT_FSIZE steps below could be taken.
class FileSizeLimit
{
public:
    // Lowers the largest file size the process may write until the object goes out of scope. The
    // limit holds for every thread and every file, the database included, so the scope should
    // cover no more than the step under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default SIGXFSZ ends the process when a write goes past the limit. Once it is
        // ignored, the write fails with an error instead, which is what the code under test has to
        // handle.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (getrlimit(RLIMIT_FSIZE, &m_old) != 0)
            return;
        // Only the soft limit changes. The hard limit stays as it was, so the destructor can raise
        // the soft one again without special rights.
        struct rlimit limited = m_old;
        limited.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        // The limit is put back first and the signal handler second; the other way round, a write
        // by another thread in between could still end the process.
        if (m_active)
            setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool isActive() const { return m_active; }

private:
    struct rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
    // Stays false when either the reading or the setting of the limit fails. Then the destructor
    // leaves the limit alone and the test skips itself.
    bool m_active = false;
};

} // namespace

class TestCache : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void addTakesTheLessonOfTheFirstStore_data();
    void addTakesTheLessonOfTheFirstStore();
    void addTwiceChangesNothing();
    void rowsAreWrittenOnAWorker();
    void statesOnLoad_data();
    void statesOnLoad();
    void rowFieldsComeBackOnLoad();
    void savedState_data();
    void savedState();
    void framesAndList();
    void prepareRemovesTheLeftoversOnly();
    void prepareBeforeTheRowIsStored();
    void finishedDownloadEndToEnd();
    void wrapRunsOffTheGuiThread();
    void failedWrapKeepsThePlainFile_data();
    void failedWrapKeepsThePlainFile();
    void diskFullDuringWrap();
    void downloadKilledHalfWay();
    void pausedWrapLeavesNoOrphan();
    void wrapOfAnAlreadyWrappedEntry();
    void endDateOfMemberLessons_data();
    void endDateOfMemberLessons();
    void playCutsAtTheFirstZeb();
    void playFailsClearly_data();
    void playFailsClearly();
    void notFinishedAsksForAddresses();
    void coverPictures_data();
    void coverPictures();
    void coverPictureFromTheStoresInOrder();
    void filesByAddress_data();
    void filesByAddress();
    void deleteEntry();

private:
    // Requests the scope saw beyond a barrier request of the test's own, once every task has ended.
    int requestsSeen();
    // The path ends in a slash, and tests append file names to it directly.
    QString cacheFolder() const { return ContextTask::getCacheFilesPath(); }
    // Also serves as a restart of the program: signing in the same user again replaces the entries
    // in memory by what the rows hold.
    void signIn(const QString& user);

    TempHome m_home;
    QTemporaryDir m_appDir;
    QTemporaryDir m_work;
    QString m_scope;
    // The address of the scope. "@" in the data tables is replaced by it, since it is not known
    // before initTestCase has run.
    QString m_base;
    QByteArray m_video;   // made with ffmpeg, about 2 s
    // Large enough that half of it is still far above the size of the database, which
    // diskFullDuringWrap relies on.
    QByteArray m_bigVideo;
};

void TestCache::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(m_work.isValid());
    QVERIFY2(StandIn::shared().isAvailable(), "stand-in service not running");
    m_scope = StandIn::uniqueScope(QStringLiteral("ctxcache"));
    m_base = StandIn::shared().apiBase(m_scope);
    // The context is started before the first signIn, because signIn loads the cache rows through
    // it.
    QVERIFY(startContextIn(m_appDir.path(), m_base));
    HttpFunc::setAk(kAk);
    HttpFunc::setSk(kSk);
    // signIn does not touch this id. It is set once, so the user of the HTTP layer is not switched
    // along with the pupil.
    HttpFunc::setUid(kUid);
    signIn(kUid);
    m_video = makeVideo(m_work.filePath("lesson.mp4"));
    // The bound only tells a real video from an empty or broken one. The array is compared byte
    // for byte with wrapped and unwrapped files later.
    QVERIFY2(m_video.size() > 4096, "ffmpeg could not make the test video");
    // Two seconds at 8 Mbit/s aim at about 2 MB, and "-g 1" makes each frame a key frame, which
    // keeps the plain test picture from being squeezed to a small file.
    m_bigVideo = makeVideo(m_work.filePath("big.mp4"), { "-s", "640x480", "-b:v", "8M", "-g", "1" });
    QVERIFY2(m_bigVideo.size() > 512 * 1024, "ffmpeg could not make the large test video");
}

void TestCache::init()
{
    // The reset drops the requests of the test before, which requestsSeen would count otherwise.
    // Credentials are given again after it, as after the reset in finishedDownloadEndToEnd.
    QVERIFY(StandIn::shared().reset(m_scope));
    QVERIFY(StandIn::shared().setCredentials(m_scope, kUid, kAk, kSk));
    // Takes back the fixed time of endDateOfMemberLessons. It is done here because a failed check
    // leaves a test function at once, so a line at its end might not run.
    StoreClock::setNowForTesting(QDateTime());
    // The order matters: signing in binds the database to kUid, so the loop below deletes that
    // user's rows, and it also loads leftover rows into the cache map, which clearStores then
    // empties.
    signIn(kUid);
    ContextTaskTestAccess::clearStores();
    for (const QStringList& row : SqliteDb().selectCacheInfo())
        SqliteDb().deleteCacheInfo(row.at(0));
    // Only the cache folder is made again below. The picture folder is not, so a picture test also
    // covers the case of a first fetch.
    QDir(cacheFolder()).removeRecursively();
    QDir(ContextTask::getPicCachePath()).removeRecursively();
    QVERIFY(QDir().mkpath(cacheFolder()));
}

void TestCache::cleanupTestCase()
{
    // init is not called after the last test, so the clock is set back here once more.
    StoreClock::setNowForTesting(QDateTime());
}

// Both ids have to be set before loadCacheRecords runs, as it reads the rows of the user the
// database is bound to. With the ids out of step, entries of one pupil would be shown to the
// other.
void TestCache::signIn(const QString& user)
{
    ContextTaskTestAccess::setSignedInUser(user);
    SqliteDb::setUserId(user);
    ContextTask::instance()->loadCacheRecords();
}

// Counts what the context has sent since the last reset. Files put there with putFile count as
// well, so tests with an upload add one. A barrier without an answer gives -1, which no expected
// count matches.
int TestCache::requestsSeen()
{
    // First the pool tasks have to end, then the events they left for this thread have to run, as
    // those may send requests. Counting earlier could miss a request that is still on its way.
    ContextTask::taskPoolForTesting()->threadPool()->waitForDone(30000);
    QCoreApplication::processEvents();
    // A request of the test's own, answered after anything the context sent before it.
    QNetworkAccessManager manager;
    // Declared after the manager and so destroyed before it. The manager is the reply's parent and
    // would delete it too if it went first.
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(m_base + "/barrier"))));
    QSignalSpy done(reply.get(), &QNetworkReply::finished);
    if (!done.wait(15000))
        return -1;
    QCoreApplication::processEvents();
    // One is taken off for the barrier itself: two address requests and one picture are recorded
    // as four and returned as 3.
    return StandIn::shared().requests(m_scope).size() - 1;
}

// The value 2 marks a lesson that needs a membership: plate 1, member only and not free as well.
// It alone carries the knowledge id in the course list and homework rows; the other lessons of
// these stores get 1 and no id.
void TestCache::addTakesTheLessonOfTheFirstStore_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<QString>("plate");
    QTest::addColumn<bool>("vip");
    QTest::addColumn<bool>("free");
    QTest::addColumn<int>("isFree");
    QTest::addColumn<QString>("knowledgeId");
    QTest::newRow("course list, plate 1, member only") << "list" << "1" << true << false << 2 << "31";
    QTest::newRow("course list, plate 1, member and free") << "list" << "1" << true << true << 1 << "";
    QTest::newRow("course list, plate 1, not member only") << "list" << "1" << false << false << 1 << "";
    QTest::newRow("course list, plate 2, member only") << "list" << "2" << true << false << 1 << "";
    // On plate 1 a lesson of today's list gets 0 in place of 1 or 2, and keeps the knowledge id
    // only when it is member only. On plate 3 the list makes no difference and the value is 1.
    QTest::newRow("today's list, plate 1, member only") << "today" << "1" << true << false << 0 << "31";
    QTest::newRow("today's list, plate 1, free") << "today" << "1" << false << true << 0 << "";
    QTest::newRow("today's list, plate 3") << "today" << "3" << true << false << 1 << "";
    QTest::newRow("current homework, plate 1, member only") << "work" << "1" << true << false << 2 << "31";
}

void TestCache::addTakesTheLessonOfTheFirstStore()
{
    QFETCH(QString, store);
    QFETCH(QString, plate);
    QFETCH(bool, vip);
    QFETCH(bool, free);
    QFETCH(int, isFree);
    QFETCH(QString, knowledgeId);
    // The same lesson in the later stores carries other values, which must not be taken.
    if (store == "today")
        ContextTaskTestAccess::addToday(lesson("4001", plate, 2, vip, free));
    // For "today" the homework copy has the same fields, so on plate 1 it is isFree that tells the
    // stores apart: a member lesson must come out as 0 and not as the 2 it gets from the homework.
    if (store == "today" || store == "work") {
        // The row's name makes the homework id new for each row, since homework of earlier rows is
        // still in the map.
        const QString zuoye = QStringLiteral("zy-add-") + QTest::currentDataTag();
        ContextTaskTestAccess::addHomework(zuoye, lesson("4001", plate, 2, vip, free));
        ContextTaskTestAccess::setCurrentZuoye(zuoye);
    }
    // Unless the course list is the store under test, its copy has plate "9" and curriculum type
    // 1, so a lookup that took it would fail the plate and type checks below.
    auto* listed = lesson("4001", store == "list" ? plate : QStringLiteral("9"), 1, store == "list" && vip,
                          store == "list" && free);
    ContextTaskTestAccess::addListed(listed);

    // The two empty arguments are the title path and the play path. The answer 0 means the entry
    // was made.
    QCOMPARE(ContextTask::addCacheRecord("4001", QString(), QString()), 0);
    const QVariantMap e = ContextTaskTestAccess::entry("4001");
    QCOMPARE(e.value("isFree").toInt(), isFree);
    QCOMPARE(e.value("knowledgeId").toString(), knowledgeId);
    // An entry added without a play path waits. With a path it starts as downloading, as
    // addTwiceChangesNothing shows.
    QCOMPARE(e.value("cacheState").toInt(), int(CacheWaiting));
    QCOMPARE(e.value("plateId").toString(), plate);
    QCOMPARE(e.value("curriculumType").toInt(), store == "list" ? 1 : 2);
    QCOMPARE(e.value("gradeId").toString(), QStringLiteral("4"));
    QCOMPARE(e.value("chapterName").toString(), QStringLiteral("第三单元 分数"));
    QCOMPARE(e.value("name").toString(), QStringLiteral("分数的初步认识 4001"));
    QCOMPARE(e.value("totalTime").toLongLong(), 754);
    QCOMPARE(e.value("wareType").toInt(), 3);
    QCOMPARE(e.value("overTime").toLongLong(), 0);
    QCOMPARE(e.value("cacheFrame").toLongLong(), 0);
    // Nothing reaches the database here.
    QCOMPARE(rowOf("4001"), QStringList());
}

// Adding an entry again must not put a running download back to waiting or lose its play path.
void TestCache::addTwiceChangesNothing()
{
    ContextTaskTestAccess::addListed(lesson("4002", "3", 1));
    // State 0 is the answer for a lesson without an entry.
    QCOMPARE(ContextTask::getCacheState("4002"), 0);
    ContextTask::addCacheRecord("4002", QString(), "/x/first.mp4");
    QCOMPARE(ContextTask::getCacheState("4002"), int(CacheDownloading));
    ContextTask::addCacheRecord("4002", QString(), QString());
    QCOMPARE(ContextTask::getCacheState("4002"), int(CacheDownloading));
    QCOMPARE(ContextTaskTestAccess::entry("4002").value("playPath").toString(), QStringLiteral("/x/first.mp4"));
    // A lesson that no store holds gets no entry.
    ContextTask::addCacheRecord("4999", QString(), QString());
    QVERIFY(ContextTaskTestAccess::entry("4999").isEmpty());
    QCOMPARE(ContextTask::getCacheCourseName("4999"), QString());
}

void TestCache::rowsAreWrittenOnAWorker()
{
    ContextTaskTestAccess::addListed(lesson("4011", "3", 2));
    ContextTaskTestAccess::addListed(lesson("4012", "3", 1));
    ContextTaskTestAccess::addListed(lesson("4010", "1", 1, true, false));
    for (const char* id : { "4011", "4012", "4010" })
        ContextTask::addCacheRecord(id, QString(), QString());
    SignalRecorder context(ContextTask::instance());
    // The last id has no entry. It must be passed over without a row and without stopping the
    // others.
    ContextTask::saveCacheInfo({ "4011", "4012", "4010", "4999" });
    // Waiting for the row of 4010 shows that the task has run, and waitForDone then makes sure it
    // has ended, so no row can still be on its way when the rows are counted.
    QTRY_VERIFY_WITH_TIMEOUT(!rowOf("4010").isEmpty(), 15000);
    QVERIFY(ContextTask::taskPoolForTesting()->threadPool()->waitForDone(15000));
    // Signals a worker queued for this thread are delivered only now. Without this step the check
    // for no signals would pass too early.
    QCoreApplication::processEvents();
    QCOMPARE(context.total(), 0);

    // courseId gradeId plateId chapterName name cover wareType playPath titlePath state frame
    // total totalTime isFree knowledgeId overTime
    const QString chapter = QStringLiteral("第三单元 分数");
    // The entry waits in memory, yet a new row has state "1". A row never touched again thus loads
    // as paused, since statesOnLoad turns 1 into 2.
    QCOMPARE(rowOf("4011"), (QStringList { "4011", "4", "3", chapter, "分数的初步认识 4011",
                                           "http://127.0.0.1:1/covers/4011.png", "3", "", "", "1", "0", "0", "754",
                                           "1", "", "0" }));
    // A lesson without a cover gets this fixed text in the cover column instead of an empty one.
    QCOMPARE(rowOf("4012").at(5), QStringLiteral("videoNoCoverImage"));
    QCOMPARE(rowOf("4010").mid(13), (QStringList { "2", "31", "0" }));
    QCOMPARE(rowOf("4999"), QStringList());
    QCOMPARE(SqliteDb().selectCacheInfo().size(), 3);
}

// Downloading (1) and waiting (4) both load as paused (2), because no download survives the end of
// the program. Other values are left as they are, even the unknown 7.
void TestCache::statesOnLoad_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("loaded");
    QTest::newRow("downloading") << 1 << 2;
    QTest::newRow("paused") << 2 << 2;
    QTest::newRow("finished") << 3 << 3;
    QTest::newRow("waiting") << 4 << 2;
    QTest::newRow("not cached") << 0 << 0;
    QTest::newRow("unknown") << 7 << 7;
}

void TestCache::statesOnLoad()
{
    QFETCH(int, stored);
    QFETCH(int, loaded);
    ContextTaskTestAccess::addListed(lesson("4020", "3", 1));
    ContextTask::addCacheRecord("4020", QString(), QString());
    ContextTask::saveCacheRecord("4020", QString(), QString());
    // Changes the row alone, behind the entry's back, so the state seen after the sign-in can only
    // come from the row.
    SqliteDb().updateCacheState("4020", stored);

    signIn(kUid);
    QCOMPARE(ContextTask::getCacheState("4020"), loaded);
    // The corrected state is also written back, so row and entry agree right after loading.
    QCOMPARE(SqliteDb().selectCacheState("4020"), loaded);
}

void TestCache::rowFieldsComeBackOnLoad()
{
    ContextTaskTestAccess::addListed(lesson("4031", "1", 2, true, false));
    ContextTaskTestAccess::addListed(lesson("4032", "3", 1));
    ContextTask::addCacheRecord("4031", QString(), QString());
    ContextTask::addCacheRecord("4032", QString(), QString());
    // The title path comes before the play path, here as in addCacheRecord and prepareCacheRecord.
    ContextTask::saveCacheRecord("4031", "/c/4031.title", "/c/4031.mp3.zeb");
    ContextTask::saveCacheRecord("4032", QString(), QString());
    ContextTask::setCacheTotalFrame("4031", 5000);
    ContextTask::saveCacheFrame("4031", 1234);
    // These two calls write to the row only, so finding the values in the entry below proves that
    // loading reads them. The end date is in milliseconds and does not fit into 32 bits.
    SqliteDb().updateCacheOverTime("4031", 1767225600123LL);
    SqliteDb().updateCacheState("4031", CacheFinished);

    // Another pupil signs in: none of these entries is theirs.
    signIn(kOtherUid);
    // Loading for another user must also drop the entries in memory; otherwise this list would
    // still show the two lessons.
    QCOMPARE(ContextTask::getCacheList(), QList<QStringList>());
    signIn(kUid);
    const QVariantMap e = ContextTaskTestAccess::entry("4031");
    QCOMPARE(e.value("playPath").toString(), QStringLiteral("/c/4031.mp3.zeb"));
    QCOMPARE(e.value("titlePath").toString(), QStringLiteral("/c/4031.title"));
    QCOMPARE(e.value("coverUrl").toString(), QStringLiteral("http://127.0.0.1:1/covers/4031.png"));
    // The row has no column for the curriculum type, so loading has to work it out from the other
    // columns. 4031 has a cover address and must give 2; 4032 has the text for a missing cover and
    // must give 1.
    QCOMPARE(e.value("curriculumType").toInt(), 2);
    QCOMPARE(e.value("cacheState").toInt(), int(CacheFinished));
    QCOMPARE(e.value("cacheFrame").toLongLong(), 1234);
    QCOMPARE(e.value("totalFrame").toLongLong(), 5000);
    QCOMPARE(e.value("totalTime").toLongLong(), 754);
    QCOMPARE(e.value("isFree").toInt(), 2);
    QCOMPARE(e.value("knowledgeId").toString(), QStringLiteral("31"));
    QCOMPARE(e.value("overTime").toLongLong(), 1767225600123LL);
    QCOMPARE(e.value("wareType").toInt(), 3);
    QCOMPARE(ContextTaskTestAccess::entry("4032").value("curriculumType").toInt(), 1);
    QCOMPARE(ContextTaskTestAccess::entry("4032").value("cacheState").toInt(), int(CachePaused));
}

// States 0 to 4 are saved as they are. A number outside that range reads back from the database as
// -1.
void TestCache::savedState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("written");
    for (int s = 0; s <= 4; ++s)
        QTest::newRow(qPrintable(QStringLiteral("state %1").arg(s))) << s << s;
    QTest::newRow("state 7") << 7 << -1;
    QTest::newRow("state -5") << -5 << -1;
}

void TestCache::savedState()
{
    QFETCH(int, state);
    QFETCH(int, written);
    ContextTaskTestAccess::addListed(lesson("4040", "3", 1));
    ContextTask::addCacheRecord("4040", QString(), QString());
    ContextTask::saveCacheRecord("4040", QString(), QString());
    ContextTask::setCacheState("4040", state);
    // The row still has the 1 it was made with. setCacheState does not write, so whoever changes a
    // state has to call saveCacheState for it to outlast the program.
    QCOMPARE(SqliteDb().selectCacheState("4040"), 1);  // memory only so far
    ContextTask::saveCacheState("4040");
    QCOMPARE(SqliteDb().selectCacheState("4040"), written);
}

void TestCache::framesAndList()
{
    // The ids are chosen so that their order as text and as numbers differs, and they are cached
    // in the order 9, 10.
    ContextTaskTestAccess::addListed(lesson("10", "3", 1));
    ContextTaskTestAccess::addListed(lesson("9", "3", 1));
    ContextTask::addCacheRecord("9", QString(), QString());
    ContextTask::addCacheRecord("10", QString(), QString());
    ContextTask::saveCacheRecord("10", QString(), QString());
    ContextTask::setCacheTotalFrame("10", 500);
    ContextTask::setCacheFrame("10", 499);
    QCOMPARE(ContextTask::getCacheFrame("10"), 499);
    QCOMPARE(ContextTask::getCacheTotalFrame("10"), 500);
    // The total is written to the row at once, unlike the frame set in the line after it.
    QCOMPARE(rowOf("10").at(11), QStringLiteral("500"));
    QCOMPARE(rowOf("10").at(10), QStringLiteral("0"));  // setCacheFrame is memory only
    ContextTask::saveCacheFrame("10", 499);
    QCOMPARE(rowOf("10").at(10), QStringLiteral("499"));
    const QString name = QStringLiteral("分数的初步认识 ");
    // "10" comes before "9", which is the order of the ids as text and not the order of adding.
    // 499 of 500 is 99.8 % and is cut to 99, so an unfinished lesson never shows 100 % here.
    // Lesson 9 has a total of 0 and must give 0 % without a division.
    QCOMPARE(ContextTask::getCacheList(),
             (QList<QStringList> { { "10", "第三单元 分数", name + "10", "4", "99%" },
                                   { "9", "第三单元 分数", name + "9", "4", "0%" } }));
    // Without an entry: defaults, and no row is made.
    QCOMPARE(ContextTask::getCacheFrame("77"), 0);
    QCOMPARE(ContextTask::getCacheTotalFrame("77"), 0);
    ContextTask::setCacheTotalFrame("77", 3);
    QCOMPARE(rowOf("77"), QStringList());
}

void TestCache::prepareRemovesTheLeftoversOnly()
{
    const QString dir = cacheFolder();
    ContextTaskTestAccess::addListed(lesson("4050", "1", 2, true, false));
    ContextTask::addCacheRecord("4050", QString(), QString());
    ContextTask::saveCacheRecord("4050", QString(), QString());
    // An interrupted earlier download: its files are named by the entry.
    writeFile(dir + "old-4050.title", "title");
    writeFile(dir + "old-4050.mp3", "partial");
    // The entry had no paths yet, so nothing counts as left over. From here on it names the two
    // old files, which is what lets the next call find them.
    ContextTask::prepareCacheRecord("4050", dir + "old-4050.title", dir + "old-4050.mp3", 0);
    QVERIFY(QFile::exists(dir + "old-4050.mp3"));  // the files it is told to use stay

    // The next start uses new files; the leftovers go, the new ones stay.
    writeFile(dir + "new-4050.title", "title");
    writeFile(dir + "new-4050.mp3", "started");
    // Files the entry still names are removed when the new paths differ from them. Only then are
    // the new paths stored, as the old names would be lost otherwise.
    ContextTask::prepareCacheRecord("4050", dir + "new-4050.title", dir + "new-4050.mp3", 1767225600000LL);
    QCOMPARE(namesIn(dir), (QStringList { "new-4050.mp3", "new-4050.title" }));
    const QVariantMap e = ContextTaskTestAccess::entry("4050");
    QCOMPARE(e.value("cacheState").toInt(), int(CacheDownloading));
    QCOMPARE(e.value("overTime").toLongLong(), 1767225600000LL);
    const QStringList row = rowOf("4050");
    QCOMPARE(row.at(7), dir + "new-4050.mp3");
    QCOMPARE(row.at(8), dir + "new-4050.title");
    QCOMPARE(row.at(15), QStringLiteral("1767225600000"));

    // Without a title path only the play path changes.
    ContextTask::prepareCacheRecord("4050", QString(), dir + "third-4050.mp3", 1767225600000LL);
    QCOMPARE(rowOf("4050").at(7), dir + "third-4050.mp3");
    QCOMPARE(rowOf("4050").at(8), dir + "new-4050.title");
}

// The address can come back before the pool task that stores the lesson's row has run: the row is
// written then with its paths, and the task's later insert (without paths) keeps them.
void TestCache::prepareBeforeTheRowIsStored()
{
    const QString dir = cacheFolder();
    ContextTaskTestAccess::addListed(lesson("4060", "1", 2, true, false));
    ContextTask::addCacheRecord("4060", QString(), QString());
    QCOMPARE(rowOf("4060"), QStringList());

    ContextTask::prepareCacheRecord("4060", dir + "4060.title", dir + "4060.mp4", 0);
    QCOMPARE(rowOf("4060").value(7), dir + "4060.mp4");
    QCOMPARE(rowOf("4060").value(8), dir + "4060.title");

    // If this insert replaced the whole row, the paths would be gone, and after the next sign-in
    // nobody could find the files to play or remove them.
    ContextTask::saveCacheRecord("4060", QString(), QString());
    QCOMPARE(rowOf("4060").value(7), dir + "4060.mp4");
    QCOMPARE(rowOf("4060").value(8), dir + "4060.title");
}

// The whole life of an entry: added, its row stored, its download started, finished and wrapped
// off the GUI thread, back after a new sign-in, and played from a plain copy without the network.
void TestCache::finishedDownloadEndToEnd()
{
    const QString dir = cacheFolder();
    ContextTaskTestAccess::addListed(lesson("1001", "3", 1));
    ContextTask::addCacheRecord("1001", QString(), QString());
    // The row is stored by a pool task, so the test waits for it before going on.
    ContextTask::saveCacheInfo({ "1001" });
    QTRY_VERIFY_WITH_TIMEOUT(!rowOf("1001").isEmpty(), 15000);

    // The download address has come and the (other subsystem's) download runs into these files.
    const QString play = dir + "1001.mp4";
    const QString title = dir + "1001-title.mp4";
    ContextTask::prepareCacheRecord("1001", title, play, 0);
    ContextTask::setCacheState("1001", CacheDownloading);
    // The frames are bytes here: total and progress are both set to the size of the video, which
    // makes the download complete.
    ContextTask::setCacheTotalFrame("1001", m_video.size());
    writeFile(play, m_video);
    writeFile(title, "title");
    ContextTask::setCacheFrame("1001", m_video.size());
    ContextTask::saveCacheFrame("1001", m_video.size());

    SignalRecorder context(ContextTask::instance());
    // The call only starts the work. The result comes as a signal with a success flag and the
    // lesson id once the wrap has ended.
    ContextTask::dealCacheDownFinished("1001");
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigDealCacheDownFinished"), 1, 15000);
    QCOMPARE(context.args("sigDealCacheDownFinished"), (QVariantList { true, "1001" }));
    QVERIFY(!QFile::exists(play));
    // After a header of kZebHeaderSize bytes the file holds the video unchanged, which is why
    // cutting the header off is enough to compare them.
    QCOMPARE(readAll(play + ".zeb").mid(kZebHeaderSize), m_video);
    QCOMPARE(ContextTask::getCacheState("1001"), int(CacheFinished));
    QCOMPARE(rowOf("1001").at(7), play + ".zeb");
    QCOMPARE(rowOf("1001").at(9), QStringLiteral("3"));

    // Another pupil, then this one again: the entry is back as it was.
    signIn(kOtherUid);
    QCOMPARE(ContextTask::getCacheState("1001"), 0);
    signIn(kUid);
    QCOMPARE(ContextTask::getCacheState("1001"), int(CacheFinished));
    QCOMPARE(ContextTaskTestAccess::entry("1001").value("playPath").toString(), play + ".zeb");
    QCOMPARE(ContextTask::getCacheTotalFrame("1001"), qint64(m_video.size()));

    // Forgets the requests made so far, so that the count below covers playCourse alone. The
    // credentials have to follow each reset.
    QVERIFY(StandIn::shared().reset(m_scope));
    QVERIFY(StandIn::shared().setCredentials(m_scope, kUid, kAk, kSk));
    context.clear();
    // The second argument asks for the check of the end date, the third allows requests to the
    // service. Requests are allowed here, so the count of 0 shows that a finished entry does
    // without them.
    ContextTask::playCourse("1001", true, true);
    QCOMPARE(context.count("sigGetCourseUrl"), 1);
    // The signal is there as soon as the call returns, so nothing waits for it. Its list holds the
    // id and the path without ".zeb", where the plain copy now lies.
    QCOMPARE(context.args("sigGetCourseUrl"), (QVariantList { true, QStringList { "1001", play } }));
    QCOMPARE(readAll(play), m_video);
    QCOMPARE(requestsSeen(), 0);
    QCOMPARE(context.total(), 1);
}

void TestCache::wrapRunsOffTheGuiThread()
{
    const QString play = cacheFolder() + "4060.mp4";
    writeFile(play, m_video);
    ContextTaskTestAccess::addCached(finished("4060", play));
    // finished() makes a finished entry, while a download that has just ended is still marked as
    // downloading when the wrap is asked for.
    ContextTask::setCacheState("4060", CacheDownloading);
    SignalRecorder context(ContextTask::instance());
    // While this thread holds the cache map, the wrap cannot have happened yet: the request
    // returns at once and the worker waits for the map.
    ContextTaskTestAccess::whileHoldingCacheMap([&] {
        // If the call itself needed the map to do the wrap, the files would already differ here or
        // the test would hang. A failed check leaves only the lambda; the test goes on but counts
        // as failed.
        ContextTask::dealCacheDownFinished("4060");
        QVERIFY(QFile::exists(play));
        QVERIFY(!QFile::exists(play + ".zeb"));
    });
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigDealCacheDownFinished"), 1, 15000);
    QCOMPARE(context.args("sigDealCacheDownFinished"), (QVariantList { true, "4060" }));
    QVERIFY(!QFile::exists(play));
    QVERIFY(QFile::exists(play + ".zeb"));
}

void TestCache::failedWrapKeepsThePlainFile_data()
{
    QTest::addColumn<QString>("blocker");  // what stands in the wrap's way
    // The first row blocks the target, the second leaves out the source, and in the third the path
    // runs through a plain file, so nothing can be opened or made there.
    QTest::newRow("a folder where the .zeb file goes") << "zebdir";
    QTest::newRow("the plain file is missing") << "nofile";
    QTest::newRow("a plain file where the cache folder should be") << "folderfile";
}

void TestCache::failedWrapKeepsThePlainFile()
{
    QFETCH(QString, blocker);
    const QString dir = cacheFolder();
    QString play = dir + "4070.mp4";
    if (blocker == "zebdir") {
        writeFile(play, m_video);
        QVERIFY(QDir().mkpath(play + ".zeb"));
    } else if (blocker == "folderfile") {
        writeFile(dir + "sub", "a file, not a folder");
        play = dir + "sub/4070.mp4";
    }
    ContextTaskTestAccess::addListed(lesson("4070", "3", 1));
    // The path given here makes the entry a running download. The row gets the same path in the
    // next line, so both can be checked after the failure.
    ContextTask::addCacheRecord("4070", QString(), play);
    ContextTask::saveCacheRecord("4070", QString(), play);
    // Taken before the wrap, so the comparison afterwards finds half-written or temporary files as
    // well as lost ones.
    const QStringList filesBefore = namesIn(dir);

    SignalRecorder context(ContextTask::instance());
    ContextTask::dealCacheDownFinished("4070");
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigDealCacheDownFinished"), 1, 15000);
    QCOMPARE(context.args("sigDealCacheDownFinished"), (QVariantList { false, "4070" }));
    QCOMPARE(namesIn(dir), filesBefore);
    if (blocker == "zebdir")
        QCOMPARE(readAll(play), m_video);
    // The entry keeps the plain file and is paused, ready to be wrapped or started again.
    QCOMPARE(ContextTaskTestAccess::entry("4070").value("playPath").toString(), play);
    QCOMPARE(ContextTask::getCacheState("4070"), int(CachePaused));
    QCOMPARE(rowOf("4070").at(7), play);
    QCOMPARE(rowOf("4070").at(9), QStringLiteral("2"));

    // Only in this case is there a complete plain file to wrap once the obstacle is gone.
    if (blocker != "zebdir")
        return;
    // Once the way is free, the same step wraps it.
    QVERIFY(QDir(play + ".zeb").removeRecursively());
    // The entry is paused at this point, so the step must also work from that state and not only
    // from downloading.
    ContextTask::dealCacheDownFinished("4070");
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigDealCacheDownFinished"), 2, 15000);
    QCOMPARE(context.args("sigDealCacheDownFinished", 1), (QVariantList { true, "4070" }));
    QCOMPARE(readAll(play + ".zeb").mid(kZebHeaderSize), m_video);
    QVERIFY(!QFile::exists(play));
    QCOMPARE(ContextTask::getCacheState("4070"), int(CacheFinished));
}

void TestCache::diskFullDuringWrap()
{
    const QString dir = cacheFolder();
    const QString play = dir + "4080.mp4";
    writeFile(play, m_bigVideo);
    ContextTaskTestAccess::addListed(lesson("4080", "3", 1));
    ContextTask::addCacheRecord("4080", QString(), play);
    ContextTask::saveCacheRecord("4080", QString(), play);
    // The size limit also holds for the database file, and the failed wrap still has to save the
    // entry's state. The database must be well below the limit, or the test would fail for the
    // wrong reason.
    const qint64 dbSize = QFileInfo(ConnectionPool::databasePath()).size();
    // Half of the video lets the copy begin and then fail in the middle, so there is a partial
    // file to clean up. For a video of 2 MB the limit is 1 MB.
    const rlim_t limit = rlim_t(m_bigVideo.size() / 2);
    QVERIFY(dbSize * 4 < qint64(limit));

    bool wrapped = true;
    {
        // Writes beyond the limit fail as on a full disk (EFBIG instead of ENOSPC).
        FileSizeLimit full(limit);
        if (!full.isActive())
            QSKIP("the file size limit cannot be set here");
        // Called directly, so the wrap runs on this thread and has ended when the limit is lifted.
        // The checks come after the block because they need no limit.
        wrapped = ContextTask::wrapCacheFile("4080");
    }
    QVERIFY(!wrapped);
    QCOMPARE(namesIn(dir), QStringList { "4080.mp4" });  // no partial .zeb, no temporary file
    QCOMPARE(readAll(play), m_bigVideo);
    QCOMPARE(ContextTaskTestAccess::entry("4080").value("playPath").toString(), play);
    QCOMPARE(ContextTask::getCacheState("4080"), int(CachePaused));

    // The plain file was kept whole, so the same call succeeds once there is room.
    QVERIFY(ContextTask::wrapCacheFile("4080"));
    QCOMPARE(readAll(play + ".zeb").size(), m_bigVideo.size() + kZebHeaderSize);
}

void TestCache::downloadKilledHalfWay()
{
    // The program ended while the download ran: the row says downloading, half of the file is
    // there. The next sign-in pauses the entry; starting it again replaces the half file.
    const QString dir = cacheFolder();
    const QString half = dir + "4090.mp4";
    ContextTaskTestAccess::addListed(lesson("4090", "3", 1));
    ContextTask::addCacheRecord("4090", QString(), QString());
    ContextTask::saveCacheRecord("4090", QString(), QString());
    ContextTask::prepareCacheRecord("4090", QString(), half, 0);
    ContextTask::setCacheTotalFrame("4090", 1000);
    ContextTask::saveCacheFrame("4090", 500);
    // Writes the downloading state that prepareCacheRecord gave the entry, so the row looks as it
    // would after a sudden end.
    ContextTask::saveCacheState("4090");
    writeFile(half, m_video.left(m_video.size() / 2));

    signIn(kUid);
    QCOMPARE(ContextTask::getCacheState("4090"), int(CachePaused));
    QCOMPARE(SqliteDb().selectCacheState("4090"), int(CachePaused));
    QCOMPARE(ContextTaskTestAccess::entry("4090").value("playPath").toString(), half);
    // 500 of 1000 gives 50 %, which shows that frame and total also came back from the row.
    QCOMPARE(ContextTask::getCacheList().first().at(4), QStringLiteral("50%"));

    // Played before it is finished: asked for its addresses like any lesson.
    ContextTask::playCourse("4090", true, false);
    QCOMPARE(requestsSeen(), 0);

    ContextTask::setCacheState("4090", CacheWaiting);
    writeFile(dir + "4090-b.mp4", m_video);
    // The entry still names the half file, and the new play path differs, so the half file is
    // removed and only the new one is left.
    ContextTask::prepareCacheRecord("4090", QString(), dir + "4090-b.mp4", 0);
    QCOMPARE(namesIn(dir), QStringList { "4090-b.mp4" });
    QVERIFY(ContextTask::wrapCacheFile("4090"));
    QCOMPARE(namesIn(dir), QStringList { "4090-b.mp4.zeb" });
}

void TestCache::pausedWrapLeavesNoOrphan()
{
    const QString dir = cacheFolder();
    const QString play = dir + "4100.mp4";
    ContextTaskTestAccess::addListed(lesson("4100", "3", 1));
    ContextTask::addCacheRecord("4100", QString(), QString());
    ContextTask::saveCacheRecord("4100", QString(), QString());
    ContextTask::prepareCacheRecord("4100", QString(), play, 0);
    writeFile(play, m_video.left(5000));

    // Wraps the partial file as well but leaves the entry paused, while wrapCacheFile makes it
    // finished. The content is not looked at, so 5000 bytes of a video will do.
    QVERIFY(ContextTask::wrapPausedCacheFile("4100"));
    QCOMPARE(namesIn(dir), QStringList { "4100.mp4.zeb" });
    QCOMPARE(ContextTask::getCacheState("4100"), int(CachePaused));
    QCOMPARE(rowOf("4100").at(9), QStringLiteral("1"));  // the state reaches the row by the flush
    ContextTask::saveCacheState("4100");

    // After a new sign-in the entry still names the ".zeb" file, so a restart removes it.
    signIn(kUid);
    // The new path comes back from the database, so the wrap must have stored it there itself.
    // With the old path in the row, the ".zeb" file would belong to no entry.
    QCOMPARE(ContextTaskTestAccess::entry("4100").value("playPath").toString(), play + ".zeb");
    ContextTask::setCacheState("4100", CacheWaiting);
    writeFile(dir + "4100-b.mp4", "started");
    ContextTask::prepareCacheRecord("4100", QString(), dir + "4100-b.mp4", 0);
    QCOMPARE(namesIn(dir), QStringList { "4100-b.mp4" });

    // Paused again and then deleted by the pupil: nothing stays behind.
    QVERIFY(ContextTask::wrapPausedCacheFile("4100"));
    // The files go first, because their paths are known only from the entry that the next call
    // removes.
    ContextTask::deleteCacheFiles("4100");
    ContextTask::removeCacheRecord("4100");
    QCOMPARE(namesIn(dir), QStringList());

    // A paused wrap that fails keeps the partial file as the play file.
    ContextTask::addCacheRecord("4100", QString(), dir + "4100-c.mp4");
    writeFile(dir + "4100-c.mp4", "partial");
    QVERIFY(QDir().mkpath(dir + "4100-c.mp4.zeb"));
    QVERIFY(!ContextTask::wrapPausedCacheFile("4100"));
    QCOMPARE(readAll(dir + "4100-c.mp4"), QByteArray("partial"));
    QCOMPARE(ContextTaskTestAccess::entry("4100").value("playPath").toString(), dir + "4100-c.mp4");
    QCOMPARE(ContextTask::getCacheState("4100"), int(CachePaused));
}

void TestCache::wrapOfAnAlreadyWrappedEntry()
{
    const QString zeb = cacheFolder() + "4110.mp4.zeb";
    // wrapZebFile answers 0 on success and leaves its source in place, so lesson.mp4 can be
    // wrapped again by later tests.
    QCOMPARE(wrapZebFile(m_work.filePath("lesson.mp4").toStdString(), zeb.toStdString()), 0);
    ContextTaskTestAccess::addCached(finished("4110", zeb));
    const QByteArray before = readAll(zeb);
    // An entry whose play file is wrapped already counts as done. Wrapping it again would put a
    // second header in front, and cutting off one header would no longer give the video.
    QVERIFY(ContextTask::wrapCacheFile("4110"));
    QCOMPARE(readAll(zeb), before);
    QCOMPARE(namesIn(cacheFolder()), QStringList { "4110.mp4.zeb" });
    QCOMPARE(ContextTaskTestAccess::entry("4110").value("playPath").toString(), zeb);
    // Without an entry or a play file there is nothing to wrap.
    QVERIFY(!ContextTask::wrapCacheFile("4111"));
    ContextTaskTestAccess::addCached(finished("4112", QString()));
    QVERIFY(!ContextTask::wrapCacheFile("4112"));
}

void TestCache::endDateOfMemberLessons_data()
{
    QTest::addColumn<int>("isFree");
    QTest::addColumn<qint64>("overTime");
    QTest::addColumn<bool>("check");
    QTest::addColumn<bool>("plays");
    // The same local time as the clock set in the test below; the two have to stay equal, or the
    // rows one millisecond apart lose their meaning.
    const qint64 now = QDateTime(QDate(2025, 6, 1), QTime(12, 0)).toMSecsSinceEpoch();
    QTest::newRow("member, ended, checked") << 2 << now - 1 << true << false;
    QTest::newRow("member, ended, not checked") << 2 << now - 1 << false << true;
    // An end date equal to the present moment still plays; the lesson has ended only when the date
    // lies before now.
    QTest::newRow("member, ends this moment") << 2 << now << true << true;
    QTest::newRow("member, still running") << 2 << now + 86400000 << true << true;
    // For a member lesson 0 does not mean "without end": the date is before any present time, so
    // the lesson counts as ended.
    QTest::newRow("member, end date never set") << 2 << qint64(0) << true << false;
    // Only the value 2 is tied to the end date. For 1 and 0 the date is ignored, even when the
    // check is asked for.
    QTest::newRow("no gate, date passed") << 1 << now - 1 << true << true;
    QTest::newRow("today's list lesson, date passed") << 0 << now - 1 << true << true;
}

void TestCache::endDateOfMemberLessons()
{
    QFETCH(int, isFree);
    QFETCH(qint64, overTime);
    QFETCH(bool, check);
    QFETCH(bool, plays);
    StoreClock::setNowForTesting(QDateTime(QDate(2025, 6, 1), QTime(12, 0)));
    const QString zeb = cacheFolder() + "4120.mp4.zeb";
    QCOMPARE(wrapZebFile(m_work.filePath("lesson.mp4").toStdString(), zeb.toStdString()), 0);
    // The fields are set before the entry goes into the map, since from then on the map holds the
    // record.
    auto* entry = finished("4120", zeb);
    entry->setIsFree(isFree);
    entry->setOverTime(overTime);
    ContextTaskTestAccess::addCached(entry);

    SignalRecorder context(ContextTask::instance());
    ContextTask::playCourse("4120", check, true);
    QCOMPARE(context.count("sigGetCourseUrl"), 1);
    if (plays) {
        QCOMPARE(context.args("sigGetCourseUrl"), (QVariantList { true, QStringList { "4120", cacheFolder() + "4120.mp4" } }));
        QCOMPARE(readAll(cacheFolder() + "4120.mp4"), m_video);
    } else {
        // An ended membership has a reason text of its own in the list. Other failures come with
        // an empty list, as playFailsClearly shows.
        QCOMPARE(context.args("sigGetCourseUrl"), (QVariantList { false, QStringList { "CacheEndDate" } }));
        // The date is checked before the file is unwrapped, so a refused lesson leaves no plain
        // copy in the folder.
        QVERIFY(!QFile::exists(cacheFolder() + "4120.mp4"));
    }
    QCOMPARE(requestsSeen(), 0);
    QCOMPARE(context.total(), 1);
}

void TestCache::playCutsAtTheFirstZeb()
{
    // A ".zeb" in the middle of the name: the plain copy is the path before it. An audio lesson
    // whose picture is cached already shows it without the network as well.
    const QString zeb = cacheFolder() + "4130.zeb.mp3.zeb";
    QCOMPARE(wrapZebFile(m_work.filePath("lesson.mp4").toStdString(), zeb.toStdString()), 0);
    auto* entry = finished("4130", zeb, 2);
    entry->setCoverUrl(m_base + "/static/image.png");
    ContextTaskTestAccess::addCached(entry);
    // The name is made of the lesson id and the suffix of the cover address. Putting the file
    // there beforehand is what makes the picture count as cached.
    const QString picture = ContextTask::coursePicturePath("4130", m_base + "/static/image.png");
    QCOMPARE(picture, ContextTask::getPicCachePath() + "coursepic-4130.png");
    writeFile(picture, readAll(VELMORA_SOURCE_DIR "/tests/standin/static/image.png"));

    SignalRecorder context(ContextTask::instance());
    ContextTask::playCourse("4130", true, true);
    QCOMPARE(context.args("sigGetCourseUrl"), (QVariantList { true, QStringList { "4130", cacheFolder() + "4130" } }));
    QCOMPARE(readAll(cacheFolder() + "4130"), m_video);
    QCOMPARE(context.args("sigDownPic"), (QVariantList { true, picture }));
    QCOMPARE(requestsSeen(), 0);
    // One signal for the play path and one for the picture, and nothing else.
    QCOMPARE(context.total(), 2);
}

void TestCache::playFailsClearly_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow(".zeb file deleted behind the program's back") << "deleted";
    QTest::newRow("a folder where the plain copy goes") << "copydir";
    QTest::newRow(".zeb file shorter than its header") << "short";
}

void TestCache::playFailsClearly()
{
    QFETCH(QString, damage);
    const QString plain = cacheFolder() + "4140.mp4";
    const QString zeb = plain + ".zeb";
    QCOMPARE(wrapZebFile(m_work.filePath("lesson.mp4").toStdString(), zeb.toStdString()), 0);
    // The three kinds of damage hit different steps: opening the wrapped file, making the plain
    // copy and reading the header.
    if (damage == "deleted")
        QFile::remove(zeb);
    else if (damage == "copydir")
        QVERIFY(QDir().mkpath(plain));
    else
        writeFile(zeb, "short");
    ContextTaskTestAccess::addCached(finished("4140", zeb));
    const QStringList filesBefore = namesIn(cacheFolder());

    SignalRecorder context(ContextTask::instance());
    ContextTask::playCourse("4140", true, true);
    // The list is empty, without the "CacheEndDate" text, so the two kinds of failure can be told
    // apart.
    QCOMPARE(context.args("sigGetCourseUrl"), (QVariantList { false, QStringList() }));
    QCOMPARE(context.total(), 1);
    QCOMPARE(namesIn(cacheFolder()), filesBefore);
    // A failed play changes neither state nor path of the entry, and the service is not asked for
    // a replacement.
    QCOMPARE(ContextTask::getCacheState("4140"), int(CacheFinished));
    QCOMPARE(ContextTaskTestAccess::entry("4140").value("playPath").toString(), zeb);
    QCOMPARE(requestsSeen(), 0);
}

void TestCache::notFinishedAsksForAddresses()
{
    // Paused, and not cached at all: the addresses come from the service. The audio lesson's
    // cover picture is fetched along with them.
    auto* listed = lesson("1002", "1", 2);
    listed->setCover(m_base + "/static/image.png");
    ContextTaskTestAccess::addListed(listed);
    ContextTaskTestAccess::addListed(lesson("1001", "3", 1));
    // The play file of this entry does not exist. As the entry is paused, the file must not be
    // looked for, and the lesson's addresses are fetched instead.
    auto* paused = finished("1001", cacheFolder() + "1001.mp4.zeb");
    paused->setCacheState(CachePaused);
    ContextTaskTestAccess::addCached(paused);

    SignalRecorder context(ContextTask::instance());
    ContextTask::playCourse("1001", true, true);
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigGetCourseUrl"), 1, 15000);
    // The list holds the id, then the title address, then the lesson's own address, in place of
    // the single local path of a finished entry.
    QCOMPARE(context.args("sigGetCourseUrl"),
             (QVariantList { true, QStringList { "1001", m_base + "/static/intro.mp4", m_base + "/static/lesson.mp4" } }));
    ContextTask::playCourse("1002", false, true);
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigGetCourseUrl"), 2, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigDownPic"), 1, 15000);
    const QString picture = ContextTask::getPicCachePath() + "coursepic-1002.png";
    QCOMPARE(context.args("sigDownPic"), (QVariantList { true, picture }));
    QCOMPARE(readAll(picture), readAll(VELMORA_SOURCE_DIR "/tests/standin/static/image.png"));

    // Without post nothing is sent.
    ContextTask::playCourse("1001", true, false);
    QCOMPARE(requestsSeen(), 3);  // two addresses and one picture
}

void TestCache::coverPictures_data()
{
    QTest::addColumn<QString>("cover");       // "@" is the scope's address
    QTest::addColumn<QString>("lessonId");
    QTest::addColumn<QString>("upload");      // a file put into the scope's store first: "name=bytes"
    QTest::addColumn<QString>("setup");       // "cached": the picture file is there already; "nofolder"
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("fileName");    // in the picture folder, when ok
    QTest::addColumn<int>("requests");
    QTest::newRow("fetched") << "@/static/image.png" << "4150" << "" << "" << true << "coursepic-4150.png" << 1;
    QTest::newRow("cached already") << "@/static/image.png" << "4150" << "" << "cached" << true
                                    << "coursepic-4150.png" << 0;
    // The suffix is taken from the path and not from the query, and in lower case: "c.PNG?x=1.gif"
    // is stored as ".png".
    QTest::newRow("upper-case suffix, query") << "@/files/c.PNG?x=1.gif" << "4150" << "c.PNG=@picture" << ""
                                              << true << "coursepic-4150.png" << 1;
    // An answer without content is no picture, so it counts as failed and must leave no file.
    // filesByAddress accepts an empty body.
    QTest::newRow("empty picture body") << "@/files/e.png" << "4150" << "e.png=" << "" << false << "" << 1;
    QTest::newRow("missing picture") << "@/files/none.png" << "4150" << "" << "" << false << "" << 1;
    // A suffix that is not a picture's, a missing one and an id that is not a number are all
    // refused before anything is sent, hence 0 requests.
    QTest::newRow("suffix not a picture") << "@/files/x.exe" << "4150" << "" << "" << false << "" << 0;
    QTest::newRow("no dot") << "@/files/picture" << "4150" << "" << "" << false << "" << 0;
    // The id becomes part of the file name, so one with "../" in it would lead out of the picture
    // folder.
    QTest::newRow("lesson id not a number") << "@/static/image.png" << "../4150" << "" << "" << false << "" << 0;
    QTest::newRow("no cover") << "" << "4150" << "" << "" << false << "" << 0;
    // The picture is still fetched once here; the failure comes only when it is to be stored.
    QTest::newRow("a plain file where the picture folder should be") << "@/static/image.png" << "4150" << ""
                                                                     << "nofolder" << false << "" << 1;
}

void TestCache::coverPictures()
{
    QFETCH(QString, cover);
    QFETCH(QString, lessonId);
    QFETCH(QString, upload);
    QFETCH(QString, setup);
    QFETCH(bool, ok);
    QFETCH(QString, fileName);
    QFETCH(int, requests);
    const QByteArray png = readAll(VELMORA_SOURCE_DIR "/tests/standin/static/image.png");
    cover.replace('@', m_base);
    if (!upload.isEmpty()) {
        const int eq = upload.indexOf('=');
        const QByteArray bytes = upload.mid(eq + 1) == "@picture" ? png : upload.mid(eq + 1).toUtf8();
        QVERIFY(StandIn::shared().putFile(m_scope, upload.left(eq), bytes));
    }
    auto* listed = lesson(lessonId, "3", 2);
    listed->setCover(cover);
    ContextTaskTestAccess::addListed(listed);
    const QString folder = ContextTask::getPicCachePath();
    if (setup == "cached")
        writeFile(folder + fileName, "a picture fetched earlier");
    if (setup == "nofolder") {
        QVERIFY(QDir(folder).removeRecursively());
        // cleanPath takes the slash off the end, so the file gets the very name the folder would
        // have.
        writeFile(QDir::cleanPath(folder), "not a folder");
    }

    SignalRecorder context(ContextTask::instance());
    ContextTask::downloadCoursePicture(lessonId);
    // The signal comes in every case, also when the request is never sent, so the caller can rely
    // on one answer for each call.
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigDownPic"), 1, 15000);
    const QString path = ok ? folder + fileName : QString();
    QCOMPARE(context.args("sigDownPic"), (QVariantList { ok, path }));
    QCOMPARE(requestsSeen(), requests + (upload.isEmpty() ? 0 : 1));  // the upload is a request too
    if (setup == "nofolder") {
        QCOMPARE(readAll(QDir::cleanPath(folder)), QByteArray("not a folder"));
        // QDir::removeRecursively in init does not remove a plain file, so one left here would
        // stand in the way of the picture folder in later tests.
        QVERIFY(QFile::remove(QDir::cleanPath(folder)));
        return;
    }
    if (ok)
        QCOMPARE(readAll(path), setup == "cached" ? QByteArray("a picture fetched earlier") : png);
    else
        QCOMPARE(namesIn(folder), QStringList());
}

void TestCache::coverPictureFromTheStoresInOrder()
{
    // Today's list first, then the cache, the course list and the current homework.
    auto* today = lesson("4160", "3", 2);
    today->setCover(m_base + "/static/image.png");
    auto* cached = finished("4160", QString(), 2);
    cached->setCacheState(CachePaused);
    cached->setCoverUrl(m_base + "/files/cached.jpg");
    auto* listed = lesson("4160", "3", 2);
    listed->setCover(m_base + "/files/listed.gif");
    auto* work = lesson("4160", "3", 2);
    work->setCover(m_base + "/files/work.bmp");
    // The stores are filled in the reverse of the order in which they are searched, so the order
    // of adding cannot explain the result.
    ContextTaskTestAccess::addHomework("zy-pic", work);
    ContextTaskTestAccess::setCurrentZuoye("zy-pic");
    ContextTaskTestAccess::addListed(listed);
    ContextTaskTestAccess::addCached(cached);
    ContextTaskTestAccess::addToday(today);
    SignalRecorder context(ContextTask::instance());
    ContextTask::downloadCoursePicture("4160");
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigDownPic"), 1, 15000);
    QCOMPARE(context.args("sigDownPic"), (QVariantList { true, ContextTask::getPicCachePath() + "coursepic-4160.png" }));

    ContextTaskTestAccess::clearStores();
    // A second homework that is not the current one and holds another lesson. With the other
    // stores empty, 4162 can only be found through the current homework.
    ContextTaskTestAccess::addHomework("zy-pic-2", lesson("4161", "3", 2));
    auto* onlyWork = lesson("4162", "3", 2);
    onlyWork->setCover(m_base + "/files/work.bmp");
    ContextTaskTestAccess::addHomework("zy-pic-2b", onlyWork);
    ContextTaskTestAccess::setCurrentZuoye("zy-pic-2b");
    QVERIFY(StandIn::shared().putFile(m_scope, "work.bmp", "BM-picture"));
    ContextTask::downloadCoursePicture("4162");
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigDownPic"), 2, 15000);
    // Index 1 picks the second signal, as the recorder still holds the one for 4160.
    QCOMPARE(context.args("sigDownPic", 1), (QVariantList { true, ContextTask::getPicCachePath() + "coursepic-4162.bmp" }));
}

void TestCache::filesByAddress_data()
{
    QTest::addColumn<QString>("address");   // "@" is the scope's address
    QTest::addColumn<QString>("upload");
    QTest::addColumn<QString>("setup");     // "present": a file at the path already; "nofolder"
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("requests");
    QTest::newRow("fetched") << "@/files/sheet.txt" << "sheet.txt=answer sheet" << "" << true
                             << QByteArray("answer sheet") << 1;
    // A file at the path is kept and reported as it is, without asking whether the one at the
    // address has changed.
    QTest::newRow("present already") << "@/files/sheet.txt" << "" << "present" << true << QByteArray("kept") << 0;
    // An empty file is a valid result here, unlike for cover pictures.
    QTest::newRow("empty body: an empty file") << "@/files/empty.txt" << "empty.txt=" << "" << true << QByteArray()
                                               << 1;
    QTest::newRow("not found") << "@/files/none.txt" << "" << "" << false << QByteArray() << 1;
    QTest::newRow("no address") << "" << "" << "" << false << QByteArray() << 0;
    // The one request shows that the fetch itself went well and that the failure lies in storing
    // the file.
    QTest::newRow("a plain file where the folder should be") << "@/files/sheet.txt" << "sheet.txt=answer sheet"
                                                             << "nofolder" << false << QByteArray() << 1;
}

void TestCache::filesByAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, upload);
    QFETCH(QString, setup);
    QFETCH(bool, ok);
    QFETCH(QByteArray, content);
    QFETCH(int, requests);
    address.replace('@', m_base);
    if (!upload.isEmpty()) {
        const int eq = upload.indexOf('=');
        QVERIFY(StandIn::shared().putFile(m_scope, upload.left(eq), upload.mid(eq + 1).toUtf8()));
    }
    QString path = m_work.filePath("files/sheet.txt");
    // m_work is not cleared by init, and the row before may have left "files" as a folder or as a
    // plain file. Each of the two lines removes one of these cases and does nothing in the other.
    QDir(m_work.filePath("files")).removeRecursively();
    QFile::remove(m_work.filePath("files"));
    if (setup == "present")
        writeFile(path, "kept");
    else if (setup == "nofolder")
        writeFile(m_work.filePath("files"), "not a folder");
    else
        QDir().mkpath(m_work.filePath("files"));

    SignalRecorder context(ContextTask::instance());
    ContextTask::openDownLoadFile(address, path);
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigDownLoadFile"), 1, 15000);
    // On failure the path in the signal is empty, so the caller cannot open a file that was never
    // stored.
    QCOMPARE(context.args("sigDownLoadFile"), (QVariantList { ok, ok ? path : QString() }));
    // For example, "fetched" expects its one request and the upload, 2 in all, while "present
    // already" expects 0.
    QCOMPARE(requestsSeen(), requests + (upload.isEmpty() ? 0 : 1));  // the upload is a request too
    if (ok)
        QCOMPARE(readAll(path), content);
    else if (setup != "nofolder")
        QVERIFY(!QFile::exists(path));
}

void TestCache::deleteEntry()
{
    const QString dir = cacheFolder();
    ContextTaskTestAccess::addListed(lesson("4170", "3", 1));
    ContextTask::addCacheRecord("4170", dir + "4170-title.mp4", dir + "4170.mp4.zeb");
    // The entry in memory is enough for removing the files, but the row is needed to show below
    // that it goes with the entry.
    ContextTask::saveCacheRecord("4170", dir + "4170-title.mp4", dir + "4170.mp4.zeb");
    writeFile(dir + "4170-title.mp4", "t");
    writeFile(dir + "4170.mp4.zeb", "z");
    // Stands for the file of another lesson in the same folder; only files named by the entry may
    // go.
    writeFile(dir + "other.mp4.zeb", "another lesson");
    // Removes the files and leaves the entry and its row. removeCacheRecord does the reverse, so a
    // full delete needs both, in this order.
    ContextTask::deleteCacheFiles("4170");
    QCOMPARE(namesIn(dir), QStringList { "other.mp4.zeb" });
    QVERIFY(!ContextTaskTestAccess::entry("4170").isEmpty());
    QCOMPARE(ContextTask::removeCacheRecord("4170"), 0);
    QVERIFY(ContextTaskTestAccess::entry("4170").isEmpty());
    QCOMPARE(rowOf("4170"), QStringList());
    // Without an entry nothing happens.
    ContextTask::deleteCacheFiles("4170");
    QCOMPARE(namesIn(dir), QStringList { "other.mp4.zeb" });
}

QTEST_MAIN(TestCache)
#include "tst_cache.moc"
