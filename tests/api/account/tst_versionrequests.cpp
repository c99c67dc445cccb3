// The version check, the online-update check with its update decision, the signed web links,
// the crash-dump upload and the two reports, against the stand-in: what goes on the wire (the
// stand-in checks each signature with its own canonical rule), the signals each reply gives, and
// the failures.
#include "api/httpfunc.h"
#include "api/requestsigner.h"
#include "api/task.h"
#include "api/taskpool.h"
#include "tests/support/api/standinsession.h"
#include "tests/support/api/standintest.h"
#include "tests/support/signalrecorder.h"
#include "tests/support/standin.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char* const kUid = "1234567";
const char* const kAk = "AK-version";
const char* const kSk = "sk-Version_Check3";
const char* const kComparePath = "/app/edu_version/comparison/v2";
const char* const kUpdatePath = "/app/edu_version/desktop_online_update/v2";
const char* const kUploadPath = "/applog/upload";
const char* const kLogInfoPath = "/app/rest/log/add_log_info";
const char* const kOsInfoPath = "/app/desktop/add_os_info";

const char* const kUpdate = "sigVersionUpdateReply";
const char* const kControl = "sigVersionControlReply";
const char* const kPrivacy = "sigPrivacyVersionReply";
const char* const kJingPin = "sigJingPinOnOff";
const char* const kFalse = "sigFalseCode";
const char* const kWeb = "sigOpenWebUrlReply";
const char* const kWebView = "sigOpenWebViewUrlReply";

const QString kPassport = QStringLiteral("https://passport.velmora.example/");
const QString kApiBase = QStringLiteral("https://api.velmora.example");

// The map that goes with "nothing to update". It is also sent with many failures, so a receiver
// finds the key in those cases too.
const taskStringMap kNoUpdate { { "isNeedUpdate", "false" } };

QList<QJsonObject> requestsTo(const QString& scope, const QString& path)
{
    QList<QJsonObject> found;
    for (const QJsonValue& v : StandIn::shared().requests(scope)) {
        if (v.toObject().value("path").toString() == path)
            found << v.toObject();
    }
    return found;
}

// Keeps the pairs as a list and does not join them: a value such as the error description in
// reports_data() contains "&" and "=" itself, and in a joined text its parts could pass for
// parameters of their own.
QStringList paramsOf(const QJsonObject& request)
{
    QStringList pairs;
    for (const QJsonValue& pair : request.value("params").toArray())
        pairs << pair.toArray().at(0).toString() + "=" + pair.toArray().at(1).toString();
    return pairs;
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

// Worked out on the machine that runs the test, so the expected reports hold on any system. The
// text has to be put together just as the tasks do it: product name, a blank, then the processor
// type.
QString operatingSystem()
{
    return QSysInfo::prettyProductName() + " " + QSysInfo::currentCpuArchitecture();
}

// One expected emission: the signal's name, then its values.
using Emission = QVariantList;
using Emissions = QList<Emission>;

// Used for the failure text of sameEmissions(). Maps are shown as compact JSON and other values in
// quotes, so that a blank at the end of a status can be seen.
QString describe(const QVariantList& values)
{
    QStringList parts;
    for (const QVariant& v : values) {
        if (v.canConvert<taskStringMap>() && v.userType() == qMetaTypeId<taskStringMap>()) {
            QJsonObject o;
            const taskStringMap map = v.value<taskStringMap>();
            for (auto it = map.begin(); it != map.end(); ++it)
                o.insert(it.key(), it.value());
            parts << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
        } else {
            parts << "\"" + v.toString() + "\"";
        }
    }
    return parts.join(", ");
}

// Compares what the recorder saw (only the signals named in `expected`'s vocabulary) with the
// expected emissions, values and order.
bool sameEmissions(const SignalRecorder& recorder, const Emissions& expected, QString* why)
{
    // Puts name and values of each signal into one flat list, the shape in which the data rows are
    // written. A wrong signal then shows up as a difference at index 0.
    Emissions seen;
    for (int i = 0; i < recorder.total(); ++i)
        seen << (Emission { recorder.nameAt(i) } + recorder.argsAt(i));
    // The sizes are compared before the elements, and "same" is part of both loop conditions. The
    // first difference ends the search, and at() is not called past the end of the shorter list.
    bool same = seen.size() == expected.size();
    for (int i = 0; same && i < seen.size(); ++i) {
        same = seen.at(i).size() == expected.at(i).size();
        for (int j = 0; same && j < seen.at(i).size(); ++j) {
            const QVariant& a = seen.at(i).at(j);
            const QVariant& b = expected.at(i).at(j);
            // The type of the value seen chooses the comparison. Maps and booleans are compared as
            // such and the rest as text, so an expected "1" would match both a text and the number
            // 1.
            if (a.userType() == qMetaTypeId<taskStringMap>())
                same = a.value<taskStringMap>() == b.value<taskStringMap>();
            else if (a.userType() == QMetaType::Bool)
                same = a.toBool() == b.toBool();
            else
                same = a.toString() == b.toString();
        }
    }
    // The text is filled in for a failure only, with both lists complete, since a missing or added
    // signal is easier to see in its sequence.
    if (!same) {
        QStringList s, e;
        for (const Emission& x : seen)
            s << describe(x);
        for (const Emission& x : expected)
            e << describe(x);
        *why = "seen:\n  " + s.join("\n  ") + "\nexpected:\n  " + e.join("\n  ");
    }
    return same;
}

// taskStringMap is not one of QVariant's built-in types, so it is wrapped with its own type id.
// describe() and sameEmissions() recognise maps by that id.
QVariant mapOf(const taskStringMap& map)
{
    return QVariant::fromValue(map);
}

// The argument goes in as raw JSON, not as quoted text, and has to be a complete value. There is
// no "privacyMap" in this reply, so rows that use it expect no sigPrivacyVersionReply.
QString onlineUpdateBody(const QString& clientMap)
{
    return R"({"code":10000,"msg":"ok","data":{"clientMap":)" + clientMap + "}}";
}

} // namespace

