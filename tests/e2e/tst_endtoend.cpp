// The whole client end to end, as a pupil uses it: a fresh installation against a stand-in service
// of the test's own, in a real X display. The test types and clicks through the X server
// (xdotool), reads the client's widgets through its read-only UI driver, reads the files under the
// client's home folder (the database read-only) and the stand-in's request log, and photographs the
// whole screen after every step into <build>/e2e-artifacts/. The steps build on each other and run
// in their order; once one fails the rest are skipped. On a failure the client's output, the
// stand-in's log and request log and the client's home folder are kept beside the pictures.

#include "tests/e2e/harness/clientprocess.h"
#include "tests/e2e/harness/driverlink.h"
#include "tests/e2e/harness/ownstandin.h"
#include "tests/e2e/harness/screenrecord.h"
#include "tests/e2e/harness/xinput.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QString kPhone = QStringLiteral("13800000001");
const QString kPassword = QStringLiteral("abc");
const QString kUserId = QStringLiteral("1234567");

const QString kLogin = QStringLiteral("NewLoginWidget");
const QString kMain = QStringLiteral("MainWidget");

// How long the client may take for what a pupil waits for.
constexpr int kStartMs = 30000;     // a start up to the first window
constexpr int kPageMs = 20000;      // a page or a list to arrive
constexpr int kClickMs = 10000;     // a click's visible effect

bool hasParam(const QJsonObject& record, const QString& name, const QString& value)
{
    for (const QJsonValue& pair : record.value(QStringLiteral("params")).toArray()) {
        const QJsonArray nameValue = pair.toArray();
        if (nameValue.at(0).toString() == name && nameValue.at(1).toString() == value)
            return true;
    }
    return false;
}

}  // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void step01_freshInstallation();
    void step02_signInRemembered();
    void step03_chooseCourse();

private:
    // The stand-in's recorded requests to `path`, oldest first.
    QList<QJsonObject> requestsTo(const QString& path);
    // Clicks the centre of the widget at `path` once it is shown; false when it never is.
    bool clickWidget(const QString& path, int msecs = kClickMs);
    // Clicks the centre of the first element matching `selector` in the web view at `path`.
    bool clickWeb(const QString& path, const QString& selector, int msecs = kClickMs);
    bool clickWhenSettled(const QString& what, const std::function<QRect()>& place, int msecs);
    bool isShown(const QString& path) { return DriverLink::isShown(m_driver->widget(path)); }
    QString textOf(const QString& path) { return DriverLink::textOf(m_driver->widget(path)); }
    bool webElementExists(const QString& path, const QString& selector)
    {
        return !m_driver->webElement(path, selector).isEmpty();
    }
    // The grade's marketing picture shows over the main window after every sign-in of this
    // pupil (the stand-in offers it each time): a pupil closes it.
    void closeMarketingPicture();
    void keepEvidence();

    QTemporaryDir m_work;
    std::unique_ptr<ScreenRecord> m_screens;
    std::unique_ptr<OwnStandIn> m_standIn;
    std::unique_ptr<ClientProcess> m_client;
    std::unique_ptr<DriverLink> m_driver;
    QString m_brokenAt;
};

void TestEndToEnd::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "the test needs an X display");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(),
             "xdotool is missing (scripts/install-deps.sh installs it)");
    QVERIFY(m_work.isValid());
    m_screens = std::make_unique<ScreenRecord>(QStringLiteral(VELMORA_E2E_ARTIFACTS));
    QDir(m_screens->folder()).removeRecursively();
    m_screens = std::make_unique<ScreenRecord>(QStringLiteral(VELMORA_E2E_ARTIFACTS));
}

void TestEndToEnd::init()
{
    if (!m_brokenAt.isEmpty())
        QSKIP(qPrintable(QStringLiteral("an earlier step failed: ") + m_brokenAt));
}

void TestEndToEnd::cleanup()
{
    m_screens->shoot(QString::fromLatin1(QTest::currentTestFunction()).section(QLatin1Char('_'), 1));
    if (QTest::currentTestFailed() && m_brokenAt.isEmpty())
        m_brokenAt = QString::fromLatin1(QTest::currentTestFunction());
}

