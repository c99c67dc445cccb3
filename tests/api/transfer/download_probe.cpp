// Runs one download the way the client does and prints its outcome and the process's peak
// resident size as one line of JSON, so that a test or a bench can measure the memory a download
// needs in a process of its own.
//
//   download_probe <road> <url> <target> [--max-download BYTES] [--max-reply BYTES]
//
// Roads:
//   transfer  HttpTransfer::download, blocking on a worker thread (as the request functions run it)
//   helper    NetworkHelper::downloadFile on the main thread's event loop (the context's downloads)
//   request   HttpFunc::get of the address on a worker thread (a request's JSON reply); no file
//   task18, task26, task27
//             the task types that save a file (course-ware in save mode, "save as", answer
//             picture) through a TaskPool; <url> is the API base, the service's addresses lead on
//
// Output: {"code": <result>, "message": <text>, "peakRssKiB": <ru_maxrss>, "seconds": <wall time>}.
// The code is the road's own: TransferCode, NetworkHelperCode, HttpResult, the code of
// sigSaveAsDownloadResult, or for task18 (which reports nothing) 0 when the file is there, else 1.
#include "api/apitypes.h"
#include "api/httpfunc.h"
#include "api/httptransfer.h"
#include "api/networkhelper.h"
#include "api/taskpool.h"
#include "core/util/transferlimits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QThreadPool>

#include <sys/resource.h>

#include <cstdio>
#include <memory>

namespace {

struct Outcome
{
    int code = -1;
    QString message;
};

void onWorker(const std::function<void()>& work)
{
    std::unique_ptr<QThread> worker(QThread::create(work));
    worker->start();
    worker->wait();
}

Outcome viaTransfer(const QUrl& url, const QString& target)
{
    Outcome outcome;
    onWorker([&] {
        HttpTransfer::download(url, target, false, [&](int code, QString message) {
            outcome.code = code;
            outcome.message = message;
        });
    });
    return outcome;
}

Outcome viaHelper(const QUrl& url, const QString& target)
{
    static Outcome outcome;
    NetworkHelper::downloadFile(
        url.toString(), target,
        [](int code, QString message, QString, void*) {
            outcome.code = code;
            outcome.message = message;
            QCoreApplication::quit();
        },
        nullptr);
    QCoreApplication::exec();
    return outcome;
}

Outcome viaRequest(const QUrl& url)
{
    Outcome outcome;
    onWorker([&] {
        HttpFunc request;
        request.setUrl(url.toString());
        QByteArray body;
        outcome.code = request.get(QByteArray(), body);
        outcome.message = QString::number(body.size());
    });
    return outcome;
}

Outcome viaTask(int type, const QString& apiBase, const QString& target)
{
    const QString guest = HttpFunc::guestUid();
    QStringList args;
    switch (type) {
    case TaskType::GetCourseWare:  // a PDF course-ware file of the stand-in, saved to the target
        args = QStringList { apiBase, QStringLiteral("2003"), QStringLiteral("1"), target };
        break;
    case TaskType::SaveAsDownload:  // the video of a video lesson
        args = QStringList { apiBase, guest, QStringLiteral("1001"), QStringLiteral("4"), QStringLiteral("1"),
                             QStringLiteral("1"), target };
        break;
    default:  // the answer picture
        args = QStringList { apiBase, guest, QStringLiteral("880001"), target };
        break;
    }
    Outcome outcome;
    TaskPool pool;
    QObject::connect(&pool, &TaskPool::sigSaveAsDownloadResult, [&](qlonglong code) { outcome.code = int(code); });
    pool.addTask(type, args);
    while (!pool.threadPool()->waitForDone(20))
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    if (type == TaskType::GetCourseWare)
        outcome.code = QFileInfo::exists(target) ? 0 : 1;
    return outcome;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    auto option = [&](const QString& name, bool (*set)(qint64)) {
        const int at = args.indexOf(name);
        if (at < 0 || at + 1 >= args.size())
            return true;
        const bool ok = set(args.at(at + 1).toLongLong());
        args.erase(args.begin() + at, args.begin() + at + 2);
        return ok;
    };
    if (!option(QStringLiteral("--max-download"), &TransferLimits::setMaxDownloadBytes)
        || !option(QStringLiteral("--max-reply"), &TransferLimits::setMaxReplyBytes) || args.size() != 3) {
        std::fprintf(stderr, "usage: download_probe <road> <url> <target> [--max-download N] [--max-reply N]\n");
        return 2;
    }
    const QString road = args.at(0);
    const QUrl url(args.at(1));
    const QString target = args.at(2);

    QElapsedTimer clock;
    clock.start();
    Outcome outcome;
    if (road == QLatin1String("transfer"))
        outcome = viaTransfer(url, target);
    else if (road == QLatin1String("helper"))
        outcome = viaHelper(url, target);
    else if (road == QLatin1String("request"))
        outcome = viaRequest(url);
    else if (road == QLatin1String("task18"))
        outcome = viaTask(TaskType::GetCourseWare, args.at(1), target);
    else if (road == QLatin1String("task26"))
        outcome = viaTask(TaskType::SaveAsDownload, args.at(1), target);
    else if (road == QLatin1String("task27"))
        outcome = viaTask(TaskType::GetAnswerImage, args.at(1), target);
    else {
        std::fprintf(stderr, "unknown road %s\n", qPrintable(road));
        return 2;
    }

    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const QJsonObject report { { QStringLiteral("code"), outcome.code },
                               { QStringLiteral("message"), outcome.message },
                               { QStringLiteral("peakRssKiB"), double(usage.ru_maxrss) },
                               { QStringLiteral("seconds"), clock.elapsed() / 1000.0 } };
    std::printf("%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    return 0;
}
