// Account, version and log operations of the context against the stand-in: the argument lists
// they post (read back from what the stand-in received), the replies passed on as the context's
// signals, the sites a signed link may lead to, the crash-dump upload, and the membership reply's
// refresh of the cached member lessons' end dates.
#include "api/httpfunc.h"
#include "api/taskpool.h"
#include "core/context/contexttask.h"
#include "core/store/cacherecord.h"
#include "core/store/connectionpool.h"
#include "core/store/guardedmap.h"
#include "core/store/sqlitedb.h"
#include "core/util/storagepaths.h"
#include "tests/support/api/standinsession.h"
#include "tests/support/signalrecorder.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

// What the sign-in reply sets, and the offline cache's entries.
class ContextTaskTestAccess
{
public:
    static ContextTask* context() { return ContextTask::instance(); }
    static void setUser(const QString& id) { context()->userId = id; }
    static void setApiBase(const QString& url) { context()->apiBaseUrl = url; }
    static void clearCache() { context()->cacheMap->clear(); }
    static void addCached(const QString& id, int isFree, const QString& knowledgeId, const QString& gradeId,
                          qint64 overTime)
    {
        auto* r = new CacheRecord();
        r->setCourseId(id);
        r->setIsFree(isFree);
        r->setKnowledgeId(knowledgeId);
        r->setGradeId(gradeId);
        r->setPlateId(QStringLiteral("1"));
        r->setCurriculumType(1);
        r->setOverTime(overTime);
        if (context()->cacheMap->insert(id, r) != 0)
            delete r;
    }
    static qint64 overTime(const QString& id)
    {
        return context()->cacheMap->withValue(id, [](CacheRecord* r) { return r ? r->getOverTime() : qint64(-1); });
    }
};

namespace {

const QString kUid = QStringLiteral("1234567");  // a user of the stand-in's data set
const QString kAk = QStringLiteral("AK-context-account");
const QString kSk = QStringLiteral("sk-Context_account5");
const QString kPassport = QStringLiteral("https://login.example.test/");
const QString kDesktop = QStringLiteral("https://desk.example.test");
const QString kUserCenter = QStringLiteral("https://me.example.test/center/");
const char* const kUrlPath = "/app/found/get_url";

QList<QJsonObject> requestsTo(const QString& scope, const QString& path)
{
    QList<QJsonObject> found;
    for (const QJsonValue& v : StandIn::shared().requests(scope)) {
        if (v.toObject().value("path").toString() == path)
            found << v.toObject();
    }
    return found;
}

QString paramOf(const QJsonObject& request, const QString& name)
{
    for (const QJsonValue& pair : request.value("params").toArray()) {
        if (pair.toArray().at(0).toString() == name)
            return pair.toArray().at(1).toString();
    }
    return QStringLiteral("<absent>");
}

QByteArray fetch(const QUrl& url)
{
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(url));
    QSignalSpy done(reply, &QNetworkReply::finished);
    done.wait(10000);
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    delete reply;
    return body;
}

} // namespace

class TestAccount : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void userInfoAndPopUp();
    void versionOperations();
    void webLinks_data();
    void webLinks();
    void linkSlotsHandOnlyWebAddresses_data();
    void linkSlotsHandOnlyWebAddresses();
    void reports();
    void crashDumpUpload();
    void membershipThroughTheService();
    void membershipRefresh_data();
    void membershipRefresh();

private:
    // Waits until every task of the context has ended and its replies are delivered.
    static void settle();

    TempHome m_home;
    QTemporaryDir m_appDir;
    QString m_scope;
};

