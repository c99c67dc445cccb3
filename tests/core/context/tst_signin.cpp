// Signing in and out through the context, against the stand-in: every kind of sign-in makes the
// user's stored state the context's, the follow-ups of a sign-in go out in their order, logout
// gives the guest back and forgets the remembered login, and a second user never sees what the
// first one left in the context.
#include "api/httpfunc.h"
#include "api/taskpool.h"
#include "core/context/contexttask.h"
#include "core/store/connectionpool.h"
#include "core/store/sqlitedb.h"
#include "core/store/storeclock.h"
#include "core/util/scramble.h"
#include "core/util/storagepaths.h"
#include "core/util/wiresettings.h"
#include "platform/secretstore.h"
#include "tests/core/context/common/contextfixture.h"
#include "tests/support/api/rawstore.h"
#include "tests/support/signalrecorder.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

// What the sign-in keeps in the context beyond its getters, and today's list of the learning page.
class ContextTaskTestAccess
{
public:
    static ContextTask* self() { return ContextTask::instance(); }
    static bool rememberLogin()
    {
        QMutexLocker lock(&ContextTask::contextLock());
        return self()->rememberLogin;
    }
    static QString phone()
    {
        QMutexLocker lock(&ContextTask::contextLock());
        return self()->phone;
    }
    static void setUserId(const QString& id)
    {
        QMutexLocker lock(&ContextTask::contextLock());
        self()->userId = id;
    }
    static void setLearnRecordIds(const QStringList& ids)
    {
        QMutexLocker lock(&ContextTask::contextLock());
        self()->learnRecordIds = ids;
    }
};

