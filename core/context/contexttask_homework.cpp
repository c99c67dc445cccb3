// Class homework in the context: the requests of the homework browser (classes, homework lists,
// the lessons of a homework, progress), the replies that turn homework rows into ClassWorkRecords
// and homework lessons into CourseRecords of their homework, and the emptying of the homework
// store when the user leaves.
//
// The lesson window's flush thread reads the homework lessons under the context lock, so the
// replies change homework data only while they hold it (the homework store's own mutex inside it,
// per operation on the store). They release it before they emit: the browser's receivers run at
// once and call the context's getters, which take the lock themselves.
#include "core/context/contexttask.h"

#include "core/store/courserecord.h"
#include "core/store/sqlitedb.h"
#include "learning/store/classworkmap.h"
#include "learning/store/classworkrecord.h"

#include <QMutexLocker>

namespace {

const QString kZuoyeId = QStringLiteral("zuoyeId");
const QString kKpointId = QStringLiteral("kpointId");
const QString kWatchTime = QStringLiteral("watchTime");
const QString kKpointTime = QStringLiteral("kpointTime");
const QString kZuoyeStatus = QStringLiteral("zuoyeStatus");
const QString kDetailsId = QStringLiteral("zuoyeDetailsId");

// An integer of a row; text that is not a decimal number (or is absent) gives 0.
int intOf(const taskStringMap& row, const QString& key)
{
    return row.value(key).toInt();
}

// Seconds of a row: read as a 32-bit decimal, widened.
qint64 secondsOf(const taskStringMap& row, const QString& key)
{
    return qint64(intOf(row, key));
}

// Stores the homework store replaced by clearClassWork. Lookups that take no context lock may
// still be reading one on another thread, and record pointers handed out must stay valid for the
// life of the process, so a replaced store is kept, never deleted. Under the context lock.
QList<ClassWorkMap*>& retiredStores()
{
    // Never destroyed either, so the stores stay reachable to the very end.
    static auto* stores = new QList<ClassWorkMap*>();
    return *stores;
}

// The texts and counts a later homework list refreshes on a known homework.
void refreshWork(ClassWorkRecord* work, const taskStringMap& row)
{
    if (row.contains(QStringLiteral("finishedCount")))
        work->setFinishedCount(intOf(row, QStringLiteral("finishedCount")));
    if (row.contains(QStringLiteral("allCount")))
        work->setAllCount(intOf(row, QStringLiteral("allCount")));
    if (row.contains(QStringLiteral("zuoyeName")))
        work->setZuoyeName(row.value(QStringLiteral("zuoyeName")));
    if (row.contains(QStringLiteral("teacherName")))
        work->setTeacherName(row.value(QStringLiteral("teacherName")));
    if (row.contains(QStringLiteral("endTime")))
        work->setEndTime(row.value(QStringLiteral("endTime")));
}

ClassWorkRecord* newWork(const QString& zuoyeId, const QString& classId, const taskStringMap& row)
{
    auto* work = new ClassWorkRecord();
    work->setZuoyeId(zuoyeId);
    work->setClassId(classId);
    if (row.contains(QStringLiteral("studentId")))
        work->setStudentId(row.value(QStringLiteral("studentId")));
    refreshWork(work, row);
    if (row.contains(QStringLiteral("studentZuoyeId")))
        work->setStudentZuoyeId(row.value(QStringLiteral("studentZuoyeId")));
    return work;
}

// The flags a homework-details row carries for a lesson, each only when the row has its key.
void setLessonFlags(CourseRecord* course, const taskStringMap& row)
{
    if (row.contains(QStringLiteral("isFree")))
        course->setIsFree(intOf(row, QStringLiteral("isFree")) == 1);
    if (row.contains(QStringLiteral("isVip")))
        course->setIsVip(intOf(row, QStringLiteral("isVip")) != 0);
    if (row.contains(QStringLiteral("courseFreeSwitch")))
        course->setCourseFreeSwitch(row.value(QStringLiteral("courseFreeSwitch")) == QLatin1String("true"));
}

// A lesson the homework holds already: its done flag, learned seconds and flags.
void refreshLesson(CourseRecord* course, const taskStringMap& row)
{
    if (row.contains(kZuoyeStatus))
        course->setZuoyeStatus(intOf(row, kZuoyeStatus) != 0);
    if (row.contains(kWatchTime)) {
        // A learned lesson counts in full; otherwise the seconds never go down.
        course->setLearnedSeconds(course->getLearned() ? course->getCourseSeconds()
                                                       : qMax(course->getLearnedSeconds(), secondsOf(row, kWatchTime)));
    }
    setLessonFlags(course, row);
}

CourseRecord* newLesson(const QString& lessonId, const taskStringMap& row)
{
    auto* course = new CourseRecord();
    course->setId(lessonId);
    auto text = [&row](const char* key, void (CourseRecord::*set)(const QString&), CourseRecord* c) {
        const QString name = QString::fromLatin1(key);
        if (row.contains(name))
            (c->*set)(row.value(name));
    };
    text("kpointName", &CourseRecord::setName, course);
    text("chapterName", &CourseRecord::setChapterName, course);
    text("coursePlateId", &CourseRecord::setCoursePlateId, course);
    text("gradeId", &CourseRecord::setGradeId, course);
    text("cover", &CourseRecord::setCover, course);
    text("chapterId", &CourseRecord::setChapterId, course);
    if (row.contains(QStringLiteral("coursewareType"))) {
        // 1 for the course-ware, plus 2 for the answer sheet.
        const int ware = intOf(row, QStringLiteral("coursewareType")) > 0 ? 1 : 0;
        const int answer = intOf(row, QStringLiteral("coursewareAnswerType")) > 0 ? 2 : 0;
        course->setCoursewareType(ware + answer);
    }
    if (row.contains(QStringLiteral("curriculumType")))
        course->setCurriculumType(intOf(row, QStringLiteral("curriculumType")));
    setLessonFlags(course, row);
    if (row.contains(kKpointTime))
        course->setCourseSeconds(secondsOf(row, kKpointTime));
    if (row.contains(kZuoyeStatus))
        course->setZuoyeStatus(intOf(row, kZuoyeStatus) != 0);
    if (row.contains(kWatchTime))
        course->setLearnedSeconds(secondsOf(row, kWatchTime));
    return course;
}

// The learned seconds of a new homework lesson: a done lesson counts in full; otherwise the
// larger of the watched seconds and what this device stored for the lesson in this homework (a
// first sighting stores the watched seconds).
void settleNewLesson(CourseRecord* course, const taskStringMap& row, const QString& zuoyeId, SqliteDb& db)
{
    const qint64 watched = secondsOf(row, kWatchTime);
    if (course->getZuoyeStatus()) {
        course->setLearned(true);
        course->setLearnedSeconds(secondsOf(row, kKpointTime));
        return;
    }
    const qint64 stored = db.selectWorkCourseLearnedSeconds(course->getId(), zuoyeId);
    if (stored == -1) {
        db.insertWorkCourseInfo({ course->getId(), QString::number(watched), zuoyeId, row.value(kDetailsId) });
        course->setLearnedSeconds(watched);
    } else {
        course->setLearnedSeconds(qMax(stored, watched));
    }
}

} // namespace

