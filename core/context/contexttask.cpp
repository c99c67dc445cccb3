// The context object itself: creation, start-up, storage folders, settings and simple getters.
#include "core/context/contexttask.h"

#include "api/httpfunc.h"
#include "api/networkhelper.h"
#include "api/taskpool.h"
#include "core/store/cacherecord.h"
#include "core/store/connectionpool.h"
#include "core/store/courserecord.h"
#include "core/store/guardedmap.h"
#include "core/store/sqlitedb.h"
#include "core/util/inifile.h"
#include "core/util/storagepaths.h"
#include "core/util/transferlimits.h"
#include "core/util/wiresettings.h"
#include "learning/store/classworkmap.h"
#include "platform/deviceid.h"

#include <QAtomicPointer>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

namespace {

// Stored with release and loaded with acquire, so a thread that sees the pointer also sees the
// finished object behind it.
QAtomicPointer<ContextTask> g_context;

// Built-in defaults of the settings; config.ini (group "config") overrides each.
const char* const kDefaultApiBaseUrl = "https://api.velmora.example";
const char* const kDefaultDesktopBaseUrl = "https://www.velmora.example/";
const char* const kDefaultPassportBaseUrl = "https://passport.velmora.example/";
const char* const kDefaultUserCenterBaseUrl = "https://user.velmora.example/";
const char* const kDefaultTimeServerHost = "pool.ntp.org";

// The file name is appended directly, so the folder path has to end with a separator.
QString configPath()
{
    return StoragePaths::applicationDir() + QStringLiteral("config.ini");
}

// An empty result means "not set" to the callers, which then keep their default. Trimming makes a
// value of blanks count as not set too.
QString configValue(const QString& key)
{
    QString value;
    readIni(configPath(), QStringLiteral("config"), key, &value);
    return value.trimmed();
}

// Page addresses are joined to a site's base URL by plain concatenation: the base ends with "/".
QString siteBase(const QString& url)
{
    return url.endsWith(QLatin1Char('/')) ? url : url + QLatin1Char('/');
}

// Base 0 lets each mask be decimal or "0x" hexadecimal: "0x10, 7" gives 16 and 7. One unreadable
// part empties the whole list, which readConfig() treats as not set, so a half-read list is never
// applied.
QVector<quint32> parseMasks(const QString& text)
{
    QVector<quint32> masks;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint v = part.trimmed().toUInt(&ok, 0);
        if (!ok)
            return {};
        masks << v;
    }
    return masks;
}

} // namespace

// The pool and the maps stay null until initialize() has run. As a QObject the context belongs to
// the thread that first calls instance(), and slots reached by queued connections run there.
ContextTask::ContextTask()
    : QObject(nullptr)
{
    // Signal argument types of the context that windows may also receive across threads.
    qRegisterMetaType<QList<QMultiHash<QString, QString>>>();
    qRegisterMetaType<QList<QStringList>>();
    TaskPool::registerMetaTypes();
}

// Not recursive: code that holds this lock must not call folderPath() or another method that takes
// it, or the thread blocks on itself. The steps of initialize() run under it for that reason
// without locking.
QMutex& ContextTask::contextLock()
{
    static QMutex lock;
    return lock;
}

QMutex& ContextTask::learnTimeLock()
{
    static QMutex lock;
    return lock;
}

QMutex& ContextTask::flushLock()
{
    static QMutex mutex;
    return mutex;
}

// The usual call costs one atomic load and no lock. The lock is taken only while no context
// exists, so callers that hold it must have obtained the context before.
ContextTask* ContextTask::instance()
{
    ContextTask* context = g_context.loadAcquire();
    if (context)
        return context;
    QMutexLocker lock(&contextLock());
    // Looked at again under the lock, because another thread may have created the context between
    // the first load and the lock.
    context = g_context.loadAcquire();
    if (!context) {
        context = new ContextTask();
        g_context.storeRelease(context);
    }
    return context;
}

ContextTask* ContextTask::getInstance()
{
    return instance();
}

