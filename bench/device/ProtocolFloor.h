#pragma once

#include "device/DataCommunication.h"
#include "sim/SimDevice.h"

// The floor the protocol's own timing allows against the simulated device:
// every send cycle costs its OUT and IN reports at the device's latency plus
// the cycle's sleep, every scan-only cycle the sleep.
namespace ProtocolFloor {

constexpr int kLatencyMs = SimDevice::kDefaultLatencyMs;
constexpr int kSleepMs = DataCommunication::kCycleSleepMs;
// A complete transfer should take at most this much of its floor.
constexpr double kTransferAim = 1.10;

// How the floors are reckoned, for the tables' readers.
constexpr const char *kHowFloor =
    "floor: each frame's cycle costs its OUT and IN reports (64 bytes each, a frame 16 bytes more than its data)\n"
    "at the simulated device's latency per report, and the worker's cycle sleep after it; the scan cycle\n"
    "that finds the request costs one sleep. Nothing else is counted: no GUI-thread hop, no oversleep.";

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
