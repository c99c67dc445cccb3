// The context's side of the course lists: the four requests travel to the stand-in and come back
// as lesson records of the course-list map and as the context's list signals; the reply slots'
// rules on exact rows; and the lesson queries and learned-seconds flushes over all record maps.
#include "api/taskpool.h"
#include "core/context/contexttask.h"
#include "core/store/cacherecord.h"
#include "core/store/courserecord.h"
#include "core/store/guardedmap.h"
#include "core/store/sqlitedb.h"
#include "core/store/storeclock.h"
#include "core/util/storagepaths.h"
#include "learning/store/classworkmap.h"
#include "tests/core/context/common/contextfixture.h"
#include "tests/support/signalrecorder.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

// Reaches the maps that replies of other families fill (today's list, cache, homework).
class ContextTaskTestAccess
{
public:
    // The instance is looked up on each call, and the accessors below hand out raw map pointers.
    // No lock is taken here, so a record's fields should be read through the map's own locked
    // calls, as listField does.
    static ContextTask* self() { return ContextTask::instance(); }
    static GuardedMap<CourseRecord>* learnRecordMap() { return self()->learnRecordMap; }
    static GuardedMap<CourseRecord>* courseListMap() { return self()->courseListMap; }
    static GuardedMap<CacheRecord>* cacheMap() { return self()->cacheMap; }
    static ClassWorkMap* classWorkMap() { return self()->classWorkMap; }
    // Writes the member directly, without checking that such a homework exists. That lets the
    // tests select an id like "missing" and see what the homework queries answer when nothing
    // matches.
    static void setCurrentZuoyeId(const QString& id) { self()->currentZuoyeId = id; }
    static void setLearnRecordIds(const QStringList& ids) { self()->learnRecordIds = ids; }
};

namespace {

using Access = ContextTaskTestAccess;
// One row of a parsed reply, column name to text. A missing key and an empty value are different
// inputs: a missing curriculumType gives -1, an empty one gives 0.
typedef QMap<QString, QString> Row;

// The pupil under whom the tests store their learned seconds. Tests that switch to another pupil
// rely on init() to switch back.
const char* const kUser = "4242";

// Builds a record on the heap. The callers put it into a map or a homework and never delete it
// themselves, so one record must not be given to two places.
CourseRecord* lesson(const QString& id, qint64 length, qint64 learned = 0, bool done = false)
{
    auto* r = new CourseRecord();
    r->setId(id);
    r->setCourseSeconds(length);
    r->setLearnedSeconds(learned);
    r->setLearned(done);
    return r;
}

// The total time set here is what getCourseSeconds returns for list type 1, and the plate id is
// what getPlateId falls back to when it searches all maps.
CacheRecord* cached(const QString& id, const QString& name, const QString& plate, qint64 totalTime, int wareType)
{
    auto* r = new CacheRecord();
    r->setCourseId(id);
    r->setName(name);
    r->setPlateId(plate);
    r->setTotalTime(totalTime);
    r->setWareType(wareType);
    return r;
}

// A homework of its own for each test (the homework map never forgets one).
ClassWorkRecord* homework(const QString& zuoyeId, const QList<CourseRecord*>& lessons)
{
    // The finished count is a fixed 1 and does not follow the lessons' learned flags; the total
    // follows the number of lessons. homeworkQueries expects exactly these texts, "1" and "2",
    // from getWorkInfo.
    auto* work = new ClassWorkRecord();
    work->setZuoyeId(zuoyeId);
    work->setZuoyeName("作业 " + zuoyeId);
    work->setTeacherName("王老师");
    work->setFinishedCount(1);
    work->setAllCount(lessons.size());
    work->setEndTime("2024-05-31 20:00:00");
    work->setStudentId("s-77");
    // The details id is derived from the lesson id, so w1 gets d-w1, which getWorkCourseInfo must
    // return as its last value.
    for (CourseRecord* c : lessons) {
        work->insertCourse(c);
        work->setDetailsId(c->getId(), "d-" + c->getId());
    }
    return work;
}

// A field of a course-list record, read under the map's lock.
template <typename F>
auto listField(const QString& id, F read) -> decltype(read(static_cast<CourseRecord*>(nullptr)))
{
    // For an id that is not in the map the callback gets null and the result is a default value:
    // 0, false or an empty text. An expectation such as done=0 therefore does not prove that the
    // record exists; inList does.
    return Access::courseListMap()->withValue(id, [&](CourseRecord* r) {
        return r ? read(r) : decltype(read(r)) {};
    });
}

bool inList(const QString& id)
{
    // The pointer is only compared with null and not followed, because nothing keeps the record in
    // place once value() has returned.
    return Access::courseListMap()->value(id) != nullptr;
}

// "key=value;key=value" of one lesson, against the context's queries.
void checkLesson(const QString& id, const QString& expectations)
{
    // Only the keys named in the text are checked. Empty parts are skipped, so a trailing
    // semicolon does no harm, but an expected value cannot itself contain a semicolon.
    for (const QString& pair : expectations.split(';', Qt::SkipEmptyParts)) {
        const QString key = pair.section('=', 0, 0);
        // Everything after the first equals sign is the expected text, and it may be empty:
        // "chapter=;plate=8" expects an empty chapter id and then plate 8.
        const QString want = pair.section('=', 1);
        QString got;
        // Flags are compared as "1" and "0". The queries for ware and name differ in reach:
        // getCoursewareType also looks into today's list and the cache, so a lesson checked for
        // "ware" must not be left over in those maps, while getListCourseName reads the course
        // list alone.
        if (key == "vip")
            got = QString::number(ContextTask::isListCourseVip(id));
        else if (key == "buy")
            got = QString::number(ContextTask::isListCourseBuy(id));
        else if (key == "free")
            got = QString::number(ContextTask::isListCourseFree(id));
        else if (key == "ware")
            got = QString::number(ContextTask::getCoursewareType(id));
        else if (key == "chapter")
            got = ContextTask::getListChapterId(id);
        else if (key == "seconds")
            got = QString::number(ContextTask::getCourseSeconds(id, 2));
        else if (key == "learned")
            got = QString::number(ContextTask::getLearnedSeconds(id));
        else if (key == "done")
            got = QString::number(listField(id, [](CourseRecord* r) { return r->getLearned(); }));
        else if (key == "plate")
            got = ContextTask::getPlateId(id, false);
        else if (key == "name")
            got = ContextTask::getListCourseName(id);
        else if (key == "curriculum")
            got = QString::number(listField(id, [](CourseRecord* r) { return r->getCurriculumType(); }));
        else if (key == "grade")
            got = listField(id, [](CourseRecord* r) { return r->getGradeId(); });
        else if (key == "subject")
            got = listField(id, [](CourseRecord* r) { return r->getKnowledgeId(); });
        else if (key == "chapterName")
            got = listField(id, [](CourseRecord* r) { return r->getChapterName(); });
        else
            QFAIL(qPrintable("unknown expectation " + key));
        // A failed check returns from this helper only. Qt Test still marks the test as failed,
        // but the caller goes on with its next statement, which is why the message names the
        // lesson and the key.
        QVERIFY2(got == want, qPrintable(QString("%1 %2: got %3, expected %4").arg(id, key, got, want)));
    }
}

QStringList sortedValues(const QMultiHash<QString, QString>& hash, const QString& key)
{
    // The order of several values under one key in a hash follows insertion and not the row order
    // a reader would expect, so the values are sorted before they are compared.
    QStringList values = hash.values(key);
    values.sort();
    return values;
}

} // namespace

