// Course lists of the catalogue: the four requests a course card posts, and the replies that turn
// their lesson rows into the records of the course-list map and tell the windows which lessons
// the list holds.
#include "core/context/contexttask.h"

#include "core/store/courserecord.h"
#include "core/store/guardedmap.h"
#include "core/store/sqlitedb.h"

#include <QMutexLocker>
#include <QPair>

namespace {

typedef QMap<QString, QString> Row;

// sigSynchronousTutorCourseList spells its argument type in full; queued receivers and signal
// spies look the type up by that spelling, so it is registered under it as well.
const int kTutorEntriesType =
    qRegisterMetaType<QList<QMultiHash<QString, QString>>>("QList<QMultiHash<QString,QString> >");

// Decimal text as a number; 0 when it is not one.
int intOf(const QString& text)
{
    return text.toInt();
}

// Learned seconds of the signed-in pupil from the local database; a lesson without a stored
// value stays at 0 and not learned.
void applyLearnedSeconds(CourseRecord* record, SqliteDb& db)
{
    const qint64 stored = db.selectCourseLearnedSeconds(record->getId());
    if (stored == -1)
        return;
    record->setLearnedSeconds(stored);
    record->setLearned(stored >= record->getCourseSeconds());
}

// The fields that every kind of list takes from a row as they are.
void applyCommonFields(CourseRecord* record, const Row& row)
{
    record->setId(row.value(QStringLiteral("id")));
    record->setCourseSeconds(qint64(intOf(row.value(QStringLiteral("courseSeconds")))));
    const QPair<const char*, void (CourseRecord::*)(const QString&)> texts[] = {
        { "chapterName", &CourseRecord::setChapterName }, { "name", &CourseRecord::setName },
        { "gradeId", &CourseRecord::setGradeId },         { "coursePlateId", &CourseRecord::setCoursePlateId },
        { "cover", &CourseRecord::setCover },             { "knowledgeId", &CourseRecord::setKnowledgeId },
    };
    for (const auto& text : texts) {
        const QString key = QString::fromLatin1(text.first);
        if (row.contains(key))
            (record->*(text.second))(row.value(key));
    }
}

// One lesson of a chapter or synchronous-tutoring list, with the list's member and bought values.
CourseRecord* chapterRecord(const Row& row, int memberValue, int boughtValue)
{
    auto* record = new CourseRecord();
    applyCommonFields(record, row);
    if (row.contains(QStringLiteral("chapterId")))
        record->setChapterId(row.value(QStringLiteral("chapterId")));
    record->setIsCourseBuy(boughtValue > 0);
    record->setIsVip(memberValue > 0);
    const int isFree = intOf(row.value(QStringLiteral("isfree")));
    if (isFree == 1)
        record->setIsFree(true);
    else if (isFree == 2)
        record->setIsFree(false);
    if (row.contains(QStringLiteral("curriculumType")))
        record->setCurriculumType(intOf(row.value(QStringLiteral("curriculumType"))));
    if (row.contains(QStringLiteral("coursewareType"))) {
        int type = intOf(row.value(QStringLiteral("coursewareType"))) > 0 ? 1 : 0;
        if (intOf(row.value(QStringLiteral("coursewareAnswerType"))) > 0)
            type += 2;
        record->setCoursewareType(type);
    }
    return record;
}

// One lesson of a dictation or experts list: always bought, never free, an audio lesson.
CourseRecord* dictationRecord(const Row& row)
{
    auto* record = new CourseRecord();
    applyCommonFields(record, row);
    record->setIsCourseBuy(true);
    record->setIsFree(false);
    record->setCurriculumType(2);
    const bool hasWare = intOf(row.value(QStringLiteral("coursewareType"))) > 0
        || intOf(row.value(QStringLiteral("coursePlateId"))) == 8;
    record->setCoursewareType(hasWare ? 1 : 0);
    return record;
}

// Puts a record into the map; a lesson id held already keeps its first record.
bool insertRecord(GuardedMap<CourseRecord>* map, CourseRecord* record)
{
    if (map->insert(record->getId(), record) != 0) {
        delete record;
        return false;
    }
    return true;
}

// The chapter and synchronous-tutoring lists. Rows without an id carry the list's member and
// bought values (the header row comes first); the others become records. zFree and zKades are
// given for the chapter list only. Returns the ids added; parents receives (id, parentId) of
// every added lesson that names its directory entry.
QStringList fillChapterList(GuardedMap<CourseRecord>* map, const QList<Row>& rows, bool* zFree, QString* zKades,
                            QList<QPair<QString, QString>>* parents)
{
    SqliteDb db;
    QStringList ids;
    int memberValue = -1;
    int boughtValue = -1;
    for (const Row& row : rows) {
        const QString id = row.value(QStringLiteral("id"));
        if (id.isEmpty()) {
            if (row.contains(QStringLiteral("isVip")))
                memberValue = intOf(row.value(QStringLiteral("isVip")));
            if (row.contains(QStringLiteral("isCourseBuy")))
                boughtValue = intOf(row.value(QStringLiteral("isCourseBuy")));
            continue;
        }
        CourseRecord* record = chapterRecord(row, memberValue, boughtValue);
        applyLearnedSeconds(record, db);
        if (zFree && row.contains(QStringLiteral("zunxaingdingzhifree"))) {
            const bool free = intOf(row.value(QStringLiteral("zunxaingdingzhifree"))) > 0;
            if (free != *zFree) {
                *zFree = free;
                if (row.contains(QStringLiteral("zunxaingdingzhikades")))
                    *zKades = row.value(QStringLiteral("zunxaingdingzhikades"));
            }
        }
        if (!insertRecord(map, record))
            continue;
        ids << id;
        if (parents && row.contains(QStringLiteral("parentId")))
            parents->append({ id, row.value(QStringLiteral("parentId")) });
    }
    return ids;
}

} // namespace