void TestAccount::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(m_appDir.isValid());
    QVERIFY(StandIn::shared().isAvailable());
    QFile config(QDir(m_appDir.path()).filePath("config.ini"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("[config]\nhost=http://127.0.0.1:9\npassportBaseUrl=" + kPassport.toUtf8() + "\ndesktopBaseUrl="
                 + kDesktop.toUtf8() + "\nuserCenterBaseUrl=" + kUserCenter.toUtf8() + "\n");
    config.close();
    StoragePaths::setApplicationDirForTesting(m_appDir.path());
    ContextTask::initialize();
    QVERIFY(ContextTask::taskPoolForTesting());
    QCOMPARE(ContextTask::passportBaseUrl(), kPassport);
    // Page paths are appended to the site bases: a base written without its final "/" gets one.
    QCOMPARE(ContextTask::desktopBaseUrl(), kDesktop + QLatin1Char('/'));
    QCOMPARE(ContextTask::userCenterBaseUrl(), kUserCenter);
}

void TestAccount::init()
{
    m_scope = StandIn::uniqueScope(QStringLiteral("ctx-account"));
    QVERIFY(signInOnStandIn(m_scope, kUid, kAk, kSk));
    ContextTaskTestAccess::setUser(kUid);
    ContextTaskTestAccess::setApiBase(StandIn::shared().apiBase(m_scope));
    ContextTaskTestAccess::clearCache();
}

void TestAccount::cleanupTestCase()
{
    ContextTaskTestAccess::clearCache();
    HttpFunc::setGuestCredentials();
}

void TestAccount::settle()
{
    ContextTask::taskPoolForTesting()->threadPool()->waitForDone(30000);
    QCoreApplication::processEvents();
}

void TestAccount::userInfoAndPopUp()
{
    SignalRecorder context(ContextTask::instance(), { "sigUserInfo", "sigLoadMarketInfo", "sigFalseCode" });
    QCOMPARE(ContextTask::loadUserInfo(false), kUid);
    settle();
    QCOMPARE(StandIn::shared().requests(m_scope).size(), 0);

    QCOMPARE(ContextTask::loadUserInfo(true), kUid);
    QTRY_COMPARE(context.count("sigLoadMarketInfo"), 1);
    QCOMPARE(context.order(), (QStringList { "sigUserInfo", "sigLoadMarketInfo" }));
    const QVariantList info = context.args("sigUserInfo");
    QCOMPARE(info.at(0).toBool(), true);
    const auto profile = info.at(1).value<taskStringMap>();
    QCOMPARE(profile.value("gradeId"), QStringLiteral("7"));
    QCOMPARE(profile.value("realname"), QStringLiteral("尚未设置昵称"));
    const QList<QJsonObject> asked = requestsTo(m_scope, "/app/archives/get_user_info");
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).value("query").toString(), "uid=" + kUid);
    QVERIFY2(asked.at(0).value("verified").toBool(), qPrintable(asked.at(0).value("reason").toString()));

    // The pop-up picture lands in the marketing cache of the application folder.
    const QVariantMap market = context.args("sigLoadMarketInfo").at(0).toMap();
    const QString picture = QDir(m_appDir.path()).filePath("marketcache/image.png");
    QCOMPARE(market.value("destpath").toString(), picture);
    QCOMPARE(market.value("userid").toString(), QString::number(kUid.toLongLong() * 5 + 100));
    QFile file(picture);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), fetch(StandIn::shared().staticUrl("image.png")));
}

