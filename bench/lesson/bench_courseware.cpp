// Benchmark of the course-ware viewer against MuPDF's own command-line renderer (run by hand, not
// part of the test run; needs the package mupdf-tools).
//
//   bench_courseware [--runs N] [--pdf file.pdf]
//
// The document is a 70-page QPdfWriter PDF (50 text, 10 full-page photo and 10 vector pages)
// unless --pdf names another. Pages are rendered as the page view asks for them: at the screen's
// logical DPI times the zoom 0.8 over 72, that is `mutool draw -r R` with R = DPI x 0.8. Every
// figure is printed with its method; times are the mean (per page) or the best (whole
// operations) of N runs, ours and the reference's in the same run, one thread each.

#include "bench/lesson/benchpdf.h"
#include "bench/lesson/stallwatchapplication.h"

#include "lesson/documentwidget.h"
#include "lesson/pdf/mupdfdocument.h"
#include "lesson/pdf/mupdfpage.h"
#include "lesson/pdfreaderwidget.h"
#include "lesson/sequentialpagewidget.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

// Full path of mutool, set once in main() before the first figure; runMutool() relies on it being
// filled.
QString g_mutool;

// Takes a copy because sorting reorders the values. With an even count it returns the upper of the
// two middle values: for 4 values that is index 2, the third smallest. An empty list gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values.at(values.size() / 2);
}

// The smallest time, the one least disturbed by other load on the machine. An empty list gives 0
// instead of dereferencing the end iterator.
double best(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// Wall time of one mutool run in milliseconds, and its output.
double runMutool(const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    // Merging stderr into stdout lets perPage() find mutool's timing lines whichever stream they
    // are written to.
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(g_mutool, arguments);
    // A failed or overlong run ends the whole benchmark with code 2, since a ratio against a
    // missing reference would mean nothing. The limit is 120 seconds per run.
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        std::fprintf(stderr, "mutool %s failed\n", qPrintable(arguments.join(QLatin1Char(' '))));
        std::exit(2);
    }
    // The clock is read before the output is fetched, so the figure covers starting the process,
    // its work and its exit, but not the copying of its text.
    const double ms = timer.nsecsElapsed() / 1e6;
    if (output)
        *output = process.readAll();
    return ms;
}

// Waits by running an event loop rather than sleeping, so paints, timers and queued results are
// still delivered meanwhile.
void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The machine's load average over the last minute: the figures move with it.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().split(' ').value(0)) : QStringLiteral("?");
}

// The second field of statm is the resident size in pages, so it is multiplied by the page size:
// 25600 pages of 4096 bytes are 100 MiB. Returns 0 when the file can't be read.
double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0) : 0.0;
}

