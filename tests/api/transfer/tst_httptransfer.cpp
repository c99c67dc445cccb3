#include "api/httptransfer.h"

#include "core/util/storagepaths.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"

#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <QtTest>

// Whole-file download and upload against the stand-in.
class TestHttpTransfer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void downloadWritesExactBytes_data();
    void downloadWritesExactBytes();
    void downloadAsynchronous();
    void blockingOnWorkerThread();
    void downloadDefaultPath();
    void downloadOtherSuccessStatus_data();
    void downloadOtherSuccessStatus();
    void downloadFailureKeepsEarlierFile_data();
    void downloadFailureKeepsEarlierFile();
    void downloadFileErrors_data();
    void downloadFileErrors();
    void emptyArguments_data();
    void emptyArguments();
    void uploadSendsExactBytes_data();
    void uploadSendsExactBytes();
    void uploadUnreadableFile_data();
    void uploadUnreadableFile();
    void uploadRejected();
    void hangingServerTimesOut();

private:
    // What one transfer reported. Calls are counted rather than flagged, so a result delivered
    // twice fails a test just like one that never came.
    struct Outcome
    {
        int calls = 0;
        int code = -1;
        QString message;
    };
    // The callback keeps the bare pointer, so the Outcome has to outlive the transfer;
    // asynchronous tests therefore wait for calls to reach 1 before they leave the scope.
    static HttpTransfer::ResultCallback recorder(Outcome* outcome)
    {
        return [outcome](int code, QString message) {
            ++outcome->calls;
            outcome->code = code;
            outcome->message = message;
        };
    }
    static QByteArray randomBytes(int size)
    {
        QByteArray data(size, Qt::Uninitialized);
        // Seeded with the size, so a given size yields the same bytes on every run and a failure
        // can be repeated.
        QRandomGenerator generator(size);
        for (char& c : data)
            c = char(generator.bounded(256));
        return data;
    }
    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        // The marker keeps a missing file apart from an empty one: the 204 row expects empty
        // content and would otherwise pass without any file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    static bool writeFile(const QString& path, const QByteArray& data)
    {
        QFile file(path);
        // A short write counts as failure. Empty data passes, since 0 bytes written equals size 0,
        // and the file is still created.
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    }
    // The stand-in's copy of a file, fetched independently of the classes under test.
    QByteArray fetch(const QUrl& url)
    {
        QNetworkAccessManager manager;
        manager.setProxy(QNetworkProxy::NoProxy);
        QNetworkReply* reply = manager.get(QNetworkRequest(url));
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // As in readAll(), a marker stands for failure, so a failed fetch cannot pass for an
        // uploaded empty file.
        const QByteArray data = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray("<error>");
        // exec() has returned, so the finished signal is no longer being delivered and a direct
        // delete is fine; it also happens before the manager, the reply's parent, goes.
        delete reply;
        return data;
    }

    StandIn& standIn() { return StandIn::shared(); }

    TempHome m_home;
    // Stands in for the application's folder. As a member it lasts until after cleanupTestCase(),
    // so the path stays valid for the whole run.
    QTemporaryDir m_appDir;
};

void TestHttpTransfer::initTestCase()
{
    QVERIFY2(standIn().isAvailable(), "the stand-in service is not running");
    QVERIFY(m_home.isValid());
    QVERIFY(m_appDir.isValid());
    // The default download path is built from this folder; without the override
    // downloadDefaultPath() would look in the wrong place.
    StoragePaths::setApplicationDirForTesting(m_appDir.path());
}

void TestHttpTransfer::cleanupTestCase()
{
    // Withdrawn while m_appDir still exists, so the setting never names a folder that has been
    // deleted.
    StoragePaths::setApplicationDirForTesting(QString());
}

void TestHttpTransfer::downloadWritesExactBytes_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("redirected");
    QTest::addColumn<bool>("existing");

    // The length is given because the literal holds a NUL: without it the array would end after
    // "a". The CR LF pair would reveal a text-mode conversion.
    QTest::newRow("binary") << QByteArray("a\0b\r\n\xff\xfe", 7) << false << false;
    QTest::newRow("empty") << QByteArray() << false << false;
    // 6291579 bytes, an odd size that no power-of-two block divides evenly, so the last piece is a
    // partial one.
    QTest::newRow("multi-MB") << randomBytes(6 * 1024 * 1024 + 123) << false << false;
    QTest::newRow("via redirect") << QByteArray("redirected content") << true << false;
    // 3 new bytes replace 29 old ones, so a file that was overwritten but not shortened would show
    // the old tail.
    QTest::newRow("replaces earlier file") << QByteArray("new") << false << true;
}

