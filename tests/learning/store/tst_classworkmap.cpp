/*
 * Qt Test cases for a two-level store: a ClassWorkMap finds homework records by homework id, and
 * each ClassWorkRecord finds its lessons by lesson id. Helpers build heap records with known
 * fields, a case inserts them and then compares the pointers, id lists and string lists read back.
 * An insert answers 1 when it takes the record and -1 when it refuses it, and only refused records
 * are deleted here.
 */
#include "core/store/courserecord.h"
#include "learning/store/classworkmap.h"
#include "learning/store/classworkrecord.h"

#include <QtTest>

namespace {

// Name and chapter derive from the id, so expected lists can be written by hand: id c1 gives
// "lesson c1" and "chapter c1".
CourseRecord* lesson(const QString& id, qint64 length = 600, qint64 learned = 0, bool done = false)
{
    auto* c = new CourseRecord;
    c->setId(id);
    c->setName("lesson " + id);
    c->setChapterName("chapter " + id);
    c->setCourseSeconds(length);
    c->setLearnedSeconds(learned);
    c->setZuoyeStatus(done);
    return c;
}

// The two counts differ, 2 finished of 5, so a swap of them would show in classWorkInfo.
ClassWorkRecord* homework(const QString& id)
{
    auto* w = new ClassWorkRecord;
    w->setZuoyeId(id);
    w->setZuoyeName("work " + id);
    w->setTeacherName("Ms Lin");
    w->setFinishedCount(2);
    w->setAllCount(5);
    w->setEndTime("2024-06-01 20:00");
    w->setStudentId("s7");
    return w;
}

} // namespace

class TestClassWorkMap : public QObject
{
    Q_OBJECT
private slots:
    void newRecordIsEmpty();
    void lessonsAreKeyedByTheirOwnId();
    void detailsIds();
    void homeworkIsKeyedByItsId();
    void courseRecordNeedsBothIds();
    void classWorkInfoFields();
    void courseInfoFields_data();
    void courseInfoFields();
    void changesThroughTheMapLock();
};

void TestClassWorkMap::newRecordIsEmpty()
{
    // Being const, the record also holds the getters to being const members.
    const ClassWorkRecord w;
    QVERIFY(w.getZuoyeId().isEmpty() && w.getZuoyeName().isEmpty() && w.getTeacherName().isEmpty()
            && w.getEndTime().isEmpty() && w.getStudentId().isEmpty() && w.getStudentZuoyeId().isEmpty()
            && w.getClassId().isEmpty());
    QCOMPARE(w.getFinishedCount(), 0);
    QCOMPARE(w.getAllCount(), 0);
    QVERIFY(w.getCourseIds().isEmpty());
}

void TestClassWorkMap::lessonsAreKeyedByTheirOwnId()
{
    ClassWorkRecord w;
    CourseRecord* first = lesson("20");
    QCOMPARE(w.insertCourse(first), 1);
    QCOMPARE(w.insertCourse(lesson("100")), 1);

    CourseRecord* again = lesson("20");
    QCOMPARE(w.insertCourse(again), -1);
    delete again;
    CourseRecord* unnamed = lesson("");
    QCOMPARE(w.insertCourse(unnamed), -1);
    delete unnamed;

    QCOMPARE(w.courseRecord("20"), first);
    QCOMPARE(w.courseRecord("absent"), static_cast<CourseRecord*>(nullptr));
    // Keys come back in string order, neither numeric nor insertion order: "100" precedes "20"
    // because '1' sorts before '2'.
    QCOMPARE(w.getCourseIds(), (QStringList { "100", "20" }));
}

void TestClassWorkMap::detailsIds()
{
    ClassWorkRecord w;
    QCOMPARE(w.getDetailsId("c1"), QString());
    // No lesson c1 was inserted; the details id is stored regardless, and a second set replaces
    // the first.
    w.setDetailsId("c1", "d1");
    w.setDetailsId("c1", "d2");
    QCOMPARE(w.getDetailsId("c1"), QStringLiteral("d2"));
}

