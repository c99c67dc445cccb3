// Class homework in the context: the four operations on the wire (against the stand-in), the
// replies that fill the homework store, the learned-seconds rules of homework lessons against the
// local database, and the emptying of the store when the user leaves.
#include "api/httpfunc.h"
#include "api/taskpool.h"
#include "core/context/contexttask.h"
#include "core/store/connectionpool.h"
#include "core/store/courserecord.h"
#include "core/store/sqlitedb.h"
#include "core/util/storagepaths.h"
#include "learning/store/classworkmap.h"
#include "learning/store/classworkrecord.h"
#include "tests/core/context/common/contextfixture.h"
#include "tests/support/api/rawstore.h"
#include "tests/support/api/standinsession.h"
#include "tests/support/api/taskrows.h"
#include "tests/support/signalrecorder.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// What a homework lesson holds, copied under the store's mutex.
struct LessonState
{
    // Stays false when the homework or the lesson is missing. The other fields then keep the
    // defaults below, so a zero or a false by itself does not show that a lesson exists.
    bool found = false;
    QString name;
    QString chapterName;
    QString chapterId;
    QString plateId;
    QString gradeId;
    QString cover;
    qint64 courseSeconds = 0;
    qint64 learnedSeconds = 0;
    int curriculumType = 0;
    int coursewareType = 0;
    bool zuoyeStatus = false;
    bool learned = false;
    bool isFree = false;
    bool isVip = false;
    bool freeSwitch = false;
    // Read from the homework record, not from the lesson: the detail id belongs to the lesson's
    // place in this homework.
    QString detailsId;
};

// The parts of the context that the sign-in reply and the lesson window set, and a look into the
// homework store.
class ContextTaskTestAccess
{
public:
    static ContextTask* context() { return ContextTask::instance(); }
    // Changes the context's user id and nothing else. SqliteDb is told its user separately, so a
    // test that switches users has to set both, as init() and the logout test do.
    static void setUser(const QString& id) { context()->userId = id; }
    static void setApiBase(const QString& url) { context()->apiBaseUrl = url; }
    static QString currentZuoyeId() { return context()->currentZuoyeId; }
    // Reads the member afresh on each call, so the caller gets the store the context holds now.
    // The logout test compares two such pointers to see that clearing an empty store leaves the
    // same object in place.
    static ClassWorkMap* store() { return context()->classWorkMap; }
    // Gives the homework's own entry id and its class id. An unknown homework gives an empty list,
    // which differs from a known one with blank fields, such as { "", "9" } for homework 5202.
    static QStringList workFields(const QString& zuoyeId)
    {
        return store()->withRecord(zuoyeId, [](ClassWorkRecord* w) {
            return w ? QStringList { w->getStudentZuoyeId(), w->getClassId() } : QStringList();
        });
    }
    // Copies the lesson's fields by value inside the callback, so a test can compare them later,
    // after further replies have changed the record.
    static LessonState lesson(const QString& zuoyeId, const QString& id)
    {
        return store()->withRecord(zuoyeId, [&id](ClassWorkRecord* w) {
            LessonState s;
            // The homework and the lesson can each be missing. Both cases end in the same
            // untouched LessonState.
            CourseRecord* c = w ? w->courseRecord(id) : nullptr;
            if (!c)
                return s;
            s.found = true;
            s.name = c->getName();
            s.chapterName = c->getChapterName();
            s.chapterId = c->getChapterId();
            s.plateId = c->getCoursePlateId();
            s.gradeId = c->getGradeId();
            s.cover = c->getCover();
            s.courseSeconds = c->getCourseSeconds();
            s.learnedSeconds = c->getLearnedSeconds();
            s.curriculumType = c->getCurriculumType();
            s.coursewareType = c->getCoursewareType();
            s.zuoyeStatus = c->getZuoyeStatus();
            s.learned = c->getLearned();
            s.isFree = c->getIsFree();
            s.isVip = c->getIsVip();
            s.freeSwitch = c->getCourseFreeSwitch();
            s.detailsId = w->getDetailsId(id);
            return s;
        });
    }
    // Puts a known lesson into a chosen state without a reply, so that a refresh can be tested
    // from any starting point. Nothing happens when the homework or lesson is missing, so the
    // homework has to be stored first.
    static void setLearned(const QString& zuoyeId, const QString& id, bool learned, qint64 seconds)
    {
        store()->withRecord(zuoyeId, [&](ClassWorkRecord* w) {
            CourseRecord* c = w ? w->courseRecord(id) : nullptr;
            if (c) {
                c->setLearned(learned);
                c->setLearnedSeconds(seconds);
            }
            // Gives the callback a return value; nobody reads it.
            return 0;
        });
    }
    // Hands out the record itself instead of a copy, to check that it outlives the clearing of the
    // store. The store's lookup takes the lesson id first and the homework id second, the reverse
    // of the order here.
    static CourseRecord* lessonPointer(const QString& zuoyeId, const QString& id)
    {
        return store()->courseRecord(id, zuoyeId);
    }
};

