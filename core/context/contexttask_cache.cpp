// The offline cache in the context: cache entries and their CacheInfo rows, the ".zeb" wrap of
// finished and paused downloads, the entries of a user at sign-in, playing a lesson from the
// cache, the lesson's cover picture and files fetched by address, and the requests of the
// downloads and local steps (types 11, 12, 26 and 27).
//
// No operation here takes the context lock. An entry is read or changed only inside
// GuardedMap::withValue; files, the database and signals are touched outside it, and an entry is
// looked up again before it is changed after such a step.
#include "core/context/contexttask.h"

#include "api/networkhelper.h"
#include "api/task.h"
#include "api/taskpool.h"
#include "core/store/cacherecord.h"
#include "core/store/courserecord.h"
#include "core/store/guardedmap.h"
#include "core/store/sqlitedb.h"
#include "core/store/storeclock.h"
#include "core/util/remotefilename.h"
#include "learning/store/classworkmap.h"
#include "learning/store/classworkrecord.h"
#include "learning/store/zebfile.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutexLocker>

namespace {

const QString kZebMark = QStringLiteral(".zeb");
const QString kNoCoverImage = QStringLiteral("videoNoCoverImage");

// What a new cache entry takes from the lesson's record.
struct LessonCopy
{
    bool found = false;
    QString gradeId;
    QString plateId;
    QString chapterName;
    QString name;
    QString cover;
    QString knowledgeId;
    qint64 courseSeconds = 0;
    int curriculumType = 0;
    int coursewareType = 0;
    bool isVip = false;
    bool isFree = false;
};

LessonCopy copyOf(const CourseRecord* r)
{
    LessonCopy c;
    if (!r)
        return c;
    c.found = true;
    c.gradeId = r->getGradeId();
    c.plateId = r->getCoursePlateId();
    c.chapterName = r->getChapterName();
    c.name = r->getName();
    c.cover = r->getCover();
    c.knowledgeId = r->getKnowledgeId();
    c.courseSeconds = r->getCourseSeconds();
    c.curriculumType = r->getCurriculumType();
    c.coursewareType = r->getCoursewareType();
    c.isVip = r->getIsVip();
    c.isFree = r->getIsFree();
    return c;
}

// What the play path of an entry needs, read in one go.
struct EntryCopy
{
    bool found = false;
    int state = CacheNone;
    int isFree = 0;
    qint64 overTime = 0;
    int curriculumType = 0;
    QString playPath;
    QString titlePath;
    QString coverUrl;
};

EntryCopy copyOf(const CacheRecord* r)
{
    EntryCopy c;
    if (!r)
        return c;
    c.found = true;
    c.state = r->getCacheState();
    c.isFree = r->getIsFree();
    c.overTime = r->getOverTime();
    c.curriculumType = r->getCurriculumType();
    c.playPath = r->getPlayPath();
    c.titlePath = r->getTitlePath();
    c.coverUrl = r->getCoverUrl();
    return c;
}

std::string localName(const QString& path)
{
    return path.toStdString();
}

void removeFileIfPresent(const QString& path)
{
    if (!path.isEmpty() && QFileInfo::exists(path))
        QFile::remove(path);
}

// The end of a cover-picture download. A picture is never empty: an empty body counts as a
// failed download and leaves no file behind, so the next request fetches it again.
void onCoverFetched(int code, QString message, QString filePath, void* userData)
{
    if (code == NetworkHelperCode::Ok && QFileInfo(filePath).size() <= 0) {
        QFile::remove(filePath);
        ContextTask::onCoursePictureFinished(NetworkHelperCode::ReplyError, QStringLiteral("Empty picture."), QString(),
                                             userData);
        return;
    }
    ContextTask::onCoursePictureFinished(code, message, filePath, userData);
}

// The local steps of the worker (types 11 and 12).
void saveCacheRowStep(const QString& lessonId)
{
    ContextTask::saveCacheRecord(lessonId, QString(), QString());
}

bool wrapCacheFileStep(const QString& lessonId)
{
    return ContextTask::wrapCacheFile(lessonId);
}

enum class WrapKind { Finished, Paused };

// Wraps the entry's plain play file p into p + ".zeb". Success: the entry names the ".zeb" file
// (state 3 finished, 2 paused), its row names it too, and p is deleted. Failure: p stays, and stays
// the entry's play file, with the entry paused, so that nothing of the download is lost and it
// can be wrapped or started again.
bool wrapEntry(GuardedMap<CacheRecord>* cacheMap, const QString& lessonId, WrapKind kind)
{
    const EntryCopy entry = cacheMap->withValue(lessonId, [](CacheRecord* r) { return copyOf(r); });
    if (!entry.found)
        return false;
    const QString plain = entry.playPath;
    if (plain.isEmpty())
        return false;
    if (plain.contains(kZebMark))
        return QFileInfo(plain).isFile();  // wrapped before; nothing changes

    const QString zeb = plain + kZebMark;
    const int result = wrapZebFile(localName(plain), localName(zeb));
    const int settledState = kind == WrapKind::Finished ? CacheFinished : CachePaused;
    SqliteDb db;
    if (result != ZebOk) {
        const bool stillOurs = cacheMap->withValue(lessonId, [&](CacheRecord* r) {
            if (!r || r->getPlayPath() != plain)
                return false;
            r->setCacheState(CachePaused);
            return true;
        });
        if (stillOurs && kind == WrapKind::Finished)
            db.updateCacheState(lessonId, CachePaused);
        return false;
    }

    // The entry may have been deleted or restarted while the file was copied: then the new file
    // belongs to nobody and goes again.
    const bool stillOurs = cacheMap->withValue(lessonId, [&](CacheRecord* r) {
        if (!r || r->getPlayPath() != plain)
            return false;
        r->setPlayPath(zeb);
        r->setCacheState(settledState);
        return true;
    });
    if (!stillOurs) {
        QFile::remove(zeb);
        return false;
    }
    // The row names the ".zeb" file in both cases, so that no later step (a restart, a deletion,
    // the next sign-in) loses track of it.
    db.updateCachePlayPath(lessonId, zeb);
    if (kind == WrapKind::Finished)
        db.updateCacheState(lessonId, CacheFinished);
    QFile::remove(plain);
    return true;
}

} // namespace

