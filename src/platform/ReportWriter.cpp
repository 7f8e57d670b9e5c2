/*
 * Runs each report write on a thread of its own while the caller waits on a condition variable
 * with its own deadline. Callers and the thread share one State: a single buffer slot, a counter
 * seq raised for each queued report, and doneSeq, the last report the thread finished. write()
 * first waits for any earlier report, then fills the slot and waits for its own number.
 */
#include "platform/ReportWriter.h"

#include "platform/CloseSignalMask.h"

#include <condition_variable>
#include <cstring>
#include <mutex>

struct ReportWriter::State
{
    explicit State(WriteFn fn) : write(std::move(fn)) {}

    // A write counts as finished once the thread has recorded its number and nothing is queued:
    // report 3 is done when doneSeq reaches 3.
    bool finished(quint64 seq) const { return doneSeq >= seq && !queued; }

    WriteFn write;
    std::mutex mutex;
    std::condition_variable cv;
    bool stopping = false;
    bool queued = false;
    bool writing = false;
    quint64 seq = 0;
    quint64 doneSeq = 0;
    int result = 0;
    quint8 buffer[HidPort::kReportSize] = {};
};

ReportWriter::ReportWriter(WriteFn write)
    : m_state(std::make_shared<State>(std::move(write)))
{
    // Close signals are the main thread's: a write here must not be cut
    // short, so the thread is born blocking them.
    const CloseSignalsBlocked blocked;
    // The thread keeps its own shared_ptr to the state, so a detached thread still works on live
    // memory after this object is gone.
    m_thread = std::thread([state = m_state] { run(state); });
}

ReportWriter::~ReportWriter()
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_state->stopping = true;
    m_state->cv.notify_all();
    if (m_state->writing) {
        // Joining would mean waiting for the device. The thread holds the
        // state and the write function until the write returns, then ends.
        m_thread.detach();
        return;
    }
    lock.unlock();
    m_thread.join();
}

HidPort::Result ReportWriter::waitFor(State &s, std::unique_lock<std::mutex> &lock, quint64 seq,
                                      std::chrono::steady_clock::time_point deadline, std::atomic<bool> &wake)
{
    for (;;) {
        if (s.stopping)
            return HidPort::Result::Error;
        if (s.finished(seq))
            return HidPort::Result::Ok;
        if (wake.exchange(false))
            return HidPort::Result::Woken;
        // A timeout counts only while the write is still unfinished and no stop has come in;
        // otherwise the next pass returns Ok or Error.
        if (s.cv.wait_until(lock, deadline) == std::cv_status::timeout && !s.finished(seq) && !s.stopping)
            return HidPort::Result::Timeout;
    }
}

HidPort::Result ReportWriter::write(const quint8 *report, int timeoutMs, std::atomic<bool> &wake)
{
    State &s = *m_state;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(qMax(0, timeoutMs));
    std::unique_lock<std::mutex> lock(s.mutex);
    // An earlier write that timed out may still be with the device.
    HidPort::Result result = waitFor(s, lock, s.seq, deadline, wake);
    if (result != HidPort::Result::Ok)
        return result;
    std::memcpy(s.buffer, report, HidPort::kReportSize);
    s.queued = true;
    const quint64 seq = ++s.seq;
    s.cv.notify_all();
    result = waitFor(s, lock, seq, deadline, wake);
    if (result == HidPort::Result::Ok && s.result < 0)
        result = HidPort::Result::Error;
    return result;
}

void ReportWriter::notify()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->cv.notify_all();
}

void ReportWriter::stop()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->stopping = true;
    m_state->cv.notify_all();
}

void ReportWriter::run(const std::shared_ptr<State> &state)
{
    State &s = *state;
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        s.cv.wait(lock, [&s] { return s.queued || s.stopping; });
        if (s.stopping)
            break;
        quint8 report[HidPort::kReportSize];
        std::memcpy(report, s.buffer, sizeof(report));
        const quint64 seq = s.seq;
        s.queued = false;
        s.writing = true;
        lock.unlock();
        // The report was copied out and the lock is released, so write(), stop() and notify() are
        // not held up while the device blocks.
        const int written = s.write(report, HidPort::kReportSize);
        lock.lock();
        s.writing = false;
        s.result = written;
        s.doneSeq = seq;
        s.cv.notify_all();
    }
}