namespace {

// Shows up in two places: as user_id in the class list request and in the userId column of the
// stored rows. The homework calls send the student id kStudent instead.
const QString kUid = QStringLiteral("5150");
const QString kAk = QStringLiteral("AK-context-homework");
const QString kSk = QStringLiteral("sk-Context_homework3");
const QString kStudent = QStringLiteral("S5150");

// Every WorkCourseInfo row: lesson id, learned seconds, homework id, detail id, user id.
QList<QStringList> workRows()
{
    QList<QStringList> rows;
    // A connection name of its own keeps this look at the file apart from the connections the code
    // under test uses.
    const QString name = QStringLiteral("homework-inspect");
    {
        // The inner block ends the life of the query and the database handle before
        // removeDatabase() is called. Qt warns that the connection is still in use, and its
        // queries stop working, if a handle is still alive then.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(ConnectionPool::databasePath());
        if (db.open()) {
            QSqlQuery query(db);
            // Row order is the order of insertion, and tests compare the whole list. In
            // detailsOfTheDataSet() the seeded 700103 therefore comes before 700101, which the
            // reply adds later.
            query.exec(QStringLiteral("select id, learnedseconds, workID, detailsID, userId from WorkCourseInfo "
                                      "order by rowid"));
            while (query.next())
                rows.append({ query.value(0).toString(), QString::number(query.value(1).toLongLong()),
                              query.value(2).toString(), query.value(3).toString(), query.value(4).toString() });
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// Has no condition on the user, so it also removes the rows that the logout test leaves for user
// 6262.
void deleteWorkRows()
{
    execOnStoreFile(QStringLiteral("delete from WorkCourseInfo"));
}

QStringList stringsOf(const QVariant& value)
{
    return value.toStringList();
}

// Parameters are recorded as an array of [name, value] pairs, so the search goes through them in
// order and returns the first match. A missing name gives a null string.
QString paramValue(const QJsonObject& request, const QString& name)
{
    for (const QJsonValue& pair : request.value("params").toArray()) {
        if (pair.toArray().at(0).toString() == name)
            return pair.toArray().at(1).toString();
    }
    return QString();
}

} // namespace

class TestHomework : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void operationsOnTheWire_data();
    void operationsOnTheWire();
    void classListWithoutPostSendsNothing();
    void classList();
    void failedRepliesChangeNothing_data();
    void failedRepliesChangeNothing();
    void homeworkListFillsAndRefreshesTheStore();
    void homeworkRowsOfOddShapes();
    void detailsOfTheDataSet();
    void detailsForAHomeworkNotInTheStore();
    void newLessonLearnedSeconds_data();
    void newLessonLearnedSeconds();
    void knownLessonIsRefreshed_data();
    void knownLessonIsRefreshed();
    void lessonRowsWithoutIdOrTwice();
    void coursewareTypeOfANewLesson_data();
    void coursewareTypeOfANewLesson();
    void submittedProgressComesBack();
    void submitFailures_data();
    void submitFailures();
    void logoutEmptiesTheHomeworkStore();

private:
    void useFreshScope();
    // Lists class 7 (homework 5001 ... 5020) through the pool's reply road, without the wire.
    void storeHomework5001(const char* watchTime = "120");
    TempHome m_home;
    QTemporaryDir m_appDir;
    QString m_scope;
};

// The base address given here is just a starting value, as useFreshScope() sets another for each
// case. The pool is checked because many tests emit its signals without testing the pointer.
void TestHomework::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(StandIn::shared().isAvailable());
    QVERIFY(startContextIn(m_appDir.path(), QStringLiteral("http://127.0.0.1:9")));
    QVERIFY(ContextTask::taskPoolForTesting());
}

// The store, the table and the user ids are shared by the whole process, so each case puts them
// back. Clearing the class work also drops the current homework id, which operationsOnTheWire()
// expects to be empty after the class and homework list calls. Setting both user ids undoes the
// switch to 6262 in the logout test.
void TestHomework::init()
{
    useFreshScope();
    ContextTask::clearClassWork();
    deleteWorkRows();
    ContextTaskTestAccess::setUser(kUid);
    SqliteDb::setUserId(kUid);
}

void TestHomework::useFreshScope()
{
    m_scope = StandIn::uniqueScope(QStringLiteral("ctx-homework"));
    QVERIFY(signInOnStandIn(m_scope, kUid, kAk, kSk));
    // The timeout is set by a static call and outlasts a case, so the 400 that a "hang" case sets
    // has to be undone here before the next one.
    HttpFunc::setTimeoutForTesting(0);
    // The base address contains the scope, which is how the context's requests end up in the list
    // that requests(m_scope) returns.
    ContextTaskTestAccess::setApiBase(StandIn::shared().apiBase(m_scope));
}

// The tests read the store straight after this call, so they rely on the context handling both
// replies before emit returns. With the default argument the result is lesson 700101 with a length
// of 600 and 120 learned seconds, one database row with 120 for the current user, and 5001 as the
// current homework.
void TestHomework::storeHomework5001(const char* watchTime)
{
    TaskPool* pool = ContextTask::taskPoolForTesting();
    // The homework list has to come first: details for a homework that is not in the store make no
    // lessons. The row carries no class, so the record takes it from the { "7" } passed beside it.
    emit pool->sigLoadClassWorkList(true, "ok", { "7" },
                                    rowsOf(R"([{"zuoyeId":"5001","zuoyeName":"有理数复习","teacherName":"王老师",
                                               "finishedCount":"1","allCount":"3","endTime":"2024-06-18 18:00:00",
                                               "studentId":"S5150","studentZuoyeId":"SZ5001"}])"));
    // There is no chapter name in this row, so the lesson's chapter name is empty, as the logout
    // test expects.
    taskStringMap row { { "kpointId", "700101" }, { "kpointName", "有理数的加法" }, { "kpointTime", "600" },
                        { "watchTime", QString::fromLatin1(watchTime) }, { "zuoyeStatus", "0" },
                        { "zuoyeDetailsId", "D1" } };
    emit pool->sigLoadClassWorkDetailList(true, "ok", "5001", { row });
}