// All tests share one running context, one database and the context's maps, and Qt Test runs them
// in the order of declaration. A successful course-list reply replaces the course-list map, so no
// test clears that one. Entries put into today's list or the cache stay until removed, and each
// homework needs an id of its own.
class TestCourseLists : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    // Whole road: operation, stand-in, task, pool, slot, records, signal.
    void listsArriveAsRecords_data();
    void listsArriveAsRecords();
    void courseDetailsGroupLessonsUnderTheDirectory();
    void failedRequestKeepsTheList_data();
    void failedRequestKeepsTheList();

    // Reply slots on exact rows.
    void duplicateIdsKeepTheFirstRecord();
    void headerValuesApplyToEveryLesson_data();
    void headerValuesApplyToEveryLesson();
    void flagsAndTypesOfARow_data();
    void flagsAndTypesOfARow();
    void learnedSecondsFromTheDatabase_data();
    void learnedSecondsFromTheDatabase();
    void zunxaingdingzhiFollowsTheRows_data();
    void zunxaingdingzhiFollowsTheRows();
    void modeChangesOnlyWithZeroOrOne();
    void failedRepliesLeaveTheMap();
    void dictationAndExpertsRows();
    void tutoringEntriesByParent();

    // Lesson queries over all maps.
    void queriesLookInOrder();
    void courseSecondsByListType_data();
    void courseSecondsByListType();
    void plateIdWithAndWithoutSearchAll();
    void settersChangeOneRecord();
    void homeworkQueries();
    void savedSeconds();
    void saveAllLearnedSeconds_data();
    void saveAllLearnedSeconds();
    void saveWorkLearnedSeconds();
    void flushLearningWritesTimeAndPositionsTogether();

private:
    // Feeds a reply to the context's slot without any request. The tests read the outcome on the
    // very next line, so they depend on the slot having run before the emit returns.
    void emitList(bool ok, const QString& text, const QList<Row>& rows, int mode);
    TempHome m_home;
    QTemporaryDir m_appDir;
    QString m_scope;
    // Borrowed from the context and not deleted here. It is null until initTestCase has started
    // the context, so emitList cannot be used before that.
    TaskPool* m_pool = nullptr;
};

void TestCourseLists::initTestCase()
{
    // A failed check in initTestCase makes Qt Test skip all the tests. The temporary home and the
    // server are therefore checked first, before the context is started on top of them.
    QVERIFY(m_home.isValid());
    QVERIFY(StandIn::shared().isAvailable());
    // The scope has to exist before the context starts, because the API base handed to
    // startContextIn is built from it.
    m_scope = StandIn::uniqueScope(QStringLiteral("ctxcourses"));
    QVERIFY(startContextIn(m_appDir.path(), StandIn::shared().apiBase(m_scope)));
    m_pool = ContextTask::taskPoolForTesting();
    QVERIFY(m_pool);

    // Learned seconds of the pupil: one lesson fully learned, one partly, one dictation item.
    SqliteDb::setUserId(kUser);
    // These rows must be stored after the pupil is set, since rows belong to the current pupil,
    // and before any list arrives, since the reply slot reads them while it builds the records.
    // 900101 has 600 of 600 seconds and counts as done; 900102 has 100 of 540 and does not.
    SqliteDb db;
    db.insertCourseInfo({ "900101", "600" });
    db.insertCourseInfo({ "900102", "100" });
    db.insertCourseInfo({ "960101", "180" });
}

void TestCourseLists::init()
{
    // Qt Test calls this before each test function and again before each data row, so a switch to
    // pupil 5151 never reaches the next run.
    SqliteDb::setUserId(kUser);
}

void TestCourseLists::emitList(bool ok, const QString& text, const QList<Row>& rows, int mode)
{
    emit m_pool->sigGetCourseListByChapterId(ok, text, rows, mode);
}

// --- the whole road ---

enum Kind { ChapterList, CourseDetails, Shopping, Dictation, Experts };

void TestCourseLists::listsArriveAsRecords_data()
{
    // Qt Test requires the type of a column, of the streamed value and of the QFETCH variable to
    // be the same, hence the int casts around the enum values in the rows.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("courseId");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("expectations");  // one per id
    QTest::addColumn<bool>("mode");
    QTest::addColumn<bool>("zFree");
    QTest::addColumn<QString>("zKades");

    // The learned and done values come from the database rows of initTestCase and not from the
    // reply. 900103 has no stored row, so it has 0 learned seconds and is not done.
    QTest::newRow("chapter list") << int(ChapterList) << QStringList { "3101", "2", "7" } << "C1"
                                  << QStringList { "900101", "900102", "900103" }
                                  << QStringList {
                                         "name=有理数的加法;vip=1;buy=0;free=1;ware=3;chapter=3101;seconds=600;learned=600;"
                                         "done=1;plate=2;curriculum=1;grade=7;subject=1;chapterName=第一章 有理数",
                                         "vip=1;buy=0;free=0;ware=2;seconds=540;learned=100;done=0",
                                         "free=0;ware=0;curriculum=2;seconds=720;learned=0;done=0" }
                                  << true << true << "卡A";
    // This is the same kind of request as in courseDetailsGroupLessonsUnderTheDirectory. As this
    // chapter has no directory, the lessons arrive through the plain list signal and not through
    // the tutoring one.
    QTest::newRow("course details without directory")
        << int(CourseDetails) << QStringList { "3103", "1", "8" } << "C3" << QStringList { "900301" }
        << QStringList { "vip=1;buy=1;free=0;chapter=3103;seconds=660;grade=8" } << false << false << "";
    QTest::newRow("purchasable course") << int(Shopping) << QStringList { "5101", "1" } << "C5"
                                        << QStringList { "950101", "950102" }
                                        << QStringList { "vip=0;buy=0;free=1;ware=0;chapter=5101;plate=9;seconds=1200",
                                                         "free=0;ware=1;chapter=5101" }
                                        << false << false << "";
    // Compared with the purchasable course only the first parameter differs, yet buy turns to 1
    // and the list mode ends as true, where the row above expects false.
    QTest::newRow("bought course (code 10008)") << int(Shopping) << QStringList { "5102", "1" } << "C5"
                                                << QStringList { "950201" } << QStringList { "buy=1;vip=0;chapter=5102" }
                                                << true << false << "";
    // Dictation lessons have an empty chapter id and fixed flags. The 180 seconds stored for
    // 960101 reach the lesson's length, so it is done; 960102 has no stored row.
    QTest::newRow("dictation") << int(Dictation) << QStringList { "6101", "8" } << "C6"
                               << QStringList { "960101", "960102" }
                               << QStringList { "buy=1;free=0;vip=0;ware=1;curriculum=2;learned=180;done=1;chapter=;"
                                                "plate=8;name=七年级上 Unit 1 单词",
                                                "buy=1;ware=1;learned=0;done=0" }
                               << false << false << "";
    QTest::newRow("experts") << int(Experts) << QStringList { "0", "7" } << "C7" << QStringList { "970101", "970102" }
                             << QStringList { "buy=1;free=0;ware=1;curriculum=2;plate=10;seconds=1500", "ware=1" }
                             << false << false << "";
}

void TestCourseLists::listsArriveAsRecords()
{
    QFETCH(int, kind);
    QFETCH(QStringList, params);
    QFETCH(QString, courseId);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, expectations);
    QFETCH(bool, mode);
    QFETCH(bool, zFree);
    QFETCH(QString, zKades);

    // Something from an earlier list, so that a refill is visible.
    emitList(true, "old", { { { "id", "111" } } }, 1);
    // Confirms the starting state. Without it the later check that 111 is gone would also pass if
    // the old list had never been stored.
    QVERIFY(inList("111"));

    // Created after the old list was emitted, so that list's signal is not counted, and before the
    // request, so the reply's signal cannot be missed.
    SignalRecorder context(ContextTask::instance());
    switch (kind) {
    case ChapterList:
        // The last argument is what separates this case from the next: 1 asks for the chapter list
        // and leaves the list mode true, 0 asks for the course details and leaves it false.
        ContextTask::getCourseListByChapterId(courseId, params[0], params[1], params[2], 1);
        break;
    case CourseDetails:
        ContextTask::getCourseListByChapterId(courseId, params[0], params[1], params[2], 0);
        break;
    case Shopping:
        ContextTask::getShoppingCourseInfo(courseId, params[0], params[1]);
        break;
    case Dictation:
        ContextTask::getDictationCourseList(courseId, params[0], params[1], 0);
        break;
    case Experts:
        ContextTask::getExpertsList(courseId, params[0], params[1], 0);
        break;
    }
    // The reply comes back through the pool and the event loop. The macro keeps processing events
    // while it waits, for up to 15 seconds; a plain comparison here would run before anything had
    // arrived.
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigCourseListByChapterID"), 1, 15000);
    QCOMPARE(context.count("sigSynchronousTutorCourseList"), 0);
    QCOMPARE(context.count("sigFalseCode"), 0);
    const QVariantList got = context.args("sigCourseListByChapterID");
    QCOMPARE(got.at(0).toBool(), true);
    QCOMPARE(got.at(1).toString(), courseId);
    QCOMPARE(got.at(2).toStringList(), ids);
    QVERIFY(!inList("111"));
    int held = 0;
    // Counts what the map really holds. Comparing with the number of announced ids catches extra
    // records that the lookups by id would not show, such as a fourth record beside three ids.
    Access::courseListMap()->forEach([&](CourseRecord*) { ++held; });
    QCOMPARE(held, ids.size());
    for (int i = 0; i < ids.size(); ++i)
        checkLesson(ids.at(i), expectations.at(i));
    QCOMPARE(ContextTask::getCourseListMode(), mode);
    QCOMPARE(ContextTask::isZunxaingdingzhiFree(), zFree);
    QCOMPARE(ContextTask::getZunxaingdingzhiKades(), zKades);
}

