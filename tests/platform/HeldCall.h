#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// A device call that, once entered, hangs until the test lets it go: a
// write the device never finishes, or a read that hears no wake.
class HeldCall
{
public:
    // Called by the held call: returns once release() was called.
    void hold()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_entered = true;
        m_cv.notify_all();
        m_cv.wait(lock, [this] { return m_released; });
    }
    // Waits until a call is held, at most ms.
    bool waitEntered(int ms)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_entered; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_entered = false;
    bool m_released = false;
};