// The data rows hold whole sequences of signals, and the recorders listen to more signals than a
// row may expect, so an unwanted one fails the test as much as a missing one. Faults are scripted
// per scope and path, before the task starts. The link tests are the exception: they send no
// request and check the text of the link.
class TestVersionRequests : public StandInTest
{
    Q_OBJECT
public:
    TestVersionRequests() : StandInTest(QStringLiteral("version"), QStringLiteral("DEV-0A1B2C")) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void versionForm_data();
    void versionForm();
    void versionCheck_data();
    void versionCheck();
    void updateDecision_data();
    void updateDecision();
    void onlineUpdate_data();
    void onlineUpdate();
    void timeOuts_data();
    void timeOuts();

    void webLinks_data();
    void webLinks();
    void webLinkThroughAPassportThatIsNoWebAddress();

    void logUploadIsByteIdentical();
    void logUploadFailuresKeepTheDump_data();
    void logUploadFailuresKeepTheDump();
    void reports_data();
    void reports();

private:
    // Runs one task (base URL first) and waits until it has ended.
    void run(TaskPool& pool, int type, const QStringList& args);

    // Holds the dump files for the upload tests and is removed together with the test object.
    QTemporaryDir m_dir;
};

void TestVersionRequests::initTestCase()
{
    StandInTest::initTestCase();
    QVERIFY(m_dir.isValid());
}

// The link sites are static in Task. They are set before each test function and row, because one
// test replaces them with a passport of its own.
void TestVersionRequests::init()
{
    StandInTest::init();
    Task::setWebLinkSites(kPassport, { "https://www.velmora.example", "https://user.velmora.example" });
}

// Clears the sites again, so that they do not outlast the row that needed them.
void TestVersionRequests::cleanup()
{
    StandInTest::cleanup();
    Task::setWebLinkSites(QString(), {});
}

void TestVersionRequests::run(TaskPool& pool, int type, const QStringList& args)
{
    pool.addTask(type, QStringList { apiBase() } + args);
    QVERIFY(pool.threadPool()->waitForDone(30000));
    QCoreApplication::processEvents();
}

// --- version check and online update ---

void TestVersionRequests::versionForm_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("privacy");
    // The privacy version expected in the form. An empty one is sent as "0.0.0", so the parameter
    // has a value in each row.
    QTest::addColumn<QString>("sent");
    // Both task types share one form and differ in their path, so guest and signed-in user are
    // checked for each of them.
    QTest::newRow("check, guest, no privacy version yet") << int(TaskType::VersionControl) << false << "" << "0.0.0";
    QTest::newRow("check, signed in") << int(TaskType::VersionControl) << true << "1.2.0" << "1.2.0";
    QTest::newRow("online update, guest, no privacy version") << int(TaskType::VersionUpdate) << false << ""
                                                               << "0.0.0";
    QTest::newRow("online update, signed in, no privacy version") << int(TaskType::VersionUpdate) << true << ""
                                                                   << "0.0.0";
}

void TestVersionRequests::versionForm()
{
    QFETCH(int, type);
    QFETCH(bool, signedIn);
    QFETCH(QString, privacy);
    QFETCH(QString, sent);
    if (signedIn)
        QVERIFY(signInOnStandIn(scope(), kUid, kAk, kSk));
    TaskPool pool;
    run(pool, type, { signedIn ? kUid : HttpFunc::guestUid(), "2.0.9", privacy });
    // The task type decides the path. Looking under the expected path alone also shows a request
    // sent to the wrong one, as the list would be empty.
    const QList<QJsonObject> asked = requestsTo(scope(), type == TaskType::VersionControl ? kComparePath : kUpdatePath);
    QCOMPARE(asked.size(), 1);
    const QJsonObject r = asked.at(0);
    QCOMPARE(r.value("method").toString(), QStringLiteral("POST"));
    QCOMPARE(r.value("query").toString(), QString());
    // The parameters are in the form and not in the address, hence the empty query above. They are
    // sorted by name, the order the digest below uses as well.
    QCOMPARE(r.value("body").toString(), "client_version_str=2.0.9&device_type=3&privacy_version_str=" + sent);
    // The digest covers names and values run together without "=" or "&". For a guest without a
    // privacy version this is client_version_str2.0.9device_type3privacy_version_str0.0.0. The
    // header carries the MD5 in hexadecimal.
    const QByteArray canonical = "client_version_str2.0.9device_type3privacy_version_str" + sent.toUtf8();
    QCOMPARE(r.value("headers").toObject().value("Content-MD5").toString(),
             QString::fromLatin1(QCryptographicHash::hash(canonical, QCryptographicHash::Md5).toHex()));
    QVERIFY2(r.value("verified").toBool(), qPrintable(r.value("reason").toString()));
}

// In each row sigVersionControlReply says true and "no update", also when the request failed. The
// outcome can be told from the message alone.
void TestVersionRequests::versionCheck_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<Emissions>("expected");
    const QString error = QStringLiteral("versionControl error param");
    QTest::newRow("the stand-in's reply: the switch, then no update")
        << "" << QVariant() << Emissions { { kJingPin, "1" }, { kControl, true, "ok", mapOf(kNoUpdate) } };
    // Without "subData" the switch is not reported, so a receiver keeps what it had. That differs
    // from a "subData" without a usable number, which reports "0" in the rows below.
    QTest::newRow("no subData: no switch")
        << "body" << QVariant(R"({"code":10000,"msg":"ok","data":null})")
        << Emissions { { kControl, true, "ok", mapOf(kNoUpdate) } };
    QTest::newRow("switch 0 hides the plate")
        << "body" << QVariant(R"({"code":10000,"msg":"ok","subData":{"jingpin":0}})")
        << Emissions { { kJingPin, "0" }, { kControl, true, "ok", mapOf(kNoUpdate) } };
    QTest::newRow("subData without a switch gives 0")
        << "body" << QVariant(R"({"code":10000,"msg":"ok","subData":{}})")
        << Emissions { { kJingPin, "0" }, { kControl, true, "ok", mapOf(kNoUpdate) } };
    // The text "1" is not taken for the number 1, so the switch falls back to 0.
    QTest::newRow("a switch that is no number gives 0")
        << "body" << QVariant(R"({"code":10000,"msg":"ok","subData":{"jingpin":"1"}})")
        << Emissions { { kJingPin, "0" }, { kControl, true, "ok", mapOf(kNoUpdate) } };
    // A code that other requests treat as a refusal changes nothing here: no sigFalseCode is sent,
    // the message is passed on, and the switch is handed over as it is, also with a value other
    // than 0 or 1.
    QTest::newRow("the code is not read")
        << "body" << QVariant(R"({"code":43001,"msg":"x","subData":{"jingpin":2}})")
        << Emissions { { kJingPin, "2" }, { kControl, true, "x", mapOf(kNoUpdate) } };
    QTest::newRow("HTTP 500 is a network error")
        << "status" << QVariant(500) << Emissions { { kControl, true, "versionControl netWorkError", mapOf(kNoUpdate) } };
    // 204 is a success without a body. The request itself went well, so this counts as an
    // unreadable reply and not as a network error as with 500.
    QTest::newRow("HTTP 204 is an error param")
        << "status" << QVariant(204) << Emissions { { kControl, true, error, mapOf(kNoUpdate) } };
    QTest::newRow("not JSON") << "body" << QVariant("<html>") << Emissions { { kControl, true, error, mapOf(kNoUpdate) } };
    QTest::newRow("connection dropped")
        << "close" << QVariant() << Emissions { { kControl, true, "versionControl netWorkError", mapOf(kNoUpdate) } };
}

