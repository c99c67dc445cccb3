// Sign-in and sign-out requests against the stand-in: exact bodies and canonical strings, the
// credentials they install or reset, and every way a sign-in or an image-code request can fail.
#include "api/httpfunc.h"
#include "api/taskpool.h"
#include "tests/support/api/standinsession.h"
#include "tests/support/api/standintest.h"
#include "tests/support/signalrecorder.h"
#include "tests/support/standin.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The paths serve twice: lastRequest() compares them whole with the logged path, and setFault()
// uses them to pick the endpoint that misbehaves.
const char* const kLoginPath = "/app/password_login";
const char* const kImageCodePath = "/app/rest/images/imagecode";
const char* const kGradePath = "/app/home/get_grade_knowledge";
// Written out here instead of being read from HttpFunc because the expected scrambled passwords
// below hold for this key alone; initTestCase() checks that the two agree.
const char* const kGuest = "8096";

// The first two texts carry the same message and differ only in the code: 50010 for a refused
// connection or HTTP 500, 50020 for a timeout. 50030 covers replies that arrive but cannot be
// used.
const char* const kNetworkText = "{\"code\":50010,\"msg\":\"请检查您的网络设置。\"}";
const char* const kTimeoutText = "{\"code\":50020,\"msg\":\"请检查您的网络设置。\"}";
const char* const kRequestText = "{\"code\":50030,\"msg\":\"请求错误。\"}";

// The sign-in signals of a pool that the tests follow, in the order they came.
const QStringList kSignInSignals { "sigLoginReply", "sigGetImagecode", "sigImageCodeReply", "sigLogoutReply" };

// Hashes the UTF-8 bytes and gives lower-case hex, the form in which Content-MD5 is compared.
// Callers pass the canonical text, not the encoded body.
QByteArray md5Hex(const QString& text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex();
}

// Walks the log from the newest entry back, so an earlier request to the same path does not hide
// the one under test. With no match it returns an empty object, whose fields all read as empty
// strings; compare a field with a non-empty value first, or a check for an empty header would pass
// without a request.
QJsonObject lastRequest(const QString& scope, const QString& path)
{
    const QJsonArray requests = StandIn::shared().requests(scope);
    for (int i = requests.size() - 1; i >= 0; --i) {
        if (requests.at(i).toObject().value("path").toString() == path)
            return requests.at(i).toObject();
    }
    return {};
}

} // namespace

class TestTaskLogin : public StandInTest
{
    Q_OBJECT
public:
    // The device id is checked again in webSignInAndLogoutSwapCredentials(), where it has to
    // survive both the installing and the resetting of keys.
    TestTaskLogin() : StandInTest(QStringLiteral("login"), QStringLiteral("DEVICE-LOGIN")) {}

private slots:
    void initTestCase();

    // Qt Test pairs a slot with the one of the same name ending in _data and runs the test once
    // for each row it adds, so renaming one means renaming the other.
    void passwordSignInSendsTheDesignedRequest_data();
    void passwordSignInSendsTheDesignedRequest();
    void signedInCredentialsSignTheNextRequest();
    void transferFailures_data();
    void transferFailures();
    void unreadableRepliesReportARequestError_data();
    void unreadableRepliesReportARequestError();
    void rejectedCodesCarryTheServiceText_data();
    void rejectedCodesCarryTheServiceText();
    void refusedPasswordAsksForAnImageCode();
    void imageCodeReplyText();
    void acceptedSignInNeedsUsableKeys_data();
    void acceptedSignInNeedsUsableKeys();
    void webSignInAndLogoutSwapCredentials();
    void webSignInNeedsUsableKeys_data();
    void webSignInNeedsUsableKeys();

private:
    // Some other user's keys, so every test sees what a request does to a signed-in state.
    void signInSomeoneElse();
    QStringList loginArgs(const QString& phone, const QString& password, const QString& imageCode,
                          const QString& base = QString()) const;
};

void TestTaskLogin::initTestCase()
{
    // The base version is hidden by this one and has to be called by name. A mismatch in the guest
    // id afterwards stops the whole run, since Qt Test runs no test functions once initTestCase()
    // has failed.
    StandInTest::initTestCase();
    QCOMPARE(HttpFunc::guestUid(), QString(kGuest));
}

void TestTaskLogin::signInSomeoneElse()
{
    // 777 is neither the guest nor an id any sign-in here yields, so keys that were wrongly kept
    // are easy to tell from keys that were reset or newly installed.
    QVERIFY(signInOnStandIn(scope(), "777", "AK-777", "sk-777"));
}

