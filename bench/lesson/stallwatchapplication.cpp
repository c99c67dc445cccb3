/*
 * Wraps Qt's event delivery in a wall clock and a thread CPU clock and keeps the largest values
 * until resetLongest() clears them.
 */
#include "bench/lesson/stallwatchapplication.h"

#include <QElapsedTimer>
#include <QThread>

#include <ctime>

namespace {

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

StallWatchApplication::StallWatchApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool StallWatchApplication::notify(QObject* receiver, QEvent* event)
{
    // Qt usually delivers paints nested inside an update event, so this test comes before the
    // depth check, which would pass them on untimed.
    if (receiver == m_watched && event->type() == QEvent::Paint) {
        QElapsedTimer paint;
        paint.start();
        const bool handled = QApplication::notify(receiver, event);
        m_longestPaintNs = qMax(m_longestPaintNs, paint.nsecsElapsed());
        return handled;
    }
    // Only the GUI thread's own loop; nested deliveries count with the event that caused them.
    if (m_depth > 0 || QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    ++m_depth;
    const qint64 cpuBefore = threadCpuNs();
    QElapsedTimer timer;
    timer.start();
    const bool handled = QApplication::notify(receiver, event);
    m_longestNs = qMax(m_longestNs, timer.nsecsElapsed());
    m_longestCpuNs = qMax(m_longestCpuNs, threadCpuNs() - cpuBefore);
    --m_depth;
    return handled;
}

// Called from inside a timed handler, it does not discard that event: its full time is recorded
// once the handler returns.
void StallWatchApplication::resetLongest()
{
    m_longestNs = 0;
    m_longestCpuNs = 0;
    m_longestPaintNs = 0;
}