// The order of the steps matters: credentials are set before the database is opened, the probe
// runs before readConfig() so that the setting can override it, and the folders and tables exist
// before the cache clean-up uses them.
void ContextTask::initialize()
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    if (self->taskPool)
        return;  // started already: a second pool would duplicate every reply
    // The database's account names are settings like the rest of config.ini.
    const QString dbUser = configValue(QStringLiteral("databaseUser"));
    const QString dbPassword = configValue(QStringLiteral("databasePassword"));
    // One name may be set alone; the other then takes the built-in credential. With neither set,
    // the pool's credentials are not touched.
    if (!dbUser.isEmpty() || !dbPassword.isEmpty())
        ConnectionPool::setCredentials(dbUser.isEmpty() ? QString::fromLatin1(ConnectionPool::kDefaultCredential) : dbUser,
                                       dbPassword.isEmpty() ? QString::fromLatin1(ConnectionPool::kDefaultCredential) : dbPassword);
    self->checkOpenGl();
    self->createDirs();
    SqliteDb db;
    db.createTables();
    // The maps are made before connectTaskPool(), so they exist by the time a reply can arrive.
    self->learnRecordMap = new GuardedMap<CourseRecord>();
    self->cacheMap = new GuardedMap<CacheRecord>();
    self->courseListMap = new GuardedMap<CourseRecord>();
    self->classWorkMap = new ClassWorkMap();
    self->readConfig();
    self->connectTaskPool();
    // Without CacheInfo rows no file belongs to an entry, so every plain file directly in the
    // cache folder may go. Otherwise only leftover play copies are removed.
    self->cleanCacheFolder(db.isCacheInfoEmpty());
    // Can run here with the context lock held because deviceId() takes no context lock.
    HttpFunc::setDevice(deviceId());
}

TaskPool* ContextTask::taskPoolForTesting()
{
    return instance()->taskPool;
}

// --- OpenGL probe ---

bool ContextTask::openGlVersionAllowsRendering(const QString& versionText)
{
    // Cuts the text at its last dash, then at its last dot, and reads the first two numbers:
    // "4.6.0 - Build 31" becomes "4.6.0", then "4.6", so major is 4 and minor 6.
    QString text = versionText;
    const int dash = text.lastIndexOf(QLatin1Char('-'));
    if (dash >= 0)
        text = text.left(dash);
    text = text.trimmed();
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        text = text.left(dot);
    const QStringList parts = text.split(QLatin1Char('.'));
    // A missing or non-numeric part counts as 0, so an empty text reads as version 0.0 and is
    // refused.
    auto number = [&](int i) {
        bool ok = false;
        const int v = parts.value(i).toInt(&ok);
        return ok ? v : 0;
    };
    const int major = number(0);
    const int minor = number(1);
    // The threshold is 4.1: 4.1 and 5.0 pass, 4.0 and 3.3 do not.
    return major > 4 || (major == 4 && minor >= 1);
}

void ContextTask::checkOpenGl()
{
    // Set first, so that each early return below leaves OpenGL rendering off.
    openGlRendering = false;
    // Without a windowing system (offscreen platform, no display) there is nothing to probe.
    if (!QGuiApplication::instance() || QGuiApplication::platformName() == QLatin1String("offscreen")
        || QGuiApplication::platformName() == QLatin1String("minimal"))
        return;
    // A context can only be made current on a surface, and no window exists yet. Some platforms
    // back this surface with a hidden window, which is why the probe belongs on the GUI thread.
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext gl;
    if (!gl.create() || !gl.makeCurrent(&surface))
        return;
    // Needs the context to be current, and may return null; the text is then empty and only the
    // context's format can allow rendering.
    const GLubyte* version = gl.functions()->glGetString(GL_VERSION);
    const QString text = version ? QString::fromLatin1(reinterpret_cast<const char*>(version)) : QString();
    // Drivers here write their version as "4.5 (Compatibility Profile) Mesa 22.3.6", which the
    // text rule cannot read; the version the context itself reports decides as well.
    const QSurfaceFormat format = gl.format();
    const bool contextAllows = format.majorVersion() > 4 || (format.majorVersion() == 4 && format.minorVersion() >= 1);
    gl.doneCurrent();
    openGlRendering = openGlVersionAllowsRendering(text) || contextAllows;
}

// --- storage folders ---

