/*
 * Checks the course and cache records and the locked map that holds them by text id. Records made
 * with new go to a map through insert; once accepted they belong to the map, which deletes them on
 * remove, on clear and in its destructor. A type that counts its living objects makes those
 * deletions visible. Cache records come from one helper that derives their texts from the id, so
 * the expected lists follow from the id alone. The last test lets several threads change one
 * record through the map's callback calls.
 */
#include "core/store/cacherecord.h"
#include "core/store/courserecord.h"
#include "core/store/guardedmap.h"

#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// A plain int is enough because probes are made and deleted on the test thread alone.
int g_alive = 0;

// Counts how many exist, to see which records a map deletes.
struct Probe
{
    // The implicit copy constructor does not pass through here, so a copied Probe would lower the
    // count by one when it dies. The tests hand over pointers from new and make no copies.
    Probe() { ++g_alive; }
    ~Probe() { --g_alive; }
};

// The caller owns the result until a map's insert accepts it. The id "c1" gives the chapter name
// "ch c1" and the name "lesson c1", which progressText expects word for word.
CacheRecord* cacheRecord(const QString& id, int isFree = 0, qint64 frame = 0, qint64 total = 0)
{
    auto* r = new CacheRecord;
    r->setCourseId(id);
    r->setChapterName("ch " + id);
    r->setName("lesson " + id);
    // progressText sees this state as the text "1" in the fourth column.
    r->setCacheState(CacheDownloading);
    r->setIsFree(isFree);
    r->setCacheFrame(frame);
    r->setTotalFrame(total);
    return r;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies rows for the slot it is
// named after, which then runs once per row.
class TestRecords : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function and data row, so probes left over from a failed test cannot
    // shift the next count.
    void init() { g_alive = 0; }

    void newCourseRecordDefaults();
    void newCacheRecordDefaults();
    void learnStage_data();
    void learnStage();
    void insertOfAPresentIdIsRefused();
    void removeDeletesOnlyAPresentRecord();
    void clearDeletesEveryRecord();
    void progressText_data();
    void progressText();
    void idsCompareAsText();
    void findByIsFreeInIdOrder();
    void recordChangesUnderTheMapLock();

};

void TestRecords::newCourseRecordDefaults()
{
    const CourseRecord r;
    // A new course record starts at -1 here, while a new cache record starts with curriculum type
    // 0.
    QCOMPARE(r.getCurriculumType(), -1);
    QCOMPARE(r.getCoursewareType(), 0);
    QCOMPARE(r.getCourseSeconds(), qint64(0));
    QCOMPARE(r.getLearnedSeconds(), qint64(0));
    QVERIFY(!r.getZuoyeStatus() && !r.getLearned() && !r.getIsCourseBuy() && !r.getIsFree() && !r.getIsVip()
            && !r.getCourseFreeSwitch());
    QVERIFY(r.getId().isEmpty() && r.getName().isEmpty() && r.getCover().isEmpty() && r.getKnowledgeId().isEmpty()
            && r.getChapterName().isEmpty() && r.getGradeId().isEmpty() && r.getCoursePlateId().isEmpty()
            && r.getChapterId().isEmpty());
}

void TestRecords::newCacheRecordDefaults()
{
    const CacheRecord r;
    QCOMPARE(r.getCacheState(), 0);
    QVERIFY(r.getCacheFrame() == 0 && r.getTotalFrame() == 0 && r.getTotalTime() == 0 && r.getOverTime() == 0);
    QVERIFY(r.getCurriculumType() == 0 && r.getWareType() == 0 && r.getIsFree() == 0);
    QVERIFY(r.getCourseId().isEmpty() && r.getPlayPath().isEmpty() && r.getTitlePath().isEmpty()
            && r.getCoverUrl().isEmpty() && r.getKnowledgeId().isEmpty() && r.getGradeId().isEmpty()
            && r.getPlateId().isEmpty() && r.getChapterName().isEmpty() && r.getName().isEmpty());
    CacheRecord big;
    // The value is far above the 32-bit limit of 4294967295, so a setter, field or getter that
    // narrowed it would return another number.
    big.setOverTime(4102444800123);
    QCOMPARE(big.getOverTime(), qint64(4102444800123));
}