// --- requests ---

void ContextTask::getCourseListByChapterId(const QString& courseId, const QString& chapterId, const QString& plateId,
                                           const QString& gradeId, int listForm)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    self->post(TaskType::GetCourseListByChapterId, { chapterId, plateId, gradeId, courseId, QString::number(listForm) },
               false);
}

void ContextTask::getShoppingCourseInfo(const QString& courseId, const QString& chapterId, const QString& dataType)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    self->post(TaskType::GetShoppingCourseInfo, { courseId, chapterId, dataType }, false);
}

void ContextTask::getDictationCourseList(const QString& courseId, const QString& chapterId, const QString& plateId,
                                         int flag)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    self->post(TaskType::GetDictationCourseList, { chapterId, courseId, QString::number(flag), plateId }, true);
}

void ContextTask::getExpertsList(const QString& courseId, const QString& chapterId, const QString& gradeId, int flag)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    self->post(TaskType::GetExpertsList, { courseId, chapterId, gradeId, QString::number(flag) }, false);
}

// --- replies (GUI thread; the course-list map's own lock guards each clear and insert) ---

void ContextTask::slotGetCourseListByChapterId(bool ok, QString text, QList<QMap<QString, QString>> rows, int mode)
{
    zunxaingdingzhiFree = false;
    zunxaingdingzhiKades.clear();
    if (mode == 0 || mode == 1)
        courseListMode = mode == 1;
    if (!ok) {
        emit sigCourseListByChapterID(false, text, {});
        return;
    }
    courseListMap->clear();
    const QStringList ids = fillChapterList(courseListMap, rows, &zunxaingdingzhiFree, &zunxaingdingzhiKades, nullptr);
    emit sigCourseListByChapterID(true, text, ids);
}

void ContextTask::slotGetDictationCourseListById(bool ok, QString text, QList<QMap<QString, QString>> rows)
{
    courseListMode = false;
    zunxaingdingzhiFree = false;
    zunxaingdingzhiKades.clear();
    if (!ok) {
        emit sigCourseListByChapterID(false, text, {});
        return;
    }
    courseListMap->clear();
    SqliteDb db;
    QStringList ids;
    for (const Row& row : rows) {
        const QString id = row.value(QStringLiteral("id"));
        if (id.isEmpty())
            continue;
        CourseRecord* record = dictationRecord(row);
        applyLearnedSeconds(record, db);
        if (insertRecord(courseListMap, record))
            ids << id;
    }
    emit sigCourseListByChapterID(true, text, ids);
}

void ContextTask::slotSynchronousTutorCourseList(bool ok, QString text, QList<QMap<QString, QString>> rows,
                                                 QList<QMap<QString, QString>> guidance, int mode)
{
    zunxaingdingzhiFree = false;
    zunxaingdingzhiKades.clear();
    if (mode == 0 || mode == 1)
        courseListMode = mode == 1;
    if (!ok) {
        emit sigSynchronousTutorCourseList(false, text, {});
        return;
    }
    courseListMap->clear();
    QList<QPair<QString, QString>> parents;
    fillChapterList(courseListMap, rows, nullptr, nullptr, &parents);

    QList<QMultiHash<QString, QString>> entries;
    for (const Row& entry : guidance) {
        QMultiHash<QString, QString> hash;
        if (entry.contains(QStringLiteral("guidanceTitle"))) {
            hash.insert(QStringLiteral("title"), entry.value(QStringLiteral("guidanceTitle")));
            hash.insert(QStringLiteral("guidanceId"), entry.value(QStringLiteral("guidanceId")));
        } else {
            hash.insert(QStringLiteral("title"), entry.value(QStringLiteral("name")));
            const QString entryId = entry.value(QStringLiteral("id"));
            for (const auto& pair : parents) {
                if (pair.second == entryId)
                    hash.insert(QStringLiteral("id"), pair.first);
            }
        }
        entries << hash;
    }
    emit sigSynchronousTutorCourseList(true, text, entries);
}