void TestCourseLists::courseDetailsGroupLessonsUnderTheDirectory()
{
    // Chapter 3102 has a directory, so the result goes out as the tutoring signal alone. Each
    // directory entry is a multi-hash with a title and either one guidanceId or one "id" value for
    // each lesson below it.
    SignalRecorder context(ContextTask::instance());
    ContextTask::getCourseListByChapterId("C2", "3102", "1", "7", 0);
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigSynchronousTutorCourseList"), 1, 15000);
    QCOMPARE(context.count("sigCourseListByChapterID"), 0);
    const QVariantList got = context.args("sigSynchronousTutorCourseList");
    QCOMPARE(got.at(0).toBool(), true);
    QCOMPARE(got.at(1).toString(), QStringLiteral("C2"));
    // If the stored type were not exactly this one, value() would give an empty list and not an
    // error. The size check on the next line catches that before entries.at() is used.
    const auto entries = got.at(2).value<QList<QMultiHash<QString, QString>>>();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0).values("title"), QStringList { "单元导学" });
    QCOMPARE(entries.at(0).values("guidanceId"), QStringList { "900200" });
    // The guidance lesson is named under guidanceId only, so code that walks the "id" values of
    // the entries does not meet it.
    QVERIFY(!entries.at(0).contains("id"));
    QCOMPARE(entries.at(1).values("title"), QStringList { "2.1 单项式" });
    // The parentheses around the list are needed because the preprocessor would otherwise split
    // the macro's arguments at the comma between the two ids. Lists with a single value do without
    // them.
    QCOMPARE(sortedValues(entries.at(1), "id"), (QStringList { "900201", "900202" }));
    QCOMPARE(entries.at(2).values("title"), QStringList { "2.2 多项式" });
    QCOMPARE(sortedValues(entries.at(2), "id"), QStringList { "900203" });

    // The unit guidance is a lesson of its own, free; the lesson of no directory entry is kept.
    for (const QString id : { "900200", "900201", "900202", "900203", "900204" })
        QVERIFY2(inList(id), qPrintable(id));
    // The guidance lesson has no chapter id although it came with chapter 3102, while 900201 below
    // does carry that chapter. Both are marked as bought and neither as a member's lesson.
    checkLesson("900200", "name=单元导学;free=1;buy=1;vip=0;ware=1;seconds=300;chapter=");
    checkLesson("900201", "free=0;buy=1;vip=0;chapter=3102;seconds=480");
    checkLesson("900203", "ware=1");
    QCOMPARE(ContextTask::getCourseListMode(), false);
}

void TestCourseLists::failedRequestKeepsTheList_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("falseCode");  // 0: none
    QTest::addColumn<QString>("body");   // null: the data set's own reply
    // For the chapter list and the shopping course the failure signal carries the code itself as
    // its text, and sigFalseCode reports the same code as a number.
    QTest::newRow("unknown chapter") << int(ChapterList) << QStringList { "3999", "2", "7" } << "40004" << 40004
                                     << QString();
    QTest::newRow("shopping course for signed-in pupils") << int(Shopping) << QStringList { "5103", "1" } << "43001"
                                                          << 43001 << QString();
    // For the experts' list the failure signal carries a message, and the code 40004 is visible
    // only through sigFalseCode.
    QTest::newRow("experts of a grade without experts") << int(Experts) << QStringList { "0", "12" }
                                                        << "no experts for this grade" << 40004 << QString();
    // An unreadable reply still reaches the page, as a failure without a code.
    QTest::newRow("chapter list that is not JSON") << int(ChapterList) << QStringList { "3101", "2", "7" }
                                                   << "error param" << 0 << "<html>busy</html>";
    // The body is valid JSON but an array, and it must end in the same failure as a body that
    // cannot be parsed at all.
    QTest::newRow("experts list that is a JSON array") << int(Experts) << QStringList { "0", "7" } << "error param" << 0
                                                       << "[]";
}

void TestCourseLists::failedRequestKeepsTheList()
{
    QFETCH(int, kind);
    QFETCH(QStringList, params);
    QFETCH(QString, text);
    QFETCH(int, falseCode);
    QFETCH(QString, body);
    // Null is the marker for "no fault"; testing for an empty text would also turn a deliberately
    // empty body into no fault.
    if (!body.isNull()) {
        // The data rows use just three kinds, and the last branch takes anything else for the
        // experts' list. A row for another kind needs its own branch here and in the request
        // below, or it would quietly test the wrong address.
        const QString path = kind == ChapterList ? "/app/found/course"
                             : kind == Shopping  ? "/app/shopping/course_info"
                                                 : "/app/found/experts_list";
        QVERIFY(StandIn::shared().setFault(m_scope, path, "body", body, 1));
    }
    // The old list has a member flag and mode 1, so the test can tell apart what a failure keeps,
    // the record and its flag, from what it resets, the mode.
    emitList(true, "old", { { { "isVip", "1" } }, { { "id", "111" } } }, 1);
    QVERIFY(ContextTask::getCourseListMode());
    SignalRecorder context(ContextTask::instance());
    if (kind == ChapterList)
        ContextTask::getCourseListByChapterId("C1", params[0], params[1], params[2], 1);
    else if (kind == Shopping)
        ContextTask::getShoppingCourseInfo("C5", params[0], params[1]);
    else
        ContextTask::getExpertsList("C7", params[0], params[1], 0);
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigCourseListByChapterID"), 1, 15000);
    // The code signal is waited for separately, because the list signal may be seen before it.
    if (falseCode != 0) {
        QTRY_COMPARE(context.count("sigFalseCode"), 1);
        QCOMPARE(context.args("sigFalseCode").at(0).toInt(), falseCode);
    } else {
        // To show that no code signal comes, the pool must first finish its work and any signal
        // still queued for this thread must then be delivered. Counting straight away could pass
        // simply because the signal was late.
        QVERIFY(ContextTask::taskPoolForTesting()->threadPool()->waitForDone(5000));
        QCoreApplication::processEvents();
        QCOMPARE(context.count("sigFalseCode"), 0);
    }
    // Checked again after the waiting above, so that a second failure signal for the same request
    // would be noticed.
    QCOMPARE(context.count("sigCourseListByChapterID"), 1);
    const QVariantList got = context.args("sigCourseListByChapterID");
    QCOMPARE(got.at(0).toBool(), false);
    QCOMPARE(got.at(1).toString(), text);
    QVERIFY(got.at(2).toStringList().isEmpty());
    QVERIFY(inList("111"));
    QVERIFY(ContextTask::isListCourseVip("111"));
    // Failed course lists carry mode 0 (stored); the experts' list clears the mode itself.
    QCOMPARE(ContextTask::getCourseListMode(), false);
}

// --- reply slots on exact rows ---