void TestVersionRequests::versionCheck()
{
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    QFETCH(Emissions, expected);
    if (!kind.isEmpty())
        QVERIFY(StandIn::shared().setFault(scope(), kComparePath, kind, value));
    TaskPool pool;
    // Update, privacy and code signals are recorded although no row expects them: this task must
    // not send them.
    SignalRecorder recorder(&pool, { kJingPin, kControl, kUpdate, kPrivacy, kFalse });
    run(pool, TaskType::VersionControl, { HttpFunc::guestUid(), "2.0.9", "" });
    QString why;
    QVERIFY2(sameEmissions(recorder, expected, &why), qPrintable(why));
}

// The rows vary the two versions and the two flags. The decision goes by format first, then equal
// or older, then the distance in the first two components and the full-update flag, and last the
// force flag.
void TestVersionRequests::updateDecision_data()
{
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("clientMap");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("status");
    QTest::addColumn<taskStringMap>("map");

    // The default reply of the rows: an offered update with fixed short texts, so the expected
    // maps show which members were copied. The two flags go in as JSON numbers, the version as
    // text.
    auto cm = [](const QString& newest, int full, int force) {
        return QStringLiteral(R"({"versionStr":"%1","fullUpdate":%2,"updateForce":%3,"versionDescription":"d",)"
                              R"("url":"u","configureFileUrl":"c","code":"10001","message":"m"})")
            .arg(newest)
            .arg(full)
            .arg(force);
    };
    // A normal or forced update is described by its configuration file and has no "url".
    auto config = [](const QString& newest) {
        return taskStringMap { { "versionStr", newest }, { "versionDescription", "d" }, { "configureFileUrl", "c" } };
    };
    // A full update is described by its "url" and has no configuration file. The maps are compared
    // as a whole, so a member of the other kind would fail the row.
    auto full = [](const QString& newest) {
        return taskStringMap { { "versionStr", newest }, { "versionDescription", "d" }, { "url", "u" } };
    };
    const QString none = QStringLiteral("!_NoNeedUpdate");
    const QString normal = QStringLiteral("0_NormalUpdate");
    const QString forced = QStringLiteral("1_ForcedUpdate");
    const QString fullUpdate = QStringLiteral("X_FullUpdate");
    const QString format = QStringLiteral("3_versionStrError_versionUpdate");

    // Compared as text, "2.0.10" would come before "2.0.9" and the update would be missed. As
    // numbers, 10 is greater than 9.
    QTest::newRow("2.0.9 < 2.0.10 (numbers, not texts)") << "2.0.9" << cm("2.0.10", 0, 0) << true << normal
                                                        << config("2.0.10");
    QTest::newRow("2.0.9 < 2.0.10, forced") << "2.0.9" << cm("2.0.10", 0, 1) << true << forced << config("2.0.10");
    // A newer client is left alone, even though the reply sets the force flag.
    QTest::newRow("2.0.14 > 2.0.9") << "2.0.14" << cm("2.0.9", 0, 1) << true << none << taskStringMap();
    // Both flags are set, yet equal versions end the decision before the flags are read.
    QTest::newRow("equal versions") << "2.0.14" << cm("2.0.14", 1, 1) << true << none << taskStringMap();
    // A change in the first component needs a full update, although both flags are 0.
    QTest::newRow("first component differs") << "2.0.14" << cm("3.0.0", 0, 0) << true << fullUpdate << full("3.0.0");
    QTest::newRow("first component differs as text, 9 to 10") << "9.9.9" << cm("10.0.0", 0, 0) << true << fullUpdate
                                                               << full("10.0.0");
    // From 2.0 to 2.2 the second component grows by two, which takes a full update and outweighs
    // the force flag. The next rows grow by one, from 2.0 to 2.1, and the force flag decides
    // between normal and forced.
    QTest::newRow("second component two above") << "2.0.14" << cm("2.2.0", 0, 1) << true << fullUpdate
                                                << full("2.2.0");
    QTest::newRow("second component one above") << "2.0.14" << cm("2.1.0", 0, 0) << true << normal << config("2.1.0");
    QTest::newRow("second component one above, forced") << "2.0.14" << cm("2.1.0", 0, 1) << true << forced
                                                        << config("2.1.0");
    QTest::newRow("full update asked for") << "2.0.14" << cm("2.0.15", 1, 0) << true << fullUpdate << full("2.0.15");
    // The flag becomes the text "1" here. It is not read as a number, so the update stays a normal
    // one.
    QTest::newRow("a full-update flag that is no number counts as 0")
        << "2.0.14" << QString(cm("2.0.15", 0, 0)).replace(R"("fullUpdate":0)", R"("fullUpdate":"1")") << true << normal
        << config("2.0.15");
    // A missing version means that there is nothing to offer, which is a success. An empty text
    // further down is a version in the wrong format and gives the error.
    QTest::newRow("no newest version: nothing to do")
        << "2.0.9" << R"({"fullUpdate":1,"updateForce":1,"code":"10001"})" << true << none << taskStringMap();
    QTest::newRow("newest 2.1 (two numbers)") << "2.0.14" << cm("2.1", 0, 0) << false << format << taskStringMap();
    // 2.0 would be lower than the client's 2.0.14, but the format is checked before anything is
    // compared, so this is an error and not "no update".
    QTest::newRow("newest 2.0 (two numbers, lower)") << "2.0.14" << cm("2.0", 0, 0) << false << format
                                                     << taskStringMap();
    QTest::newRow("newest 2.0.x") << "2.0.14" << cm("2.0.x", 0, 0) << false << format << taskStringMap();
    QTest::newRow("newest empty") << "2.0.14" << cm("", 0, 0) << false << format << taskStringMap();
    QTest::newRow("newest four numbers") << "2.0.14" << cm("2.0.15.1", 0, 0) << false << format << taskStringMap();
    // A lenient number parser could accept a blank or a plus sign. These rows demand digits alone
    // in each component, and a value that fits into an int.
    QTest::newRow("newest with a blank") << "2.0.14" << cm(" 2.0.15", 0, 0) << false << format << taskStringMap();
    QTest::newRow("newest with a sign") << "2.0.14" << cm("2.+1.0", 0, 0) << false << format << taskStringMap();
    QTest::newRow("newest with a component no int holds") << "2.0.14" << cm("2.0.99999999999", 0, 0) << false << format
                                                          << taskStringMap();
    QTest::newRow("newest as a number")
        << "2.0.14" << R"({"versionStr":2.1,"fullUpdate":0,"updateForce":0,"code":"10001"})" << false << format
        << taskStringMap();
    // The client's own version follows the same rule, so the error does not tell which of the two
    // was wrong.
    QTest::newRow("client 2.0") << "2.0" << cm("2.0.10", 0, 0) << false << format << taskStringMap();
    QTest::newRow("client empty") << "" << cm("2.0.10", 0, 0) << false << format << taskStringMap();
}