namespace {

using Access = ContextTaskTestAccess;

// Users of the stand-in's sign-in data set.
const QString kPhoneA = QStringLiteral("13800000001");
const QString kPasswordA = QStringLiteral("abc");
const QString kUserA = QStringLiteral("1234567");
const QString kPhoneB = QStringLiteral("13800000002");
const QString kPasswordB = QStringLiteral("p&ss=w+rd%\"密码 ~{}");
const QString kUserB = QStringLiteral("40517");
const QString kPhoneC = QStringLiteral("13800000003");
const QString kPasswordC = QStringLiteral("Zebra-2024");
const QString kUserC = QStringLiteral("2147483647");

const QString kLoginPath = QStringLiteral("/app/password_login");
const QString kImageCodePath = QStringLiteral("/app/rest/images/imagecode");
const QString kUploadPath = QStringLiteral("/app/today_learn/updat_learnTime");
// The requests a sign-in starts, in the order they are posted.
const QStringList kFollowUps { QStringLiteral("/app/vip/remind_user_member_info"), kUploadPath,
                               QStringLiteral("/app/desktop/add_os_info"), QStringLiteral("/applog/upload") };

const QDate kToday(2024, 6, 3);

QString scrambled(const QString& password)
{
    return QString::fromUtf8(tableScramble(password.toUtf8(), WireSettings::guestUserId()));
}

QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// Rows of a statement on the store file, through a connection of the test's own.
QList<QStringList> storeRows(const QString& sql)
{
    QList<QStringList> rows;
    const QString name = QStringLiteral("signin-inspect");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(ConnectionPool::databasePath());
        if (db.open()) {
            QSqlQuery query(db);
            query.exec(sql);
            while (query.next()) {
                QStringList row;
                for (int i = 0; i < query.record().count(); ++i)
                    row << query.value(i).toString();
                rows << row;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// Waits until every posted task has ended and delivers what they queued; again while the
// delivered replies post more.
bool settle()
{
    QThreadPool* pool = ContextTask::taskPoolForTesting()->threadPool();
    for (int round = 0; round < 5; ++round) {
        if (!pool->waitForDone(30000))
            return false;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
    return pool->activeThreadCount() == 0;
}

QString paramOf(const QJsonObject& request, const QString& name)
{
    for (const QJsonValue& pair : request.value("params").toArray()) {
        if (pair.toArray().at(0).toString() == name)
            return pair.toArray().at(1).toString();
    }
    return QString();
}

bool hasParam(const QJsonObject& request, const QString& name)
{
    for (const QJsonValue& pair : request.value("params").toArray()) {
        if (pair.toArray().at(0).toString() == name)
            return true;
    }
    return false;
}

// The user's state in the store, as an earlier session left it: search history, browse record,
// eye-care interval, a cached lesson, today's seconds and a day before today.
struct UserState
{
    QString userId;
    QStringList searches;
    QStringList browse;
    int eyeCare = 0;
    QString cachedLesson;
    qint64 todaySeconds = 0;
    qint64 pastSeconds = 0;
};

UserState stateFor(const QString& userId, int n)
{
    UserState s;
    s.userId = userId;
    s.searches = QStringList { "fractions " + userId, QStringLiteral("分数 ") + userId };
    s.browse = QStringList { QString::number(n), QString::number(10 + n), QString::number(100 + n) };
    s.eyeCare = 600000 + n * 1000;
    s.cachedLesson = QString::number(70000 + n);
    s.todaySeconds = 40 + n;
    s.pastSeconds = 20 + n;
    return s;
}

// Writes the state through the store, for the user it belongs to; the bound user of the store is
// put back afterwards.
void seed(const UserState& s)
{
    const QString bound = ConnectionPool::userId();
    SqliteDb::setUserId(s.userId);
    SqliteDb db;
    db.saveSearchRecords(s.searches);
    db.saveUserBrowseRecord(s.browse.at(0).toInt(), s.browse.at(1).toInt(), s.browse.at(2).toInt());
    db.saveEyeCareTime(s.eyeCare);
    db.insertCacheInfo({ s.cachedLesson, "3", "1", "chapter " + s.userId, "lesson " + s.userId, "videoNoCoverImage",
                         "0", StoragePaths::cacheFilesDir() + s.cachedLesson + ".mp4.zeb", "", "600", "1", "", "0" });
    db.saveTodayLearn(s.todaySeconds, dateText(kToday), s.userId);
    db.saveTodayLearn(s.pastSeconds, dateText(kToday.addDays(-1)), s.userId);
    SqliteDb::setUserId(bound);
}

QString todayAnswer()
{
    SignalRecorder recorder(ContextTask::instance(), { "sigTodayTime" });
    ContextTask::loadTodayTime();
    return recorder.count("sigTodayTime") == 1 ? recorder.args("sigTodayTime").at(1).toString() : QStringLiteral("?");
}

QStringList cachedLessonIds()
{
    QStringList ids;
    for (const QStringList& entry : ContextTask::getCacheList())
        ids << entry.value(0);
    return ids;
}

// A homework with one lesson in the homework store, as the replies of its list and its details
// put it there.
void openHomework(const QString& zuoyeId, const QString& lessonId)
{
    TaskPool* pool = ContextTask::taskPoolForTesting();
    taskMapList works;
    works << taskStringMap { { "zuoyeId", zuoyeId }, { "zuoyeName", "maths" } };
    emit pool->sigLoadClassWorkList(true, QString(), QStringList { "c1" }, works);
    taskMapList lessons;
    lessons << taskStringMap { { "kpointId", lessonId }, { "kpointTime", "300" } };
    emit pool->sigLoadClassWorkDetailList(true, QString(), zuoyeId, lessons);
}

enum class Kind { Password, ImageCode, WebPage, Remembered };

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestSignIn : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void everyKindLoadsTheUsersState_data();
    void everyKindLoadsTheUsersState();
    void followUpsRunInOrderAfterTheStateIsLoaded_data();
    void followUpsRunInOrderAfterTheStateIsLoaded();
    void failedSignInLeavesNoUser_data();
    void failedSignInLeavesNoUser();
    void loginStoresWhatItsReplyNeeds_data();
    void loginStoresWhatItsReplyNeeds();
    void webSignInText_data();
    void webSignInText();
    void logoutRestoresTheGuestState();
    void logoutOfARememberedLogin();
    void rememberedLoginThatCannotBeOpenedIsNotSent();
    void secondUserSeesNothingOfTheFirst_data();
    void secondUserSeesNothingOfTheFirst();

private:
    // Signs in by the given kind as the user of `state` and waits for the reply and its
    // follow-ups. The recorder watches the context's signals.
    void signIn(Kind kind, const UserState& state, bool remember, SignalRecorder& recorder);
    QJsonArray requests() { return StandIn::shared().requests(m_scope); }
    QStringList paths();
    QStringList followUpPaths();

    TempHome m_home;
    QTemporaryDir m_appDir;
    QString m_scope;
};

void TestSignIn::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY2(StandIn::shared().isAvailable(), "stand-in service not running");
    m_scope = StandIn::uniqueScope(QStringLiteral("signin"));
    QVERIFY(startContextIn(m_appDir.path(), StandIn::shared().apiBase(m_scope)));
    QVERIFY(ContextTask::taskPoolForTesting());
}

void TestSignIn::init()
{
    QVERIFY(StandIn::shared().reset(m_scope));
    StoreClock::setNowForTesting(QDateTime(kToday, QTime(10, 0)));
    for (const char* table : { "LoginUser", "AutoLogin", "TodayLearn", "CacheInfo" })
        execOnStoreFile(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    HttpFunc::setGuestCredentials();
}

void TestSignIn::cleanupTestCase()
{
    StoreClock::setNowForTesting(QDateTime());
    SecretStore::setKeyDirForTesting(QString());
}

QStringList TestSignIn::paths()
{
    QStringList out;
    for (const QJsonValue& r : requests())
        out << r.toObject().value("path").toString();
    return out;
}

QStringList TestSignIn::followUpPaths()
{
    QStringList out;
    for (const QString& path : paths()) {
        if (kFollowUps.contains(path))
            out << path;
    }
    return out;
}

void TestSignIn::signIn(Kind kind, const UserState& state, bool remember, SignalRecorder& recorder)
{
    switch (kind) {
    case Kind::Password:
        ContextTask::login(kPhoneA, kPasswordA, QString(), remember, true);
        break;
    case Kind::ImageCode: {
        // A wrong password: refused with 60002, and the image code is asked for at once.
        ContextTask::login(kPhoneB, QStringLiteral("wrong"), QString(), remember, true);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.count("sigImageCodeReply"), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.count("sigLoginReplay"), 1, 20000);
        QCOMPARE(recorder.args("sigLoginReplay").at(0).toBool(), false);
        const QJsonObject refused = QJsonDocument::fromJson(recorder.args("sigLoginReplay").at(1).toString().toUtf8()).object();
        QCOMPARE(refused.value("code").toInt(), 60002);
        QCOMPARE(recorder.args("sigImageCodeReply").at(0).toBool(), true);
        const QJsonObject code = QJsonDocument::fromJson(recorder.args("sigImageCodeReply").at(1).toString().toUtf8()).object();
        QCOMPARE(code.value("code").toInt(), 10000);
        const QString imageCode = code.value("imageCode").toString();
        QCOMPARE(imageCode.size(), 4);
        recorder.clear();
        ContextTask::login(kPhoneB, kPasswordB, imageCode, remember, true);
        break;
    }
    case Kind::WebPage: {
        const QString ak = "AK-web-" + state.userId;
        const QString sk = "sk/web+" + state.userId;
        // The page signed the user in with the service itself.
        QVERIFY(StandIn::shared().setCredentials(m_scope, state.userId, ak, sk));
        QJsonObject page { { "ak", ak }, { "sk", sk }, { "userId", state.userId.toLongLong() },
                           { "userName", "pupil-" + state.userId }, { "password", "web pass " + state.userId },
                           { "rememberMe", remember ? 1 : 0 } };
        ContextTask::parseWebLogin(QString::fromUtf8(QJsonDocument(page).toJson()), true);
        break;
    }
    case Kind::Remembered: {
        // What an earlier remembered sign-in left: the phone number and the scrambled password.
        SqliteDb().saveLogin({ kPhoneC, scrambled(kPasswordC) }, true);
        QCOMPARE(ContextTask::checkAutoLogin(), int(AutoLoginValid));
        ContextTask::autoLogin();
        break;
    }
    }
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count("sigLoginReplay"), 1, 20000);
    QVERIFY(settle());
}

// --- every kind of sign-in ---

void TestSignIn::everyKindLoadsTheUsersState_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("password");

    QTest::newRow("password") << Kind::Password << kUserA << false << kPhoneA << kPasswordA;
    QTest::newRow("password, remembered") << Kind::Password << kUserA << true << kPhoneA << kPasswordA;
    QTest::newRow("image code") << Kind::ImageCode << kUserB << false << kPhoneB << kPasswordB;
    QTest::newRow("login page") << Kind::WebPage << QStringLiteral("6100") << false << QStringLiteral("pupil-6100")
                                << QStringLiteral("web pass 6100");
    QTest::newRow("login page, remembered") << Kind::WebPage << QStringLiteral("6101") << true
                                            << QStringLiteral("pupil-6101") << QStringLiteral("web pass 6101");
    QTest::newRow("remembered login") << Kind::Remembered << kUserC << true << kPhoneC << kPasswordC;
}

void TestSignIn::everyKindLoadsTheUsersState()
{
    QFETCH(Kind, kind);
    QFETCH(QString, user);
    QFETCH(bool, remember);
    QFETCH(QString, phone);
    QFETCH(QString, password);
    const UserState state = stateFor(user, user.right(1).toInt() + 1);
    seed(state);

    SignalRecorder recorder(ContextTask::instance(), { "sigLoginReplay", "sigImageCodeReply" });
    signIn(kind, state, remember, recorder);
    if (QTest::currentTestFailed())
        return;

    // The reply: success, the scrambled password, the remember flag of the sign-in.
    QCOMPARE(recorder.args("sigLoginReplay"), (QVariantList { true, scrambled(password), remember }));
    QCOMPARE(ContextTask::instance()->getUserId(), user);
    QCOMPARE(HttpFunc::credentials().uid, user);
    QCOMPARE(ConnectionPool::userId(), user);

    // The user's state is the context's.
    QCOMPARE(ContextTask::getSearchRecords(), state.searches);
    QCOMPARE(ContextTask::getUserBrowseRecord(), state.browse);
    QCOMPARE(ContextTask::getEyeCareTime(), state.eyeCare);
    QCOMPARE(cachedLessonIds(), QStringList { state.cachedLesson });
    QCOMPARE(todayAnswer(), QString::number(state.todaySeconds));

    // The login is recorded, and remembered only when asked.
    QCOMPARE(ContextTask::instance()->getLastLoginUser(), user);
    QCOMPARE(storeRows(QString("select phoneNum, IsLogin, IsRemPass from LoginUser")),
             (QList<QStringList> { { phone, "1", remember ? "1" : "0" } }));
    QCOMPARE(ContextTask::checkAutoLogin(), int(remember ? AutoLoginValid : AutoLoginNone));
    if (remember) {
        // The remembered password is the scrambled one, sealed: never in the file as typed or scrambled.
        QCOMPARE(SqliteDb().selectAutoLogin(), (QStringList { phone, scrambled(password) }));
        const QString stored = storeRows("select password from AutoLogin").value(0).value(0);
        QVERIFY(SecretStore::isProtected(stored));
        QVERIFY(!stored.contains(password) && !stored.contains(scrambled(password)));
    }

    // The day before today went to the service under the user's own signature and left the store.
    const QJsonArray recorded = requests();
    QJsonObject upload;
    for (const QJsonValue& r : recorded) {
        if (r.toObject().value("path").toString() == kUploadPath)
            upload = r.toObject();
    }
    QVERIFY2(!upload.isEmpty(), qPrintable(paths().join(", ")));
    QVERIFY(upload.value("verified").toBool());
    QCOMPARE(paramOf(upload, "learn_dates"),
             QStringLiteral(R"([{"learnDate":%1,"timeLength":%2,"userId":%3}])")
                 .arg(kToday.addDays(-1).toString("yyyyMMdd"))
                 .arg(state.pastSeconds)
                 .arg(user));
    QCOMPARE(storeRows(QString("select date, learnedseconds from TodayLearn where userId = '%1'").arg(user)),
             (QList<QStringList> { { dateText(kToday), QString::number(state.todaySeconds) } }));

    // A password sign-in sends the password scrambled, and the automatic one never an image code.
    if (kind == Kind::Password || kind == Kind::Remembered || kind == Kind::ImageCode) {
        QJsonObject login;
        for (const QJsonValue& r : recorded) {
            if (r.toObject().value("path").toString() == kLoginPath)
                login = r.toObject();
        }
        QCOMPARE(paramOf(login, "mobile"), phone);
        QCOMPARE(paramOf(login, "password"), scrambled(password));
        if (kind != Kind::ImageCode) {
            QVERIFY(hasParam(login, "image_code"));
            QCOMPARE(paramOf(login, "image_code"), QString());
        }
    }
}

void TestSignIn::followUpsRunInOrderAfterTheStateIsLoaded_data()
{
    QTest::addColumn<QString>("dump");  // name of a crash dump found at start-up, or none
    QTest::newRow("no crash dump") << QString();
    QTest::newRow("a crash dump") << QStringLiteral("0f6c2d1e-crash.dmp");
}

void TestSignIn::followUpsRunInOrderAfterTheStateIsLoaded()
{
    QFETCH(QString, dump);
    const QString dumpPath = StoragePaths::dumpDir() + dump;
    if (!dump.isEmpty()) {
        QFile file(dumpPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("signal 11\n");
    }
    QString remoteLog;
    QCOMPARE(ContextTask::findDumpFile(&remoteLog), !dump.isEmpty());
    QCOMPARE(remoteLog, "/excellent-logKpoint/JorvDesktop/" + dump);

    const UserState state = stateFor(kUserA, 4);
    seed(state);
    // One worker: the requests reach the stand-in in the order they were posted.
    QThreadPool* workers = ContextTask::taskPoolForTesting()->threadPool();
    workers->setMaxThreadCount(1);

    // What the windows read when the reply arrives (the main window takes the search history then).
    QStringList searchesAtReply;
    QStringList cacheAtReply;
    int eyeCareAtReply = -1;
    QString todayAtReply;
    QString boundAtReply;
    QMetaObject::Connection c = connect(ContextTask::instance(), &ContextTask::sigLoginReplay, this, [&](bool ok) {
        if (!ok)
            return;
        searchesAtReply = ContextTask::getSearchRecords();
        cacheAtReply = cachedLessonIds();
        eyeCareAtReply = ContextTask::getEyeCareTime();
        todayAtReply = todayAnswer();
        boundAtReply = ConnectionPool::userId();
    });
    SignalRecorder recorder(ContextTask::instance(), { "sigLoginReplay" });
    ContextTask::login(kPhoneA, kPasswordA, QString(), false, true);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count("sigLoginReplay"), 1, 20000);
    const bool settled = settle();
    disconnect(c);
    workers->setMaxThreadCount(TaskPool::kMaxThreads);
    QVERIFY(settled);

    QCOMPARE(boundAtReply, kUserA);
    QCOMPARE(searchesAtReply, state.searches);
    QCOMPARE(cacheAtReply, QStringList { state.cachedLesson });
    QCOMPARE(eyeCareAtReply, state.eyeCare);
    QCOMPARE(todayAtReply, QString::number(state.todaySeconds));

    // The sign-in first; then its follow-ups in their order: membership, learning days, system
    // report, crash-dump log. Each goes out signed as the new user.
    const QStringList all = paths();
    QCOMPARE(all.value(0), kLoginPath);
    QCOMPARE(followUpPaths(), kFollowUps);
    for (const QJsonValue& value : requests()) {
        const QJsonObject r = value.toObject();
        const QString path = r.value("path").toString();
        if (!kFollowUps.contains(path))
            continue;
        QVERIFY2(r.value("verified").toBool(), qPrintable(path));
        QCOMPARE(r.value("headers").toObject().value("x-zeb-uid").toString(), kUserA);
        if (path == kFollowUps.at(0))
            QCOMPARE(r.value("query").toString(), "uid=" + kUserA);
        if (path == kFollowUps.at(2))
            QCOMPARE(paramOf(r, "user_id"), kUserA);
        // The log upload goes out also without a crash dump, then for the bare log folder.
        if (path == kFollowUps.at(3))
            QCOMPARE(paramOf(r, "path"), remoteLog);
    }
    // A dump is removed once the service took it.
    if (!dump.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(dumpPath), 20000);
    // The database was bound before the login was written: the row names the new user.
    QCOMPARE(storeRows("select userId from LoginUser"), (QList<QStringList> { { kUserA } }));
}

// --- failures ---

void TestSignIn::failedSignInLeavesNoUser_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("fault");  // status code of the sign-in request, or none
    QTest::addColumn<bool>("remember");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("requests");