void TestHttpTransfer::downloadWritesExactBytes()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, redirected);
    QFETCH(bool, existing);

    const QString scope = StandIn::uniqueScope("ht");
    QVERIFY(standIn().putFile(scope, "data.bin", content));
    QUrl url = standIn().fileUrl(scope, "data.bin");
    if (redirected) {
        // start.bin is never stored; its address just answers with a redirect to data.bin, so the
        // content can arrive only if the redirect is followed.
        QVERIFY(standIn().setFault(scope, "/files/start.bin", "redirect", url.toString()));
        url = standIn().fileUrl(scope, "start.bin");
    }
    QTemporaryDir dir;
    const QString path = dir.path() + "/sub/folder/data.bin";  // missing folders are created
    if (existing) {
        QVERIFY(QDir().mkpath(dir.path() + "/sub/folder"));
        QVERIFY(writeFile(path, "an earlier and longer content"));
    }

    Outcome outcome;
    // Neither start value can be taken for a report: Qt uses -1 for an unknown total, hence -2
    // there.
    qint64 lastDone = -1, lastTotal = -2;
    HttpTransfer::download(url, path, false, recorder(&outcome), [&](qint64 done, qint64 total) {
        lastDone = done;
        lastTotal = total;
    });

    // Blocking: everything has been reported when the call returns.
    QCOMPARE(outcome.calls, 1);
    QCOMPARE(outcome.code, int(TransferCode::Ok));
    QCOMPARE(outcome.message, QString("下载成功！"));
    QCOMPARE(HttpTransfer::runningDownloads(), 0);
    QVERIFY(readAll(path) == content);
    // The target must be the one visible file, with no partial download under another name beside
    // it.
    QCOMPARE(QDir(dir.path() + "/sub/folder").entryList(QDir::Files), QStringList{"data.bin"});
    // For an empty body no progress report is demanded; otherwise the last one must show the full
    // size in both values.
    if (!content.isEmpty()) {
        QCOMPARE(lastDone, qint64(content.size()));
        QCOMPARE(lastTotal, qint64(content.size()));
    }
}

void TestHttpTransfer::downloadAsynchronous()
{
    const QString scope = StandIn::uniqueScope("ht");
    QVERIFY(standIn().putFile(scope, "data.bin", "async content"));
    QTemporaryDir dir;
    const QString path = dir.path() + "/data.bin";

    Outcome outcome;
    HttpTransfer::download(standIn().fileUrl(scope, "data.bin"), path, true, recorder(&outcome));
    // Nothing may be reported before control returns to the event loop, which first runs inside
    // QTRY_COMPARE below. Until then the download counts as running.
    QCOMPARE(outcome.calls, 0);
    QCOMPARE(HttpTransfer::runningDownloads(), 1);
    QTRY_COMPARE(outcome.calls, 1);
    QCOMPARE(outcome.code, int(TransferCode::Ok));
    QCOMPARE(readAll(path), QByteArray("async content"));
    QCOMPARE(HttpTransfer::runningDownloads(), 0);
}

// The request functions call both operations blocking on pool threads, which run no event loop
// of their own.
void TestHttpTransfer::blockingOnWorkerThread()
{
    const QString scope = StandIn::uniqueScope("ht");
    QVERIFY(standIn().putFile(scope, "data.bin", "from a worker"));
    // The redirect makes the worker's download go through two replies, so following it must also
    // work without an event loop in the calling thread.
    QVERIFY(standIn().setFault(scope, "/files/start.bin", "redirect", standIn().fileUrl(scope, "data.bin").toString()));
    QTemporaryDir dir;
    const QString path = dir.path() + "/data.bin";
    QVERIFY(writeFile(dir.path() + "/log.bin", "log"));

    Outcome down, up;
    QThread* callbackThread = nullptr;
    bool downReportedBeforeReturn = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // These variables are written on the worker without a lock; that holds because the test
        // reads them after wait() has seen the thread end.
        HttpTransfer::download(standIn().fileUrl(scope, "start.bin"), path, false, [&](int code, QString message) {
            callbackThread = QThread::currentThread();
            recorder(&down)(code, message);
        });
        // Sampled between the two calls: checked after the thread's end, a report that came late
        // would look the same as one made before download() returned.
        downReportedBeforeReturn = down.calls == 1;
        HttpTransfer::upload(standIn().fileUrl(scope, "log.bin"), dir.path() + "/log.bin", false, recorder(&up));
    }));
    worker->start();
    // The test thread handles no events while it waits, so a transfer that relied on this thread's
    // event loop would run into the 30 s limit.
    QVERIFY(worker->wait(30000));
    QVERIFY(downReportedBeforeReturn);
    // The result is delivered on the thread that called download(), not on a helper thread or the
    // main one.
    QCOMPARE(callbackThread, worker.get());
    QCOMPARE(down.code, int(TransferCode::Ok));
    QCOMPARE(readAll(path), QByteArray("from a worker"));
    QCOMPARE(up.calls, 1);
    QCOMPARE(up.code, int(TransferCode::Ok));
    QCOMPARE(HttpTransfer::runningDownloads(), 0);
}

