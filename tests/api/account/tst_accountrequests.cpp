// The profile request with its pop-up step and the membership request, against the stand-in: what
// goes on the wire (the stand-in checks each signature with its own canonical rule), how each
// reply becomes the pool's values, where the pop-up picture lands, and the failures.
#include "api/httpfunc.h"
#include "api/taskpool.h"
#include "core/util/storagepaths.h"
#include "tests/support/api/standinsession.h"
#include "tests/support/api/standintest.h"
#include "tests/support/api/taskrows.h"
#include "tests/support/signalrecorder.h"
#include "tests/support/standin.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char* const kAk = "AK-account";
const char* const kSk = "sk-Account_Profile7";
const char* const kProfilePath = "/app/archives/get_user_info";
const char* const kPopUpPath = "/app/pop_up/get_pop_up_picture";
const char* const kMemberPath = "/app/vip/remind_user_member_info";
const char* const kProfile = "sigLoadUserInfoReply";
const char* const kMarket = "sigLoadMarketInfo";
const char* const kMember = "sigLoadUserMemberInfo";
const char* const kFalse = "sigFalseCode";

QString paramsText(const QJsonObject& request)
{
    QStringList pairs;
    for (const QJsonValue& pair : request.value("params").toArray())
        pairs << pair.toArray().at(0).toString() + "=" + pair.toArray().at(1).toString();
    return pairs.join("&");
}

// Requests of the scope to one path, oldest first.
QList<QJsonObject> requestsTo(const QString& scope, const QString& path)
{
    QList<QJsonObject> found;
    for (const QJsonValue& v : StandIn::shared().requests(scope)) {
        if (v.toObject().value("path").toString() == path)
            found << v.toObject();
    }
    return found;
}

// Waits in a local event loop for at most 10 seconds. A failed request gives an empty array, so a
// caller that compares contents has to rule out an empty result first, or two empty arrays would
// pass as equal.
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

class TestAccountRequests : public StandInTest
{
    Q_OBJECT
public:
    TestAccountRequests() : StandInTest(QStringLiteral("account")) {}

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void profile_data();
    void profile();
    void popUp_data();
    void popUp();
    void membership_data();
    void membership();

private:
    // Signs uid in (or stays the guest for an empty uid), scripts a fault when kind is not empty,
    // runs one task of type with the base URL and uid, and waits until it has ended.
    void run(TaskPool& pool, int type, const QString& uid, const QString& faultPath, const QString& kind,
             const QVariant& value);

    // Takes the place of the application's folder, so the picture cache is written here. It is
    // removed together with the test object.
    QTemporaryDir m_appDir;
};

// The base class is set up first, as this slot hides the one of StandInTest. The cache folder must
// end with a slash, because popUp() builds file paths by appending the bare name to it.
void TestAccountRequests::initTestCase()
{
    StandInTest::initTestCase();
    QVERIFY(m_appDir.isValid());
    StoragePaths::setApplicationDirForTesting(m_appDir.path());
    QCOMPARE(StoragePaths::marketCacheDir(), QDir(m_appDir.path()).filePath("marketcache") + "/");
}

// The cache is emptied before each row. A picture left by an earlier row would otherwise make the
// "no file" rows fail and could hide a download that did not happen.
void TestAccountRequests::init()
{
    StandInTest::init();
    QDir(StoragePaths::marketCacheDir()).removeRecursively();
}

// The credentials and the application folder are static settings that outlive a test function, so
// they are put back at the end.
void TestAccountRequests::cleanupTestCase()
{
    HttpFunc::setGuestCredentials();
    StoragePaths::setApplicationDirForTesting(QString());
}