QStringList TestTaskLogin::loginArgs(const QString& phone, const QString& password, const QString& imageCode,
                                     const QString& base) const
{
    return { phone, password, "1", base.isEmpty() ? apiBase() : base, imageCode };
}

// Each row pins two different texts for one request. The body has its fields in alphabetical order
// with the scrambled password percent-encoded; the canonical text joins names and values without
// separators in the order mobile, password, image_code, with the plain password. So "abc" is sent
// as eh%7D, from "eh}", but hashed as passwordabc. An empty image code still leaves its name in
// both.
void TestTaskLogin::passwordSignInSendsTheDesignedRequest_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("imageCode");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("canonical");
    QTest::addColumn<QString>("scrambled");
    QTest::addColumn<QString>("uid");
    // Scrambled texts as the stand-in's own implementation makes them with the key 8096.
    QTest::newRow("abc without image code")
        << "13800000001" << "abc" << "" << QByteArray("image_code=&mobile=13800000001&password=eh%7D")
        << "mobile13800000001passwordabcimage_code" << "eh}" << "1234567";
    // The password holds characters that have a meaning in a form body. Scrambling leaves the two
    // Chinese characters as they are and turns other characters into new special ones: the space
    // becomes "%", sent as %25, and the "%" becomes a space, sent as %20 and not as a plus sign.
    QTest::newRow("form characters, Chinese and an image code")
        << "13800000002" << QString::fromUtf8("p&ss=w+rd%\"密码 ~{}") << "K7Q2"
        << QByteArray("image_code=K7Q2&mobile=13800000002&password=t%23mz%2C%7D7%7B%60%20%3E%E5%AF%86%E7%A0%81%25%60ry")
        << QString::fromUtf8("mobile13800000002passwordp&ss=w+rd%\"密码 ~{}image_codeK7Q2")
        << QString::fromUtf8("t#mz,}7{` >密码%`ry") << "40517";
    // 2147483647 is the largest signed 32-bit number and still a valid user id; 2147483648 and
    // 3000000000 are refused in the key tests further down.
    QTest::newRow("largest user id") << "13800000003" << "Zebra-2024" << ""
                                     << QByteArray("image_code=&mobile=13800000003&password=Ko%7C%7Be%28.%29%231")
                                     << "mobile13800000003passwordZebra-2024image_code" << "Ko|{e(.)#1" << "2147483647";
}

void TestTaskLogin::passwordSignInSendsTheDesignedRequest()
{
    QFETCH(QString, phone);
    QFETCH(QString, password);
    QFETCH(QString, imageCode);
    QFETCH(QByteArray, body);
    QFETCH(QString, canonical);
    QFETCH(QString, scrambled);
    QFETCH(QString, uid);
    signInSomeoneElse();

    TaskPool pool;
    // Two recorders on one pool: this one follows the sign-in signals only, the next one
    // everything the pool emits. Comparing the second total at the end shows that no other signal
    // came along.
    SignalRecorder seen(&pool, kSignInSignals);
    SignalRecorder recorder(&pool);
    pool.addTask(TaskType::PasswordLogin, loginArgs(phone, password, imageCode));
    // The macro keeps the event loop running while it waits, which lets results from worker
    // threads be delivered; a plain sleep would not.
    QTRY_COMPARE_WITH_TIMEOUT(seen.total(), 1, 15000);
    QCOMPARE(seen.nameAt(0), QStringLiteral("sigLoginReply"));
    // On success the second argument is the scrambled password and the third the user id. On
    // failure the second is a JSON text with code and message, and the third is empty.
    QCOMPARE(seen.argsAt(0), (QVariantList { true, scrambled, uid }));

    const QJsonObject request = lastRequest(scope(), kLoginPath);
    QCOMPARE(request.value("method").toString(), QStringLiteral("POST"));
    // Percent-encoding leaves only ASCII in the body, so the conversion to Latin-1 loses nothing,
    // even for the Chinese password.
    QCOMPARE(request.value("body").toString().toLatin1(), body);
    const QJsonObject headers = request.value("headers").toObject();
    QCOMPARE(headers.value("Content-MD5").toString().toLatin1(), md5Hex(canonical));
    // Always a guest request, whoever was signed in before.
    QCOMPARE(headers.value("x-zeb-uid").toString(), QString(kGuest));
    // A missing header and an empty one both read as an empty string, so either satisfies these
    // two checks.
    QCOMPARE(headers.value("x-zeb-AK").toString(), QString());
    QCOMPARE(headers.value("x-zeb-sign").toString(), QString());
    QCOMPARE(headers.value("Content-Type").toString(), QStringLiteral("application/x-www-form-urlencoded"));

    const RequestCredentials creds = HttpFunc::credentials();
    QCOMPARE(creds.uid, uid);
    QVERIFY(creds.ak.startsWith("AK"));
    QVERIFY(!creds.sk.isEmpty());
    QCOMPARE(recorder.total(), 1);
}