// --- the wire ---

void TestHomework::operationsOnTheWire_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("path");
    // A flat list of name, value, name, value in the order received. The expected names run
    // alphabetically, not in the order of the call's arguments.
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("current");  // the current homework right after the call

    QTest::newRow("classes") << 0 << "/app/zuoye/get_zuoye_class_list" << QStringList { "user_id", "5150" } << QString();
    // Comes from loadClassWorkList("7", 0, 1, 20): the second argument travels as zuoyeStatus, the
    // third as pageNum and the fourth as pageSize.
    QTest::newRow("homework list") << 1 << "/app/zuoye/get_zuoye_list"
                                   << QStringList { "classId", "7", "pageNum", "1", "pageSize", "20", "zuoyeStatus", "0" }
                                   << QString();
    QTest::newRow("details") << 2 << "/app/zuoye/get_zuoye_details" << QStringList { "studentId", "S5150", "zuoyeId", "5001" }
                             << "5001";
    // The call's list starts with the student and the homework; the next five values make one
    // lesson object: detail id, lesson id, length, watched seconds, status. So "D1", "700101",
    // "600", "120", "0" become the single object below, with its keys in alphabetical order and
    // its numbers sent as strings.
    QTest::newRow("progress") << 3 << "/app/zuoye/submit_progress"
                              << QStringList { "detailsJson",
                                               R"([{"kpointId":"700101","kpointTime":"600","watchTime":"120",)"
                                               R"("zuoyeDetailsId":"D1","zuoyeDetailsStatus":"0"}])",
                                               "studentId", "S5150", "zuoyeId", "5001" }
                              << "5001";
}

void TestHomework::operationsOnTheWire()
{
    QFETCH(int, operation);
    QFETCH(QString, path);
    QFETCH(QStringList, params);
    QFETCH(QString, current);
    // Created before the call so that no signal can be missed.
    SignalRecorder context(ContextTask::instance());
    switch (operation) {
    case 0:
        ContextTask::loadClassList(true);
        break;
    case 1:
        ContextTask::loadClassWorkList("7", 0, 1, 20);
        break;
    case 2:
        ContextTask::loadClassWorkDetailList(kStudent, "5001");
        break;
    default:
        ContextTask::submitClassWork("5001", { kStudent, "5001", "D1", "700101", "600", "120", "0" });
        break;
    }
    // Checked before the event loop runs again, so the id has to be set by the call itself and not
    // by the reply. Details and progress set it; the two list calls leave it empty.
    QCOMPARE(ContextTaskTestAccess::currentZuoyeId(), current);
    QTRY_COMPARE_WITH_TIMEOUT(context.total(), 1, 15000);
    const QJsonArray requests = StandIn::shared().requests(m_scope);
    QCOMPARE(requests.size(), 1);
    const QJsonObject r = requests.at(0).toObject();
    QCOMPARE(r.value("path").toString(), path);
    QVERIFY2(r.value("verified").toBool(), qPrintable(r.value("reason").toString()));
    QStringList received;
    for (const QJsonValue& pair : r.value("params").toArray())
        received << pair.toArray().at(0).toString() << pair.toArray().at(1).toString();
    QCOMPARE(received, params);
    // The recorder is asked for the one signal that came, whichever it was, so the same check
    // serves all four operations. The first argument is the success flag.
    QVERIFY(context.args(context.emitted().value(0)).value(0).toBool());
}

void TestHomework::classListWithoutPostSendsNothing()
{
    SignalRecorder context(ContextTask::instance());
    ContextTask::loadClassList(false);
    // Expecting nothing proves something only once there has been time for it to happen. The pool
    // is drained first, then the events its workers may have posted are delivered; without both
    // steps the zero counts below could hold merely because the work was still under way.
    QVERIFY(ContextTask::taskPoolForTesting()->threadPool()->waitForDone(5000));
    QCoreApplication::processEvents();
    QCOMPARE(StandIn::shared().requests(m_scope).size(), 0);
    QCOMPARE(context.total(), 0);
}

void TestHomework::classList()
{
    SignalRecorder context(ContextTask::instance());
    ContextTask::loadClassList(true);
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigClassListInfo"), 1, 15000);
    const QVariantList got = context.args("sigClassListInfo");
    QCOMPARE(got.at(0).toBool(), true);
    // A class without a teacher has an empty text in the teacher's place.
    QCOMPARE(got.at(1).value<QList<QStringList>>(),
             (QList<QStringList> { { "7", "王老师", "七年级(3)班" }, { "8", "", "数学兴趣小组" } }));
}

void TestHomework::failedRepliesChangeNothing_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<int>("falseCode");  // 0: none
    const QString classes = "/app/zuoye/get_zuoye_class_list";
    const QString works = "/app/zuoye/get_zuoye_list";
    const QString details = "/app/zuoye/get_zuoye_details";
    // A "code" fault is reported twice: by the operation's own signal with false, and by
    // sigFalseCode with the number. The empty body, timeout and status 500 rows produce the first
    // signal alone.
    QTest::newRow("classes 43001") << 0 << classes << "code" << QVariant(43001) << "sigClassListInfo" << 43001;
    QTest::newRow("classes empty 200 body") << 0 << classes << "body" << QVariant(QStringLiteral("")) << "sigClassListInfo" << 0;
    QTest::newRow("homework list 43002") << 1 << works << "code" << QVariant(43002) << "sigClassWorkListInfo" << 43002;
    QTest::newRow("homework list times out") << 1 << works << "hang" << QVariant() << "sigClassWorkListInfo" << 0;
    QTest::newRow("details 43001") << 2 << details << "code" << QVariant(43001) << "sigClassWorkDetailListInfo" << 43001;
    QTest::newRow("details status 500") << 2 << details << "status" << QVariant(500) << "sigClassWorkDetailListInfo" << 0;
}

