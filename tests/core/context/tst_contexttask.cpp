#include "api/httpfunc.h"
#include "api/taskpool.h"
#include "core/context/contexttask.h"
#include "core/store/sqlitedb.h"
#include "core/util/storagepaths.h"
#include "core/util/transferlimits.h"
#include "tests/support/signalrecorder.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <memory>

namespace {

// Filled while recordWarnings is installed, which is during initialize in initTestCase, and read
// later by everyHubConnectionIsMade.
QStringList g_warnings;
QtMessageHandler g_previousHandler = nullptr;

// Debug, info and fatal messages skip the list, but every message still goes on to the handler
// that was there before, so the test log stays complete.
void recordWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        g_warnings << message;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

void writeFile(const QString& path, const QByteArray& data)
{
    // The parent folders are made first because QFile does not create them. WriteOnly also
    // truncates, so an existing file is replaced, and the data is flushed when the QFile goes out
    // of scope.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}

// Reads the table names through a connection of its own, named "inspect", so no connection of the
// program is reused or replaced. A database that cannot be opened gives an empty list.
QStringList tablesOf(const QString& dbPath)
{
    QStringList tables;
    {
        // The inner block ends the life of the query and the connection object before
        // removeDatabase runs; Qt warns that the connection is still in use if a copy is alive at
        // that point.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("inspect"));
        db.setDatabaseName(dbPath);
        if (db.open()) {
            QSqlQuery query(db);
            query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'"));
            while (query.next())
                tables << query.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("inspect"));
    // Sorted so that the comparison does not depend on the order in which the tables were created.
    tables.sort();
    return tables;
}

// A start of the program in a child process: its own home and application folder, one
// initialize, then what it saw, as JSON on standard output.
int runChild(int argc, char** argv)
{
    // main has already checked that there are four arguments and that argv[1] is "--start", so
    // argv[2] and argv[3] exist.
    const QString home = QString::fromLocal8Bit(argv[2]);
    const QString appDir = QString::fromLocal8Bit(argv[3]);
    // The environment has to be in place before the application object and initialize, because
    // folders are worked out from it. The XDG variables are set as well, since inherited values
    // would take precedence over HOME.
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + "/.local/share"));
    QGuiApplication app(argc, argv);
    // Must come before initialize, which takes its settings from the config.ini in this folder.
    StoragePaths::setApplicationDirForTesting(appDir);
    ContextTask::initialize();
    QJsonObject out;
    out["host"] = ContextTask::instance()->getApiBaseUrl();
    out["opengl"] = ContextTask::isOpenGlRender();
    out["device"] = HttpFunc::credentials().deviceId;
    out["guest"] = HttpFunc::guestUid();
    // Both limits travel as one string, reply first, for example "65536/1099511627776", the form
    // used in the limits column of startWithConfig_data.
    out["limits"] = QStringLiteral("%1/%2").arg(TransferLimits::maxReplyBytes()).arg(TransferLimits::maxDownloadBytes());
    out["pool"] = ContextTask::taskPoolForTesting() != nullptr;
    QJsonArray cache;
    // Listed after initialize, so it shows what the start left in the cache folder, not what the
    // test put there.
    for (const QString& name : QDir(StoragePaths::cacheFilesDir()).entryList(QDir::Files, QDir::Name))
        cache << name;
    out["cache"] = cache;
    // Standard output must hold this one document and nothing else: startChild parses the whole of
    // it, and extra text would make the parse fail and look like a failed child.
    std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
    return 0;
}

} // namespace

// Qt Test runs the private slots in the order declared here, initTestCase first. Order matters:
// catalogueRequestsTravelTheWholeRoad compares the full list of requests under m_scope, so a slot
// placed before it that sends requests would break it.
class TestContextTask : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void initializeBuildsTheStore();
    void everyHubConnectionIsMade();
    void repliesPassThroughUnchanged();
    void repliesFromAnotherThreadArriveQueued();
    void catalogueRequestsTravelTheWholeRoad();
    void catalogueWithoutPostSendsNothing();
    void storedDeviceIdIsReturnedUnchanged();
    void folderSizes();
    void clearingAMissingFolder();
    void dumpScanTakesTheLastDump();
    void playCopiesAreTidied();
    void openGlVersionDecision_data();
    void openGlVersionDecision();
    void startWithConfig_data();
    void startWithConfig();
    void firstStartWithAnEmptyCacheTableEmptiesTheCacheFolder();
    void damagedDatabaseIsKeptAndStartGoesOn();
    void unwritableDocumentsDoNotStopTheStart();

