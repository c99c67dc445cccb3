#include "api/networkhelper.h"

#include "core/util/storagepaths.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"

#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// One-shot fetch and file download against the stand-in, and the clearing of its folder.
class TestNetworkHelper : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fetchOutcome_data();
    void fetchOutcome();
    void timeoutReportsOnceAndDeletes();
    void progressKeepsFetchAlive();
    void nullCallbackStillEnds();
    void onlyWebAddressesAreFetched();
    void downloadFile_data();
    void downloadFile();
    void downloadFileEmptyArguments_data();
    void downloadFileEmptyArguments();
    void downloadFileTimeout();
    void removeDirectoryClearsOneShotFolderOnly();

private:
    struct Outcome
    {
        int calls = 0;
        int code = -1;
        QByteArray body;
    };
    // The body is copied out of the caller's array, so it can be compared after the helper has
    // deleted itself. The Outcome behind userData must stay alive until the report has come.
    static void record(int code, QByteArray& body, void* userData)
    {
        auto* outcome = static_cast<Outcome*>(userData);
        ++outcome->calls;
        outcome->code = code;
        outcome->body = body;
    }
    // For downloads the content goes to disk and the report carries a message and a path instead.
    // Both are expected to be exact: an empty message on success, an empty path on failure.
    struct FileOutcome
    {
        int calls = 0;
        int code = -1;
        QString message;
        QString path;
    };
    static void recordFile(int code, QString message, QString path, void* userData)
    {
        auto* outcome = static_cast<FileOutcome*>(userData);
        ++outcome->calls;
        outcome->code = code;
        outcome->message = message;
        outcome->path = path;
    }
    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        // The marker keeps a missing file apart from an empty one. Returning an empty array for
        // both would let the "empty body" row pass without a file being written.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    static bool writeFile(const QString& path, const QByteArray& data)
    {
        QFile file(path);
        // Opening for writing cuts an existing file to zero length, and a short write counts as
        // failure. The folder must already exist, because QFile does not create it.
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    }
    // Sets up "/files/data.bin" of a fresh scope: a stored file, or a fault when kind is given.
    QString prepare(const QString& kind, const QVariant& value, const QByteArray& content)
    {
        const QString scope = StandIn::uniqueScope("nh");
        if (kind.isEmpty())
            return standIn().putFile(scope, "data.bin", content) ? scope : QString();
        if (kind == "redirect") {
            // The target must really exist. If the helper followed the redirect it would then get
            // a good reply with "redirect target", and the rows expecting an error would fail, as
            // they should.
            if (!standIn().putFile(scope, "target.bin", "redirect target"))
                return QString();
            return standIn().setFault(scope, "/files/data.bin", kind, standIn().fileUrl(scope, "target.bin").toString())
                       ? scope : QString();
        }
        return standIn().setFault(scope, "/files/data.bin", kind, value) ? scope : QString();
    }

    StandIn& standIn() { return StandIn::shared(); }

    // Created with the test object, so it is in place before a test function asks StoragePaths for
    // a folder, and it lasts until all of them have run.
    TempHome m_home;
};

void TestNetworkHelper::initTestCase()
{
    QVERIFY2(standIn().isAvailable(), "the stand-in service is not running");
    QVERIFY(m_home.isValid());
}

// Errors and redirection statuses give ReplyError with no body; a redirect is not followed.
void TestNetworkHelper::fetchOutcome_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("body");

    // Eight bytes with a zero first: a helper that passed the body through a C string would
    // deliver nothing, and decoding it as text would damage the 0xff.
    const QByteArray binary("\0\x01\xff body", 8);
    QTest::newRow("200") << QString() << QVariant() << binary << int(NetworkHelperCode::Ok) << binary;
    // An empty reply with a good status is still a success. The code has to come from the status,
    // not from whether a body arrived.
    QTest::newRow("200, empty") << QString() << QVariant() << QByteArray() << int(NetworkHelperCode::Ok) << QByteArray();
    QTest::newRow("204") << "status" << QVariant(204) << QByteArray() << int(NetworkHelperCode::Ok) << QByteArray();
    QTest::newRow("302 not followed") << "redirect" << QVariant() << QByteArray() << int(NetworkHelperCode::ReplyError) << QByteArray();
    QTest::newRow("300") << "status" << QVariant(300) << QByteArray() << int(NetworkHelperCode::ReplyError) << QByteArray();
    QTest::newRow("404") << "status" << QVariant(404) << QByteArray() << int(NetworkHelperCode::ReplyError) << QByteArray();
    QTest::newRow("500") << "status" << QVariant(500) << QByteArray() << int(NetworkHelperCode::ReplyError) << QByteArray();
    QTest::newRow("connection dropped") << "close" << QVariant() << QByteArray() << int(NetworkHelperCode::ReplyError) << QByteArray();
}

