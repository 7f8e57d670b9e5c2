#pragma once

#include "platform/DeviceMonitor.h"

#include <QStringList>
#include <QTimer>

#include <functional>

// Finds arrivals and removals by comparing successive enumerations.
class PollDeviceMonitor : public DeviceMonitor
{
    Q_OBJECT

public:
    static constexpr int kDefaultIntervalMs = 1000;
    using EnumerateFn = std::function<QStringList()>;

    // The devices present now are the starting point: they are not reported
    // as arrivals. intervalMs 0 leaves polling to explicit poll() calls.
    PollDeviceMonitor(EnumerateFn enumeratePaths, int intervalMs, QObject *parent = nullptr);

    // One comparison: removed() for each path gone, then arrived() for each
    // new one, each in enumeration order.
    void poll();

private:
    EnumerateFn m_enumerate;
    QStringList m_known;
    QTimer m_timer;
};
