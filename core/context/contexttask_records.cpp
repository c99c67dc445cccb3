// Questions about single lessons by lesson id: today's list ("record"), the last course list
// ("list"), the offline cache and the lessons of the current homework; and the two flushes that
// write the learned seconds of today's and the homework lessons into the local database.
//
// Every lookup reads its field under the lock of the map it looks in, so a getter called on a
// worker thread never reads a record that a reply on the GUI thread has just removed. Where the
// context lock is taken as well, it is taken first.
#include "core/context/contexttask.h"

#include "core/store/cacherecord.h"
#include "core/store/connectionpool.h"
#include "core/store/courserecord.h"
#include "core/store/guardedmap.h"
#include "core/store/sqlitedb.h"
#include "learning/store/classworkmap.h"
#include "learning/store/classworkrecord.h"

#include <QMutexLocker>

namespace {

// Runs read(record) under the map's lock when the map holds the lesson; false when it does not.
template <typename T, typename R, typename F>
bool findIn(GuardedMap<T>* map, const QString& id, R* out, F read)
{
    // A map that does not exist yet counts as one without the lesson. *out stays untouched on
    // every false return, which is what lets callers preset a fallback in it.
    if (!map)
        return false;
    // The record pointer is valid only inside this call, while the map's lock is held; read must
    // hand back a copy of what it needs, not the pointer.
    return map->withValue(id, [&](T* record) {
        if (!record)
            return false;
        *out = read(record);
        // True means the lesson was found, whatever the value: an empty name or 0 seconds is still
        // an answer and ends a search over several maps.
        return true;
    });
}

// The same for a lesson of a homework, under the homework map's lock.
template <typename R, typename F>
bool findInWork(ClassWorkMap* works, const QString& zuoyeId, const QString& id, R* out, F read)
{
    if (!works)
        return false;
    return works->withRecord(zuoyeId, [&](ClassWorkRecord* work) {
        // Two steps under one lock: the homework by zuoyeId, then the lesson inside it. A lesson
        // that is in another homework only is not found.
        CourseRecord* course = work ? work->courseRecord(id) : nullptr;
        if (!course)
            return false;
        *out = read(course);
        return true;
    });
}

// The value a lookup gives, or the fallback when the map lacks the lesson.
template <typename T, typename R, typename F>
R valueIn(GuardedMap<T>* map, const QString& id, R fallback, F read)
{
    R out = fallback;
    // The result is dropped on purpose: out still holds the fallback after a miss. A caller
    // therefore cannot tell a missing lesson from one whose value equals the fallback.
    findIn(map, id, &out, read);
    return out;
}

template <typename R, typename F>
R valueInWork(ClassWorkMap* works, const QString& zuoyeId, const QString& id, R fallback, F read)
{
    R out = fallback;
    findInWork(works, zuoyeId, id, &out, read);
    return out;
}

// The values of a lesson that the flushes compare, copied under the lock they were read under.
struct Progress
{
    bool learned = false;
    qint64 learnedSeconds = 0;
    qint64 courseSeconds = 0;
};

Progress progressOf(const CourseRecord* record)
{
    // All three values are read in one call under the map's lock, so they belong to the same
    // moment. Three separate lookups could pair an old position with a new learned flag.
    return { record->getLearned(), record->getLearnedSeconds(), record->getCourseSeconds() };
}

} // namespace

// --- today's list ---

QString ContextTask::getRecordChapterName(const QString& id)
{
    return valueIn(instance()->learnRecordMap, id, QString(), [](CourseRecord* r) { return r->getChapterName(); });
}

qint64 ContextTask::getRecordCourseSeconds(const QString& id)
{
    // The fallback alone decides the result type: with a plain 0 it would be int, and the 64-bit
    // length would be narrowed.
    return valueIn(instance()->learnRecordMap, id, qint64(0), [](CourseRecord* r) { return r->getCourseSeconds(); });
}

bool ContextTask::isRecordCourseLearned(const QString& id)
{
    return valueIn(instance()->learnRecordMap, id, false, [](CourseRecord* r) { return r->getLearned(); });
}

// Sets the flag but not the position. At 200 of 600 seconds the lesson is then left out by
// copyCourseProgress(), so its stored seconds stay as they are until the position reaches 600. An
// unknown id is ignored.
void ContextTask::setRecordCourseLearned(const QString& id)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    bool done = false;
    findIn(self->learnRecordMap, id, &done, [](CourseRecord* r) {
        r->setLearned(true);
        return true;
    });
}

// --- the last course list ---

QString ContextTask::getListCourseName(const QString& id)
{
    return valueIn(instance()->courseListMap, id, QString(), [](CourseRecord* r) { return r->getName(); });
}