private:
    // Returns an empty object on any failure, so callers check isEmpty before they look at single
    // values.
    QJsonObject startChild(const QString& home, const QString& appDir);
    TempHome m_home;
    QTemporaryDir m_appDir;
    QString m_scope;
};

void TestContextTask::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(StandIn::shared().isAvailable());
    m_scope = StandIn::uniqueScope(QStringLiteral("context"));
    // Written before initialize so that the host, including the scope, is in force from the first
    // request.
    writeFile(m_appDir.filePath("config.ini"),
              "[config]\nhost=" + StandIn::shared().apiBase(m_scope).toUtf8() + "\n");
    StoragePaths::setApplicationDirForTesting(m_appDir.path());
    // A leftover one-shot folder and a "tempFiles" folder in the working directory.
    writeFile(StoragePaths::oneShotDir() + "left.bin", "x");
    // With the working directory here, a relative "tempFiles" path would resolve to the folder
    // made on the next line, and clearing it by mistake would show as a missing mine.txt.
    QDir::setCurrent(m_home.path());
    writeFile(m_home.path() + "/tempFiles/mine.txt", "the user's own file");

    // Installed around initialize alone, so warnings from later slots do not reach g_warnings.
    g_previousHandler = qInstallMessageHandler(recordWarnings);
    ContextTask::initialize();
    qInstallMessageHandler(g_previousHandler);
}

void TestContextTask::initializeBuildsTheStore()
{
    for (const QString& dir : { StoragePaths::cacheFilesDir(), StoragePaths::dataDir(), StoragePaths::dumpDir(),
                                StoragePaths::audioCacheDir(), StoragePaths::videoCacheDir(), StoragePaths::picCacheDir(),
                                StoragePaths::docCacheDir() })
        QVERIFY2(QDir(dir).exists(), qPrintable(dir));
    // tablesOf returns sorted names, so a new table has to be entered here at its alphabetical
    // place.
    QCOMPARE(tablesOf(StoragePaths::dataDir() + "ZebTodayLearn.db"),
             (QStringList { "AutoLogin", "CacheInfo", "CourseInfo", "DevIdInfo", "EyeCareInfo", "LoginUser",
                            "PrivacyInfo", "SearchRecordInfo", "TodayLearn", "UserBrowseRecord", "WorkCourseInfo" }));
    QVERIFY(ContextTask::taskPoolForTesting());
    QCOMPARE(ContextTask::instance()->getApiBaseUrl(), StandIn::shared().apiBase(m_scope));
    // Nobody has logged in yet, so requests go out under the guest id.
    QCOMPARE(HttpFunc::credentials().uid, HttpFunc::guestUid());
    // The device id is stored and handed to every request.
    const QString stored = SqliteDb().selectDevId();
    QVERIFY(QRegularExpression("^[0-9A-F]{16}$").match(stored).hasMatch());
    QCOMPARE(HttpFunc::credentials().deviceId, stored);
    // Only the program's own one-shot folder is cleared, never a "tempFiles" of the working folder.
    QVERIFY(!QDir(StoragePaths::oneShotDir()).exists());
    QVERIFY(QFile::exists(m_home.path() + "/tempFiles/mine.txt"));
}

void TestContextTask::everyHubConnectionIsMade()
{
    // String-based connections are checked at run time: a wrong signal or slot name compiles, and
    // shows up as a warning beginning with "QObject::connect".
    for (const QString& warning : g_warnings)
        QVERIFY2(!warning.contains("QObject::connect"), qPrintable(warning));
    // A reply slot that is reached proves its text connection; a missing one would stay silent.
    TaskPool* pool = ContextTask::taskPoolForTesting();
    SignalRecorder context(ContextTask::instance());
    // Emitted on the thread the context lives in, so delivery is direct and the counts can be read
    // at once without running the event loop.
    emit pool->sigLoadCategoryDataByGK(true, taskStringMap { { "1", "a" } });
    emit pool->sigLoadMarketInfo(QVariantMap { { "k", 1 } });
    // This reply leaves the context under another name, sigVersionUpdate, which is the one counted
    // below.
    emit pool->sigVersionUpdateReply(true, "m", taskStringMap { { "versionStr", "2.0.15" } });
    QCOMPARE(context.count("sigLoadCategoryDataByGK"), 1);
    QCOMPARE(context.count("sigLoadMarketInfo"), 1);
    QCOMPARE(context.count("sigVersionUpdate"), 1);
}