// The order matters: the sign-in and the scripted fault have to be in place before the task is
// added, since a worker thread may start on it at once. QVERIFY leaves by a plain return, so this
// has to stay a void function.
void TestAccountRequests::run(TaskPool& pool, int type, const QString& uid, const QString& faultPath,
                              const QString& kind, const QVariant& value)
{
    if (!uid.isEmpty())
        QVERIFY(signInOnStandIn(scope(), uid, kAk, kSk));
    if (!kind.isEmpty())
        QVERIFY(StandIn::shared().setFault(scope(), faultPath, kind, value));
    // The guest has a uid of its own, so an empty uid in a row still sends one.
    pool.addTask(type, { apiBase(), uid.isEmpty() ? HttpFunc::guestUid() : uid });
    QVERIFY(pool.threadPool()->waitForDone(30000));
    // Delivers what the worker thread has queued for objects of this thread, so that the recorder
    // is complete when the caller reads it.
    QCoreApplication::processEvents();
}

void TestAccountRequests::profile_data()
{
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("kind");  // scripted reply of the profile request, or none
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<taskStringMap>("profile");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QString>("popUpGrade");  // grade of the pop-up request that follows, or none

    const QString avatar = QStringLiteral(":/new/icon/image/defaultphoto.png");
    const QString noName = QStringLiteral("尚未设置昵称");
    const QString noGrade = QStringLiteral("您还尚未设置年级");
    const QString noSchool = QStringLiteral("您还尚未设置学校");
    QTest::newRow("grade 7 and an empty name")
        << "1234567" << "" << QVariant() << true << "ok"
        << taskStringMap { { "gradeId", "7" }, { "viewAvatar", "https://img.velmora.example/avatar/1234567.png" },
                           { "realname", noName }, { "gradeName", "七年级" }, { "schoolNameText", "第一中学" } }
        << QStringList { kProfile } << "7";
    // The grade is rounded, not cut: 7.6 gives "8". The pop-up request has to carry the same
    // rounded grade, not the raw number of the reply.
    QTest::newRow("grade 7.6 is 8, a null avatar and an empty school take their defaults")
        << "40517" << "" << QVariant() << true << "ok"
        << taskStringMap { { "gradeId", "8" }, { "viewAvatar", avatar }, { "realname", "小明" },
                           { "gradeName", "八年级" }, { "schoolNameText", noSchool } }
        << QStringList { kProfile } << "8";
    QTest::newRow("only a name: grade 0 and the defaults")
        << "2147483647" << "" << QVariant() << true << "ok"
        << taskStringMap { { "gradeId", "0" }, { "viewAvatar", avatar }, { "realname", "Zebra" },
                           { "gradeName", noGrade }, { "schoolNameText", noSchool } }
        << QStringList { kProfile } << "0";
    // The types are strict: the text "7" is not read as the number 7, so the grade becomes 0 and
    // the pop-up request asks for grade 0. No member is converted, and the reply as a whole still
    // counts as a success.
    QTest::newRow("members of the wrong JSON type count as absent")
        << "1234567" << "body"
        << QVariant(R"({"code":10000,"msg":"ok","data":{"gradeId":"7","viewAvatar":5,"realname":["a"],)"
                    R"("gradeName":true,"schoolNameText":{}}})")
        << true << "ok"
        << taskStringMap { { "gradeId", "0" }, { "viewAvatar", avatar }, { "realname", noName },
                           { "gradeName", noGrade }, { "schoolNameText", noSchool } }
        << QStringList { kProfile } << "0";
    // 1e300 is valid JSON but far beyond the range of an integer type, so the grade has to be
    // checked before it is converted.
    QTest::newRow("a grade no integer holds is 0")
        << "1234567" << "body" << QVariant(R"({"code":10000,"msg":"ok","data":{"gradeId":1e300}})") << true << "ok"
        << taskStringMap { { "gradeId", "0" }, { "viewAvatar", avatar }, { "realname", noName },
                           { "gradeName", noGrade }, { "schoolNameText", noSchool } }
        << QStringList { kProfile } << "0";
    // The defaults fill in single members of an object. Without an object the map stays empty, yet
    // the code 10000 still makes it a success, and the pop-up request follows.
    QTest::newRow("data not an object: success with an empty map, pop-up of grade 0")
        << "1234567" << "body" << QVariant(R"({"code":10000,"msg":"fine","data":[1,2]})") << true << "fine"
        << taskStringMap {} << QStringList { kProfile } << "0";
    // The order is part of the contract: a receiver gets the failed profile first and the code
    // second.
    QTest::newRow("rejected code: the profile's failure, then the code, no pop-up")
        << "1234567" << "body" << QVariant(R"({"code":43001,"msg":"请重新登录","data":null})") << false
        << "请重新登录" << taskStringMap {} << QStringList { kProfile, kFalse } << "";
    QTest::newRow("a guest is refused by the service")
        << "" << "" << QVariant() << false << "请先登录" << taskStringMap {} << QStringList { kProfile, kFalse } << "";
    // Without JSON there is no code to pass on, so sigFalseCode must stay silent. The message is
    // empty too.
    QTest::newRow("not JSON: failure without a code") << "1234567" << "body" << QVariant("<html>busy</html>") << false
                                                      << "" << taskStringMap {} << QStringList { kProfile } << "";
    QTest::newRow("HTTP 500: failure without a code") << "1234567" << "status" << QVariant(500) << false << ""
                                                      << taskStringMap {} << QStringList { kProfile } << "";
}

