/*
 * Gives the simulator its time, from the test's functions when set and from steady_clock
 * otherwise; both functions are copied under the mutex and called outside it.
 */
#include "sim/SimClock.h"

#include <chrono>

void SimClock::setVirtual(NowFn now, WaitFn wait)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now = std::move(now);
    m_wait = std::move(wait);
}

void SimClock::setReal()
{
    setVirtual({}, {});
}

bool SimClock::isVirtual() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return bool(m_now);
}

qint64 SimClock::nowUs() const
{
    NowFn now;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        now = m_now;
    }
    if (now)
        return now() * 1000;
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SimClock::virtualWait(qint64 us) const
{
    WaitFn wait;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        wait = m_wait;
    }
    // Rounds up to whole milliseconds: 1500 us waits 2 ms and 1 us waits 1 ms, while zero or
    // negative spans do not wait.
    if (wait && us > 0)
        wait(int((us + 999) / 1000));
}
