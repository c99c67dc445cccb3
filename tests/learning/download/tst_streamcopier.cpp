// The stream copier against the stand-in's media and file faults: what it writes (packets per
// stream kind as ffprobe counts them, against the ffmpeg tool's copy of the same address) and
// what it reports, in order, for whole copies, cut, stalled and stopped ones, failed writes,
// outputs the muxer refuses and addresses it must not read.
#include "tests/learning/common/copyrecorder.h"
#include "tests/learning/common/mediaprobe.h"
#include "tests/support/standin.h"

#include "learning/download/downloadlistener.h"
#include "learning/download/downloadloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <thread>

namespace {

// As first argument this makes main run the child instead of the tests; address, output path and
// size limit follow it as argv[2] to argv[4].
const char* const kChildMode = "--copy-with-file-limit";

enum Action { Copy, StopWhenStalled, StopWhileCounting, ChildWithFileLimit, ShortReadTimeout };

// A copy on a thread of its own, as a pool thread runs it.
class CopyRun
{
public:
    CopyRun(const QString& url, const QString& out)
        : m_listener(7, 1)
    {
        // Listener and recorder are connected before the thread starts, so the first report is not
        // lost.
        m_loader.setListener(&m_listener);
        m_recorder.watch(&m_listener);
        // The address and path are captured by value, since the thread can outlive the
        // constructor's references. The result is stored before m_done, so whoever sees done()
        // true reads the final result.
        m_thread = std::thread([this, url, out] {
            m_result = m_loader.start(url, out, 0);
            m_done = true;
        });
    }
    // Destroying a joinable std::thread ends the process, and a failed check in copies() returns
    // early with the copy still running. Joining here also keeps the members alive until the
    // thread has stopped using them.
    ~CopyRun() { join(); }
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool done() const { return m_done; }
    bool result() const { return m_result; }
    DownLoadLoader& loader() { return m_loader; }
    CopyRecorder& recorder() { return m_recorder; }

private:
    // Declared before the loader, which is given a pointer to it, and so destroyed after it.
    DownLoadListener m_listener;
    DownLoadLoader m_loader;
    CopyRecorder m_recorder;
    std::thread m_thread;
    std::atomic<bool> m_done { false };
    std::atomic<bool> m_result { false };
};

// The child: copies under a file-size limit and prints every report as a line.
int copyWithFileLimit(int argc, char** argv)
{
    if (argc < 5)
        return 2;
    // By default this signal ends the process when a write passes the limit. Ignored, the write
    // fails with an error instead, which is what the copier has to report.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    // The soft limit alone is lowered and the hard one kept. It holds for the whole process, which
    // is why this copy does not run inside the test process.
    limit.rlim_cur = rlim_t(QByteArray(argv[4]).toLongLong());
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 3;
    QCoreApplication app(argc, argv);
    DownLoadListener listener(7, 1);
    DownLoadLoader loader;
    loader.setListener(&listener);
    const auto print = [](const QString& line) {
        std::printf("%s\n", line.toUtf8().constData());
        // Flushed line by line, as output to a pipe is buffered and would be lost if the child
        // crashed later.
        std::fflush(stdout);
    };
    // Without a context object these lambdas run directly inside the emit, so no event loop is
    // needed while start blocks.
    QObject::connect(&listener, &DownLoadListener::sigStarted, [&](int, int total, int) { print(QStringLiteral("started %1").arg(total)); });
    QObject::connect(&listener, &DownLoadListener::sigdownloadProgress,
                     [&](int, qlonglong done, qlonglong, int) { print(QStringLiteral("progress %1").arg(done)); });
    QObject::connect(&listener, &DownLoadListener::sigPaused, [&](int, int n, int) { print(QStringLiteral("paused %1").arg(n)); });
    QObject::connect(&listener, &DownLoadListener::sigError, [&](int, const QString& text, int) { print(QStringLiteral("error ") + text); });
    QObject::connect(&listener, &DownLoadListener::sigFinished, [&](int, int) { print(QStringLiteral("finished")); });
    loader.start(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]), 0);
    // 0 says that the copy was run, not that it succeeded; the printed reports tell that. 2 and 3
    // mean that it was never tried.
    return 0;
}

} // namespace

class TestStreamCopier : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void copies_data();
    void copies();
    void stopRaisedBeforeTheListenerIsForgotten();

