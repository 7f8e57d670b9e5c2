/*
 * Gives the program a HID port backed by a simulated device. open() looks the path up in
 * SimRegistry and attaches to the device it finds; every later read, write, drain and wake goes to
 * that device. The device pointer is shared and guarded by m_mutex, and each call works on its own
 * copy taken through current(). wake() raises m_wake; open() clears it, and reads and writes hand
 * it to the device.
 */
#include "sim/SimPort.h"

#include "sim/SimDevice.h"
#include "sim/SimRegistry.h"

SimPort::~SimPort()
{
    close();
}

QList<HidDeviceInfo> SimPort::enumerate()
{
    return SimRegistry::instance().enumerate();
}

bool SimPort::open(const QString &path)
{
    // Releases any device still held, so reopening never keeps two devices attached.
    close();
    std::shared_ptr<SimDevice> device = SimRegistry::instance().find(path);
    // An unknown path, or a device that refuses attach, leaves the port closed.
    if (!device || !device->attach(this))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_device = std::move(device);
    m_wake = false;
    return true;
}

bool SimPort::isOpen() const
{
    return current() != nullptr;
}

void SimPort::close()
{
    std::shared_ptr<SimDevice> device;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The swap empties m_device under the lock, so other threads see a closed port at once;
        // detach then runs with the lock released.
        device.swap(m_device);
    }
    if (device)
        device->detach(this);
}

HidPort::Result SimPort::writeReport(const quint8 *report, int timeoutMs)
{
    const std::shared_ptr<SimDevice> device = current();
    // The local copy keeps the device alive for the whole call, even if close() runs on another
    // thread meanwhile.
    return device ? device->portWrite(this, report, timeoutMs, m_wake) : Result::Error;
}

HidPort::Result SimPort::readReport(quint8 *report, int timeoutMs)
{
    const std::shared_ptr<SimDevice> device = current();
    return device ? device->portRead(this, report, timeoutMs, m_wake) : Result::Error;
}

void SimPort::drain()
{
    if (const std::shared_ptr<SimDevice> device = current())
        device->portDrain(this);
}

void SimPort::wake()
{
    // The flag is set before the device is notified, so a woken wait already finds it raised.
    m_wake = true;
    if (const std::shared_ptr<SimDevice> device = current())
        device->notifyWake();
}

SimDevice *SimPort::device() const
{
    return current().get();
}

std::shared_ptr<SimDevice> SimPort::current() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_device;
}