void TestCourseLists::duplicateIdsKeepTheFirstRecord()
{
    // The empty first row is a header without values. Of the two rows with id 501 the first one
    // wins, so the name stays "first" and the id is announced once.
    SignalRecorder context(ContextTask::instance());
    emitList(true, "C9", { {}, { { "id", "501" }, { "name", "first" } }, { { "id", "502" } },
                           { { "id", "501" }, { "name", "second" } } },
             0);
    QCOMPARE(context.args("sigCourseListByChapterID").at(2).toStringList(), (QStringList { "501", "502" }));
    QCOMPARE(ContextTask::getListCourseName("501"), QStringLiteral("first"));

    // Drops the signal of the first half, so that the arguments read below are those of the
    // dictation reply.
    context.clear();
    // Dictation replies have no header row, so the first row is already a lesson. Rows with a
    // missing or empty id are passed over, which leaves 601 alone.
    emit m_pool->sigGetDictationCourseListById(true, "C9", { { { "id", "601" }, { "name", "a" } },
                                                             { { "name", "no id" } },
                                                             { { "id", "" } },
                                                             { { "id", "601" }, { "name", "b" } } });
    QCOMPARE(context.args("sigCourseListByChapterID").at(2).toStringList(), QStringList { "601" });
    QCOMPARE(ContextTask::getListCourseName("601"), QStringLiteral("a"));
    QVERIFY(!inList(""));
}

// A header is a row without an id, and its two flags go to all the lessons of the reply. A first
// row that has an id is an ordinary lesson, and its own isVip is ignored, as the case with 700
// shows.
void TestCourseLists::headerValuesApplyToEveryLesson_data()
{
    QTest::addColumn<QList<Row>>("rows");
    QTest::addColumn<bool>("vip");
    QTest::addColumn<bool>("buy");
    QTest::newRow("member, not bought") << QList<Row> { { { "isVip", "1" }, { "isCourseBuy", "0" } } } << true << false;
    QTest::newRow("bought, not member") << QList<Row> { { { "isVip", "0" }, { "isCourseBuy", "1" } } } << false << true;
    QTest::newRow("no header values") << QList<Row> { {} } << false << false;
    QTest::newRow("no header row") << QList<Row> {} << false << false;
    // Text that is not a number counts as 0, so "yes" does not make a member.
    QTest::newRow("values that are not numbers") << QList<Row> { { { "isVip", "yes" }, { "isCourseBuy", "" } } } << false
                                                 << false;
    QTest::newRow("a lesson's own isVip counts for nothing")
        << QList<Row> { { { "id", "700" }, { "isVip", "1" } } } << false << false;
}

void TestCourseLists::headerValuesApplyToEveryLesson()
{
    QFETCH(QList<Row>, rows);
    QFETCH(bool, vip);
    QFETCH(bool, buy);
    // Two lessons follow the header, so a flag given only to the first one would show up.
    rows << Row { { "id", "701" } } << Row { { "id", "702" } };
    emitList(true, "C", rows, 1);
    for (const QString id : { "701", "702" }) {
        QCOMPARE(ContextTask::isListCourseVip(id), vip);
        QCOMPARE(ContextTask::isListCourseBuy(id), buy);
    }
}

void TestCourseLists::flagsAndTypesOfARow_data()
{
    QTest::addColumn<Row>("row");
    QTest::addColumn<QString>("expectations");
    // Only the value 1 means free. The values 2 and 3 are not free either, so the flag must not be
    // read as "anything but zero".
    QTest::newRow("isfree 1") << Row { { "isfree", "1" } } << "free=1";
    QTest::newRow("isfree 2") << Row { { "isfree", "2" } } << "free=0";
    QTest::newRow("isfree 3") << Row { { "isfree", "3" } } << "free=0";
    // The defaults of a bare row. The curriculum type is -1 when the key is missing, which keeps
    // it apart from the 0 that an empty value gives further down.
    QTest::newRow("isfree missing") << Row {} << "free=0;curriculum=-1;ware=0;seconds=0;chapter=";
    // The ware type is a sum: a non-zero coursewareType adds 1 and a non-zero coursewareAnswerType
    // adds 2. Here both are set, so 1 + 2 = 3; with coursewareType 5 and no answer it is 1.
    QTest::newRow("course-ware and answer") << Row { { "coursewareType", "1" }, { "coursewareAnswerType", "1" } } << "ware=3";
    QTest::newRow("answer only") << Row { { "coursewareType", "0" }, { "coursewareAnswerType", "1" } } << "ware=2";
    // The answer type is considered only if the key coursewareType is present. Without it the
    // result is 0, while a present "0" in the row above gives 2.
    QTest::newRow("answer without coursewareType") << Row { { "coursewareAnswerType", "1" } } << "ware=0";
    QTest::newRow("course-ware only") << Row { { "coursewareType", "5" } } << "ware=1";
    QTest::newRow("course-ware type not a number") << Row { { "coursewareType", "x" }, { "coursewareAnswerType", "2" } }
                                                   << "ware=2";
    QTest::newRow("curriculum type") << Row { { "curriculumType", "2" } } << "curriculum=2";
    QTest::newRow("curriculum type empty") << Row { { "curriculumType", "" } } << "curriculum=0";
    // 4294967296 is 2 to the power of 32 and does not fit the 32-bit length, which ends up as 0.
    // Learned seconds have a wider range: 5000000000 is kept in learnedSecondsFromTheDatabase.
    QTest::newRow("length beyond 32 bits") << Row { { "courseSeconds", "4294967296" } } << "seconds=0";
    QTest::newRow("negative length") << Row { { "courseSeconds", "-5" } } << "seconds=-5";
    QTest::newRow("texts as they are")
        << Row { { "name", "N" }, { "chapterName", "C" }, { "gradeId", "9" }, { "coursePlateId", "3" },
                 { "chapterId", "77" }, { "knowledgeId", "4" } }
        << "name=N;chapterName=C;grade=9;plate=3;chapter=77;subject=4";
}

void TestCourseLists::flagsAndTypesOfARow()
{
    QFETCH(Row, row);
    QFETCH(QString, expectations);
    // The id is added here for all rows. Without it a row would be taken for a header and no
    // lesson would be stored.
    row.insert("id", "801");
    emitList(true, "C", { {}, row }, 0);
    QVERIFY(inList("801"));
    checkLesson("801", expectations);
}

void TestCourseLists::learnedSecondsFromTheDatabase_data()
{
    QTest::addColumn<QString>("stored");  // empty: no row
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("expectations");
    // A lesson is done when a row is stored and its seconds reach the length. With no row the
    // answer is no, even though 0 of 0 seconds would satisfy the comparison.
    QTest::newRow("nothing stored, length 0") << "" << "0" << "learned=0;done=0";
    // The same numbers as above but with a stored row, and now 0 reaches 0, so the lesson is done.
    // The two cases must not be merged by treating a missing row as 0.
    QTest::newRow("stored 0, length 0") << "0" << "0" << "learned=0;done=1";
    QTest::newRow("stored below the length") << "299" << "300" << "learned=299;done=0";
    QTest::newRow("stored the length") << "300" << "300" << "learned=300;done=1";
    QTest::newRow("stored beyond 32 bits") << "5000000000" << "300" << "learned=5000000000;done=1";
}

void TestCourseLists::learnedSecondsFromTheDatabase()
{
    QFETCH(QString, stored);
    QFETCH(QString, length);
    QFETCH(QString, expectations);
    // The function runs once for each data row against the same database. A fresh id each time,
    // 880001, 880002 and so on, keeps one row's stored seconds out of the next.
    static int serial = 0;
    const QString id = QString::number(880000 + ++serial);
    if (!stored.isEmpty())
        SqliteDb().insertCourseInfo({ id, stored });
    emitList(true, "C", { {}, { { "id", id }, { "courseSeconds", length } } }, 0);
    checkLesson(id, expectations);
    // Only the signed-in pupil's own rows count.
    SqliteDb::setUserId("5151");
    // The list has to arrive again after the change of pupil, because the learned seconds are
    // copied into the records when the list is built. The stored row belongs to 4242, so pupil
    // 5151 gets 0.
    emitList(true, "C", { {}, { { "id", id }, { "courseSeconds", length } } }, 0);
    checkLesson(id, "learned=0;done=0");
}