void TestAccountRequests::profile()
{
    QFETCH(QString, uid);
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    QFETCH(bool, ok);
    QFETCH(QString, msg);
    QFETCH(taskStringMap, profile);
    QFETCH(QStringList, order);
    QFETCH(QString, popUpGrade);

    TaskPool pool;
    // sigLoadMarketInfo is left out, although rows with a grade may cause it. The order then shows
    // the profile's own signals alone; popUp() covers the other one.
    SignalRecorder recorder(&pool, { kProfile, kFalse });
    run(pool, TaskType::LoadUserInfo, uid, kProfilePath, kind, value);
    QCOMPARE(recorder.order(), order);
    const QVariantList args = recorder.args(kProfile);
    QCOMPARE(args.at(0).toBool(), ok);
    QCOMPARE(args.at(1).toString(), msg);
    QCOMPARE(args.at(2).value<taskStringMap>(), profile);
    if (order.contains(kFalse))
        QCOMPARE(recorder.args(kFalse).at(0).toInt(), 43001);

    // One request per row, also after a failure: a refused or broken reply is not asked for again.
    const QList<QJsonObject> asked = requestsTo(scope(), kProfilePath);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).value("method").toString(), QStringLiteral("GET"));
    QCOMPARE(asked.at(0).value("query").toString(), "uid=" + (uid.isEmpty() ? HttpFunc::guestUid() : uid));
    QVERIFY2(asked.at(0).value("verified").toBool(), qPrintable(asked.at(0).value("reason").toString()));

    // The pop-up request depends on the profile's reply, as that supplies the grade. It follows a
    // success, also one with defaults, and is left out after a failure.
    const QList<QJsonObject> popUps = requestsTo(scope(), kPopUpPath);
    if (popUpGrade.isEmpty()) {
        QCOMPARE(popUps.size(), 0);
        return;
    }
    QCOMPARE(popUps.size(), 1);
    const QString parameters = "clientType=8&gradeId=" + popUpGrade;
    QCOMPARE(popUps.at(0).value("method").toString(), QStringLiteral("POST"));
    QCOMPARE(popUps.at(0).value("query").toString(), parameters);
    QCOMPARE(popUps.at(0).value("body").toString(), parameters);
    QCOMPARE(paramsText(popUps.at(0)), parameters + "&" + parameters);  // query, then form
    QVERIFY2(popUps.at(0).value("verified").toBool(), qPrintable(popUps.at(0).value("reason").toString()));
}