void TestTaskLogin::signedInCredentialsSignTheNextRequest()
{
    TaskPool pool;
    SignalRecorder recorder(&pool);
    pool.addTask(TaskType::PasswordLogin, loginArgs("13800000001", "abc", ""));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count("sigLoginReply"), 1, 15000);
    QCOMPARE(recorder.args("sigLoginReply").first().toBool(), true);

    // The keys the stand-in issued sign the next request, which it verifies.
    const StandIn& s = StandIn::shared();
    pool.addTask(TaskType::LoadGradeKnowledge, { s.apiBase(scope()), "1234567", "2" });
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count("sigLoadGradeKnowledge"), 1, 15000);
    QCOMPARE(recorder.args("sigLoadGradeKnowledge").first().toBool(), true);
    const QJsonObject request = lastRequest(scope(), kGradePath);
    QVERIFY2(request.value("verified").toBool(), qPrintable(request.value("reason").toString()));
    const QJsonObject headers = request.value("headers").toObject();
    QCOMPARE(headers.value("x-zeb-uid").toString(), QStringLiteral("1234567"));
    QCOMPARE(headers.value("x-zeb-AK").toString(), HttpFunc::credentials().ak);
    QVERIFY(!headers.value("x-zeb-sign").toString().isEmpty());
}

void TestTaskLogin::transferFailures_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    // The loop below crosses both request types with five faults, giving ten rows. The type is
    // held as an int to match the column, because Qt Test checks the type of every value streamed
    // into a row.
    const QList<QPair<int, QString>> types { { TaskType::PasswordLogin, "sign-in" },
                                             { TaskType::GetImageCode, "image code" } };
    for (const auto& t : types) {
        const QByteArray n = t.second.toUtf8();
        QTest::addRow("%s: nothing listening", n.constData()) << t.first << "refused" << 0 << QString::fromUtf8(kNetworkText);
        QTest::addRow("%s: no answer in time", n.constData()) << t.first << "hang" << 0 << QString::fromUtf8(kTimeoutText);
        QTest::addRow("%s: HTTP 500", n.constData()) << t.first << "status" << 500 << QString::fromUtf8(kNetworkText);
        QTest::addRow("%s: HTTP 302", n.constData()) << t.first << "redirect" << 0 << QString::fromUtf8(kRequestText);
        QTest::addRow("%s: HTTP 204", n.constData()) << t.first << "status" << 204 << QString::fromUtf8(kRequestText);
    }
}

void TestTaskLogin::transferFailures()
{
    QFETCH(int, type);
    QFETCH(QString, fault);
    QFETCH(int, value);
    QFETCH(QString, text);
    // With another user's keys in place, the guest checks at the end prove that the request itself
    // dropped them. Without this step they could pass just because nobody had been signed in.
    signInSomeoneElse();
    StandIn& s = StandIn::shared();
    QString base = s.apiBase(scope());
    const QString path = type == TaskType::PasswordLogin ? kLoginPath : kImageCodePath;
    if (fault == "refused") {
        base = QStringLiteral("http://127.0.0.1:1");
    } else if (fault == "hang") {
        // Lowered so that the hanging request gives up well before the 15000 ms wait below runs
        // out; otherwise the test could fail by its own limit.
        HttpFunc::setTimeoutForTesting(500);
        QVERIFY(s.setFault(scope(), path, "hang", {}, 1));
    } else if (fault == "redirect") {
        QVERIFY(s.setFault(scope(), path, "redirect", s.apiBase(scope()) + path, 1));
    } else {
        QVERIFY(s.setFault(scope(), path, fault, value, 1));
    }

    TaskPool pool;
    SignalRecorder seen(&pool, kSignInSignals);
    // The two tasks take different arguments: an image-code request needs just the phone number
    // and the base address.
    if (type == TaskType::PasswordLogin)
        pool.addTask(type, loginArgs("13800000001", "abc", "", base));
    else
        pool.addTask(type, { "13800000001", base });
    QTRY_COMPARE_WITH_TIMEOUT(seen.total(), 1, 15000);
    const QString name = type == TaskType::PasswordLogin ? "sigLoginReply" : "sigImageCodeReply";
    QCOMPARE(seen.nameAt(0), name);
    QCOMPARE(seen.argsAt(0), (QVariantList { false, text, QString() }));
    // The first signal may arrive while a worker is still busy. Waiting for the workers and then
    // delivering queued events gives a second, unwanted signal the chance to show before the total
    // is compared again.
    QVERIFY(pool.threadPool()->waitForDone(5000));
    QCoreApplication::processEvents();
    QCOMPARE(seen.total(), 1);
    // The request went out as the guest and the guest keys stay.
    const RequestCredentials creds = HttpFunc::credentials();
    QCOMPARE(creds.uid, QString(kGuest));
    QVERIFY(creds.ak.isEmpty());
    QVERIFY(creds.sk.isEmpty());
}

