// Lesson media in the context, against the stand-in: the lesson attributes an address request
// takes from the record stores, play and download addresses, course-ware of every kind shown or
// fetched into the document cache, the file names made from the service's texts, and the
// membership end date of cached lessons.
#include "api/httpfunc.h"
#include "api/taskpool.h"
#include "core/context/contexttask.h"
#include "core/store/cacherecord.h"
#include "core/store/courserecord.h"
#include "core/store/guardedmap.h"
#include "core/store/sqlitedb.h"
#include "core/util/remotefilename.h"
#include "core/util/storagepaths.h"
#include "learning/store/classworkmap.h"
#include "learning/store/classworkrecord.h"
#include "tests/core/context/common/contextfixture.h"
#include "tests/support/signalrecorder.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Fills the record stores as the list, cache and homework replies would.
class ContextTaskTestAccess
{
public:
    static ContextTask* context() { return ContextTask::instance(); }

    // The stores belong to the one ContextTask instance and outlive each test, so init() empties
    // them. classWorkMap is not among the ones cleared here: homework added by addHomework() stays
    // for the rest of the run, and a test must pick an id not used before.
    static void clearStores()
    {
        context()->learnRecordMap->clear();
        context()->cacheMap->clear();
        context()->courseListMap->clear();
        context()->currentZuoyeId.clear();
    }
    // The three record maps answer 0 to an accepted insert, which is what mustInsert() checks.
    // Today's and listed lessons are keyed by their own id, cached ones by the course id.
    static void addToday(CourseRecord* r) { mustInsert(context()->learnRecordMap->insert(r->getId(), r)); }
    static void addListed(CourseRecord* r) { mustInsert(context()->courseListMap->insert(r->getId(), r)); }
    static void addCached(CacheRecord* r) { mustInsert(context()->cacheMap->insert(r->getCourseId(), r)); }
    // Wraps the lesson in a homework of its own. classWorkMap reports success as 1, unlike the 0
    // of the other stores, so mustInsert() cannot be used here.
    static void addHomework(const QString& zuoyeId, CourseRecord* r)
    {
        auto* work = new ClassWorkRecord();
        work->setZuoyeId(zuoyeId);
        work->insertCourse(r);
        if (context()->classWorkMap->insert(work) != 1)
            delete work;
    }
    // The lesson lookup considers homework only under this id; an id that matches no homework
    // hides the lessons added through addHomework().
    static void setCurrentZuoye(const QString& zuoyeId) { context()->currentZuoyeId = zuoyeId; }
    // isFree and overTime of a cache entry; (-1, -1) without one.
    static QPair<int, qint64> cacheGate(const QString& lessonId)
    {
        // The callback also runs for a missing key, with a null record. Both fields are copied
        // into the pair inside it, so no record pointer leaves the map.
        return context()->cacheMap->withValue(lessonId, [](CacheRecord* r) {
            return r ? qMakePair(r->getIsFree(), r->getOverTime()) : qMakePair(-1, qint64(-1));
        });
    }

private:
    // A refused insert would leak the record and leave the store short: make it loud.
    static void mustInsert(int result)
    {
        // qFatal() ends the whole run, not just the current test, so later rows cannot go on with
        // a half-filled store.
        if (result != 0)
            qFatal("record store refused a test record");
    }
};

namespace {

const QString kUid = QStringLiteral("6160");
const QString kAk = QStringLiteral("AK-context-media");
const QString kSk = QStringLiteral("sk-Context_media9");
const char* const kUrlPath = "/app/found/get_url";
const QString kText = QStringLiteral("分数的初步认识：把一个整体平均分成几份，每份是它的几分之一。");
const QString kHtml = QStringLiteral("<h1>练习答案</h1><p>1. 二分之一</p><p>2. 三分之一</p>");
const QByteArray kMarkdown = QStringLiteral("# 分数的初步认识\n\n- 一半写作 1/2\n- 三等份中的一份写作 1/3\n").toUtf8();

// Returns a bare pointer that the caller has to pass on to one of the add functions. A curriculum
// of -1 plays the lesson listed without a type.
CourseRecord* lesson(const QString& id, const QString& grade, const QString& plate, int curriculum)
{
    auto* r = new CourseRecord();
    r->setId(id);
    r->setGradeId(grade);
    r->setCoursePlateId(plate);
    r->setCurriculumType(curriculum);
    return r;
}

// Leaves isFree and overTime as the constructor sets them; cacheEndDate() fills them in itself
// because its expected values build on them.
CacheRecord* cached(const QString& id, const QString& grade, const QString& plate, int curriculum)
{
    auto* r = new CacheRecord();
    r->setCourseId(id);
    r->setGradeId(grade);
    r->setPlateId(plate);
    r->setCurriculumType(curriculum);
    return r;
}

// A file that cannot be opened reads as empty. Callers can therefore poll a path before the
// download has created it, but must not take an empty result as proof that the file exists.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The title goes into the document's data and onto the page, so PDFs made with different titles
// differ in their bytes and can tell one download from another.
QByteArray pdfWithTitle(const QString& title)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter first and the writer second. The PDF is complete only
        // after that, so data must not be returned from inside it.
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        QPainter painter(&writer);
        painter.drawText(QPointF(300, 300), title);
    }
    return data;
}

