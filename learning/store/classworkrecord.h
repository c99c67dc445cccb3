#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class CourseRecord;

// One class homework: its texts and counts as the service sends them, its lessons (owned
// CourseRecords keyed by lesson id) and per lesson the id of its entry in the homework. No lock
// of its own: a record held by a ClassWorkMap is changed only under that map's mutex.
class ClassWorkRecord
{
public:
    ClassWorkRecord();
    ~ClassWorkRecord();   // deletes every lesson record
    ClassWorkRecord(const ClassWorkRecord&) = delete;
    ClassWorkRecord& operator=(const ClassWorkRecord&) = delete;

    QString getZuoyeId() const { return zuoyeId; }
    void setZuoyeId(const QString& v) { zuoyeId = v; }
    QString getZuoyeName() const { return zuoyeName; }
    void setZuoyeName(const QString& v) { zuoyeName = v; }
    QString getTeacherName() const { return teacherName; }
    void setTeacherName(const QString& v) { teacherName = v; }
    int getFinishedCount() const { return finishedCount; }
    void setFinishedCount(int v) { finishedCount = v; }
    int getAllCount() const { return allCount; }
    void setAllCount(int v) { allCount = v; }
    QString getEndTime() const { return endTime; }
    void setEndTime(const QString& v) { endTime = v; }
    QString getStudentId() const { return studentId; }
    void setStudentId(const QString& v) { studentId = v; }
    QString getStudentZuoyeId() const { return studentZuoyeId; }
    void setStudentZuoyeId(const QString& v) { studentZuoyeId = v; }
    QString getClassId() const { return classId; }
    void setClassId(const QString& v) { classId = v; }

    // 1 added under the lesson's own id; -1 when that id is empty or present already (nothing
    // added; the caller keeps and deletes the record).
    int insertCourse(CourseRecord* course);
    CourseRecord* courseRecord(const QString& lessonId) const;   // null when absent
    QStringList getCourseIds() const;                            // ascending

    void setDetailsId(const QString& lessonId, const QString& detailsId);
    QString getDetailsId(const QString& lessonId) const;         // empty when none

private:
    QString zuoyeId;
    QString zuoyeName;
    QString teacherName;
    int finishedCount;
    int allCount;
    QString endTime;
    QString studentId;
    QString studentZuoyeId;
    QMap<QString, CourseRecord*> lessons;
    QMap<QString, QString> detailsIds;
    QString classId;
};
