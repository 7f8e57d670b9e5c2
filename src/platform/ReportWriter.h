#pragma once

#include "platform/HidPort.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Runs a blocking report write on a thread of its own, so the caller can
// wait for it with a time limit: hidapi's write has none, and a device that
// stops taking reports must not hold the protocol worker past its limit.
//
// Nothing here ever waits for the device. A write the device is still
// holding when the writer is destroyed keeps the write function, and with
// it whatever the function holds (the handle), until it returns; the
// writer's thread then lets go of it and ends.
class ReportWriter
{
public:
    // The blocking write; returns the bytes written or a negative value.
    using WriteFn = std::function<int(const quint8 *report, int length)>;

    explicit ReportWriter(WriteFn write);
    // Stops and returns at once; an idle thread is joined, one inside a
    // write ends by itself when the write returns.
    ~ReportWriter();
    ReportWriter(const ReportWriter &) = delete;
    ReportWriter &operator=(const ReportWriter &) = delete;

    // Ok once the write returned success, Error when it failed or the
    // writer stopped, Timeout when it has not returned within timeoutMs (it
    // goes on; a later write first waits for it), Woken when wake was set.
    HidPort::Result write(const quint8 *report, int timeoutMs, std::atomic<bool> &wake);
    // Lets a caller waiting in write() look at its wake flag again.
    void notify();
    // Callers waiting in write() return Error; the writer takes no further
    // reports. Returns at once.
    void stop();

private:
    struct State;
    static void run(const std::shared_ptr<State> &state);
    static HidPort::Result waitFor(State &s, std::unique_lock<std::mutex> &lock, quint64 seq,
                                   std::chrono::steady_clock::time_point deadline, std::atomic<bool> &wake);

    // Shared with the writer's thread, which may outlive this object.
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};
