#pragma once

#include <QAtomicInt>
#include <QFuture>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

// The link to the separate updater program: the client starts it detached and then talks to it
// only through the first byte (the state byte) of the 128-byte shared segment "update".

// The monitor's report in its status cell.
enum UpdateMonitorStatus : int {
    UpdateMonitorIdle = 0,
    UpdaterStarted = 1,      // the updater was started
    UpdaterStartFailed = 2,  // it could not be started (missing, not executable, ...)
    UpdateSegmentLost = 3,   // the state byte could not be read
};

// The user's answer to the prompt, written into the answer cell (0 while unanswered).
enum UpdatePromptAnswer : int {
    UpdatePromptUnanswered = 0,
    UpdateLater = 0xF0,  // keep the client, update another time
    UpdateNow = 0xF1,    // close the client and update now
};

// A value shared by the monitor and its caller. Both hold a reference, so either may go away
// first: the monitor never writes through a pointer that is gone.
using UpdateCell = QSharedPointer<QAtomicInt>;

// Asks the user, on the monitor's thread, whether to close the client and update now. It gets the
// title, the main text and the question, must return at once and arrange that the answer
// (UpdateLater or UpdateNow) is stored in `answer` later.
using UpdatePrompt = void (*)(const QStringList& texts, const UpdateCell& answer);

// Starts updateMonitor() on the global thread pool and returns at once. The future only tells
// when the monitor has ended.
QFuture<void> startUpdateMonitor(const QString& program, const QStringList& arguments,
                                 const UpdateCell& status, UpdatePrompt prompt);
// Ends a monitor in its second phase at its next poll; a monitor still waiting for the updater to
// get ready is not affected.
void stopUpdateMonitor();
// The monitor itself: starts the updater, waits for it to get ready, answers it and acts on what
// it reports. It also ends when the updater program has ended and nothing is left to act on, and
// at once when the application object is being destroyed.
void updateMonitor(const QString& program, const QStringList& arguments, const UpdateCell& status,
                   UpdatePrompt prompt);
// The monitor flag: set from program start and by startUpdateMonitor(), cleared by
// stopUpdateMonitor() and by a monitor that ends its second phase or loses the segment.
bool updateMonitorFlag();

// The segment's key, "update". Tests give their own so that runs side by side do not meet.
QString updateSegmentKey();
void setUpdateSegmentKey(const QString& key);
