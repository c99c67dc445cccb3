#include "api/apitypes.h"
#include "api/transfercodes.h"
#include "tests/support/sparsefile.h"
#include "tests/support/standin.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Downloads against servers that misbehave: every road of the client that saves or reads a body
// runs in a process of its own (download_probe), which reports its result and its peak resident
// size. Whatever the server does, memory stays bounded and a failed download leaves no file.
class TestBoundedDownloads : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void serverBehaviour_data();
    void serverBehaviour();
    void bodyAboveTwoGiB_data();
    void bodyAboveTwoGiB();

private:
    struct Probe
    {
        int code = -1;
        QString message;
        qint64 peakKiB = -1;
        QString error;  // why the probe itself failed
    };
    Probe runProbe(const QString& road, const QString& url, const QString& target, const QStringList& options);

    StandIn& standIn() { return StandIn::shared(); }
};

namespace {

constexpr qint64 MiB = 1024 * 1024;
// What a download may take in here: enough that a body held in memory would show in the peak.
constexpr qint64 kDownloadLimit = 512 * MiB;
constexpr qint64 kPeakLimitKiB = 200 * 1024;

// The files in a folder, hidden ones (a half-written download) included.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// A folder for the downloads in the test's own build folder: the bodies are large, and the system's
// temporary folder may live in memory.
QString downloadFolderTemplate()
{
    return QDir::currentPath() + QStringLiteral("/downloads-XXXXXX");
}

// Bytes of the stand-in's stream pattern (tests/standin/operations/streams.py).
QByteArray pattern(qint64 size)
{
    QByteArray block(256 * 256, Qt::Uninitialized);
    for (int i = 0; i < block.size(); ++i)
        block[i] = char(i % 256);
    QByteArray out;
    while (out.size() < size)
        out += block.left(int(qMin<qint64>(block.size(), size - out.size())));
    return out;
}

} // namespace

TestBoundedDownloads::Probe TestBoundedDownloads::runProbe(const QString& road, const QString& url,
                                                           const QString& target, const QStringList& options)
{
    Probe probe;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef __SANITIZE_ADDRESS__
    // AddressSanitizer keeps freed blocks aside (256 MiB by default) to catch late uses; with a
    // small quarantine the peak shows what the download itself holds.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), (sanitizer.isEmpty() ? QString() : sanitizer + QLatin1Char(':'))
                                                           + QStringLiteral("quarantine_size_mb=8"));
    process.setProcessEnvironment(environment);
#endif
    process.start(QStringLiteral(VELMORA_DOWNLOAD_PROBE), QStringList { road, url, target } + options);
    if (!process.waitForFinished(180000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        probe.error = QStringLiteral("the probe did not end normally: %1").arg(process.errorString());
        process.kill();
        process.waitForFinished();
        return probe;
    }
    const QByteArray output = process.readAllStandardOutput().trimmed();
    const QJsonObject report = QJsonDocument::fromJson(output.split('\n').last()).object();
    if (report.isEmpty()) {
        probe.error = QStringLiteral("the probe printed no report: %1").arg(QString::fromUtf8(output));
        return probe;
    }
    probe.code = report.value(QStringLiteral("code")).toInt();
    probe.message = report.value(QStringLiteral("message")).toString();
    probe.peakKiB = qint64(report.value(QStringLiteral("peakRssKiB")).toDouble());
    return probe;
}

void TestBoundedDownloads::initTestCase()
{
    QVERIFY2(standIn().isAvailable(), "the stand-in service is not running");
    QVERIFY2(QFileInfo::exists(QStringLiteral(VELMORA_DOWNLOAD_PROBE)), VELMORA_DOWNLOAD_PROBE);
}