void TestHomework::failedRepliesChangeNothing()
{
    QFETCH(int, operation);
    QFETCH(QString, path);
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, signal);
    QFETCH(int, falseCode);
    // Filled through the pool and before the fault is set, so this step uses up no scripted fault
    // and sends no request.
    storeHomework5001();
    const QStringList before = ContextTask::getWorkInfo("5001");
    const LessonState lessonBefore = ContextTaskTestAccess::lesson("5001", "700101");
    if (kind == "hang")
        HttpFunc::setTimeoutForTesting(400);
    QVERIFY(StandIn::shared().setFault(m_scope, path, kind, value, 1));
    // Created after the store was filled, so the signals from that step are not counted.
    SignalRecorder context(ContextTask::instance());
    switch (operation) {
    case 0:
        ContextTask::loadClassList(true);
        break;
    case 1:
        ContextTask::loadClassWorkList("7", 0, 1, 20);
        break;
    default:
        // Asks for 5002 while the store holds 5001. This way the test can tell the two effects
        // apart: the current homework moves to 5002, yet no record for 5002 appears.
        ContextTask::loadClassWorkDetailList(kStudent, "5002");
        break;
    }
    QTRY_COMPARE_WITH_TIMEOUT(context.count(signal), 1, 15000);
    // The operation's signal may arrive before other work has finished. Draining the pool and the
    // event queue makes sure that a sigFalseCode still on its way is counted below.
    QVERIFY(ContextTask::taskPoolForTesting()->threadPool()->waitForDone(5000));
    QCoreApplication::processEvents();
    QCOMPARE(context.args(signal).at(0).toBool(), false);
    const QVariant payload = context.args(signal).at(1);
    // The class list signal carries a list of lists and the other two a plain list of ids, so the
    // emptiness check has to follow the payload's type.
    if (payload.userType() == qMetaTypeId<QList<QStringList>>())
        QVERIFY(payload.value<QList<QStringList>>().isEmpty());
    else
        QVERIFY(payload.toStringList().isEmpty());
    QCOMPARE(context.count("sigFalseCode"), falseCode ? 1 : 0);
    if (falseCode)
        QCOMPARE(context.args("sigFalseCode").at(0).toInt(), falseCode);
    // The store is as it was; a failed details reply still names its homework the current one.
    QCOMPARE(ContextTask::getWorkInfo("5001"), before);
    QCOMPARE(ContextTaskTestAccess::lesson("5001", "700101").learnedSeconds, lessonBefore.learnedSeconds);
    QCOMPARE(ContextTaskTestAccess::store()->keys(), QStringList { "5001" });
    if (operation == 2)
        QCOMPARE(ContextTaskTestAccess::currentZuoyeId(), QStringLiteral("5002"));
}

// --- homework lists ---

void TestHomework::homeworkListFillsAndRefreshesTheStore()
{
    SignalRecorder context(ContextTask::instance());
    ContextTask::loadClassWorkList("7", 0, 1, 20);
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigClassWorkListInfo"), 1, 15000);
    QStringList firstPage;
    // The ids 5001 to 5020 are exactly the 20 homeworks of the requested page size.
    for (int n = 5001; n <= 5020; ++n)
        firstPage << QString::number(n);
    QCOMPARE(context.args("sigClassWorkListInfo").at(0).toBool(), true);
    QCOMPARE(stringsOf(context.args("sigClassWorkListInfo").at(1)), firstPage);
    // getWorkInfo() gives id, name, teacher, finished count, total count, end time and student id,
    // in this order.
    QCOMPARE(ContextTask::getWorkInfo("5001"),
             (QStringList { "5001", "有理数复习", "王老师", "3", "3", "2024-06-18 18:00:00", "S5150" }));
    QCOMPARE(ContextTaskTestAccess::workFields("5001"), (QStringList { "SZ5001", "7" }));

    // Class 8 lists 5001 again (another name, counts, student) and a new 5101.
    context.clear();
    ContextTask::loadClassWorkList("8", 0, 1, 20);
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigClassWorkListInfo"), 1, 15000);
    QCOMPARE(stringsOf(context.args("sigClassWorkListInfo").at(1)), (QStringList { "5001", "5101" }));
    // Counts, name, teacher and end time are refreshed; student, own entry and class stay.
    QCOMPARE(ContextTask::getWorkInfo("5001"),
             (QStringList { "5001", "有理数复习（兴趣组）", "王老师", "1", "3", "2024-06-18 18:00:00", "S5150" }));
    QCOMPARE(ContextTaskTestAccess::workFields("5001"), (QStringList { "SZ5001", "7" }));
    QCOMPARE(ContextTaskTestAccess::workFields("5101"), (QStringList { "SZ5101", "8" }));
    // The 20 of the first page plus 5101. Homework 5001 is in both classes but has one record.
    QCOMPARE(ContextTaskTestAccess::store()->keys().size(), 21);
}