void TestAccount::versionOperations()
{
    SignalRecorder context(ContextTask::instance(),
                           { "sigVersionControl", "sigVersionUpdate", "sigJingPinOnOff", "sigFalseCode" });
    // Without posting, only the client version changes.
    ContextTask::checkVersionUpdate("2.0.7", false);
    QCOMPARE(ContextTask::getClientVersion(), QStringLiteral("2.0.7"));
    ContextTask::checkVersionControl("2.0.8", false);
    QCOMPARE(ContextTask::getClientVersion(), QStringLiteral("2.0.8"));
    settle();
    QCOMPARE(StandIn::shared().requests(m_scope).size(), 0);

    // No policy accepted yet on this computer: "0.0.0" goes out.
    QVERIFY(SqliteDb().selectPrivacyVersion().isEmpty());
    ContextTask::checkVersionControl("2.0.3", true);
    QTRY_COMPARE(context.count("sigVersionControl"), 1);
    QCOMPARE(ContextTask::getClientVersion(), QStringLiteral("2.0.3"));
    QCOMPARE(context.order(), (QStringList { "sigJingPinOnOff", "sigVersionControl" }));
    QCOMPARE(context.args("sigJingPinOnOff").at(0).toString(), QStringLiteral("1"));
    QCOMPARE(context.args("sigVersionControl").at(0).toBool(), true);
    QCOMPARE(context.args("sigVersionControl").at(1).value<taskStringMap>(),
             (taskStringMap { { "isNeedUpdate", "false" } }));
    QList<QJsonObject> asked = requestsTo(m_scope, "/app/edu_version/comparison/v2");
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).value("body").toString(),
             QStringLiteral("client_version_str=2.0.3&device_type=3&privacy_version_str=0.0.0"));
    QVERIFY2(asked.at(0).value("verified").toBool(), qPrintable(asked.at(0).value("reason").toString()));

    // The accepted policy version is read when the request is posted.
    SqliteDb().savePrivacyVersion("1.2.0");
    context.clear();
    ContextTask::checkVersionUpdate("2.0.9", true);
    QTRY_COMPARE(context.count("sigVersionControl"), 1);
    QCOMPARE(ContextTask::getClientVersion(), QStringLiteral("2.0.9"));
    QCOMPARE(context.order(), (QStringList { "sigVersionUpdate", "sigVersionControl" }));
    const QVariantList update = context.args("sigVersionUpdate");
    QCOMPARE(update.at(0).toBool(), true);
    QCOMPARE(update.at(1).toString(), QStringLiteral("0_NormalUpdate"));
    QCOMPARE(update.at(2).value<taskStringMap>().value("versionStr"), QStringLiteral("2.0.10"));
    const auto versionMap = context.args("sigVersionControl").at(1).value<taskStringMap>();
    QCOMPARE(versionMap.value("isNeedUpdate"), QStringLiteral("true"));
    QCOMPARE(versionMap.value("updateForce"), QStringLiteral("0"));
    asked = requestsTo(m_scope, "/app/edu_version/desktop_online_update/v2");
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).value("body").toString(),
             QStringLiteral("client_version_str=2.0.9&device_type=3&privacy_version_str=1.2.0"));
    QVERIFY2(asked.at(0).value("verified").toBool(), qPrintable(asked.at(0).value("reason").toString()));
}

void TestAccount::webLinks_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("callback");  // signed: the encoded callback; "": refused or guest
    QTest::addColumn<QString>("link");      // guest: the link; "" when refused

    QTest::newRow("desktop page, signed in")
        << true << kDesktop + "/course?id=1&g=2" << "https%3A%2F%2Fdesk.example.test%2Fcourse%3Fid%3D1%26g%3D2" << "";
    QTest::newRow("user centre, signed in")
        << true << kUserCenter + "orders" << "https%3A%2F%2Fme.example.test%2Fcenter%2Forders" << "";
    QTest::newRow("passport page, signed in") << true << kPassport + "pwd" << "https%3A%2F%2Flogin.example.test%2Fpwd"
                                              << "";
    QTest::newRow("API host, signed in") << true << "http://127.0.0.1:8/help" << "http%3A%2F%2F127.0.0.1%3A8%2Fhelp"
                                         << "";
    QTest::newRow("guest: the page itself") << false << kUserCenter + "orders" << "" << kUserCenter + "orders";
    QTest::newRow("a built-in site this configuration does not name")
        << true << "https://www.velmora.example/x" << "" << "";
    QTest::newRow("another host") << true << "https://evil.example/x" << "" << "";
    QTest::newRow("a local file") << true << "file:///etc/passwd" << "" << "";
    QTest::newRow("a local file, guest") << false << "file:///etc/passwd" << "" << "";
    QTest::newRow("script") << false << "javascript:alert(1)" << "" << "";
}

