#pragma once

#include "TestWaits.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Lets a held device call go if the code under test waits for it, so that
// such a fault ends the test with a failure instead of a hang. A passing
// run never waits here: finish() is called as soon as the code returned.
class HeldCallWatchdog
{
public:
    static constexpr int kPatienceMs = WaitLimitMs(5000);

    explicit HeldCallWatchdog(std::function<void()> release)
        : m_thread([this, release] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_cv.wait_for(lock, std::chrono::milliseconds(kPatienceMs), [this] { return m_done; })) {
                m_fired = true;
                lock.unlock();
                release();
            }
        })
    {
    }
    ~HeldCallWatchdog() { finish(); }
    HeldCallWatchdog(const HeldCallWatchdog &) = delete;
    HeldCallWatchdog &operator=(const HeldCallWatchdog &) = delete;

    // True when the watchdog had to let the call go.
    bool finish()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
            m_cv.notify_all();
        }
        if (m_thread.joinable())
            m_thread.join();
        return m_fired;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};
