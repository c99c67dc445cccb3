#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class SingleApplication;
class StartupChain;

// Runs the start-up chain as main does: builds it, runs the application's event loop and
// destroys it afterwards. While the loop runs, `step` is called every 50 ms (also inside a modal
// box's loop); it may look at and act on the windows and returns true when the test has seen
// what it waited for, which ends the loop. Records every top-level window shown, in order.
class ChainRun : public QObject
{
    Q_OBJECT
public:
    enum End { Settled, Quit, TimedOut };

    explicit ChainRun(SingleApplication& app);
    ~ChainRun() override;

    // `built` runs once, right after the chain exists and before the event loop starts.
    End run(const std::function<bool(StartupChain&)>& step, int timeoutMs = 30000,
            const std::function<void(StartupChain&)>& built = {});

    // Object names of the top-level windows shown during the run, in order.
    QStringList shown() const { return m_shown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SingleApplication& m_app;
    QStringList m_shown;
};

// A visible message box's title, main text and yes-button text; empty when none is shown.
QStringList visibleMessageBox();
// Presses the yes button of the visible message box; false when there is none.
bool answerMessageBox();