void TestTaskLogin::unreadableRepliesReportARequestError_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("body");
    const QList<QPair<int, QString>> types { { TaskType::PasswordLogin, "sign-in" },
                                             { TaskType::GetImageCode, "image code" } };
    for (const auto& t : types) {
        const QByteArray n = t.second.toUtf8();
        QTest::addRow("%s: broken JSON", n.constData()) << t.first << "badjson" << "";
        // The array holds an object with the accepted code 10000, yet it is refused: the reply
        // itself has to be an object.
        QTest::addRow("%s: JSON array", n.constData()) << t.first << "body" << "[{\"code\":10000}]";
        QTest::addRow("%s: empty body", n.constData()) << t.first << "body" << "";
    }
    // These rows apply to the image code alone. Code 10000 is not enough there; data has to be a
    // string, so null, the number 1234 and a missing field all end as a request error.
    QTest::newRow("image code: data null") << int(TaskType::GetImageCode) << "body"
                                           << "{\"code\":10000,\"msg\":\"ok\",\"data\":null}";
    QTest::newRow("image code: data a number") << int(TaskType::GetImageCode) << "body"
                                               << "{\"code\":10000,\"msg\":\"ok\",\"data\":1234}";
    QTest::newRow("image code: no data") << int(TaskType::GetImageCode) << "body" << "{\"code\":10000,\"msg\":\"ok\"}";
}

void TestTaskLogin::unreadableRepliesReportARequestError()
{
    QFETCH(int, type);
    QFETCH(QString, fault);
    QFETCH(QString, body);
    signInSomeoneElse();
    StandIn& s = StandIn::shared();
    const QString path = type == TaskType::PasswordLogin ? kLoginPath : kImageCodePath;
    QVERIFY(s.setFault(scope(), path, fault, body, 1));

    TaskPool pool;
    SignalRecorder seen(&pool, kSignInSignals);
    SignalRecorder recorder(&pool);
    if (type == TaskType::PasswordLogin)
        pool.addTask(type, loginArgs("13800000001", "abc", ""));
    else
        pool.addTask(type, { "13800000001", s.apiBase(scope()) });
    // A reply that cannot be read is a request error, reported once, so the sign-in screen
    // does not wait for ever.
    QTRY_COMPARE_WITH_TIMEOUT(seen.total(), 1, 15000);
    const QString name = type == TaskType::PasswordLogin ? "sigLoginReply" : "sigImageCodeReply";
    QCOMPARE(seen.nameAt(0), name);
    QCOMPARE(seen.argsAt(0), (QVariantList { false, QString::fromUtf8(kRequestText), QString() }));
    QVERIFY(pool.threadPool()->waitForDone(15000));
    QCoreApplication::processEvents();
    QCOMPARE(recorder.total(), 1);  // no sigFalseCode, no image-code request, nothing after it
    // One logged request means the task neither repeated the call nor followed it with another.
    // The count also shows that signInSomeoneElse() sends nothing that gets logged.
    QCOMPARE(s.requests(scope()).size(), 1);
    // The request went out as the guest and the guest keys stay.
    const RequestCredentials creds = HttpFunc::credentials();
    QCOMPARE(creds.uid, QString(kGuest));
    QVERIFY(creds.ak.isEmpty());
    QVERIFY(creds.sk.isEmpty());
}

