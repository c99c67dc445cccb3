/*
 * Feeds scripted reply bodies to the grade-knowledge and category requests and checks the signals
 * that the pool sends in answer. Each test scripts one path, starts one task, waits for its list
 * signal, and then lets the worker finish and empties the event queue before it compares. The
 * order of signals counts as much as their content: on a rejected code the two requests report the
 * code and the failure in opposite order. The reply tables carry the conversion rules from JSON to
 * string maps.
 */
#include "api/httpfunc.h"
#include "api/taskpool.h"
#include "tests/support/api/standintest.h"
#include "tests/support/signalrecorder.h"
#include "tests/support/standin.h"

#include <QtTest>

// Replies of the two catalogue requests, scripted on the stand-in, and what reaches the pool.
class TestCatalogueRequests : public StandInTest
{
    Q_OBJECT
public:
    TestCatalogueRequests() : StandInTest(QStringLiteral("catalogue")) {}

private slots:
    void gradeKnowledge_data();
    void gradeKnowledge();
    void categories_data();
    void categories();
};

void TestCatalogueRequests::gradeKnowledge_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");  // in the order they arrive
    QTest::addColumn<bool>("ok");
    QTest::addColumn<taskMapStringList>("map");
    // Numbers become text with six significant digits, so 2.5 stays "2.5" but 1000000 turns into
    // "1e+06". The string "x" is dropped from its list, while key "8" stays with an empty list.
    QTest::newRow("numbers only, in array order")
        << QByteArray(R"({"code":10000,"msg":"ok","data":{"7":[1,2.5,"x",3,1000000],"8":[]}})")
        << QStringList { "sigLoadGradeKnowledge" } << true
        << taskMapStringList { { "7", { "1", "2.5", "3", "1e+06" } }, { "8", {} } };
    // Keys "7" and "8" hold a number and an object and vanish altogether, unlike an empty array,
    // which keeps its key. The reply as a whole still counts as good.
    QTest::newRow("a key whose value is not an array is left out")
        << QByteArray(R"({"code":10000,"msg":"ok","data":{"7":5,"8":{"a":1},"9":[4]}})")
        << QStringList { "sigLoadGradeKnowledge" } << true << taskMapStringList { { "9", { "4" } } };
    QTest::newRow("rejected code: the code first, then the failure")
        << QByteArray(R"({"code":43001,"msg":"signed out","data":null})")
        << QStringList { "sigFalseCode", "sigLoadGradeKnowledge" } << false << taskMapStringList {};
    QTest::newRow("data not an object") << QByteArray(R"({"code":10000,"msg":"ok","data":[1,2]})")
                                        << QStringList { "sigLoadGradeKnowledge" } << false << taskMapStringList {};
    QTest::newRow("not JSON") << QByteArray("<html>busy</html>") << QStringList { "sigLoadGradeKnowledge" } << false
                              << taskMapStringList {};
    QTest::newRow("empty body") << QByteArray("") << QStringList { "sigLoadGradeKnowledge" } << false
                                << taskMapStringList {};
}

void TestCatalogueRequests::gradeKnowledge()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    QFETCH(bool, ok);
    QFETCH(taskMapStringList, map);
    QVERIFY(StandIn::shared().setFault(scope(), "/app/home/get_grade_knowledge", "body", QString::fromUtf8(body)));
    TaskPool pool;
    SignalRecorder recorder(&pool);
    QStringList order;
    // The two handlers write into one list, which makes the order between different signals
    // visible; counts per signal could not show it.
    connect(&pool, &TaskPool::sigFalseCode, this, [&] { order << "sigFalseCode"; });
    connect(&pool, &TaskPool::sigLoadGradeKnowledge, this, [&] { order << "sigLoadGradeKnowledge"; });
    pool.addTask(TaskType::LoadGradeKnowledge, { apiBase(), "0", "2" });
    // Runs the event loop until the signal has been delivered. A plain comparison would be made
    // before the worker's reply could arrive.
    QTRY_COMPARE(recorder.count("sigLoadGradeKnowledge"), 1);
    QVERIFY(pool.threadPool()->waitForDone(5000));
    // The signal can arrive while the worker is still ending. Waiting for the worker and then
    // delivering what it queued lets a late sigFalseCode or a second answer show up in the order.
    QCoreApplication::processEvents();
    QCOMPARE(order, expected);
    const QVariantList args = recorder.args("sigLoadGradeKnowledge");
    QCOMPARE(args.at(0).toBool(), ok);
    // The map is the third argument here, but the second one of the category signal below.
    QCOMPARE(args.at(2).value<taskMapStringList>(), map);
}

void TestCatalogueRequests::categories_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<taskStringMap>("map");
    // Traced: id 5 is first "a" and then overwritten by "later wins"; 6 is dropped for its status
    // 1; the text "7" is no number and becomes key "0"; 8 has no name and gets "". The entry
    // without an id is skipped, or it would have replaced "c" under "0". The bare 3 is no object
    // and is skipped too.
    QTest::newRow("status 1 left out, string id counts as 0, missing name is empty")
        << QByteArray(R"({"code":10000,"msg":"ok","data":{"courseCategorys":[)"
                      R"({"id":5,"name":"a","status":0},{"id":6,"name":"b","status":1},{"id":"7","name":"c"},)"
                      R"({"id":8},{"name":"no id"},3,{"id":5,"name":"later wins"}]}})")
        << QStringList { "sigLoadCategoryDataByGK" } << true
        << taskStringMap { { "5", "later wins" }, { "0", "c" }, { "8", "" } };
    QTest::newRow("no categories array") << QByteArray(R"({"code":10000,"msg":"ok","data":{"other":1}})")
                                         << QStringList { "sigLoadCategoryDataByGK" } << false << taskStringMap {};
    // The reverse of the grade-knowledge request, where sigFalseCode comes first. Code that
    // listens to both signals cannot rely on one common order.
    QTest::newRow("rejected code: the failure first, then the code")
        << QByteArray(R"({"code":43002,"msg":"elsewhere","data":null})")
        << QStringList { "sigLoadCategoryDataByGK", "sigFalseCode" } << false << taskStringMap {};
    QTest::newRow("not JSON") << QByteArray("{broken") << QStringList { "sigLoadCategoryDataByGK" } << false
                              << taskStringMap {};
}

void TestCatalogueRequests::categories()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    QFETCH(bool, ok);
    QFETCH(taskStringMap, map);
    QVERIFY(StandIn::shared().setFault(scope(), "/app/home/get_desk_ec_category_id", "body", QString::fromUtf8(body)));
    TaskPool pool;
    SignalRecorder recorder(&pool);
    QStringList order;
    connect(&pool, &TaskPool::sigFalseCode, this, [&] { order << "sigFalseCode"; });
    connect(&pool, &TaskPool::sigLoadCategoryDataByGK, this, [&] { order << "sigLoadCategoryDataByGK"; });
    pool.addTask(TaskType::LoadCategoryDataByGK, { apiBase(), "7", "3" });
    QTRY_COMPARE(recorder.count("sigLoadCategoryDataByGK"), 1);
    // As above: the failure may be delivered before the code, so the order is complete only after
    // the worker has ended and the queue is empty.
    QVERIFY(pool.threadPool()->waitForDone(5000));
    QCoreApplication::processEvents();
    QCOMPARE(order, expected);
    const QVariantList args = recorder.args("sigLoadCategoryDataByGK");
    QCOMPARE(args.at(0).toBool(), ok);
    QCOMPARE(args.at(1).value<taskStringMap>(), map);
}

QTEST_GUILESS_MAIN(TestCatalogueRequests)
#include "tst_cataloguerequests.moc"