// Downloads an address independently of ContextTask, as a yardstick for the files it writes. An
// error or 15 seconds without an end gives an empty array, so a caller should check for that
// before comparing.
QByteArray fetch(const QString& url)
{
    QNetworkAccessManager manager;
    // Declared after the manager and so destroyed before it. The manager is the reply's parent and
    // would otherwise delete it first, leaving the pointer to delete it again.
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(url))));
    // The spy is attached before the event loop runs, so the finished signal cannot slip by
    // between the request and the wait.
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!finished.wait(15000) || reply->error() != QNetworkReply::NoError)
        return QByteArray();
    return reply->readAll();
}

// Every file below a folder, as paths relative to it; the database folder is left out.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Database files may change while a test runs, and that would spoil the before and after
        // comparison of the lists.
        if (!path.startsWith(StoragePaths::dataDir()))
            files << QDir(folder).relativeFilePath(path);
    }
    // QDirIterator promises no order, and the lists are compared entry by entry.
    files.sort();
    return files;
}

} // namespace

class TestCourseMedia : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void playAddressesArrive();
    void downloadAddressAndFailure();
    void addressWithoutPostSendsNothing();
    void attributesComeFromTheFirstStore_data();
    void attributesComeFromTheFirstStore();
    void courseWareOfEveryKind_data();
    void courseWareOfEveryKind();
    void courseWareAndAnswerSheetGetTheirOwnFiles();
    void savedCourseWareGoesToTheChosenFile();
    void repliesThatShowNothing_data();
    void repliesThatShowNothing();
    void courseWareFileThatFails_data();
    void courseWareFileThatFails();
    void namingRule_data();
    void namingRule();
    void hostileRepliesWriteNothing_data();
    void hostileRepliesWriteNothing();
    void cacheEndDate_data();
    void cacheEndDate();
    void cacheEndDateThroughTheService();
    void downloadCallbacks();

private:
    // Data tables are built without knowing the scope's address, so they write '@' for it:
    // "@/static/lesson.mp4" becomes m_base followed by "/static/lesson.mp4". An empty text stays
    // empty.
    QString expand(QString text) const { return text.replace(QLatin1Char('@'), m_base); }
    QJsonObject lastUrlRequest() const;

    TempHome m_home;
    QTemporaryDir m_appDir;
    QString m_scope;
    QString m_base;
};

void TestCourseMedia::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY2(StandIn::shared().isAvailable(), "stand-in service not running");
    m_scope = StandIn::uniqueScope(QStringLiteral("ctxmedia"));
    m_base = StandIn::shared().apiBase(m_scope);
    // Needs m_base, which in turn needs the scope. A failure in this function makes Qt Test skip
    // all the tests.
    QVERIFY(startContextIn(m_appDir.path(), m_base));
    QCOMPARE(ContextTask::instance()->getApiBaseUrl(), m_base);
    // Signed requests, so that the stand-in checks every canonical string.
    HttpFunc::setAk(kAk);
    HttpFunc::setSk(kSk);
    HttpFunc::setUid(kUid);
    // Has to happen before the cache tests open a SqliteDb, and names the same user the requests
    // are signed for.
    SqliteDb::setUserId(kUid);
}

void TestCourseMedia::init()
{
    // Starts each row with an empty request log, which the tests that expect zero requests rely
    // on. The credentials are handed over again after every reset.
    QVERIFY(StandIn::shared().reset(m_scope));
    QVERIFY(StandIn::shared().setCredentials(m_scope, kUid, kAk, kSk));
    ContextTaskTestAccess::clearStores();
}

// Searches from the end, so it finds the latest address request even when file downloads were
// logged after it. Without a match the object is empty, and its "verified" value then reads as
// false, which fails the caller's check.
QJsonObject TestCourseMedia::lastUrlRequest() const
{
    const QJsonArray requests = StandIn::shared().requests(m_scope);
    for (int i = requests.size() - 1; i >= 0; --i) {
        if (requests.at(i).toObject().value("path").toString() == QLatin1String(kUrlPath))
            return requests.at(i).toObject();
    }
    return {};
}

void TestCourseMedia::playAddressesArrive()
{
    ContextTaskTestAccess::addListed(lesson("1001", "7", "3", 1));
    SignalRecorder context(ContextTask::instance());
    ContextTask::getCourseUrl("1001", true);
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigGetCourseUrl"), 1, 15000);
    const QVariantList args = context.args("sigGetCourseUrl");
    QCOMPARE(args.at(0).toBool(), true);
    const QStringList addresses = args.at(1).toStringList();
    // The list holds the lesson id, the intro address and the play address, in that order.
    QCOMPARE(addresses, (QStringList { "1001", expand("@/static/intro.mp4"), expand("@/static/lesson.mp4") }));
    QVERIFY(lastUrlRequest().value("verified").toBool());

    // The play address is the stand-in's generated lesson video.
    const QByteArray video = fetch(addresses.at(2));
    // An MP4 file opens with a four-byte box size followed by the box type, so bytes 4 to 7 read
    // "ftyp". This tells a video from an error page.
    QCOMPARE(video.mid(4, 4), QByteArray("ftyp"));
}