void TestTaskLogin::rejectedCodesCarryTheServiceText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("text");
    const QList<QPair<int, QString>> types { { TaskType::PasswordLogin, "sign-in" },
                                             { TaskType::GetImageCode, "image code" } };
    // The expected text is built anew from code and msg, not passed through: the first row loses
    // its data field. A missing msg becomes an empty string and a missing code becomes 0, which is
    // not 10000 and so counts as a refusal.
    for (const auto& t : types) {
        const QByteArray n = t.second.toUtf8();
        QTest::addRow("%s: service message", n.constData()) << t.first << QString::fromUtf8("{\"code\":40001,\"msg\":\"账号已冻结\",\"data\":null}")
                                               << QString::fromUtf8("{\"code\":40001,\"msg\":\"账号已冻结\"}");
        QTest::addRow("%s: quote in the message", n.constData()) << t.first << "{\"code\":43001,\"msg\":\"say \\\"hi\\\"\\\\\"}"
                                                    << "{\"code\":43001,\"msg\":\"say \\\"hi\\\"\\\\\"}";
        QTest::addRow("%s: no message", n.constData()) << t.first << "{\"code\":20001}" << "{\"code\":20001,\"msg\":\"\"}";
        QTest::addRow("%s: no code", n.constData()) << t.first << "{\"msg\":\"?\"}" << "{\"code\":0,\"msg\":\"?\"}";
    }
}

void TestTaskLogin::rejectedCodesCarryTheServiceText()
{
    QFETCH(int, type);
    QFETCH(QString, body);
    QFETCH(QString, text);
    signInSomeoneElse();
    StandIn& s = StandIn::shared();
    const QString path = type == TaskType::PasswordLogin ? kLoginPath : kImageCodePath;
    QVERIFY(s.setFault(scope(), path, "body", body, 1));

    TaskPool pool;
    SignalRecorder seen(&pool, kSignInSignals);
    SignalRecorder recorder(&pool);
    if (type == TaskType::PasswordLogin)
        pool.addTask(type, loginArgs("13800000001", "abc", ""));
    else
        pool.addTask(type, { "13800000001", s.apiBase(scope()) });
    QTRY_COMPARE_WITH_TIMEOUT(seen.total(), 1, 15000);
    const QString name = type == TaskType::PasswordLogin ? "sigLoginReply" : "sigImageCodeReply";
    QCOMPARE(seen.nameAt(0), name);
    QCOMPARE(seen.argsAt(0), (QVariantList { false, text, QString() }));
    QVERIFY(pool.threadPool()->waitForDone(5000));
    QCoreApplication::processEvents();
    QCOMPARE(recorder.total(), 1);  // no sigFalseCode, no image-code request
    QCOMPARE(HttpFunc::credentials().uid, QString(kGuest));
    QVERIFY(HttpFunc::credentials().sk.isEmpty());
}