void TestNetworkHelper::fetchOutcome()
{
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, content);
    QFETCH(int, code);
    QFETCH(QByteArray, body);

    const QString scope = prepare(kind, value, content);
    QVERIFY(!scope.isEmpty());
    // Counted after prepare(), whose own calls are recorded in the scope. For a redirect that is
    // two calls, so an exact setup + 1 afterwards means one request and no second one.
    const int setup = standIn().requests(scope).size();

    Outcome outcome;
    NetworkHelper::request(standIn().fileUrl(scope, "data.bin").toString(), &TestNetworkHelper::record, &outcome, 5000);
    // Correct only because the event loop has not run since request(): a report made inside the
    // call would already show as 1.
    QCOMPARE(outcome.calls, 0);  // asynchronous
    QTRY_COMPARE(outcome.calls, 1);
    QCOMPARE(outcome.code, code);
    QCOMPARE(outcome.body, body);
    if (kind == "redirect")
        QCOMPARE(standIn().requests(scope).size(), setup + 1);  // no hop to the target
}

void TestNetworkHelper::timeoutReportsOnceAndDeletes()
{
    const QString scope = prepare("hang", QVariant(), QByteArray());
    QVERIFY(!scope.isEmpty());

    Outcome outcome;
    // The constructor is used in place of request() so that the object can be watched. Once run()
    // has been called the helper owns its own lifetime, and only the QPointer may be asked about
    // it.
    auto* helper = new NetworkHelper(standIn().fileUrl(scope, "data.bin").toString(), &TestNetworkHelper::record, &outcome, 300);
    QPointer<NetworkHelper> watch(helper);
    helper->run();
    QTRY_COMPARE(outcome.calls, 1);
    QCOMPARE(outcome.code, int(NetworkHelperCode::Timeout));
    QVERIFY(outcome.body.isEmpty());
    QTRY_VERIFY(watch.isNull());
    // Aborting a QNetworkReply makes it emit finished as well, which could lead to a second report
    // after the time-out. With the helper gone, the count is final.
    QCOMPARE(outcome.calls, 1);  // the aborted reply reported nothing more
}

// The time-out counts from the last data that arrived.
void TestNetworkHelper::progressKeepsFetchAlive()
{
    const QString scope = prepare("hang", QVariant(), QByteArray());
    QVERIFY(!scope.isEmpty());

    // The margin is tenfold: pulses come every 100 ms, so single late ticks do not end the fetch.
    const int timeoutMs = 1000;
    Outcome outcome;
    auto* helper = new NetworkHelper(standIn().fileUrl(scope, "data.bin").toString(), &TestNetworkHelper::record,
                                     &outcome, timeoutMs);
    QPointer<NetworkHelper> watch(helper);
    helper->run();

    // The hanging server sends nothing; the reply's own progress signal stands in for data
    // arriving every 100 ms, for three time-outs.
    QPointer<QNetworkReply> reply = helper->findChild<QNetworkReply*>();
    QVERIFY(reply);
    int pulses = 0;
    QTimer pulse;
    pulse.setInterval(100);
    connect(&pulse, &QTimer::timeout, this, [&] {
        if (reply)
            emit reply->downloadProgress(++pulses, -1);
    });
    pulse.start();
    // 30 pulses at 100 ms take about three seconds, three times the time-out. The second condition
    // ends the wait at once if the fetch reports too early, and the comparison below then fails.
    QTRY_VERIFY_WITH_TIMEOUT(pulses >= 3 * timeoutMs / 100 || outcome.calls > 0, 3 * timeoutMs + 5000);
    pulse.stop();
    QCOMPARE(outcome.calls, 0);

    // With the pulses stopped nothing restarts the time-out, so the report is due about one second
    // after the last pulse.
    QTRY_COMPARE(outcome.calls, 1);
    QCOMPARE(outcome.code, int(NetworkHelperCode::Timeout));
    QTRY_VERIFY(watch.isNull());
}

void TestNetworkHelper::nullCallbackStillEnds()
{
    const QString scope = prepare(QString(), QVariant(), "abc");
    QVERIFY(!scope.isEmpty());
    const int setup = standIn().requests(scope).size();

    auto* helper = new NetworkHelper(standIn().fileUrl(scope, "data.bin").toString(), nullptr, nullptr, 5000);
    QPointer<NetworkHelper> watch(helper);
    helper->run();
    // Without a callback, deletion is the only sign of the end that the test can observe in this
    // process; the request count then shows that the fetch took place.
    QTRY_VERIFY(watch.isNull());
    QCOMPARE(standIn().requests(scope).size(), setup + 1);
}