void TestCourseMedia::downloadAddressAndFailure()
{
    ContextTaskTestAccess::addListed(lesson("1002", "4", "1", 2));
    SignalRecorder context(ContextTask::instance());
    ContextTask::getCourseDownUrl("1002", 1, true);
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigGetCourseDownUrl"), 1, 15000);
    // The download reply adds a fourth entry, the membership end date as text. It is the same
    // number that cacheEndDateThroughTheService() expects to find in the cache entry.
    QCOMPARE(context.args("sigGetCourseDownUrl"),
             (QVariantList { true,
                             QStringList { "1002", expand("@/static/image.png"), expand("@/static/audio.mp3"),
                                           "1767225600000" },
                             2 }));

    // A lesson the service does not know: the window hears of the failure, and of the code.
    ContextTask::getCourseUrl("999", true);
    // Waits for the code, then looks at the result signal too: failure means false with an empty
    // list, without even the lesson id.
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigFalseCode"), 1, 15000);
    QCOMPARE(context.args("sigGetCourseUrl"), (QVariantList { false, QStringList() }));
    QCOMPARE(context.args("sigFalseCode"), (QVariantList { 40004 }));
    // Still the one signal from the successful request above, so the failed play request did not
    // also report a download address.
    QCOMPARE(context.count("sigGetCourseDownUrl"), 1);
}

void TestCourseMedia::addressWithoutPostSendsNothing()
{
    ContextTaskTestAccess::addListed(lesson("1001", "7", "3", 1));
    SignalRecorder context(ContextTask::instance());
    // The last argument decides whether anything is sent. The lesson is listed, so missing
    // attributes cannot be the reason for the silence.
    ContextTask::getCourseDownUrl("1001", 1, false);
    ContextTask::instance()->requestCourseUrl("1001", 0, false);
    // Zero counts mean something only once any worker has finished and its queued signals have
    // been delivered; checking right away would pass even with a request still on its way.
    QVERIFY(ContextTask::taskPoolForTesting()->threadPool()->waitForDone(5000));
    QCoreApplication::processEvents();
    QCOMPARE(context.total(), 0);
    QCOMPARE(StandIn::shared().requests(m_scope).size(), 0);
}

// Each store gets different attributes for lesson 1003, so the parameters sent show which store
// won. In "cache,list,work" all three hold the lesson and the expected 8, 3, 2 are the cache's.
// The play address follows from the curriculum type: 1 leads to the video, 2 to the audio, 0 and
// -1 to an empty address.
void TestCourseMedia::attributesComeFromTheFirstStore_data()
{
    QTest::addColumn<QString>("stores");  // which stores hold lesson 1003, in this order of setting up
    QTest::addColumn<QString>("gradeId");
    QTest::addColumn<QString>("plateId");
    QTest::addColumn<QString>("curriculum");
    QTest::addColumn<QString>("courseType");
    QTest::addColumn<QString>("playAddress");
    QTest::newRow("today's list before the cache") << "today,cache,list,work" << "7" << "14" << "1" << "1"
                                                   << "@/static/lesson.mp4";
    QTest::newRow("cache before the course list") << "cache,list,work" << "8" << "3" << "2" << "1" << "@/static/audio.mp3";
    QTest::newRow("course list before the homework") << "list,work" << "9" << "4" << "1" << "10"
                                                     << "@/static/lesson.mp4";
    QTest::newRow("lesson of the current homework") << "work" << "5" << "17" << "2" << "1" << "@/static/audio.mp3";
    // The homework exists but is not the current one, so the request looks just like that for an
    // unknown lesson: empty grade and plate, curriculum type 0.
    QTest::newRow("lesson of another homework") << "otherwork" << "" << "" << "0" << "10" << "";
    QTest::newRow("in no store") << "" << "" << "" << "0" << "10" << "";
    // Finding the record is enough to use it: grade and plate are sent, and the -1 goes out as it
    // is instead of turning into 0.
    QTest::newRow("listed without curriculum type") << "nocurriculum" << "9" << "4" << "-1" << "10" << "";
}