void TestClassWorkMap::homeworkIsKeyedByItsId()
{
    ClassWorkMap map;
    ClassWorkRecord* first = homework("w2");
    QCOMPARE(map.insert(first), 1);
    QCOMPARE(map.insert(homework("w10")), 1);
    ClassWorkRecord* again = homework("w2");
    QCOMPARE(map.insert(again), -1);
    delete again;
    ClassWorkRecord* unnamed = homework("");
    QCOMPARE(map.insert(unnamed), -1);
    delete unnamed;

    QCOMPARE(map.value("w2"), first);
    QCOMPARE(map.value("w3"), static_cast<ClassWorkRecord*>(nullptr));
    QCOMPARE(map.keys(), (QStringList { "w10", "w2" }));
}

void TestClassWorkMap::courseRecordNeedsBothIds()
{
    ClassWorkMap map;
    ClassWorkRecord* w = homework("w1");
    CourseRecord* c = lesson("c1");
    w->insertCourse(c);
    map.insert(w);
    // The lesson id comes first, the homework id second; both are strings, so swapped arguments
    // would still compile.
    QCOMPARE(map.courseRecord("c1", "w1"), c);
    QCOMPARE(map.courseRecord("c1", "w2"), static_cast<CourseRecord*>(nullptr));
    QCOMPARE(map.courseRecord("c2", "w1"), static_cast<CourseRecord*>(nullptr));
}

void TestClassWorkMap::classWorkInfoFields()
{
    ClassWorkMap map;
    map.insert(homework("w1"));
    QCOMPARE(map.classWorkInfo("w1"),
             (QStringList { "w1", "work w1", "Ms Lin", "2", "5", "2024-06-01 20:00", "s7" }));
    // An unknown id gives an empty list, not seven blank fields, so callers must check before
    // indexing.
    QCOMPARE(map.classWorkInfo("w9"), QStringList());
}

void TestClassWorkMap::courseInfoFields_data()
{
    QTest::addColumn<QString>("lessonId");
    QTest::addColumn<QString>("zuoyeId");
    QTest::addColumn<QStringList>("info");
    QTest::newRow("done, with entry id") << "c1" << "w1"
                                         << QStringList { "c1", "lesson c1", "chapter c1", "600", "600", "1", "d1" };
    // Length and learned seconds differ here, 300 and 45, which pins their order; in the row above
    // both are 600.
    QTest::newRow("not done, no entry id") << "c2" << "w1"
                                           << QStringList { "c2", "lesson c2", "chapter c2", "300", "45", "0", "" };
    QTest::newRow("unknown lesson") << "c3" << "w1" << QStringList();
    QTest::newRow("unknown homework") << "c1" << "w2" << QStringList();
}

void TestClassWorkMap::courseInfoFields()
{
    QFETCH(QString, lessonId);
    QFETCH(QString, zuoyeId);
    QFETCH(QStringList, info);
    ClassWorkMap map;
    ClassWorkRecord* w = homework("w1");
    w->insertCourse(lesson("c1", 600, 600, true));
    w->insertCourse(lesson("c2", 300, 45, false));
    w->setDetailsId("c1", "d1");
    map.insert(w);
    QCOMPARE(map.courseInfo(lessonId, zuoyeId), info);
}

void TestClassWorkMap::changesThroughTheMapLock()
{
    ClassWorkMap map;
    map.insert(homework("w1"));
    // The callback's return value becomes withRecord's own, here the 1 from insertCourse.
    const int added = map.withRecord("w1", [](ClassWorkRecord* w) {
        w->setFinishedCount(3);
        return w->insertCourse(lesson("c5"));
    });
    QCOMPARE(added, 1);
    QCOMPARE(map.classWorkInfo("w1").at(3), QStringLiteral("3"));
    QVERIFY(map.courseRecord("c5", "w1") != nullptr);
    // An unknown id still runs the callback, with a null pointer, so a callback that may meet one
    // must test for it.
    QCOMPARE(map.withRecord("w9", [](ClassWorkRecord* w) { return w == nullptr; }), true);
}

QTEST_GUILESS_MAIN(TestClassWorkMap)
#include "tst_classworkmap.moc"
