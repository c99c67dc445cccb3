#pragma once

#include "learning/store/classworkrecord.h"

#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

class CourseRecord;

// The class homework of the pupil, keyed by homework id. Owns its records (deleted with the
// map); records are never removed while the program runs. One non-recursive mutex guards the
// map and everything the records hold: every operation takes it for its whole length, and
// whoever changes a record in the map does so inside withRecord.
class ClassWorkMap
{
public:
    ClassWorkMap() = default;
    ~ClassWorkMap();
    ClassWorkMap(const ClassWorkMap&) = delete;
    ClassWorkMap& operator=(const ClassWorkMap&) = delete;

    ClassWorkRecord* value(const QString& zuoyeId) const;   // null when absent
    // 1 added under its zuoyeId; -1 when that id is empty or held already (the caller deletes).
    int insert(ClassWorkRecord* record);
    // The lesson of a homework, or null when the map holds no such homework or lesson.
    CourseRecord* courseRecord(const QString& lessonId, const QString& zuoyeId) const;
    QStringList keys() const;   // ascending
    // Lesson id, lesson name, chapter name, length, learned seconds, "1"/"0" homework done,
    // homework-detail id; empty when the homework or the lesson is not held.
    QStringList courseInfo(const QString& lessonId, const QString& zuoyeId) const;
    // zuoyeId, zuoyeName, teacherName, finishedCount, allCount, endTime, studentId; empty when
    // the homework is not held.
    QStringList classWorkInfo(const QString& zuoyeId) const;

    // Runs fn(record) with the homework's record (null when absent) under the mutex and returns
    // what fn returns. No operation of this map may be called from inside fn.
    template <typename F>
    auto withRecord(const QString& zuoyeId, F&& fn) -> decltype(fn(static_cast<ClassWorkRecord*>(nullptr)))
    {
        QMutexLocker lock(&m_mutex);
        return fn(m_records.value(zuoyeId, nullptr));
    }

private:
    QMap<QString, ClassWorkRecord*> m_records;
    mutable QMutex m_mutex;
};
