/*
 * Builds the two backends as pairs of factories, one making a fresh port each time it is called
 * and one making a device monitor under the given parent; FromEnvironment picks one of the pair
 * from an environment variable.
 */
#include "app/DeviceBackend.h"

#include "platform/DeviceMonitor.h"
#include "platform/HidapiPort.h"
#include "sim/SimDeviceMonitor.h"
#include "sim/SimPort.h"

namespace {
const char kDeviceVariable[] = "ZELK_DSP_DEVICE";
const char kSimulator[] = "simulator";
}

DeviceBackend DeviceBackend::System()
{
    return {[] { return std::unique_ptr<HidPort>(new HidapiPort); },
            [](QObject *parent) { return DeviceMonitor::createSystemMonitor(parent); }};
}

DeviceBackend DeviceBackend::Simulator()
{
    return {[] { return std::unique_ptr<HidPort>(new SimPort); },
            [](QObject *parent) -> DeviceMonitor * { return new SimDeviceMonitor(parent); }};
}

DeviceBackend DeviceBackend::FromEnvironment()
{
    // Only an exact match picks the simulator, so an unset variable, an empty one or a value
    // differing in case gives the system backend.
    if (qEnvironmentVariable(kDeviceVariable) == QLatin1String(kSimulator))
        return Simulator();
    return System();
}
