/*
 * Watches udev's netlink stream for hidraw devices and turns each add or remove event into an
 * arrived() or removed() signal that carries the device node path. The constructor creates the
 * udev context, a monitor filtered to the hidraw subsystem, and a socket notifier on that
 * monitor's descriptor. If any step fails, m_monitor stays null, isValid() reports false and no
 * events are read.
 */
#include "platform/UdevDeviceMonitor.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <libudev.h>

#include <cstring>

namespace {
const char kUdevControl[] = "/run/udev/control";
const char kSubsystem[] = "hidraw";
}

UdevDeviceMonitor::UdevDeviceMonitor(QObject *parent)
    : DeviceMonitor(parent)
{
    m_udev = udev_new();
    if (!m_udev)
        return;
    // The "udev" source sends events after udev has processed them, rather than the raw kernel
    // events.
    udev_monitor *monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (!monitor)
        return;
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor, kSubsystem, nullptr) < 0
        || udev_monitor_enable_receiving(monitor) < 0) {
        udev_monitor_unref(monitor);
        return;
    }
    m_monitor = monitor;
    m_notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UdevDeviceMonitor::readEvents);
}

UdevDeviceMonitor::~UdevDeviceMonitor()
{
    delete m_notifier;
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
}

bool UdevDeviceMonitor::udevRunning()
{
    return QFileInfo::exists(QString::fromLatin1(kUdevControl));
}

void UdevDeviceMonitor::readEvents()
{
    // The socket is non-blocking: take every event that is waiting.
    while (udev_device *device = udev_monitor_receive_device(m_monitor)) {
        const char *action = udev_device_get_action(device);
        const char *node = udev_device_get_devnode(device);
        // Events that lack an action or a device node are skipped, and actions other than add and
        // remove emit nothing.
        if (action && node) {
            const QString path = QFile::decodeName(node);
            if (std::strcmp(action, "add") == 0)
                emit arrived(path);
            else if (std::strcmp(action, "remove") == 0)
                emit removed(path);
        }
        udev_device_unref(device);
    }
}