QString ContextTask::getListChapterId(const QString& id)
{
    return valueIn(instance()->courseListMap, id, QString(), [](CourseRecord* r) { return r->getChapterId(); });
}

// False also for a lesson that is not in the last course list, so it does not prove that the
// lesson is unbought. The free and vip getters below answer the same way.
bool ContextTask::isListCourseBuy(const QString& id)
{
    return valueIn(instance()->courseListMap, id, false, [](CourseRecord* r) { return r->getIsCourseBuy(); });
}

bool ContextTask::isListCourseFree(const QString& id)
{
    return valueIn(instance()->courseListMap, id, false, [](CourseRecord* r) { return r->getIsFree(); });
}

bool ContextTask::isListCourseVip(const QString& id)
{
    return valueIn(instance()->courseListMap, id, false, [](CourseRecord* r) { return r->getIsVip(); });
}

// --- several maps ---

QString ContextTask::getCourseName(const QString& id)
{
    ContextTask* self = instance();
    QString name;
    // Today's list is asked first, then the offline cache, then the course list. The first map
    // that holds the lesson answers, even with an empty name.
    if (findIn(self->learnRecordMap, id, &name, [](CourseRecord* r) { return r->getName(); }))
        return name;
    if (findIn(self->cacheMap, id, &name, [](CacheRecord* r) { return r->getName(); }))
        return name;
    return valueIn(self->courseListMap, id, QString(), [](CourseRecord* r) { return r->getName(); });
}

int ContextTask::getCoursewareType(const QString& id)
{
    ContextTask* self = instance();
    // Held over all three lookups, so a reply that changes today's list under this lock cannot do
    // so between two of them.
    QMutexLocker lock(&contextLock());
    int type = 0;
    if (findIn(self->learnRecordMap, id, &type, [](CourseRecord* r) { return r->getCoursewareType(); }))
        return type;
    if (findIn(self->cacheMap, id, &type, [](CacheRecord* r) { return r->getWareType(); }))
        return type;
    return valueIn(self->courseListMap, id, 0, [](CourseRecord* r) { return r->getCoursewareType(); });
}

qint64 ContextTask::getLearnedSeconds(const QString& id)
{
    ContextTask* self = instance();
    qint64 seconds = 0;
    if (findIn(self->learnRecordMap, id, &seconds, [](CourseRecord* r) { return r->getLearnedSeconds(); }))
        return seconds;
    return valueIn(self->courseListMap, id, qint64(0), [](CourseRecord* r) { return r->getLearnedSeconds(); });
}

// Follows the same order as getLearnedSeconds(), so a value set here is read back from the same
// record. Only one record changes: when today's list holds the lesson, its copy in the course list
// keeps the old position.
void ContextTask::setLearnedSeconds(const QString& id, qint64 seconds)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    auto set = [seconds](CourseRecord* r) {
        r->setLearnedSeconds(seconds);
        return true;
    };
    bool done = false;
    if (!findIn(self->learnRecordMap, id, &done, set))
        findIn(self->courseListMap, id, &done, set);
}

qint64 ContextTask::getCourseSeconds(const QString& id, int listType)
{
    ContextTask* self = instance();
    auto length = [](CourseRecord* r) { return r->getCourseSeconds(); };
    switch (listType) {
    case 0: {
        // Preset for the lookup below, which overwrites it only on a hit: 600 here and 620 in the
        // course list give 620, while a lesson missing there keeps 600.
        qint64 seconds = valueIn(self->learnRecordMap, id, qint64(0), length);
        findIn(self->courseListMap, id, &seconds, length);  // the course list's length wins
        return seconds;
    }
    case 1:
        return valueIn(self->cacheMap, id, qint64(0), [](CacheRecord* r) { return r->getTotalTime(); });
    case 3:
        return valueInWork(self->classWorkMap, self->currentZuoyeId, id, qint64(0), length);
    default:
        return valueIn(self->courseListMap, id, qint64(0), length);
    }
}

QString ContextTask::getPlateId(const QString& id, bool searchAll)
{
    ContextTask* self = instance();
    auto plate = [](CourseRecord* r) { return r->getCoursePlateId(); };
    QString plateId;
    // The lookup stands left of || so that it runs in either case. Without searchAll a miss ends
    // here with an empty text; with it the cache, today's list and the current homework follow in
    // that order.
    if (findIn(self->courseListMap, id, &plateId, plate) || !searchAll)
        return plateId;
    if (findIn(self->cacheMap, id, &plateId, [](CacheRecord* r) { return r->getPlateId(); }))
        return plateId;
    if (findIn(self->learnRecordMap, id, &plateId, plate))
        return plateId;
    return valueInWork(self->classWorkMap, self->currentZuoyeId, id, QString(), plate);
}

