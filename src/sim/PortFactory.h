#pragma once

#include <QObject>

#include <memory>

class DeviceMonitor;
class HidPort;

// The one place that decides between the real devices and the simulator:
// ZELK_DSP_DEVICE=simulator selects the simulated devices.
bool simulatorSelected();
std::unique_ptr<HidPort> createHidPort();
DeviceMonitor *createDeviceMonitor(QObject *parent = nullptr);
