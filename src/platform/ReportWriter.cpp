#include "platform/ReportWriter.h"

#include <cstring>

ReportWriter::ReportWriter(WriteFn write)
    : m_write(std::move(write))
    , m_thread(&ReportWriter::run, this)
{
}

ReportWriter::~ReportWriter()
{
    stop();
}

bool ReportWriter::finished(quint64 seq) const
{
    return m_doneSeq >= seq && !m_queued;
}

HidPort::Result ReportWriter::waitFor(std::unique_lock<std::mutex> &lock, quint64 seq,
                                      std::chrono::steady_clock::time_point deadline, std::atomic<bool> &wake)
{
    for (;;) {
        if (m_stopping)
            return HidPort::Result::Error;
        if (finished(seq))
            return HidPort::Result::Ok;
        if (wake.exchange(false))
            return HidPort::Result::Woken;
        if (m_cv.wait_until(lock, deadline) == std::cv_status::timeout && !finished(seq) && !m_stopping)
            return HidPort::Result::Timeout;
    }
}

HidPort::Result ReportWriter::write(const quint8 *report, int timeoutMs, std::atomic<bool> &wake)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(qMax(0, timeoutMs));
    std::unique_lock<std::mutex> lock(m_mutex);
    // An earlier write that timed out may still be with the device.
    HidPort::Result result = waitFor(lock, m_seq, deadline, wake);
    if (result != HidPort::Result::Ok)
        return result;
    std::memcpy(m_buffer, report, HidPort::kReportSize);
    m_queued = true;
    const quint64 seq = ++m_seq;
    m_cv.notify_all();
    result = waitFor(lock, seq, deadline, wake);
    if (result == HidPort::Result::Ok && m_result < 0)
        result = HidPort::Result::Error;
    return result;
}

void ReportWriter::notify()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cv.notify_all();
}

void ReportWriter::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_cv.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
}

void ReportWriter::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [this] { return m_queued || m_stopping; });
        if (m_stopping)
            break;
        quint8 report[HidPort::kReportSize];
        std::memcpy(report, m_buffer, sizeof(report));
        const quint64 seq = m_seq;
        m_queued = false;
        lock.unlock();
        const int written = m_write(report, HidPort::kReportSize);
        lock.lock();
        m_result = written;
        m_doneSeq = seq;
        m_cv.notify_all();
    }
}
