/*
 * Looks up and copies out homework data under one mutex. The info methods return plain strings
 * gathered while the lock is held, whereas value and courseRecord hand out pointers that outlive
 * it.
 */
#include "learning/store/classworkmap.h"

#include "core/store/courserecord.h"

// Takes no lock, so no other thread may still be using the map.
ClassWorkMap::~ClassWorkMap()
{
    qDeleteAll(m_records);
}

ClassWorkRecord* ClassWorkMap::value(const QString& zuoyeId) const
{
    QMutexLocker lock(&m_mutex);
    return m_records.value(zuoyeId, nullptr);
}

// From a successful insert on, the map owns the record and deletes it in its destructor.
int ClassWorkMap::insert(ClassWorkRecord* record)
{
    if (!record)
        return -1;
    QMutexLocker lock(&m_mutex);
    const QString id = record->getZuoyeId();
    // QMap::insert would replace a record held under the same id, and the old one would never be
    // deleted; pointers already handed out also rely on it staying.
    if (id.isEmpty() || m_records.contains(id))
        return -1;
    m_records.insert(id, record);
    return 1;
}

CourseRecord* ClassWorkMap::courseRecord(const QString& lessonId, const QString& zuoyeId) const
{
    QMutexLocker lock(&m_mutex);
    const ClassWorkRecord* work = m_records.value(zuoyeId, nullptr);
    return work ? work->courseRecord(lessonId) : nullptr;
}

QStringList ClassWorkMap::keys() const
{
    QMutexLocker lock(&m_mutex);
    return m_records.keys();
}

QStringList ClassWorkMap::courseInfo(const QString& lessonId, const QString& zuoyeId) const
{
    QMutexLocker lock(&m_mutex);
    const ClassWorkRecord* work = m_records.value(zuoyeId, nullptr);
    const CourseRecord* course = work ? work->courseRecord(lessonId) : nullptr;
    // A lesson is found only through its homework, so this check covers work as well, which is
    // used again below.
    if (!course)
        return {};
    return { course->getId(),
             course->getName(),
             course->getChapterName(),
             QString::number(course->getCourseSeconds()),
             QString::number(course->getLearnedSeconds()),
             course->getZuoyeStatus() ? QStringLiteral("1") : QStringLiteral("0"),
             work->getDetailsId(lessonId) };
}

QStringList ClassWorkMap::classWorkInfo(const QString& zuoyeId) const
{
    QMutexLocker lock(&m_mutex);
    const ClassWorkRecord* work = m_records.value(zuoyeId, nullptr);
    if (!work)
        return {};
    return { work->getZuoyeId(),
             work->getZuoyeName(),
             work->getTeacherName(),
             QString::number(work->getFinishedCount()),
             QString::number(work->getAllCount()),
             work->getEndTime(),
             work->getStudentId() };
}