    QTest::newRow("refused password") << kPhoneA << QStringLiteral("nope") << QString() << true << 60002
                                      << QStringList { kLoginPath, kImageCodePath };
    QTest::newRow("unknown user") << QStringLiteral("13899999999") << QStringLiteral("x") << QString() << false << 60004
                                  << QStringList { kLoginPath };
    QTest::newRow("service error") << kPhoneA << kPasswordA << QStringLiteral("500") << false << 50010
                                   << QStringList { kLoginPath };
}

void TestSignIn::failedSignInLeavesNoUser()
{
    QFETCH(QString, phone);
    QFETCH(QString, password);
    QFETCH(QString, fault);
    QFETCH(bool, remember);
    QFETCH(int, code);
    QFETCH(QStringList, requests);
    if (!fault.isEmpty())
        QVERIFY(StandIn::shared().setFault(m_scope, kLoginPath, "status", fault.toInt(), 1));
    Access::setUserId(QStringLiteral("5999"));
    const QString bound = ConnectionPool::userId();

    SignalRecorder recorder(ContextTask::instance(), { "sigLoginReplay" });
    ContextTask::login(phone, password, QString(), remember, true);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count("sigLoginReplay"), 1, 20000);
    QVERIFY(settle());

    const QVariantList reply = recorder.args("sigLoginReplay");
    QCOMPARE(reply.at(0).toBool(), false);
    QCOMPARE(QJsonDocument::fromJson(reply.at(1).toString().toUtf8()).object().value("code").toInt(), code);
    QCOMPARE(reply.at(2).toBool(), remember);
    QCOMPARE(ContextTask::instance()->getUserId(), QString());
    QCOMPARE(HttpFunc::credentials().uid, HttpFunc::guestUid());
    // Nothing written, nothing bound, nothing followed.
    QCOMPARE(ConnectionPool::userId(), bound);
    QCOMPARE(storeRows("select * from LoginUser"), QList<QStringList>());
    QCOMPARE(ContextTask::checkAutoLogin(), int(AutoLoginNone));
    QCOMPARE(paths(), requests);
}