// --- entries ---

int ContextTask::addCacheRecord(const QString& lessonId, const QString& titlePath, const QString& playPath)
{
    ContextTask* self = instance();
    if (self->cacheMap->withValue(lessonId, [](CacheRecord* r) { return r != nullptr; }))
        return 0;

    bool fromToday = true;
    LessonCopy lesson = self->learnRecordMap->withValue(lessonId, [](CourseRecord* r) { return copyOf(r); });
    if (!lesson.found) {
        fromToday = false;
        lesson = self->classWorkMap->withRecord(self->currentZuoyeId, [&](ClassWorkRecord* work) {
            return copyOf(work ? work->courseRecord(lessonId) : nullptr);
        });
    }
    if (!lesson.found)
        lesson = self->courseListMap->withValue(lessonId, [](CourseRecord* r) { return copyOf(r); });
    if (!lesson.found)
        return 0;

    // Membership gate: member-only lessons of plate "1" play from the cache only until the end
    // of the membership; today's must-learn lessons of that plate are not gated.
    int isFree = 1;
    QString knowledgeId;
    if (lesson.plateId == QLatin1String("1")) {
        if (lesson.isVip && !lesson.isFree) {
            isFree = 2;
            knowledgeId = lesson.knowledgeId;
        }
        if (fromToday)
            isFree = 0;
    }

    auto* record = new CacheRecord();
    record->setCourseId(lessonId);
    record->setGradeId(lesson.gradeId);
    record->setPlateId(lesson.plateId);
    record->setChapterName(lesson.chapterName);
    record->setName(lesson.name);
    record->setCurriculumType(lesson.curriculumType);
    record->setCoverUrl(lesson.cover);
    record->setTotalTime(lesson.courseSeconds);
    record->setWareType(lesson.coursewareType);
    record->setPlayPath(playPath);
    record->setTitlePath(titlePath);
    record->setCacheState(playPath.isEmpty() && titlePath.isEmpty() ? CacheWaiting : CacheDownloading);
    record->setIsFree(isFree);
    record->setKnowledgeId(knowledgeId);
    if (self->cacheMap->insert(lessonId, record) != 0)
        delete record;  // added meanwhile by another caller
    return 0;
}