void TestCourseMedia::attributesComeFromTheFirstStore()
{
    QFETCH(QString, stores);
    QFETCH(QString, gradeId);
    QFETCH(QString, plateId);
    QFETCH(QString, curriculum);
    QFETCH(QString, courseType);
    QFETCH(QString, playAddress);
    // Counts over all rows, because clearStores() leaves classWorkMap filled. A fixed id would
    // meet the homework of an earlier row.
    static int round = 0;
    const QString zuoye = QStringLiteral("zy-%1").arg(++round);
    // Splitting makes contains() compare whole entries. On the plain text, "work" would also be
    // found in "otherwork".
    const QStringList which = stores.split(',', Qt::SkipEmptyParts);
    if (which.contains("today"))
        ContextTaskTestAccess::addToday(lesson("1003", "7", "14", 1));
    if (which.contains("cache"))
        ContextTaskTestAccess::addCached(cached("1003", "8", "3", 2));
    if (which.contains("list"))
        ContextTaskTestAccess::addListed(lesson("1003", "9", "4", 1));
    if (which.contains("nocurriculum"))
        ContextTaskTestAccess::addListed(lesson("1003", "9", "4", -1));
    if (which.contains("work") || which.contains("otherwork"))
        ContextTaskTestAccess::addHomework(zuoye, lesson("1003", "5", "17", 2));
    // The id is set in rows without homework as well; there it names a homework that was never
    // added.
    ContextTaskTestAccess::setCurrentZuoye(which.contains("otherwork") ? zuoye + "-other" : zuoye);

    SignalRecorder context(ContextTask::instance());
    ContextTask::getCourseUrl("1003", true);
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigGetCourseUrl"), 1, 15000);
    // Rows with an empty play address still get an answer with three entries, the last one empty.
    QCOMPARE(context.args("sigGetCourseUrl").at(1).toStringList(),
             (QStringList { "1003", expand("@/static/intro.mp4"), expand(playAddress) }));

    const QJsonObject r = lastUrlRequest();
    QVERIFY2(r.value("verified").toBool(), qPrintable(r.value("reason").toString()));
    // Arrays compare in order, so this fixes the sequence of the parameters as well as their
    // values. Numbers are expected as text.
    const QJsonArray expected { QJsonArray { "data_id", "1003" }, QJsonArray { "grade_id", gradeId },
                                QJsonArray { "plate_id", plateId }, QJsonArray { "curriculum_type", curriculum },
                                QJsonArray { "course_type", courseType } };
    QCOMPARE(r.value("params").toArray(), expected);
}

// Kinds 1 and 2 carry their content in the reply itself, kinds 3 to 5 an address to download. A
// lesson's course-ware and its answer sheet may be of different kinds, as with 2001, which has
// text for one and HTML for the other.
void TestCourseMedia::courseWareOfEveryKind_data()
{
    QTest::addColumn<QString>("lessonId");
    QTest::addColumn<bool>("answerSheet");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");        // kinds 1 and 2: the text shown
    QTest::addColumn<QString>("address");     // kinds 3 to 5: where the file comes from
    QTest::addColumn<QString>("suffix");
    QTest::newRow("text") << "2001" << false << 1 << kText << "" << "";
    QTest::newRow("HTML") << "2001" << true << 2 << kHtml << "" << "";
    QTest::newRow("Markdown file") << "2002" << false << 3 << "" << "@/files/lesson-2002.md" << ".md";
    QTest::newRow("PDF file") << "2003" << false << 4 << "" << "@/files/lesson-2003.pdf" << ".pdf";
    QTest::newRow("image file") << "2004" << false << 5 << "" << "@/static/image.png" << ".png";
    // The suffix of the local file is lower-cased: "answer-2004.PNG" must end up as a name ending
    // in ".png".
    QTest::newRow("image with upper-case suffix") << "2004" << true << 5 << "" << "@/files/answer-2004.PNG" << ".png";
}

void TestCourseMedia::courseWareOfEveryKind()
{
    QFETCH(QString, lessonId);
    QFETCH(bool, answerSheet);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QString, address);
    QFETCH(QString, suffix);
    const QByteArray pdf = pdfWithTitle(QStringLiteral("course-ware of lesson 2003"));
    QVERIFY(StandIn::shared().putFile(m_scope, "lesson-2003.pdf", pdf));

    SignalRecorder context(ContextTask::instance());
    if (answerSheet)
        ContextTask::getCourseWareAnswer(lessonId, QString());
    else
        ContextTask::getCourseWare(lessonId, QString());
    // sigDownCourseWare is the last step for every kind, so once it is there the raw reply can be
    // checked without waiting.
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigDownCourseWare"), 1, 15000);
    // The raw reply reached the window as well, before the file.
    QCOMPARE(context.count("sigGetCourseWare"), 1);
    QCOMPARE(context.args("sigGetCourseWare"),
             (QVariantList { true, kind, address.isEmpty() ? text : expand(address), lessonId }));

    const QVariantList shown = context.args("sigDownCourseWare");
    QCOMPARE(shown.at(0).toBool(), true);
    QCOMPARE(shown.at(1).toInt(), kind);
    // Text and HTML are passed on directly; there is no file to look at.
    if (kind <= 2) {
        QCOMPARE(shown.at(2).toString(), text);
        return;
    }
    const QString path = shown.at(2).toString();
    const QFileInfo file(path);
    // absolutePath() has no trailing slash, the cache path does.
    QCOMPARE(file.absolutePath() + "/", ContextTask::getDocCachePath());
    QVERIFY2(file.fileName().startsWith("courseware-" + lessonId + "-"), qPrintable(path));
    QVERIFY2(file.fileName().endsWith(suffix), qPrintable(path));
    // The second download of the same address gives the expected bytes for every file kind. An
    // empty result is ruled out first, or two failures would compare as equal.
    QByteArray served = fetch(expand(address));
    QVERIFY(!served.isEmpty());
    QCOMPARE(readAll(path), served);
    // Compares with the uploaded bytes too, so a fault common to both downloads would still show.
    if (kind == 4)
        QCOMPARE(readAll(path), pdf);
    if (kind == 3)
        QCOMPARE(readAll(path), kMarkdown);
}