void TestNetworkHelper::onlyWebAddressesAreFetched()
{
    for (const QString& address : { QUrl::fromLocalFile(QStringLiteral(VELMORA_SOURCE_DIR "/README.md")).toString(),
                                    QStringLiteral("ftp://127.0.0.1/x"), QStringLiteral("data:text/plain,hi") }) {
        // A new Outcome for each address keeps the counts apart. It is destroyed at the end of the
        // pass, so the loop must wait for the helper's deletion before going on.
        Outcome outcome;
        auto* helper = new NetworkHelper(address, &TestNetworkHelper::record, &outcome, 5000);
        QPointer<NetworkHelper> watch(helper);
        helper->run();
        QCOMPARE(outcome.calls, 0);  // reported from the event loop, never inside run()
        QTRY_VERIFY(watch.isNull());
        // Checked after the helper is gone, so no further report can follow and one wait covers
        // both "reported" and "reported once".
        QCOMPARE(outcome.calls, 1);
        QCOMPARE(outcome.code, int(NetworkHelperCode::ReplyError));
        QVERIFY(outcome.body.isEmpty());
    }
}

void TestNetworkHelper::downloadFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");      // below the test's folder
    QTest::addColumn<bool>("existing");     // a file is there before
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    const QString ok;
    const QString replyError = "Network reply error.";
    const QString fileError = "Open file for write error.";
    QTest::newRow("written") << QString() << QVariant() << QByteArray("pic\0ture", 8) << "a.png" << false
                             << int(NetworkHelperCode::Ok) << ok;
    QTest::newRow("empty body") << QString() << QVariant() << QByteArray() << "a.png" << false
                                << int(NetworkHelperCode::Ok) << ok;
    // The earlier file has 23 bytes and the new content 3. Overwriting without cutting the file
    // would leave 20 old bytes behind, which the comparison of the content would reveal.
    QTest::newRow("replaces earlier file") << QString() << QVariant() << QByteArray("new") << "a.png" << true
                                           << int(NetworkHelperCode::Ok) << ok;
    // The earlier file may be opened or replaced only once the reply has proved good. Opening it
    // for writing beforehand would already have emptied it.
    QTest::newRow("404 keeps earlier file") << "status" << QVariant(404) << QByteArray() << "a.png" << true
                                            << int(NetworkHelperCode::ReplyError) << replyError;
    QTest::newRow("302 writes nothing") << "redirect" << QVariant() << QByteArray() << "a.png" << false
                                        << int(NetworkHelperCode::ReplyError) << replyError;
    QTest::newRow("302 keeps earlier file") << "redirect" << QVariant() << QByteArray() << "a.png" << true
                                            << int(NetworkHelperCode::ReplyError) << replyError;
    // The fetch succeeds in this row and the next, so the error can only come from storing the
    // file. The message differs from the reply error and tells the caller which half failed.
    QTest::newRow("folder missing") << QString() << QVariant() << QByteArray("x") << "missing/a.png" << false
                                    << int(NetworkHelperCode::FileError) << fileError;
    QTest::newRow("name is a folder") << QString() << QVariant() << QByteArray("x") << "afolder" << false
                                      << int(NetworkHelperCode::FileError) << fileError;
}

void TestNetworkHelper::downloadFile()
{
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QFETCH(bool, existing);
    QFETCH(int, code);
    QFETCH(QString, message);

    const QString scope = prepare(kind, value, content);
    QVERIFY(!scope.isEmpty());
    QTemporaryDir dir;
    // Made for every row, so that the "name is a folder" row meets a directory at the very path it
    // wants to write.
    QVERIFY(QDir(dir.path()).mkdir("afolder"));
    const QString path = dir.path() + "/" + name;
    if (existing)
        QVERIFY(writeFile(path, "an earlier, longer file"));

    FileOutcome outcome;
    NetworkHelper::downloadFile(standIn().fileUrl(scope, "data.bin").toString(), path, &TestNetworkHelper::recordFile, &outcome);
    QTRY_COMPARE(outcome.calls, 1);
    QCOMPARE(outcome.code, code);
    QCOMPARE(outcome.message, message);
    if (code == NetworkHelperCode::Ok) {
        QCOMPARE(outcome.path, path);
        QVERIFY(readAll(path) == content);
    } else {
        QCOMPARE(outcome.path, QString());
        if (existing)
            QCOMPARE(readAll(path), QByteArray("an earlier, longer file"));
        else
            QVERIFY(!QFileInfo(path).isFile());
    }
    QVERIFY(!QFileInfo::exists(dir.path() + "/missing"));  // the folder is never made
    // Lists hidden files too, so a leftover temporary file would be noticed. The folder may hold
    // a.png alone, and only when it was written or was there before: "404 keeps earlier file"
    // expects it, "302 writes nothing" expects an empty list. Directories are not listed, so
    // afolder does not count.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (code == NetworkHelperCode::Ok || existing) && name == "a.png" ? QStringList{"a.png"} : QStringList());
}

