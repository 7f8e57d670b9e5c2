#pragma once

#include "platform/DeviceMonitor.h"

class QSocketNotifier;
struct udev;
struct udev_monitor;

// Arrivals and removals of hidraw nodes as udev announces them.
class UdevDeviceMonitor : public DeviceMonitor
{
    Q_OBJECT

public:
    explicit UdevDeviceMonitor(QObject *parent = nullptr);
    ~UdevDeviceMonitor() override;

    // udev's daemon is running: without it no events are sent.
    static bool udevRunning();
    bool isValid() const { return m_monitor != nullptr; }

private:
    void readEvents();

    udev *m_udev = nullptr;
    udev_monitor *m_monitor = nullptr;
    QSocketNotifier *m_notifier = nullptr;
};