void ContextTask::createDirs()
{
    // Sets all the paths anew before any folder is made. The caller holds the context lock, since
    // folderPath() reads these fields under it.
    cacheFilesPath = StoragePaths::cacheFilesDir();
    dumpPath = StoragePaths::dumpDir();
    audioCachePath = StoragePaths::audioCacheDir();
    videoCachePath = StoragePaths::videoCacheDir();
    picCachePath = StoragePaths::picCacheDir();
    docCachePath = StoragePaths::docCacheDir();
    for (const QString& dir : { cacheFilesPath, StoragePaths::dataDir(), dumpPath, audioCachePath, videoCachePath,
                                picCachePath, docCachePath }) {
        if (!QDir(dir).exists())
            QDir().mkpath(dir);
    }
}

// The member pointer lets one body serve all the path getters. A folder that was deleted while the
// program runs, as clearFolder() does, comes back on the next call. Must not be called with the
// context lock held.
QString ContextTask::folderPath(QString ContextTask::*member)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    if ((self->*member).isEmpty() || !QDir(self->*member).exists())
        self->createDirs();
    return self->*member;
}

QString ContextTask::getCacheFilesPath() { return folderPath(&ContextTask::cacheFilesPath); }
QString ContextTask::getAudioCachePath() { return folderPath(&ContextTask::audioCachePath); }
QString ContextTask::getVideoCachePath() { return folderPath(&ContextTask::videoCachePath); }
QString ContextTask::getPicCachePath() { return folderPath(&ContextTask::picCachePath); }
QString ContextTask::getDocCachePath() { return folderPath(&ContextTask::docCachePath); }
QString ContextTask::getDumpPath() { return folderPath(&ContextTask::dumpPath); }

qint64 ContextTask::getAudioCacheSize() { return dirSize(getAudioCachePath()); }
qint64 ContextTask::getVideoCacheSize() { return dirSize(getVideoCachePath()); }
qint64 ContextTask::getPicCacheSize() { return dirSize(getPicCachePath()); }
qint64 ContextTask::getDocCacheSize() { return dirSize(getDocCachePath()); }

// Removes the folder itself along with its contents; the next path getter makes it again. A folder
// that does not exist counts as cleared, and false means that something could not be removed.
bool ContextTask::clearFolder(const QString& path)
{
    QDir dir(path);
    if (!dir.exists())
        return true;
    return dir.removeRecursively();
}

bool ContextTask::clearAudioCache() { return clearFolder(getAudioCachePath()); }
bool ContextTask::clearVideoCache() { return clearFolder(getVideoCachePath()); }
bool ContextTask::clearPicCache() { return clearFolder(getPicCachePath()); }
bool ContextTask::clearDocCache() { return clearFolder(getDocCachePath()); }

// Adds up sizes recursively: a folder with a 100-byte file and a subfolder holding 50 bytes gives
// 150. A path that does not exist gives 0. Hidden entries are not listed and so not counted.
qint64 ContextTask::dirSize(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return info.size();
    if (!info.isDir())
        return 0;
    qint64 total = 0;
    const QFileInfoList entries = QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink())
            continue;  // never count (or loop through) what a link points at
        total += dirSize(entry.absoluteFilePath());
    }
    return total;
}

// Supplies the lock that cleanCacheFolder() expects its caller to hold; initialize() calls that
// method directly because it holds the lock already.
void ContextTask::cleanPlayCopies()
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    self->cleanCacheFolder(false);
}

void ContextTask::cleanCacheFolder(bool removeAll)
{
    // One-shot downloads live in a folder of the program's own; nothing outside it is touched.
    removeDirectory();
    if (cacheFilesPath.isEmpty() || !QDir(cacheFilesPath).exists())
        return;
    // Lists only the folder's own level. Subfolders and links are skipped in the loop below, so
    // nothing deeper is deleted.
    const QFileInfoList entries = QDir(cacheFilesPath).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::DirsFirst | QDir::Name);
    // A download whose wrap failed keeps its plain file as the entry's data: never a play copy.
    QSet<QString> entryFiles;
    if (!removeAll) {
        // Both sides of the later comparison are absolute paths, so a stored path matches its file
        // however it was written in the row.
        for (const QString& path : SqliteDb().selectUnfinishedCachePlayPaths())
            entryFiles.insert(QFileInfo(path).absoluteFilePath());
    }
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() || entry.isSymLink())
            continue;
        const QString name = entry.fileName();
        // The names are matched anywhere and by case: "12.mp4" is a play copy, while "12.mp4.zeb"
        // is the wrapped lesson and stays.
        const bool playCopy = (name.contains(QLatin1String(".mp4")) || name.contains(QLatin1String(".mp3")))
            && !name.contains(QLatin1String(".zeb")) && !entryFiles.contains(entry.absoluteFilePath());
        if ((removeAll || playCopy) && entry.exists())
            QFile::remove(entry.absoluteFilePath());
    }
}

