// Lesson media of the context: the addresses of a lesson, its course-ware and answer sheet (shown
// as text or fetched into the document cache), the membership end date of cached lessons, and
// the ends of the file and picture downloads.
#include "core/context/contexttask.h"

#include "api/networkhelper.h"
#include "api/task.h"
#include "api/taskpool.h"
#include "core/store/cacherecord.h"
#include "core/store/courserecord.h"
#include "core/store/guardedmap.h"
#include "core/store/sqlitedb.h"
#include "core/util/remotefilename.h"
#include "learning/store/classworkmap.h"
#include "learning/store/classworkrecord.h"

#include <QMetaObject>
#include <QMutexLocker>

namespace {

// One course-ware file download: made when it starts, deleted by its callback.
struct CoursewareDownload
{
    int kind = 0;
    ContextTask* context = nullptr;
};

// The course-ware request asks the course list only (the narrow search).
QString plateIdOfListedLesson(const QString& lessonId)
{
    return ContextTask::getPlateId(lessonId, false);
}

struct LessonAttributes
{
    bool found = false;
    QString gradeId;
    QString plateId;
    int curriculumType = 0;
};

LessonAttributes attributesOf(const CourseRecord* record)
{
    LessonAttributes a;
    if (record) {
        a.found = true;
        a.gradeId = record->getGradeId();
        a.plateId = record->getCoursePlateId();
        a.curriculumType = record->getCurriculumType();
    }
    return a;
}

} // namespace

void ContextTask::getCourseUrl(const QString& lessonId, bool post)
{
    instance()->requestCourseUrl(lessonId, 0, post);
}

void ContextTask::getCourseDownUrl(const QString& lessonId, int purpose, bool post)
{
    instance()->requestCourseUrl(lessonId, purpose, post);
}

void ContextTask::requestCourseUrl(const QString& lessonId, int purpose, bool post)
{
    // The first store that holds the lesson gives all three values.
    LessonAttributes a = learnRecordMap->withValue(lessonId, [](CourseRecord* r) { return attributesOf(r); });
    if (!a.found) {
        a = cacheMap->withValue(lessonId, [](CacheRecord* r) {
            LessonAttributes c;
            if (r) {
                c.found = true;
                c.gradeId = r->getGradeId();
                c.plateId = r->getPlateId();
                c.curriculumType = r->getCurriculumType();
            }
            return c;
        });
    }
    if (!a.found)
        a = courseListMap->withValue(lessonId, [](CourseRecord* r) { return attributesOf(r); });
    if (!a.found) {
        a = classWorkMap->withRecord(currentZuoyeId, [&](ClassWorkRecord* work) {
            return attributesOf(work ? work->courseRecord(lessonId) : nullptr);
        });
    }
    if (!post)
        return;
    this->post(TaskType::GetCourseUrl,
               { lessonId, a.gradeId, a.plateId, QString::number(purpose), QString::number(a.curriculumType) }, true);
    // An audio lesson about to play shows its cover picture (sigDownPic).
    if (a.curriculumType == 2 && purpose == 0)
        downloadCoursePicture(lessonId);
}

void ContextTask::getCourseWare(const QString& lessonId, const QString& savePath)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    Task::setPlateIdLookup(&plateIdOfListedLesson);
    self->post(TaskType::GetCourseWare, { lessonId, QStringLiteral("1"), savePath }, false);
}

void ContextTask::getCourseWareAnswer(const QString& lessonId, const QString& savePath)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    Task::setPlateIdLookup(&plateIdOfListedLesson);
    self->post(TaskType::GetCourseWare, { lessonId, QStringLiteral("2"), savePath }, false);
}