qint64 ContextTask::getSavedLearnedSeconds(const QString& id)
{
    // Reads the database, not the maps, so it can lag behind the position in memory until the next
    // flush. The reply for today's list takes a negative result as a lesson without a stored row.
    return SqliteDb().selectCourseLearnedSeconds(id);
}

// --- the current homework ---

QString ContextTask::getWorkCourseName(const QString& id)
{
    ContextTask* self = instance();
    return valueInWork(self->classWorkMap, self->currentZuoyeId, id, QString(), [](CourseRecord* r) { return r->getName(); });
}

qint64 ContextTask::getWorkCourseSeconds(const QString& id)
{
    ContextTask* self = instance();
    return valueInWork(self->classWorkMap, self->currentZuoyeId, id, qint64(0),
                       [](CourseRecord* r) { return r->getCourseSeconds(); });
}

qint64 ContextTask::getWorkLearnedSeconds(const QString& id)
{
    ContextTask* self = instance();
    return valueInWork(self->classWorkMap, self->currentZuoyeId, id, qint64(0),
                       [](CourseRecord* r) { return r->getLearnedSeconds(); });
}

// Changes the position in memory only. The next homework flush writes it, and sets the learned
// flag once a position that reached the length has been stored.
void ContextTask::setWorkLearnedSeconds(const QString& id, qint64 seconds)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    bool done = false;
    findInWork(self->classWorkMap, self->currentZuoyeId, id, &done, [seconds](CourseRecord* r) {
        r->setLearnedSeconds(seconds);
        return true;
    });
}

bool ContextTask::isWorkCourseLearned(const QString& id)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    return valueInWork(self->classWorkMap, self->currentZuoyeId, id, false, [](CourseRecord* r) { return r->getLearned(); });
}

// Not the opposite of isWorkCourseLearned(): for a lesson the current homework lacks, both are
// false.
bool ContextTask::isWorkCourseUnlearned(const QString& id)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    return valueInWork(self->classWorkMap, self->currentZuoyeId, id, false, [](CourseRecord* r) { return !r->getLearned(); });
}

int ContextTask::setWorkCourseLearned(const QString& id, bool learned)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    // 1 when the lesson was found and its flag set to either value, -1 when it was not.
    return valueInWork(self->classWorkMap, self->currentZuoyeId, id, -1, [learned](CourseRecord* r) {
        r->setLearned(learned);
        return 1;
    });
}

bool ContextTask::isWorkCourseFree(const QString& id)
{
    ContextTask* self = instance();
    return valueInWork(self->classWorkMap, self->currentZuoyeId, id, false, [](CourseRecord* r) { return r->getIsFree(); });
}

bool ContextTask::isWorkCourseFreeSwitch(const QString& id)
{
    ContextTask* self = instance();
    return valueInWork(self->classWorkMap, self->currentZuoyeId, id, false,
                       [](CourseRecord* r) { return r->getCourseFreeSwitch(); });
}

bool ContextTask::isWorkCourseVip(const QString& id)
{
    ContextTask* self = instance();
    return valueInWork(self->classWorkMap, self->currentZuoyeId, id, false, [](CourseRecord* r) { return r->getIsVip(); });
}

QStringList ContextTask::getWorkCourseInfo(const QString& id, const QString& zuoyeId)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    return self->classWorkMap ? self->classWorkMap->courseInfo(id, zuoyeId) : QStringList();
}

QStringList ContextTask::getWorkInfo(const QString& zuoyeId)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    return self->classWorkMap ? self->classWorkMap->classWorkInfo(zuoyeId) : QStringList();
}

qint64 ContextTask::getWorkSavedSeconds(const QString& zuoyeId, const QString& id)
{
    return instance()->readWorkSavedSeconds(zuoyeId, id);
}

qint64 ContextTask::getCurrentWorkSavedSeconds(const QString& id)
{
    ContextTask* self = instance();
    return self->readWorkSavedSeconds(self->currentZuoyeId, id);
}

qint64 ContextTask::readWorkSavedSeconds(const QString& zuoyeId, const QString& id) const
{
    // The lesson id goes first here but second in this method's own parameters. Both are texts, so
    // the compiler would not notice a swap.
    return SqliteDb().selectWorkCourseLearnedSeconds(id, zuoyeId);
}

// --- flushes (the lesson window's flush thread, every 2000 ms) ---

void ContextTask::copyCourseProgress(LearnFlushRows* rows)
{
    // Takes no context lock itself: the callers hold it, since learnRecordIds is a plain list that
    // the map's own lock does not cover.
    rows->userId = ConnectionPool::userId();
    for (const QString& id : learnRecordIds) {
        Progress p;
        if (!findIn(learnRecordMap, id, &p, progressOf))
            continue;
        // A learned lesson keeps its stored value until it has been played to its length.
        if (p.learned && p.learnedSeconds < p.courseSeconds)
            continue;
        rows->courses.append({ id, p.learnedSeconds });
    }
}