int ContextTask::saveCacheRecord(const QString& lessonId, const QString& titlePath, const QString& playPath)
{
    const QStringList row = instance()->cacheMap->withValue(lessonId, [&](CacheRecord* r) {
        if (!r)
            return QStringList();
        return QStringList { r->getCourseId(),
                             r->getGradeId(),
                             r->getPlateId(),
                             r->getChapterName(),
                             r->getName(),
                             r->getCurriculumType() == 2 ? r->getCoverUrl() : kNoCoverImage,
                             QString::number(r->getWareType()),
                             playPath,
                             titlePath,
                             QString::number(r->getTotalTime()),
                             QString::number(r->getIsFree()),
                             r->getKnowledgeId(),
                             QString::number(r->getOverTime()) };
    });
    if (!row.isEmpty())
        SqliteDb().insertCacheInfo(row);
    return 0;
}

int ContextTask::prepareCacheRecord(const QString& lessonId, const QString& titlePath, const QString& playPath,
                                    qint64 endTime)
{
    ContextTask* self = instance();
    const EntryCopy old = self->cacheMap->withValue(lessonId, [](CacheRecord* r) { return copyOf(r); });
    if (!old.found)
        return 0;

    // What an earlier, interrupted download left behind; never the files just started.
    for (const QString& path : { old.titlePath, old.playPath }) {
        if (path != titlePath && path != playPath)
            removeFileIfPresent(path);
    }

    SqliteDb db;
    const auto writePaths = [&] {
        return !titlePath.isEmpty() ? db.updateCachePaths(lessonId, { titlePath, playPath })
                                    : db.updateCachePlayPath(lessonId, playPath);
    };
    const bool pathsWritten = writePaths();
    const bool newEndTime = old.isFree == 2 && old.overTime != endTime;
    if (newEndTime)
        db.updateCacheOverTime(lessonId, endTime);

    self->cacheMap->withValue(lessonId, [&](CacheRecord* r) {
        if (!r)
            return;
        if (newEndTime)
            r->setOverTime(endTime);
        r->setPlayPath(playPath);
        r->setTitlePath(titlePath);
        r->setCacheState(CacheDownloading);
    });
    // The lesson's row is first written by a pool task (saveCacheInfo) that may not have run yet:
    // then it is written here, with the paths, and that task's own insert finds it in place. The
    // task may also have inserted its row (without paths) between the update above and this
    // insert, which then keeps that row: the paths are written into whichever row is there.
    if (!pathsWritten) {
        saveCacheRecord(lessonId, titlePath, playPath);
        writePaths();
    }
    return 0;
}

void ContextTask::setCacheState(const QString& lessonId, int state)
{
    instance()->cacheMap->withValue(lessonId, [state](CacheRecord* r) {
        if (r)
            r->setCacheState(state);
    });
}

void ContextTask::saveCacheState(const QString& lessonId)
{
    bool found = false;
    const int state = instance()->cacheMap->withValue(lessonId, [&found](CacheRecord* r) {
        found = r != nullptr;
        return r ? r->getCacheState() : 0;
    });
    if (!found)
        return;
    const bool known = state >= CacheNone && state <= CacheWaiting;
    SqliteDb().updateCacheState(lessonId, known ? state : -1);
}

int ContextTask::getCacheState(const QString& lessonId)
{
    return instance()->cacheMap->withValue(lessonId, [](CacheRecord* r) { return r ? r->getCacheState() : 0; });
}

void ContextTask::setCacheFrame(const QString& lessonId, qint64 frame)
{
    instance()->cacheMap->withValue(lessonId, [frame](CacheRecord* r) {
        if (r)
            r->setCacheFrame(frame);
    });
}

void ContextTask::saveCacheFrame(const QString& lessonId, qint64 frame)
{
    SqliteDb().updateCacheFrame(lessonId, frame);
}