void TestAccount::webLinks()
{
    QFETCH(bool, signedIn);
    QFETCH(QString, page);
    QFETCH(QString, callback);
    QFETCH(QString, link);
    if (!signedIn)
        HttpFunc::setGuestCredentials();
    SignalRecorder context(ContextTask::instance(), { "sigOpenWebUrl", "sigOpenWebViewUrl" });
    ContextTask::openWebUrl(page, false);
    ContextTask::openWebViewUrl(page, false);
    settle();
    QCOMPARE(context.total(), 0);

    ContextTask::openWebUrl(page, true);
    QTRY_COMPARE(context.count("sigOpenWebUrl"), 1);
    ContextTask::openWebViewUrl(page, true);
    QTRY_COMPARE(context.count("sigOpenWebViewUrl"), 1);
    const bool refused = callback.isEmpty() && link.isEmpty();
    for (const char* name : { "sigOpenWebUrl", "sigOpenWebViewUrl" }) {
        const QVariantList args = context.args(name);
        QCOMPARE(args.at(0).toBool(), !refused);
        const QString got = args.at(1).toString();
        if (refused || !signedIn) {
            QCOMPARE(got, link);
            continue;
        }
        QVERIFY2(got.startsWith(kPassport + "deskAutoLogin?HTTP-Verb=GET&x-zeb-AK=" + kAk + "&"), qPrintable(got));
        QVERIFY2(got.contains("&x-zeb-uid=" + kUid + "&x-zeb-sign="), qPrintable(got));
        QVERIFY2(got.endsWith("&callbackUrl=" + callback), qPrintable(got));
    }
    // Links are local: nothing reaches the service.
    QCOMPARE(StandIn::shared().requests(m_scope).size(), 0);
}

void TestAccount::linkSlotsHandOnlyWebAddresses_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("okOut");
    QTest::addColumn<QString>("linkOut");
    QTest::newRow("https") << true << "https://desk.example.test/a?b=1" << true << "https://desk.example.test/a?b=1";
    QTest::newRow("http") << true << "http://desk.example.test/" << true << "http://desk.example.test/";
    QTest::newRow("a refusal passes on") << false << "" << false << "";
    QTest::newRow("a local file never") << true << "file:///etc/passwd" << false << "";
    QTest::newRow("a script never") << true << "javascript:alert(1)" << false << "";
    QTest::newRow("a program scheme never") << true << "smb://host/share" << false << "";
}

void TestAccount::linkSlotsHandOnlyWebAddresses()
{
    QFETCH(bool, ok);
    QFETCH(QString, link);
    QFETCH(bool, okOut);
    QFETCH(QString, linkOut);
    ContextTask* context = ContextTask::instance();
    SignalRecorder recorder(context, { "sigOpenWebUrl", "sigOpenWebViewUrl" });
    context->slotOpenWebUrlReply(ok, QStringLiteral("Page Jump"), link);
    context->slotOpenWebViewUrlReply(ok, QStringLiteral("Page Jump"), link);
    QCOMPARE(recorder.args("sigOpenWebUrl"), (QVariantList { okOut, linkOut }));
    QCOMPARE(recorder.args("sigOpenWebViewUrl"), (QVariantList { okOut, linkOut }));
}

void TestAccount::reports()
{
    SignalRecorder context(ContextTask::instance());
    ContextTask::checkVersionControl("2.0.6", false);
    ContextTask::addLogInfo("x", "/p", false);
    ContextTask::addOsInfo(false);
    settle();
    QCOMPARE(StandIn::shared().requests(m_scope).size(), 0);

    // Nobody has signed in on this computer yet: an empty user id.
    QVERIFY(SqliteDb().getLastLoginUserId().isEmpty());
    const QString description = QStringLiteral("播放时崩溃 a&b=c+d");
    ContextTask::addLogInfo(description, "/excellent-logKpoint/JorvDesktop/a.dmp", true);
    settle();
    QList<QJsonObject> asked = requestsTo(m_scope, "/app/rest/log/add_log_info");
    QCOMPARE(asked.size(), 1);
    QCOMPARE(paramOf(asked.at(0), "user_id"), QString());
    QCOMPARE(paramOf(asked.at(0), "log_url"), QStringLiteral("/excellent-logKpoint/JorvDesktop/a.dmp"));
    QCOMPARE(paramOf(asked.at(0), "error_describe"), description);
    QCOMPARE(paramOf(asked.at(0), "version_number"), QStringLiteral("2.0.6"));
    QVERIFY2(asked.at(0).value("verified").toBool(), qPrintable(asked.at(0).value("reason").toString()));

    // The user of the latest sign-in recorded in the account table.
    ConnectionPool::setUserId(QStringLiteral("7788"));
    SqliteDb().saveLogin({ "13800000009", "pw" }, false);
    QCOMPARE(SqliteDb().getLastLoginUserId(), QStringLiteral("7788"));
    ContextTask::addLogInfo("y", "/excellent-logKpoint/JorvDesktop/b.dmp", true);
    ContextTask::addOsInfo(true);
    settle();
    asked = requestsTo(m_scope, "/app/rest/log/add_log_info");
    QCOMPARE(asked.size(), 2);
    QCOMPARE(paramOf(asked.at(1), "user_id"), QStringLiteral("7788"));
    asked = requestsTo(m_scope, "/app/desktop/add_os_info");
    QCOMPARE(asked.size(), 1);
    QCOMPARE(paramOf(asked.at(0), "user_id"), kUid);
    QVERIFY(paramOf(asked.at(0), "operation_system").contains(QLatin1Char(' ')));
    QVERIFY2(asked.at(0).value("verified").toBool(), qPrintable(asked.at(0).value("reason").toString()));
    QCOMPARE(context.total(), 0);
}