// One row per road and server behaviour. The roads: "transfer" (the request functions' file
// download), "helper" (the context's one-shot file download), "request" (a request's JSON reply)
// and the task types that save a file, whose addresses the stand-in redirects to the behaviour.
void TestBoundedDownloads::serverBehaviour_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("stream");   // the behaviour, a path below /stream/ of the scope
    QTest::addColumn<int>("code");         // the road's result code
    QTest::addColumn<QString>("detail");   // part of the message ("" when none is expected)
    QTest::addColumn<qint64>("written");   // bytes of the pattern in the file, -1: no file at all

    const QString endless = QStringLiteral("endless");
    const QString longer = QStringLiteral("longer?length=%1&extra=%2").arg(64 * MiB).arg(448 * MiB);
    const QString longerPlain = QStringLiteral("longer?length=%1&extra=%2&framing=plain").arg(MiB).arg(8 * MiB);
    const QString shorter = QStringLiteral("shorter?length=%1&sent=%2").arg(500 * MiB).arg(448 * MiB);
    const QString cut = QStringLiteral("cut?sent=%1").arg(448 * MiB);
    const QString announcedTooLarge = QStringLiteral("longer?length=%1&extra=0&framing=plain").arg(1024 * MiB);
    const QString redirect = QStringLiteral("status?code=302&to=longer%3Flength%3D1000%26extra%3D0");
    const QString noTarget = QStringLiteral("status?code=300");
    const QString error = QStringLiteral("status?code=500");

    QTest::newRow("transfer: endless") << "transfer" << endless << int(TransferCode::NetworkError)
                                       << "Reply larger than 536870912 bytes" << qint64(-1);
    QTest::newRow("transfer: longer than announced") << "transfer" << longer << int(TransferCode::NetworkError)
                                                     << "More data than the announced" << qint64(-1);
    // The network layer takes exactly the announced length; the bytes behind it never arrive.
    QTest::newRow("transfer: longer, behind the body") << "transfer" << longerPlain << int(TransferCode::Ok)
                                                       << "下载成功！" << qint64(MiB);
    QTest::newRow("transfer: shorter than announced") << "transfer" << shorter << int(TransferCode::NetworkError)
                                                      << "网络请求失败！Connection closed" << qint64(-1);
    QTest::newRow("transfer: announced above the limit")
        << "transfer" << announcedTooLarge << int(TransferCode::NetworkError) << "Reply larger than 536870912 bytes"
        << qint64(-1);
    QTest::newRow("transfer: cut mid-body") << "transfer" << cut << int(TransferCode::NetworkError)
                                            << "网络请求失败！Connection closed" << qint64(-1);
    QTest::newRow("transfer: 302, endless body") << "transfer" << redirect << int(TransferCode::Ok)
                                                 << "下载成功！" << qint64(1000);
    QTest::newRow("transfer: 300 without target") << "transfer" << noTarget << int(TransferCode::NetworkError)
                                                  << "Reply larger than" << qint64(-1);
    QTest::newRow("transfer: 500, endless body") << "transfer" << error << int(TransferCode::NetworkError)
                                                 << "Reply larger than" << qint64(-1);

    QTest::newRow("helper: endless") << "helper" << endless << int(NetworkHelperCode::ReplyError)
                                     << "Network reply error." << qint64(-1);
    QTest::newRow("helper: longer than announced") << "helper" << longer << int(NetworkHelperCode::ReplyError)
                                                   << "Network reply error." << qint64(-1);
    QTest::newRow("helper: shorter than announced") << "helper" << shorter << int(NetworkHelperCode::ReplyError)
                                                    << "Network reply error." << qint64(-1);
    QTest::newRow("helper: cut mid-body") << "helper" << cut << int(NetworkHelperCode::ReplyError)
                                          << "Network reply error." << qint64(-1);
    QTest::newRow("helper: 302, not followed") << "helper" << redirect << int(NetworkHelperCode::ReplyError)
                                               << "Network reply error." << qint64(-1);
    QTest::newRow("helper: 500, endless body") << "helper" << error << int(NetworkHelperCode::ReplyError)
                                               << "Network reply error." << qint64(-1);

    QTest::newRow("request: endless") << "request" << endless << int(HttpResult::NetworkError) << "" << qint64(-1);
    QTest::newRow("request: 500, endless body") << "request" << error << int(HttpResult::NetworkError) << ""
                                                << qint64(-1);

    QTest::newRow("course-ware file: endless") << "task18" << endless << 1 << "" << qint64(-1);
    QTest::newRow("save as: endless") << "task26" << endless << int(TransferCode::NetworkError) << "" << qint64(-1);
    QTest::newRow("save as: cut mid-body") << "task26" << cut << int(TransferCode::NetworkError) << ""
                                           << qint64(-1);
    QTest::newRow("answer picture: endless") << "task27" << endless << int(TransferCode::NetworkError) << ""
                                             << qint64(-1);
}