void TestVersionRequests::updateDecision()
{
    QFETCH(QString, client);
    QFETCH(QString, clientMap);
    QFETCH(bool, ok);
    QFETCH(QString, status);
    QFETCH(taskStringMap, map);
    // The same reply carries a changed privacy policy.
    const QString body = R"({"code":10000,"msg":"ok","data":{"clientMap":)" + clientMap
        + R"(,"privacyMap":{"code":"10001","versionStr":"1.3.0"}}})";
    QVERIFY(StandIn::shared().setFault(scope(), kUpdatePath, "body", body));
    TaskPool pool;
    SignalRecorder recorder(&pool, { kUpdate, kControl, kPrivacy });
    run(pool, TaskType::VersionUpdate, { HttpFunc::guestUid(), client, "1.2.0" });
    // One decision per reply. The count is checked first, as the arguments read below belong to
    // that one signal.
    QCOMPARE(recorder.count(kUpdate), 1);
    const QVariantList args = recorder.args(kUpdate);
    QCOMPARE(args.at(0).toBool(), ok);
    QCOMPARE(args.at(1).toString(), status);
    QCOMPARE(args.at(2).value<taskStringMap>(), map);
    // Whatever the shape of the version texts, the version map and the privacy version follow.
    QCOMPARE(recorder.order(), (QStringList { kUpdate, kControl, kPrivacy }));
    // The client sent 1.2.0 and the reply names 1.3.0 with code "10001", so the change is reported
    // together with the new version, in the rows with a format error too.
    QCOMPARE(recorder.args(kPrivacy), (QVariantList { true, "1.3.0" }));
}