void TestAccount::crashDumpUpload()
{
    const QString dumpFolder = ContextTask::getDumpPath();
    const QString local = dumpFolder + "0c9e7a51.dmp";
    QByteArray dump;
    for (int i = 0; i < 70000; ++i)
        dump.append(char((i * 131) % 256));
    {
        QFile file(local);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(dump), qint64(dump.size()));
    }
    QString logPath;
    QVERIFY(ContextTask::findDumpFile(&logPath));
    QCOMPARE(logPath, QStringLiteral("/excellent-logKpoint/JorvDesktop/0c9e7a51.dmp"));
    ContextTask::uploadLog(logPath, local);
    settle();
    QVERIFY(!QFile::exists(local));
    QCOMPARE(fetch(StandIn::shared().fileUrl(m_scope, "applog" + logPath)), dump);

    // No dump: the address is still asked for, nothing is uploaded or removed.
    ContextTask::uploadLog(ContextTask::getLogPath(QString()), QString());
    settle();
    const QList<QJsonObject> asked = requestsTo(m_scope, "/applog/upload");
    QCOMPARE(asked.size(), 2);
    QCOMPARE(paramOf(asked.at(1), "path"), QStringLiteral("/excellent-logKpoint/JorvDesktop/"));
    int uploads = 0;
    for (const QJsonValue& v : StandIn::shared().requests(m_scope))
        uploads += v.toObject().value("method").toString() == QLatin1String("PUT") ? 1 : 0;
    QCOMPARE(uploads, 1);
}

void TestAccount::membershipThroughTheService()
{
    // The stand-in lists knowledge 5 / stage 2 until 9000 and knowledge 6 / stage 1.
    ContextTaskTestAccess::addCached("5001", 2, "5", "8", 100);   // stage 2: matched
    ContextTaskTestAccess::addCached("5002", 2, "5", "10", 100);  // stage 0: never matched
    ContextTaskTestAccess::addCached("5003", 0, "5", "8", 100);   // gate 0: always asked
    ContextTaskTestAccess::addCached("5004", 1, "5", "8", 100);   // no gate: left alone
    ContextTaskTestAccess::addCached("5005", 2, "6", "3", 100);   // stage 1: matched
    ContextTask::loadUserMemberInfo(false);
    settle();
    QCOMPARE(StandIn::shared().requests(m_scope).size(), 0);

    ContextTask::loadUserMemberInfo(true);
    QTRY_COMPARE(requestsTo(m_scope, kUrlPath).size(), 2);
    settle();
    // One end-date request each, on the pool's threads (so in no fixed order on the wire).
    QStringList asked;
    for (const QJsonObject& r : requestsTo(m_scope, kUrlPath))
        asked << paramOf(r, "data_id");
    asked.sort();
    QCOMPARE(asked, (QStringList { "5002", "5003" }));
    QCOMPARE(ContextTaskTestAccess::overTime("5001"), qint64(9000));
    QCOMPARE(ContextTaskTestAccess::overTime("5005"), qint64(1893456000000));
    QCOMPARE(ContextTaskTestAccess::overTime("5004"), qint64(100));
    const QList<QJsonObject> membership = requestsTo(m_scope, "/app/vip/remind_user_member_info");
    QCOMPARE(membership.size(), 1);
    QCOMPARE(membership.at(0).value("query").toString(), "uid=" + kUid);
    QVERIFY2(membership.at(0).value("verified").toBool(), qPrintable(membership.at(0).value("reason").toString()));
}