void TestHomework::homeworkRowsOfOddShapes()
{
    SignalRecorder context(ContextTask::instance());
    ContextTask::loadClassWorkList("9", 0, 1, 20);
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigClassWorkListInfo"), 1, 15000);
    // The row without an id makes nothing; the homework listed twice is listed twice and its
    // second row refreshes the record the first made.
    QCOMPARE(stringsOf(context.args("sigClassWorkListInfo").at(1)), (QStringList { "5201", "5202", "5202", "5203" }));
    QCOMPARE(ContextTaskTestAccess::store()->keys(), (QStringList { "5201", "5202", "5203" }));
    // The finished count is text in this row and reads as 0. The end time is kept as the text it
    // came as, without being parsed as a date.
    QCOMPARE(ContextTask::getWorkInfo("5201"), (QStringList { "5201", "计数为文字", "", "0", "7", "明天", "S5150" }));
    QCOMPARE(ContextTask::getWorkInfo("5202"), (QStringList { "5202", "重复的作业", "", "0", "9", "", "" }));
    // The expected total is the smallest 32-bit signed value, so this number must not be expected
    // to come back as it was sent.
    QCOMPARE(ContextTask::getWorkInfo("5203"), (QStringList { "5203", "大数", "", "0", "-2147483648", "", "" }));
    // The own entry id is blank, while the class is the one that was asked for.
    QCOMPARE(ContextTaskTestAccess::workFields("5202"), (QStringList { "", "9" }));
}

// --- homework details ---

void TestHomework::detailsOfTheDataSet()
{
    SignalRecorder context(ContextTask::instance());
    ContextTask::loadClassWorkList("7", 0, 1, 20);
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigClassWorkListInfo"), 1, 15000);
    // This device kept 300 seconds of 700103 in this homework.
    SqliteDb().insertWorkCourseInfo({ "700103", "300", "5001", "D3" });

    ContextTask::loadClassWorkDetailList(kStudent, "5001");
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigClassWorkDetailListInfo"), 1, 15000);
    QCOMPARE(context.args("sigClassWorkDetailListInfo").at(0).toBool(), true);
    QCOMPARE(stringsOf(context.args("sigClassWorkDetailListInfo").at(1)), (QStringList { "700101", "700102", "700103" }));
    QCOMPARE(ContextTaskTestAccess::currentZuoyeId(), QStringLiteral("5001"));

    // The order is lesson id, name, chapter name, length, learned seconds, status and detail id.
    // With no row on this device, the learned seconds are the service's 120.
    QCOMPARE(ContextTask::getWorkCourseInfo("700101", "5001"),
             (QStringList { "700101", "有理数的加法", "第一章 有理数", "600", "120", "0", "D1" }));
    // Done: learned, its whole length.
    QCOMPARE(ContextTask::getWorkCourseInfo("700102", "5001"),
             (QStringList { "700102", "有理数的减法", "第一章 有理数", "540", "540", "1", "D2" }));
    // Not watched by the service's count, but 300 seconds kept on this device.
    QCOMPARE(ContextTask::getWorkCourseInfo("700103", "5001"),
             (QStringList { "700103", "有理数的乘法", "第一章 有理数", "720", "300", "0", "D3" }));

    const LessonState first = ContextTaskTestAccess::lesson("5001", "700101");
    QCOMPARE(first.chapterId, QStringLiteral("3101"));
    QCOMPARE(first.plateId, QStringLiteral("2"));
    QCOMPARE(first.gradeId, QStringLiteral("7"));
    QCOMPARE(first.cover, QStringLiteral("http://img.example/700101.png"));
    QCOMPARE(first.curriculumType, 1);
    // Type 3 is a course-ware (1) together with an answer sheet (2); coursewareTypeOfANewLesson()
    // goes through the combinations.
    QCOMPARE(first.coursewareType, 3);
    QVERIFY(!first.learned && !first.isFree && first.isVip && !first.freeSwitch);
    const LessonState done = ContextTaskTestAccess::lesson("5001", "700102");
    QVERIFY(done.learned && done.zuoyeStatus && done.isFree && done.freeSwitch);
    const LessonState third = ContextTaskTestAccess::lesson("5001", "700103");
    QCOMPARE(third.coursewareType, 2);
    QCOMPARE(third.curriculumType, 2);
    QVERIFY(!third.isVip);

    // Only the lesson met for the first time without a stored row got one; the done lesson none.
    QCOMPARE(workRows(), (QList<QStringList> { { "700103", "300", "5001", "D3", kUid },
                                               { "700101", "120", "5001", "D1", kUid } }));
}

// A details reply for an unknown homework still counts as a success, but its lessons are dropped:
// the signal carries an empty list and neither the store nor the database gains anything. The
// homework becomes the current one all the same.
void TestHomework::detailsForAHomeworkNotInTheStore()
{
    SignalRecorder context(ContextTask::instance());
    ContextTask::loadClassWorkDetailList(kStudent, "5001");
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigClassWorkDetailListInfo"), 1, 15000);
    QCOMPARE(context.args("sigClassWorkDetailListInfo").at(0).toBool(), true);
    QVERIFY(stringsOf(context.args("sigClassWorkDetailListInfo").at(1)).isEmpty());
    QCOMPARE(ContextTaskTestAccess::currentZuoyeId(), QStringLiteral("5001"));
    QVERIFY(workRows().isEmpty());
    QVERIFY(ContextTaskTestAccess::store()->keys().isEmpty());
}

