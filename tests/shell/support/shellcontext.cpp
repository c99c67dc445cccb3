#include "tests/shell/support/shellcontext.h"

#include "api/httpfunc.h"
#include "api/taskpool.h"
#include "core/context/contexttask.h"
#include "core/store/sqlitedb.h"
#include "core/store/storeclock.h"
#include "core/util/scramble.h"
#include "core/util/storagepaths.h"
#include "core/util/wiresettings.h"
#include "tests/support/standin.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSignalSpy>

// Sets what config.ini and a sign-in would have set.
class ContextTaskTestAccess
{
public:
    // All four addresses change under one hold of the lock, so code that takes the same lock never
    // sees a mix of two scopes.
    static void setSites(const QString& api, const QString& passport, const QString& desktop,
                         const QString& userCenter)
    {
        ContextTask* self = ContextTask::instance();
        QMutexLocker lock(&ContextTask::contextLock());
        self->apiBaseUrl = api;
        self->m_passportBaseUrl = passport;
        self->m_desktopBaseUrl = desktop;
        self->m_userCenterBaseUrl = userCenter;
    }
    static void setTimeServer(const QString& host, int port)
    {
        ContextTask* self = ContextTask::instance();
        QMutexLocker lock(&ContextTask::contextLock());
        self->m_timeServerHost = host;
        self->m_timeServerPort = port;
    }
    static void setUpdaterPath(const QString& path)
    {
        ContextTask* self = ContextTask::instance();
        QMutexLocker lock(&ContextTask::contextLock());
        self->m_updaterPath = path;
    }
    static void setWebInspector(bool enabled)
    {
        ContextTask::instance()->m_webInspector = enabled;
    }
    static void setOsProfile(const QString& profile)
    {
        ContextTask* self = ContextTask::instance();
        QMutexLocker lock(&ContextTask::contextLock());
        self->m_osProfile = profile;
    }
    static void setUserId(const QString& userId)
    {
        ContextTask* self = ContextTask::instance();
        QMutexLocker lock(&ContextTask::contextLock());
        self->userId = userId;
    }
    // Clears the user id and the remember flag together; the stored login and the request
    // credentials are left to signOut().
    static void clearUser()
    {
        ContextTask* self = ContextTask::instance();
        QMutexLocker lock(&ContextTask::contextLock());
        self->userId.clear();
        self->rememberLogin = false;
    }
};

// Order matters: the config file is written and closed, then the folder is set, and initialization
// runs last so that it finds both. False means that the file could not be opened or that no task
// pool exists afterwards.
bool ShellContext::start(const QString& appDir)
{
    QFile config(QDir(appDir).filePath(QStringLiteral("config.ini")));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    // Points everything at the local machine, so no outside host is configured before a test picks
    // its scope.
    config.write("[config]\nhost=http://127.0.0.1:9\ntimeServerHost=127.0.0.1\ntimeServerPort=9\n");
    config.close();
    StoragePaths::setApplicationDirForTesting(appDir);
    ContextTask::initialize();
    return ContextTask::taskPoolForTesting() != nullptr;
}

// Puts the site name under the scope's base with a closing slash: site "passport" gives the base
// followed by "/passport/".
QString ShellContext::siteBase(const QString& scope, const QString& site)
{
    return StandIn::shared().apiBase(scope) + QLatin1Char('/') + site + QLatin1Char('/');
}

// The API address is the bare scope base, while the three sites each get a folder below it, so
// requests to all of them are recorded under one scope.
void ShellContext::useScope(const QString& scope)
{
    ContextTaskTestAccess::setSites(StandIn::shared().apiBase(scope), siteBase(scope, QStringLiteral("passport")),
                                    siteBase(scope, QStringLiteral("desktop")),
                                    siteBase(scope, QStringLiteral("usercenter")));
}

void ShellContext::setTimeServer(const QString& host, int port)
{
    ContextTaskTestAccess::setTimeServer(host, port);
}

void ShellContext::setUpdaterPath(const QString& path)
{
    ContextTaskTestAccess::setUpdaterPath(path);
}

void ShellContext::setWebInspector(bool enabled)
{
    ContextTaskTestAccess::setWebInspector(enabled);
}

void ShellContext::setOsProfile(const QString& profile)
{
    ContextTaskTestAccess::setOsProfile(profile);
}

