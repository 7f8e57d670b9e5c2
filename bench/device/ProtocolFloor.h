#pragma once

#include "device/DataCommunication.h"
#include "sim/SimDevice.h"

// The floor the protocol's own timing allows against the simulated device:
// every send cycle costs its OUT and IN reports at the device's latency plus
// the cycle's sleep, every scan-only cycle the sleep.
namespace ProtocolFloor {

constexpr int kLatencyMs = SimDevice::kDefaultLatencyMs;
constexpr int kSleepMs = DataCommunication::kCycleSleepMs;

inline int reportsFor(int len)
{
    const int frame = len + 16;
    return (frame + 63) / 64;
}

// One send cycle: its OUT reports, its IN reports.
inline double sendCycleMs(int outLen, int inLen)
{
    return (reportsFor(outLen) + reportsFor(inLen)) * kLatencyMs;
}

// A complete preset download of 99 frames, from the scan cycle that finds the request.
inline double downloadFloorMs()
{
    double ms = kSleepMs;                                  // the scan cycle that finds the request
    ms += 2 * sendCycleMs(8, 8);                           // the mute bracket
    ms += 7 * sendCycleMs(8, 8);                           // system items
    ms += 12 * sendCycleMs(296, 8);                        // current group
    ms += 6 * (sendCycleMs(16, 8) + 12 * sendCycleMs(296, 8));
    return ms + (99 - 1) * kSleepMs;
}

}   // namespace ProtocolFloor
