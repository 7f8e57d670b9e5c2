#pragma once

#include "model/Constants.h"
#include "platform/HidPort.h"
#include "sim/SimFault.h"
#include "sim/SimState.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class SimClock;
class SimPort;
class SimRegistry;

// What a firmware upgrade left in the device: the images as their data steps
// carried them (fill included), the sums and image flags it was sent, and
// how far it went.
struct SimFirmware
{
    QByteArray panel;
    QByteArray mcu;
    QByteArray dsp;
    int panelSum = -1;
    int mcuSum = -1;
    int images = -1;
    int enterSteps = 0;
    bool erased = false;
    bool ended = false;
};

// One simulated DSP: it keeps its own state, carries out every write, answers
// every read from that state and echoes group, block, id and item of each
// request, reply by reply as the host expects, one report at a time with a
// per-report latency. Faults can be armed for tests. The state outlives the
// ports that open the device, so a close and re-open finds it unchanged.
//
// Thread-safe: the port calls come from a worker thread, the knobs and the
// state accessors from a test or the GUI thread.
class SimDevice
{
public:
    static constexpr quint16 kVendorId = kUsbVendorId;
    static constexpr quint16 kProductId = kUsbProductId;
    static constexpr quint16 kReleaseNumber = kUsbReleaseNumber;
    static constexpr int kDefaultLatencyMs = 1;   // one USB full-speed interrupt frame
    // The frame log keeps this many of the latest frames, so that a long
    // session of the program against the simulator does not grow without end.
    static constexpr int kDefaultFrameLogLimit = 100000;

    SimDevice(SimRegistry *registry, SimClock *clock, int index, const QString &path);

    // After each accepted enter step of an upgrade the device restarts into
    // its loader: it goes away and comes back, under its own path or a new one.
    enum class Reenumeration { SamePath, NewPath };

    int index() const { return m_index; }
    QString path() const;
    HidDeviceInfo info() const;

    SimState state() const;
    void setState(const SimState &state);
    void resetToFactory();

    void setLatencyMs(int ms);
    int latencyMs() const;
    void setVersion(const QByteArray &version);
    void setTemperature(int celsius);
    // The device's own controls (a volume knob, a mute key on the car's head
    // unit): it changes the master volume of a source (0..5), or its master
    // switch, by itself; the host hears of it only through status replies.
    void setOwnMasterVolume(int source, int volume);
    void setOwnMasterOn(bool on);
    void setIdentity(quint16 vendorId, quint16 productId, quint16 releaseNumber);

    // Bytes the device sends unasked (a reply the host never read, noise),
    // split into reports. They wait in the device, an open of it included,
    // until a read takes them or the host drains them.
    void sendUnprompted(const QByteArray &bytes);

    void armFault(const SimFault &fault);
    void clearFaults();
    QList<SimFault> armedFaults() const;   // those still to fire (times: the frames left)

    // Every complete host frame as it arrived, valid or not (the latest
    // frame-log-limit of them).
    QList<QByteArray> hostFrames() const;
    void clearHostFrames();
    void setFrameLogLimit(int frames);
    // Reports of a firmware connect burst seen.
    int connectBurstReports() const;
    // Status reads answered since the device was made; the frame log may
    // have dropped them already.
    int statusReads() const;

    SimFirmware firmware() const;
    void setReenumeration(Reenumeration mode);
    // Device index that is plugged in as well whenever this one comes back
    // after an enter step (-1: none): a second DSP appearing meanwhile.
    void setCompanionArrival(int index);

    bool isPlugged() const;
    // Unplug: open ports fail from now on and the registry reports the
    // removal. Plug: the device can be found and opened again.
    void unplug();
    void plug();
    bool isOpenByPort() const;

private:
    friend class SimRegistry;
    // A device the registry has replaced: gone, without an announcement.
    void retire();
    void resetTimeFloor();

private:
    friend class SimPort;
    using Result = HidPort::Result;

    struct PendingReport
    {
        QByteArray bytes;      // kReportSize bytes
        qint64 availableUs;    // not readable before this time
    };

    struct FrameFaults
    {
        QList<SimFault> fired;
        bool has(SimFault::Kind kind) const;
        const SimFault *find(SimFault::Kind kind) const;
    };

    bool attach(const SimPort *port);
    void detach(const SimPort *port);
    void notifyWake();
    Result portWrite(const SimPort *port, const quint8 *report, int timeoutMs, std::atomic<bool> &wake);
    Result portRead(const SimPort *port, quint8 *report, int timeoutMs, std::atomic<bool> &wake);
    void portDrain(const SimPort *port);

    bool usable(const SimPort *port) const;
    qint64 nowUs() const;
    Result sleepUntil(std::unique_lock<std::mutex> &lock, qint64 untilUs, const SimPort *port,
                      std::atomic<bool> &wake, const std::function<bool()> &ready);
    Result stall(std::unique_lock<std::mutex> &lock, int ms, qint64 deadlineUs, const SimPort *port,
                 std::atomic<bool> &wake);
    bool headReadable(qint64 nowUs) const;

    bool feedReport(const quint8 *data, QByteArray *completeFrame, bool *headerSeen);
    void resetAssembly();
    // Forgets what is in flight: queued replies, a half-received frame and its faults.
    void dropTraffic();
    FrameFaults matchFaults(const QByteArray &header);
    void unplugLocked();
    void handleFrame(const QByteArray &frame, const FrameFaults &faults);
    bool carryOutWrite(int group, int block, int id, int item, const QByteArray &payload);
    void takeUpgradeStep(int step, const QByteArray &payload);
    // Restart after an enter step once its reply has been read: away, back.
    void reenumerate(std::unique_lock<std::mutex> &lock);
    bool answerRead(int group, int block, int id, int item, QByteArray *payload);
    void queueReports(const QByteArray &bytes, qint64 availableUs);

    SimRegistry *m_registry;
    SimClock *m_clock;
    const int m_index;
    QString m_path;
    const QString m_factoryPath;

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    SimState m_state;
    int m_latencyMs = kDefaultLatencyMs;
    quint16 m_vendorId = kVendorId;
    quint16 m_productId = kProductId;
    quint16 m_releaseNumber = kReleaseNumber;
    bool m_plugged = true;
    const SimPort *m_port = nullptr;

    QList<SimFault> m_faults;
    QList<int> m_faultMatches;        // matching frames seen per armed fault
    FrameFaults m_frameFaults;        // of the frame being received

    QByteArray m_assembly;
    bool m_inFrame = false;
    int m_syncCount = 0;
    int m_frameLength = 0;

    std::deque<PendingReport> m_outbox;
    QList<QByteArray> m_hostFrames;
    int m_frameLogLimit = kDefaultFrameLogLimit;
    int m_burstReports = 0;
    int m_statusReads = 0;
    SimFirmware m_firmware;
    Reenumeration m_reenumeration = Reenumeration::SamePath;
    int m_companion = -1;
    int m_restarts = 0;
    bool m_restartAfterReply = false;
    qint64 m_virtualFloorUs = 0;
};
