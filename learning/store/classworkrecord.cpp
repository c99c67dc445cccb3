/*
 * Holds a homework's lesson records in one map that owns them and the details ids in a second map
 * that is filled and read independently.
 */
#include "learning/store/classworkrecord.h"

#include "core/store/courserecord.h"

ClassWorkRecord::ClassWorkRecord()
    : finishedCount(0)
    , allCount(0)
{
}

ClassWorkRecord::~ClassWorkRecord()
{
    qDeleteAll(lessons);
}

int ClassWorkRecord::insertCourse(CourseRecord* course)
{
    if (!course)
        return -1;
    const QString id = course->getId();
    // A refused record stays out of the map, so the destructor does not delete what the caller
    // still owns.
    if (id.isEmpty() || lessons.contains(id))
        return -1;
    lessons.insert(id, course);
    return 1;
}

CourseRecord* ClassWorkRecord::courseRecord(const QString& lessonId) const
{
    return lessons.value(lessonId, nullptr);
}

QStringList ClassWorkRecord::getCourseIds() const
{
    return lessons.keys();
}

void ClassWorkRecord::setDetailsId(const QString& lessonId, const QString& detailsId)
{
    detailsIds.insert(lessonId, detailsId);
}

QString ClassWorkRecord::getDetailsId(const QString& lessonId) const
{
    return detailsIds.value(lessonId);
}