qint64 ContextTask::getCacheFrame(const QString& lessonId)
{
    return instance()->cacheMap->withValue(lessonId, [](CacheRecord* r) { return r ? r->getCacheFrame() : qint64(0); });
}

void ContextTask::setCacheTotalFrame(const QString& lessonId, qint64 totalFrame)
{
    instance()->cacheMap->withValue(lessonId, [totalFrame](CacheRecord* r) {
        if (r)
            r->setTotalFrame(totalFrame);
    });
    SqliteDb().updateCacheTotalFrame(lessonId, totalFrame);
}

qint64 ContextTask::getCacheTotalFrame(const QString& lessonId)
{
    return instance()->cacheMap->withValue(lessonId, [](CacheRecord* r) { return r ? r->getTotalFrame() : qint64(0); });
}

QString ContextTask::getCacheCourseName(const QString& lessonId)
{
    return instance()->cacheMap->withValue(lessonId, [](CacheRecord* r) { return r ? r->getName() : QString(); });
}

QList<QStringList> ContextTask::getCacheList()
{
    return instance()->cacheMap->toStringLists();
}

// --- files of an entry ---

bool ContextTask::wrapCacheFile(const QString& lessonId)
{
    return wrapEntry(instance()->cacheMap, lessonId, WrapKind::Finished);
}

bool ContextTask::wrapPausedCacheFile(const QString& lessonId)
{
    return wrapEntry(instance()->cacheMap, lessonId, WrapKind::Paused);
}

void ContextTask::deleteCacheFiles(const QString& lessonId)
{
    const EntryCopy entry = instance()->cacheMap->withValue(lessonId, [](CacheRecord* r) { return copyOf(r); });
    if (!entry.found)
        return;
    removeFileIfPresent(entry.titlePath);
    removeFileIfPresent(entry.playPath);
}

int ContextTask::removeCacheRecord(const QString& lessonId)
{
    instance()->cacheMap->remove(lessonId);
    SqliteDb().deleteCacheInfo(lessonId);
    return 0;
}

void ContextTask::loadCacheRecords()
{
    cacheMap->clear();
    SqliteDb db;
    const QList<QStringList> rows = db.selectCacheInfo();
    for (const QStringList& row : rows) {
        if (row.size() < 16)
            continue;
        auto* record = new CacheRecord();
        record->setCourseId(row.at(0));
        record->setGradeId(row.at(1));
        record->setPlateId(row.at(2));
        record->setChapterName(row.at(3));
        record->setName(row.at(4));
        record->setPlayPath(row.at(7));
        record->setTitlePath(row.at(8));
        record->setCoverUrl(row.at(5));
        record->setWareType(row.at(6).toInt());
        record->setIsFree(row.at(13).toInt());
        record->setKnowledgeId(row.at(14));
        record->setOverTime(row.at(15).toLongLong());
        record->setCurriculumType(row.at(5).contains(kNoCoverImage) ? 1 : 2);
        record->setCacheFrame(qint64(row.at(10).toInt()));
        record->setTotalFrame(qint64(row.at(11).toInt()));
        record->setTotalTime(qint64(row.at(12).toInt()));
        // A download that was running or waiting when the program ended is paused now; it
        // starts again only when the pupil starts it.
        int state = row.at(9).toInt();
        if (state == CacheDownloading || state == CacheWaiting) {
            db.updateCacheState(row.at(0), CachePaused);
            state = CachePaused;
        }
        record->setCacheState(state);
        if (cacheMap->insert(row.at(0), record) != 0)
            delete record;
    }
}

// --- playing from the cache ---

