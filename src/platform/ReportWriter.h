#pragma once

#include "platform/HidPort.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Runs a blocking report write on a thread of its own, so the caller can
// wait for it with a time limit: hidapi's write has none, and a device that
// stops taking reports must not hold the protocol worker past its limit.
class ReportWriter
{
public:
    // The blocking write; returns the bytes written or a negative value.
    using WriteFn = std::function<int(const quint8 *report, int length)>;

    explicit ReportWriter(WriteFn write);
    ~ReportWriter();
    ReportWriter(const ReportWriter &) = delete;
    ReportWriter &operator=(const ReportWriter &) = delete;

    // Ok once the write returned success, Error when it failed or the
    // writer stopped, Timeout when it has not returned within timeoutMs (it
    // goes on; a later write first waits for it), Woken when wake was set.
    HidPort::Result write(const quint8 *report, int timeoutMs, std::atomic<bool> &wake);
    // Lets a caller waiting in write() look at its wake flag again.
    void notify();
    // Callers waiting in write() return Error; returns once a write still
    // in progress has returned. The writer takes no further reports.
    void stop();

private:
    bool finished(quint64 seq) const;
    HidPort::Result waitFor(std::unique_lock<std::mutex> &lock, quint64 seq,
                            std::chrono::steady_clock::time_point deadline, std::atomic<bool> &wake);
    void run();

    WriteFn m_write;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_stopping = false;
    bool m_queued = false;
    quint64 m_seq = 0;
    quint64 m_doneSeq = 0;
    int m_result = 0;
    quint8 m_buffer[HidPort::kReportSize] = {};
    std::thread m_thread;
};