void TestCourseLists::zunxaingdingzhiFollowsTheRows_data()
{
    QTest::addColumn<QList<Row>>("rows");
    QTest::addColumn<bool>("free");
    QTest::addColumn<QString>("kades");
    // A null text leaves the second key out of the row entirely, which is how the case "1 without
    // text" is made.
    auto row = [](const char* id, const char* free, const char* text) {
        Row r { { "id", id }, { "zunxaingdingzhifree", free } };
        if (text)
            r.insert("zunxaingdingzhikades", text);
        return r;
    };
    // The flag starts as false and the text as empty, and the text is taken only from a row that
    // changes the flag. A turns it to true and sets "A", B changes nothing, C turns it back to
    // false and sets "C".
    QTest::newRow("1 A, 1 B, 0 C") << QList<Row> { row("1", "1", "A"), row("2", "1", "B"), row("3", "0", "C") } << false
                                   << "C";
    QTest::newRow("1 A, 1 B") << QList<Row> { row("1", "1", "A"), row("2", "1", "B") } << true << "A";
    QTest::newRow("no row with the key") << QList<Row> { Row { { "id", "1" } } } << false << "";
    // The flag is already false, so a row with 0 is no change and its text is not taken.
    QTest::newRow("0 A: nothing changes") << QList<Row> { row("1", "0", "A") } << false << "";
    QTest::newRow("1 without text") << QList<Row> { row("1", "1", nullptr) } << true << "";
    // The second row is dropped as a lesson because its id is known, but it still turns the flag
    // to false and sets "B". The flag must therefore be handled before or apart from the duplicate
    // check.
    QTest::newRow("a duplicate row still counts")
        << QList<Row> { row("1", "1", "A"), row("1", "0", "B") } << false << "B";
    QTest::newRow("rows without id do not count") << QList<Row> { row("", "1", "A"), Row { { "id", "2" } } } << false
                                                  << "";
}

void TestCourseLists::zunxaingdingzhiFollowsTheRows()
{
    QFETCH(QList<Row>, rows);
    QFETCH(bool, free);
    QFETCH(QString, kades);
    // Left over from an earlier list: every reply starts afresh.
    emitList(true, "C", { { { "id", "9" }, { "zunxaingdingzhifree", "1" }, { "zunxaingdingzhikades", "old" } } }, 0);
    // Makes sure the earlier list really left the flag set, so the cases that expect false show a
    // reset and not just an untouched default.
    QVERIFY(ContextTask::isZunxaingdingzhiFree());
    emitList(true, "C", rows, 0);
    QCOMPARE(ContextTask::isZunxaingdingzhiFree(), free);
    QCOMPARE(ContextTask::getZunxaingdingzhiKades(), kades);
}

void TestCourseLists::modeChangesOnlyWithZeroOrOne()
{
    // The steps build on each other: 1 sets the mode to true, then 2 and -1 must leave it true,
    // even though the -1 comes with a failed reply.
    emitList(true, "C", {}, 1);
    QCOMPARE(ContextTask::getCourseListMode(), true);
    emitList(true, "C", {}, 2);
    QCOMPARE(ContextTask::getCourseListMode(), true);
    emitList(false, "netWorkError", {}, -1);
    QCOMPARE(ContextTask::getCourseListMode(), true);
    // The tutoring list sets the same mode as the plain list, so the two kinds of list share one
    // state.
    emit m_pool->sigSynchronousTutorCourseList(true, "C", {}, {}, 0);
    QCOMPARE(ContextTask::getCourseListMode(), false);
    emit m_pool->sigSynchronousTutorCourseList(true, "C", {}, {}, 1);
    QCOMPARE(ContextTask::getCourseListMode(), true);
    // The dictation signal has no mode argument. Its reply sets the mode to false by itself, even
    // when it failed.
    emit m_pool->sigGetDictationCourseListById(false, "x", {});
    QCOMPARE(ContextTask::getCourseListMode(), false);
}

void TestCourseLists::failedRepliesLeaveTheMap()
{
    emitList(true, "C", { { { "id", "901" }, { "zunxaingdingzhifree", "1" }, { "zunxaingdingzhikades", "K" } } }, 1);
    QVERIFY(ContextTask::isZunxaingdingzhiFree());
    SignalRecorder context(ContextTask::instance());

    // A failure keeps the lessons but not the state around them: the mode follows the given 0, and
    // the free flag and its text go back to false and empty.
    emitList(false, "netWorkTimeout", {}, 0);
    QCOMPARE(context.args("sigCourseListByChapterID"), (QVariantList { false, "netWorkTimeout", QStringList() }));
    QVERIFY(inList("901"));
    QCOMPARE(ContextTask::getCourseListMode(), false);
    QCOMPARE(ContextTask::isZunxaingdingzhiFree(), false);
    QCOMPARE(ContextTask::getZunxaingdingzhiKades(), QString());

    // A dictation failure uses the common list signal, while a tutoring failure uses its own. That
    // is why the counts below are 2 and 1.
    emit m_pool->sigGetDictationCourseListById(false, "43001", {});
    emit m_pool->sigSynchronousTutorCourseList(false, "error param", {}, {}, 0);
    QCOMPARE(context.count("sigCourseListByChapterID"), 2);
    QCOMPARE(context.args("sigCourseListByChapterID", 1).at(1).toString(), QStringLiteral("43001"));
    QCOMPARE(context.count("sigSynchronousTutorCourseList"), 1);
    QCOMPARE(context.args("sigSynchronousTutorCourseList").at(0).toBool(), false);
    QCOMPARE(context.args("sigSynchronousTutorCourseList").at(1).toString(), QStringLiteral("error param"));
    // Read into a variable first, because the comma inside the template arguments would split the
    // arguments of a QVERIFY macro.
    const auto failedEntries = context.args("sigSynchronousTutorCourseList").at(2).value<QList<QMultiHash<QString, QString>>>();
    QVERIFY(failedEntries.isEmpty());
    QVERIFY(inList("901"));
}

void TestCourseLists::dictationAndExpertsRows()
{
    SignalRecorder context(ContextTask::instance());
    // The rows deliberately carry values that the slot must not use, so a field that was taken
    // over by mistake shows in the checks below.
    emit m_pool->sigGetDictationCourseListById(
        true, "D",
        { { { "id", "a1" }, { "coursePlateId", "8" }, { "isfree", "1" }, { "curriculumType", "1" }, { "chapterId", "5" },
            { "isVip", "1" }, { "courseSeconds", "90" } },
          { { "id", "a2" }, { "coursePlateId", "10" }, { "coursewareType", "1" } },
          { { "id", "a3" }, { "coursePlateId", "4" } },
          { { "id", "a4" }, { "coursePlateId", "5" }, { "coursewareType", "0" }, { "coursewareAnswerType", "1" } } });
    QCOMPARE(context.args("sigCourseListByChapterID"), (QVariantList { true, "D", QStringList { "a1", "a2", "a3", "a4" } }));
    // No chapter id, "isfree", curriculum type or member value from the rows: fixed values instead.
    checkLesson("a1", "ware=1;free=0;buy=1;vip=0;curriculum=2;chapter=;seconds=90;plate=8");
    // In these lists the ware type follows the plate id and not the courseware columns: plates 8
    // and 10 give 1, plates 4 and 5 give 0. Lesson a4 has an answer type of 1 and still gets 0.
    checkLesson("a2", "ware=1");
    checkLesson("a3", "ware=0");
    checkLesson("a4", "ware=0");
}

