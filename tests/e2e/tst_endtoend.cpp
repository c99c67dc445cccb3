// The whole client end to end, as a pupil uses it: a fresh installation against a stand-in service
// of the test's own, in a real X display. The test types and clicks through the X server
// (xdotool), reads the client's widgets through its read-only UI driver, reads the files under the
// client's home folder (the database read-only) and the stand-in's request log, and photographs the
// whole screen after every step into <build>/e2e-artifacts/. The steps build on each other and run
// in their order; once one fails the rest are skipped. On a failure the client's output, the
// stand-in's log and request log and the client's home folder are kept beside the pictures.

#include "tests/e2e/harness/clientprocess.h"
#include "tests/e2e/harness/clientstore.h"
#include "tests/e2e/harness/driverlink.h"
#include "tests/e2e/harness/mediacheck.h"
#include "tests/e2e/harness/ownstandin.h"
#include "tests/e2e/harness/screenrecord.h"
#include "tests/e2e/harness/xinput.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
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
const QString kLesson = QStringLiteral("MainWidget/PlayerWidget");
const QString kLessonId = QStringLiteral("900101");
const QString kLessonTitle = QStringLiteral("有理数的加法");
const QString kLessonMedia = QStringLiteral("lesson60.mp4");
const QString kLessonPath = QStringLiteral("/static/lesson60.mp4");
// The tile of the one cached lesson on the cache page.
const QString kTile = QStringLiteral("MainWidget/listWidget_downLoad");

// A copy pass throttled to this many bytes a second takes about 16 s for the one-minute lesson.
constexpr int kThrottledBytesPerSecond = 50 * 1024;
// The resumed copy: its address and its counting read answered this late.
constexpr int kResumeDelayMs = 1500;
// The plain file of a copy is killed once it has grown past this.
constexpr qint64 kKillAtBytes = 64 * 1024;

// How long the client may take for what a pupil waits for.
constexpr int kStartMs = 30000;     // a start up to the first window
constexpr int kPageMs = 20000;      // a page or a list to arrive
constexpr int kClickMs = 10000;     // a click's visible effect
constexpr int kCopyMs = 90000;      // a throttled copy to its end
constexpr int kExitMs = 5000;       // the process ending after its main window closed

// "hh:mm:ss" of the control bar as seconds; -1 when it is no such text.
int clockSeconds(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 3)
        return -1;
    int seconds = 0;
    for (const QString& part : parts) {
        bool number = false;
        const int value = part.toInt(&number);
        if (!number)
            return -1;
        seconds = seconds * 60 + value;
    }
    return seconds;
}

// The chart's text for a day's learned seconds: whole minutes, half a minute or more rounded up,
// and any learning under a minute reads as one.
QString minuteText(int seconds)
{
    int minutes = (seconds + 30) / 60;
    if (minutes == 0 && seconds > 0)
        minutes = 1;
    return QStringLiteral("%1分").arg(minutes);
}

