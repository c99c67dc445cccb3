#pragma once

#include <QString>

// One lesson as the service lists it: in a course list of the catalogue, in today's must-learn
// list or in a class homework. Created with new and handled by pointer; owned by the map or the
// homework record that holds it.
class CourseRecord
{
public:
    CourseRecord();
    ~CourseRecord();

    QString getId() const { return id; }
    void setId(const QString& v) { id = v; }
    QString getChapterName() const { return chapterName; }
    void setChapterName(const QString& v) { chapterName = v; }
    QString getName() const { return name; }
    void setName(const QString& v) { name = v; }
    QString getCover() const { return cover; }
    void setCover(const QString& v) { cover = v; }
    QString getGradeId() const { return gradeId; }
    void setGradeId(const QString& v) { gradeId = v; }
    QString getCoursePlateId() const { return coursePlateId; }
    void setCoursePlateId(const QString& v) { coursePlateId = v; }
    QString getChapterId() const { return chapterId; }
    void setChapterId(const QString& v) { chapterId = v; }
    QString getKnowledgeId() const { return knowledgeId; }
    void setKnowledgeId(const QString& v) { knowledgeId = v; }
    qint64 getCourseSeconds() const { return courseSeconds; }
    void setCourseSeconds(qint64 v) { courseSeconds = v; }
    qint64 getLearnedSeconds() const { return learnedSeconds; }
    void setLearnedSeconds(qint64 v) { learnedSeconds = v; }
    int getCurriculumType() const { return curriculumType; }
    void setCurriculumType(int v) { curriculumType = v; }
    int getCoursewareType() const { return coursewareType; }
    void setCoursewareType(int v) { coursewareType = v; }
    bool getZuoyeStatus() const { return zuoyeStatus; }
    void setZuoyeStatus(bool v) { zuoyeStatus = v; }
    bool getLearned() const { return learned; }
    void setLearned(bool v) { learned = v; }
    bool getIsCourseBuy() const { return isCourseBuy; }
    void setIsCourseBuy(bool v) { isCourseBuy = v; }
    bool getIsFree() const { return isFree; }
    void setIsFree(bool v) { isFree = v; }
    bool getIsVip() const { return isVip; }
    void setIsVip(bool v) { isVip = v; }
    bool getCourseFreeSwitch() const { return courseFreeSwitch; }
    void setCourseFreeSwitch(bool v) { courseFreeSwitch = v; }

private:
    QString id;
    QString chapterName;
    QString name;
    QString cover;
    QString gradeId;
    QString coursePlateId;
    QString chapterId;
    QString knowledgeId;
    qint64 courseSeconds;
    qint64 learnedSeconds;
    int curriculumType;    // 1 video, 2 audio, -1 not given
    int coursewareType;    // 0 none, 1 course-ware, 2 answer course-ware only, 3 both
    bool zuoyeStatus;
    bool learned;
    bool isCourseBuy;
    bool isFree;
    bool isVip;
    bool courseFreeSwitch;
};
