// Benchmark of the lesson window's flush: the learning time and the positions written to the
// local database every 2000 ms by the flush thread (run by hand, not part of the test run).
//
//   bench_learnflush [--flushes N] [--stall-seconds S] [--dir FOLDER]
//
// The context holds today's list of 50 lessons and a homework of 20 (its replies are handed to it
// directly; nothing goes over the network). Before every flush each of the 70 positions and
// today's seconds change, so every flush has every row to write.
//
// Figures, each with its method:
//  1. one flush (ContextTask::flushLearning with the homework: the learning time, today's and the
//     homework's positions) on a flush thread of its own: median and 90th percentile of N;
//  2. the same rows written one transaction per row through the store's single-row operations,
//     as the flush did before it wrote all of them in one transaction (same thread, same N);
//  3. the reference: Python's sqlite3 module on a copy of the database, the same statements for
//     the same rows in one transaction per flush (one process, one thread, same N); goal: figure
//     1 at most twice this.
//  The three take turns flush for flush, so that the machine's load weighs on each alike.
//  4. the longest stall of the GUI thread while the flush thread flushes back to back for S
//     seconds and the GUI thread does a lesson window's tick (position, homework position,
//     learning second) every 16 ms: the longest single event of its loop, and the longest tick;
//     goal: under 50 ms.
// The database is "ZebTodayLearn.db" in the Documents folder below FOLDER (default: a fresh
// temporary folder; give a folder on the disk the client would use, fsync costs differ).

#include "bench/lesson/stallwatchapplication.h"

#include "core/context/contexttask.h"
#include "core/store/connectionpool.h"
#include "core/store/sqlitedb.h"
#include "core/store/storeclock.h"
#include "core/util/storagepaths.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString kUser = QStringLiteral("9001");
const QString kHomework = QStringLiteral("8801");
const int kTodayLessons = 50;
const int kHomeworkLessons = 20;

QStringList todayIds()
{
    QStringList ids;
    for (int i = 0; i < kTodayLessons; ++i)
        ids << QString::number(600100 + i);
    return ids;
}

QStringList homeworkIds()
{
    QStringList ids;
    for (int i = 0; i < kHomeworkLessons; ++i)
        ids << QString::number(700500 + i);
    return ids;
}

double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values.at(std::min(values.size() - 1, size_t(q * double(values.size()))));
}

// Runs a job on a thread of its own (kept for the whole run, so that its database connections
// stay open as the flush thread's do) and returns its wall time in milliseconds.
class FlushThread
{
public:
    FlushThread()
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
    }
    ~FlushThread()
    {
        m_thread.quit();
        m_thread.wait();
    }
    double run(const std::function<void()>& job)
    {
        double ms = 0;
        QMetaObject::invokeMethod(
            &m_context,
            [&] {
                QElapsedTimer timer;
                timer.start();
                job();
                ms = timer.nsecsElapsed() / 1e6;
            },
            Qt::BlockingQueuedConnection);
        return ms;
    }
    QObject* context() { return &m_context; }

private:
    QThread m_thread;
    QObject m_context;
};

// Every position and today's seconds change, as a second of playing changes them.
void advance(int k)
{
    for (const QString& id : todayIds())
        ContextTask::setLearnedSeconds(id, k);
    for (const QString& id : homeworkIds())
        ContextTask::setWorkLearnedSeconds(id, k);
    ContextTask::addLearnSeconds(1);
}

// The flush thread's flush of a homework list.
void flush()
{
    ContextTask::flushLearning(true);
}

// The flush as it was: every row in a transaction of its own, through the single-row operations.
void perRowFlush(int k)
{
    SqliteDb db;
    db.saveTodayLearn(k, StoreClock::todayText(), kUser);
    for (const QString& id : todayIds())
        db.updateCourseLearnedSeconds(id, k);
    for (const QString& id : homeworkIds()) {
        if (db.selectWorkCourseLearnedSeconds(id, kHomework) < k)
            db.updateWorkCourseLearnedSeconds(id, kHomework, k);
    }
}

