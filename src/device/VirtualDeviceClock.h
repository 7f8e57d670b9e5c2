#pragma once

#include "device/DeviceClock.h"

#include <atomic>

// Virtual time for the worker and the simulated devices: every sleep moves
// it on at once, nothing waits for real. Tests and benchmarks run the
// protocol's time limits with it.
class VirtualDeviceClock : public DeviceClock
{
public:
    qint64 nowUs() override { return m_us.load(); }
    void sleepMs(int ms) override { m_us += qint64(ms) * 1000; }
    qint64 nowMs() { return m_us.load() / 1000; }

private:
    std::atomic<qint64> m_us{1000000};
};