// A lesson that is done gets its whole length and leaves the database alone. For the rest, the
// larger of the watched and the kept seconds wins, and a row is written if none was there.
void TestHomework::newLessonLearnedSeconds_data()
{
    QTest::addColumn<QString>("row");      // JSON object of the lesson row (kpointId 700101)
    QTest::addColumn<int>("stored");       // seconds kept on this device before; -1 none
    QTest::addColumn<int>("seconds");      // learned seconds of the new lesson
    QTest::addColumn<bool>("learned");
    QTest::addColumn<int>("storedAfter");  // -1 none

    QTest::newRow("done: whole length, database untouched")
        << R"({"kpointId":"700101","kpointTime":"600","watchTime":"100","zuoyeStatus":"1"})" << -1 << 600 << true << -1;
    // Status "2" counts as done just like "1". The length is missing, so the whole length is 0.
    QTest::newRow("done without length") << R"({"kpointId":"700101","zuoyeStatus":"2"})" << -1 << 0 << true << -1;
    QTest::newRow("first sighting stores the watched seconds")
        << R"({"kpointId":"700101","kpointTime":"600","watchTime":"120","zuoyeStatus":"0"})" << -1 << 120 << false << 120;
    QTest::newRow("more kept on this device") << R"({"kpointId":"700101","kpointTime":"600","watchTime":"120"})" << 300
                                              << 300 << false << 300;
    // The lesson takes 450, the larger number, but the existing row keeps its 300: meeting a new
    // lesson adds a missing row and does not update one.
    QTest::newRow("more watched than kept") << R"({"kpointId":"700101","kpointTime":"600","watchTime":"450"})" << 300
                                            << 450 << false << 300;
    // A row is written even for 0 seconds, so the expected value afterwards is 0 and not -1.
    QTest::newRow("no watched seconds, nothing kept") << R"({"kpointId":"700101","kpointTime":"600"})" << -1 << 0
                                                      << false << 0;
    QTest::newRow("watched seconds that are no number") << R"({"kpointId":"700101","watchTime":"abc"})" << -1 << 0
                                                        << false << 0;
    // 4294967296 is 2 to the power of 32 and does not fit into 32 bits. It does not count as
    // watched time, so the kept 50 seconds win.
    QTest::newRow("watched seconds beyond 32 bits") << R"({"kpointId":"700101","watchTime":"4294967296"})" << 50 << 50
                                                    << false << 50;
    QTest::newRow("negative watched seconds") << R"({"kpointId":"700101","watchTime":"-5"})" << 10 << 10 << false << 10;
}

void TestHomework::newLessonLearnedSeconds()
{
    QFETCH(QString, row);
    QFETCH(int, stored);
    QFETCH(int, seconds);
    QFETCH(bool, learned);
    QFETCH(int, storedAfter);
    TaskPool* pool = ContextTask::taskPoolForTesting();
    // The homework has to be known first, or the details reply would make no lesson.
    emit pool->sigLoadClassWorkList(true, "ok", { "7" }, rowsOf(R"([{"zuoyeId":"5001"}])"));
    // -1 means no row at all, which is a different case from a row with 0 seconds.
    if (stored >= 0)
        SqliteDb().insertWorkCourseInfo({ "700101", QString::number(stored), "5001", "D1" });
    SignalRecorder context(ContextTask::instance());
    emit pool->sigLoadClassWorkDetailList(true, "ok", "5001", rowsOf(qPrintable("[" + row + "]")));
    QCOMPARE(stringsOf(context.args("sigClassWorkDetailListInfo").at(1)), QStringList { "700101" });
    const LessonState lesson = ContextTaskTestAccess::lesson("5001", "700101");
    QCOMPARE(lesson.learnedSeconds, qint64(seconds));
    QCOMPARE(lesson.learned, learned);
    // The lookup gives -1 when there is no row, the same mark the data table uses.
    QCOMPARE(SqliteDb().selectWorkCourseLearnedSeconds("700101", "5001"), qint64(storedAfter));
    // Counts the whole table, so a second row for the same lesson would be noticed too.
    QCOMPARE(workRows().size(), storedAfter >= 0 ? 1 : 0);
}

void TestHomework::knownLessonIsRefreshed_data()
{
    QTest::addColumn<bool>("learned");   // the lesson was learned before the reply
    QTest::addColumn<int>("before");     // its learned seconds before the reply
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("seconds");

    // The reply says 50 and the lesson had 100, yet a learned lesson is set to its full length.
    // The row names no length, so the 600 comes from the lesson already stored.
    QTest::newRow("learned lesson counts in full") << true << 100
                                                   << R"({"kpointId":"700101","watchTime":"50"})" << 600;
    QTest::newRow("fewer watched seconds keep the more") << false << 120
                                                         << R"({"kpointId":"700101","watchTime":"50"})" << 120;
    QTest::newRow("more watched seconds win") << false << 120 << R"({"kpointId":"700101","watchTime":"400"})" << 400;
    // Without a watchTime the seconds stay as they are, even for a learned lesson: 100 is not
    // raised to 600.
    QTest::newRow("no watched seconds change nothing") << true << 100 << R"({"kpointId":"700101"})" << 100;
}

