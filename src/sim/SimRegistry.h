#pragma once

#include "platform/HidPort.h"
#include "sim/SimClock.h"

#include <QObject>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

class SimDevice;

// The simulated devices of this process. They live as long as the process
// (or until reset()), so a port that closes and re-opens a path finds the
// same device with the state it left there. Arrivals and removals of the
// simulated devices are announced here, from whichever thread caused them.
class SimRegistry : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultDevices = 1;
    static constexpr int kMaxDevices = 16;

    // What the six stored slots of a fresh device hold.
    enum class StoredSlots { Factory, ZeroFilled };

    static SimRegistry &instance();
    // ZELK_DSP_SIM_DEVICES, or the default when unset or not a count.
    static int devicesFromEnvironment();
    // ZeroFilled when ZELK_DSP_SIM_SLOTS is "zero", else Factory.
    static StoredSlots slotsFromEnvironment();
    static QString pathFor(int index);

    // Fresh devices at factory state, real time, no faults. count 0 takes
    // the environment's count; the slots are the environment's as well
    // unless given. Ports still open on the old devices fail.
    void reset(int count = 0);
    void reset(int count, StoredSlots stored);

    int count() const;
    // Valid until the next reset().
    SimDevice *device(int index) const;
    std::shared_ptr<SimDevice> find(const QString &path) const;
    // The devices that are plugged in, in index order.
    QList<HidDeviceInfo> enumerate() const;

    // Virtual time for every device: waits become calls of wait (which
    // should advance the clock that now reads). Empty functions: real time.
    void setTimeSource(SimClock::NowFn now, SimClock::WaitFn wait);
    void setRealTime();

signals:
    void arrived(const QString &path);
    void removed(const QString &path);

private:
    friend class SimDevice;
    SimRegistry();
    void announceArrived(const QString &path);
    void announceRemoved(const QString &path);

    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<SimDevice>> m_devices;
    SimClock m_clock;
};