private:
    QString mediaUrl(const QString& name) const;
    QMap<QString, int> reference(const QString& name);
    QStringList requestsOf(const QString& path, const QString& method = QStringLiteral("GET"));

    QTemporaryDir m_dir;
    QString m_scope;
    // Packet counts of the ffmpeg tool's copies by media name, kept for the whole run so that rows
    // sharing a file share one reference.
    QMap<QString, QMap<QString, int>> m_references;
};

void TestStreamCopier::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(StandIn::shared().isAvailable(), "stand-in service not running");
    m_scope = StandIn::uniqueScope(QStringLiteral("copier"));
}

void TestStreamCopier::cleanup()
{
    // Runs after each row, failed ones included, so a short time-out or an unused fault does not
    // reach the next copy.
    DownLoadLoader::setReadTimeoutForTesting(0);
    QVERIFY(StandIn::shared().reset(m_scope));
}

QString TestStreamCopier::mediaUrl(const QString& name) const
{
    return StandIn::shared().apiBase(m_scope) + QStringLiteral("/static/") + name;
}

QMap<QString, int> TestStreamCopier::reference(const QString& name)
{
    if (!m_references.contains(name)) {
        const QString out = m_dir.filePath(QStringLiteral("reference-") + name);
        // When the tool fails nothing is stored and the result is empty, which copies() rejects. A
        // stored name sends no further tool request into the log that copies() counts.
        if (MediaProbe::referenceCopy(mediaUrl(name), out))
            m_references.insert(name, MediaProbe::packetCounts(out));
    }
    return m_references.value(name);
}

QStringList TestStreamCopier::requestsOf(const QString& path, const QString& method)
{
    QStringList seen;
    for (const QJsonValue& r : StandIn::shared().requests(m_scope)) {
        const QJsonObject request = r.toObject();
        // One entry per matching request, even if its query is empty, so the size of the list is
        // the number of requests.
        if (request.value("path").toString() == path && request.value("method").toString() == method)
            seen << request.value("query").toString();
    }
    return seen;
}

void TestStreamCopier::copies_data()
{
    QTest::addColumn<QString>("media");      // a file of the stand-in, or a whole address
    QTest::addColumn<QString>("outName");
    QTest::addColumn<QStringList>("faults"); // kind:value:count, in the order they apply
    QTest::addColumn<int>("action");
    QTest::addColumn<QStringList>("kinds");  // reports without progress, in order
    QTest::addColumn<QString>("errorStart");
    QTest::addColumn<bool>("outputKept");
    QTest::addColumn<QStringList>("outputStreams");  // for whole copies: the output's streams

    const QStringList whole { "started", "finished" };
    const QStringList av { "video", "audio" };
    // The counting pass's request goes through untouched; the fault meets the copy pass.
    const QString countingPass = QStringLiteral("delay:0:1");

    QTest::newRow("MP4") << "lesson60.mp4" << "a_pl.mp4" << QStringList() << int(Copy) << whole << QString()
                         << true << av;
    // The cover picture counts as a video stream and comes after the sound here, hence the order.
    QTest::newRow("MP3 with cover") << "audio.mp3" << "a_pl.mp3" << QStringList() << int(Copy) << whole
                                    << QString() << true << QStringList { "audio", "video" };
    QTest::newRow("extra streams: one video and one audio copied") << "multi.mp4" << "m_pl.mp4" << QStringList()
                                                                   << int(Copy) << whole << QString() << true << av;
    QTest::newRow("no seeking, no length: read anew") << "lesson60.mp4" << "n_pl.mp4" << QStringList { "noseek:0:-1" }
                                                      << int(Copy) << whole << QString() << true << av;
    QTest::newRow("cut in the copy pass") << "lesson60.mp4" << "c_pl.mp4"
                                          << QStringList { countingPass, "cut:300000:1" } << int(Copy)
                                          << QStringList { "started", "error" } << QString() << true << QStringList();
    QTest::newRow("stall, then stop") << "lesson60.mp4" << "s_pl.mp4" << QStringList { countingPass, "stall:300000:1" }
                                      << int(StopWhenStalled) << QStringList { "started", "paused" } << QString()
                                      << true << QStringList();
    QTest::newRow("stall past the read time-out") << "lesson60.mp4" << "t_pl.mp4"
                                                  << QStringList { countingPass, "stall:300000:1" }
                                                  << int(ShortReadTimeout) << QStringList { "started", "error" }
                                                  << QString() << true << QStringList();
    QTest::newRow("write error ends the copy") << "lesson60.mp4" << "w_pl.mp4" << QStringList()
                                               << int(ChildWithFileLimit) << QStringList { "started", "error" }
                                               << "while writing video frame error:" << true << QStringList();
    // The muxer refuses the header before the copy begins, so neither a started report nor a file
    // is expected.
    QTest::newRow("AAC into .mp3") << "tone.m4a" << "x_pl.mp3" << QStringList() << int(Copy)
                                   << QStringList { "error" } << "can not write output header" << false
                                   << QStringList();
    // Slowing the first request leaves time to stop during the count. No total is known yet, so
    // started is missing, and no output exists.
    QTest::newRow("stop while counting: no file") << "lesson60.mp4" << "k_pl.mp4"
                                                  << QStringList { "throttle:40000:1" } << int(StopWhileCounting)
                                                  << QStringList { "paused" } << QString() << false << QStringList();
    QTest::newRow("file: refused") << "file:///etc/hostname" << "f_pl.mp4" << QStringList() << int(Copy)
                                   << QStringList { "error" } << "can not find stream info" << false << QStringList();
    QTest::newRow("pipe: refused") << "pipe:0" << "p_pl.mp4" << QStringList() << int(Copy) << QStringList { "error" }
                                   << "can not find stream info" << false << QStringList();
    QTest::newRow("redirect to file: refused") << "lesson60.mp4" << "r_pl.mp4"
                                               << QStringList { "redirect:file:///etc/hostname:1" } << int(Copy)
                                               << QStringList { "error" } << "can not find stream info" << false
                                               << QStringList();
    QTest::newRow("no extension: no muxer") << "audio.mp3" << "noextension" << QStringList() << int(Copy)
                                            << QStringList { "error" } << "can not alloc output context" << false
                                            << QStringList();
}

