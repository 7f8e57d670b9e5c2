/*
 * Chooses the system monitor: a udev monitor when udev runs and the monitor is valid, otherwise a
 * poller that lists HID paths through a HidapiPort created for each enumeration.
 */
#include "platform/DeviceMonitor.h"

#include "platform/HidapiPort.h"
#include "platform/PollDeviceMonitor.h"
#include "platform/UdevDeviceMonitor.h"

DeviceMonitor::DeviceMonitor(QObject *parent)
    : QObject(parent)
{
}

DeviceMonitor *DeviceMonitor::createSystemMonitor(QObject *parent)
{
    if (UdevDeviceMonitor::udevRunning()) {
        auto *monitor = new UdevDeviceMonitor(parent);
        if (monitor->isValid())
            return monitor;
        // A udev monitor that failed to set up is deleted, and polling takes over.
        delete monitor;
    }
    auto enumeratePaths = [] {
        HidapiPort port;
        QStringList paths;
        for (const HidDeviceInfo &info : port.enumerate())
            paths.append(info.path);
        return paths;
    };
    return new PollDeviceMonitor(enumeratePaths, PollDeviceMonitor::kDefaultIntervalMs, parent);
}