void TestAccount::membershipRefresh_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("rows");  // knowledge/stage/end, ";" between rows
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QList<qint64>>("overTimes");  // of 5001, 5002, 5006 afterwards (asked ones not checked: -2)

    // Cache: 5001 (gate 2, knowledge 5, grade 8), 5002 (2, 5, grade 10), 5003 (gate 0),
    // 5004 (gate 1), 5006 (2, 5, grade 7).
    QTest::newRow("a refused reply changes nothing")
        << false << "5/2/9000" << QStringList() << QList<qint64> { 100, 100, 100 };
    QTest::newRow("no rows: every gated lesson asks")
        << true << "" << QStringList { "5003", "5001", "5002", "5006" } << QList<qint64> { -2, -2, -2 };
    QTest::newRow("one row sets every lesson it matches")
        << true << "5/2/9000" << QStringList { "5003", "5002" } << QList<qint64> { 9000, -2, 9000 };
    QTest::newRow("an end date that is no number is 0")
        << true << "5/2/soon" << QStringList { "5003", "5002" } << QList<qint64> { 0, -2, 0 };
    QTest::newRow("the same end date stays, and the lesson asks nothing")
        << true << "5/2/100" << QStringList { "5003", "5002" } << QList<qint64> { 100, -2, 100 };
    QTest::newRow("a later row finds the lessons an earlier one took no longer")
        << true << "5/2/9000;5/2/7000" << QStringList { "5003", "5002" } << QList<qint64> { 9000, -2, 9000 };
    QTest::newRow("another stage or knowledge matches nothing")
        << true << "5/1/9000;6/2/9000" << QStringList { "5003", "5001", "5002", "5006" } << QList<qint64> { -2, -2, -2 };
}

void TestAccount::membershipRefresh()
{
    QFETCH(bool, ok);
    QFETCH(QString, rows);
    QFETCH(QStringList, asked);
    QFETCH(QList<qint64>, overTimes);
    ContextTaskTestAccess::addCached("5001", 2, "5", "8", 100);
    ContextTaskTestAccess::addCached("5002", 2, "5", "10", 100);
    ContextTaskTestAccess::addCached("5003", 0, "5", "8", 100);
    ContextTaskTestAccess::addCached("5004", 1, "5", "8", 100);
    ContextTaskTestAccess::addCached("5006", 2, "5", "7", 100);
    taskMapList list;
    for (const QString& row : rows.split(';', Qt::SkipEmptyParts)) {
        const QStringList parts = row.split('/');
        list << QMap<QString, QString> { { "knowledgeId", parts.at(0) }, { "learnStage", parts.at(1) },
                                         { "endDate", parts.at(2) } };
    }
    ContextTask::instance()->slotLoadUserMemberInfo(ok, QStringLiteral("reminder"), true, list);
    // The overTime values as the slot left them, before any end-date reply arrives.
    const QStringList ids { "5001", "5002", "5006" };
    for (int i = 0; i < ids.size(); ++i) {
        if (overTimes.at(i) != -2)
            QCOMPARE(ContextTaskTestAccess::overTime(ids.at(i)), overTimes.at(i));
    }
    QCOMPARE(ContextTaskTestAccess::overTime("5004"), qint64(100));
    settle();
    // One end-date request each, on the pool's threads (so in no fixed order on the wire).
    QStringList seen;
    for (const QJsonObject& r : requestsTo(m_scope, kUrlPath))
        seen << paramOf(r, "data_id");
    seen.sort();
    asked.sort();
    QCOMPARE(seen, asked);
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    TestAccount test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_account.moc"