// The list is sorted by name and the loop does not stop at a match, so the last one wins: of
// "a.dmp" and "b.dmp" the result is "b.dmp". The name is kept in dumpFile.
bool ContextTask::findDumpFile(QString* logPath)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    // Cleared first, so that a dump found by an earlier call does not survive when there is none
    // now.
    self->dumpFile.clear();
    bool found = false;
    if (!self->dumpPath.isEmpty()) {
        const QFileInfoList entries = QDir(self->dumpPath).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot,
                                                                         QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& entry : entries) {
            if (entry.isFile() && entry.suffix().compare(QLatin1String("DMP"), Qt::CaseInsensitive) == 0) {
                self->dumpFile = self->dumpPath + entry.fileName();
                found = true;
            }
        }
    }
    // Filled in also when no dump was found; it then holds just the remote folder, so callers go
    // by the return value.
    if (logPath)
        *logPath = getLogPath(self->dumpFile);
    return found;
}

// Keeps only the file name: "D:/dump/a.dmp" ends as "a.dmp" in the remote folder. Without a slash
// lastIndexOf() gives -1, so mid(0) takes the whole text.
QString ContextTask::getLogPath(const QString& localPath)
{
    return QStringLiteral("/excellent-logKpoint/JorvDesktop/") + localPath.mid(localPath.lastIndexOf(QLatin1Char('/')) + 1);
}

// The stored id wins over a computed one, so the device keeps its id even if a later computation
// would differ. An empty result is not stored, and the next call computes again.
QString ContextTask::deviceId()
{
    SqliteDb db;
    QString id = db.selectDevId();
    if (!id.isEmpty())
        return id;
    id = DeviceId::compute();
    if (!id.isEmpty())
        db.insertDevId(id);
    return id;
}

// --- settings ---