void TestHomework::knownLessonIsRefreshed()
{
    QFETCH(bool, learned);
    QFETCH(int, before);
    QFETCH(QString, row);
    QFETCH(int, seconds);
    storeHomework5001();
    // Overrides the state that storeHomework5001() has just made (not learned, 120 seconds). The
    // database row keeps its 120, whatever is set here.
    ContextTaskTestAccess::setLearned("5001", "700101", learned, before);
    const QList<QStringList> rowsBefore = workRows();
    emit ContextTask::taskPoolForTesting()->sigLoadClassWorkDetailList(true, "ok", "5001",
                                                                       rowsOf(qPrintable("[" + row + "]")));
    const LessonState lesson = ContextTaskTestAccess::lesson("5001", "700101");
    QCOMPARE(lesson.learnedSeconds, qint64(seconds));
    QCOMPARE(lesson.learned, learned);
    QCOMPARE(workRows(), rowsBefore);  // a known lesson never touches the database

    // Flags are refreshed; name, length and detail id stay.
    emit ContextTask::taskPoolForTesting()->sigLoadClassWorkDetailList(
        true, "ok", "5001",
        rowsOf(R"([{"kpointId":"700101","kpointName":"别的名字","kpointTime":"9","zuoyeDetailsId":"X",
                    "zuoyeStatus":"1","isFree":"1","isVip":"0","courseFreeSwitch":"true"}])"));
    const LessonState refreshed = ContextTaskTestAccess::lesson("5001", "700101");
    QCOMPARE(refreshed.name, QStringLiteral("有理数的加法"));
    // The reply gives a length of 9; the lesson keeps the 600 from its first sighting.
    QCOMPARE(refreshed.courseSeconds, qint64(600));
    QCOMPARE(refreshed.detailsId, QStringLiteral("D1"));
    QVERIFY(refreshed.zuoyeStatus && refreshed.isFree && !refreshed.isVip && refreshed.freeSwitch);
    QCOMPARE(refreshed.learned, learned);  // the done flag alone does not make a known lesson learned
}

// A reply may repeat a lesson. The first row of 710001 makes the lesson with 45 seconds and stores
// them; the second meets a known lesson, raises it to 200, sets the VIP flag and leaves the stored
// 45 alone. The signal names the id twice, the homework holds it once.
void TestHomework::lessonRowsWithoutIdOrTwice()
{
    TaskPool* pool = ContextTask::taskPoolForTesting();
    emit pool->sigLoadClassWorkList(true, "ok", { "7" }, rowsOf(R"([{"zuoyeId":"5001"}])"));
    SignalRecorder context(ContextTask::instance());
    emit pool->sigLoadClassWorkDetailList(true, "ok", "5001",
                                          rowsOf(R"([{"kpointName":"无编号","watchTime":"30"},
                                                     {"kpointId":"","watchTime":"30"},
                                                     {"kpointId":"710001","kpointTime":"300","watchTime":"45"},
                                                     {"kpointId":"710001","watchTime":"200","isVip":"1"}])"));
    QCOMPARE(stringsOf(context.args("sigClassWorkDetailListInfo").at(1)), (QStringList { "710001", "710001" }));
    QCOMPARE(ContextTaskTestAccess::store()->value("5001")->getCourseIds(), QStringList { "710001" });
    const LessonState lesson = ContextTaskTestAccess::lesson("5001", "710001");
    QCOMPARE(lesson.learnedSeconds, qint64(200));
    QVERIFY(lesson.isVip);
    // No stored row for a lesson without an id.
    QCOMPARE(workRows(), (QList<QStringList> { { "710001", "45", "5001", "", kUid } }));
}

// The answer sheet adds 2 to the course-ware type, but only when a type field is present: "1" with
// an answer gives 3, "0" with one gives 2, and an answer without the type field gives 0. Words
// such as "yes" do not count as numbers.
void TestHomework::coursewareTypeOfANewLesson_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("type");
    QTest::newRow("course-ware only") << R"({"coursewareType":"1"})" << 1;
    QTest::newRow("course-ware and answer sheet") << R"({"coursewareType":"1","coursewareAnswerType":"1"})" << 3;
    QTest::newRow("answer sheet with type 0") << R"({"coursewareType":"0","coursewareAnswerType":"2"})" << 2;
    QTest::newRow("answer type alone sets nothing") << R"({"coursewareAnswerType":"1"})" << 0;
    QTest::newRow("types as words") << R"({"coursewareType":"yes","coursewareAnswerType":"true"})" << 0;
}

void TestHomework::coursewareTypeOfANewLesson()
{
    QFETCH(QString, row);
    QFETCH(int, type);
    TaskPool* pool = ContextTask::taskPoolForTesting();
    emit pool->sigLoadClassWorkList(true, "ok", { "7" }, rowsOf(R"([{"zuoyeId":"5001"}])"));
    QJsonObject object = QJsonDocument::fromJson(row.toUtf8()).object();
    // The id is added here so that the data rows show nothing but the fields under test. Without
    // it the row would be skipped and no lesson made.
    object.insert("kpointId", "700101");
    emit pool->sigLoadClassWorkDetailList(
        true, "ok", "5001",
        rowsOf(QJsonDocument(QJsonArray { object }).toJson(QJsonDocument::Compact).constData()));
    QCOMPARE(ContextTaskTestAccess::lesson("5001", "700101").coursewareType, type);
}

// --- progress ---

