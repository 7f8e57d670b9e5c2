/*
 * Keeps one process-wide list of simulated devices, built by reset() from the environment or from
 * arguments. Ports find a device by its path, and enumerate() lists only plugged devices. Every
 * device shares one clock, which setTimeSource() switches between virtual and real time.
 * SimDevice, a friend, calls the announce methods to emit arrival and removal signals.
 */
#include "sim/SimRegistry.h"

#include "sim/SimDevice.h"

namespace {
const char kDevicesVariable[] = "ZELK_DSP_SIM_DEVICES";
const char kPathPrefix[] = "simulator:";
// The firmware version every fresh device reports; lets a child-process test
// meet a device of another model.
const char kVersionVariable[] = "ZELK_DSP_SIM_VERSION";
// "zero": every fresh device's stored slots are zero bytes, to see the
// program meet damaged slot data.
const char kSlotsVariable[] = "ZELK_DSP_SIM_SLOTS";
const char kZeroSlots[] = "zero";
}

SimRegistry::SimRegistry()
{
    reset();
}

SimRegistry &SimRegistry::instance()
{
    // A function-local static, so the first call builds it thread-safely and the constructor's
    // reset() reads the environment at that point.
    static SimRegistry registry;
    return registry;
}

int SimRegistry::devicesFromEnvironment()
{
    bool ok = false;
    const int count = qEnvironmentVariableIntValue(kDevicesVariable, &ok);
    // Unset, non-numeric, zero or negative values all fall back to kDefaultDevices.
    if (!ok || count < 1)
        return kDefaultDevices;
    // The count is capped: a value of 40 gives kMaxDevices, 16.
    return qMin(count, kMaxDevices);
}

SimRegistry::StoredSlots SimRegistry::slotsFromEnvironment()
{
    // Only the exact text matches; any other value, or none, gives factory slots.
    return qgetenv(kSlotsVariable) == kZeroSlots ? StoredSlots::ZeroFilled : StoredSlots::Factory;
}

QString SimRegistry::pathFor(int index)
{
    // Index 2 gives "simulator:2"; find() matches paths by this text.
    return QString::fromLatin1(kPathPrefix) + QString::number(index);
}

void SimRegistry::reset(int count)
{
    reset(count, slotsFromEnvironment());
}

void SimRegistry::reset(int count, StoredSlots stored)
{
    if (count <= 0)
        count = devicesFromEnvironment();
    // An explicit count is capped too, so it never goes past kMaxDevices.
    count = qMin(count, kMaxDevices);
    std::vector<std::shared_ptr<SimDevice>> fresh;
    const QByteArray version = qgetenv(kVersionVariable);
    for (int i = 0; i < count; ++i) {
        fresh.push_back(std::make_shared<SimDevice>(this, &m_clock, i, pathFor(i)));
        if (!version.isEmpty())
            fresh.back()->setVersion(version);
        if (stored == StoredSlots::ZeroFilled) {
            // The state is copied out, changed and written back.
            SimState state = fresh.back()->state();
            state.zeroStoredSlots();
            fresh.back()->setState(state);
        }
    }
    std::vector<std::shared_ptr<SimDevice>> old;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        old.swap(m_devices);
        // New devices replace the list in one step under the lock, so lookups see either the old
        // set or the new one.
        m_devices = std::move(fresh);
    }
    for (const auto &device : old)
        device->retire();
    m_clock.setReal();
}

int SimRegistry::count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_devices.size());
}

SimDevice *SimRegistry::device(int index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (index < 0 || index >= int(m_devices.size()))
        return nullptr;
    // A raw pointer; once the list is replaced, the shared owner can release the device.
    return m_devices[size_t(index)].get();
}

std::shared_ptr<SimDevice> SimRegistry::find(const QString &path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto &device : m_devices) {
        if (device->path() == path)
            return device;
    }
    // An empty pointer, which makes SimPort::open fail.
    return {};
}

QList<HidDeviceInfo> SimRegistry::enumerate() const
{
    std::vector<std::shared_ptr<SimDevice>> devices;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Works on a copy, so isPlugged() and info() run without the registry lock.
        devices = m_devices;
    }
    QList<HidDeviceInfo> found;
    for (const auto &device : devices) {
        if (device->isPlugged())
            found.append(device->info());
    }
    return found;
}

void SimRegistry::setTimeSource(SimClock::NowFn now, SimClock::WaitFn wait)
{
    m_clock.setVirtual(std::move(now), std::move(wait));
    std::lock_guard<std::mutex> lock(m_mutex);
    // Each device's time floor restarts for the new clock.
    for (const auto &device : m_devices)
        device->resetTimeFloor();
}

void SimRegistry::setRealTime()
{
    // Empty functions put the clock back on real time.
    setTimeSource({}, {});
}

void SimRegistry::announceArrived(const QString &path)
{
    // Emitted on whichever thread the device used.
    emit arrived(path);
}

void SimRegistry::announceRemoved(const QString &path)
{
    emit removed(path);
}