// --- requests ---

void ContextTask::loadClassList(bool post)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    if (!post)
        return;
    self->post(TaskType::LoadClassList, {}, true);
}

void ContextTask::loadClassWorkList(const QString& classId, int zuoyeStatus, int pageNum, int pageSize)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    self->post(TaskType::LoadClassWorkList,
               { classId, QString::number(zuoyeStatus), QString::number(pageNum), QString::number(pageSize) }, false);
}

void ContextTask::loadClassWorkDetailList(const QString& studentId, const QString& zuoyeId)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    self->currentZuoyeId = zuoyeId;
    self->requestedZuoyeId = zuoyeId;
    self->post(TaskType::LoadClassWorkDetailList, { zuoyeId, studentId }, false);
}

void ContextTask::submitClassWork(const QString& zuoyeId, const QStringList& values)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    self->currentZuoyeId = zuoyeId;
    self->post(TaskType::SubmitClassWork, values, false);
}

void ContextTask::clearClassWork()
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    self->currentZuoyeId.clear();
    self->requestedZuoyeId.clear();
    if (!self->classWorkMap || self->classWorkMap->keys().isEmpty())
        return;
    retiredStores().append(self->classWorkMap);
    self->classWorkMap = new ClassWorkMap();
}

// --- replies ---

void ContextTask::slotLoadClassList(bool ok, QString, QList<QMap<QString, QString>> rows)
{
    QList<QStringList> classes;
    if (ok) {
        // Each text keeps its place: a class without a head teacher must not show its name as
        // the teacher's.
        for (const taskStringMap& row : rows)
            classes << QStringList { row.value(QStringLiteral("classId")), row.value(QStringLiteral("banzhuren")),
                                     row.value(QStringLiteral("classFullName")) };
    }
    emit sigClassListInfo(ok, classes);
}