// Lesson id, kind and suffix are the same for both files. Only the tag made from the address keeps
// the second download from overwriting the first.
void TestCourseMedia::courseWareAndAnswerSheetGetTheirOwnFiles()
{
    const QByteArray lessonPdf = pdfWithTitle(QStringLiteral("lesson 2003"));
    const QByteArray answerPdf = pdfWithTitle(QStringLiteral("answers of lesson 2003"));
    QVERIFY(StandIn::shared().putFile(m_scope, "lesson-2003.pdf", lessonPdf));
    QVERIFY(StandIn::shared().putFile(m_scope, "answer-2003.pdf", answerPdf));
    SignalRecorder context(ContextTask::instance());
    // Both asked at once; their replies look alike but for the address.
    ContextTask::getCourseWare("2003", QString());
    ContextTask::getCourseWareAnswer("2003", QString());
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigDownCourseWare"), 2, 15000);
    // The two replies may arrive in either order, so the contents are compared as a set and the
    // paths are only required to differ.
    QSet<QByteArray> contents;
    QStringList paths;
    for (int i = 0; i < 2; ++i) {
        const QVariantList shown = context.args("sigDownCourseWare", i);
        QCOMPARE(shown.at(0).toBool(), true);
        QCOMPARE(shown.at(1).toInt(), 4);
        paths << shown.at(2).toString();
        contents << readAll(paths.last());
    }
    QVERIFY(paths.at(0) != paths.at(1));
    QCOMPARE(contents, (QSet<QByteArray> { lessonPdf, answerPdf }));

    // The same lesson asked again: the same file, with the new content.
    const QByteArray newer = pdfWithTitle(QStringLiteral("lesson 2003, second edition"));
    QVERIFY(StandIn::shared().putFile(m_scope, "lesson-2003.pdf", newer));
    // Drops the first two results, so that the count of 1 and the arguments read below belong to
    // the repeated request.
    context.clear();
    ContextTask::getCourseWare("2003", QString());
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigDownCourseWare"), 1, 15000);
    const QString again = context.args("sigDownCourseWare").at(2).toString();
    // Which of the two earlier paths was the lesson's is not known here. The content check that
    // follows settles that the file was rewritten.
    QVERIFY(paths.contains(again));
    QCOMPARE(readAll(again), newer);
}

void TestCourseMedia::savedCourseWareGoesToTheChosenFile()
{
    const QByteArray pdf = pdfWithTitle(QStringLiteral("saved course-ware"));
    QVERIFY(StandIn::shared().putFile(m_scope, "lesson-2003.pdf", pdf));
    const QStringList before = filesBelow(ContextTask::getDocCachePath());
    QTemporaryDir dir;
    const QString chosen = dir.filePath("我的课件.pdf");
    SignalRecorder context(ContextTask::instance());
    ContextTask::getCourseWare("2003", chosen);
    // Saving to a chosen file emits no signal to wait for, so the file itself is polled; until it
    // exists it reads as empty.
    QTRY_COMPARE_WITH_TIMEOUT(readAll(chosen), pdf, 15000);
    // Lets late work end and its signals arrive before the check that nothing was emitted, not
    // even the raw reply.
    QVERIFY(ContextTask::taskPoolForTesting()->threadPool()->waitForDone(15000));
    QCoreApplication::processEvents();
    QCOMPARE(context.total(), 0);
    QCOMPARE(filesBelow(ContextTask::getDocCachePath()), before);
}

// The reply is passed on as it came but leads to nothing more: either it failed, or its kind is
// outside 1 to 5.
void TestCourseMedia::repliesThatShowNothing_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("kind");
    QTest::newRow("failed reply") << false << 4;
    QTest::newRow("failed text reply") << false << 1;
    QTest::newRow("no course-ware") << true << 0;
    QTest::newRow("kind 6") << true << 6;
    QTest::newRow("negative kind") << true << -3;
}

void TestCourseMedia::repliesThatShowNothing()
{
    QFETCH(bool, ok);
    QFETCH(int, kind);
    const QStringList before = filesBelow(StoragePaths::documentsRoot());
    SignalRecorder context(ContextTask::instance());
    // Emitted in place of a real reply, with an address and lesson id that would work, so only the
    // flag or the kind can stop the download.
    emit ContextTask::taskPoolForTesting()->sigGetCourseWare(ok, kind, m_base + "/static/image.png", "2004");
    QCoreApplication::processEvents();
    // A second pass handles what the first one may have queued, so a late sigDownCourseWare would
    // be caught.
    QCoreApplication::processEvents();
    QCOMPARE(context.emitted(), QStringList { "sigGetCourseWare" });
    QCOMPARE(StandIn::shared().requests(m_scope).size(), 0);
    QCOMPARE(filesBelow(StoragePaths::documentsRoot()), before);
}