void TestEndToEnd::cleanupTestCase()
{
    if (m_client)
        m_client->kill();
    if (!m_brokenAt.isEmpty())
        keepEvidence();
    m_driver.reset();
    m_client.reset();
    if (m_standIn)
        m_standIn->stop();
    m_standIn.reset();
}

void TestEndToEnd::keepEvidence()
{
    const QString folder = m_screens->folder();
    if (m_client) {
        for (const QString& log : m_client->logFiles())
            QFile::copy(log, folder + QLatin1Char('/') + QFileInfo(log).fileName());
    }
    if (m_standIn) {
        if (m_standIn->isRunning()) {
            QFile requests(folder + QStringLiteral("/standin-requests.json"));
            if (requests.open(QIODevice::WriteOnly))
                requests.write(QJsonDocument(m_standIn->control().requests(QString())).toJson());
        }
        QFile::copy(m_standIn->logPath(), folder + QStringLiteral("/standin.log"));
    }
    // The client's home folder (database, cache files) as the failure left it.
    m_work.setAutoRemove(false);
    qWarning("end-to-end: evidence kept in %s, the client's folders in %s", qUtf8Printable(folder),
             qUtf8Printable(m_work.path()));
}

QList<QJsonObject> TestEndToEnd::requestsTo(const QString& path)
{
    QList<QJsonObject> found;
    for (const QJsonValue& record : m_standIn->control().requests(QString())) {
        if (record.toObject().value(QStringLiteral("path")).toString() == path)
            found << record.toObject();
    }
    return found;
}

bool TestEndToEnd::clickWidget(const QString& path, int msecs)
{
    return clickWhenSettled(path, [this, path] {
        const QJsonObject description = m_driver->widget(path);
        return DriverLink::isShown(description) ? DriverLink::rectOf(description) : QRect();
    }, msecs);
}

bool TestEndToEnd::clickWeb(const QString& path, const QString& selector, int msecs)
{
    return clickWhenSettled(path + QLatin1Char(' ') + selector, [this, path, selector] {
        return DriverLink::rectOf(m_driver->webElement(path, selector));
    }, msecs);
}

bool TestEndToEnd::clickWhenSettled(const QString& what, const std::function<QRect()>& place, int msecs)
{
    // Where it is twice in a row, 100 ms apart: a window still being laid out moves its parts.
    QRect last;
    const QDeadlineTimer deadline(msecs);
    while (!deadline.hasExpired()) {
        const QRect now = place();
        if (!now.isEmpty() && now == last)
            return XInput::click(now.center());
        last = now;
        QTest::qWait(100);
    }
    qWarning("end-to-end: %s is not shown (%s)", qUtf8Printable(what), qUtf8Printable(m_driver->lastError()));
    return false;
}

void TestEndToEnd::closeMarketingPicture()
{
    const QString picture = kMain + QStringLiteral("/MarketWidget");
    QTRY_VERIFY_WITH_TIMEOUT(isShown(picture), kPageMs);
    QVERIFY(clickWidget(picture + QStringLiteral("/pushButtonClose")));
    QTRY_VERIFY_WITH_TIMEOUT(!isShown(picture), kClickMs);
}

// 1. Our own stand-in, a fresh home, the client in an application folder of its own with its
//    config.ini; started, it shows the login window with the service's login page.
void TestEndToEnd::step01_freshInstallation()
{
    m_standIn = std::make_unique<OwnStandIn>(QStringLiteral(VELMORA_E2E_STANDIN));
    QString error;
    QVERIFY2(m_standIn->start(&error), qPrintable(error));

    m_client = std::make_unique<ClientProcess>(m_work.path());
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(m_standIn->port());
    const QStringList config{
        QStringLiteral("host=") + base,
        QStringLiteral("desktopBaseUrl=%1/desktop/").arg(base),
        QStringLiteral("passportBaseUrl=%1/passport/").arg(base),
        QStringLiteral("userCenterBaseUrl=%1/usercenter/").arg(base),
        QStringLiteral("timeServerHost=127.0.0.1"),
        QStringLiteral("timeServerPort=%1").arg(m_standIn->udpPort()),
    };
    QVERIFY2(m_client->install(QStringLiteral(VELMORA_E2E_CLIENT), config, &error), qPrintable(error));
    QVERIFY(!QFileInfo(m_client->appFolder() + QStringLiteral("/velmora_e2e_client")).isSymLink());
    QVERIFY2(m_client->start(&error), qPrintable(error));
    m_driver = std::make_unique<DriverLink>(m_client->driverSocket());
    QVERIFY2(m_driver->connect(kStartMs), qPrintable(m_driver->lastError()));

    QTRY_VERIFY_WITH_TIMEOUT(isShown(kLogin), kStartMs);
    QTRY_VERIFY_WITH_TIMEOUT(webElementExists(kLogin, QStringLiteral("#userName")), kPageMs);
    QVERIFY(!isShown(kMain));
}