void TestTaskLogin::refusedPasswordAsksForAnImageCode()
{
    StandIn& s = StandIn::shared();
    TaskPool pool;
    SignalRecorder seen(&pool, kSignInSignals);
    const QString phone = "13800000002";
    const QString password = QString::fromUtf8("p&ss=w+rd%\"密码 ~{}");

    // A wrong password: first the request for an image code, then the refusal.
    pool.addTask(TaskType::PasswordLogin, loginArgs(phone, "wrong", ""));
    // Two signals come from one task. Code 60002 is the case that also asks for an image code, and
    // the phone number travels with that signal.
    QTRY_COMPARE_WITH_TIMEOUT(seen.total(), 2, 15000);
    QCOMPARE(seen.nameAt(0), QStringLiteral("sigGetImagecode"));
    QCOMPARE(seen.argsAt(0), (QVariantList { true, phone, QString() }));
    QCOMPARE(seen.nameAt(1), QStringLiteral("sigLoginReply"));
    QCOMPARE(seen.argsAt(1),
             (QVariantList { false, QString::fromUtf8("{\"code\":60002,\"msg\":\"用户名或密码错误，请输入校验码\"}"), QString() }));
    QCOMPARE(HttpFunc::credentials().uid, QString(kGuest));

    // The right password alone is not enough now.
    seen.clear();
    pool.addTask(TaskType::PasswordLogin, loginArgs(phone, password, ""));
    // Code 60003 does not ask for another image code. Such a signal would come before the reply,
    // as it did above, and the arguments at index 0 would then differ.
    QTRY_COMPARE_WITH_TIMEOUT(seen.total(), 1, 15000);
    QCOMPARE(seen.argsAt(0),
             (QVariantList { false, QString::fromUtf8("{\"code\":60003,\"msg\":\"校验码错误\"}"), QString() }));

    // The image code, then the sign-in that carries it.
    seen.clear();
    pool.addTask(TaskType::GetImageCode, { phone, s.apiBase(scope()) });
    QTRY_COMPARE_WITH_TIMEOUT(seen.total(), 1, 15000);
    QCOMPARE(seen.nameAt(0), QStringLiteral("sigImageCodeReply"));
    QCOMPARE(seen.argsAt(0).at(0).toBool(), true);
    const QString text = seen.argsAt(0).at(1).toString();
    const QRegularExpressionMatch match = QRegularExpression("^\\{\"code\":10000,\"imageCode\":\"([A-Z0-9]{4})\",\"msg\":\"ok\"\\}$").match(text);
    QVERIFY2(match.hasMatch(), qPrintable(text));
    QCOMPARE(seen.argsAt(0).at(2).toString(), QString());
    const QJsonObject codeRequest = lastRequest(scope(), kImageCodePath);
    // The same split as for a sign-in: the body has the equals sign, the hashed canonical text is
    // name and value joined without it.
    QCOMPARE(codeRequest.value("body").toString(), "mobile=" + phone);
    QCOMPARE(codeRequest.value("headers").toObject().value("Content-MD5").toString().toLatin1(), md5Hex("mobile" + phone));
    QCOMPARE(codeRequest.value("headers").toObject().value("x-zeb-uid").toString(), QString(kGuest));

    seen.clear();
    pool.addTask(TaskType::PasswordLogin, loginArgs(phone, password, match.captured(1)));
    QTRY_COMPARE_WITH_TIMEOUT(seen.total(), 1, 15000);
    QCOMPARE(seen.argsAt(0),
             (QVariantList { true, QString::fromUtf8("t#mz,}7{` >密码%`ry"), QStringLiteral("40517") }));
    QCOMPARE(HttpFunc::credentials().uid, QStringLiteral("40517"));
}

void TestTaskLogin::imageCodeReplyText()
{
    // The picture text and the message are carried as JSON strings, escaped where needed.
    StandIn& s = StandIn::shared();
    // The data value contains a quote, iV"B=, which is read in unescaped form and has to come out
    // escaped again. The field data appears as imageCode in the signal and moves ahead of msg.
    QVERIFY(s.setFault(scope(), kImageCodePath, "body",
                       QString::fromUtf8("{\"code\":10000,\"msg\":\"好\",\"data\":\"data:image/png;base64,iV\\\"B=\"}"), 1));
    TaskPool pool;
    SignalRecorder seen(&pool, kSignInSignals);
    pool.addTask(TaskType::GetImageCode, { "13800000001", s.apiBase(scope()) });
    QTRY_COMPARE_WITH_TIMEOUT(seen.total(), 1, 15000);
    QCOMPARE(seen.argsAt(0),
             (QVariantList { true, QString::fromUtf8("{\"code\":10000,\"imageCode\":\"data:image/png;base64,iV\\\"B=\",\"msg\":\"好\"}"),
                             QString() }));
}

// The data column is the raw JSON put into the reply, and an empty one leaves the field out. A
// sign-in counts only if ak and symsk are non-empty strings and userid is a positive whole JSON
// number that fits 32 signed bits. Thus 42.0 passes and is reported as "42", while 12.5, 0, true
// and the text "1234" fail.
void TestTaskLogin::acceptedSignInNeedsUsableKeys_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("uid");
    QTest::newRow("usable") << "{\"ak\":\"AK1\",\"symsk\":\"S1\",\"userid\":1234567}" << true << "1234567";
    QTest::newRow("whole number written as a float") << "{\"ak\":\"AK1\",\"symsk\":\"S1\",\"userid\":42.0}" << true << "42";
    QTest::newRow("no data") << "" << false << "";
    QTest::newRow("data null") << "null" << false << "";
    QTest::newRow("data a text") << "\"AK1\"" << false << "";
    QTest::newRow("data an array") << "[{\"ak\":\"AK1\",\"symsk\":\"S1\",\"userid\":5}]" << false << "";
    QTest::newRow("empty object") << "{}" << false << "";
    QTest::newRow("no access key") << "{\"symsk\":\"S1\",\"userid\":5}" << false << "";
    QTest::newRow("empty access key") << "{\"ak\":\"\",\"symsk\":\"S1\",\"userid\":5}" << false << "";
    QTest::newRow("access key a number") << "{\"ak\":17,\"symsk\":\"S1\",\"userid\":5}" << false << "";
    QTest::newRow("no secret") << "{\"ak\":\"AK1\",\"userid\":5}" << false << "";
    QTest::newRow("secret null") << "{\"ak\":\"AK1\",\"symsk\":null,\"userid\":5}" << false << "";
    QTest::newRow("no user id") << "{\"ak\":\"AK1\",\"symsk\":\"S1\"}" << false << "";
    QTest::newRow("user id 0") << "{\"ak\":\"AK1\",\"symsk\":\"S1\",\"userid\":0}" << false << "";
    QTest::newRow("negative user id") << "{\"ak\":\"AK1\",\"symsk\":\"S1\",\"userid\":-3}" << false << "";
    QTest::newRow("user id as text") << "{\"ak\":\"AK1\",\"symsk\":\"S1\",\"userid\":\"1234\"}" << false << "";
    QTest::newRow("fractional user id") << "{\"ak\":\"AK1\",\"symsk\":\"S1\",\"userid\":12.5}" << false << "";
    QTest::newRow("user id beyond signing") << "{\"ak\":\"AK1\",\"symsk\":\"S1\",\"userid\":3000000000}" << false << "";
    QTest::newRow("user id true") << "{\"ak\":\"AK1\",\"symsk\":\"S1\",\"userid\":true}" << false << "";
}

