#pragma once

#include "platform/ExclusiveLock.h"
#include "platform/HidPort.h"
#include "platform/ReportWriter.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

struct hid_device_;

// The real device through hidapi's hidraw backend.
//
// hidapi cannot bound a write or wake a blocked call, and closing a handle
// that another thread is using is a use-after-free. So: reads run in short
// hid_read_timeout slices that look at the wake and close flags; writes run
// on the port's ReportWriter while the caller waits with its own limit;
// and the handle is closed only after every call on it has returned.
class HidapiPort : public HidPort
{
public:
    // Length of one hid_read_timeout slice: the longest a wake or a close
    // waits for a read to notice it.
    static constexpr int kReadSliceMs = 10;

    HidapiPort() = default;
    ~HidapiPort() override;
    HidapiPort(const HidapiPort &) = delete;
    HidapiPort &operator=(const HidapiPort &) = delete;

    QList<HidDeviceInfo> enumerate() override;
    bool open(const QString &path) override;
    bool isOpen() const override;
    void close() override;
    Result writeReport(const quint8 *report, int timeoutMs) override;
    Result readReport(quint8 *report, int timeoutMs) override;
    void drain() override;
    void wake() override;

private:
    bool beginCall(std::unique_lock<std::mutex> &lock);
    void endCall(std::unique_lock<std::mutex> &lock);

    hid_device_ *m_dev = nullptr;
    ExclusiveLock m_lock;

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_closing = false;
    int m_callsInProgress = 0;
    std::atomic<bool> m_closingFlag{false};
    std::atomic<bool> m_wakePending{false};

    // hidapi keeps per-device error text that its calls free and replace,
    // so no two calls on one handle may overlap.
    std::timed_mutex m_hidCall;

    std::unique_ptr<ReportWriter> m_writer;
};