void TestVersionRequests::onlineUpdate_data()
{
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("privacy");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<Emissions>("expected");

    // The real scope is not used here, so "SCOPE" holds its place in the addresses, and
    // onlineUpdate() puts in the scope of the running test.
    const QString files = StandIn::shared().apiBase(QStringLiteral("SCOPE")) + "/files/update/";
    const QString description = QStringLiteral("修复了已知问题\n提升了播放的稳定性");
    const taskStringMap offered { { "isNeedUpdate", "true" },
                                  { "versionStr", "2.0.10" },
                                  { "updateForce", "0" },
                                  { "versionDescription", description },
                                  { "url", files + "Velmora-2.0.10.zip" } };
    // The maps differ from "offered" in the force flag. The client that needs a full update gets
    // the same flag in its version map as the forced one; just the first signal tells them apart.
    taskStringMap forcedOffer = offered;
    forcedOffer.insert("updateForce", "1");
    taskStringMap fullOffer = forcedOffer;
    // Three signals answer three questions, in this order: what the comparison of the versions
    // decided, what the reply offers, and whether the privacy policy changed. An empty privacy
    // version counts as older than 1.2.0.
    QTest::newRow("2.0.9, no privacy version yet: update, version map, changed policy")
        << "2.0.9" << "" << "" << QVariant()
        << Emissions { { kUpdate, true, "0_NormalUpdate",
                         mapOf({ { "versionStr", "2.0.10" },
                                 { "versionDescription", description },
                                 { "configureFileUrl", files + "config-2.0.10.json" } }) },
                       { kControl, true, "发现新版本", mapOf(offered) },
                       { kPrivacy, true, "1.2.0" } };
    // With an unchanged policy the signal is still sent, with false and an empty version.
    QTest::newRow("2.0.3 must update; policy unchanged")
        << "2.0.3" << "1.2.0" << "" << QVariant()
        << Emissions { { kUpdate, true, "1_ForcedUpdate",
                         mapOf({ { "versionStr", "2.0.10" },
                                 { "versionDescription", description },
                                 { "configureFileUrl", files + "config-2.0.10.json" } }) },
                       { kControl, true, "发现新版本", mapOf(forcedOffer) },
                       { kPrivacy, false, "" } };
    QTest::newRow("1.9.9 needs the updater program")
        << "1.9.9" << "1.2.0" << "" << QVariant()
        << Emissions { { kUpdate, true, "X_FullUpdate",
                         mapOf({ { "versionStr", "2.0.10" },
                                 { "versionDescription", description },
                                 { "url", files + "Velmora-2.0.10.zip" } }) },
                       { kControl, true, "发现新版本", mapOf(fullOffer) },
                       { kPrivacy, false, "" } };
    QTest::newRow("2.0.10 is the newest")
        << "2.0.10" << "1.2.0" << "" << QVariant()
        << Emissions { { kUpdate, true, "!_NoNeedUpdate", mapOf({}) },
                       { kControl, true, "当前已是最新版本", mapOf(kNoUpdate) },
                       { kPrivacy, false, "" } };
    // The text "10000" means that nothing is offered, but the number 10000 is not that text and so
    // counts as an offer. The version comparison still finds 2.0.10 equal to 2.0.10, so the two
    // signals disagree. Missing members become empty texts.
    QTest::newRow("a clientMap code sent as a number means an update")
        << "2.0.10" << "1.2.0" << "body"
        << QVariant(onlineUpdateBody(R"({"versionStr":"2.0.10","updateForce":1,"code":10000,"message":"m"})"))
        << Emissions { { kUpdate, true, "!_NoNeedUpdate", mapOf({}) },
                       { kControl, true, "m",
                         mapOf({ { "isNeedUpdate", "true" },
                                 { "versionStr", "2.0.10" },
                                 { "updateForce", "1" },
                                 { "versionDescription", "" },
                                 { "url", "" } }) } };
    // Each part of the reply is handled on its own: without "clientMap" neither the update nor the
    // version map is reported, but the privacy version is.
    QTest::newRow("no clientMap: only the privacy version")
        << "2.0.9" << "1.0.0" << "body"
        << QVariant(R"({"code":10000,"msg":"ok","data":{"privacyMap":{"code":"10001","versionStr":"1.3.0"}}})")
        << Emissions { { kPrivacy, true, "1.3.0" } };
    // The same rule as for the code of "clientMap": a number is not the text "10000", so it means
    // a change.
    QTest::newRow("a privacy code sent as a number means a change")
        << "2.0.9" << "1.0.0" << "body"
        << QVariant(R"({"code":10000,"msg":"ok","data":{"privacyMap":{"code":10000,"versionStr":"1.3.0"}}})")
        << Emissions { { kPrivacy, true, "1.3.0" } };
    // The version error ends the comparison alone. The version map still offers 2.1, with "0" for
    // the missing force flag and empty texts for the other missing members.
    QTest::newRow("a version that cannot be compared: the version error, the version map, the privacy version")
        << "2.0.14" << "1.2.0" << "body"
        << QVariant(R"({"code":10000,"msg":"ok","data":{"clientMap":{"versionStr":"2.1","code":"10001","message":"m"},)"
                    R"("privacyMap":{"code":"10001","versionStr":"1.3.0"}}})")
        << Emissions { { kUpdate, false, "3_versionStrError_versionUpdate", mapOf({}) },
                       { kControl, true, "m",
                         mapOf({ { "isNeedUpdate", "true" },
                                 { "versionStr", "2.1" },
                                 { "updateForce", "0" },
                                 { "versionDescription", "" },
                                 { "url", "" } }) },
                       { kPrivacy, true, "1.3.0" } };
    QTest::newRow("a version that cannot be compared, nothing offered, policy unchanged")
        << "2.0.14" << "1.3.0" << "body"
        << QVariant(R"({"code":10000,"msg":"ok","data":{"clientMap":{"versionStr":"2.0.x","code":"10000","message":"m"},)"
                    R"("privacyMap":{"code":"10000","versionStr":"1.3.0"}}})")
        << Emissions { { kUpdate, false, "3_versionStrError_versionUpdate", mapOf({}) },
                       { kControl, true, "m", mapOf(kNoUpdate) },
                       { kPrivacy, false, "" } };
    // The outer code may be a number, and the refusal is recognised, but the map carries a code
    // just when it was sent as text. So 43001 gives "", while "50000" in the next row is kept.
    // sigFalseCode is not sent in either case.
    QTest::newRow("refused with a numeric code: the code text is empty")
        << "2.0.9" << "1.2.0" << "body" << QVariant(R"({"code":43001,"msg":"登录失效","data":null})")
        << Emissions { { kUpdate, false, "0_CodeError_versionUpdate", mapOf({ { "code", "" }, { "msg", "登录失效" } }) } };
    QTest::newRow("refused with a code as text")
        << "2.0.9" << "1.2.0" << "body" << QVariant(R"({"code":"50000","msg":"busy","data":null})")
        << Emissions { { kUpdate, false, "0_CodeError_versionUpdate", mapOf({ { "code", "50000" }, { "msg", "busy" } }) } };
    QTest::newRow("the stand-in refuses a malformed client version")
        << "2.0" << "1.2.0" << "" << QVariant()
        << Emissions { { kUpdate, false, "0_CodeError_versionUpdate",
                         mapOf({ { "code", "" }, { "msg", "version '2.0' is not three numbers" } }) } };
    QTest::newRow("data not an object")
        << "2.0.9" << "1.2.0" << "body" << QVariant(R"({"code":10000,"msg":"ok","data":"x"})")
        << Emissions { { kUpdate, false, "3_ParameterError_versionUpdate", mapOf(kNoUpdate) } };
    QTest::newRow("not JSON") << "2.0.9" << "1.2.0" << "badjson" << QVariant()
                              << Emissions { { kUpdate, false, "3_ParameterError_versionUpdate", mapOf(kNoUpdate) } };
    QTest::newRow("HTTP 500") << "2.0.9" << "1.2.0" << "status" << QVariant(500)
                              << Emissions { { kUpdate, false, "1_netWorkError_versionUpdate", mapOf(kNoUpdate) } };
    // As in the version check, a success without a body is a parameter error, while the 500 above
    // is a network error.
    QTest::newRow("HTTP 204") << "2.0.9" << "1.2.0" << "status" << QVariant(204)
                              << Emissions { { kUpdate, false, "3_ParameterError_versionUpdate", mapOf(kNoUpdate) } };
}

void TestVersionRequests::onlineUpdate()
{
    QFETCH(QString, client);
    QFETCH(QString, privacy);
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    QFETCH(Emissions, expected);
    // Addresses of the stand-in's data set name the scope of the request.
    for (Emission& e : expected) {
        // The map inside a QVariant is a copy, so it is changed separately and stored back. An
        // address with /t/SCOPE/ then has the scope of this test in that place; texts without it
        // stay as they are.
        for (QVariant& v : e) {
            if (v.userType() == qMetaTypeId<taskStringMap>()) {
                taskStringMap map = v.value<taskStringMap>();
                for (auto it = map.begin(); it != map.end(); ++it)
                    it.value().replace("/t/SCOPE/", "/t/" + scope() + "/");
                v = mapOf(map);
            }
        }
    }
    // The signature is checked with the keys of a signed-in user here, where updateDecision()
    // sends the guest's.
    QVERIFY(signInOnStandIn(scope(), kUid, kAk, kSk));
    if (!kind.isEmpty())
        QVERIFY(StandIn::shared().setFault(scope(), kUpdatePath, kind, value));
    TaskPool pool;
    SignalRecorder recorder(&pool, { kJingPin, kControl, kUpdate, kPrivacy, kFalse });
    run(pool, TaskType::VersionUpdate, { kUid, client, privacy });
    QString why;
    QVERIFY2(sameEmissions(recorder, expected, &why), qPrintable(why));
    const QList<QJsonObject> asked = requestsTo(scope(), kUpdatePath);
    // A failure does not lead to a second request, and the signature holds in the failing rows
    // too.
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.at(0).value("verified").toBool(), qPrintable(asked.at(0).value("reason").toString()));
}