void TestSignIn::loginStoresWhatItsReplyNeeds_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<bool>("post");
    QTest::addColumn<bool>("stored");

    QTest::newRow("not posted") << QStringLiteral("13800000009") << QStringLiteral("pw") << true << false << true;
    QTest::newRow("no phone") << QString() << QStringLiteral("pw") << true << true << false;
    QTest::newRow("no password") << QStringLiteral("13800000009") << QString() << true << true << false;
}

void TestSignIn::loginStoresWhatItsReplyNeeds()
{
    QFETCH(QString, phone);
    QFETCH(QString, password);
    QFETCH(bool, remember);
    QFETCH(bool, post);
    QFETCH(bool, stored);
    ContextTask::login(QStringLiteral("13800000008"), QStringLiteral("pw"), QString(), false, false);
    QCOMPARE(Access::phone(), QStringLiteral("13800000008"));

    SignalRecorder recorder(ContextTask::instance());
    ContextTask::login(phone, password, QString(), remember, post);
    ContextTask::getImageCode(QString(), true);
    QVERIFY(settle());
    QCOMPARE(Access::phone(), stored ? phone : QStringLiteral("13800000008"));
    QCOMPARE(Access::rememberLogin(), stored && remember);
    QCOMPARE(recorder.total(), 0);
    QCOMPARE(paths(), QStringList());
}