// Times every page in both renderers, run by run, then prints one row per page, the sums by kind
// and the pages over a ratio of 1.3. Each run measures mutool first and the wrapper right after
// it, so both meet a similar machine load.
void perPage(const QString& pdf, double dpi, int runs)
{
    const int pages = BenchPdf::kPages;
    // PDF units are 1/72 inch, so at 96 DPI the zoom is 96 / 72 x 0.8 = 1.067. mutool gets -r 76.8
    // for the same page, which is the same scale.
    const float zoom = float(dpi / 72.0 * 0.8);
    std::vector<std::vector<double>> reference(pages), ours(pages);
    // A line such as "page course-ware.pdf 12 34ms" yields page 12 and 34 ms, stored under index
    // 11 because the vectors count from 0.
    const QRegularExpression line(QStringLiteral("^page \\S+ (\\d+) (\\d+)ms"), QRegularExpression::MultilineOption);
    for (int run = 0; run < runs; ++run) {
        QByteArray output;
        runMutool({QStringLiteral("draw"), QStringLiteral("-s"), QStringLiteral("t"), QStringLiteral("-r"),
                   QString::number(dpi * 0.8), QStringLiteral("-c"), QStringLiteral("rgba"), pdf},
                  &output);
        auto match = line.globalMatch(QString::fromUtf8(output));
        while (match.hasNext()) {
            const auto m = match.next();
            const int page = m.captured(1).toInt() - 1;
            // Pages past the 70 that the tables hold are skipped, which matters when --pdf names a
            // longer document.
            if (page >= 0 && page < pages)
                reference[page].push_back(m.captured(2).toDouble());
        }

        // Opened anew in each run and outside the page timer; opening has its own figure in
        // section 2.
        std::unique_ptr<MuPDF::Document> document = MuPDF::Document::open(pdf);
        for (int page = 0; page < pages; ++page) {
            QElapsedTimer timer;
            timer.start();
            std::unique_ptr<MuPDF::Page> loaded = document->page(page);
            const QImage image = loaded ? loaded->render(zoom, zoom, 0.0f) : QImage();
            // The page is released while the timer still runs, so its clean-up counts as part of
            // the page's cost. The image is a separate object and is checked after the clock has
            // been read.
            loaded.reset();
            ours[page].push_back(timer.nsecsElapsed() / 1e6);
            if (image.isNull())
                std::fprintf(stderr, "page %d did not render\n", page + 1);
        }
    }

    std::printf("\n1. Per page: load, record, render and copy out one page (our wrapper, GUI thread) against\n"
                "   `mutool draw -s t -r %.0f -c rgba FILE` (its per-page times, whole milliseconds); mean of %d runs.\n",
                dpi * 0.8, runs);
    std::printf("   page  kind     mutool ms   ours ms   ratio\n");
    // Indexed by page kind, then 0 for mutool and 1 for ours; the kinds must therefore have the
    // values 0 to 2.
    double sums[3][2] = {};
    int over = 0, overMeasurable = 0;
    double worst = 0.0, worstMeasurable = 0.0;
    for (int page = 0; page < pages; ++page) {
        // The divisor is at least 1, so a page for which no timing line was found gets a reference
        // of 0 instead of a division by zero.
        const double ref = std::accumulate(reference[page].begin(), reference[page].end(), 0.0) /
                           std::max<size_t>(1, reference[page].size());
        const double own = std::accumulate(ours[page].begin(), ours[page].end(), 0.0) / ours[page].size();
        const BenchPdf::Kind kind = BenchPdf::kindOf(page);
        sums[kind][0] += ref;
        sums[kind][1] += own;
        // mutool reports whole milliseconds, so a fast page can read 0. The floor of 0.5 keeps the
        // ratio finite: 0.4 ms against 0 gives 0.8.
        const double ratio = own / std::max(ref, 0.5);
        worst = std::max(worst, ratio);
        // A time of a few whole milliseconds says little about a ratio; 5 ms and above it does.
        const bool measurable = ref >= 5.0;
        if (measurable)
            worstMeasurable = std::max(worstMeasurable, ratio);
        if (ratio > 1.3) {
            ++over;
            overMeasurable += measurable ? 1 : 0;
        }
        std::printf("   %4d  %-7s %9.1f %9.2f %7.2f%s\n", page + 1, BenchPdf::kindName(kind), ref, own, ratio,
                    ratio > 1.3 ? (measurable ? "  over 1.3" : "  over 1.3 (reference under 5 ms)") : "");
    }
    std::printf("   by kind (sum of the page means):\n");
    for (int kind = 0; kind < 3; ++kind) {
        std::printf("     %-7s mutool %8.1f ms  ours %8.1f ms  ratio %.2f\n",
                    BenchPdf::kindName(BenchPdf::Kind(kind)), sums[kind][0], sums[kind][1],
                    sums[kind][1] / std::max(sums[kind][0], 0.001));
    }
    std::printf("   pages over 1.3: %d (of them with a reference time of 5 ms or more: %d); highest ratio %.2f, "
                "highest where the reference took 5 ms or more %.2f\n",
                over, overMeasurable, worst, worstMeasurable);
}

// Compares opening a document in a new column with a whole mutool process, and also times opening
// it again over itself. The reference includes the start of the process; ours is only the time
// spent inside setDocument().
void opening(const QString& pdf, int runs)
{
    std::vector<double> reference, ours, replacing;
    for (int run = 0; run < runs; ++run) {
        reference.push_back(runMutool({QStringLiteral("pages"), pdf}));
        // A new column for each run, so the first setDocument() finds no document to replace.
        SequentialPageWidget column;
        QElapsedTimer timer;
        timer.start();
        const int width = column.setDocument(pdf);
        ours.push_back(timer.nsecsElapsed() / 1e6);
        if (width <= 0)
            std::fprintf(stderr, "the document did not open\n");
        // The same again in the same column: the first document goes while the second opens.
        timer.restart();
        column.setDocument(pdf);
        replacing.push_back(timer.nsecsElapsed() / 1e6);
    }
    // The ratio is taken between the best runs; the medians are printed beside them only to show
    // the spread. Best times of 6 ms and 5 ms give 1.20.
    const double ratio = best(ours) / best(reference);
    std::printf("\n2. Opening: GUI-thread time of SequentialPageWidget::setDocument (read the file, open it, count\n"
                "   and measure every page, lay out) against the wall time of the process `mutool pages FILE`;\n"
                "   best of %d runs.\n"
                "   mutool pages %.1f ms (median %.1f)   setDocument %.1f ms (median %.1f)   ratio %.2f (target 1.5)\n"
                "   setDocument replacing the same document already open: %.1f ms (median %.1f)\n",
                runs, best(reference), median(reference), best(ours), median(ours), ratio, best(replacing),
                median(replacing));
}