// The returned flags run parallel to rows->works, so the caller must pass rows whose works are
// still empty, and each row appended needs its flag. Otherwise markWorkLessonsLearned() would mark
// the wrong lessons.
QList<bool> ContextTask::copyWorkProgress(LearnFlushRows* rows)
{
    QList<bool> reachedLength;
    rows->userId = ConnectionPool::userId();
    ClassWorkMap* works = classWorkMap;
    if (!works)
        return reachedLength;
    for (const QString& zuoyeId : works->keys()) {
        bool exists = false;
        // The ids are copied out so that the lessons are looked up after this call has let go of
        // the map's lock. A homework removed since keys() was read is skipped.
        const QStringList lessonIds = works->withRecord(zuoyeId, [&exists](ClassWorkRecord* work) {
            exists = work != nullptr;
            return work ? work->getCourseIds() : QStringList();
        });
        if (!exists)
            continue;
        for (const QString& id : lessonIds) {
            Progress p;
            if (!findInWork(works, zuoyeId, id, &p, progressOf))
                continue;
            // A learned lesson is written with its full length, even when a replay stands at 200
            // of 600 seconds: the row gets 600. Unlearned, it would get 200.
            rows->works.append(WorkSecondsRow { id, zuoyeId, p.learned ? p.courseSeconds : p.learnedSeconds });
            reachedLength.append(!p.learned && p.learnedSeconds >= p.courseSeconds);
        }
    }
    return reachedLength;
}

void ContextTask::markWorkLessonsLearned(const QList<WorkSecondsRow>& rows, const QList<qint64>& stored,
                                         const QList<bool>& reachedLength)
{
    QMutexLocker lock(&contextLock());
    for (int i = 0; i < rows.size() && i < stored.size() && i < reachedLength.size(); ++i) {
        // A row stored as -1 is not marked. The lesson stays unlearned, so the next flush finds it
        // at its length again and retries.
        if (!reachedLength.at(i) || stored.at(i) == -1)
            continue;
        bool done = false;
        // Looked up anew by its ids, because the context lock was free during the write and the
        // lesson may be gone; then nothing happens.
        findInWork(classWorkMap, rows.at(i).workId, rows.at(i).courseId, &done, [](CourseRecord* r) {
            r->setLearned(true);
            return true;
        });
    }
}

// What to write is copied under the locks, which the lesson window takes on every tick; the rows
// are written after they are released.

void ContextTask::saveAllLearnedSeconds()
{
    ContextTask* self = instance();
    // Held from the copy to the end of the write, so that two flushes cannot overlap and an older
    // copy cannot overwrite newer seconds. It is taken before the context lock.
    QMutexLocker order(&flushLock());
    LearnFlushRows rows;
    {
        QMutexLocker lock(&contextLock());
        self->copyCourseProgress(&rows);
    }
    SqliteDb().saveLearnFlush(rows);
}

void ContextTask::saveWorkLearnedSeconds()
{
    ContextTask* self = instance();
    QMutexLocker order(&flushLock());
    LearnFlushRows rows;
    QList<bool> reachedLength;
    {
        QMutexLocker lock(&contextLock());
        reachedLength = self->copyWorkProgress(&rows);
    }
    const LearnFlushResult result = SqliteDb().saveLearnFlush(rows);
    // Runs after the write because only the stored results show which lessons may be marked; it
    // takes the context lock again by itself.
    self->markWorkLessonsLearned(rows.works, result.storedWorkSeconds, reachedLength);
}

bool ContextTask::flushLearning(bool withHomework)
{
    ContextTask* self = instance();
    QMutexLocker order(&flushLock());
    LearnFlushRows rows;
    // Copied before the context lock is taken: copyLearnDays() takes and releases the
    // learning-time lock, so the two are not held together here.
    rows.days = self->copyLearnDays();
    QList<bool> reachedLength;
    {
        // One copy under one lock: today's and the homework's positions of the same user.
        QMutexLocker lock(&contextLock());
        self->copyCourseProgress(&rows);
        if (withHomework)
            reachedLength = self->copyWorkProgress(&rows);
    }
    const LearnFlushResult result = SqliteDb().saveLearnFlush(rows);
    if (withHomework)
        self->markWorkLessonsLearned(rows.works, result.storedWorkSeconds, reachedLength);
    // Reports only whether the learning days were written; the outcome for lesson positions is not
    // part of it.
    return result.daysWritten;
}