void TestCourseLists::tutoringEntriesByParent()
{
    SignalRecorder context(ContextTask::instance());
    // The first row is the header. The parentId values refer to the ids of the directory rows
    // below; 77 matches none of them and t5 has no parent, so these two lessons belong to no
    // entry.
    const QList<Row> rows {
        { { "isVip", "1" }, { "isCourseBuy", "1" } },
        { { "id", "g1" }, { "name", "Guide" }, { "isfree", "1" }, { "isBuy", "1" } },
        { { "id", "t1" }, { "parentId", "41" } },
        { { "id", "t2" }, { "parentId", "41" } },
        { { "id", "t3" }, { "parentId", "41" } },
        { { "id", "t4" }, { "parentId", "77" } },
        { { "id", "t5" } },
        { { "id", "t1" }, { "parentId", "42" } },  // duplicate: not remembered again
        { { "id", "t6" }, { "parentId", "42" }, { "zunxaingdingzhifree", "1" }, { "zunxaingdingzhikades", "Z" } },
    };
    // One entry for each shape a directory row can take here: the unit guidance, a section with
    // lessons, one without a name, one without an id and one to which no lesson points.
    const QList<Row> guidance {
        { { "guidanceTitle", "Guide" }, { "guidanceId", "g1" } },
        { { "id", "41" }, { "name", "S1" } },
        { { "id", "42" } },
        { { "name", "S3" } },
        { { "id", "43" }, { "name", "S4" } },
    };
    emit m_pool->sigSynchronousTutorCourseList(true, "T", rows, guidance, 0);
    QCOMPARE(context.count("sigCourseListByChapterID"), 0);
    QCOMPARE(context.count("sigSynchronousTutorCourseList"), 1);
    QCOMPARE(context.args("sigSynchronousTutorCourseList").at(1).toString(), QStringLiteral("T"));
    const auto entries = context.args("sigSynchronousTutorCourseList").at(2).value<QList<QMultiHash<QString, QString>>>();
    // All five directory rows come back in their order, including those without lessons, so the
    // position of an entry can be matched with the directory.
    QCOMPARE(entries.size(), 5);
    QCOMPARE(entries.at(0).size(), 2);
    QCOMPARE(entries.at(0).value("title"), QStringLiteral("Guide"));
    QCOMPARE(entries.at(0).value("guidanceId"), QStringLiteral("g1"));
    QCOMPARE(entries.at(1).value("title"), QStringLiteral("S1"));
    // Three lessons share parent 41, so the entry holds three values under one key. An ordinary
    // map would keep only one of them.
    QCOMPARE(sortedValues(entries.at(1), "id"), (QStringList { "t1", "t2", "t3" }));
    QCOMPARE(entries.at(2).value("title"), QString());
    // The second row of t1 names parent 42 but is a duplicate, so t1 stays under 41 and this entry
    // has t6 alone.
    QCOMPARE(sortedValues(entries.at(2), "id"), QStringList { "t6" });
    QCOMPARE(entries.at(3).values("title"), QStringList { "S3" });
    QVERIFY(!entries.at(3).contains("id"));
    QVERIFY(!entries.at(4).contains("id"));
    // Every lesson is in the map, including the unmatched one and the free unit guidance.
    for (const QString id : { "g1", "t1", "t2", "t3", "t4", "t5", "t6" })
        QVERIFY2(inList(id), qPrintable(id));
    // The free flag comes from the lesson's own row, while the member and bought flags come from
    // the header, as in the plain list.
    checkLesson("g1", "free=1;vip=1;buy=1;name=Guide");
    // No zunxaingdingzhi handling in this list.
    QCOMPARE(ContextTask::isZunxaingdingzhiFree(), false);
}

// --- lesson queries ---

void TestCourseLists::queriesLookInOrder()
{
    // q1 is in today's list, the cache and the course list, q2 in the last two, q3 in the course
    // list alone. Each copy has its own name, so the answer tells which map was used.
    auto* today = lesson("q1", 100);
    today->setName("today");
    today->setCoursewareType(1);
    today->setChapterName("T chapter");
    // An insert into today's list or the cache returns 0 here, while an insert of a homework
    // returns 1; the checks differ for that reason.
    QCOMPARE(Access::learnRecordMap()->insert("q1", today), 0);
    QCOMPARE(Access::cacheMap()->insert("q1", cached("q1", "cache", "3", 50, 2)), 0);
    QCOMPARE(Access::cacheMap()->insert("q2", cached("q2", "cache2", "4", 60, 2)), 0);
    emitList(true, "C", { {}, { { "id", "q1" }, { "name", "list" }, { "coursewareType", "1" }, { "coursewareAnswerType", "1" } },
                          { { "id", "q2" }, { "name", "list2" } },
                          { { "id", "q3" }, { "name", "list3" }, { "coursewareAnswerType", "1" }, { "coursewareType", "0" } } },
             0);

    // The name is looked for in today's list, then in the cache, then in the course list. An
    // unknown id gives an empty text.
    QCOMPARE(ContextTask::getCourseName("q1"), QStringLiteral("today"));
    QCOMPARE(ContextTask::getCourseName("q2"), QStringLiteral("cache2"));
    QCOMPARE(ContextTask::getCourseName("q3"), QStringLiteral("list3"));
    QCOMPARE(ContextTask::getCourseName("none"), QString());
    // The ware type follows the same order: today's 1 wins over 2 in the cache and 3 in the course
    // list.
    QCOMPARE(ContextTask::getCoursewareType("q1"), 1);
    QCOMPARE(ContextTask::getCoursewareType("q2"), 2);
    QCOMPARE(ContextTask::getCoursewareType("q3"), 2);
    QCOMPARE(ContextTask::getCoursewareType("none"), 0);
    QCOMPARE(ContextTask::getRecordChapterName("q1"), QStringLiteral("T chapter"));
    // The record queries look at today's list only, so q2 has no chapter name here although two
    // other maps know the lesson.
    QCOMPARE(ContextTask::getRecordChapterName("q2"), QString());
    QCOMPARE(ContextTask::getRecordCourseSeconds("q1"), qint64(100));
    QCOMPARE(ContextTask::getRecordCourseSeconds("q3"), qint64(0));
    QCOMPARE(ContextTask::getListCourseName("q1"), QStringLiteral("list"));
    QCOMPARE(ContextTask::getListCourseName("none"), QString());
    QCOMPARE(ContextTask::getListChapterId("none"), QString());
    QVERIFY(!ContextTask::isListCourseBuy("none"));
    QVERIFY(!ContextTask::isListCourseFree("none"));
    QVERIFY(!ContextTask::isListCourseVip("none"));

    QVERIFY(!ContextTask::isRecordCourseLearned("q1"));
    ContextTask::setRecordCourseLearned("q1");
    QVERIFY(ContextTask::isRecordCourseLearned("q1"));
    ContextTask::setRecordCourseLearned("none");  // nothing to set
    QVERIFY(!ContextTask::isRecordCourseLearned("none"));

    // Today's list and the cache outlive the test, and a leftover entry would be found before the
    // course list by later queries. The course list needs no cleaning, as the next successful
    // reply replaces it.
    Access::learnRecordMap()->remove("q1");
    Access::cacheMap()->remove("q1");
    Access::cacheMap()->remove("q2");
}

void TestCourseLists::courseSecondsByListType_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("seconds");
    // For type 0 the course list comes before today's list, the reverse of the order used for
    // names: s1 is 111 seconds long in today's list and 222 in the course list, and 222 is
    // returned.
    QTest::newRow("0: in both, the list wins") << "s1" << 0 << qint64(222);
    QTest::newRow("0: today's list only") << "s2" << 0 << qint64(100);
    QTest::newRow("0: course list only") << "s3" << 0 << qint64(333);
    QTest::newRow("0: nowhere") << "none" << 0 << qint64(0);
    QTest::newRow("1: the cache's total time") << "s1" << 1 << qint64(50);
    QTest::newRow("1: not cached") << "s2" << 1 << qint64(0);
    QTest::newRow("2: the course list") << "s1" << 2 << qint64(222);
    QTest::newRow("2: not in the course list") << "s2" << 2 << qint64(0);
    QTest::newRow("3: the homework") << "s1" << 3 << qint64(444);
    QTest::newRow("3: not in the homework") << "s3" << 3 << qint64(0);
    // A type without a case of its own is answered from the course list, just like type 2.
    QTest::newRow("7: as the course list") << "s3" << 7 << qint64(333);
}

void TestCourseLists::courseSecondsByListType()
{
    QFETCH(QString, id);
    QFETCH(int, type);
    QFETCH(qint64, seconds);
    // The function runs once for each data row, but these maps keep their entries between the
    // runs, so they are filled on the first one only. The homework and the course list are set up
    // anew below each time.
    static bool filled = false;
    if (!filled) {
        filled = true;
        Access::learnRecordMap()->insert("s1", lesson("s1", 111));
        Access::learnRecordMap()->insert("s2", lesson("s2", 100));
        Access::cacheMap()->insert("s1", cached("s1", "c", "1", 50, 0));
        QCOMPARE(Access::classWorkMap()->insert(homework("zs", { lesson("s1", 444) })), 1);
    }
    Access::setCurrentZuoyeId("zs");
    emitList(true, "C", { { { "id", "s1" }, { "courseSeconds", "222" } }, { { "id", "s3" }, { "courseSeconds", "333" } } }, 0);
    QCOMPARE(ContextTask::getCourseSeconds(id, type), seconds);
}

