#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

// The learning seconds between the lesson window's ticks, on the monotonic clock: a change of the
// time of day or a suspend of the computer adds nothing. The first tick after a reset only sets
// the base; each later tick gives the whole seconds since the tick before it, the part of a second
// left over carried to the next one.
class LearnTimeCounter
{
public:
    void reset();
    qint64 tick();
    bool isCounting() const { return m_clock.isValid(); }

private:
    QElapsedTimer m_clock;
    qint64 m_lastMs = 0;
    qint64 m_carryMs = 0;
};
