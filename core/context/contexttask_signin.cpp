// Signing in and out: password sign-in (with an image code when the service asks for one), the
// login page's own sign-in, the remembered sign-in, logout, and the replies that turn them into
// the context's user: the database bound to the user, the user's cache entries, learning time
// and preferences loaded, and the follow-up requests of a fresh sign-in.
//
// The request credentials are the sign-in tasks' business; the context keeps the user id, the
// phone number and the remember flag. The remembered password travels scrambled and is sealed
// by the store.
#include "core/context/contexttask.h"
#include "core/store/courserecord.h"
#include "core/store/guardedmap.h"

#include "api/taskpool.h"
#include "core/store/cacherecord.h"
#include "core/store/connectionpool.h"
#include "core/store/sqlitedb.h"
#include "core/util/scramble.h"
#include "core/util/wiresettings.h"
#include "platform/secretstore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutexLocker>

#include <cmath>

namespace {

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// A JSON number as the decimal text of its integer value; 0 for anything else.
QString integerText(const QJsonValue& value)
{
    if (!value.isDouble())
        return QStringLiteral("0");
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::floor(number) != number || std::fabs(number) > 9007199254740992.0)
        return QStringLiteral("0");
    return QString::number(qint64(number));
}

} // namespace

// --- operations ---

void ContextTask::login(const QString& phone, const QString& password, const QString& imageCode, bool remember,
                        bool post)
{
    if (phone.isEmpty() || password.isEmpty())
        return;
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    self->rememberLogin = remember;
    self->phone = phone;
    if (!post)
        return;
    self->taskPool->addTask(TaskType::PasswordLogin,
                            { phone, password, flagText(remember), self->apiBaseUrl, imageCode });
}

void ContextTask::getImageCode(const QString& phone, bool post)
{
    if (phone.isEmpty())
        return;
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    if (!post)
        return;
    self->taskPool->addTask(TaskType::GetImageCode, { phone, self->apiBaseUrl });
}

void ContextTask::parseWebLogin(const QString& json, bool post)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    const QJsonObject object = document.object();
    const QString ak = object.value(QStringLiteral("ak")).toString();
    const QString sk = object.value(QStringLiteral("sk")).toString();
    const QString userName = object.value(QStringLiteral("userName")).toString();
    const QString password = object.value(QStringLiteral("password")).toString();
    const QString userId = integerText(object.value(QStringLiteral("userId")));
    if (ak.isEmpty() || sk.isEmpty() || userName.isEmpty())
        return;
    const QJsonValue rememberMe = object.value(QStringLiteral("rememberMe"));
    // Without the password there is nothing a later automatic sign-in could send.
    const bool remember = rememberMe.isDouble() && rememberMe.toDouble() == 1.0 && !password.isEmpty();

    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    self->rememberLogin = remember;
    self->phone = userName;
    if (!post)
        return;
    self->taskPool->addTask(TaskType::WebLogin,
                            { ak, sk, userId, userName, password, flagText(remember), self->apiBaseUrl });
}

void ContextTask::autoLogin()
{
    const QStringList remembered = SqliteDb().selectAutoLogin();
    if (remembered.size() != 2)
        return;
    // A password whose seal cannot be opened any more (its key is gone) is no password: sending
    // the sealed text would only count as a refused attempt.
    if (SecretStore::isProtected(remembered.at(1)))
        return;
    const QString password =
        QString::fromUtf8(tableScramble(remembered.at(1).toUtf8(), WireSettings::guestUserId()));
    login(remembered.at(0), password, QString(), true, true);
}

int ContextTask::checkAutoLogin()
{
    return SqliteDb().checkAutoLoginTime();
}

QString ContextTask::getLastLoginUser()
{
    return SqliteDb().getLastLoginUserId();
}

int ContextTask::logout(bool post)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    if (post)
        self->taskPool->addTask(TaskType::Logout, { self->apiBaseUrl, self->userId });
    return 0;
}

// --- the signed-in user ---

void ContextTask::startSignedInUser(const QString& scrambledPassword)
{
    QString user;
    QString phoneNumber;
    bool remember = false;
    {
        QMutexLocker lock(&contextLock());
        user = userId;
        phoneNumber = phone;
        remember = rememberLogin;
    }
    // Another user than the one bound until now: the homework and today's list of the last one
    // go, so that the new user neither sees nor writes them.
    if (ConnectionPool::userId() != user) {
        clearClassWork();
        // Today's list of the last user too: its records carry that user's learned seconds.
        QMutexLocker lock(&contextLock());
        learnRecordIds.clear();
        learnRecordMap->clear();
    }

    SqliteDb::setUserId(user);
    SqliteDb db;
    db.saveLogin({ phoneNumber, scrambledPassword }, remember);
    const QStringList searches = db.selectSearchRecords();
    {
        QMutexLocker lock(&contextLock());
        searchRecords = searches;
    }
    loadCacheRecords();
    loadUserMemberInfo(true);
    loadTodayLearnSeconds();
    loadUserBrowseRecord();
    const int eyeCare = db.selectEyeCareTime(user);
    {
        QMutexLocker lock(&contextLock());
        eyeCareTime = eyeCare;
    }
    uploadTodayLearn(true);
    addOsInfo(true);
    QString localDump;
    {
        QMutexLocker lock(&contextLock());
        localDump = dumpFile;
    }
    // Also without a crash dump: the request then carries an empty local file.
    uploadLog(getLogPath(localDump), localDump);
}

// --- replies ---

void ContextTask::slotLoginReplay(bool ok, QString first, QString signedInUserId)
{
    {
        // A failed sign-in leaves no user id behind.
        QMutexLocker lock(&contextLock());
        userId = signedInUserId;
    }
    if (ok)
        startSignedInUser(first);
    bool remember = false;
    {
        QMutexLocker lock(&contextLock());
        remember = rememberLogin;
    }
    emit sigLoginReplay(ok, first, remember);
}

void ContextTask::slotGetImageCode(bool ok, QString phoneNumber, QString)
{
    if (ok)
        getImageCode(phoneNumber, true);
}

void ContextTask::slotImageCodeReply(bool ok, QString text, QString)
{
    emit sigImageCodeReply(ok, text);
}

void ContextTask::slotLogoutReplay(bool ok, QString message)
{
    if (ok) {
        bool remembered = false;
        QString phoneNumber;
        QStringList lessonIds;
        {
            QMutexLocker lock(&contextLock());
            remembered = rememberLogin;
            rememberLogin = false;
            phoneNumber = phone;
            lessonIds = learnRecordIds;
        }
        SqliteDb db;
        if (remembered)
            db.deleteAutoLogin();
        else
            db.updateLoginState(phoneNumber);
        cleanPlayCopies();
        // Downloads of today's lessons that were running or waiting are paused; they start again
        // only when the pupil starts them.
        for (const QString& id : lessonIds) {
            const int state = db.selectCacheState(id);
            if (state != CacheNone && state != CacheFinished)
                db.updateCacheState(id, CachePaused);
        }
        clearClassWork();
    }
    emit sigLogoutReplay(ok, message);
}
