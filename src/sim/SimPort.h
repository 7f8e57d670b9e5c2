#pragma once

#include "platform/HidPort.h"

#include <atomic>
#include <memory>
#include <mutex>

class SimDevice;

// A port onto one simulated device of the registry. Like the real port it
// opens a path exclusively; the device's state stays in the registry.
class SimPort : public HidPort
{
public:
    SimPort() = default;
    ~SimPort() override;
    SimPort(const SimPort &) = delete;
    SimPort &operator=(const SimPort &) = delete;

    QList<HidDeviceInfo> enumerate() override;
    bool open(const QString &path) override;
    bool isOpen() const override;
    void close() override;
    Result writeReport(const quint8 *report, int timeoutMs) override;
    Result readReport(quint8 *report, int timeoutMs) override;
    void drain() override;
    void wake() override;

    // The device this port has open, for tests; nullptr when closed.
    SimDevice *device() const;

private:
    std::shared_ptr<SimDevice> current() const;

    mutable std::mutex m_mutex;
    std::shared_ptr<SimDevice> m_device;
    std::atomic<bool> m_wake{false};
};
