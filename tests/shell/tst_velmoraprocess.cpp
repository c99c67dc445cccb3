// The Velmora program itself, started from a copy in a temporary folder with its own config.ini
// and switch.ini against the stand-in: it ends as soon as the updater has taken over even while a
// request is still under way, it ends through its normal shut-down on SIGTERM and SIGINT, and a
// second start hands over to the first. None of these leaves a crash report behind.

#include "tests/support/standin.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

const QString kComparison = QStringLiteral("/app/edu_version/comparison/v2");
const QString kOnlineUpdate = QStringLiteral("/app/edu_version/desktop_online_update/v2");

// A short write counts as a failure too. The file is closed when the function returns, so its
// content is complete before the program is started.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

bool requested(const QString& scope, const QString& path)
{
    for (const QJsonValue& record : StandIn::shared().requests(scope)) {
        if (record.toObject().value(QStringLiteral("path")).toString() == path)
            return true;
    }
    return false;
}

}  // namespace

class TestVelmoraProcess : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void endsWhileARequestIsUnderWay();
    void endsOnTerminationSignals_data();
    void endsOnTerminationSignals();

private:
    // A copy of the program in its own folder, with config.ini for the scope.
    bool install(const QString& extraConfig = QString());
    void start(QProcess& process);
    // A folder that does not exist yields an empty list, so a run that never created dmpFiles
    // counts as one without crash reports.
    QStringList dumps() const { return QDir(m_dir->filePath(QStringLiteral("app/dmpFiles"))).entryList(QDir::Files); }

    // Held by pointer so that each test, and each data row, gets a fresh folder in init() and
    // loses it in cleanup().
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_scope;
};

void TestVelmoraProcess::init()
{
    QVERIFY(StandIn::shared().isAvailable());
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_scope = StandIn::uniqueScope(QStringLiteral("process"));
}

void TestVelmoraProcess::cleanup()
{
    // By now the QProcess objects of the test are gone, and their destructor kills a program that
    // is still running, so the folder is not removed under a live process.
    m_dir.reset();
}

bool TestVelmoraProcess::install(const QString& extraConfig)
{
    const QString app = m_dir->filePath(QStringLiteral("app"));
    // QFile::copy and QFile::open do not create missing folders, so the whole layout must exist
    // first.
    for (const char* folder : { "app", "home/Documents", "runtime" })
        QDir().mkpath(m_dir->filePath(QLatin1String(folder)));
    // XDG_RUNTIME_DIR has to belong to the user alone, with mode 0700; Qt checks this.
    QFile::setPermissions(m_dir->filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString program = app + QStringLiteral("/Velmora");
    // The copy keeps the permissions of the original and can therefore be executed.
    if (!QFile::copy(QStringLiteral(VELMORA_PROGRAM), program))
        return false;
    const QString base = StandIn::shared().apiBase(m_scope);
    // arg() replaces every occurrence of the lowest marker, so the first call fills all four
    // addresses, the second the port and the third the extra lines. Those come last and still
    // belong to [config]; they bring their own line end.
    const QString config = QStringLiteral("[config]\nhost=%1\npassportBaseUrl=%1/passport/\ndesktopBaseUrl=%1/desktop\n"
                                          "userCenterBaseUrl=%1/usercenter\ntimeServerHost=127.0.0.1\n"
                                          "timeServerPort=%2\n%3")
                               .arg(base)
                               .arg(StandIn::shared().udpPort())
                               .arg(extraConfig);
    return writeFile(app + QStringLiteral("/config.ini"), config.toUtf8());
}

void TestVelmoraProcess::start(QProcess& process)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = m_dir->filePath(QStringLiteral("home"));
    // Home, settings, data and cache all point into the temporary folder, so a run neither reads
    // nor changes the files of the user who runs the tests.
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir->filePath(QStringLiteral("runtime")));
    // The windows are created without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    // The program's output goes straight into the test log.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setWorkingDirectory(m_dir->filePath(QStringLiteral("app")));
    process.start(m_dir->filePath(QStringLiteral("app/Velmora")), QStringList());
}

void TestVelmoraProcess::endsWhileARequestIsUnderWay()
{
    // The extra line makes the program start the fake updater, whose path is set at build time.
    QVERIFY(install(QStringLiteral("updaterPath=%1\n").arg(QStringLiteral(FAKE_UPDATER))));
    QVERIFY(writeFile(m_dir->filePath(QStringLiteral("app/switch.ini")), "UpdateSwitch=1\n"));
    // The version check answers late; the online update asks for a forced configuration update.
    QVERIFY(StandIn::shared().setFault(m_scope, kComparison, QStringLiteral("delay"), 8000));
    const QJsonObject client { { "versionStr", "2.1.0" }, { "updateForce", 1 }, { "fullUpdate", 0 },
                               { "configureFileUrl", StandIn::shared().apiBase(m_scope) + "/files/config.json" },
                               { "code", "10001" }, { "message", "new" } };
    // The client's update data is nested as data.clientMap; code 10000 stands beside it at the top
    // level.
    const QJsonObject reply { { "code", 10000 }, { "msg", "ok" }, { "data", QJsonObject { { "clientMap", client } } } };
    QVERIFY(StandIn::shared().setFault(m_scope, kOnlineUpdate, QStringLiteral("body"),
                                       QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact))));
    QProcess velmora;
    start(velmora);
    QVERIFY(velmora.waitForStarted(10000));
    // The comparison answer is held back for 8 s and the wait here is 5 s, so a program that
    // waited for its open request would fail this check.
    QVERIFY2(velmora.waitForFinished(5000), "the program was still running 5 s after its start");
    QCOMPARE(velmora.exitStatus(), QProcess::NormalExit);
    QCOMPARE(velmora.exitCode(), 0);
    // Without these two checks the test could pass on a program that ended before it had sent
    // either request.
    QVERIFY(requested(m_scope, kComparison));
    QVERIFY(requested(m_scope, kOnlineUpdate));
    QCOMPARE(dumps(), QStringList());
}

void TestVelmoraProcess::endsOnTerminationSignals_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
}

void TestVelmoraProcess::endsOnTerminationSignals()
{
    QFETCH(int, number);
    QVERIFY(install());
    QProcess first;
    start(first);
    // Being started is not enough: the signal and the second start must meet a program that is
    // fully up, so the test goes on only after the login page was requested.
    QVERIFY(first.waitForStarted(10000));
    // The login window has asked for its page.
    QTRY_VERIFY_WITH_TIMEOUT(requested(m_scope, QStringLiteral("/passport/deskThirdLogin")), 20000);

    // A second start hands over to the first one and ends at once.
    QProcess second;
    // Both processes get the same folders and environment from m_dir, which lets the second find
    // the first.
    start(second);
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);

    ::kill(pid_t(first.processId()), number);
    QVERIFY(first.waitForFinished(10000));
    // On Unix a process killed by a signal it does not handle is reported as CrashExit. NormalExit
    // with code 0 thus shows that the program caught the signal and shut down by itself.
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(dumps(), QStringList());
}

QTEST_GUILESS_MAIN(TestVelmoraProcess)
#include "tst_velmoraprocess.moc"