void TestHttpTransfer::downloadDefaultPath()
{
    const QString scope = StandIn::uniqueScope("ht");
    QVERIFY(standIn().putFile(scope, "data.bin", "dated"));
    const QString folder = m_appDir.path() + "/download/";
    // The folder must not exist yet, which shows that the download creates it. A test that uses
    // the default path earlier in the run would break this.
    QVERIFY(!QFileInfo::exists(folder));

    // The file is named after the current day. The date is taken before and after, because
    // midnight may fall in between: started on the 31st and finished on the 1st, either name is
    // accepted.
    const QString before = QDate::currentDate().toString("yyyy-MM-dd");
    Outcome outcome;
    HttpTransfer::download(standIn().fileUrl(scope, "data.bin"), QString(), false, recorder(&outcome));
    const QString after = QDate::currentDate().toString("yyyy-MM-dd");

    QCOMPARE(outcome.code, int(TransferCode::Ok));
    const QStringList files = QDir(folder).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QVERIFY2(files.first() == before || files.first() == after, qPrintable(files.first()));
    QCOMPARE(readAll(folder + files.first()), QByteArray("dated"));
    QVERIFY(QFile::remove(folder + files.first()));
}

// 2xx statuses other than 200 are success; 204 writes an empty file.
void TestHttpTransfer::downloadOtherSuccessStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("201") << 201 << QByteArray("scripted status 201\n");
    QTest::newRow("204") << 204 << QByteArray();
}

void TestHttpTransfer::downloadOtherSuccessStatus()
{
    QFETCH(int, status);
    QFETCH(QByteArray, content);

    const QString scope = StandIn::uniqueScope("ht");
    QVERIFY(standIn().setFault(scope, "/files/data.bin", "status", status));
    QTemporaryDir dir;
    const QString path = dir.path() + "/data.bin";
    // With content already there, the 204 row can tell an emptied file from one that was left
    // untouched.
    QVERIFY(writeFile(path, "earlier content"));

    Outcome outcome;
    HttpTransfer::download(standIn().fileUrl(scope, "data.bin"), path, false, recorder(&outcome));
    QCOMPARE(outcome.code, int(TransferCode::Ok));
    QCOMPARE(outcome.message, QString("下载成功！"));
    QCOMPARE(readAll(path), content);
}

// A failed download is reported as such and neither writes its reply into the file nor spoils the
// file that was there before.
void TestHttpTransfer::downloadFailureKeepsEarlierFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("detail");

    // An empty detail is contained in any message, so for such rows the checks on the prefix and
    // the length decide.
    QTest::newRow("404") << "/files/data.bin" << "status" << QVariant(404) << QString();
    QTest::newRow("500") << "/files/data.bin" << "status" << QVariant(500) << QString();
    QTest::newRow("300 without target") << "/files/data.bin" << "status" << QVariant(300) << "300";
    QTest::newRow("connection dropped") << "/files/data.bin" << "close" << QVariant() << QString();
    QTest::newRow("redirect loop") << "/loop/0" << QString() << QVariant() << "Too many redirects";
}

void TestHttpTransfer::downloadFailureKeepsEarlierFile()
{
    QFETCH(QString, path);
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, detail);

    const QString scope = StandIn::uniqueScope("ht");
    if (!kind.isEmpty())
        QVERIFY(standIn().setFault(scope, path, kind, value));
    QTemporaryDir dir;
    const QString target = dir.path() + "/data.bin";
    QVERIFY(writeFile(target, "earlier content"));

    Outcome outcome;
    HttpTransfer::download(QUrl(standIn().apiBase(scope) + path), target, false, recorder(&outcome));
    QCOMPARE(outcome.calls, 1);
    QCOMPARE(outcome.code, int(TransferCode::NetworkError));
    QVERIFY2(outcome.message.startsWith("网络请求失败！"), qPrintable(outcome.message));
    // The fixed prefix alone is not enough: the reason for the failure has to follow it.
    QVERIFY2(outcome.message.size() > QString("网络请求失败！").size(), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(detail), qPrintable(outcome.message));
    QCOMPARE(readAll(target), QByteArray("earlier content"));
    // Hidden files are listed too, so a half-written temporary file left behind would be noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"data.bin"});
    QCOMPARE(HttpTransfer::runningDownloads(), 0);
}

