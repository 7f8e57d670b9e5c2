#pragma once

#include "OutputTestSupport.h"
#include "WorkerRig.h"

#include <QByteArray>
#include <QtTest>

#include <initializer_list>
#include <mutex>

// Shared steps of the output editor tests against the simulated device
// through the real protocol worker.

// A channel's output record as the image holds it.
inline QByteArray ImageRecord(int ch)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return QByteArray(reinterpret_cast<const char *>(&g_CurGroup.output[ch]), sizeof(OutputData));
}

// Links the worker to the device, then puts the channels into output link
// group `group` and lets the worker send that too, so an edit's frames are
// the only ones left.
inline bool LinkWithGroup(WorkerRig &rig, std::initializer_list<int> channels, int group)
{
    if (!rig.connect() || !rig.settle())
        return false;
    LinkChannels(channels, group);
    return rig.settle();
}

// Lets the worker send the edit, then compares the device's records: the
// edited channel's with the record the edit left in the image, the follower's
// with the image's.
inline void CompareDeviceRecords(WorkerRig &rig, int channel, const QByteArray &edited, int follower)
{
    QVERIFY(rig.settle());
    const SimState device = rig.device()->state();
    QCOMPARE(device.outputRecord(0, channel), edited);
    QCOMPARE(device.outputRecord(0, follower), ImageRecord(follower));
}