void ContextTask::slotLoadClassWorkList(bool ok, QString, QStringList info, taskMapList rows)
{
    const QString classId = info.value(0);
    if (!ok) {
        emit sigClassWorkListInfo(false, {}, classId);
        return;
    }
    QStringList ids;
    {
        QMutexLocker lock(&contextLock());
        ClassWorkMap* works = classWorkMap;
        for (const taskStringMap& row : rows) {
            const QString zuoyeId = row.value(kZuoyeId);
            if (zuoyeId.isEmpty())
                continue;  // no homework without an id
            const bool known = works->withRecord(zuoyeId, [&row](ClassWorkRecord* work) {
                if (!work)
                    return false;
                refreshWork(work, row);
                return true;
            });
            if (known) {
                ids << zuoyeId;
                continue;
            }
            ClassWorkRecord* work = newWork(zuoyeId, classId, row);
            if (works->insert(work) == 1)
                ids << zuoyeId;
            else
                delete work;
        }
    }
    emit sigClassWorkListInfo(true, ids, classId);
}

void ContextTask::slotLoadClassWorkDetailList(bool ok, QString, QString zuoyeId, taskMapList rows)
{
    QStringList ids;
    {
        QMutexLocker lock(&contextLock());
        // The reply of the last details request (or of one nobody asked for here) makes its
        // homework current; an older one, overtaken by a later question, does not.
        if (requestedZuoyeId.isEmpty() || requestedZuoyeId == zuoyeId)
            currentZuoyeId = zuoyeId;
        if (!ok) {
            lock.unlock();
            emit sigClassWorkDetailListInfo(false, {}, zuoyeId);
            return;
        }
        ClassWorkMap* works = classWorkMap;
        if (works->value(zuoyeId) && !rows.isEmpty()) {
            SqliteDb db;
            for (const taskStringMap& row : rows) {
                const QString lessonId = row.value(kKpointId);
                if (lessonId.isEmpty())
                    continue;  // no lesson (and no stored row) without an id
                const bool known = works->withRecord(zuoyeId, [&](ClassWorkRecord* work) {
                    CourseRecord* course = work ? work->courseRecord(lessonId) : nullptr;
                    if (!course)
                        return false;
                    refreshLesson(course, row);
                    return true;
                });
                if (known) {
                    ids << lessonId;
                    continue;
                }
                // Made and settled outside the store's mutex (the database is asked), then added.
                CourseRecord* course = newLesson(lessonId, row);
                settleNewLesson(course, row, zuoyeId, db);
                const bool added = works->withRecord(zuoyeId, [&](ClassWorkRecord* work) {
                    if (!work || work->insertCourse(course) != 1)
                        return false;
                    if (row.contains(kDetailsId))
                        work->setDetailsId(lessonId, row.value(kDetailsId));
                    return true;
                });
                if (added)
                    ids << lessonId;
                else
                    delete course;
            }
        }
    }
    emit sigClassWorkDetailListInfo(true, ids, zuoyeId);
}

void ContextTask::slotSubmitClassWork(bool ret, QString str)
{
    emit sigSubmitClassWork(ret, str);
}