void ContextTask::readConfig()
{
    // Runs under the lock held by initialize(). Each setting falls back by itself, so one unusable
    // value does not affect the others.
    apiBaseUrl = configValue(QStringLiteral("host"));
    if (apiBaseUrl.isEmpty())
        apiBaseUrl = defaultApiBaseUrl();
    const QString opengl = configValue(QStringLiteral("openglRender"));
    // Only a number above 0 turns rendering on; "0" and texts that are not numbers turn it off.
    // Without the key the result of checkOpenGl() stands.
    if (!opengl.isEmpty())
        openGlRendering = opengl.toInt() > 0;

    auto textOr = [](const QString& key, const char* fallback) {
        const QString v = configValue(key);
        return v.isEmpty() ? QString::fromUtf8(fallback) : v;
    };
    m_desktopBaseUrl = siteBase(textOr(QStringLiteral("desktopBaseUrl"), kDefaultDesktopBaseUrl));
    m_passportBaseUrl = siteBase(textOr(QStringLiteral("passportBaseUrl"), kDefaultPassportBaseUrl));
    m_userCenterBaseUrl = siteBase(textOr(QStringLiteral("userCenterBaseUrl"), kDefaultUserCenterBaseUrl));
    m_timeServerHost = textOr(QStringLiteral("timeServerHost"), kDefaultTimeServerHost);
    bool ok = false;
    const int port = configValue(QStringLiteral("timeServerPort")).toInt(&ok);
    // Only 1 to 65535 is accepted: "8123" is used, while "0", "65536" or a word gives 123, the
    // standard NTP port.
    m_timeServerPort = ok && port > 0 && port < 65536 ? port : 123;
    // The fallback is empty here because the real default depends on the application folder, which
    // is known only at run time.
    m_updaterPath = textOr(QStringLiteral("updaterPath"), "");
    if (m_updaterPath.isEmpty())
        m_updaterPath = StoragePaths::applicationDir() + QStringLiteral("AutoUpdate");
    // The web inspector of the embedded pages is a developer's tool: off unless asked for.
    m_webInspector = configValue(QStringLiteral("webInspector")) == QLatin1String("1");
    // Lower-casing makes "Legacy-XP" match; an empty or unknown profile becomes "modern", so
    // osProfile() returns one of three known texts.
    const QString profile = configValue(QStringLiteral("osProfile")).toLower();
    m_osProfile = (profile == QLatin1String("legacy") || profile == QLatin1String("legacy-xp")) ? profile
                                                                                             : QStringLiteral("modern");
    // A missing or unreadable number leaves the guest id already in force.
    const int guest = configValue(QStringLiteral("guestUserId")).toInt(&ok);
    if (ok)
        WireSettings::setGuestUserId(guest);
    const QVector<quint32> low = parseMasks(configValue(QStringLiteral("scrambleLowMasks")));
    const QVector<quint32> high = parseMasks(configValue(QStringLiteral("scrambleHighMasks")));
    if (!low.isEmpty() || !high.isEmpty()) {
        // The two lists are set together, so when only one is configured the other is passed as it
        // currently stands.
        if (!WireSettings::setMasks(low.isEmpty() ? WireSettings::lowMasks() : low,
                                    high.isEmpty() ? WireSettings::highMasks() : high))
            qWarning("config.ini: the scramble masks are not usable; the defaults stay in force");
    }
    const QString maxReply = configValue(QStringLiteral("maxReplyBytes"));
    // The setter's answer decides about the warning; the parse flag is not read. An absent key
    // skips the setter and raises no warning.
    if (!maxReply.isEmpty() && !TransferLimits::setMaxReplyBytes(maxReply.toLongLong(&ok)))
        qWarning("config.ini: maxReplyBytes is not usable; the default stays in force");
    const QString maxDownload = configValue(QStringLiteral("maxDownloadBytes"));
    if (!maxDownload.isEmpty() && !TransferLimits::setMaxDownloadBytes(maxDownload.toLongLong(&ok)))
        qWarning("config.ini: maxDownloadBytes is not usable; the default stays in force");
    // Comes last, when the guest id and the masks from the file have been applied.
    HttpFunc::setGuestCredentials();
}

QString ContextTask::defaultApiBaseUrl() { return QString::fromUtf8(kDefaultApiBaseUrl); }
// This getter and those after it take no lock. readConfig() fills the m_ fields during start-up,
// before any window exists to read them.
QString ContextTask::desktopBaseUrl() { return instance()->m_desktopBaseUrl; }
QString ContextTask::passportBaseUrl() { return instance()->m_passportBaseUrl; }
QString ContextTask::userCenterBaseUrl() { return instance()->m_userCenterBaseUrl; }
QString ContextTask::timeServerHost() { return instance()->m_timeServerHost; }
int ContextTask::timeServerPort() { return instance()->m_timeServerPort; }
QString ContextTask::updaterPath() { return instance()->m_updaterPath; }
QString ContextTask::osProfile() { return instance()->m_osProfile; }
bool ContextTask::webInspectorEnabled() { return instance()->m_webInspector; }
QString ContextTask::getClientVersion() { return instance()->appVersion; }
bool ContextTask::isOpenGlRender() { return instance()->openGlRendering; }
bool ContextTask::getCourseListMode() { return instance()->courseListMode; }
bool ContextTask::isZunxaingdingzhiFree() { return instance()->zunxaingdingzhiFree; }
QString ContextTask::getZunxaingdingzhiKades() { return instance()->zunxaingdingzhiKades; }

// Builds the positional argument list of a task: for the values {"7"} with the user id it is base
// URL, user id, "7", and without it base URL, "7". A task type must therefore be posted with the
// flag its handler counts on. Requires initialize() to have run, since the pool is null before,
// and takes no lock although it reads userId.
void ContextTask::post(int type, const QStringList& values, bool withUserId)
{
    QStringList args { apiBaseUrl };
    if (withUserId)
        args << userId;
    args << values;
    taskPool->addTask(type, args);
}