void TestHomework::submittedProgressComesBack()
{
    SignalRecorder context(ContextTask::instance());
    ContextTask::loadClassWorkList("7", 0, 1, 20);
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigClassWorkListInfo"), 1, 15000);
    ContextTask::loadClassWorkDetailList(kStudent, "5001");
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigClassWorkDetailListInfo"), 1, 15000);

    // Two groups of five follow the student and the homework, hence the two objects expected in
    // detailsJson below.
    ContextTask::submitClassWork("5001", { kStudent, "5001", "D1", "700101", "600", "400", "0", "D3", "700103", "720",
                                           "720", "1" });
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigSubmitClassWork"), 1, 15000);
    QCOMPARE(context.args("sigSubmitClassWork"), (QVariantList { true, QStringLiteral("提交成功") }));
    // The list and details requests went out earlier in the same scope, so the submission is the
    // last one recorded.
    const QJsonObject sent = StandIn::shared().requests(m_scope).last().toObject();
    QVERIFY2(sent.value("verified").toBool(), qPrintable(sent.value("reason").toString()));
    QCOMPARE(QJsonDocument::fromJson(paramValue(sent, "detailsJson").toUtf8()).array().size(), 2);

    // The next details reply carries the submitted seconds: the known lessons take the more.
    context.clear();
    ContextTask::loadClassWorkDetailList(kStudent, "5001");
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigClassWorkDetailListInfo"), 1, 15000);
    // Position 4 holds the learned seconds. The lesson had 120 from the first reply, and the
    // submitted 400 is more.
    QCOMPARE(ContextTask::getWorkCourseInfo("700101", "5001").value(4), QStringLiteral("400"));
    // Position 5 holds the status, which a reply refreshes on a known lesson.
    QCOMPARE(ContextTask::getWorkCourseInfo("700103", "5001").value(5), QStringLiteral("1"));
}

void TestHomework::submitFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<int>("falseCode");
    QTest::newRow("login no longer valid") << "code" << QVariant(43001) << "scripted" << 43001;
    QTest::newRow("signed in elsewhere") << "code" << QVariant(43002) << "scripted" << 43002;
    QTest::newRow("empty 200 body") << "body" << QVariant(QStringLiteral("")) << "" << 0;
    QTest::newRow("times out") << "hang" << QVariant() << "" << 0;
}

void TestHomework::submitFailures()
{
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, msg);
    QFETCH(int, falseCode);
    if (kind == "hang")
        HttpFunc::setTimeoutForTesting(400);
    QVERIFY(StandIn::shared().setFault(m_scope, "/app/zuoye/submit_progress", kind, value, 1));
    SignalRecorder context(ContextTask::instance());
    // The store is empty in this test: submitting uses the values passed in and does not need the
    // homework to be known.
    ContextTask::submitClassWork("5001", { kStudent, "5001", "D1", "700101", "600", "400", "0" });
    QTRY_COMPARE_WITH_TIMEOUT(context.count("sigSubmitClassWork"), 1, 15000);
    QVERIFY(ContextTask::taskPoolForTesting()->threadPool()->waitForDone(5000));
    QCoreApplication::processEvents();
    QCOMPARE(context.args("sigSubmitClassWork"), (QVariantList { false, msg }));
    QCOMPARE(context.count("sigFalseCode"), falseCode ? 1 : 0);
    // init() has cleared the id, so it comes from this submission, although the submission failed.
    QCOMPARE(ContextTaskTestAccess::currentZuoyeId(), QStringLiteral("5001"));
}

// --- leaving ---

void TestHomework::logoutEmptiesTheHomeworkStore()
{
    // User 5150 watched 500 seconds of 700101.
    storeHomework5001("500");
    QCOMPARE(ContextTaskTestAccess::currentZuoyeId(), QStringLiteral("5001"));
    // Taken before the clearing, as the store cannot find the lesson afterwards.
    CourseRecord* earlier = ContextTaskTestAccess::lessonPointer("5001", "700101");
    QVERIFY(earlier);

    ContextTask::clearClassWork();
    QVERIFY(ContextTaskTestAccess::store()->keys().isEmpty());
    QCOMPARE(ContextTaskTestAccess::currentZuoyeId(), QString());
    QVERIFY(ContextTask::getWorkInfo("5001").isEmpty());
    QVERIFY(ContextTask::getWorkCourseInfo("700101", "5001").isEmpty());
    QCOMPARE(earlier->getLearnedSeconds(), qint64(500));  // a record handed out earlier stays readable

    // The next user, 6262, gets the same homework: records of their own, from their own reply.
    ContextTaskTestAccess::setUser("6262");
    // Both ids have to change before the next replies are handled, or the new lesson's row would
    // not be kept under 6262.
    SqliteDb::setUserId("6262");
    storeHomework5001("30");
    // The 30 proves that the old lesson is gone. Had 5150's record still been there, the reply
    // would have met a known lesson with 500 seconds and kept the larger number.
    QCOMPARE(ContextTask::getWorkCourseInfo("700101", "5001"),
             (QStringList { "700101", "有理数的加法", "", "600", "30", "0", "D1" }));
    // Saving now must touch the present user's row alone: 5150 keeps 500 and 6262 has 30, though
    // homework, lesson and detail id are the same.
    ContextTask::saveWorkLearnedSeconds();
    QCOMPARE(workRows(), (QList<QStringList> { { "700101", "500", "5001", "D1", kUid },
                                               { "700101", "30", "5001", "D1", "6262" } }));
    // A store that is empty already is left as it is.
    ContextTask::clearClassWork();
    // Taken once the store is certainly empty, so the next call is the one that must not replace
    // it.
    ClassWorkMap* empty = ContextTaskTestAccess::store();
    ContextTask::clearClassWork();
    QCOMPARE(ContextTaskTestAccess::store(), empty);
}

// The application object has to exist before the tests run, because waiting for replies needs its
// event loop. qExec() returns a value other than zero when a test fails, which becomes the exit
// code.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    TestHomework test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_homework.moc"