void TestHttpTransfer::downloadFileErrors_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("message");
    // "blocker" is a plain file, so no folder can be made below it.
    QTest::newRow("folder not creatable") << "blocker/sub/data.bin" << "创建目录失败！";
    // The target path is an existing folder: creating the parent folder succeeds and the failure
    // comes when the file is to be written.
    QTest::newRow("file not writable") << "afolder" << "文件无法写入！";
}

void TestHttpTransfer::downloadFileErrors()
{
    QFETCH(QString, relativePath);
    QFETCH(QString, message);

    const QString scope = StandIn::uniqueScope("ht");
    QVERIFY(standIn().putFile(scope, "data.bin", "content"));
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.path() + "/blocker", "a file"));
    QVERIFY(QDir(dir.path()).mkdir("afolder"));

    Outcome outcome;
    HttpTransfer::download(standIn().fileUrl(scope, "data.bin"), dir.path() + "/" + relativePath, false,
                           recorder(&outcome));
    QCOMPARE(outcome.calls, 1);
    QCOMPARE(outcome.code, int(TransferCode::FileError));
    QCOMPARE(outcome.message, message);
    QCOMPARE(HttpTransfer::runningDownloads(), 0);
    // What stood in the way must survive: the plain file keeps its content and the folder gets no
    // entries.
    QCOMPARE(readAll(dir.path() + "/blocker"), QByteArray("a file"));
    QVERIFY(QDir(dir.path() + "/afolder").isEmpty());
}

void TestHttpTransfer::emptyArguments_data()
{
    QTest::addColumn<bool>("upload");
    QTest::addColumn<bool>("emptyUrl");
    QTest::addColumn<QString>("message");
    QTest::newRow("download, no url") << false << true << "参数（URL）为空！";
    QTest::newRow("upload, no url") << true << true << "参数（URL 或 filepath）为空！";
    QTest::newRow("upload, no file") << true << false << "参数（URL 或 filepath）为空！";
}

void TestHttpTransfer::emptyArguments()
{
    QFETCH(bool, upload);
    QFETCH(bool, emptyUrl);
    QFETCH(QString, message);

    const QString scope = StandIn::uniqueScope("ht");
    const QUrl url = emptyUrl ? QUrl() : standIn().fileUrl(scope, "x.bin");
    QTemporaryDir dir;
    // Just the "upload, no file" row gets an empty path; the other two have a path, so the missing
    // URL is their one fault.
    const QString path = upload && !emptyUrl ? QString() : dir.path() + "/x.bin";
    // The file really exists here, so the error cannot come from an unreadable file instead of the
    // empty URL.
    if (upload && emptyUrl)
        QVERIFY(writeFile(path, "x"));

    Outcome outcome;
    if (upload)
        HttpTransfer::upload(url, path, true, recorder(&outcome));
    else
        HttpTransfer::download(url, path, true, recorder(&outcome));
    QCOMPARE(outcome.calls, 1);  // at once, even in the asynchronous mode
    QCOMPARE(outcome.code, int(TransferCode::BadArgument));
    QCOMPARE(outcome.message, message);
    QCOMPARE(HttpTransfer::runningDownloads(), 0);
    QCOMPARE(standIn().requests(scope).size(), 0);
}

void TestHttpTransfer::uploadSendsExactBytes_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("async");
    QTest::newRow("binary") << QByteArray("x\0y\xff\r\n", 6) << false;
    QTest::newRow("empty") << QByteArray() << false;
    // 5242957 bytes, again not a multiple of a usual block size, so a lost last piece would show.
    QTest::newRow("multi-MB") << randomBytes(5 * 1024 * 1024 + 77) << false;
    QTest::newRow("asynchronous") << QByteArray("async upload") << true;
}