void TestTaskLogin::acceptedSignInNeedsUsableKeys()
{
    QFETCH(QString, data);
    QFETCH(bool, ok);
    QFETCH(QString, uid);
    signInSomeoneElse();
    // For the row "data null" this gives {"code":10000,"msg":"ok","data":null}, whereas "no data"
    // has no such field at all; the two cases are kept apart on purpose.
    const QString body = data.isEmpty() ? QStringLiteral("{\"code\":10000,\"msg\":\"ok\"}")
                                        : QStringLiteral("{\"code\":10000,\"msg\":\"ok\",\"data\":%1}").arg(data);
    QVERIFY(StandIn::shared().setFault(scope(), kLoginPath, "body", body, 1));

    TaskPool pool;
    SignalRecorder seen(&pool, kSignInSignals);
    pool.addTask(TaskType::PasswordLogin, loginArgs("13800000001", "abc", ""));
    QTRY_COMPARE_WITH_TIMEOUT(seen.total(), 1, 15000);
    QVERIFY(pool.threadPool()->waitForDone(5000));
    QCoreApplication::processEvents();
    QCOMPARE(seen.total(), 1);
    QCOMPARE(seen.nameAt(0), QStringLiteral("sigLoginReply"));
    const RequestCredentials creds = HttpFunc::credentials();
    if (ok) {
        // The scrambled password is made on the client: the canned reply contains no trace of it,
        // yet the signal carries "eh}" for "abc".
        QCOMPARE(seen.argsAt(0), (QVariantList { true, QStringLiteral("eh}"), uid }));
        QCOMPARE(creds.ak, QStringLiteral("AK1"));
        QCOMPARE(creds.sk, QStringLiteral("S1"));
        QCOMPARE(creds.uid, uid);
    } else {
        // Accepted without usable keys is no sign-in: a request error, and the guest stays.
        QCOMPARE(seen.argsAt(0), (QVariantList { false, QString::fromUtf8(kRequestText), QString() }));
        QCOMPARE(creds.uid, QString(kGuest));
        QVERIFY(creds.ak.isEmpty());
        QVERIFY(creds.sk.isEmpty());
    }
}

void TestTaskLogin::webSignInNeedsUsableKeys_data()
{
    // Here the user id is text, so it also has to parse as a number: "12a" fails, and 2147483648
    // is one above the largest allowed id. The last two rows use the good id 555, which leaves the
    // empty key as the sole reason for the refusal.
    QTest::addColumn<QStringList>("keys");  // access key, secret, user id
    QTest::newRow("user id 0") << QStringList { "AK-web", "sk", "0" };
    QTest::newRow("no user id") << QStringList { "AK-web", "sk", "" };
    QTest::newRow("user id not a number") << QStringList { "AK-web", "sk", "12a" };
    QTest::newRow("user id beyond 32 bits") << QStringList { "AK-web", "sk", "2147483648" };
    QTest::newRow("no access key") << QStringList { "", "sk", "555" };
    QTest::newRow("no secret") << QStringList { "AK-web", "", "555" };
}

