// Learning record of the learning page: today's must-learn list (kept as lesson records that the
// lesson window reads), the seven-day chart, removing lessons from today's list, the play
// progress heartbeat, and the upload of the learning seconds of past days after each sign-in.
#include "core/context/contexttask.h"

#include "api/task.h"
#include "core/store/courserecord.h"
#include "core/store/guardedmap.h"
#include "core/store/sqlitedb.h"

#include <QMutexLocker>

namespace {

// Course-ware of a lesson of today's list: 0 none, 1 course-ware, 2 answer sheet only, 3 both.
// Only a row that names its course-ware type has any.
int coursewareTypeOf(const taskStringMap& row)
{
    if (!row.contains(QStringLiteral("coursewareType")))
        return 0;
    int type = row.value(QStringLiteral("coursewareType")).toInt() > 0 ? 1 : 0;
    if (row.value(QStringLiteral("coursewareAnswerType")).toInt() > 0)
        type = type == 1 ? 3 : 2;
    return type;
}

// A lesson record from a row of today's list, without its learned state.
CourseRecord* recordOf(const taskStringMap& row)
{
    auto* record = new CourseRecord();
    record->setCourseSeconds(qint64(row.value(QStringLiteral("courseSeconds")).toInt()));
    record->setId(row.value(QStringLiteral("id")));
    const auto copy = [&row, record](const char* key, void (CourseRecord::*set)(const QString&)) {
        const QString name = QString::fromLatin1(key);
        if (row.contains(name))
            (record->*set)(row.value(name));
    };
    copy("chapterName", &CourseRecord::setChapterName);
    copy("name", &CourseRecord::setName);
    copy("gradeId", &CourseRecord::setGradeId);
    copy("coursePlateId", &CourseRecord::setCoursePlateId);
    copy("cover", &CourseRecord::setCover);
    record->setCoursewareType(coursewareTypeOf(row));
    if (row.contains(QStringLiteral("curriculumType")))
        record->setCurriculumType(row.value(QStringLiteral("curriculumType")).toInt());
    return record;
}

} // namespace

// --- operations ---

void ContextTask::loadTodayLearnList(bool post)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    if (!post)
        return;
    self->post(TaskType::LoadTodayLearnList, {}, true);
}

void ContextTask::loadSevenDayLearn(bool post)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    if (!post)
        return;
    self->post(TaskType::LoadSevenDayLearn, {}, true);
}

void ContextTask::deleteTodayLearnCourse(const QStringList& lessonIds)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    self->post(TaskType::DeleteTodayLearnCourse, lessonIds, false);
}

void ContextTask::learnHeartbeat(const QString& lessonId, const QString& plateId, int position, int length)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    self->post(TaskType::LearnHeartbeat, { lessonId, plateId, QString::number(position), QString::number(length) },
               false);
}

void ContextTask::uploadTodayLearn(bool post)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    if (!post)
        return;
    self->post(TaskType::UpdateTodayLearn, {}, true);
}

// Takes no lock: called by the list reply while it holds the context lock.
void ContextTask::insertCourseLearnedSeconds(const QString& lessonId)
{
    SqliteDb().insertCourseInfo({ lessonId, QStringLiteral("0") });
}

// --- replies ---

void ContextTask::slotLoadTodayLearnListReply(bool ok, QString, QList<QMap<QString, QString>> rows)
{
    QStringList ids;
    {
        // The lesson window's flush thread walks the ids and records under this lock.
        QMutexLocker lock(&contextLock());
        learnRecordIds.clear();
        if (ok) {
            SqliteDb db;
            for (const taskStringMap& row : rows) {
                const QString id = row.value(QStringLiteral("id"));
                if (learnRecordMap->value(id)) {
                    learnRecordIds << id;  // a record already held is not refreshed
                    continue;
                }
                CourseRecord* record = recordOf(row);
                const qint64 stored = db.selectCourseLearnedSeconds(id);
                if (stored < 0) {
                    insertCourseLearnedSeconds(id);
                    record->setLearnedSeconds(0);
                } else {
                    record->setLearnedSeconds(stored);
                    record->setLearned(stored >= record->getCourseSeconds());
                }
                if (learnRecordMap->insert(id, record) != 0) {
                    delete record;
                    continue;
                }
                learnRecordIds << id;
            }
        }
        ids = learnRecordIds;
    }
    emit sigTodayLearnInfo(ok, ids);
}

void ContextTask::slotLoadSevenDayLearnReply(bool ok, QString, QList<QMap<QString, QString>> rows)
{
    emit sigSevenDayLearnTime(ok, ok ? rows : QList<QMap<QString, QString>>());
}

void ContextTask::slotUpdateTodayLearnReply(bool ok, QString, QString uploaded)
{
    if (!ok)
        return;
    // Exactly the days the service took, and first out of the map, so that no flush in between
    // writes them back. A day that turned old after the upload was read stays for the next one.
    const QList<QStringList> days = Task::uploadedDaysOf(uploaded);
    if (days.isEmpty())
        return;
    removeUploadedLearnDays(days);
    SqliteDb().deleteOldTodayLearn(days);
}
