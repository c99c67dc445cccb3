#pragma once

#include <QApplication>

// The application object of the benchmark: it times every event the GUI thread handles at the
// top of its event loop (nested deliveries count with the event that caused them), so that the
// longest stall of the loop can be read back, and apart from that the paints of one widget.
class StallWatchApplication : public QApplication
{
public:
    StallWatchApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    void resetLongest();
    // The longest time one top-level event took since the last reset, in milliseconds: as wall
    // time, and as processor time of the GUI thread (what it did itself, without the time it
    // waited or was not scheduled).
    double longestMs() const { return m_longestNs / 1e6; }
    double longestCpuMs() const { return m_longestCpuNs / 1e6; }
    // The longest paint of the watched widget since the last reset, in milliseconds.
    void watchPaintsOf(QObject* widget) { m_watched = widget; }
    double longestPaintMs() const { return m_longestPaintNs / 1e6; }

private:
    int m_depth = 0;
    qint64 m_longestNs = 0;
    qint64 m_longestCpuNs = 0;
    QObject* m_watched = nullptr;
    qint64 m_longestPaintNs = 0;
};