QString ContextTask::courseWareFilePath(int kind, const QString& lessonId, const QString& address)
{
    if (address.isEmpty())
        return QString();
    QString suffix;
    switch (kind) {
    case CoursewareMarkdown:
        suffix = QStringLiteral(".md");
        break;
    case CoursewarePdf:
        suffix = QStringLiteral(".pdf");
        break;
    case CoursewareImage:
        suffix = RemoteFileName::suffixOf(address, RemoteFileName::imageSuffixes());
        break;
    default:
        return QString();
    }
    // The address goes into the name, so that the course-ware and the answer sheet of one lesson
    // (whose replies look alike) never write the same file.
    return RemoteFileName::lessonFile(getDocCachePath(), QStringLiteral("courseware-"), lessonId, suffix,
                                      RemoteFileName::addressTag(address));
}

void ContextTask::slotGetCourseUrl(bool ok, QStringList addresses)
{
    emit sigGetCourseUrl(ok, addresses);
}

void ContextTask::slotGetCourseDownUrl(bool ok, QStringList addresses, int curriculumType)
{
    emit sigGetCourseDownUrl(ok, addresses, curriculumType);
}

void ContextTask::slotGetCourseWare(bool ok, int kind, QString courseware, QString lessonId)
{
    if (!ok)
        return;
    switch (kind) {
    case CoursewareText:
    case CoursewareHtml:
        emit sigDownCourseWare(true, kind, courseware);
        return;
    case CoursewareMarkdown:
    case CoursewarePdf:
    case CoursewareImage:
        break;
    default:
        return;
    }
    auto* download = new CoursewareDownload { kind, this };
    const QString fileName = courseWareFilePath(kind, lessonId, courseware);
    if (fileName.isEmpty()) {
        // No file may be named after this reply; it ends like a file that cannot be written, and
        // like every download, from the event loop.
        QMetaObject::invokeMethod(
            this,
            [download] {
                onCoursewareDownloaded(NetworkHelperCode::FileError, QStringLiteral("No usable file name."), QString(),
                                       download);
            },
            Qt::QueuedConnection);
        return;
    }
    NetworkHelper::downloadFile(courseware, fileName, &ContextTask::onCoursewareDownloaded, download);
}

void ContextTask::onCoursewareDownloaded(int code, QString, QString filePath, void* userData)
{
    auto* download = static_cast<CoursewareDownload*>(userData);
    if (!download)
        return;
    ContextTask* context = download->context;
    const int kind = download->kind;
    delete download;
    if (code == NetworkHelperCode::Ok)
        emit context->sigDownCourseWare(true, kind, filePath);
    else
        emit context->sigDownCourseWare(false, CoursewareNone, QString());
}

void ContextTask::onDownLoadFileFinished(int code, QString, QString filePath, void* userData)
{
    auto* context = static_cast<ContextTask*>(userData);
    if (!context)
        return;
    if (code == NetworkHelperCode::Ok)
        emit context->sigDownLoadFile(true, filePath);
    else
        emit context->sigDownLoadFile(false, QString());
}

void ContextTask::onCoursePictureFinished(int code, QString, QString filePath, void* userData)
{
    auto* context = static_cast<ContextTask*>(userData);
    if (!context)
        return;
    if (code == NetworkHelperCode::Ok)
        emit context->sigDownPic(true, filePath);
    else
        emit context->sigDownPic(false, QString());
}

void ContextTask::slotGetCacheEndDate(bool ok, QStringList values)
{
    if (!ok)
        return;
    const QString lessonId = values.value(0);
    bool isNumber = false;
    qint64 endDate = values.value(1).toLongLong(&isNumber);
    if (!isNumber)
        endDate = 0;
    const bool cached = cacheMap->withValue(lessonId, [endDate](CacheRecord* record) {
        if (!record)
            return false;
        if (endDate != 0) {
            record->setIsFree(2);
            record->setOverTime(endDate);
        } else {
            record->setIsFree(1);
        }
        return true;
    });
    if (!cached)
        return;
    // The row follows the record, outside the map's lock.
    SqliteDb db;
    if (endDate != 0) {
        db.updateCacheIsFree(lessonId, 2);
        db.updateCacheOverTime(lessonId, endDate);
    } else {
        db.updateCacheIsFree(lessonId, 1);
    }
}