// A login page that hands over keys no request could be signed with signs nobody in.
void TestTaskLogin::webSignInNeedsUsableKeys()
{
    QFETCH(QStringList, keys);
    signInSomeoneElse();
    // Unlike a failed password sign-in, which ends with the guest, a refused web sign-in leaves
    // the credentials as they were: user 777 is still signed in afterwards.
    const RequestCredentials before = HttpFunc::credentials();
    TaskPool pool;
    SignalRecorder seen(&pool, kSignInSignals);
    // The keys come first, as access key, secret and user id, followed by four more values with
    // the password in the fifth place and the base address last.
    pool.addTask(TaskType::WebLogin, keys + QStringList { "pupil", "abc", "1", apiBase() });
    QTRY_COMPARE_WITH_TIMEOUT(seen.total(), 1, 15000);
    QCOMPARE(seen.nameAt(0), QStringLiteral("sigLoginReply"));
    QCOMPARE(seen.argsAt(0),
             (QVariantList { false, QString::fromUtf8(R"({"code":50030,"msg":"请求错误。"})"), QString() }));
    const RequestCredentials after = HttpFunc::credentials();
    QCOMPARE(after.ak, before.ak);
    QCOMPARE(after.sk, before.sk);
    QCOMPARE(after.uid, before.uid);
}

void TestTaskLogin::webSignInAndLogoutSwapCredentials()
{
    StandIn& s = StandIn::shared();
    const QString base = s.apiBase(scope());
    TaskPool pool;
    SignalRecorder seen(&pool, kSignInSignals);

    // The page signed the user in: its keys are installed and the password comes back scrambled
    // exactly as a password sign-in scrambles it.
    pool.addTask(TaskType::WebLogin, { "AK-web", "sk-web_1", "555", "pupil", "abc", "1", base });
    QTRY_COMPARE_WITH_TIMEOUT(seen.total(), 1, 15000);
    QCOMPARE(seen.nameAt(0), QStringLiteral("sigLoginReply"));
    QCOMPARE(seen.argsAt(0), (QVariantList { true, QStringLiteral("eh}"), QStringLiteral("555") }));
    RequestCredentials creds = HttpFunc::credentials();
    QCOMPARE(creds.ak, QStringLiteral("AK-web"));
    QCOMPARE(creds.sk, QStringLiteral("sk-web_1"));
    QCOMPARE(creds.uid, QStringLiteral("555"));
    QCOMPARE(creds.deviceId, QStringLiteral("DEVICE-LOGIN"));
    // A web sign-in is purely local: it installs the keys it was given and sends no request.
    QCOMPARE(s.requests(scope()).size(), 0);

    // They sign the next request.
    QVERIFY(s.setCredentials(scope(), "555", "AK-web", "sk-web_1"));
    // A further recorder is needed because the first one is limited to the sign-in signals and
    // would not count sigLoadGradeKnowledge.
    SignalRecorder recorder(&pool);
    pool.addTask(TaskType::LoadGradeKnowledge, { base, "555", "1" });
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count("sigLoadGradeKnowledge"), 1, 15000);
    const QJsonObject signedRequest = lastRequest(scope(), kGradePath);
    QVERIFY2(signedRequest.value("verified").toBool(), qPrintable(signedRequest.value("reason").toString()));
    QCOMPARE(signedRequest.value("headers").toObject().value("x-zeb-uid").toString(), QStringLiteral("555"));

    // Logout puts the guest back without telling the service, also when repeated.
    for (int round = 0; round < 2; ++round) {
        seen.clear();
        pool.addTask(TaskType::Logout, { base, "555" });
        QTRY_COMPARE_WITH_TIMEOUT(seen.total(), 1, 15000);
        QCOMPARE(seen.nameAt(0), QStringLiteral("sigLogoutReply"));
        QCOMPARE(seen.argsAt(0), (QVariantList { true, QString::fromUtf8("登出成功") }));
        creds = HttpFunc::credentials();
        QVERIFY(creds.ak.isEmpty());
        QVERIFY(creds.sk.isEmpty());
        QCOMPARE(creds.uid, QString(kGuest));
        // Only the keys and the user id go back to the guest's; the device id stays the one set
        // for the whole test class.
        QCOMPARE(creds.deviceId, QStringLiteral("DEVICE-LOGIN"));
    }
    QCOMPARE(s.requests(scope()).size(), 1);  // only the signed catalogue request
}

// Creates a QCoreApplication, which provides the event loop the waits depend on without needing a
// display. The moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestTaskLogin)
#include "tst_tasklogin.moc"
