/*
 * Turns elapsed milliseconds into whole seconds without losing the remainder.
 */
#include "lesson/learntimecounter.h"

void LearnTimeCounter::reset()
{
    m_clock.invalidate();
    m_lastMs = 0;
    m_carryMs = 0;
}

qint64 LearnTimeCounter::tick()
{
    if (!m_clock.isValid()) {
        m_clock.start();
        m_lastMs = 0;
        m_carryMs = 0;
        return 0;
    }
    const qint64 now = m_clock.elapsed();
    // With 300 carried, 1800 more make 2100: 2 seconds, 100 carried.
    const qint64 elapsed = now - m_lastMs + m_carryMs;
    m_lastMs = now;
    m_carryMs = elapsed % 1000;
    return elapsed / 1000;
}