// The uid decides which grade the profile step hands to the pop-up step: 1234567 gives 7, 40517
// gives 8 and 2147483647 gives 0. A scripted pop-up reply has to name that grade to be offered.
void TestAccountRequests::popUp_data()
{
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("popUpBody");  // scripted pop-up reply (grade 7), or the stand-in's own
    QTest::addColumn<bool>("offered");
    // "destpath" is compared on its own, because it starts with a temporary folder whose name is
    // not known here.
    QTest::addColumn<QVariantMap>("description");  // without "destpath"
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("fileWritten");

    // The expected userid is not the uid itself. In these rows it equals uid * 5 + 100: 1234567
    // gives 6172935, and 40517 in the next row gives 202685.
    QTest::newRow("grade 7: picture fetched, frequency 3 becomes 2")
        << "1234567" << "" << true
        << QVariantMap { { "activeType", 1 }, { "activeData", "https://www.velmora.example/activity/grade7" },
                         { "showTimeType", 1 }, { "showFrequency", 2 }, { "showTime", 5 }, { "userid", "6172935" } }
        << "image.png" << true;
    // The offer does not depend on the download: "destpath" still names the file, though none is
    // there. A reader of the signal has to check that the file exists.
    QTest::newRow("grade 8: picture 404, description still offered, defaults")
        << "40517" << "" << true
        << QVariantMap { { "activeType", 2 }, { "activeData", "course:88" }, { "showTimeType", 0 },
                         { "showFrequency", 1 }, { "showTime", 0 }, { "userid", "202685" } }
        << "missing-grade8.png" << false;
    QTest::newRow("grade 0: the service has no pop-up") << "2147483647" << "" << false << QVariantMap() << "" << false;

    // Stops inside the "data" object. Each row adds its members and closes both objects with "}}".
    const QString head = R"({"code":10000,"msg":"ok","data":{"clientType":8,"grade":7,)";
    // The frequency is lowered by one but not below 0, so 0 does not become -1. The address has no
    // host to load from, so the offer comes without a file.
    QTest::newRow("frequency 0 stays 0, an address without a slash is the whole name")
        << "1234567"
        << head + R"("realImgUrl":"a.png","activeType":3,"activeData":"x","showFrequency":0}})" << true
        << QVariantMap { { "activeType", 3 }, { "activeData", "x" }, { "showTimeType", 0 }, { "showFrequency", 0 },
                         { "showTime", 0 }, { "userid", "6172935" } }
        << "a.png" << false;
    // The profile says grade 7 and the reply says 8. The grade and the client type of the reply
    // are both compared with what was asked, and either mismatch drops the offer.
    QTest::newRow("another grade")
        << "1234567"
        << R"({"code":10000,"msg":"ok","data":{"clientType":8,"grade":8,"realImgUrl":"http://127.0.0.1:1/p/a.png",)"
           R"("activeType":1,"activeData":"x"}})"
        << false << QVariantMap() << "" << false;
    QTest::newRow("another client type")
        << "1234567"
        << R"({"code":10000,"msg":"ok","data":{"clientType":9,"grade":7,"realImgUrl":"http://127.0.0.1:1/p/a.png",)"
           R"("activeType":1,"activeData":"x"}})"
        << false << QVariantMap() << "" << false;
    // The text "8" is no match for the number 8, as the types are strict here too.
    QTest::newRow("client type as text")
        << "1234567"
        << R"({"code":10000,"msg":"ok","data":{"clientType":"8","grade":7,"realImgUrl":"http://127.0.0.1:1/p/a.png",)"
           R"("activeType":1,"activeData":"x"}})"
        << false << QVariantMap() << "" << false;
    QTest::newRow("no activeData") << "1234567"
                                   << head + R"("realImgUrl":"http://127.0.0.1:1/p/a.png","activeType":1}})" << false
                                   << QVariantMap() << "" << false;
    QTest::newRow("no realImgUrl") << "1234567" << head + R"("activeType":1,"activeData":"x"}})" << false
                                   << QVariantMap() << "" << false;
    // The file name is the part after the last slash, here "..". Appended to the cache folder it
    // would name the folder above, so the offer is dropped.
    QTest::newRow("a name that leaves its folder")
        << "1234567" << head + R"("realImgUrl":"http://127.0.0.1:1/p/..","activeType":1,"activeData":"x"}})" << false
        << QVariantMap() << "" << false;
    // JSON turns each double backslash into a single one, so the part after the last slash is
    // ..\..\x.png. Windows reads backslashes as folder separators, so splitting at slashes alone
    // is not enough.
    QTest::newRow("a name with backslashes")
        << "1234567"
        << head + R"("realImgUrl":"http://127.0.0.1:1/p/..\\..\\x.png","activeType":1,"activeData":"x"}})" << false
        << QVariantMap() << "" << false;
    QTest::newRow("a name that is no picture")
        << "1234567" << head + R"("realImgUrl":"http://127.0.0.1:1/p/run.sh","activeType":1,"activeData":"x"}})"
        << false << QVariantMap() << "" << false;
    QTest::newRow("an empty address") << "1234567" << head + R"("realImgUrl":"","activeType":1,"activeData":"x"}})"
                                      << false << QVariantMap() << "" << false;
    // The code of a refused pop-up is swallowed: popUp() expects no sigFalseCode, unlike
    // profile(), where the same 43001 is reported.
    QTest::newRow("rejected code") << "1234567" << R"({"code":43001,"msg":"no","data":null})" << false
                                   << QVariantMap() << "" << false;
    QTest::newRow("not JSON") << "1234567" << "<html>" << false << QVariantMap() << "" << false;
}