// "37%" as 37; -1 for any other text.
int percentOf(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,3})%$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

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
    void step04_lessonPlays();
    void step05_coursewareShows();
    void step06_cacheStarts();
    void step07_killWhileCopying();
    void step08_restartRemembered();
    void step09_cacheResumes();
    void step10_offlinePlay();
    void step11_learningTime();
    void step12_closeEnds();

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

    // The control bar's played time in seconds; -1 when it shows none.
    int playedSeconds() { return clockSeconds(textOf(kLesson + QStringLiteral("/label_currenttime"))); }
    // Waits until the lesson window's control bar, showing the one-minute lesson titled `title`,
    // has counted `seconds` more than when the wait began, and the video area shows a picture;
    // adds the seconds it saw to m_seenPlaying.
    void watchPlaying(const QString& title, int seconds);
    // Opens the cache page through the title bar's cache button.
    void openCachePage();
    QString tileState() { return textOf(kTile + QStringLiteral("/label_state")); }
    QString tileInfo() { return textOf(kTile + QStringLiteral("/label_info")); }
    // The files in the client's "cacheFiles" folder.
    QFileInfoList cacheFiles() const;
    QString cacheFolder() const;
    ClientStore store() const;
    // The stand-in's requests kept before it was stopped, else asked for now.
    QJsonArray standInRequests();

    QTemporaryDir m_work;
    std::unique_ptr<ScreenRecord> m_screens;
    std::unique_ptr<OwnStandIn> m_standIn;
    std::unique_ptr<ClientProcess> m_client;
    std::unique_ptr<DriverLink> m_driver;
    QString m_brokenAt;

    // Since the click that started the first lesson.
    QElapsedTimer m_sinceFirstPlay;
    // The seconds of lessons the test saw playing on the control bar.
    int m_seenPlaying = 0;
    // The plain file of the copy that was killed.
    QString m_killedPartial;
    // The stand-in's request log as it was before the stand-in was stopped.
    QJsonArray m_requestsBeforeStop;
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
        QFile requests(folder + QStringLiteral("/standin-requests.json"));
        if (requests.open(QIODevice::WriteOnly))
            requests.write(QJsonDocument(standInRequests()).toJson());
        QFile::copy(m_standIn->logPath(), folder + QStringLiteral("/standin.log"));
    }
    // The client's home folder (database, cache files) as the failure left it.
    m_work.setAutoRemove(false);
    qWarning("end-to-end: evidence kept in %s, the client's folders in %s", qUtf8Printable(folder),
             qUtf8Printable(m_work.path()));
}

QJsonArray TestEndToEnd::standInRequests()
{
    if (m_standIn && m_standIn->isRunning())
        return m_standIn->control().requests(QString());
    return m_requestsBeforeStop;
}