void TestCourseMedia::courseWareFileThatFails_data()
{
    QTest::addColumn<QString>("lessonId");
    QTest::addColumn<QString>("faultPath");
    QTest::newRow("address answers 404") << "2005" << "";
    // The download's own limit: 10 s without data.
    QTest::newRow("address never answers") << "2003" << "/files/lesson-2003.pdf";
}

void TestCourseMedia::courseWareFileThatFails()
{
    QFETCH(QString, lessonId);
    QFETCH(QString, faultPath);
    if (!faultPath.isEmpty())
        QVERIFY(StandIn::shared().setFault(m_scope, faultPath, "hang", QVariant(), 1));
    const QStringList before = filesBelow(StoragePaths::documentsRoot());
    SignalRecorder context(ContextTask::instance());
    ContextTask::getCourseWare(lessonId, QString());
    // Has to outlast the 10 seconds the hanging download takes to give up, plus the request before
    // it.
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigDownCourseWare"), 1, 25000);
    // A failed download reports kind 0 and an empty path, whatever kind the reply had.
    QCOMPARE(context.args("sigDownCourseWare"), (QVariantList { false, 0, QString() }));
    // The reply itself was good; only fetching the file failed. The raw signal therefore still
    // says true.
    QCOMPARE(context.args("sigGetCourseWare").at(0).toBool(), true);
    // No partly written file may stay behind, in the cache or elsewhere below the documents
    // folder.
    QCOMPARE(filesBelow(StoragePaths::documentsRoot()), before);
}

// For kinds 3 and 4 the suffix follows from the kind and the address has no say. For kind 5 it is
// taken from the path of the address, lower-cased, and has to be an image suffix. The lesson id
// must consist of ASCII digits and must not be empty.
void TestCourseMedia::namingRule_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("lessonId");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("suffix");  // empty: no name may be made
    QTest::newRow("PDF") << 4 << "12" << "http://h.test/a/b.pdf" << ".pdf";
    QTest::newRow("PDF whatever the address says") << 4 << "12" << "http://h.test/a/b.exe" << ".pdf";
    QTest::newRow("Markdown") << 3 << "12" << "http://h.test/a.md?v=2" << ".md";
    QTest::newRow("png") << 5 << "12" << "http://h.test/pics/a.png" << ".png";
    QTest::newRow("JPEG upper case") << 5 << "12" << "http://h.test/pics/A.JPEG" << ".jpeg";
    QTest::newRow("query is not the name") << 5 << "12" << "http://h.test/pic.png?size=2&x=.exe" << ".png";
    QTest::newRow("suffix only in the query") << 5 << "12" << "http://h.test/show.php?file=a.png" << "";
    QTest::newRow("suffix only in the fragment") << 5 << "12" << "http://h.test/pic#a.png" << "";
    QTest::newRow("image without a dot") << 5 << "12" << "http://h.test/pics/picture" << "";
    QTest::newRow("dot before the last slash") << 5 << "12" << "http://h.test/pics.png/picture" << "";
    QTest::newRow("executable") << 5 << "12" << "http://h.test/a.exe" << "";
    // Only the last suffix counts, and ".sh" is no image.
    QTest::newRow("double suffix") << 5 << "12" << "http://h.test/a.png.sh" << "";
    // Refused however it is read: decoded, the last part is "evil" without a suffix; undecoded,
    // the text after the last dot is "%2Fevil".
    QTest::newRow("encoded slashes") << 5 << "12" << "http://h.test/a.png%2F..%2F..%2Fevil" << "";
    QTest::newRow("empty address") << 5 << "12" << "" << "";
    QTest::newRow("text kind") << 1 << "12" << "http://h.test/a.png" << "";
    QTest::newRow("id climbing up") << 4 << "../12" << "http://h.test/a.pdf" << "";
    QTest::newRow("id with a slash") << 4 << "12/../../x" << "http://h.test/a.pdf" << "";
    QTest::newRow("absolute id") << 4 << "/etc/passwd" << "http://h.test/a.pdf" << "";
    QTest::newRow("empty id") << 4 << "" << "http://h.test/a.pdf" << "";
    QTest::newRow("id with a blank") << 4 << "12 " << "http://h.test/a.pdf" << "";
    QTest::newRow("signed id") << 4 << "-12" << "http://h.test/a.pdf" << "";
    // QChar::isDigit() accepts these digits, so a check built on it would let the id through.
    QTest::newRow("other digits") << 4 << QString::fromUtf8("١٢") << "http://h.test/a.pdf" << "";
    // QString keeps the NUL as a third character, while a C string would end before it and look
    // like a plain "12".
    QTest::newRow("id with a NUL") << 4 << QString("12") + QChar(0) << "http://h.test/a.pdf" << "";
}