void TestNetworkHelper::downloadFileEmptyArguments_data()
{
    QTest::addColumn<bool>("emptyUrl");
    QTest::newRow("no address") << true;
    QTest::newRow("no file name") << false;
}

void TestNetworkHelper::downloadFileEmptyArguments()
{
    QFETCH(bool, emptyUrl);
    const QString scope = StandIn::uniqueScope("nh");
    QTemporaryDir dir;
    // Exactly one argument is empty in each row, so each of the two checks is proved separately.
    const QString url = emptyUrl ? QString() : standIn().fileUrl(scope, "data.bin").toString();
    const QString path = emptyUrl ? dir.path() + "/a.png" : QString();

    FileOutcome outcome;
    NetworkHelper::downloadFile(url, path, &TestNetworkHelper::recordFile, &outcome);
    // No waiting here: a bad argument is reported before downloadFile() returns, unlike the other
    // results. A caller must therefore be ready for the callback during the call.
    QCOMPARE(outcome.calls, 1);
    QCOMPARE(outcome.code, int(NetworkHelperCode::BadArgument));
    QCOMPARE(outcome.message, QString("url or fileName is NULL."));
    QCOMPARE(outcome.path, QString());
    // No set-up call was made in this scope, so zero means that the valid address in the second
    // row was not fetched either.
    QCOMPARE(standIn().requests(scope).size(), 0);
}

void TestNetworkHelper::downloadFileTimeout()
{
    const QString scope = prepare("hang", QVariant(), QByteArray());
    QVERIFY(!scope.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.path() + "/a.png";

    FileOutcome outcome;
    NetworkHelper::downloadFile(standIn().fileUrl(scope, "data.bin").toString(), path, &TestNetworkHelper::recordFile, &outcome);
    // downloadFile() takes no time-out argument, so this test lasts as long as the built-in one.
    // The limit is derived from the constant plus ten seconds and follows it when it changes.
    QTRY_COMPARE_WITH_TIMEOUT(outcome.calls, 1, NetworkHelper::kDownloadTimeoutMs + 10000);
    QCOMPARE(outcome.code, int(NetworkHelperCode::Timeout));
    QCOMPARE(outcome.message, QString("Not received reply unitl timeout."));
    QCOMPARE(outcome.path, QString());
    QVERIFY(!QFileInfo::exists(path));
}

void TestNetworkHelper::removeDirectoryClearsOneShotFolderOnly()
{
    const QString oneShot = StoragePaths::oneShotDir();
    QVERIFY(QDir::isAbsolutePath(oneShot));
    // Has to stay ahead of the first removeDirectory() call. That function takes no path, so this
    // is the point where the test makes sure the folder to be cleared lies under m_home and is not
    // the user's own.
    QVERIFY2(oneShot.startsWith(m_home.documents()), qPrintable(oneShot));

    QVERIFY(!QFileInfo::exists(oneShot));
    // A folder that does not exist counts as success, so callers need not check for it first.
    QVERIFY(removeDirectory());  // nothing to remove

    // The names are appended directly, which relies on the path ending in a separator; otherwise
    // the files would land beside the folder. A nested file is included because removing a
    // directory needs its contents removed first, at every depth.
    QVERIFY(QDir().mkpath(oneShot + "nested/deeper"));
    QVERIFY(writeFile(oneShot + "a.png", "a"));
    QVERIFY(writeFile(oneShot + "nested/deeper/b.pdf", "b"));
    QVERIFY(QDir().mkpath(StoragePaths::picCacheDir()));
    QVERIFY(writeFile(StoragePaths::picCacheDir() + "keep.png", "keep"));

    QVERIFY(removeDirectory());
    QVERIFY(!QFileInfo::exists(oneShot));
    QCOMPARE(readAll(StoragePaths::picCacheDir() + "keep.png"), QByteArray("keep"));
    // The removal must stop at the one-shot folder: this directory still has to be there
    // afterwards, just like the picture cache.
    QVERIFY(QFileInfo(StoragePaths::tempFilesDir()).isDir());
}

QTEST_GUILESS_MAIN(TestNetworkHelper)
#include "tst_networkhelper.moc"