void TestHttpTransfer::uploadSendsExactBytes()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, async);

    const QString scope = StandIn::uniqueScope("ht");
    QTemporaryDir dir;
    const QString path = dir.path() + "/log.bin";
    QVERIFY(writeFile(path, content));

    Outcome outcome;
    qint64 mostDone = -1;  // the network layer ends an upload with a progress of (0, 0)
    HttpTransfer::upload(standIn().fileUrl(scope, "log.bin"), path, async, recorder(&outcome),
                         [&](qint64 done, qint64) { mostDone = qMax(mostDone, done); });
    // Checked separately because QTRY_COMPARE runs the event loop and would accept a report that
    // arrives after a blocking call has returned.
    if (!async)
        QCOMPARE(outcome.calls, 1);
    QTRY_COMPARE(outcome.calls, 1);
    QCOMPARE(outcome.code, int(TransferCode::Ok));
    QCOMPARE(outcome.message, QString("文件上传成功！"));
    if (!content.isEmpty())
        QCOMPARE(mostDone, qint64(content.size()));

    // The log is read before fetch() sends its own request to the same scope, so the count covers
    // the upload alone.
    const QJsonArray requests = standIn().requests(scope);
    QCOMPARE(requests.size(), 1);
    const QJsonObject request = requests[0].toObject();
    QCOMPARE(request.value("method").toString(), QString("PUT"));
    QCOMPARE(request.value("headers").toObject().value("Content-Type").toString(), QString("application/octet-stream"));
    QVERIFY(fetch(standIn().fileUrl(scope, "log.bin")) == content);
}

void TestHttpTransfer::uploadUnreadableFile_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("missing") << "missing.bin";
    // The path exists but cannot be opened as a file, so a mere existence check would not catch
    // it.
    QTest::newRow("a folder") << "afolder";
}

void TestHttpTransfer::uploadUnreadableFile()
{
    QFETCH(QString, relativePath);
    const QString scope = StandIn::uniqueScope("ht");
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("afolder"));

    Outcome outcome;
    HttpTransfer::upload(standIn().fileUrl(scope, "log.bin"), dir.path() + "/" + relativePath, true, recorder(&outcome));
    // Reported before upload() returns, although the call is asynchronous: no event loop has run
    // since.
    QCOMPARE(outcome.calls, 1);
    QCOMPARE(outcome.code, int(TransferCode::FileError));
    QCOMPARE(outcome.message, QString("无法打开文件！"));
    QCOMPARE(standIn().requests(scope).size(), 0);
}

void TestHttpTransfer::uploadRejected()
{
    const QString scope = StandIn::uniqueScope("ht");
    QVERIFY(standIn().setFault(scope, "/files/log.bin", "status", 500));
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.path() + "/log.bin", "log lines"));

    Outcome outcome;
    HttpTransfer::upload(standIn().fileUrl(scope, "log.bin"), dir.path() + "/log.bin", false, recorder(&outcome));
    QCOMPARE(outcome.calls, 1);
    QCOMPARE(outcome.code, int(TransferCode::NetworkError));
    // An upload puts a line break between the prefix and the reason; the next check requires that
    // a reason follows it.
    QVERIFY2(outcome.message.startsWith("网络请求失败！\n"), qPrintable(outcome.message));
    QVERIFY2(outcome.message.size() > QString("网络请求失败！\n").size(), qPrintable(outcome.message));
}

// Both operations give up after their 10 s time-out against a server that never answers; they
// run side by side so the wait is paid once.
void TestHttpTransfer::hangingServerTimesOut()
{
    const QString scope = StandIn::uniqueScope("ht");
    QVERIFY(standIn().setFault(scope, "/files/down.bin", "hang"));
    QVERIFY(standIn().setFault(scope, "/files/up.bin", "hang"));
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.path() + "/up.bin", "upload"));
    const QString target = dir.path() + "/down.bin";

    Outcome down, up;
    // Both calls must be asynchronous: a blocking one would use up its whole time-out before the
    // other started, 20 s in place of 10.
    HttpTransfer::download(standIn().fileUrl(scope, "down.bin"), target, true, recorder(&down));
    HttpTransfer::upload(standIn().fileUrl(scope, "up.bin"), dir.path() + "/up.bin", true, recorder(&up));
    // Allows 10 s beyond the time-out, 20 s in all. The upload started right after, so by then its
    // own time-out is due too and a further 10 s is ample.
    QTRY_COMPARE_WITH_TIMEOUT(down.calls, 1, HttpTransfer::kTimeoutMs + 10000);
    QTRY_COMPARE_WITH_TIMEOUT(up.calls, 1, 10000);
    QCOMPARE(down.code, int(TransferCode::Timeout));
    QCOMPARE(down.message, QString("请求时间过长！"));
    QCOMPARE(up.code, int(TransferCode::Timeout));
    QCOMPARE(up.message, QString("请求时间过长！"));
    // A timed-out download leaves no file, not even an empty one, where none was before.
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(HttpTransfer::runningDownloads(), 0);
}

// Creates a QCoreApplication without a GUI, which is enough for the event loop that the network
// classes and QTRY_COMPARE need.
QTEST_GUILESS_MAIN(TestHttpTransfer)
#include "tst_httptransfer.moc"