void TestStreamCopier::copies()
{
    QFETCH(QString, media);
    QFETCH(QString, outName);
    QFETCH(QStringList, faults);
    QFETCH(int, action);
    QFETCH(QStringList, kinds);
    QFETCH(QString, errorStart);
    QFETCH(bool, outputKept);
    QFETCH(QStringList, outputStreams);
    const QString countingPass = QStringLiteral("delay:0:1");

    const bool address = media.contains(QLatin1Char(':'));
    const QString url = address ? media : mediaUrl(media);
    const QString path = QStringLiteral("/static/") + media;
    const QString out = m_dir.filePath(outName);
    // Clears any leftover, so the later check for the file speaks of this copy.
    QFile::remove(out);
    // Taken before the faults are set, as the tool's own request would otherwise meet them and use
    // up their counts.
    const QMap<QString, int> expected = address ? QMap<QString, int>() : reference(media);
    if (!address)
        QVERIFY(!expected.isEmpty());
    for (const QString& fault : faults) {
        const int first = fault.indexOf(QLatin1Char(':'));
        const int last = fault.lastIndexOf(QLatin1Char(':'));
        const QString kind = fault.left(first);
        const QString value = fault.mid(first + 1, last - first - 1);
        const QVariant typed = kind == QLatin1String("redirect") ? QVariant(value) : QVariant(value.toInt());
        QVERIFY(StandIn::shared().setFault(m_scope, path, kind, typed, fault.mid(last + 1).toInt()));
    }

    QList<CopyRecorder::Report> reports;
    if (action == ChildWithFileLimit) {
        QProcess child;
        // The test starts its own executable again, with a limit of 200000 bytes, well below what
        // the copy needs.
        child.start(QCoreApplication::applicationFilePath(), { kChildMode, url, out, QStringLiteral("200000") });
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
            CopyRecorder::Report r;
            // "started 250" becomes kind started with first 250. For an error the whole message
            // lands in text, and first is 0 because it is no number.
            r.kind = line.section(' ', 0, 0);
            r.text = line.section(' ', 1);
            r.first = r.text.toLongLong();
            reports << r;
        }
    } else {
        // Set before the copy's thread starts; cleanup puts it back.
        if (action == ShortReadTimeout)
            DownLoadLoader::setReadTimeoutForTesting(1000);
        CopyRun copy(url, out);
        if (action == StopWhenStalled || action == StopWhileCounting) {
            const QString method = action == StopWhenStalled ? QStringLiteral("STALL") : QStringLiteral("GET");
            QTRY_VERIFY_WITH_TIMEOUT(!requestsOf(path, method).isEmpty(), 20000);
            // Shows that the stop below meets a copy still under way.
            QVERIFY(!copy.done());
            // Read before stop() and from the recorder's own clock, so the difference covers the
            // whole reaction: stopped at 1500 and paused at 1620 makes 120 ms, within the 200
            // allowed.
            const qint64 stoppedAt = copy.recorder().elapsed();
            copy.loader().stop();
            QTRY_VERIFY_WITH_TIMEOUT(copy.done(), 10000);
            const CopyRecorder::Report paused = copy.recorder().end();
            QCOMPARE(paused.kind, QStringLiteral("paused"));
            QVERIFY2(paused.ms - stoppedAt <= 200, qPrintable(QString::number(paused.ms - stoppedAt)));
        }
        QTRY_VERIFY_WITH_TIMEOUT(copy.done(), 60000);
        copy.join();
        reports = copy.recorder().reports();
        // start returns true once the copy has begun, even if it then ends paused or with an
        // error, and false if it ended before started.
        QCOMPARE(copy.result(), kinds.first() == QLatin1String("started"));
    }

    // The reports in order: started first when the copy began, progress that only grows and
    // never passes the total, exactly one end, and nothing after it.
    QStringList seen;
    // -1 means that started has not been seen, so progress ahead of it fails. A total of 0 lifts
    // the upper bound.
    qint64 total = -1;
    qint64 lastProgress = 0;
    for (const CopyRecorder::Report& r : reports) {
        if (r.kind == QLatin1String("progress")) {
            QVERIFY(total >= 0);
            QVERIFY(r.first > lastProgress);
            QVERIFY(total == 0 || r.first <= total);
            lastProgress = r.first;
            continue;
        }
        if (r.kind == QLatin1String("started"))
            total = r.first;
        seen << r.kind;
    }
    QCOMPARE(seen, kinds);
    // Not empty here, since every row expects at least one report and the comparison above has
    // passed.
    const CopyRecorder::Report last = reports.last();
    if (!errorStart.isEmpty())
        QVERIFY2(last.text.startsWith(errorStart), qPrintable(last.text));
    if (last.kind == QLatin1String("paused")) {
        // A pause may count packets written since the last progress report, but no more than the
        // total. Stopped while counting, the total is still -1, so the bound becomes 0 and the
        // report must say 0.
        QVERIFY(last.first >= lastProgress);
        QVERIFY(last.first <= qMax<qint64>(total, 0));
    }

    QCOMPARE(QFile::exists(out), outputKept);
    if (!outputStreams.isEmpty()) {
        // A whole copy: what ffprobe finds is what the ffmpeg tool's copy holds, and what was
        // counted and reported.
        QCOMPARE(MediaProbe::streamKinds(out), outputStreams);
        QCOMPARE(MediaProbe::packetCounts(out), expected);
        // Totals and progress count packets, not bytes: 100 video and 150 audio packets need a
        // total of 250 and a last progress of 250.
        QCOMPARE(total, qint64(MediaProbe::sum(expected)));
        QCOMPARE(lastProgress, total);
    }
    if (faults.contains(countingPass))
        QCOMPARE(requestsOf(path).size(), 2);  // counted, then read anew
}

// A stop raised before setListener must not end the copy that follows. start blocks on the test's
// own thread and the reports are taken directly, so they are complete once it returns.
void TestStreamCopier::stopRaisedBeforeTheListenerIsForgotten()
{
    DownLoadListener listener(3, 1);
    DownLoadLoader loader;
    CopyRecorder recorder;
    recorder.watch(&listener);
    loader.stop();
    loader.setListener(&listener);
    QVERIFY(loader.start(mediaUrl("audio.mp3"), m_dir.filePath("late_pl.mp3"), 0));
    QCOMPARE(recorder.kinds(), (QStringList { "started", "finished" }));
}

int main(int argc, char** argv)
{
    // Checked before anything else: the child makes its own application object, of which a process
    // may have one, and the test runner does not know this argument.
    if (argc > 1 && qstrcmp(argv[1], kChildMode) == 0)
        return copyWithFileLimit(argc, argv);
    QCoreApplication app(argc, argv);
    TestStreamCopier test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_streamcopier.moc"
