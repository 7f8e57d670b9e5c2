/*
 * Implements HidapiBackend in memory for the port tests: opens hand out one handle, writes are
 * recorded and can be held, reads take queued reports or fail on demand, and closes are counted.
 * One mutex and one condition variable guard every field and wake every waiter, whether it waits
 * for a held write, for its release or for input. Writes and reads bracket themselves with enter
 * and leave, so close can record whether it ran while one of them was still inside.
 */
#include "FakeHidapi.h"

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

// Any non-null pointer serves as the handle: the fake never looks behind it.
hid_device_ *fakeHandle(FakeHidapi *owner)
{
    // Every open returns the same handle, which is the fake's own address.
    return reinterpret_cast<hid_device_ *>(owner);
}

}   // namespace

void FakeHidapi::holdWrites()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hold = true;
}

void FakeHidapi::releaseWrites()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hold = false;
    m_cv.notify_all();
}

bool FakeHidapi::waitForHeldWrite(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // m_heldWrites only grows, so a write held earlier in the test also satisfies this wait.
    return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_heldWrites > 0; });
}

void FakeHidapi::queueInput(const QByteArray &report)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_input.append(report);
    m_cv.notify_all();
}

void FakeHidapi::failReads(int count, int error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failingReads = count;
    m_readError = error;
}

int FakeHidapi::openHandles() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
}

int FakeHidapi::closes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closes;
}

bool FakeHidapi::closedUnderCall() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closedUnderCall;
}

QList<QByteArray> FakeHidapi::written() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_written;
}

QList<HidDeviceInfo> FakeHidapi::enumerate()
{
    return {};
}

bool FakeHidapi::isHidrawNode(int fd)
{
    // Any non-negative descriptor counts as a hidraw node.
    return fd >= 0;
}

hid_device_ *FakeHidapi::openPath(const QByteArray &)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_open;
    return fakeHandle(this);
}

void FakeHidapi::enter()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_callsInProgress;
}

void FakeHidapi::leave()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_callsInProgress;
}

int FakeHidapi::write(hid_device_ *, const quint8 *data, int length)
{
    // Counted before the write is held, so a close during a held write sets m_closedUnderCall.
    enter();
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_hold) {
            ++m_heldWrites;
            m_cv.notify_all();
            // The wait gives up the mutex, so releaseWrites can take it and the other accessors
            // keep working.
            m_cv.wait(lock, [this] { return !m_hold; });
        }
        m_written.append(QByteArray(reinterpret_cast<const char *>(data), length));
    }
    leave();
    return length;
}

int FakeHidapi::readTimeout(hid_device_ *, quint8 *data, int length, int timeoutMs)
{
    enter();
    int n = 0;
    int error = 0;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Each failing read uses up one of the count set by failReads.
        if (m_failingReads > 0) {
            --m_failingReads;
            error = m_readError;
        }
    }
    if (error != 0) {
        leave();
        errno = error;
        return -1;
    }
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // If nothing is queued before timeoutMs runs out, the read returns 0 bytes.
        m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_input.isEmpty(); });
        if (!m_input.isEmpty()) {
            const QByteArray report = m_input.takeFirst();
            // A report longer than the buffer is cut to length, and the rest of it is dropped.
            n = qMin(length, int(report.size()));
            std::memcpy(data, report.constData(), size_t(n));
        }
    }
    leave();
    return n;
}

void FakeHidapi::close(hid_device_ *)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // m_open and m_closes are updated even when the close is flagged.
    if (m_callsInProgress > 0)
        m_closedUnderCall = true;
    --m_open;
    ++m_closes;
}
