#pragma once

#include "platform/DeviceMonitor.h"

// Arrivals and removals of the simulated devices (their plug and unplug).
class SimDeviceMonitor : public DeviceMonitor
{
    Q_OBJECT

public:
    explicit SimDeviceMonitor(QObject *parent = nullptr);
};