void TestBoundedDownloads::serverBehaviour()
{
    QFETCH(QString, road);
    QFETCH(QString, stream);
    QFETCH(int, code);
    QFETCH(QString, detail);
    QFETCH(qint64, written);

    const QString scope = StandIn::uniqueScope("bd");
    const QString streamUrl = standIn().apiBase(scope) + QStringLiteral("/stream/") + stream;
    QString url = streamUrl;
    if (road.startsWith(QLatin1String("task"))) {
        // The service's addresses of the lesson video, the course-ware file and the answer
        // picture lead to the behaviour.
        for (const char* path : { "/static/lesson.mp4", "/files/lesson-2003.pdf", "/static/image.png" })
            QVERIFY(standIn().setFault(scope, QString::fromLatin1(path), QStringLiteral("redirect"), streamUrl));
        url = standIn().apiBase(scope);
    }
    QTemporaryDir dir(downloadFolderTemplate());
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("download.bin"));

    const Probe probe = runProbe(road, url, target,
                                 { QStringLiteral("--max-download"), QString::number(kDownloadLimit) });
    QVERIFY2(probe.error.isEmpty(), qPrintable(probe.error));
    QCOMPARE(probe.code, code);
    QVERIFY2(probe.message.contains(detail), qPrintable(probe.message));
    QVERIFY2(probe.peakKiB > 0 && probe.peakKiB < kPeakLimitKiB,
             qPrintable(QStringLiteral("peak resident size %1 KiB").arg(probe.peakKiB)));
    if (written < 0) {
        QCOMPARE(filesIn(dir.path()), QStringList());
    } else {
        QCOMPARE(filesIn(dir.path()), QStringList { QStringLiteral("download.bin") });
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == pattern(written));
    }
}

// A body above 2 GiB (a sparse file of the stand-in's streams folder, sent from the disk) arrives
// whole on both file roads, with the memory of a small one.
void TestBoundedDownloads::bodyAboveTwoGiB_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("transfer") << "transfer";
    QTest::newRow("helper") << "helper";
}

void TestBoundedDownloads::bodyAboveTwoGiB()
{
    QFETCH(QString, road);
    const qint64 size = (2LL << 30) + 3 * MiB + 17;
    const QString folder = standIn().workdir() + QStringLiteral("/streams");
    QVERIFY(QDir().mkpath(folder));
    const QString name = StandIn::uniqueScope("sparse") + QStringLiteral(".bin");
    const QString source = folder + QLatin1Char('/') + name;
    QVERIFY(SparseFile::create(source, size));
    QTemporaryDir dir(downloadFolderTemplate());
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("large.bin"));

    const Probe probe = runProbe(road, standIn().apiBase(QString()) + QStringLiteral("/stream/file/") + name,
                                 target, {});
    QFile::remove(source);
    QVERIFY2(probe.error.isEmpty(), qPrintable(probe.error));
    QCOMPARE(probe.code, 0);
    QVERIFY2(probe.peakKiB > 0 && probe.peakKiB < kPeakLimitKiB,
             qPrintable(QStringLiteral("peak resident size %1 KiB").arg(probe.peakKiB)));
    QString why;
    const bool same = SparseFile::matches(target, size, &why);
    QFile::remove(target);
    QVERIFY2(same, qPrintable(why));
}

QTEST_GUILESS_MAIN(TestBoundedDownloads)
#include "tst_boundeddownloads.moc"
