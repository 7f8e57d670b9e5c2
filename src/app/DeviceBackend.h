#pragma once

#include <QObject>

#include <functional>
#include <memory>

class DeviceMonitor;
class HidPort;

// What the program talks to: this machine's HID devices or the simulated
// ones. The choice is made once, where the program is put together, and
// handed to the device link; nothing below it knows which one it got.
struct DeviceBackend
{
    std::function<std::unique_ptr<HidPort>()> makePort;
    std::function<DeviceMonitor *(QObject *parent)> makeMonitor;

    static DeviceBackend System();
    static DeviceBackend Simulator();
    // ZELK_DSP_DEVICE=simulator selects the simulator, anything else the system.
    static DeviceBackend FromEnvironment();
};