void TestSignIn::webSignInText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("posted");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("remember");

    const QString full = R"({"ak":"AK1","sk":"SK1","userId":%1,"userName":"pupil","password":"%2","rememberMe":%3})";
    QTest::newRow("remembered") << full.arg("6201", "pw", "1") << true << "6201" << true;
    QTest::newRow("not remembered") << full.arg("6201", "pw", "0") << true << "6201" << false;
    QTest::newRow("remember without a password") << full.arg("6201", "", "1") << true << "6201" << false;
    QTest::newRow("remember as text") << full.arg("6201", "pw", "\"1\"") << true << "6201" << false;
    QTest::newRow("remember 2") << full.arg("6201", "pw", "2") << true << "6201" << false;
    // Posted, but keys without a usable user id sign nobody in: the sign-in fails.
    QTest::newRow("user id 0") << full.arg("0", "pw", "0") << true << QString() << false;
    QTest::newRow("user id absent") << QString(R"({"ak":"AK1","sk":"SK1","userName":"pupil","password":"pw"})") << true
                                    << QString() << false;
    QTest::newRow("not JSON") << QString("{\"ak\":") << false << QString() << false;
    QTest::newRow("an array") << QString(R"([{"ak":"AK1","sk":"SK1","userName":"pupil"}])") << false << QString() << false;
    QTest::newRow("no ak") << QString(R"({"sk":"SK1","userId":6201,"userName":"pupil"})") << false << QString() << false;
    QTest::newRow("empty sk") << QString(R"({"ak":"AK1","sk":"","userId":6201,"userName":"pupil"})") << false << QString()
                              << false;
    QTest::newRow("user name a number") << QString(R"({"ak":"AK1","sk":"SK1","userId":6201,"userName":5})") << false
                                        << QString() << false;
}