void TestVersionRequests::timeOuts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<Emissions>("expected");
    // The two tasks report a time-out in different ways: the version check says true with a
    // message, the online update says false with a status.
    QTest::newRow("version check")
        << int(TaskType::VersionControl) << Emissions { { kControl, true, "versionControl timeOut", mapOf(kNoUpdate) } };
    // The blank at the end belongs to the status. The texts are compared exactly, so dropping it
    // on either side fails the row.
    QTest::newRow("online update, the status with its trailing blank")
        << int(TaskType::VersionUpdate) << Emissions { { kUpdate, false, "2_timeOut_versionUpdate ", mapOf(kNoUpdate) } };
}

void TestVersionRequests::timeOuts()
{
    QFETCH(int, type);
    QFETCH(Emissions, expected);
    HttpFunc::setTimeoutForTesting(400);
    QVERIFY(StandIn::shared().setFault(scope(), type == TaskType::VersionControl ? kComparePath : kUpdatePath, "hang"));
    TaskPool pool;
    SignalRecorder recorder(&pool, { kJingPin, kControl, kUpdate, kPrivacy, kFalse });
    run(pool, type, { HttpFunc::guestUid(), "2.0.9", "" });
    QString why;
    QVERIFY2(sameEmissions(recorder, expected, &why), qPrintable(why));
}

// --- signed web links ---

void TestVersionRequests::webLinks_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("page");
    // A row fills in the callback for a signed-in user or the link for a guest. When both are
    // empty, the page is expected to be refused.
    QTest::addColumn<QString>("callback");  // the encoded callback of a signed link
    QTest::addColumn<QString>("link");      // for a guest: the link; "" when refused

    // The page becomes the value of one parameter, so its own "?", "=" and "&" are escaped. An
    // open "&from=desk" would be read as a second parameter of the passport address.
    QTest::newRow("reserved characters of the address")
        << true << "https://www.velmora.example/pay/result?order=12&from=desk"
        << "https%3A%2F%2Fwww.velmora.example%2Fpay%2Fresult%3Forder%3D12%26from%3Ddesk" << "";
    // The page is encoded as it stands, without decoding it first: "%25" becomes "%2525", a blank
    // "%20" and a plus sign "%2B". The dash, underscore, dot and tilde stay.
    QTest::newRow("unreserved characters stay, all others are escaped")
        << true << "https://user.velmora.example/a-b_c.d~e/f g+h%25#top"
        << "https%3A%2F%2Fuser.velmora.example%2Fa-b_c.d~e%2Ff%20g%2Bh%2525%23top" << "";
    // Each of these characters takes two bytes in GB2312, so four of them give eight escapes;
    // UTF-8 would give three bytes each and a different link.
    QTest::newRow("Chinese characters as their GB2312 bytes")
        << true << "https://www.velmora.example/搜索?q=数学"
        << "https%3A%2F%2Fwww.velmora.example%2F%CB%D1%CB%F7%3Fq%3D%CA%FD%D1%A7" << "";
    // This host is not in the list given to setWebLinkSites(). It is accepted because it is the
    // host of the base URL passed to the task, and with http although that URL uses https.
    QTest::newRow("the API host") << true << "http://api.velmora.example/help"
                                  << "http%3A%2F%2Fapi.velmora.example%2Fhelp" << "";
    QTest::newRow("the passport host") << true << "https://passport.velmora.example/account"
                                       << "https%3A%2F%2Fpassport.velmora.example%2Faccount" << "";
    // Scheme and host are matched without regard to case, but the callback keeps the capitals,
    // since the page is encoded from the text as given.
    QTest::newRow("upper-case scheme and host") << true << "HTTPS://WWW.VELMORA.EXAMPLE/x"
                                                << "HTTPS%3A%2F%2FWWW.VELMORA.EXAMPLE%2Fx" << "";
    // A guest has no login to hand over, so the page is neither signed nor encoded and does not go
    // through the passport.
    QTest::newRow("guest: the address as it is") << false << "https://www.velmora.example/搜索?q=数学" << ""
                                                 << "https://www.velmora.example/搜索?q=数学";
    // The host has to match as a whole. An accepted name at the start of a longer host, before an
    // "@" or after a backslash does not count. Other schemes, a missing scheme, a missing host and
    // an empty text are refused as well.
    for (const char* refused : { "http://evil.example/x", "https://www.velmora.example.evil.example/",
                                 "https://www.velmora.example@evil.example/", "https://evil.example\\@www.velmora.example/",
                                 "file:///etc/passwd", "javascript:alert(1)", "ftp://www.velmora.example/x",
                                 "www.velmora.example/x", "https:///x", "" }) {
        QTest::newRow(qPrintable(QStringLiteral("refused, signed in: ") + refused)) << true << refused << "" << "";
        // The guest's link would be the bare page, but it goes through the same check of the
        // address.
        QTest::newRow(qPrintable(QStringLiteral("refused, guest: ") + refused)) << false << refused << "" << "";
    }
}