bool fillRecords()
{
    QList<QMap<QString, QString>> today;
    for (const QString& id : todayIds()) {
        today << QMap<QString, QString> { { "id", id }, { "name", "第" + id + "课" }, { "courseSeconds", "100000" },
                                          { "coursePlateId", "2" }, { "gradeId", "7" } };
    }
    ContextTask::instance()->slotLoadTodayLearnListReply(true, QString(), today);
    ContextTask::instance()->slotLoadClassWorkList(true, QString(), { "7" },
                                                    { { { "zuoyeId", kHomework }, { "zuoyeName", "作业" } } });
    QList<QMap<QString, QString>> lessons;
    for (const QString& id : homeworkIds()) {
        lessons << QMap<QString, QString> { { "kpointId", id }, { "kpointName", "作业课" + id },
                                            { "kpointTime", "100000" }, { "watchTime", "0" },
                                            { "zuoyeDetailsId", "D" + id }, { "zuoyeStatus", "0" } };
    }
    ContextTask::instance()->slotLoadClassWorkDetailList(true, QString(), kHomework, lessons);
    SqliteDb db;
    return db.selectCourseLearnedSeconds(todayIds().last()) == 0
        && db.selectWorkCourseLearnedSeconds(homeworkIds().last(), kHomework) == 0;
}

// The reference: reads a number k per line and writes the rows for k as one transaction, then
// answers its time in milliseconds; it runs beside ours, flush for flush, under the same load.
const char* const kPythonReference = R"PY(
import sqlite3, sys, time
path, user, work, date = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
today = sys.argv[5].split(",")
homework = sys.argv[6].split(",")
db = sqlite3.connect(path, isolation_level=None)
for line in sys.stdin:
    k = int(line)
    start = time.perf_counter()
    db.execute("BEGIN")
    exists = db.execute("select count(*) from TodayLearn where date = ? and userId = ?", (date, user)).fetchone()[0]
    if exists:
        db.execute("update TodayLearn set learnedseconds = ? where date = ? and userId = ?", (k, date, user))
    else:
        db.execute("insert into TodayLearn (date, learnedseconds, userId) values (?, ?, ?)", (date, k, user))
    for lesson in today:
        db.execute("update CourseInfo set learnedseconds = ? where id = ? and userId = ? and learnedseconds is not ?",
                   (k, lesson, user, k))
    for lesson in homework:
        row = db.execute("select learnedseconds from WorkCourseInfo where id = ? and userId = ? and workID = ?",
                         (lesson, user, work)).fetchone()
        if row is not None and row[0] < k:
            db.execute("update WorkCourseInfo set learnedseconds = ? where id = ? and userId = ? and workID = ?",
                       (k, lesson, user, work))
    db.execute("COMMIT")
    print("%.4f" % ((time.perf_counter() - start) * 1000.0), flush=True)
)PY";

} // namespace