// Measures the time from openPdf() until the column first emits updatePdfInfo, with a new viewer
// in every run. The window is shown beforehand, so creating it on screen is not part of the
// figure.
void firstPage(const QString& pdf, double dpi, int runs)
{
    std::vector<double> reference, ours;
    for (int run = 0; run < runs; ++run) {
        // The trailing "1" limits mutool to the first page, so its time is for opening the file
        // and drawing that page.
        reference.push_back(runMutool({QStringLiteral("draw"), QStringLiteral("-r"), QString::number(dpi * 0.8),
                                       QStringLiteral("-c"), QStringLiteral("rgba"), pdf, QStringLiteral("1")}));
        DocumentWidget viewer;
        viewer.resize(520, 700);
        viewer.show();
        waitMs(100);
        auto* column = viewer.findChild<SequentialPageWidget*>();
        QEventLoop loop;
        QElapsedTimer timer;
        double shown = -1.0;
        // Connected before openPdf() so that an early signal is not missed. The loop is the
        // context object, so the connection ends with it, before the viewer is destroyed.
        QObject::connect(column, &SequentialPageWidget::updatePdfInfo, &loop, [&] {
            // Only the first signal sets the time; a later one must not overwrite it.
            if (shown < 0)
                shown = timer.nsecsElapsed() / 1e6;
            loop.quit();
        });
        // Ends the wait after 10 seconds, so a run whose signal does not come cannot hang the
        // benchmark.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        timer.start();
        viewer.openPdf(pdf);
        loop.exec();
        ours.push_back(shown);
    }
    std::printf("\n3. First page shown: from DocumentWidget::openPdf to the paint that draws page 1's image (the\n"
                "   viewer 520 x 700 on screen) against the wall time of `mutool draw -r %.0f -c rgba FILE 1`\n"
                "   (opening the file and rendering page 1 alone); best of %d runs.\n"
                "   mutool %.1f ms (median %.1f)   viewer %.1f ms (median %.1f)   ratio %.2f (target 2)\n",
                dpi * 0.8, runs, best(reference), median(reference), best(ours), median(ours),
                best(ours) / best(reference));
}