void ContextTask::playCourse(const QString& lessonId, bool checkEndDate, bool post)
{
    ContextTask* self = instance();
    const EntryCopy entry = self->cacheMap->withValue(lessonId, [](CacheRecord* r) { return copyOf(r); });
    if (!entry.found || entry.state != CacheFinished) {
        self->requestCourseUrl(lessonId, 0, post);
        return;
    }
    if (checkEndDate && entry.isFree == 2 && StoreClock::now().toMSecsSinceEpoch() > entry.overTime) {
        emit self->sigGetCourseUrl(false, { QStringLiteral("CacheEndDate") });
        return;
    }

    const QString& zeb = entry.playPath;
    const int mark = zeb.indexOf(kZebMark);
    const QString plain = mark >= 0 ? zeb.left(mark) : zeb;
    if (unwrapZebFile(localName(zeb), localName(plain)) != ZebOk) {
        // The ".zeb" file is gone or unreadable, or the copy cannot be written: the window hears
        // of it instead of being handed a file that is not there.
        emit self->sigGetCourseUrl(false, {});
        return;
    }
    emit self->sigGetCourseUrl(true, { lessonId, plain });
    if (!entry.coverUrl.isEmpty() && entry.curriculumType == 2)
        downloadCoursePicture(lessonId);
}

// --- pictures and files ---

QString ContextTask::coursePicturePath(const QString& lessonId, const QString& coverUrl)
{
    const QString suffix = RemoteFileName::suffixOf(coverUrl, RemoteFileName::imageSuffixes());
    if (suffix.isEmpty())
        return QString();
    return RemoteFileName::lessonFile(getPicCachePath(), QStringLiteral("coursepic-"), lessonId, suffix);
}

void ContextTask::downloadCoursePicture(const QString& lessonId)
{
    ContextTask* self = instance();
    struct Cover
    {
        bool found = false;
        QString url;
    };
    auto coverOf = [](const CourseRecord* r) { return r ? Cover { true, r->getCover() } : Cover(); };
    Cover cover = self->learnRecordMap->withValue(lessonId, coverOf);
    if (!cover.found)
        cover = self->cacheMap->withValue(lessonId, [](CacheRecord* r) {
            return r ? Cover { true, r->getCoverUrl() } : Cover();
        });
    if (!cover.found)
        cover = self->courseListMap->withValue(lessonId, coverOf);
    if (!cover.found)
        cover = self->classWorkMap->withRecord(self->currentZuoyeId, [&](ClassWorkRecord* work) {
            return coverOf(work ? work->courseRecord(lessonId) : nullptr);
        });

    const QString path = coursePicturePath(lessonId, cover.url);
    if (path.isEmpty()) {
        // No picture can be named after this lesson or address; it ends like every fetch, from
        // the event loop.
        QMetaObject::invokeMethod(
            self,
            [self] {
                onCoursePictureFinished(NetworkHelperCode::BadArgument, QStringLiteral("No usable file name."),
                                        QString(), self);
            },
            Qt::QueuedConnection);
        return;
    }
    const QFileInfo existing(path);
    if (existing.isFile() && existing.size() > 0) {
        emit self->sigDownPic(true, path);
        return;
    }
    NetworkHelper::downloadFile(cover.url, path, &onCoverFetched, self);
}

void ContextTask::openDownLoadFile(const QString& url, const QString& path)
{
    ContextTask* self = instance();
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        emit self->sigDownLoadFile(true, path);
        return;
    }
    NetworkHelper::downloadFile(url, path, &ContextTask::onDownLoadFileFinished, self);
}

// --- requests: downloads and local steps ---

void ContextTask::saveCacheInfo(const QStringList& lessonIds)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    Task::setCacheSteps(&saveCacheRowStep, &wrapCacheFileStep);
    // The lesson ids are the whole argument list.
    self->taskPool->addTask(TaskType::SaveCacheInfo, lessonIds);
}

void ContextTask::dealCacheDownFinished(const QString& lessonId)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    Task::setCacheSteps(&saveCacheRowStep, &wrapCacheFileStep);
    self->taskPool->addTask(TaskType::DealCacheDownFinished, { lessonId });
}

void ContextTask::saveAsDownload(const QString& lessonId, const QString& gradeId, const QString& plateId,
                                 const QString& curriculumType, const QString& savePath)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    self->post(TaskType::SaveAsDownload, { lessonId, gradeId, plateId, curriculumType, savePath }, true);
}

void ContextTask::getAnswerImage(const QString& answerKey, const QString& savePath)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    self->post(TaskType::GetAnswerImage, { answerKey, savePath }, true);
}
