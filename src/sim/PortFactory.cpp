/*
 * Chooses simulated or real devices from ZELK_DSP_DEVICE: only the exact value "simulator" gives
 * SimPort and SimDeviceMonitor, and anything else gives the real port and the system monitor.
 */
#include "sim/PortFactory.h"

#include "platform/DeviceMonitor.h"
#include "platform/HidapiPort.h"
#include "sim/SimDeviceMonitor.h"
#include "sim/SimPort.h"

namespace {
const char kDeviceVariable[] = "ZELK_DSP_DEVICE";
const char kSimulator[] = "simulator";
}

bool simulatorSelected()
{
    // An unset variable reads as empty, so real devices are the default.
    return qEnvironmentVariable(kDeviceVariable) == QLatin1String(kSimulator);
}

std::unique_ptr<HidPort> createHidPort()
{
    if (simulatorSelected())
        return std::make_unique<SimPort>();
    return std::make_unique<HidapiPort>();
}

DeviceMonitor *createDeviceMonitor(QObject *parent)
{
    if (simulatorSelected())
        return new SimDeviceMonitor(parent);
    return DeviceMonitor::createSystemMonitor(parent);
}