void TestCourseMedia::namingRule()
{
    QFETCH(int, kind);
    QFETCH(QString, lessonId);
    QFETCH(QString, address);
    QFETCH(QString, suffix);
    const QString path = ContextTask::courseWareFilePath(kind, lessonId, address);
    // An empty path is the refusal. The checks of lessonFile() below are thus reached only with an
    // id and a suffix that are valid.
    if (suffix.isEmpty()) {
        QCOMPARE(path, QString());
        return;
    }
    // Lesson 12 as a PDF gives "courseware-12-", the tag and ".pdf". The tag comes from
    // addressTag() itself, so its format is not fixed by this test.
    QCOMPARE(path, ContextTask::getDocCachePath() + "courseware-" + lessonId + "-" + RemoteFileName::addressTag(address)
                       + suffix);
    // The same reply always gives the same name; another address of the lesson another one.
    QCOMPARE(ContextTask::courseWareFilePath(kind, lessonId, address), path);
    // For kinds 3 and 4 the suffix stays and only the tag changes. For an image such as "a.png"
    // the longer address ends in "pngx", which is refused, and the empty path differs as well.
    QVERIFY(ContextTask::courseWareFilePath(kind, lessonId, address + "x") != path);

    // The rule the picture files share: the folder is kept whatever the parts say.
    QCOMPARE(RemoteFileName::lessonFile("/tmp/pics/", "coursepic-", lessonId, suffix), "/tmp/pics/coursepic-" + lessonId + suffix);
    // A folder given without its trailing slash leads to the same path.
    QCOMPARE(RemoteFileName::lessonFile("/tmp/pics", "coursepic-", lessonId, suffix), "/tmp/pics/coursepic-" + lessonId + suffix);
    // Prefix, suffix and the optional tag are checked like the id: a slash or ".." in one of them
    // gives no name at all.
    QCOMPARE(RemoteFileName::lessonFile("/tmp/pics/", "../", lessonId, suffix), QString());
    QCOMPARE(RemoteFileName::lessonFile("/tmp/pics/", "coursepic-", lessonId, "/../x"), QString());
    QCOMPARE(RemoteFileName::lessonFile("/tmp/pics/", "coursepic-", lessonId, suffix, "../a"), QString());
    // Without a folder the name would be relative to the working directory, so none is made.
    QCOMPARE(RemoteFileName::lessonFile(QString(), "coursepic-", lessonId, suffix), QString());
}

// The same rules as in namingRule(), but sent through the whole reply handling, to show that a
// refused name also stops the download.
void TestCourseMedia::hostileRepliesWriteNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("lessonId");
    QTest::addColumn<QString>("file");  // below the stand-in's scope
    QTest::newRow("id climbing out of the folder") << 4 << "../../../../evil" << "/files/lesson-2003.pdf";
    QTest::newRow("absolute id") << 4 << "/tmp/evil" << "/files/lesson-2003.pdf";
    QTest::newRow("id with a slash") << 3 << "2002/.." << "/files/lesson-2002.md";
    QTest::newRow("image named executable") << 5 << "2004" << "/files/image.exe";
    QTest::newRow("image without suffix") << 5 << "2004" << "/files/image";
    QTest::newRow("image with its suffix in the query") << 5 << "2004" << "/files/get?name=a.png";
}

void TestCourseMedia::hostileRepliesWriteNothing()
{
    QFETCH(int, kind);
    QFETCH(QString, lessonId);
    QFETCH(QString, file);
    // Takes in the whole temporary home rather than the document cache, since a climbing id would
    // land outside the cache.
    const QStringList before = filesBelow(m_home.path());
    SignalRecorder context(ContextTask::instance());
    emit ContextTask::taskPoolForTesting()->sigGetCourseWare(true, kind, m_base + file, lessonId);
    // Refused like a file that cannot be written, from the event loop.
    QCOMPARE(context.count("sigDownCourseWare"), 0);
    // Runs the event loop until the refusal arrives; the count of 0 just before shows it was not
    // emitted from within the reply's handling.
    QTRY_COMPARE(context.count("sigDownCourseWare"), 1);
    QCOMPARE(context.args("sigDownCourseWare"), (QVariantList { false, 0, QString() }));
    QCOMPARE(filesBelow(m_home.path()), before);
    // The name is checked before the download, so nothing was fetched.
    QCOMPARE(StandIn::shared().requests(m_scope).size(), 0);
}

// The entry starts with isFree 2 and the earlier date. A usable end date replaces the date and
// keeps 2; a successful reply without one (zero, not a number, missing) sets isFree to 1 and
// leaves the date alone. A failed reply, an empty list or another lesson's id changes nothing.
void TestCourseMedia::cacheEndDate_data()
{
    QTest::addColumn<QStringList>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("isFree");
    QTest::addColumn<qint64>("overTime");
    const qint64 earlier = 1700000000000LL;
    QTest::newRow("member until a date") << QStringList { "3001", "1767225600000" } << true << 2 << qint64(1767225600000LL);
    QTest::newRow("no end date") << QStringList { "3001", "0" } << true << 1 << earlier;
    QTest::newRow("end date not a number") << QStringList { "3001", "soon" } << true << 1 << earlier;
    QTest::newRow("end date missing") << QStringList { "3001" } << true << 1 << earlier;
    QTest::newRow("failed reply") << QStringList { "3001", "1767225600000" } << false << 2 << earlier;
    QTest::newRow("lesson not cached") << QStringList { "3002", "1767225600000" } << true << 2 << earlier;
    QTest::newRow("empty list") << QStringList {} << true << 2 << earlier;
}