void TestSignIn::webSignInText()
{
    QFETCH(QString, text);
    QFETCH(bool, posted);
    QFETCH(QString, user);
    QFETCH(bool, remember);
    ContextTask::login(QStringLiteral("13800000008"), QStringLiteral("pw"), QString(), false, false);

    SignalRecorder recorder(ContextTask::instance(), { "sigLoginReplay" });
    ContextTask::parseWebLogin(text, true);
    QVERIFY(settle());
    if (!posted) {
        QCOMPARE(recorder.total(), 0);
        QCOMPARE(Access::phone(), QStringLiteral("13800000008"));
        QCOMPARE(HttpFunc::credentials().uid, HttpFunc::guestUid());
        return;
    }
    QCOMPARE(recorder.count("sigLoginReplay"), 1);
    if (user.isEmpty()) {
        QCOMPARE(recorder.args("sigLoginReplay").value(0).toBool(), false);
        QCOMPARE(HttpFunc::credentials().uid, HttpFunc::guestUid());
        QVERIFY(HttpFunc::credentials().sk.isEmpty());
        return;
    }
    QCOMPARE(recorder.args("sigLoginReplay"),
             (QVariantList { true, scrambled(QJsonDocument::fromJson(text.toUtf8()).object().value("password").toString()),
                             remember }));
    QCOMPARE(Access::phone(), QStringLiteral("pupil"));
    QCOMPARE(ContextTask::instance()->getUserId(), user);
    QCOMPARE(HttpFunc::credentials().uid, user);
    QCOMPARE(HttpFunc::credentials().ak, QStringLiteral("AK1"));
    QCOMPARE(ContextTask::checkAutoLogin(), int(remember ? AutoLoginValid : AutoLoginNone));
}

// --- logout ---

