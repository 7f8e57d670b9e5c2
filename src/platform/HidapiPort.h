#pragma once

#include "platform/HidPort.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class HidapiBackend;
class ReportWriter;

// The real device through hidapi's hidraw backend.
//
// hidapi cannot bound a write or wake a blocked call, and closing a handle
// that another thread is using is a use-after-free. So: reads run in short
// hid_read_timeout slices that look at the wake and close flags; writes run
// on the port's ReportWriter while the caller waits with its own limit;
// and the handle is closed only once no call uses it. close() never waits
// for the device: a write the device still holds keeps the handle (and the
// exclusive lock on the node), which the writer closes when that write returns.
class HidapiPort : public HidPort
{
public:
    // Length of one hid_read_timeout slice: the longest a wake or a close
    // waits for a read to notice it.
    static constexpr int kReadSliceMs = 10;

    explicit HidapiPort(std::shared_ptr<HidapiBackend> backend = {});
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
    struct Handle;

    std::shared_ptr<Handle> beginCall();
    void endCall();

    std::shared_ptr<HidapiBackend> m_backend;

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::shared_ptr<Handle> m_handle;
    std::unique_ptr<ReportWriter> m_writer;
    bool m_closing = false;
    int m_callsInProgress = 0;
    std::atomic<bool> m_closingFlag{false};
    std::atomic<bool> m_wakePending{false};
};
