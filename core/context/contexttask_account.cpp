// Account, version and log operations of the context: the user's profile and memberships, the
// version checks, signed links into the service's web pages, and the crash reports. Their replies
// pass through as context signals, except the membership reply, which refreshes the end dates
// of the member lessons in the offline cache.
#include "core/context/contexttask.h"

#include "api/task.h"
#include "core/store/cacherecord.h"
#include "core/store/guardedmap.h"
#include "core/store/sqlitedb.h"

#include <QMutexLocker>
#include <QUrl>

namespace {

// Only web addresses ever leave for a browser or a web view.
bool isWebAddress(const QString& link)
{
    const QUrl url(link, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// What the membership refresh needs of a cached lesson, read under the cache map's mutex.
struct MemberLesson
{
    QString lessonId;
    QString knowledgeId;
    QString learnStage;
};

} // namespace

// --- operations ---

QString ContextTask::loadUserInfo(bool post)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    if (post)
        self->post(TaskType::LoadUserInfo, {}, true);
    return self->userId;
}

void ContextTask::loadUserMemberInfo(bool post)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    if (post)
        self->post(TaskType::LoadUserMemberInfo, {}, true);
}

void ContextTask::checkVersionControl(const QString& clientVersion, bool post)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    self->appVersion = clientVersion;
    if (post)
        self->post(TaskType::VersionControl, { clientVersion, SqliteDb().selectPrivacyVersion() }, true);
}

void ContextTask::checkVersionUpdate(const QString& clientVersion, bool post)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    self->appVersion = clientVersion;
    if (post)
        self->post(TaskType::VersionUpdate, { clientVersion, SqliteDb().selectPrivacyVersion() }, true);
}

void ContextTask::openWebUrl(const QString& url, bool post)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    if (!post)
        return;
    Task::setWebLinkSites(self->m_passportBaseUrl, { self->m_desktopBaseUrl, self->m_userCenterBaseUrl });
    self->post(TaskType::OpenWebUrl, { url }, true);
}

void ContextTask::openWebViewUrl(const QString& url, bool post)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    if (!post)
        return;
    Task::setWebLinkSites(self->m_passportBaseUrl, { self->m_desktopBaseUrl, self->m_userCenterBaseUrl });
    self->post(TaskType::OpenWebViewUrl, { url }, true);
}

void ContextTask::addLogInfo(const QString& errorDescription, const QString& logPath, bool post)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    if (!post)
        return;
    // The user of the latest sign-in on this computer; empty when nobody ever signed in.
    const QString lastUser = self->getLastLoginUser();
    self->post(TaskType::AddLogInfo, { logPath, self->appVersion, errorDescription, lastUser }, false);
}

void ContextTask::addOsInfo(bool post)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    if (post)
        self->post(TaskType::AddOsInfo, {}, true);
}

void ContextTask::uploadLog(const QString& logPath, const QString& localFile)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    self->post(TaskType::UploadLog, { localFile, logPath }, false);
}

// --- replies ---

void ContextTask::slotLoadUserInfoReply(bool ok, QString, QMap<QString, QString> profile)
{
    emit sigUserInfo(ok, profile);
}

void ContextTask::slotVersionControlReply(bool ok, QString, QMap<QString, QString> map)
{
    emit sigVersionControl(ok, map);
}

void ContextTask::slotOpenWebUrlReply(bool ok, QString, QString link)
{
    if (!isWebAddress(link)) {
        emit sigOpenWebUrl(false, QString());
        return;
    }
    emit sigOpenWebUrl(ok, link);
}

void ContextTask::slotOpenWebViewUrlReply(bool ok, QString, QString link)
{
    if (!isWebAddress(link)) {
        emit sigOpenWebViewUrl(false, QString());
        return;
    }
    emit sigOpenWebViewUrl(ok, link);
}

void ContextTask::slotLoadUserMemberInfo(bool ok, QString, bool, taskMapList rows)
{
    if (!ok || !cacheMap)
        return;
    // The member lessons of the cache, in id order; record fields are read under the map's mutex.
    QList<MemberLesson> members;
    cacheMap->forEach([&members](CacheRecord* r) {
        if (r && r->getIsFree() == 2)
            members.append({ r->getCourseId(), r->getKnowledgeId(), r->getLearnStage() });
    });
    if (!members.isEmpty()) {
        for (const QMap<QString, QString>& row : rows) {
            const QString knowledgeId = row.value(QStringLiteral("knowledgeId"));
            const QString learnStage = row.value(QStringLiteral("learnStage"));
            bool isNumber = false;
            qint64 endDate = row.value(QStringLiteral("endDate")).toLongLong(&isNumber);
            if (!isNumber)
                endDate = 0;
            const QList<MemberLesson> current = members;
            for (const MemberLesson& lesson : current) {
                if (lesson.knowledgeId != knowledgeId || lesson.learnStage != learnStage)
                    continue;
                // In memory only: the cached row keeps its date until an end-date reply.
                cacheMap->withValue(lesson.lessonId, [endDate](CacheRecord* r) {
                    if (r && r->getOverTime() != endDate)
                        r->setOverTime(endDate);
                    return 0;
                });
                for (int i = 0; i < members.size(); ++i) {
                    if (members.at(i).lessonId == lesson.lessonId) {
                        members.removeAt(i);
                        break;
                    }
                }
            }
        }
    }
    // Every other gated lesson asks the service for its own end date.
    QStringList ask;
    cacheMap->forEach([&ask](CacheRecord* r) {
        if (r && r->getIsFree() == 0)
            ask.append(r->getCourseId());
    });
    for (const MemberLesson& lesson : members)
        ask.append(lesson.lessonId);
    for (const QString& lessonId : ask)
        requestCourseUrl(lessonId, 2, true);
}