void TestSignIn::logoutRestoresTheGuestState()
{
    seed(stateFor(kUserA, 1));
    SignalRecorder recorder(ContextTask::instance(), { "sigLoginReplay", "sigLogoutReplay" });
    signIn(Kind::Password, stateFor(kUserA, 1), false, recorder);
    QCOMPARE(recorder.args("sigLoginReplay").value(0).toBool(), true);

    // A homework the pupil opened, today's list with its downloads, and a play copy of a cached lesson.
    openHomework(QStringLiteral("z900"), QStringLiteral("7101"));
    QCOMPARE(ContextTask::getWorkInfo("z900").value(0), QStringLiteral("z900"));
    QCOMPARE(ContextTask::getWorkCourseInfo("7101", "z900").value(0), QStringLiteral("7101"));
    const QStringList today { "8101", "8102", "8103", "8104", "8105" };
    SqliteDb db;
    for (const QString& id : today.mid(0, 4))
        db.insertCacheInfo({ id, "3", "1", "c", "n", "videoNoCoverImage", "0", "", "", "600", "1", "", "0" });
    db.updateCacheState("8102", 4);
    db.updateCacheState("8103", 3);
    db.updateCacheState("8104", 2);
    Access::setLearnRecordIds(today);
    const QString playCopy = StoragePaths::cacheFilesDir() + "8103.mp4";
    const QString wrapped = StoragePaths::cacheFilesDir() + "8103.mp4.zeb";
    for (const QString& path : { playCopy, wrapped }) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("lesson");
    }

    // Not posted: nothing happens.
    QCOMPARE(ContextTask::logout(false), 0);
    QVERIFY(settle());
    QCOMPARE(recorder.count("sigLogoutReplay"), 0);
    QCOMPARE(HttpFunc::credentials().uid, kUserA);

    QCOMPARE(ContextTask::logout(true), 0);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count("sigLogoutReplay"), 1, 20000);
    QCOMPARE(recorder.args("sigLogoutReplay"), (QVariantList { true, QStringLiteral("登出成功") }));

    // The guest again: its credentials, no homework, the login marked as left.
    const RequestCredentials guest = HttpFunc::credentials();
    QCOMPARE(guest.uid, HttpFunc::guestUid());
    QCOMPARE(guest.ak, QString());
    QCOMPARE(guest.sk, QString());
    QCOMPARE(ContextTask::getWorkInfo("z900"), QStringList());
    QCOMPARE(ContextTask::getWorkCourseInfo("7101", "z900"), QStringList());
    QCOMPARE(storeRows("select phoneNum, IsLogin from LoginUser"), (QList<QStringList> { { kPhoneA, "0" } }));
    // Running and waiting downloads of today's lessons are paused; a finished one stays finished.
    QCOMPARE(db.selectCacheState("8101"), 2);
    QCOMPARE(db.selectCacheState("8102"), 2);
    QCOMPARE(db.selectCacheState("8103"), 3);
    QCOMPARE(db.selectCacheState("8104"), 2);
    QCOMPARE(db.selectCacheState("8105"), 0);
    QCOMPARE(storeRows("select count(*) from CacheInfo where courseId = '8105'"), (QList<QStringList> { { "0" } }));
    QVERIFY(!QFile::exists(playCopy));
    QVERIFY(QFile::exists(wrapped));
    // The store stays bound to the user who left: the main window saves the history after the logout.
    QCOMPARE(ConnectionPool::userId(), kUserA);
    Access::setLearnRecordIds({});
}

void TestSignIn::logoutOfARememberedLogin()
{
    seed(stateFor(kUserA, 2));
    SignalRecorder recorder(ContextTask::instance(), { "sigLoginReplay", "sigLogoutReplay" });
    signIn(Kind::Password, stateFor(kUserA, 2), true, recorder);
    QCOMPARE(ContextTask::checkAutoLogin(), int(AutoLoginValid));
    // The age of the remembered login is the store's (its edges are tested there).
    StoreClock::setNowForTesting(QDateTime(kToday, QTime(10, 0)).addSecs(86401));
    QCOMPARE(ContextTask::checkAutoLogin(), int(AutoLoginExpired));
    StoreClock::setNowForTesting(QDateTime(kToday, QTime(10, 0)));

    ContextTask::logout(true);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count("sigLogoutReplay"), 1, 20000);
    QCOMPARE(recorder.args("sigLogoutReplay").value(0).toBool(), true);
    QCOMPARE(Access::rememberLogin(), false);
    // The next start finds no remembered login and shows the login window; an automatic sign-in
    // sends nothing.
    QCOMPARE(ContextTask::checkAutoLogin(), int(AutoLoginNone));
    QCOMPARE(SqliteDb().selectAutoLogin(), QStringList());
    const int before = requests().size();
    ContextTask::autoLogin();
    QVERIFY(settle());
    QCOMPARE(requests().size(), before);
    QCOMPARE(recorder.count("sigLoginReplay"), 1);

    // A second logout is one of a sign-in no longer remembered: the login is marked as left.
    QCOMPARE(storeRows("select IsLogin from LoginUser"), (QList<QStringList> { { "1" } }));
    ContextTask::logout(true);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count("sigLogoutReplay"), 2, 20000);
    QCOMPARE(storeRows("select IsLogin from LoginUser"), (QList<QStringList> { { "0" } }));
}