// The rows sit at the edges of the ranges: 1 and 6 give stage "1", 7 and 9 give "2", and 0 and 10
// just outside give "0". Grade 654 begins with a valid digit and still gives "0", so the whole
// number counts.
void TestRecords::learnStage_data()
{
    QTest::addColumn<QString>("grade");
    QTest::addColumn<QString>("stage");
    QTest::newRow("grade 1") << "1" << "1";
    QTest::newRow("grade 3") << "3" << "1";
    QTest::newRow("grade 6") << "6" << "1";
    QTest::newRow("grade 7") << "7" << "2";
    QTest::newRow("grade 9") << "9" << "2";
    QTest::newRow("grade 10") << "10" << "0";
    QTest::newRow("grade 654") << "654" << "0";
    QTest::newRow("grade 0") << "0" << "0";
    QTest::newRow("empty") << "" << "0";
    QTest::newRow("not a number") << "g3" << "0";
}

void TestRecords::learnStage()
{
    QFETCH(QString, grade);
    QFETCH(QString, stage);
    CacheRecord r;
    r.setGradeId(grade);
    QCOMPARE(r.getLearnStage(), stage);
}

// insert answers 0 when it takes the record and -1 when the id is present. The first record then
// stays in place and the map does not take over the second.
void TestRecords::insertOfAPresentIdIsRefused()
{
    GuardedMap<CourseRecord> map;
    auto* first = new CourseRecord;
    auto* second = new CourseRecord;
    QCOMPARE(map.insert("c1", first), 0);
    QCOMPARE(map.insert("c1", second), -1);
    QCOMPARE(map.value("c1"), first);
    delete second;   // refused: stays with the caller
    QCOMPARE(map.insert("", new CourseRecord), 0);   // an empty id is accepted
    QVERIFY(map.value("") != nullptr);
    QCOMPARE(map.value("absent"), static_cast<CourseRecord*>(nullptr));
}

void TestRecords::removeDeletesOnlyAPresentRecord()
{
    {
        GuardedMap<Probe> map;
        QCOMPARE(map.insert("a", new Probe), 0);
        QCOMPARE(map.insert("b", new Probe), 0);
        // Removing an absent id also returns 0, so the return value cannot tell whether something
        // was deleted; the probe count does.
        QCOMPARE(map.remove("absent"), 0);
        QCOMPARE(g_alive, 2);
        QCOMPARE(map.remove("a"), 0);
        QCOMPARE(g_alive, 1);
        QCOMPARE(map.value("a"), static_cast<Probe*>(nullptr));
        QVERIFY(map.value("b") != nullptr);
    }
    // "b" was still in the map at the end of the block, so the step from 1 to 0 is the work of the
    // map's destructor.
    QCOMPARE(g_alive, 0);
}

void TestRecords::clearDeletesEveryRecord()
{
    GuardedMap<Probe> map;
    // Clearing an empty map must do no harm.
    map.clear();
    for (const char* id : { "a", "b", "c" })
        QCOMPARE(map.insert(id, new Probe), 0);
    QCOMPARE(g_alive, 3);
    map.clear();
    QCOMPARE(g_alive, 0);
    QCOMPARE(map.value("b"), static_cast<Probe*>(nullptr));
}

