// Hosts the learning page against a stand-in of its own (run by hand, not shipped): a pupil signed
// in through the login page's hand-over, today's lessons and the seven-day chart on the page, and,
// when asked, lessons cached through the page's queue with every report of the download manager
// and every change of their cache state printed as it happens.
//
//   learning_harness [--cache 900201,900202,...] [--screenshot FILE] [--chart] [--quit]
//
// --cache       lesson ids to cache (today's list 8001xx, chapter 3102's lessons 9002xx)
// --screenshot  saves the page as a picture once today's list is shown (--chart: with the chart)
// --quit        ends once the screenshot is saved and every cached lesson is finished or paused
// Everything lives in a temporary folder: home, documents, the database and the stand-in.
#include "core/context/contexttask.h"
#include "core/util/storagepaths.h"
#include "learning/download/downloadmanager.h"
#include "learning/learndownwidget.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

const QString kStandIn = QStringLiteral(VELMORA_SOURCE_DIR "/tests/standin/standin.py");
const QString kUser = QStringLiteral("5301");

void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// One control call of the stand-in.
bool control(int port, const QString& name, const QJsonObject& payload)
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/__control/%2").arg(port).arg(name)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = network.post(request, QJsonDocument(payload).toJson());
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    wait.exec();
    const bool ok = reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // The harness's own home: nothing of the user's files is touched.
    static QTemporaryDir home;
    for (const char* name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
        qputenv(name, home.path().toUtf8() + (qstrcmp(name, "HOME") == 0 ? "" : "/." + QByteArray(name).toLower()));
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({ "cache", "Lesson ids to cache, comma-separated.", "ids" });
    options.addOption({ "screenshot", "Save the page as a picture.", "file" });
    options.addOption({ "chart", "Open the seven-day chart before the picture." });
    options.addOption({ "quit", "End once the picture is saved and the lessons are cached." });
    options.process(app);

    const QString info = home.filePath("standin.json");
    QProcess start;
    start.start(QStringLiteral("python3"), { kStandIn, "start", "--info", info, "--workdir", home.filePath("standin") });
    if (!start.waitForFinished(120000) || start.exitCode() != 0) {
        say(QStringLiteral("the stand-in did not start"));
        return 1;
    }
    QFile infoFile(info);
    infoFile.open(QIODevice::ReadOnly);
    const int port = QJsonDocument::fromJson(infoFile.readAll()).object().value("port").toInt();
    const auto stopStandIn = [&] { QProcess::execute(QStringLiteral("python3"), { kStandIn, "stop", "--info", info }); };
    say(QStringLiteral("stand-in on http://127.0.0.1:%1, home %2").arg(port).arg(home.path()));

    // The program's folder with its config.ini, then the context, as at start-up.
    QDir().mkpath(home.filePath("app"));
    QFile config(home.filePath("app/config.ini"));
    config.open(QIODevice::WriteOnly);
    config.write(QStringLiteral("[config]\nhost=http://127.0.0.1:%1\n").arg(port).toUtf8());
    config.close();
    StoragePaths::setApplicationDirForTesting(home.filePath("app"));
    ContextTask::initialize();
    ContextTask* context = ContextTask::getInstance();

    // Sign-in through the login page's hand-over.
    const QString ak = QStringLiteral("AK-harness"), sk = QStringLiteral("sk-harness");
    control(port, "credentials", { { "scope", "" }, { "uid", kUser }, { "ak", ak }, { "sk", sk } });
    QEventLoop signIn;
    QObject::connect(context, &ContextTask::sigLoginReplay, &signIn, [&](bool ok) {
        say(QStringLiteral("signed in: %1").arg(ok ? "yes" : "no"));
        signIn.exit(ok ? 0 : 1);
    });
    ContextTask::parseWebLogin(QString::fromUtf8(QJsonDocument(QJsonObject { { "ak", ak },
                                                                              { "sk", sk },
                                                                              { "userId", kUser.toLongLong() },
                                                                              { "userName", "pupil" },
                                                                              { "password", "pupil" },
                                                                              { "rememberMe", 0 } })
                                                                 .toJson()),
                               true);
    if (signIn.exec() != 0) {
        stopStandIn();
        return 1;
    }

    LearnDownWidget page;
    page.setWindowTitle(QStringLiteral("Velmora learning page"));
    page.resize(1100, 720);

    // Every report of the downloads, and where each lesson stands.
    DownLoadManager* manager = DownLoadManager::instance();
    QObject::connect(manager, &DownLoadManager::sigStarted, [](int id, int total, int run) {
        say(QStringLiteral("lesson %1 run %2: started, %3 packets").arg(id).arg(run).arg(total));
    });
    QObject::connect(manager, &DownLoadManager::sigdownloadProgress, [](int id, qulonglong done, qulonglong total, int run) {
        say(QStringLiteral("lesson %1 run %2: %3 of %4").arg(id).arg(run).arg(done).arg(total));
    });
    QObject::connect(manager, &DownLoadManager::sigPaused, [](int id, int done, int run) {
        say(QStringLiteral("lesson %1 run %2: paused after %3").arg(id).arg(run).arg(done));
    });
    QObject::connect(manager, &DownLoadManager::sigError, [](int id, const QString& text, int run) {
        say(QStringLiteral("lesson %1 run %2: error %3").arg(id).arg(run).arg(text));
    });
    QObject::connect(manager, &DownLoadManager::sigFinished, [](int id, int run) {
        say(QStringLiteral("lesson %1 run %2: copied").arg(id).arg(run));
    });
    const QStringList cache = options.value("cache").split(',', Qt::SkipEmptyParts);
    QHash<QString, int> states;
    bool shot = !options.isSet("screenshot");
    QTimer watch;
    watch.setInterval(200);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        bool settled = true;
        for (const QString& id : cache) {
            const int state = ContextTask::getCacheState(id);
            if (states.value(id, -1) != state) {
                states.insert(id, state);
                say(QStringLiteral("lesson %1: cache state %2").arg(id).arg(state));
            }
            settled = settled && (state == 2 || state == 3 || state == 0);
        }
        if (options.isSet("quit") && shot && settled) {
            for (const QStringList& row : ContextTask::getCacheList())
                say(QStringLiteral("cached: %1").arg(row.join(" | ")));
            app.quit();
        }
    });
    watch.start();

    // The lessons the lists name, then the page.
    QObject::connect(context, &ContextTask::sigSynchronousTutorCourseList, &page, [&] {
        page.show();
        if (!cache.isEmpty())
            page.slotCacheDownButtonClicked(cache);
    });
    QObject::connect(context, &ContextTask::sigTodayLearnInfo, &page, [&](bool ok, const QStringList& ids) {
        say(QStringLiteral("today's list: %1 %2").arg(ok ? "ok" : "failed", ids.join(',')));
        if (shot)
            return;
        QTimer::singleShot(500, &page, [&] {
            if (options.isSet("chart")) {
                QWidget* strip = page.findChild<QWidget*>("widget_learnTime");
                QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(strip, &release);
            }
            page.grab().save(options.value("screenshot"));
            say(QStringLiteral("picture saved: %1").arg(options.value("screenshot")));
            shot = true;
        });
    });
    ContextTask::loadTodayLearnList(true);
    ContextTask::getCourseListByChapterId("C2", "3102", "1", "7", 0);

    const int result = app.exec();
    page.slotButtonCloseClicked();
    manager->shutdown(DownLoadManager::kShutdownWaitMs);
    stopStandIn();
    return result;
}