// Scrolls the whole document twice in the same viewer and reports how long single events held up
// the GUI thread, then how memory moved. The second pass visits the same pages, so growth between
// the two readings shows memory kept beyond what the first pass needed.
void scrolling(const QString& pdf, StallWatchApplication& app)
{
    DocumentWidget viewer;
    viewer.resize(520, 700);
    viewer.show();
    waitMs(200);
    viewer.openPdf(pdf);
    waitMs(300);
    QScrollBar* bar = viewer.findChild<PdfReaderWidget*>()->scrollArea()->verticalScrollBar();
    // Limits the separate paint figure to the page column; the longest-event figure is still taken
    // over the thread's events.
    app.watchPaintsOf(viewer.findChild<SequentialPageWidget*>());
    const int step = 120;

    // One trip from top to bottom. Returns the longest event in milliseconds and writes the other
    // three figures through the pointers.
    auto pass = [&](double* longestGap, double* longestPaint, double* longestCpu) {
        bar->setValue(0);
        waitMs(300);
        // Reset only after the jump to the top has had 300 ms to settle; otherwise the repaint it
        // causes could be reported as the longest event of the scroll.
        app.resetLongest();
        QEventLoop loop;
        QTimer frame;
        // A precise timer keeps the ticks to the millisecond, so a long gap points to a busy
        // thread rather than to timer tolerance.
        frame.setTimerType(Qt::PreciseTimer);
        frame.setInterval(16);
        QElapsedTimer sinceLast;
        *longestGap = 0.0;
        QObject::connect(&frame, &QTimer::timeout, &loop, [&] {
            // The first tick has no predecessor and only starts the clock. An undisturbed gap is
            // about 16 ms, so 40 ms means a tick came some 24 ms late.
            if (sinceLast.isValid())
                *longestGap = std::max(*longestGap, sinceLast.nsecsElapsed() / 1e6);
            sinceLast.restart();
            // Tested before the step, so the last move is followed by one more tick and its cost
            // is still measured. The scroll bar clamps to its maximum: with 1000 it goes from 960
            // to 1000, and the next tick ends the pass.
            if (bar->value() >= bar->maximum()) {
                loop.quit();
                return;
            }
            bar->setValue(bar->value() + step);
        });
        frame.start();
        loop.exec();
        frame.stop();
        // The figures are read before the wait below, so renders that finish after the scrolling
        // do not count towards them.
        const double longest = app.longestMs();
        *longestPaint = app.longestPaintMs();
        *longestCpu = app.longestCpuMs();
        // Let the last renders land before memory is read.
        waitMs(1500);
        return longest;
    };

    // The earlier sections ran in this same process, so the absolute value includes whatever they
    // left behind; the comparison that counts is second against first.
    const double before = residentMiB();
    double gap1 = 0.0, gap2 = 0.0, paint1 = 0.0, paint2 = 0.0, cpu1 = 0.0, cpu2 = 0.0;
    const double stall1 = pass(&gap1, &paint1, &cpu1);
    const double first = residentMiB();
    const double stall2 = pass(&gap2, &paint2, &cpu2);
    const double second = residentMiB();
    std::printf("\n4. Scrolling all %d pages top to bottom, %d pixels every 16 ms (viewer 520 x 700 on screen, renders\n"
                "   as they come): the longest time one event of the GUI thread's loop took (nested events count\n"
                "   with their cause; a repaint includes handing the picture to the window system) in wall time and\n"
                "   the most processor time the GUI thread spent on one event (wall time beyond it is time the\n"
                "   thread waited or was not scheduled), the longest paint of the page column alone, and the\n"
                "   longest gap between two 16-ms frame ticks. Load average at the end: %s.\n"
                "   first pass: longest event %.1f ms wall, %.1f ms processor (page column's paint %.1f ms), "
                "longest frame gap %.1f ms\n"
                "   second pass: longest event %.1f ms wall, %.1f ms processor (page column's paint %.1f ms), "
                "longest frame gap %.1f ms\n"
                "   (target: longest event under 16 ms)\n",
                BenchPdf::kPages, step, qPrintable(loadAverage()), stall1, cpu1, paint1, gap1, stall2, cpu2, paint2,
                gap2);
    std::printf("\n5. Resident memory (/proc/self/statm) of this process: after opening %.1f MiB, after the first\n"
                "   pass %.1f MiB, after the second pass %.1f MiB: second / first = %.3f (target at most 1.10)\n",
                before, first, second, second / first);
}

}  // namespace

int main(int argc, char* argv[])
{
    // This application class takes the place of a plain QApplication because scrolling() reads its
    // event, paint and processor times.
    StallWatchApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs per figure."), QStringLiteral("n"),
                                        QStringLiteral("5"));
    const QCommandLineOption pdfOption(QStringLiteral("pdf"), QStringLiteral("Another PDF file (its first 70 pages)."),
                                       QStringLiteral("file"));
    parser.addOptions({runsOption, pdfOption});
    parser.process(app);
    // Text that is not a number converts to 0, and this raises it to 1. The averages and best
    // times need at least one run.
    const int runs = qMax(1, parser.value(runsOption).toInt());

    g_mutool = QStandardPaths::findExecutable(QStringLiteral("mutool"));
    if (g_mutool.isEmpty()) {
        std::fprintf(stderr, "mutool is missing (package mupdf-tools, see scripts/install-deps.sh)\n");
        return 2;
    }
    // Holds the generated PDF and removes it when it goes out of scope, so it has to live until
    // the last section has finished.
    QTemporaryDir dir;
    QString pdf = parser.value(pdfOption);
    if (pdf.isEmpty()) {
        pdf = dir.filePath(QStringLiteral("course-ware.pdf"));
        if (!BenchPdf::write(pdf)) {
            std::fprintf(stderr, "cannot write the benchmark's PDF\n");
            return 2;
        }
    }
    // The primary screen is known only once the application object exists. This DPI sets the scale
    // for both renderers in sections 1 and 3.
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    std::printf("Course-ware viewer benchmark: %s (%lld bytes), platform %s, logical DPI %.0f, zoom 0.8, %d runs, "
                "load average %s\n",
                qPrintable(pdf), QFile(pdf).size(), qPrintable(QGuiApplication::platformName()), dpi, runs,
                qPrintable(loadAverage()));

    perPage(pdf, dpi, runs);
    opening(pdf, runs);
    firstPage(pdf, dpi, runs);
    scrolling(pdf, app);
    return 0;
}
