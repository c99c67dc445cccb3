#include "ZebPlayer/windows/clipendwatch.h"

#include <cmath>

ClipEndWatch::Tick ClipEndWatch::next(double clock, bool playing, bool inputEnded, qint64 durationUs,
                                      qint64 totalSeconds)
{
    qint64 position = std::isfinite(clock) && clock > 0 ? qint64(clock) : 0;
    const bool atEnd = playing && inputEnded;
    bool stoodAtEnd = false;
    // A clock standing at 0 counts only once the input has ended: a clip that is still starting
    // stands there too.
    if (position == m_position && (position != 0 || atEnd)) {
        ++m_stillTicks;
        // Counted on while paused, so a clip paused at its last picture still ends once resumed.
        if (m_stillTicks >= kStillTicks && atEnd) {
            const qint64 duration = durationUs / 1000000;
            if (duration > 0)
                position = duration;
            m_stillTicks = 0;
            stoodAtEnd = true;
        }
    } else {
        m_stillTicks = 0;
    }
    m_position = position;
    return Tick{position, stoodAtEnd || (position > 0 && position == totalSeconds)};
}

void ClipEndWatch::reset()
{
    m_position = 0;
    m_stillTicks = 0;
}