// 2. Phone and password typed into the login page, "remember me" ticked, the button clicked: the
//    main window shows and the service saw the sign-in.
void TestEndToEnd::step02_signInRemembered()
{
    QVERIFY(clickWeb(kLogin, QStringLiteral("#userName")));
    QVERIFY(XInput::type(kPhone));
    QVERIFY(clickWeb(kLogin, QStringLiteral("#password")));
    QVERIFY(XInput::type(kPassword));
    // The page's own choice may already be ticked; a click would untick it.
    if (!webElementExists(kLogin, QStringLiteral("#remember:checked")))
        QVERIFY(clickWeb(kLogin, QStringLiteral("#remember")));
    QTRY_VERIFY_WITH_TIMEOUT(webElementExists(kLogin, QStringLiteral("#remember:checked")), kClickMs);
    m_screens->shoot(QStringLiteral("sign-in-filled"));
    QVERIFY(clickWeb(kLogin, QStringLiteral("#login")));

    QTRY_VERIFY_WITH_TIMEOUT(isShown(kMain), kPageMs);
    QVERIFY(!isShown(kLogin));
    closeMarketingPicture();
    if (QTest::currentTestFailed())
        return;

    // The password sign-in went out as typed and checked out; the keys it brought sign the
    // requests after it.
    const QList<QJsonObject> signIns = requestsTo(QStringLiteral("/app/password_login"));
    QCOMPARE(signIns.size(), 1);
    QVERIFY(signIns.first().value(QStringLiteral("verified")).toBool());
    QVERIFY(hasParam(signIns.first(), QStringLiteral("mobile"), kPhone));
    bool signedAfter = false;
    for (const QJsonValue& record : m_standIn->control().requests(QString())) {
        const QJsonObject headers = record.toObject().value(QStringLiteral("headers")).toObject();
        if (headers.value(QStringLiteral("x-zeb-uid")).toString() == kUserId
            && !headers.value(QStringLiteral("x-zeb-sign")).toString().isEmpty()
            && record.toObject().value(QStringLiteral("verified")).toBool())
            signedAfter = true;
    }
    QVERIFY2(signedAfter, "no request signed with the sign-in's keys checked out");
}

// 3. A plate, a grade and a course on the home page: the chapter's course list is asked for.
void TestEndToEnd::step03_chooseCourse()
{
    const QString home = kMain + QStringLiteral("/HomeWidget");
    auto pageText = [this, home](const char* selector) {
        return m_driver->webElement(home, QLatin1String(selector)).value(QStringLiteral("text")).toString();
    };
    QVERIFY(clickWidget(kMain + QStringLiteral("/PlateWidget/*[同步辅导]")));
    QTRY_VERIFY_WITH_TIMEOUT(pageText("h1").startsWith(QStringLiteral("同步辅导")), kPageMs);
    QVERIFY(clickWidget(kMain + QStringLiteral("/GradeKnowledgeWidget/*[七年级]")));
    QTRY_VERIFY_WITH_TIMEOUT(pageText("#chips").contains(QStringLiteral("七年级")), kPageMs);
    QVERIFY(clickWeb(home, QStringLiteral("#study-list3101")));
    QTRY_VERIFY_WITH_TIMEOUT(!requestsTo(QStringLiteral("/app/found/course")).isEmpty(), kPageMs);
    const QJsonObject list = requestsTo(QStringLiteral("/app/found/course")).last();
    QVERIFY(hasParam(list, QStringLiteral("chapter_id"), QStringLiteral("3101")));
    QVERIFY(list.value(QStringLiteral("verified")).toBool());
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
