#pragma once

#include <QtGlobal>

// Decides, on each progress tick of a player window on the own engine, the whole second to show
// and whether the clip has reached its end. The engine itself never ends a file at its natural
// end: the window does, when the shown second reaches the clip's length, or when the engine has
// run out of input while playing and its clock has stood still for five ticks (a clock that stops
// short of the length, a still picture, a file cut short, a clip of unknown length).
class ClipEndWatch
{
public:
    struct Tick
    {
        qint64 position; // whole seconds
        bool ended;
    };

    // clock: the engine's play clock (s); playing, inputEnded: its state and end-of-input flag;
    // durationUs: its container duration; totalSeconds: the length the window shows.
    Tick next(double clock, bool playing, bool inputEnded, qint64 durationUs, qint64 totalSeconds);
    // A new clip, or a clip that ended: count afresh from position 0.
    void reset();

    static const int kStillTicks = 5;

private:
    qint64 m_position = 0;
    int m_stillTicks = 0;
};