// The percentage is cut, not rounded: 499 of 500 is 99.8 and reads "99%", 1 of 3 reads "33%". A
// frame equal to the total or above it reads "0%", so a complete lesson does not show "100%". A
// total of zero gives "0%" too, without a division.
void TestRecords::progressText_data()
{
    QTest::addColumn<qint64>("frame");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing yet") << qint64(0) << qint64(500) << "0%";
    QTest::newRow("499 of 500") << qint64(499) << qint64(500) << "99%";
    QTest::newRow("complete") << qint64(500) << qint64(500) << "0%";
    QTest::newRow("no total") << qint64(10) << qint64(0) << "0%";
    QTest::newRow("50 of 200") << qint64(50) << qint64(200) << "25%";
    QTest::newRow("1 of 3") << qint64(1) << qint64(3) << "33%";
    QTest::newRow("more than total") << qint64(600) << qint64(500) << "0%";
}

void TestRecords::progressText()
{
    QFETCH(qint64, frame);
    QFETCH(qint64, total);
    QFETCH(QString, text);
    GuardedMap<CacheRecord> map;
    map.insert("c1", cacheRecord("c1", 0, frame, total));
    // The outer parentheses keep the preprocessor from splitting the macro's arguments at the
    // commas inside the braces.
    QCOMPARE(map.toStringLists(), (QList<QStringList> { { "c1", "ch c1", "lesson c1", "1", text } }));
}

// As text "10" sorts before "9", because '1' is less than '9'. The ids go in the other way round,
// so insertion order would fail here.
void TestRecords::idsCompareAsText()
{
    GuardedMap<CacheRecord> map;
    map.insert("9", cacheRecord("9"));
    map.insert("10", cacheRecord("10"));
    const QList<QStringList> lists = map.toStringLists();
    QCOMPARE(lists.size(), 2);
    QCOMPARE(lists.at(0).at(0), QStringLiteral("10"));
    QCOMPARE(lists.at(1).at(0), QStringLiteral("9"));
}

void TestRecords::findByIsFreeInIdOrder()
{
    GuardedMap<CacheRecord> map;
    map.insert("d", cacheRecord("d", 2));
    map.insert("a", cacheRecord("a", 0));
    map.insert("c", cacheRecord("c", 1));
    map.insert("b", cacheRecord("b", 2));
    // The list holds pointers to records the map still owns; they die with a remove, a clear or
    // the map itself.
    const QList<CacheRecord*> members = map.findByIsFree(2);
    QCOMPARE(members.size(), 2);
    QCOMPARE(members.at(0)->getCourseId(), QStringLiteral("b"));
    QCOMPARE(members.at(1)->getCourseId(), QStringLiteral("d"));
    QVERIFY(map.findByIsFree(5).isEmpty());
}

void TestRecords::recordChangesUnderTheMapLock()
{
    // The GUI thread, workers and the flush thread change cache fields through the map.
    GuardedMap<CacheRecord> map;
    map.insert("c1", cacheRecord("c1"));
    // Both are constants with known values, so the lambda below can use steps without capturing
    // it.
    const int threads = 8, steps = 5000;
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back(QThread::create([&map] {
            for (int i = 0; i < steps; ++i)
                map.withValue("c1", [](CacheRecord* r) { r->setCacheFrame(r->getCacheFrame() + 1); });
        }));
        workers.back()->start();
    }
    for (auto& w : workers)
        QVERIFY(w->wait(60000));
    // withValue passes on what the callback returns. Eight threads with 5000 steps must give
    // exactly 40000.
    QCOMPARE(map.withValue("c1", [](CacheRecord* r) { return r->getCacheFrame(); }), qint64(threads * steps));
    // For an absent id the callback still runs, with a null pointer. The workers above skip the
    // null check because "c1" is inserted before they start.
    QCOMPARE(map.withValue("absent", [](CacheRecord* r) { return r == nullptr; }), true);

    QStringList seen;
    map.insert("c0", cacheRecord("c0"));
    // "c0" is inserted last and visited first: forEach goes by id.
    map.forEach([&seen](CacheRecord* r) { seen << r->getCourseId(); });
    QCOMPARE(seen, (QStringList { "c0", "c1" }));
}

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