void TestSignIn::rememberedLoginThatCannotBeOpenedIsNotSent()
{
    // Sealed under a key that is gone by the next start.
    QTemporaryDir otherKeys;
    SecretStore::setKeyDirForTesting(otherKeys.path());
    SqliteDb().saveLogin({ kPhoneC, scrambled(kPasswordC) }, true);
    SecretStore::setKeyDirForTesting(QString());
    QCOMPARE(ContextTask::checkAutoLogin(), int(AutoLoginValid));

    SignalRecorder recorder(ContextTask::instance(), { "sigLoginReplay" });
    ContextTask::autoLogin();
    QVERIFY(settle());
    QCOMPARE(recorder.total(), 0);
    QCOMPARE(paths(), QStringList());
}

// --- one user after another ---

void TestSignIn::secondUserSeesNothingOfTheFirst_data()
{
    QTest::addColumn<bool>("logoutBetween");
    QTest::newRow("after a logout") << true;
    QTest::newRow("without a logout") << false;
}

void TestSignIn::secondUserSeesNothingOfTheFirst()
{
    QFETCH(bool, logoutBetween);
    const UserState first = stateFor(kUserA, 5);
    const UserState second = stateFor(kUserB, 6);
    seed(first);
    seed(second);

    SignalRecorder recorder(ContextTask::instance(), { "sigLoginReplay", "sigLogoutReplay", "sigImageCodeReply" });
    signIn(Kind::Password, first, false, recorder);
    QCOMPARE(cachedLessonIds(), QStringList { first.cachedLesson });
    // The first user opens a homework and learns a little today.
    openHomework(QStringLiteral("z950"), QStringLiteral("7201"));
    QVERIFY(!ContextTask::getWorkInfo("z950").isEmpty());
    // ... and looks at today's list.
    ContextTask::loadTodayLearnList(true);
    QTRY_VERIFY_WITH_TIMEOUT(!ContextTask::getRecordChapterName("800101").isEmpty(), 20000);
    ContextTask::addLearnSeconds(5);
    ContextTask::flushLearnTime();

    if (logoutBetween) {
        ContextTask::logout(true);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.count("sigLogoutReplay"), 1, 20000);
    }
    recorder.clear();
    QVERIFY(StandIn::shared().reset(m_scope));
    ContextTask::login(kPhoneB, kPasswordB, QString(), false, true);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count("sigLoginReplay"), 1, 20000);
    QVERIFY(settle());
    QCOMPARE(recorder.args("sigLoginReplay").value(0).toBool(), true);

    // Homework, today's list, cache entries and learning days are the second user's only.
    QCOMPARE(ContextTask::getWorkInfo("z950"), QStringList());
    QCOMPARE(ContextTask::getRecordChapterName("800101"), QString());
    QCOMPARE(cachedLessonIds(), QStringList { second.cachedLesson });
    QCOMPARE(todayAnswer(), QString::number(second.todaySeconds));
    QCOMPARE(ContextTask::getSearchRecords(), second.searches);
    int uploads = 0;
    for (const QJsonValue& r : requests()) {
        if (r.toObject().value("path").toString() != kUploadPath)
            continue;
        ++uploads;
        QCOMPARE(paramOf(r.toObject(), "learn_dates"),
                 QStringLiteral(R"([{"learnDate":%1,"timeLength":%2,"userId":%3}])")
                     .arg(kToday.addDays(-1).toString("yyyyMMdd"))
                     .arg(second.pastSeconds)
                     .arg(kUserB));
    }
    QCOMPARE(uploads, 1);
    // The first user's days stay the first user's: today's with what was learned, and none
    // written under the second user.
    ContextTask::addLearnSeconds(3);
    ContextTask::flushLearnTime();
    QCOMPARE(storeRows(QString("select date, learnedseconds, userId from TodayLearn order by userId, date")),
             (QList<QStringList> { { dateText(kToday), QString::number(first.todaySeconds + 5), kUserA },
                                   { dateText(kToday), QString::number(second.todaySeconds + 3), kUserB } }));
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    TestSignIn test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_signin.moc"