void TestCourseLists::plateIdWithAndWithoutSearchAll()
{
    // p1 is in the cache and later also in the course list, p2 is in today's list, p3 in the
    // current homework and p4 in the course list. Without the search-all flag the course list
    // alone is asked.
    Access::cacheMap()->insert("p1", cached("p1", "c", "14", 0, 0));
    auto* today = lesson("p2", 10);
    today->setCoursePlateId("17");
    Access::learnRecordMap()->insert("p2", today);
    auto* work = lesson("p3", 10);
    work->setCoursePlateId("5");
    QCOMPARE(Access::classWorkMap()->insert(homework("zp", { work })), 1);
    Access::setCurrentZuoyeId("zp");
    emitList(true, "C", { { { "id", "p4" }, { "coursePlateId", "2" } }, { { "id", "p1" }, { "coursePlateId", "3" } } }, 0);

    QCOMPARE(ContextTask::getPlateId("p4", false), QStringLiteral("2"));
    QCOMPARE(ContextTask::getPlateId("p1", false), QStringLiteral("3"));  // the list before the cache
    QCOMPARE(ContextTask::getPlateId("p2", false), QString());
    QCOMPARE(ContextTask::getPlateId("p2", true), QStringLiteral("17"));
    QCOMPARE(ContextTask::getPlateId("p3", false), QString());
    QCOMPARE(ContextTask::getPlateId("p3", true), QStringLiteral("5"));
    // A successful reply without rows is still a refill: it empties the course list, so the p1 in
    // the cache comes into view.
    emitList(true, "C", {}, 0);
    QCOMPARE(ContextTask::getPlateId("p1", false), QString());  // only in the cache now
    QCOMPARE(ContextTask::getPlateId("p1", true), QStringLiteral("14"));
    QCOMPARE(ContextTask::getPlateId("none", true), QString());
    Access::cacheMap()->remove("p1");
    Access::learnRecordMap()->remove("p2");
}

void TestCourseLists::settersChangeOneRecord()
{
    // l1 is in both today's list and the course list. The setter changes the copy in today's list
    // and leaves the other at 0; l2, which is in the course list alone, is changed there.
    Access::learnRecordMap()->insert("l1", lesson("l1", 300, 10));
    emitList(true, "C", { { { "id", "l1" } }, { { "id", "l2" } } }, 0);
    ContextTask::setLearnedSeconds("l1", 120);
    QCOMPARE(ContextTask::getLearnedSeconds("l1"), qint64(120));
    QCOMPARE(listField("l1", [](CourseRecord* r) { return r->getLearnedSeconds(); }), qint64(0));
    ContextTask::setLearnedSeconds("l2", 7);
    QCOMPARE(ContextTask::getLearnedSeconds("l2"), qint64(7));
    // An unknown id is ignored and no record is created for it.
    ContextTask::setLearnedSeconds("none", 7);
    QCOMPARE(ContextTask::getLearnedSeconds("none"), qint64(0));
    Access::learnRecordMap()->remove("l1");
}

void TestCourseLists::homeworkQueries()
{
    // w1 gets the flags and stays unlearned, w2 keeps the default flags and is learned, so each
    // query is seen with both answers.
    auto* w1 = lesson("w1", 300, 40, false);
    w1->setName("作业课");
    w1->setChapterName("第一章");
    w1->setIsFree(true);
    w1->setCourseFreeSwitch(true);
    w1->setIsVip(true);
    w1->setZuoyeStatus(true);
    auto* w2 = lesson("w2", 200, 200, true);
    QCOMPARE(Access::classWorkMap()->insert(homework("zh", { w1, w2 })), 1);
    Access::setCurrentZuoyeId("zh");

    QCOMPARE(ContextTask::getWorkCourseName("w1"), QStringLiteral("作业课"));
    QCOMPARE(ContextTask::getWorkCourseSeconds("w1"), qint64(300));
    QCOMPARE(ContextTask::getWorkLearnedSeconds("w1"), qint64(40));
    QVERIFY(ContextTask::isWorkCourseFree("w1"));
    QVERIFY(ContextTask::isWorkCourseFreeSwitch("w1"));
    QVERIFY(ContextTask::isWorkCourseVip("w1"));
    QVERIFY(!ContextTask::isWorkCourseFree("w2"));
    QVERIFY(!ContextTask::isWorkCourseLearned("w1"));
    QVERIFY(ContextTask::isWorkCourseUnlearned("w1"));
    QVERIFY(ContextTask::isWorkCourseLearned("w2"));
    QVERIFY(!ContextTask::isWorkCourseUnlearned("w2"));
    // A lesson outside the current homework is neither learned nor unlearned.
    QVERIFY(!ContextTask::isWorkCourseLearned("w9"));
    QVERIFY(!ContextTask::isWorkCourseUnlearned("w9"));
    QCOMPARE(ContextTask::getWorkCourseName("w9"), QString());

    ContextTask::setWorkLearnedSeconds("w1", 90);
    QCOMPARE(ContextTask::getWorkLearnedSeconds("w1"), qint64(90));
    // The setter returns 1 when the lesson was found in the current homework and -1 when it was
    // not, whatever value is being set.
    QCOMPARE(ContextTask::setWorkCourseLearned("w1", true), 1);
    QVERIFY(ContextTask::isWorkCourseLearned("w1"));
    QCOMPARE(ContextTask::setWorkCourseLearned("w9", true), -1);
    QCOMPARE(ContextTask::setWorkCourseLearned("w1", false), 1);
    QVERIFY(ContextTask::isWorkCourseUnlearned("w1"));

    // The 90 is the value set above, not the 40 the lesson began with. The sixth value is 1
    // although the lesson was just marked as not learned, so it must not be read as the learned
    // flag.
    QCOMPARE(ContextTask::getWorkCourseInfo("w1", "zh"),
             (QStringList { "w1", "作业课", "第一章", "300", "90", "1", "d-w1" }));
    // This query takes the homework id as an argument and does not use the current one. An unknown
    // homework or lesson gives an empty list, so callers must check the size before reading by
    // position.
    QCOMPARE(ContextTask::getWorkCourseInfo("w1", "missing"), QStringList());
    QCOMPARE(ContextTask::getWorkCourseInfo("w9", "zh"), QStringList());
    QCOMPARE(ContextTask::getWorkInfo("zh"),
             (QStringList { "zh", "作业 zh", "王老师", "1", "2", "2024-05-31 20:00:00", "s-77" }));
    QCOMPARE(ContextTask::getWorkInfo("missing"), QStringList());

    // Another homework becomes current: the lessons of the first are out of reach.
    Access::setCurrentZuoyeId("missing");
    QCOMPARE(ContextTask::getWorkCourseSeconds("w1"), qint64(0));
    QCOMPARE(ContextTask::setWorkCourseLearned("w1", true), -1);
}

void TestCourseLists::savedSeconds()
{
    SqliteDb db;
    // The same lesson gets 77 seconds on its own and 55 within a homework, so a query that reads
    // the wrong table is noticed.
    db.insertCourseInfo({ "v1", "77" });
    db.insertWorkCourseInfo({ "v1", "55", "zv", "dv" });
    QCOMPARE(ContextTask::getSavedLearnedSeconds("v1"), qint64(77));
    // -1 means that no row is stored, which keeps it apart from a stored 0.
    QCOMPARE(ContextTask::getSavedLearnedSeconds("v2"), qint64(-1));
    QCOMPARE(ContextTask::getWorkSavedSeconds("zv", "v1"), qint64(55));
    QCOMPARE(ContextTask::getWorkSavedSeconds("other", "v1"), qint64(-1));
    Access::setCurrentZuoyeId("zv");
    QCOMPARE(ContextTask::getCurrentWorkSavedSeconds("v1"), qint64(55));
    QCOMPARE(ContextTask::getCurrentWorkSavedSeconds("v2"), qint64(-1));
    SqliteDb::setUserId("5151");
    // Both kinds of rows belong to the pupil who was signed in when they were written, so another
    // pupil sees none of them.
    QCOMPARE(ContextTask::getSavedLearnedSeconds("v1"), qint64(-1));
    QCOMPARE(ContextTask::getWorkSavedSeconds("zv", "v1"), qint64(-1));
}