void TestContextTask::repliesPassThroughUnchanged()
{
    TaskPool* pool = ContextTask::taskPoolForTesting();
    SignalRecorder context(ContextTask::instance());
    const taskMapStringList grades { { "7", { "1", "2" } } };
    emit pool->sigDealCacheDownFinished(true, "11");
    emit pool->sigFalseCode(43002);
    emit pool->sigGetCourseWare(true, 4, "/tmp/x.pdf", "12");
    emit pool->sigLoadGradeKnowledge(true, "ok", grades);
    emit pool->sigDeleteTodayLearnCourseReply(false, "no");
    emit pool->sigSaveAsUpdateProgress(3, 9);
    emit pool->sigSaveAsDownloadResult(0);
    emit pool->sigGetOrderReply(true, "o", true);
    emit pool->sigGetQRcodeContentReply(true, "m", "weixin://x", "WX");
    emit pool->sigQueryOrderStateReply(true, "WX1");
    emit pool->sigJingPinOnOff("1");
    // Connected to nothing: no trace in the context.
    emit pool->sigHttpTimeOut("t");
    emit pool->sigGetExpertForumCourseListById(true, "x", {});
    emit pool->sigLearnDetailStatistics(true, "x");

    // The expected names are in alphabetical order, not in the order of emission. Comparing the
    // whole list also shows that the three unconnected signals caused no other signal.
    QCOMPARE(context.emitted(), (QStringList { "sigDealCacheDownFinished", "sigDeleteTodayLearnCourseReply",
                                               "sigFalseCode", "sigGetCourseWare", "sigGetOrderReply",
                                               "sigGetQRcodeContentReply", "sigJingPinOnOff", "sigLoadGradeKnowledge",
                                               "sigQueryOrderStateReply", "sigSaveAsDownloadResult",
                                               "sigSaveAsUpdateProgress" }));
    QCOMPARE(context.args("sigFalseCode").at(0).toInt(), 43002);
    QCOMPARE(context.args("sigGetCourseWare"), (QVariantList { true, 4, "/tmp/x.pdf", "12" }));
    QCOMPARE(context.args("sigLoadGradeKnowledge").at(2).value<taskMapStringList>(), grades);
    // Read as a 64-bit value, since byte counts can exceed the range of int.
    QCOMPARE(context.args("sigSaveAsUpdateProgress").at(1).toLongLong(), 9LL);
    QCOMPARE(context.args("sigGetQRcodeContentReply").at(3).toString(), QStringLiteral("WX"));
}

void TestContextTask::repliesFromAnotherThreadArriveQueued()
{
    // Emitted off the GUI thread, each reply crosses by the queue: its argument types must be
    // known to the meta-type system, or the delivery is dropped with a warning.
    TaskPool* pool = ContextTask::taskPoolForTesting();
    // Serves twice: it limits the recorder to these four signals, and it is the expected order, so
    // it must match the order of the emits in the worker.
    const QStringList passed { "sigLoadGradeKnowledge", "sigLoadCategoryDataByGK", "sigLoadMarketInfo",
                               "sigSaveAsUpdateProgress" };
    SignalRecorder context(ContextTask::instance(), passed);
    const taskMapStringList grades { { "8", { "3" } } };
    const taskStringMap category { { "2", "b" } };
    // The lambda captures locals by reference, which works because the slot waits for the worker
    // before those locals go out of scope.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        emit pool->sigLoadGradeKnowledge(true, "ok", grades);
        emit pool->sigLoadCategoryDataByGK(true, category);
        emit pool->sigLoadMarketInfo(QVariantMap { { "k", 2 } });
        emit pool->sigSaveAsUpdateProgress(4, 8);
    }));
    worker->start();
    // This wait blocks the GUI thread without running its event loop, so the queued replies are
    // delivered during the QTRY_COMPARE that follows.
    QVERIFY(worker->wait(10000));
    QTRY_COMPARE(context.total(), 4);
    // Events posted from one thread to one receiver keep their order, so the replies must come out
    // as they were emitted.
    QCOMPARE(context.order(), passed);
    QCOMPARE(context.args("sigLoadGradeKnowledge").at(2).value<taskMapStringList>(), grades);
    QCOMPARE(context.args("sigLoadCategoryDataByGK").at(1).value<taskStringMap>(), category);
    QCOMPARE(context.args("sigSaveAsUpdateProgress").at(1).toLongLong(), 8LL);
}

