#pragma once

#include <QtGlobal>

#include <functional>
#include <mutex>

// The simulated device's sense of time. Real by default; a test that runs
// the protocol in virtual time hands in its own clock and sleeper, and every
// wait of the device (latency, stalls, reads with nothing to answer) then
// becomes a call of that sleeper instead of a real wait.
class SimClock
{
public:
    using NowFn = std::function<qint64()>;        // milliseconds
    using WaitFn = std::function<void(int ms)>;

    void setVirtual(NowFn now, WaitFn wait);
    void setReal();
    bool isVirtual() const;

    qint64 nowUs() const;
    // Virtual time only: passes ms to the test's sleeper.
    void virtualWait(qint64 us) const;

private:
    mutable std::mutex m_mutex;
    NowFn m_now;
    WaitFn m_wait;
};