int main(int argc, char* argv[])
{
    // The user's folders go to a folder of the benchmark's own before anything reads them.
    QString base;
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--dir") == 0)
            base = QString::fromLocal8Bit(argv[i + 1]);
    }
    QTemporaryDir temporary(base.isEmpty() ? QDir::tempPath() + "/bench_learnflush-XXXXXX"
                                           : base + "/bench_learnflush-XXXXXX");
    if (!temporary.isValid()) {
        std::fprintf(stderr, "no folder for the database\n");
        return 1;
    }
    const QByteArray home = temporary.path().toLocal8Bit();
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CACHE_HOME", home + "/.cache");

    StallWatchApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption flushesOption("flushes", "Flushes per figure.", "N", "200");
    QCommandLineOption stallOption("stall-seconds", "Seconds of back-to-back flushes for the stall figure.", "S", "10");
    QCommandLineOption dirOption("dir", "Folder for the database.", "FOLDER");
    parser.addOptions({ flushesOption, stallOption, dirOption });
    parser.process(app);
    const int flushes = std::max(10, parser.value(flushesOption).toInt());
    const int stallSeconds = std::max(1, parser.value(stallOption).toInt());

    QDir(temporary.path()).mkpath("app");
    StoragePaths::setApplicationDirForTesting(temporary.path() + "/app");
    ContextTask::initialize();
    SqliteDb::setUserId(kUser);
    if (!fillRecords()) {
        std::fprintf(stderr, "the records did not reach the database\n");
        return 1;
    }
    std::printf("database: %s\n", qPrintable(ConnectionPool::databasePath()));
    std::printf("rows per flush: 1 TodayLearn, %d CourseInfo, %d WorkCourseInfo; %d flushes per figure\n\n",
                kTodayLessons, kHomeworkLessons, flushes);

    // The reference works on a copy of the database, taken before anything of ours writes.
    const QString copy = temporary.path() + "/reference.db";
    QFile::copy(ConnectionPool::databasePath(), copy);
    const QString script = temporary.path() + "/reference.py";
    {
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        file.write(kPythonReference);
    }
    QProcess python;
    python.start("python3", { script, copy, kUser, kHomework, StoreClock::todayText(), todayIds().join(','),
                              homeworkIds().join(',') });
    if (!python.waitForStarted()) {
        std::fprintf(stderr, "python3 does not start\n");
        return 1;
    }
    auto pythonFlush = [&python](int k) {
        python.write(QByteArray::number(k) + '\n');
        while (!python.canReadLine()) {
            if (!python.waitForReadyRead(60000))
                return -1.0;
        }
        return python.readLine().trimmed().toDouble();
    };

    // Flush for flush: ours, the former one, the reference, each on the same values.
    FlushThread thread;
    int k = 0;
    std::vector<double> ours;
    std::vector<double> perRow;
    std::vector<double> referenceTimes;
    for (int i = 0; i < flushes; ++i) {
        advance(++k);
        ours.push_back(thread.run(flush));
        const int value = ++k;
        perRow.push_back(thread.run([value] { perRowFlush(value); }));
        const double reference = pythonFlush(value);
        if (reference < 0) {
            std::fprintf(stderr, "the Python reference failed: %s\n", python.readAllStandardError().constData());
            return 1;
        }
        referenceTimes.push_back(reference);
    }
    python.closeWriteChannel();
    python.waitForFinished();
    const double referenceMedian = quantile(referenceTimes, 0.5);
    const double referenceP90 = quantile(referenceTimes, 0.9);

    std::printf("1. one flush, one transaction (flush thread):          median %8.3f ms  p90 %8.3f ms\n",
                quantile(ours, 0.5), quantile(ours, 0.9));
    std::printf("2. the same rows, a transaction per row (former flush): median %8.3f ms  p90 %8.3f ms\n",
                quantile(perRow, 0.5), quantile(perRow, 0.9));
    std::printf("3. Python sqlite3, one transaction (reference):         median %8.3f ms  p90 %8.3f ms\n",
                referenceMedian, referenceP90);
    const double ratio = referenceMedian > 0 ? quantile(ours, 0.5) / referenceMedian : 0.0;
    std::printf("   ratio 1 / 3 (medians): %.2fx   goal: at most 2x   %s\n\n", ratio, ratio <= 2.0 ? "met" : "NOT MET");

    // The GUI thread ticks while the flush thread writes back to back.
    std::atomic<bool> flushing { true };
    std::atomic<int> stallFlushes { 0 };
    QMetaObject::invokeMethod(thread.context(), [&flushing, &stallFlushes] {
        while (flushing.load()) {
            flush();
            ++stallFlushes;
        }
    });
    double longestTickMs = 0;
    int ticks = 0;
    QTimer tick;
    tick.setInterval(16);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        QElapsedTimer timer;
        timer.start();
        const QString& id = todayIds().at(ticks % kTodayLessons);
        ContextTask::setLearnedSeconds(id, ++k);
        ContextTask::setWorkLearnedSeconds(homeworkIds().at(ticks % kHomeworkLessons), k);
        ContextTask::addLearnSeconds(1);
        ContextTask::isWorkCourseLearned(homeworkIds().first());
        ++ticks;
        longestTickMs = std::max(longestTickMs, timer.nsecsElapsed() / 1e6);
    });
    app.resetLongest();
    tick.start();
    QTimer::singleShot(stallSeconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    tick.stop();
    flushing = false;
    const double longestEvent = app.longestMs();
    std::printf("4. GUI thread during %d s of back-to-back flushes (%d flushes, %d ticks of 16 ms):\n", stallSeconds,
                stallFlushes.load(), ticks);
    std::printf("   longest event of its loop %.3f ms, longest tick %.3f ms   goal: under 50 ms   %s\n",
                longestEvent, longestTickMs, longestEvent < 50.0 ? "met" : "NOT MET");
    return 0;
}