void TestCourseMedia::cacheEndDate()
{
    QFETCH(QStringList, reply);
    QFETCH(bool, ok);
    QFETCH(int, isFree);
    QFETCH(qint64, overTime);
    const qint64 earlier = 1700000000000LL;
    SqliteDb db;
    // Removes a row left by an earlier run or row, because exactly one is expected below.
    db.deleteCacheInfo("3001");
    db.insertCacheInfo({ "3001", "7", "1", "第一章", "分数", "videoNoCoverImage", "1", "/x/3001.mp4.zeb", "", "600", "2", "11",
                         QString::number(earlier) });
    // The record in memory starts with the same values as the database row, as the reply has to
    // update both alike.
    CacheRecord* record = cached("3001", "7", "1", 1);
    record->setIsFree(2);
    record->setOverTime(earlier);
    ContextTaskTestAccess::addCached(record);

    SignalRecorder context(ContextTask::instance());
    emit ContextTask::taskPoolForTesting()->sigGetCacheEndDate(ok, reply);
    QCOMPARE(context.total(), 0);
    // Checked without running the event loop: the reply is handled within the emit.
    QCOMPARE(ContextTaskTestAccess::cacheGate("3001"), qMakePair(isFree, overTime));
    const QList<QStringList> rows = db.selectCacheInfo();
    QCOMPARE(rows.size(), 1);
    // A selected row has more columns than the inserted list: isFree is read at 13, and overTime,
    // inserted last at 12, at 15.
    QCOMPARE(rows.first().value(13), QString::number(isFree));
    QCOMPARE(rows.first().value(15), QString::number(overTime));
    // A reply for a lesson that is not cached must not create an entry.
    QCOMPARE(ContextTaskTestAccess::cacheGate("3002").first, -1);
    db.deleteCacheInfo("3001");
}

void TestCourseMedia::cacheEndDateThroughTheService()
{
    SqliteDb db;
    db.deleteCacheInfo("1002");
    db.insertCacheInfo({ "1002", "4", "1", "第二章", "朗读", "http://h.test/cover.png", "0", "/x/1002.mp3.zeb", "", "300", "1",
                         "", "0" });
    ContextTaskTestAccess::addCached(cached("1002", "4", "1", 2));
    // With 2 as the second argument the end date in the reply goes to the cache entry. The request
    // takes its attributes from the cached record, the only store that holds the lesson here.
    ContextTask::instance()->requestCourseUrl("1002", 2, true);
    QTRY_COMPARE_WITH_TIMEOUT(ContextTaskTestAccess::cacheGate("1002"), qMakePair(2, qint64(1767225600000LL)), 15000);
    // Polled separately, since the row may be written after the record. value() gives an empty
    // text for a missing row or column, so polling early does no harm.
    QTRY_COMPARE(db.selectCacheInfo().value(0).value(15), QStringLiteral("1767225600000"));
    QCOMPARE(db.selectCacheInfo().value(0).value(13), QStringLiteral("2"));
    db.deleteCacheInfo("1002");
}

// The callbacks are static and get the context as their last argument, so they can be called
// without a download. Code 0 means success and passes the path on; the codes 1 and 4 give false
// and an empty path, even where a path came along, as with "/tmp/ignored.png".
void TestCourseMedia::downloadCallbacks()
{
    ContextTask* context = ContextTask::instance();
    SignalRecorder recorder(context);
    ContextTask::onDownLoadFileFinished(0, QString(), "/tmp/a.pdf", context);
    ContextTask::onDownLoadFileFinished(1, "Not received reply unitl timeout.", QString(), context);
    ContextTask::onCoursePictureFinished(0, QString(), "/tmp/p.png", context);
    ContextTask::onCoursePictureFinished(4, "Open file for write error.", "/tmp/ignored.png", context);
    QCOMPARE(recorder.count("sigDownLoadFile"), 2);
    QCOMPARE(recorder.args("sigDownLoadFile", 0), (QVariantList { true, "/tmp/a.pdf" }));
    QCOMPARE(recorder.args("sigDownLoadFile", 1), (QVariantList { false, QString() }));
    QCOMPARE(recorder.count("sigDownPic"), 2);
    QCOMPARE(recorder.args("sigDownPic", 0), (QVariantList { true, "/tmp/p.png" }));
    QCOMPARE(recorder.args("sigDownPic", 1), (QVariantList { false, QString() }));
}

int main(int argc, char** argv)
{
    // A GUI application is needed, not just a core one, because pdfWithTitle() draws text and that
    // uses fonts.
    QGuiApplication app(argc, argv);
    TestCourseMedia test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_coursemedia.moc"
