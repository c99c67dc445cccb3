#pragma once

#include <QApplication>

// The application object of the benchmark: it times every event the GUI thread handles at the
// top of its event loop (nested deliveries count with the event that caused them), so that the
// longest stall of the loop can be read back.
class StallWatchApplication : public QApplication
{
public:
    StallWatchApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    void resetLongest();
    // The longest time one top-level event took since the last reset, in milliseconds.
    double longestMs() const { return m_longestNs / 1e6; }

private:
    int m_depth = 0;
    qint64 m_longestNs = 0;
};