void TestContextTask::catalogueRequestsTravelTheWholeRoad()
{
    // Created before the requests so that no reply can be missed.
    SignalRecorder context(ContextTask::instance());
    ContextTask::loadGradeKnowledge(2, true);
    ContextTask::loadCategoryDataByGK(7, 3, true);
    // The QTRY macro keeps the event loop running while it waits, which lets the replies from the
    // pool reach the context.
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigLoadGradeKnowledge"), 1, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigLoadCategoryDataByGK"), 1, 15000);
    const QVariantList grades = context.args("sigLoadGradeKnowledge");
    QCOMPARE(grades.at(0).toBool(), true);
    // Map keys are ordered as text, so "grade654" comes before "grade7", while the gradeIds list
    // keeps its own order with 654 last.
    QCOMPARE(grades.at(2).value<taskMapStringList>().keys(),
             (QStringList { "grade654", "grade7", "grade8", "grade9", "gradeIds" }));
    QCOMPARE(grades.at(2).value<taskMapStringList>().value("gradeIds"), (QStringList { "7", "8", "9", "654" }));
    QCOMPARE(grades.at(2).value<taskMapStringList>().value("grade7"), (QStringList { "1", "2", "3", "6", "7" }));
    const QVariantList categories = context.args("sigLoadCategoryDataByGK");
    QCOMPARE(categories.at(0).toBool(), true);
    const taskStringMap names = categories.at(1).value<taskStringMap>();
    QCOMPARE(names.keys(), (QStringList { "101", "102", "103" }));  // the withdrawn one is left out

    const QJsonArray requests = StandIn::shared().requests(m_scope);
    QStringList queries;
    for (const QJsonValue& r : requests) {
        QVERIFY(r.toObject().value("verified").toBool());
        queries << r.toObject().value("query").toString();
    }
    // The two requests run in the pool and may reach the server in either order, so the queries
    // are sorted before comparing.
    queries.sort();
    // The arguments 7 and 3 become grade_id and knowledge_id, and the 2 given to
    // loadGradeKnowledge becomes learn_stage.
    QCOMPARE(queries, (QStringList { "grade_id=7&knowledge_id=3", "learn_stage=2" }));
}

void TestContextTask::catalogueWithoutPostSendsNothing()
{
    // The scope already holds the requests of the previous slot, so the check is that the count
    // stays the same, not that it is zero.
    const int before = StandIn::shared().requests(m_scope).size();
    ContextTask::loadGradeKnowledge(2, false);
    ContextTask::loadCategoryDataByGK(7, 3, false);
    // Waits until the pool is idle; counting earlier could miss a request still on its way.
    QVERIFY(ContextTask::taskPoolForTesting()->threadPool()->waitForDone(5000));
    QCOMPARE(StandIn::shared().requests(m_scope).size(), before);
}

void TestContextTask::storedDeviceIdIsReturnedUnchanged()
{
    const QString first = ContextTask::deviceId();
    QCOMPARE(ContextTask::deviceId(), first);
    QCOMPARE(SqliteDb().selectDevId(), first);
}

void TestContextTask::folderSizes()
{
    const QString dir = ContextTask::getAudioCachePath();
    // Relies on the audio cache being empty at this point, so an earlier slot must not leave files
    // there.
    QCOMPARE(ContextTask::getAudioCacheSize(), 0);
    writeFile(dir + "sub/a.bin", "abc");
    writeFile(dir + "sub/b.bin", "defgh");
    // Both files lie in a subfolder, so the sum has to be recursive: 3 bytes of "abc" and 5 of
    // "defgh" make 8.
    QCOMPARE(ContextTask::getAudioCacheSize(), 8);
    // For a single file dirSize gives the size of that file, and for a path that does not exist it
    // gives 0.
    QCOMPARE(ContextTask::dirSize(dir + "sub/a.bin"), 3);
    QCOMPARE(ContextTask::dirSize(dir + "missing"), 0);
    QVERIFY(ContextTask::clearAudioCache());
    QCOMPARE(ContextTask::getAudioCacheSize(), 0);
}

