/*
 * Relays the simulator registry's arrival and removal signals as this monitor's own, so
 * DeviceMonitor users see simulated plugs and unplugs.
 */
#include "sim/SimDeviceMonitor.h"

#include "sim/SimRegistry.h"

SimDeviceMonitor::SimDeviceMonitor(QObject *parent)
    : DeviceMonitor(parent)
{
    SimRegistry &registry = SimRegistry::instance();
    // Signal-to-signal connections: each registry emission re-emits the matching DeviceMonitor
    // signal with the same arguments.
    connect(&registry, &SimRegistry::arrived, this, &DeviceMonitor::arrived);
    connect(&registry, &SimRegistry::removed, this, &DeviceMonitor::removed);
}