void TestCourseLists::saveAllLearnedSeconds_data()
{
    QTest::addColumn<bool>("learned");
    QTest::addColumn<qint64>("learnedSeconds");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<qint64>("after");
    // A learned lesson is written only once its seconds reach the length: 100 of 300 leaves the
    // stored 20 alone, while 300 of 300 raises a stored 120 to 300. An unlearned lesson is written
    // regardless of its length or the stored value.
    QTest::newRow("learned, 100 of 300: nothing written") << true << qint64(100) << qint64(300) << qint64(20) << qint64(20);
    QTest::newRow("learned, 300 of 300, stored 120") << true << qint64(300) << qint64(300) << qint64(120) << qint64(300);
    QTest::newRow("learned, 300 of 300, stored 300") << true << qint64(300) << qint64(300) << qint64(300) << qint64(300);
    QTest::newRow("learned beyond the length") << true << qint64(310) << qint64(300) << qint64(300) << qint64(310);
    QTest::newRow("unlearned: written every time, even downwards") << false << qint64(50) << qint64(300) << qint64(70)
                                                                   << qint64(50);
    QTest::newRow("beyond 32 bits") << false << qint64(5000000000) << qint64(300) << qint64(1) << qint64(5000000000);
}

void TestCourseLists::saveAllLearnedSeconds()
{
    QFETCH(bool, learned);
    QFETCH(qint64, learnedSeconds);
    QFETCH(qint64, length);
    QFETCH(qint64, stored);
    QFETCH(qint64, after);
    static int serial = 0;
    const QString id = QString("f%1").arg(++serial);
    // A second lesson with the same values but without a database row. The flush updates existing
    // rows and must not insert one for it.
    const QString noRow = id + "x";
    SqliteDb db;
    db.insertCourseInfo({ id, QString::number(stored) });
    Access::learnRecordMap()->insert(id, lesson(id, length, learnedSeconds, learned));
    Access::learnRecordMap()->insert(noRow, lesson(noRow, length, learnedSeconds, learned));
    // The first id has no record in today's list. It comes first on purpose, since the flush has
    // to step over it and still reach the lessons behind it.
    Access::setLearnRecordIds({ "absent", id, noRow });
    ContextTask::saveAllLearnedSeconds();
    QCOMPARE(db.selectCourseLearnedSeconds(id), after);
    QCOMPARE(db.selectCourseLearnedSeconds(noRow), qint64(-1));  // rows are only ever updated here
    // The id list and the records go together, so that a later flush does not write the lessons of
    // this run again.
    Access::setLearnRecordIds({});
    Access::learnRecordMap()->remove(id);
    Access::learnRecordMap()->remove(noRow);
}

void TestCourseLists::saveWorkLearnedSeconds()
{
    // zw1: an unlearned lesson past its length, a learned one stored below its length, one
    // without a row, one whose stored value is above what was learned.
    QCOMPARE(Access::classWorkMap()->insert(homework("zw1", { lesson("a", 300, 310, false), lesson("b", 300, 150, true),
                                                              lesson("c", 300, 400, false), lesson("d", 300, 30, false) })),
             1);
    // Lesson "a" is in both homeworks with different values, which shows that the positions are
    // kept by homework and lesson together.
    QCOMPARE(Access::classWorkMap()->insert(homework("zw2", { lesson("a", 100, 60, false) })), 1);
    SqliteDb db;
    db.insertWorkCourseInfo({ "a", "100", "zw1", "d1" });
    db.insertWorkCourseInfo({ "b", "120", "zw1", "d2" });
    db.insertWorkCourseInfo({ "d", "90", "zw1", "d4" });
    db.insertWorkCourseInfo({ "a", "10", "zw2", "d5" });
    Access::setCurrentZuoyeId("zw1");

    // The flush goes through all the homeworks in the map and not just the current zw1, as zw2 is
    // saved as well.
    ContextTask::saveWorkLearnedSeconds();
    // The lesson has 310 of 300 seconds and 100 stored, so 310 is written and the lesson becomes
    // learned in memory too.
    QCOMPARE(db.selectWorkCourseLearnedSeconds("a", "zw1"), qint64(310));
    QVERIFY(ContextTask::isWorkCourseLearned("a"));
    // A learned lesson is saved with its full length and not with its own 150 seconds, so the
    // stored 120 becomes 300.
    QCOMPARE(db.selectWorkCourseLearnedSeconds("b", "zw1"), qint64(300));
    QCOMPARE(db.selectWorkCourseLearnedSeconds("c", "zw1"), qint64(-1));
    QVERIFY(!ContextTask::isWorkCourseLearned("c"));  // no row: left alone entirely
    // 30 seconds were learned and 90 are stored, so nothing is written. saveAllLearnedSeconds
    // differs here, as it does write lower values for unlearned lessons.
    QCOMPARE(db.selectWorkCourseLearnedSeconds("d", "zw1"), qint64(90));  // never goes down
    // The same lesson id in another homework is a lesson of its own.
    QCOMPARE(db.selectWorkCourseLearnedSeconds("a", "zw2"), qint64(60));

    // A second flush finds nothing more to do; a learned lesson stays at its full length.
    ContextTask::saveWorkLearnedSeconds();
    // Lesson "a" is now learned and its length is 300, yet the stored 310 is not cut down to that
    // length by the second flush.
    QCOMPARE(db.selectWorkCourseLearnedSeconds("a", "zw1"), qint64(310));
    QCOMPARE(db.selectWorkCourseLearnedSeconds("b", "zw1"), qint64(300));
}

// The lesson window's flush: the day's learning time and today's positions always, the
// homework's positions only for a homework list.
void TestCourseLists::flushLearningWritesTimeAndPositionsTogether()
{
    // Both lessons start unlearned with a stored value below their own, so each has something to
    // save, and the rows inserted below must exist because a flush only updates.
    QCOMPARE(Access::classWorkMap()->insert(homework("zf", { lesson("h", 300, 300, false) })), 1);
    Access::learnRecordMap()->insert("t", lesson("t", 300, 80, false));
    Access::setLearnRecordIds({ "t" });
    SqliteDb db;
    db.insertCourseInfo({ "t", "0" });
    db.insertWorkCourseInfo({ "h", "10", "zf", "d1" });
    const QString today = StoreClock::todayText();
    // The day may already have learning time from earlier work, so the test compares with this
    // starting value and not with a plain 7.
    const int before = db.selectTodayLearnSeconds(today, kUser);
    ContextTask::addLearnSeconds(7);

    // With false the day's time and today's lesson are written, and the homework keeps its stored
    // 10 seconds.
    QVERIFY(ContextTask::flushLearning(false));
    QCOMPARE(db.selectTodayLearnSeconds(today, kUser), before + 7);
    QCOMPARE(db.selectCourseLearnedSeconds("t"), qint64(80));
    QCOMPARE(db.selectWorkCourseLearnedSeconds("h", "zf"), qint64(10));
    Access::setCurrentZuoyeId("zf");
    QVERIFY(!ContextTask::isWorkCourseLearned("h"));

    // With true the homework is included: 300 of 300 seconds are stored and the lesson becomes
    // learned.
    QVERIFY(ContextTask::flushLearning(true));
    QCOMPARE(db.selectWorkCourseLearnedSeconds("h", "zf"), qint64(300));
    QVERIFY(ContextTask::isWorkCourseLearned("h"));
    Access::setLearnRecordIds({});
    Access::learnRecordMap()->remove("t");
}

int main(int argc, char** argv)
{
    // The application object must exist before the tests wait for replies through the event loop.
    // The test object is created after it and so is destroyed before it, together with its
    // temporary directories.
    QGuiApplication app(argc, argv);
    TestCourseLists test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_courselists.moc"