void TestContextTask::clearingAMissingFolder()
{
    // The getters create missing folders, so each path is fetched first and then removed; both
    // folders are gone when clearPicCache is called.
    QVERIFY(QDir(ContextTask::getPicCachePath()).removeRecursively());
    QVERIFY(QDir(ContextTask::getDocCachePath()).removeRecursively());
    // Clearing a missing folder counts as success and does not create it, which is why the check
    // on the next line uses StoragePaths and not the getter.
    QVERIFY(ContextTask::clearPicCache());
    QVERIFY(!QDir(StoragePaths::picCacheDir()).exists());
    // The next getter brings back every missing folder, not only its own.
    QVERIFY(QDir(ContextTask::getPicCachePath()).exists());
    QVERIFY(QDir(StoragePaths::docCacheDir()).exists());
}

void TestContextTask::dumpScanTakesTheLastDump()
{
    const QString dir = ContextTask::getDumpPath();
    // The starting text shows that findDumpFile writes to its argument even when it finds nothing:
    // the result is then the bare folder prefix.
    QString logPath = "unchanged";
    QVERIFY(!ContextTask::findDumpFile(&logPath));
    QCOMPARE(logPath, QStringLiteral("/excellent-logKpoint/JorvDesktop/"));
    // "B.DMP" must count as a dump despite its capitals, and "a.dmp.txt" must not. Taking B.DMP as
    // the last one needs an order that ignores case; a case-sensitive order would put a.dmp last.
    writeFile(dir + "a.dmp", "1");
    writeFile(dir + "B.DMP", "2");
    writeFile(dir + "a.dmp.txt", "3");
    QVERIFY(ContextTask::findDumpFile(&logPath));
    QCOMPARE(logPath, QStringLiteral("/excellent-logKpoint/JorvDesktop/B.DMP"));
    // Without a slash in the path, the whole text is taken as the file name.
    QCOMPARE(ContextTask::getLogPath("no-slash.dmp"), QStringLiteral("/excellent-logKpoint/JorvDesktop/no-slash.dmp"));
    for (const QString& name : { "a.dmp", "B.DMP", "a.dmp.txt" })
        QFile::remove(dir + name);
}

void TestContextTask::playCopiesAreTidied()
{
    const QString dir = ContextTask::getCacheFilesPath();
    // Of these, cleanPlayCopies removes a.mp4 and c.mp3. The suffix test respects case and looks
    // at the last suffix, so a.MP4 and a.mp4.zeb stay.
    const QStringList names { "a.mp4", "a.zeb", "a.mp4.zeb", "a.MP4", "b.txt", "c.mp3" };
    for (const QString& name : names)
        writeFile(dir + name, "x");
    // A folder whose name ends like a play copy; the last check confirms that folders are left
    // alone.
    QDir().mkpath(dir + "folder.mp4");
    // An unfinished entry whose plain download is its data (its wrap failed): kept.
    writeFile(dir + "77.mp4", "downloaded");
    SqliteDb::setUserId(QStringLiteral("501"));
    SqliteDb db;
    // The fields are matched by position: the first is the id that updateCacheState and
    // deleteCacheInfo use below, and the eighth is the path that ties the row to 77.mp4.
    db.insertCacheInfo({ "77", "7", "3", "chapter", "lesson", "", "1", dir + "77.mp4", "", "60", "1", "2", "0" });
    // State 2 marks the entry as unfinished, which protects its file; state 3, set further down,
    // ends that protection.
    db.updateCacheState(QStringLiteral("77"), 2);
    ContextTask::cleanPlayCopies();
    // QDir::Name sorts by character code, capitals first, so a.MP4 comes before a.mp4.zeb.
    QCOMPARE(QDir(dir).entryList(QDir::Files, QDir::Name),
             (QStringList { "77.mp4", "a.MP4", "a.mp4.zeb", "a.zeb", "b.txt" }));
    // Once finished, its plain file is a play copy again.
    db.updateCacheState(QStringLiteral("77"), 3);
    ContextTask::cleanPlayCopies();
    QVERIFY(!QFile::exists(dir + "77.mp4"));
    // The row is taken out again so that it does not stay in the store shared with the later
    // slots.
    db.deleteCacheInfo(QStringLiteral("77"));
    QVERIFY(QDir(dir + "folder.mp4").exists());
}