void TestAccountRequests::popUp()
{
    QFETCH(QString, uid);
    QFETCH(QString, popUpBody);
    QFETCH(bool, offered);
    QFETCH(QVariantMap, description);
    QFETCH(QString, fileName);
    QFETCH(bool, fileWritten);

    TaskPool pool;
    SignalRecorder recorder(&pool, { kProfile, kMarket, kFalse });
    if (!popUpBody.isEmpty())
        QVERIFY(StandIn::shared().setFault(scope(), kPopUpPath, "body", popUpBody));
    run(pool, TaskType::LoadUserInfo, uid, QString(), QString(), QVariant());
    QCOMPARE(recorder.count(kFalse), 0);  // the pop-up step never reports a code
    const QString folder = StoragePaths::marketCacheDir();
    if (!offered) {
        QCOMPARE(recorder.order(), QStringList { kProfile });
        // A folder that was never made lists as empty too, so this holds whether or not the cache
        // folder exists. The next check looks one level higher, where a name such as ".." could
        // have led.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        QCOMPARE(QDir(m_appDir.path()).entryList(QDir::Files), QStringList());
        return;
    }
    QCOMPARE(recorder.order(), (QStringList { kProfile, kMarket }));
    // take() removes "destpath" from the map, so the rest can be compared as a whole and an
    // additional member would be noticed.
    QVariantMap market = recorder.args(kMarket).at(0).toMap();
    QCOMPARE(market.take("destpath").toString(), folder + fileName);
    QCOMPARE(market, description);
    QCOMPARE(QFileInfo::exists(folder + fileName), fileWritten);
    if (fileWritten) {
        QFile file(folder + fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray served = fetch(StandIn::shared().staticUrl("image.png"));
        QVERIFY(!served.isEmpty());
        QCOMPARE(file.readAll(), served);
    }
}

void TestAccountRequests::membership_data()
{
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("body");  // scripted reply, or the stand-in's own
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<bool>("isShow");
    // JSON text that rowsOf() turns into the expected rows; "[]" stands for no rows.
    QTest::addColumn<QString>("rows");  // JSON array of string objects
    QTest::addColumn<QStringList>("order");

    QTest::newRow("two memberships and a reminder")
        << "1234567" << "" << true << "您的会员将于3天后到期" << true
        << R"([{"endDate":"9000","knowledgeId":"5","learnStage":"2","name":"数学会员"},)"
           R"({"endDate":"1893456000000","knowledgeId":"6","learnStage":"1","name":"语文会员"}])"
        << QStringList { kMember };
    QTest::newRow("no memberships") << "40517" << "" << true << "" << false << "[]" << QStringList { kMember };
    // Numbers are cut to whole parts and read as unsigned 64-bit values: 25.9 gives 25, -1 gives
    // 2^64 - 1 and -25.9 gives 2^64 - 25, which ends in 591. 2^63 still fits, while 1e20 is above
    // 2^64 and is left out. Texts are kept; booleans, null, lists and objects are dropped. The
    // entries 7 and "x" give no row, but the empty object gives an empty one.
    QTest::newRow("numbers as unsigned whole parts, other types left out, non-objects skipped")
        << "1234567"
        << R"({"code":10000,"msg":"ok","data":{"isShow":true,"dataList":[{"a":25.0,"b":25.9,"c":-1,"d":true,)"
           R"("e":null,"f":[1],"g":{"x":1},"h":"text","i":1e20,"j":9223372036854775808,"k":-25.9},7,"x",{}]}})"
        << true << "" << true
        << R"([{"a":"25","b":"25","c":"18446744073709551615","h":"text","j":"9223372036854775808",)"
           R"("k":"18446744073709551591"},{}])"
        << QStringList { kMember };
    // The message of a success is the "msg" inside "data", here "m", and not the outer "ok". In
    // the next row "data" is missing, so the message is empty.
    QTest::newRow("a show flag that is no boolean is false; a list that is no array has no rows")
        << "1234567" << R"({"code":10000,"msg":"ok","data":{"isShow":"true","msg":"m","dataList":{"a":1}}})" << true
        << "m" << false << "[]" << QStringList { kMember };
    QTest::newRow("no data") << "1234567" << R"({"code":10000,"msg":"ok"})" << true << "" << false << "[]"
                             << QStringList { kMember };
    // A refusal ignores "data", even when it is complete: the flag is false and there are no rows.
    // The message now comes from the outer "msg".
    QTest::newRow("rejected code: the failure, then the code")
        << "1234567" << R"({"code":43002,"msg":"elsewhere","data":{"isShow":true,"dataList":[{"a":"1"}]}})" << false
        << "elsewhere" << false << "[]" << QStringList { kMember, kFalse };
    QTest::newRow("a guest is refused") << "" << "" << false << "请先登录" << false << "[]"
                                        << QStringList { kMember, kFalse };
    QTest::newRow("not JSON: failure without a code") << "1234567" << "[1,2" << false << "" << false << "[]"
                                                      << QStringList { kMember };
}

void TestAccountRequests::membership()
{
    QFETCH(QString, uid);
    QFETCH(QString, body);
    QFETCH(bool, ok);
    QFETCH(QString, msg);
    QFETCH(bool, isShow);
    QFETCH(QString, rows);
    QFETCH(QStringList, order);

    TaskPool pool;
    SignalRecorder recorder(&pool, { kMember, kFalse });
    run(pool, TaskType::LoadUserMemberInfo, uid, kMemberPath, body.isEmpty() ? QString() : QStringLiteral("body"),
        body);
    QCOMPARE(recorder.order(), order);
    const QVariantList args = recorder.args(kMember);
    QCOMPARE(args.at(0).toBool(), ok);
    QCOMPARE(args.at(1).toString(), msg);
    QCOMPARE(args.at(2).toBool(), isShow);
    COMPARE_ROWS(args.at(3).value<taskMapList>(), rowsOf(rows));
    if (order.contains(kFalse))
        QCOMPARE(recorder.args(kFalse).at(0).toInt(), uid.isEmpty() ? 43001 : 43002);

    const QList<QJsonObject> asked = requestsTo(scope(), kMemberPath);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).value("method").toString(), QStringLiteral("GET"));
    QCOMPARE(asked.at(0).value("query").toString(), "uid=" + (uid.isEmpty() ? HttpFunc::guestUid() : uid));
    QVERIFY2(asked.at(0).value("verified").toBool(), qPrintable(asked.at(0).value("reason").toString()));
}

// Runs on a QCoreApplication, so no display is needed. Its event loop is enough for the network
// and for queued signals.
QTEST_GUILESS_MAIN(TestAccountRequests)
#include "tst_accountrequests.moc"
