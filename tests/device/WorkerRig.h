#pragma once

#include "device/DataCommunication.h"
#include "device/DeviceClock.h"
#include "device/DeviceStatus.h"
#include "device/HID_UsbTool.h"
#include "device/VirtualDeviceClock.h"
#include "sim/SimDevice.h"
#include "sim/SimPort.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

// Virtual time shared by the worker and the simulated devices.
using VirtualClock = VirtualDeviceClock;

// A simulated device (or several) behind a port, the transport tool and a
// worker driven one pass at a time from the test thread. As on the link of
// the program, every worker of the rig reports to one DeviceStatus.
class WorkerRig
{
public:
    explicit WorkerRig(int devices = 1, bool virtualTime = true);
    ~WorkerRig();

    SimDevice *device(int index = 0) const;
    DataCommunication *worker() const { return m_worker.get(); }
    HID_UsbTool &tool() { return m_tool; }
    VirtualClock &clock() { return m_clock; }

    // Opens the device as the main dialog does and creates the worker with
    // the version read queued; the link is up but no pass has run yet.
    bool link();
    // link() and passes until the initial read is complete.
    bool connect();
    void newWorker();

    // One pass of the worker loop, then the queued request slots run.
    bool pass();
    // Passes until done() or the pass limit; false on the limit.
    bool passUntil(const std::function<bool()> &done, int maxPasses = 20000);
    // Passes until the queue is empty and one scan has run.
    bool settle(int maxPasses = 20000);
    bool queueEmpty() const;

    // Host frames the device has received since the last mark, described as
    // "W(block,id,item,group)" / "R(...)".
    void markFrames();
    QList<QByteArray> framesSinceMark() const;
    QStringList describedSinceMark() const;

    static QString describe(const QByteArray &frame);
    // The status read as described.
    static const QString kStatusRead;

private:
    bool m_virtual;
    VirtualClock m_clock;
    DeviceStatus m_status;
    std::unique_ptr<SimPort> m_port;
    HID_UsbTool m_tool;
    std::unique_ptr<DataCommunication> m_worker;
    int m_frameMark = 0;
};