void TestContextTask::openGlVersionDecision_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("on");
    // The rows surround the limit: 4.0.0 is off and 4.1.0 is on. 5.0.0 shows that a minor number
    // of 0 is fine once the major number is above 4.
    QTest::newRow("4.0 with vendor text") << "4.0.0 - Build 10.18" << false;
    QTest::newRow("4.1 with vendor text") << "4.1.0 - Build 10.18" << true;
    QTest::newRow("4.5 build") << "4.5.0 - Build 26.20.100.7263" << true;
    QTest::newRow("4.6 vendor") << "4.6.0 NVIDIA 391.35" << true;
    QTest::newRow("5.0.0") << "5.0.0" << true;
    QTest::newRow("3.3.0") << "3.3.0" << false;
    // A version of two numbers is refused even though 4.1.0 is accepted, so the decision needs the
    // longer form.
    QTest::newRow("bare 4.1") << "4.1" << false;
    QTest::newRow("nothing") << "" << false;
}

void TestContextTask::openGlVersionDecision()
{
    QFETCH(QString, version);
    QFETCH(bool, on);
    QCOMPARE(ContextTask::openGlVersionAllowsRendering(version), on);
}

QJsonObject TestContextTask::startChild(const QString& home, const QString& appDir)
{
    QProcess child;
    // The child is this same test executable; the "--start" argument sends it into runChild.
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({ "--start", home, appDir });
    child.setWorkingDirectory(home);
    child.start();
    // A child that did not start, ran longer than 60 seconds, crashed or returned a nonzero code
    // is treated alike, with its error output put in the log.
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        qWarning() << "child failed" << child.readAllStandardError();
        return {};
    }
    // Output that is not valid JSON parses to a null document, whose object is empty, so it too
    // reads as a failure to the caller.
    return QJsonDocument::fromJson(child.readAllStandardOutput()).object();
}

void TestContextTask::startWithConfig_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("opengl");
    QTest::addColumn<QString>("guest");
    QTest::addColumn<QString>("limits");  // reply and download limit
    const QString fallback = ContextTask::defaultApiBaseUrl();
    const QString limits = QStringLiteral("%1/%2").arg(TransferLimits::kDefaultMaxReplyBytes)
                               .arg(TransferLimits::kDefaultMaxDownloadBytes);
    // A default QByteArray is null, which startWithConfig takes as "write no file". An empty but
    // non-null array would create an empty config.ini instead.
    QTest::newRow("no config.ini") << QByteArray() << fallback << false << "8096" << limits;
    QTest::newRow("empty host") << QByteArray("[config]\nhost=\n") << fallback << false << "8096" << limits;
    QTest::newRow("host and OpenGL on") << QByteArray("[config]\nhost=http://h.test\nopenglRender=1\n") << "http://h.test"
                                        << true << "8096" << limits;
    QTest::newRow("OpenGL off") << QByteArray("[config]\nopenglRender=0\n") << fallback << false << "8096" << limits;
    QTest::newRow("OpenGL as a word") << QByteArray("[config]\nopenglRender=yes\n") << fallback << false << "8096"
                                      << limits;
    // The length 9 is given because the data begins with a zero byte; without it the array would
    // end there and be empty.
    QTest::newRow("garbage file") << QByteArray("\x00\xff\xfe[[[=\n\x01", 9) << fallback << false << "8096" << limits;
    QTest::newRow("guest id") << QByteArray("[config]\nguestUserId=1234\n") << fallback << false << "1234" << limits;
    // An id that is refused gives the default guest id, not the nearest permitted number.
    QTest::newRow("guest id out of range") << QByteArray("[config]\nguestUserId=99\n") << fallback << false << "8096"
                                           << limits;
    // 1099511627776 is 2 to the power of 40, so it passes only if the download limit is read and
    // kept in 64 bits.
    QTest::newRow("transfer limits") << QByteArray("[config]\nmaxReplyBytes=65536\nmaxDownloadBytes=1099511627776\n")
                                     << fallback << false << "8096" << "65536/1099511627776";
    // 4294967296 is 2 to the power of 32, refused as a reply limit although the row above accepts
    // a larger download limit. The negative value is refused too, so both defaults return.
    QTest::newRow("transfer limits unusable")
        << QByteArray("[config]\nmaxReplyBytes=4294967296\nmaxDownloadBytes=-5\n") << fallback << false << "8096"
        << limits;
}