void TestVersionRequests::webLinks()
{
    QFETCH(bool, signedIn);
    QFETCH(QString, page);
    QFETCH(QString, callback);
    QFETCH(QString, link);
    if (signedIn) {
        HttpFunc::setAk(kAk);
        HttpFunc::setSk(kSk);
        HttpFunc::setUid(kUid);
    }
    TaskPool pool;
    SignalRecorder recorder(&pool, { kWeb, kWebView });
    // No request goes out: the base URL is the service's API host.
    pool.addTask(TaskType::OpenWebUrl, { kApiBase, kUid, page });
    // The first task has to end before the second is added. The pool could otherwise run them side
    // by side, and the order of the two signals would be open.
    QVERIFY(pool.threadPool()->waitForDone(10000));
    QCoreApplication::processEvents();
    pool.addTask(TaskType::OpenWebViewUrl, { kApiBase, kUid, page });
    QVERIFY(pool.threadPool()->waitForDone(10000));
    QCoreApplication::processEvents();
    QCOMPARE(recorder.order(), (QStringList { kWeb, kWebView }));
    for (const char* name : { kWeb, kWebView }) {
        const QVariantList args = recorder.args(name);
        // A refusal still sends the signal, with false and two empty texts, so a receiver gets an
        // answer in any case.
        const bool refused = callback.isEmpty() && link.isEmpty();
        QCOMPARE(args.at(0).toBool(), !refused);
        QCOMPARE(args.at(1).toString(), refused ? QString() : QStringLiteral("Page Jump"));
        const QString got = args.at(2).toString();
        if (refused || !signedIn) {
            QCOMPARE(got, link);
            continue;
        }
        // passport + "deskAutoLogin?" + the signed query of the page + "&callbackUrl=" + encoded page
        const QString prefix = kPassport + "deskAutoLogin?";
        QVERIFY2(got.startsWith(prefix), qPrintable(got));
        QVERIFY2(got.endsWith("&callbackUrl=" + callback), qPrintable(got));
        // Cuts out the signed query between the prefix and the callback; 13 is the length of
        // "&callbackUrl=".
        const QString query = got.mid(prefix.size(), got.size() - prefix.size() - callback.size() - 13);
        // The link contains the time at which it was made, which the test cannot know beforehand.
        // It is read from the link and handed to the signer, which then has to arrive at the same
        // query.
        const QRegularExpressionMatch date = QRegularExpression("x-zeb-date=([0-9]+)").match(query);
        QVERIFY(date.hasMatch());
        QCOMPARE(query, RequestSigner::signedWebQuery(HttpFunc::credentials(), HttpFunc::guestUid(), date.captured(1), page));
        // The link has to carry the uid of the signed-in user, although the guest's uid is among
        // the arguments above. The "&" on both sides makes sure that the whole value is compared.
        QVERIFY(query.contains("&x-zeb-uid=" + QString(kUid) + "&"));
    }
}

// The page itself is on an accepted host, so the refusal comes from the passport address: a signed
// link would start with it, and "file" is no web scheme.
void TestVersionRequests::webLinkThroughAPassportThatIsNoWebAddress()
{
    Task::setWebLinkSites(QStringLiteral("file:///tmp/"), { "https://www.velmora.example" });
    HttpFunc::setAk(kAk);
    HttpFunc::setSk(kSk);
    HttpFunc::setUid(kUid);
    TaskPool pool;
    SignalRecorder recorder(&pool, { kWeb });
    pool.addTask(TaskType::OpenWebUrl, { kApiBase, kUid, "https://www.velmora.example/x" });
    QVERIFY(pool.threadPool()->waitForDone(10000));
    QCoreApplication::processEvents();
    QCOMPARE(recorder.count(kWeb), 1);
    QCOMPARE(recorder.args(kWeb).at(0).toBool(), false);
    QCOMPARE(recorder.args(kWeb).at(2).toString(), QString());
}

// --- crash-dump upload and reports ---

void TestVersionRequests::logUploadIsByteIdentical()
{
    QVERIFY(signInOnStandIn(scope(), kUid, kAk, kSk));
    // The first 256 bytes hold each byte value once, among them zero and the line ends, which a
    // text conversion on the way would damage.
    QByteArray dump;
    for (int i = 0; i < 256; ++i)
        dump.append(char(i));
    // A fixed seed gives the same dump in each run. Four bytes are added at a time: 256 + 76736 *
    // 4 makes exactly 307200 bytes.
    QRandomGenerator random(8);
    while (dump.size() < 300 * 1024) {
        const quint32 v = random.generate();
        dump.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    const QString local = m_dir.filePath("6f1c2d3e.dmp");
    {
        // The block closes the file before the task starts, so its contents are on disk and the
        // task can remove it.
        QFile file(local);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(dump), qint64(dump.size()));
    }
    const QString remote = QStringLiteral("/excellent-logKpoint/JorvDesktop/6f1c2d3e.dmp");
    TaskPool pool;
    SignalRecorder recorder(&pool);
    run(pool, TaskType::UploadLog, { local, remote });
    QCOMPARE(recorder.total(), 0);
    QVERIFY(!QFile::exists(local));
    const QList<QJsonObject> asked = requestsTo(scope(), kUploadPath);
    QCOMPARE(asked.size(), 1);
    // The first request names the remote path and gets back the address to upload to; the dump
    // itself goes there in a second request.
    QCOMPARE(paramsOf(asked.at(0)), QStringList { "path=" + remote });
    QVERIFY2(asked.at(0).value("verified").toBool(), qPrintable(asked.at(0).value("reason").toString()));
    const QString stored = "/files/applog" + remote;
    const QList<QJsonObject> puts = requestsTo(scope(), stored);
    QCOMPARE(puts.size(), 1);
    QCOMPARE(puts.at(0).value("method").toString(), QStringLiteral("PUT"));
    // mid(7) drops "/files/" from the path, as fileUrl() is given the rest, starting with
    // "applog". The file is then read back and compared byte for byte.
    QCOMPARE(fetch(StandIn::shared().fileUrl(scope(), stored.mid(7))), dump);
}