QList<QJsonObject> TestEndToEnd::requestsTo(const QString& path)
{
    QList<QJsonObject> found;
    for (const QJsonValue& record : standInRequests()) {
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

// 3. A plate, a grade and a course on the home page: the lesson window opens with the chapter's
//    lessons in its list.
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
    m_sinceFirstPlay.start();
    QVERIFY(clickWeb(home, QStringLiteral("#study-list3101")));
    QTRY_VERIFY_WITH_TIMEOUT(!requestsTo(QStringLiteral("/app/found/course")).isEmpty(), kPageMs);
    const QJsonObject list = requestsTo(QStringLiteral("/app/found/course")).last();
    QVERIFY(hasParam(list, QStringLiteral("chapter_id"), QStringLiteral("3101")));
    QVERIFY(list.value(QStringLiteral("verified")).toBool());

    // The chapter's three lessons, in the service's order.
    const QString rows = kLesson + QStringLiteral("/PlayAnthologyWidget/listWidget");
    auto rowTitles = [this, rows] {
        QStringList titles;
        for (const QJsonValue& cell : m_driver->items(rows)) {
            for (const QJsonValue& text : cell.toObject().value(QStringLiteral("widget")).toObject()
                                              .value(QStringLiteral("texts")).toArray()) {
                if (text.toObject().value(QStringLiteral("objectName")).toString() == QLatin1String("label_title"))
                    titles << text.toObject().value(QStringLiteral("text")).toString();
            }
        }
        return titles;
    };
    QTRY_VERIFY_WITH_TIMEOUT(isShown(kLesson), kPageMs);
    const QStringList expected{kLessonTitle, QStringLiteral("有理数的减法"), QStringLiteral("有理数的乘法")};
    QTRY_COMPARE_WITH_TIMEOUT(rowTitles(), expected, kPageMs);
}

void TestEndToEnd::watchPlaying(const QString& title, int seconds)
{
    // The lesson's own clock: its title above the video and its length on the control bar (an
    // intro clip plays before some lessons, with a clock of its own).
    QTRY_COMPARE_WITH_TIMEOUT(textOf(kLesson + QStringLiteral("/lab_Title")), title, kPageMs);
    QTRY_COMPARE_WITH_TIMEOUT(textOf(kLesson + QStringLiteral("/label_totaltime")), QStringLiteral("00:01:00"), kPageMs);
    QTRY_VERIFY_WITH_TIMEOUT(playedSeconds() >= 0, kPageMs);
    const int from = playedSeconds();
    QTRY_VERIFY_WITH_TIMEOUT(playedSeconds() >= from + seconds, (seconds + 20) * 1000);
    m_seenPlaying += playedSeconds() - from;

    // Moving pictures where the video is: the root window shows what libvlc draws.
    const QRect video = DriverLink::rectOf(m_driver->widget(kLesson + QStringLiteral("/videoPlayLabel")));
    QVERIFY(!video.isEmpty());
    const int colours = ScreenRecord::colourCount(ScreenRecord::grab(), video);
    QVERIFY2(colours > 64, qPrintable(QStringLiteral("the video area shows %1 colours").arg(colours)));
}

// 4. The first lesson plays by itself: the control bar counts at least 10 s and the video area
//    shows a picture.
void TestEndToEnd::step04_lessonPlays()
{
    watchPlaying(kLessonTitle, 10);
    if (QTest::currentTestFailed())
        return;
    bool asked = false;
    for (const QJsonObject& request : requestsTo(QStringLiteral("/app/found/get_url")))
        asked = asked || hasParam(request, QStringLiteral("data_id"), kLessonId);
    QVERIFY2(asked, "the lesson's addresses were never asked for");
}

// 5. "查看课件" on the lesson's row (its button beside the words): the course-ware beside the video
//    shows the PDF's first page.
void TestEndToEnd::step05_coursewareShows()
{
    const QString rows = kLesson + QStringLiteral("/PlayAnthologyWidget/listWidget");
    QTRY_VERIFY_WITH_TIMEOUT(isShown(rows + QStringLiteral("/*[查看课件]")), kPageMs);
    QVERIFY(clickWidget(rows + QStringLiteral("/pushButton_doc")));
    const QString page = kLesson + QStringLiteral("/widget_showDoc");
    QTRY_VERIFY_WITH_TIMEOUT(isShown(page), kClickMs);
    // The page: mostly white paper with the line of text on it.
    auto pageShows = [this, page] {
        const QRect area = DriverLink::rectOf(m_driver->widget(page));
        const QImage screen = ScreenRecord::grab();
        return ScreenRecord::shareOf(screen, area, qRgb(255, 255, 255)) > 0.2
            && ScreenRecord::colourCount(screen, area) > 2;
    };
    QTRY_VERIFY_WITH_TIMEOUT(pageShows(), kPageMs);
    QVERIFY(!requestsTo(QStringLiteral("/files/lesson-900101.pdf")).isEmpty());
}

void TestEndToEnd::openCachePage()
{
    QVERIFY(clickWidget(kMain + QStringLiteral("/*{缓存}")));
    QTRY_VERIFY_WITH_TIMEOUT(isShown(kTile), kClickMs);
}

QString TestEndToEnd::cacheFolder() const
{
    return m_client->documents() + QStringLiteral("/Jorv Files/cacheFiles");
}

QFileInfoList TestEndToEnd::cacheFiles() const
{
    return QDir(cacheFolder()).entryInfoList(QDir::Files, QDir::Name);
}

ClientStore TestEndToEnd::store() const
{
    return ClientStore(m_client->documents() + QStringLiteral("/Jorv Files/data/ZebTodayLearn.db"));
}

// 6. The player's download button, the lesson picked in the cache-task dialog, start: on the cache
//    page the lesson's tile reads "缓存中" with a rising percent. The stand-in lets the counting
//    pass through and throttles the copy pass after it (faults with counts apply in order).
void TestEndToEnd::step06_cacheStarts()
{
    QVERIFY(m_standIn->control().setFault(QString(), kLessonPath, QStringLiteral("delay"), 0, 1));
    QVERIFY(m_standIn->control().setFault(QString(), kLessonPath, QStringLiteral("throttle"),
                                          kThrottledBytesPerSecond, 1));
    const int lessonRequests = requestsTo(kLessonPath).size();

    QVERIFY(clickWidget(kLesson + QStringLiteral("/pushButton_down")));
    const QString dialog = QStringLiteral("DownFileListWidget");
    QTRY_VERIFY_WITH_TIMEOUT(isShown(dialog), kClickMs);
    // The lesson's cell; a picked cell writes its title in blue (the dialog may have picked the
    // playing lesson already: a click would put it back).
    const QString cell = dialog + QStringLiteral("/*[") + kLessonTitle + QLatin1Char(']');
    auto picked = [this, cell] {
        const QRect title = DriverLink::rectOf(m_driver->widget(cell));
        return ScreenRecord::shareOf(ScreenRecord::grab(), title, qRgb(61, 189, 255), 40) > 0.02;
    };
    QTRY_VERIFY_WITH_TIMEOUT(isShown(cell), kClickMs);
    if (!picked())
        QVERIFY(clickWidget(cell));
    QTRY_VERIFY_WITH_TIMEOUT(picked(), kClickMs);
    m_screens->shoot(QStringLiteral("cache-dialog"));
    QVERIFY(clickWidget(dialog + QStringLiteral("/pushButton_start")));
    QTRY_VERIFY_WITH_TIMEOUT(!isShown(dialog), kClickMs);

    openCachePage();
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(tileState(), QStringLiteral("缓存中"), kPageMs);
    QTRY_VERIFY_WITH_TIMEOUT(percentOf(tileInfo()) >= 0, kPageMs);
    const int first = percentOf(tileInfo());
    QTRY_VERIFY_WITH_TIMEOUT(percentOf(tileInfo()) > first, kPageMs);
    QCOMPARE(tileState(), QStringLiteral("缓存中"));
    // Two reads of the lesson: the counting pass and the throttled copy pass.
    QCOMPARE(requestsTo(kLessonPath).size(), lessonRequests + 2);
}

// 7. Once the copy's plain file in "cacheFiles" holds more than 64 KiB, the client is killed.
void TestEndToEnd::step07_killWhileCopying()
{
    auto partial = [this] {
        for (const QFileInfo& file : cacheFiles()) {
            if (file.suffix() != QLatin1String("zeb") && file.size() > kKillAtBytes)
                return file.fileName();
        }
        return QString();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!partial().isEmpty(), kPageMs);
    m_killedPartial = partial();
    QVERIFY(m_killedPartial.startsWith(kLessonId + QLatin1Char('_')));
    m_client->kill();
    QVERIFY(!m_client->isRunning());
    // The copy was still under way: less than the whole lesson had been written.
    QVERIFY(QFileInfo(cacheFolder() + QLatin1Char('/') + m_killedPartial).size()
            < QFileInfo(m_standIn->mediaPath(kLessonMedia)).size());
}

// 8. Started again: the new process stays up and signs in by the remembered login; the tile reads
//    "暂停" with the percent last written, and the lesson's cache row is in state 2.
void TestEndToEnd::step08_restartRemembered()
{
    const int signInsBefore = requestsTo(QStringLiteral("/app/password_login")).size();
    QString error;
    QVERIFY2(m_client->start(&error), qPrintable(error));
    m_driver->disconnect();
    QVERIFY2(m_driver->connect(kStartMs), qPrintable(m_driver->lastError()));
    QTRY_VERIFY_WITH_TIMEOUT(isShown(kMain), kStartMs);
    QVERIFY(m_client->isRunning());
    QVERIFY(!isShown(kLogin));
    QTRY_COMPARE_WITH_TIMEOUT(requestsTo(QStringLiteral("/app/password_login")).size(), signInsBefore + 1, kPageMs);
    const QJsonObject signIn = requestsTo(QStringLiteral("/app/password_login")).last();
    QVERIFY(signIn.value(QStringLiteral("verified")).toBool());
    QVERIFY(hasParam(signIn, QStringLiteral("mobile"), kPhone));
    closeMarketingPicture();
    if (QTest::currentTestFailed())
        return;

    const ClientStore db = store();
    QCOMPARE(db.cacheValue(kUserId, kLessonId, QStringLiteral("cacheState")).toInt(), 2);
    const qint64 frames = db.cacheValue(kUserId, kLessonId, QStringLiteral("cacheFrame")).toLongLong();
    const qint64 total = db.cacheValue(kUserId, kLessonId, QStringLiteral("totalFrame")).toLongLong();
    QVERIFY2(frames > 0 && total > frames, qPrintable(QStringLiteral("%1 of %2 packets").arg(frames).arg(total)));

    openCachePage();
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(tileState(), QStringLiteral("暂停"), kPageMs);
    QCOMPARE(percentOf(tileInfo()), int(float(frames) / float(total) * 100.0f));
    QVERIFY(m_client->isRunning());
}

// 9. The tile pressed: "等待中", "缓存中", "完成"; "cacheFiles" then holds exactly the wrapped
//    file of a new copy, whose payload has per stream the packets of a stream copy of the lesson,
//    and the killed copy's plain file is gone.
void TestEndToEnd::step09_cacheResumes()
{
    // On the loopback the whole road takes a few milliseconds: the lesson's download address and
    // its counting read answer late, so that "等待中" (waiting for the address) and "缓存中" stay on
    // the tile long enough to be read. The copy read itself comes at full speed.
    QVERIFY(m_standIn->control().setFault(QString(), QStringLiteral("/app/found/get_url"), QStringLiteral("delay"),
                                          kResumeDelayMs, 1));
    QVERIFY(m_standIn->control().setFault(QString(), kLessonPath, QStringLiteral("delay"), kResumeDelayMs, 1));
    QVERIFY(clickWidget(kTile + QStringLiteral("/pushButton_icon")));
    // Every state the tile shows, in order, read as often as the driver answers.
    QStringList seen;
    const QDeadlineTimer deadline(kCopyMs);
    while (!deadline.hasExpired() && (seen.isEmpty() || seen.last() != QStringLiteral("完成"))) {
        const QString state = tileState();
        if (!state.isEmpty() && (seen.isEmpty() || seen.last() != state))
            seen << state;
        QTest::qWait(5);
    }
    const QStringList states{QStringLiteral("等待中"), QStringLiteral("缓存中"), QStringLiteral("完成")};
    QVERIFY2(seen == states, qPrintable(QStringLiteral("the tile read: ") + seen.join(QStringLiteral(", "))));
    QCOMPARE(store().cacheValue(kUserId, kLessonId, QStringLiteral("cacheState")).toInt(), 3);

    QFileInfoList files;
    QTRY_VERIFY_WITH_TIMEOUT((files = cacheFiles()).size() == 1, kPageMs);
    const QString name = files.first().fileName();
    static const QRegularExpression wrapped(QStringLiteral("^(\\d+)_(\\d+)_pl\\.mp4\\.zeb$"));
    const QRegularExpressionMatch match = wrapped.match(name);
    QVERIFY2(match.hasMatch(), qPrintable(name));
    QCOMPARE(match.captured(1), kLessonId);
    QVERIFY2(!m_killedPartial.contains(QLatin1Char('_') + match.captured(2) + QLatin1Char('_')),
             qPrintable(QStringLiteral("%1 after %2").arg(name, m_killedPartial)));
    QVERIFY(!QFileInfo::exists(cacheFolder() + QLatin1Char('/') + m_killedPartial));

    const QString payload = m_work.path() + QStringLiteral("/payload.mp4");
    const QString reference = m_work.path() + QStringLiteral("/reference.mp4");
    QVERIFY(MediaCheck::unwrapZeb(files.first().filePath(), payload));
    QVERIFY(MediaCheck::streamCopy(m_standIn->mediaPath(kLessonMedia), reference));
    const QMap<QString, int> expected = MediaCheck::packetCounts(reference);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(MediaCheck::packetCounts(payload), expected);
}

// 10. The stand-in stopped: the finished tile plays the lesson for at least 8 s.
void TestEndToEnd::step10_offlinePlay()
{
    m_requestsBeforeStop = m_standIn->control().requests(QString());
    QVERIFY2(m_standIn->stop(), "the stand-in's port still answers");

    // The finished tile's play button shows once the pointer comes onto the tile (it was on the
    // tile's button when the copy finished: it leaves first).
    const QRect tile = DriverLink::rectOf(m_driver->widget(kTile + QStringLiteral("/label_state")));
    QVERIFY(XInput::moveTo(tile.bottomLeft() + QPoint(0, 200)));
    QVERIFY(XInput::moveTo(tile.center()));
    QVERIFY(clickWidget(kTile + QStringLiteral("/pushButton_icon")));
    QTRY_VERIFY_WITH_TIMEOUT(isShown(kLesson), kPageMs);
    watchPlaying(kLessonTitle, 8);
    if (QTest::currentTestFailed())
        return;
    // Paused, so that the learning time stands still for the chart.
    QVERIFY(clickWidget(kLesson + QStringLiteral("/pushButton_pause")));
    QTRY_VERIFY_WITH_TIMEOUT(isShown(kLesson + QStringLiteral("/pushButton_play")), kClickMs);
}

// 11. The learning tab's chart: today's column reads the minutes of TodayLearn's seconds for
//     today, which are at least what the test saw playing (less one lost flush of the killed run)
//     and at most the time since the first lesson started.
void TestEndToEnd::step11_learningTime()
{
    QVERIFY(clickWidget(kMain + QStringLiteral("/*[学习]")));
    QVERIFY(clickWidget(kMain + QStringLiteral("/learnButton")));
    QVERIFY(clickWidget(kMain + QStringLiteral("/label_return")));
    const QString chart = kMain + QStringLiteral("/widget_chartView");
    QTRY_VERIFY_WITH_TIMEOUT(isShown(chart), kClickMs);

    // Today's value: the minute label nearest above the date label "今天".
    auto todayText = [this, chart] {
        const QJsonArray texts = m_driver->widget(chart, true).value(QStringLiteral("texts")).toArray();
        QRect today;
        for (const QJsonValue& text : texts) {
            if (text.toObject().value(QStringLiteral("text")).toString() == QStringLiteral("今天"))
                today = DriverLink::rectOf(text.toObject());
        }
        QString value;
        int distance = INT_MAX;
        for (const QJsonValue& text : texts) {
            const QString shown = text.toObject().value(QStringLiteral("text")).toString();
            const QRect place = DriverLink::rectOf(text.toObject());
            if (today.isEmpty() || !shown.endsWith(QStringLiteral("分")) || place.y() >= today.y())
                continue;
            const int apart = qAbs(place.center().x() - today.center().x());
            if (apart < distance) {
                distance = apart;
                value = shown;
            }
        }
        return value;
    };
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QTRY_VERIFY_WITH_TIMEOUT(!todayText().isEmpty(), kPageMs);
    int seconds = -1;
    QTRY_VERIFY_WITH_TIMEOUT((seconds = store().learnedSeconds(kUserId, date)) > 0
                                 && todayText() == minuteText(seconds),
                             kPageMs);
    const qint64 wall = m_sinceFirstPlay.elapsed() / 1000;
    QVERIFY2(seconds >= m_seenPlaying - 3 && seconds <= wall,
             qPrintable(QStringLiteral("%1 s learned, %2 s seen playing, %3 s since the first play")
                            .arg(seconds).arg(m_seenPlaying).arg(wall)));
}

// 12. The main window closed: the process ends with 0 within 5 s and leaves no plain copy in
//     "cacheFiles".
void TestEndToEnd::step12_closeEnds()
{
    QVERIFY(clickWidget(kMain + QStringLiteral("/ButtonClose")));
    int exitCode = -1;
    QVERIFY2(m_client->waitForExit(kExitMs, &exitCode), "the client did not end by itself");
    QCOMPARE(exitCode, 0);
    for (const QFileInfo& file : cacheFiles())
        QVERIFY2(file.suffix() == QLatin1String("zeb"), qPrintable(file.fileName()));
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