void TestContextTask::startWithConfig()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, host);
    QFETCH(bool, opengl);
    QFETCH(QString, guest);
    QFETCH(QString, limits);
    // Each row gets a new home and application folder, so no database, device id or config is
    // carried over from the row before.
    QTemporaryDir home, app;
    if (!config.isNull())
        writeFile(app.filePath("config.ini"), config);
    const QJsonObject seen = startChild(home.path(), app.path());
    QVERIFY(!seen.isEmpty());
    QCOMPARE(seen["host"].toString(), host);
    QCOMPARE(seen["opengl"].toBool(), opengl);
    QCOMPARE(seen["guest"].toString(), guest);
    QCOMPARE(seen["limits"].toString(), limits);
    QVERIFY(seen["pool"].toBool());
    QVERIFY(QRegularExpression("^[0-9A-F]{16}$").match(seen["device"].toString()).hasMatch());
}

void TestContextTask::firstStartWithAnEmptyCacheTableEmptiesTheCacheFolder()
{
    QTemporaryDir home, app;
    // Spelled out because StoragePaths in this process points to the parent's own folders; it must
    // match the path the child derives from its home.
    const QString cache = home.path() + "/Documents/Jorv Files/cacheFiles/";
    for (const QString& name : { "a.zeb", "a.mp4", "notes.txt" })
        writeFile(cache + name, "x");
    // There is no database yet, so the child creates the cache table empty. No file is then listed
    // in it, and all three are removed, even notes.txt.
    const QJsonObject seen = startChild(home.path(), app.path());
    QVERIFY(!seen.isEmpty());
    QCOMPARE(seen["cache"].toArray().size(), 0);
}

void TestContextTask::damagedDatabaseIsKeptAndStartGoesOn()
{
    QTemporaryDir home, app;
    const QString dbPath = home.path() + "/Documents/Jorv Files/data/ZebTodayLearn.db";
    // A SQLite file begins with a fixed header text, so 4096 letters Z cannot be read as a
    // database.
    const QByteArray garbage(4096, 'Z');
    writeFile(dbPath, garbage);
    const QString cache = home.path() + "/Documents/Jorv Files/cacheFiles/";
    writeFile(cache + "kept.zeb", "x");
    const QJsonObject seen = startChild(home.path(), app.path());
    QVERIFY(!seen.isEmpty());
    QVERIFY(seen["pool"].toBool());
    QFile db(dbPath);
    QVERIFY(db.open(QIODevice::ReadOnly));
    // The file must be the same byte for byte: the start neither repairs nor replaces it.
    QCOMPARE(db.readAll(), garbage);
    // With the cache table unreadable nothing is known to be an orphan: the lesson file stays.
    QCOMPARE(seen["cache"].toArray(), (QJsonArray { "kept.zeb" }));
}

void TestContextTask::unwritableDocumentsDoNotStopTheStart()
{
    QTemporaryDir home, app;
    // A file where the program's folder would go: nothing below it can be made.
    writeFile(home.path() + "/Documents/Jorv Files", "not a folder");
    const QJsonObject seen = startChild(home.path(), app.path());
    QVERIFY(!seen.isEmpty());
    QVERIFY(seen["pool"].toBool());
    // The application folder has no config.ini, so the default host is expected.
    QCOMPARE(seen["host"].toString(), ContextTask::defaultApiBaseUrl());
}

int main(int argc, char** argv)
{
    // Checked before any application object is made, because runChild must set the environment
    // first and then creates its own, and a process may have just one. Any other arguments go on
    // to Qt Test.
    if (argc == 4 && QByteArray(argv[1]) == "--start")
        return runChild(argc, argv);
    QGuiApplication app(argc, argv);
    TestContextTask test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_contexttask.moc"
