#pragma once

#include <QString>

// State of a lesson in the offline cache (CacheRecord::cacheState and CacheInfo.cacheState).
enum CacheState : int {
    CacheNone = 0,          // not cached
    CacheDownloading = 1,   // a download task is running
    CachePaused = 2,        // paused, stopped by an error, or found running at sign-in
    CacheFinished = 3,      // downloaded and wrapped into ".zeb"
    CacheWaiting = 4        // queued for a download slot or its download address
};

// One entry of the offline cache, the in-memory mirror of a CacheInfo row. Its fields are read
// and written only under the cache map's mutex.
class CacheRecord
{
public:
    CacheRecord();
    ~CacheRecord();

    QString getCourseId() const { return courseId; }
    void setCourseId(const QString& v) { courseId = v; }
    QString getGradeId() const { return gradeId; }
    void setGradeId(const QString& v) { gradeId = v; }
    QString getPlateId() const { return plateId; }
    void setPlateId(const QString& v) { plateId = v; }
    QString getChapterName() const { return chapterName; }
    void setChapterName(const QString& v) { chapterName = v; }
    QString getName() const { return name; }
    void setName(const QString& v) { name = v; }
    QString getPlayPath() const { return playPath; }
    void setPlayPath(const QString& v) { playPath = v; }
    QString getTitlePath() const { return titlePath; }
    void setTitlePath(const QString& v) { titlePath = v; }
    QString getCoverUrl() const { return coverUrl; }
    void setCoverUrl(const QString& v) { coverUrl = v; }
    int getCacheState() const { return cacheState; }
    void setCacheState(int v) { cacheState = v; }
    qint64 getCacheFrame() const { return cacheFrame; }
    void setCacheFrame(qint64 v) { cacheFrame = v; }
    qint64 getTotalFrame() const { return totalFrame; }
    void setTotalFrame(qint64 v) { totalFrame = v; }
    qint64 getTotalTime() const { return totalTime; }
    void setTotalTime(qint64 v) { totalTime = v; }
    int getCurriculumType() const { return curriculumType; }
    void setCurriculumType(int v) { curriculumType = v; }
    int getWareType() const { return wareType; }
    void setWareType(int v) { wareType = v; }
    int getIsFree() const { return isFree; }
    void setIsFree(int v) { isFree = v; }
    QString getKnowledgeId() const { return knowledgeId; }
    void setKnowledgeId(const QString& v) { knowledgeId = v; }
    qint64 getOverTime() const { return overTime; }
    void setOverTime(qint64 v) { overTime = v; }

    // Learning stage of the grade in decimal: "1" for grades 1 to 6, "2" for 7 to 9, else "0".
    QString getLearnStage() const;

private:
    QString courseId;
    QString gradeId;
    QString plateId;
    QString chapterName;
    QString name;
    QString playPath;
    QString titlePath;
    QString coverUrl;
    int cacheState;
    qint64 cacheFrame;
    qint64 totalFrame;
    qint64 totalTime;
    int curriculumType;
    int wareType;
    int isFree;        // 0 today's-list lesson of plate "1", 1 no gate, 2 member-only until overTime
    QString knowledgeId;
    qint64 overTime;   // milliseconds since the epoch
};