bool ShellContext::signIn(const QString& phone, const QString& password)
{
    // The spy is set up before login() is called, so a reply cannot slip by unseen.
    QSignalSpy replies(ContextTask::instance(), &ContextTask::sigLoginReplay);
    ContextTask::login(phone, password, QString(), false, true);
    if (!replies.wait(20000))
        return false;
    // The first argument of the first reply carries the outcome; a timeout and a refused login
    // both give false.
    return replies.first().first().toBool();
}

// Lets background work finish and its results arrive. Waiting for the pool alone is not enough,
// because results posted to this thread are delivered when its events are processed. On a timeout
// nothing is delivered here and the result is false.
bool ShellContext::settle(int ms)
{
    TaskPool* pool = ContextTask::taskPoolForTesting();
    if (!pool || !pool->threadPool()->waitForDone(ms))
        return false;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return true;
}

void ShellContext::setUserId(const QString& userId)
{
    ContextTaskTestAccess::setUserId(userId);
}

// Undoes a sign-in in three places: the context's user, the credentials HttpFunc sends, and the
// automatic login in the database. Leaving one out would let the next test start half signed in.
void ShellContext::signOut()
{
    ContextTaskTestAccess::clearUser();
    HttpFunc::setGuestCredentials();
    SqliteDb().deleteAutoLogin();
}

void ShellContext::rememberLogin(const QString& phone, const QString& password, qint64 ageSeconds)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Moves the store's clock back so that the saved login looks old: an ageSeconds of 3600 dates
    // it one hour before now.
    StoreClock::setNowForTesting(now.addSecs(-ageSeconds));
    // Stored as a sign-in stores it: scrambled with the guest user id.
    const QString scrambled = QString::fromUtf8(tableScramble(password.toUtf8(), WireSettings::guestUserId()));
    SqliteDb().saveLogin({ phone, scrambled }, true);
    // Ends the shift, so later records are not dated in the past.
    StoreClock::setNowForTesting(now);
}

void ShellContext::writeSwitch(const QString& text)
{
    const QString path = StoragePaths::applicationDir() + QStringLiteral("switch.ini");
    // The old file goes first, so a null text means "no switch file", whereas an empty but
    // non-null text leaves an empty file.
    QFile::remove(path);
    if (text.isNull())
        return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
}

// Puts a small file where crash dumps are looked for; name "a" becomes "a.dmp" in the dump folder.
// The path is returned for the test to check later.
QString ShellContext::placeDump(const QString& name)
{
    const QString path = ContextTask::getDumpPath() + name + QStringLiteral(".dmp");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("signal 11\n");
    return path;
}

void ShellContext::clearDumps()
{
    // Takes in all files directly in the folder, whatever their ending; subfolders stay.
    QDir dir(ContextTask::getDumpPath());
    for (const QString& name : dir.entryList(QDir::Files))
        dir.remove(name);
}

QStringList ShellContext::apiPaths(const QString& scope)
{
    QStringList paths;
    for (const QJsonValue& record : StandIn::shared().requests(scope)) {
        const QString path = record.toObject().value(QStringLiteral("path")).toString();
        // Page loads and other site requests share the scope, so just these two path families are
        // kept.
        if (path.startsWith(QLatin1String("/app/")) || path.startsWith(QLatin1String("/applog/")))
            paths << path;
    }
    // Sorted because requests sent in parallel may arrive in varying order; repeated paths stay,
    // so a test can still count them.
    paths.sort();
    return paths;
}

// Gives one list per request to exactly this path, in the order the server holds them. A request
// without parameters adds an empty list, so the outer size is the number of requests.
QList<QStringList> ShellContext::requestParams(const QString& scope, const QString& path)
{
    QList<QStringList> found;
    for (const QJsonValue& record : StandIn::shared().requests(scope)) {
        const QJsonObject object = record.toObject();
        if (object.value(QStringLiteral("path")).toString() != path)
            continue;
        QStringList params;
        // Each parameter is recorded as a name and value pair: ["page","2"] becomes "page=2".
        // Order and repeats are kept.
        for (const QJsonValue& pair : object.value(QStringLiteral("params")).toArray())
            params << pair.toArray().at(0).toString() + QLatin1Char('=') + pair.toArray().at(1).toString();
        found << params;
    }
    return found;
}
