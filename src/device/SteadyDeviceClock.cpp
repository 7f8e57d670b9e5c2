/*
 * Monotonic device clock: microseconds since construction from an elapsed timer, blocking
 * millisecond sleeps, and one shared instance.
 */
#include "device/SteadyDeviceClock.h"

#include <QThread>

SteadyDeviceClock::SteadyDeviceClock()
{
    m_timer.start();
}

qint64 SteadyDeviceClock::nowUs()
{
    return m_timer.nsecsElapsed() / 1000;
}

void SteadyDeviceClock::sleepMs(int ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

SteadyDeviceClock *SteadyDeviceClock::instance()
{
    static SteadyDeviceClock clock;
    return &clock;
}
