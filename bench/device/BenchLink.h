#pragma once

#include "device/HID_UsbTool.h"
#include "model/DeviceGlobals.h"
#include "sim/SimPort.h"
#include "sim/SimRegistry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

// Runs the event loop until done() holds or the limit has passed.
inline bool BenchWaitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return done();
}

// One fresh simulated device, opened through the port as the program opens it.
inline bool BenchOpenSimulatedDevice(SimPort &port, HID_UsbTool &tool)
{
    SimRegistry::instance().reset(1);
    g_pUsbPort = &port;
    return tool.LinkUSB();
}
