#include "bench/lesson/stallwatchapplication.h"

#include <QElapsedTimer>
#include <QThread>

StallWatchApplication::StallWatchApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool StallWatchApplication::notify(QObject* receiver, QEvent* event)
{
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
    QElapsedTimer timer;
    timer.start();
    const bool handled = QApplication::notify(receiver, event);
    m_longestNs = qMax(m_longestNs, timer.nsecsElapsed());
    --m_depth;
    return handled;
}

void StallWatchApplication::resetLongest()
{
    m_longestNs = 0;
    m_longestPaintNs = 0;
}