void TestVersionRequests::logUploadFailuresKeepTheDump_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("faultPath");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("emptyLocalPath");
    QTest::addColumn<int>("falseCode");  // 0: none
    QTest::addColumn<int>("uploads");    // PUT requests that reach the stand-in

    const QString target = QStringLiteral("/files/applog/excellent-logKpoint/JorvDesktop/x.dmp");
    QTest::newRow("refused address request (guest)") << false << "" << "" << QVariant() << false << 43001 << 0;
    QTest::newRow("refused code") << true << kUploadPath << "code" << QVariant(43002) << false << 43002 << 0;
    // A success code with nothing to upload to ends the task without a signal, like a reply that
    // cannot be read.
    QTest::newRow("empty address") << true << kUploadPath << "body"
                                   << QVariant(R"({"code":10000,"msg":"ok","data":{"uploadUrl":""}})") << false << 0 << 0;
    QTest::newRow("data not an object") << true << kUploadPath << "body" << QVariant(R"({"code":10000,"msg":"ok"})")
                                        << false << 0 << 0;
    QTest::newRow("not JSON") << true << kUploadPath << "badjson" << QVariant() << false << 0 << 0;
    QTest::newRow("HTTP 500 on the address") << true << kUploadPath << "status" << QVariant(500) << false << 0 << 0;
    // The single row in which the dump goes out, hence the 1. The refusal comes from the second
    // request, and its status is not reported as a code.
    QTest::newRow("upload refused") << true << target << "status" << QVariant(500) << false << 0 << 1;
    // The address is still asked for, as the test expects that request in each row, but no upload
    // follows. The file on disk was not named and must stay.
    QTest::newRow("no local file named: nothing to upload, nothing removed")
        << true << "" << "" << QVariant() << true << 0 << 0;
}

void TestVersionRequests::logUploadFailuresKeepTheDump()
{
    QFETCH(bool, signedIn);
    QFETCH(QString, faultPath);
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    QFETCH(bool, emptyLocalPath);
    QFETCH(int, falseCode);
    QFETCH(int, uploads);
    if (signedIn)
        QVERIFY(signInOnStandIn(scope(), kUid, kAk, kSk));
    if (!kind.isEmpty())
        QVERIFY(StandIn::shared().setFault(scope(), faultPath, kind, value));
    const QString local = m_dir.filePath("x.dmp");
    {
        // Written anew for each row under the same name. Opening for writing empties an older
        // file.
        QFile file(local);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("dump");
    }
    TaskPool pool;
    SignalRecorder recorder(&pool);
    run(pool, TaskType::UploadLog,
        { emptyLocalPath ? QString() : local, QStringLiteral("/excellent-logKpoint/JorvDesktop/x.dmp") });
    // Without a list of names the recorder covers the code signal as well: one sigFalseCode for a
    // refusal with a code, and otherwise silence.
    QCOMPARE(recorder.order(), falseCode ? QStringList { kFalse } : QStringList());
    if (falseCode)
        QCOMPARE(recorder.args(kFalse).at(0).toInt(), falseCode);
    // The local file may be removed after a complete upload only, so it has to be there whichever
    // step failed.
    QVERIFY(QFile::exists(local));
    QCOMPARE(requestsTo(scope(), kUploadPath).size(), 1);
    QCOMPARE(requestsTo(scope(), "/files/applog/excellent-logKpoint/JorvDesktop/x.dmp").size(), uploads);
}

void TestVersionRequests::reports_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("args");  // after the base URL
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");

    const QString os = operatingSystem();
    // Holds characters that have a meaning in a form: a blank, "&", "=", "+", "%", "/" and "?".
    // Wrong escaping would split the value or turn "%20" into a blank, and the comparison would
    // fail.
    const QString describe = QStringLiteral("播放时崩溃 a&b=c+d%20/?");
    const QStringList logArgs { "/excellent-logKpoint/JorvDesktop/x.dmp", "2.0.9", describe, kUid };
    // The order sent is not the order of the arguments: those are path, version, description and
    // uid. The operating system is no argument; the task adds it.
    const QStringList logParams { QStringLiteral("user_id=") + kUid, "log_url=/excellent-logKpoint/JorvDesktop/x.dmp",
                                  "operation_system=" + os, "error_describe=" + describe, "version_number=2.0.9" };
    QTest::newRow("error report") << int(TaskType::AddLogInfo) << logArgs << kLogInfoPath << logParams << ""
                                  << QVariant();
    // The parameter is sent with an empty value and not left out, so the form has the same five
    // names with or without a user.
    QTest::newRow("error report before anybody signed in")
        << int(TaskType::AddLogInfo) << QStringList { "/excellent-logKpoint/JorvDesktop/x.dmp", "2.0.9", "x", "" }
        << kLogInfoPath
        << QStringList { "user_id=", "log_url=/excellent-logKpoint/JorvDesktop/x.dmp", "operation_system=" + os,
                         "error_describe=x", "version_number=2.0.9" }
        << "" << QVariant();
    // Unlike the dump upload, the report does not pass on a refused code.
    QTest::newRow("error report, refused code: still nothing")
        << int(TaskType::AddLogInfo) << logArgs << kLogInfoPath << logParams << "code" << QVariant(43001);
    QTest::newRow("error report, not JSON: still nothing")
        << int(TaskType::AddLogInfo) << logArgs << kLogInfoPath << logParams << "badjson" << QVariant();
    // This form starts with the operating system and not with the user. The lists are compared in
    // order, so the two reports need their own.
    const QStringList osParams { "operation_system=" + os, QStringLiteral("user_id=") + kUid };
    QTest::newRow("operating system") << int(TaskType::AddOsInfo) << QStringList { kUid } << kOsInfoPath << osParams
                                      << "" << QVariant();
    QTest::newRow("operating system, HTTP 500: still nothing")
        << int(TaskType::AddOsInfo) << QStringList { kUid } << kOsInfoPath << osParams << "status" << QVariant(500);
}

void TestVersionRequests::reports()
{
    QFETCH(int, type);
    QFETCH(QStringList, args);
    QFETCH(QString, path);
    QFETCH(QStringList, params);
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    // operatingSystem() puts a blank between its two parts, so the text is trimmed first;
    // otherwise two unknown parts would still look like a value.
    QVERIFY(!operatingSystem().trimmed().isEmpty());
    QVERIFY(signInOnStandIn(scope(), kUid, kAk, kSk));
    if (!kind.isEmpty())
        QVERIFY(StandIn::shared().setFault(scope(), path, kind, value));
    TaskPool pool;
    SignalRecorder recorder(&pool);
    run(pool, type, args);
    QCOMPARE(recorder.total(), 0);
    const QList<QJsonObject> asked = requestsTo(scope(), path);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).value("method").toString(), QStringLiteral("POST"));
    QCOMPARE(paramsOf(asked.at(0)), params);
    QVERIFY2(asked.at(0).value("verified").toBool(), qPrintable(asked.at(0).value("reason").toString()));
}

// A QCoreApplication is enough here: links are handed over as signals and no browser or window is
// opened by the tests.
QTEST_GUILESS_MAIN(TestVersionRequests)
#include "tst_versionrequests.moc"
