/*
 * Simulates one HID device, with all of its state behind a single mutex. portWrite strips each
 * report's leading byte and passes the rest to feedReport. feedReport finds the sync and start
 * bytes, reads LEN from the header and matches the armed faults once the header is complete. A
 * finished frame goes to handleFrame, which writes or reads SimState (SimFirmware for upgrade
 * steps) and queues the reply as reports stamped with the time they become readable. portRead
 * hands those reports out, applies latency, and re-enumerates the device once the reply to an
 * upgrade entry has been read. Registry announcements are always made with the mutex released.
 */
#include "sim/SimDevice.h"

#include "sim/SimClock.h"
#include "sim/SimRegistry.h"

#include <chrono>
#include <cstring>
#include <limits>

using namespace SimLayout;
using Result = HidPort::Result;

namespace {

// Byte 0 of every report stays zero here (queueReports copies from offset 1, portWrite feeds from
// report + 1), so each report carries one byte fewer of the frame.
constexpr int kReportData = HidPort::kReportSize - 1;
constexpr int kDefaultStormCount = 3;
constexpr int kDefaultOversizedLen = 1200;
constexpr int kAckPayload = 8;
// As a time, kNever makes a reply never readable and a stall last until the caller's deadline.
constexpr qint64 kNever = std::numeric_limits<qint64>::max();
constexpr qint64 kUsPerMs = 1000;

quint8 byteAt(const QByteArray &bytes, int i)
{
    return quint8(bytes.at(i));
}

// Both ends are included, and the XOR of no bytes is 0.
quint8 xorRange(const QByteArray &bytes, int first, int last)
{
    quint8 sum = 0;
    for (int i = first; i <= last; ++i)
        sum ^= byteAt(bytes, i);
    return sum;
}

// The checksum covers the command through the last payload byte, located by
// the frame's actual size (a LEN fault may misstate it).
void refreshChecksum(QByteArray &frame)
{
    const int sumAt = frame.size() - 2;
    frame[sumAt] = char(xorRange(frame, kOffCommand, sumAt - 1));
}

// Payload goes right after the header, and LEN is stored low byte first, so 300 bytes give 0x2C
// then 0x01. The end marker takes the last byte and the checksum the one before it; the checksum
// is filled last because it covers LEN too.
QByteArray buildFrame(quint8 code, quint8 group, quint8 block, quint8 id, quint8 item, const QByteArray &payload)
{
    const int len = payload.size();
    QByteArray frame(kFrameOverhead + len, '\0');
    for (int i = 0; i < kSyncLength; ++i)
        frame[i] = char(kSync);
    frame[kSyncLength] = char(kStart);
    frame[kOffCommand] = char(code);
    frame[kOffConstant] = char(kConstant);
    frame[kOffGroup] = char(group);
    frame[kOffBlock] = char(block);
    frame[kOffId] = char(id);
    frame[kOffItem] = char(item);
    frame[kOffLen] = char(len & 0xFF);
    frame[kOffLen + 1] = char((len >> 8) & 0xFF);
    std::memcpy(frame.data() + kHeaderSize, payload.constData(), size_t(len));
    frame[kFrameOverhead + len - 1] = char(kEnd);
    refreshChecksum(frame);
    return frame;
}

// Noise that the host must skip: four sync bytes before the start byte are
// no frame start, and nothing after them looks like one.
QByteArray defaultGarbage()
{
    QByteArray noise(kReportData, char(0x13));
    const char head[] = {char(kSync), char(kSync), char(kSync), char(kSync), char(kStart), char(0xA5), char(0x5A)};
    std::memcpy(noise.data(), head, sizeof(head));
    return noise;
}

// Where an output or music record lives in the device's memory.
struct RecordSpan
{
    QByteArray *group = nullptr;
    int offset = 0;
    int size = 0;
    int items = 0;
};

// False when the group or the record number (channel, or 0 for music) does not exist.
bool findRecord(SimState &state, int group, int block, int id, RecordSpan &rec)
{
    // Any block other than output is read as music, a single record; callers pass only those two.
    // Output record id starts at kOutputOffset + id * kOutputSize, so channel 2 starts two records
    // in.
    const bool output = block == kBlockOutput;
    const int records = output ? kChannels : 1;
    rec.group = state.group(group);
    if (!rec.group || id >= records)
        return false;
    rec.size = output ? kOutputSize : kMusicSize;
    rec.items = output ? kOutputItems : kMusicItems;
    rec.offset = (output ? kOutputOffset : kMusicOffset) + rec.size * id;
    return true;
}

} // namespace

bool SimDevice::FrameFaults::has(SimFault::Kind kind) const
{
    return find(kind) != nullptr;
}

const SimFault *SimDevice::FrameFaults::find(SimFault::Kind kind) const
{
    // Fired faults keep their armed order, so with two of one kind the earlier armed one supplies
    // the value.
    for (const SimFault &fault : fired) {
        if (fault.kind == kind)
            return &fault;
    }
    return nullptr;
}

// m_factoryPath keeps the first path, so re-enumerated paths are built from it instead of growing
// with each restart.
SimDevice::SimDevice(SimRegistry *registry, SimClock *clock, int index, const QString &path)
    : m_registry(registry)
    , m_clock(clock)
    , m_index(index)
    , m_path(path)
    , m_factoryPath(path)
    , m_state(SimState::factory(index))
{
}

QString SimDevice::path() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_path;
}

HidDeviceInfo SimDevice::info() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    HidDeviceInfo info;
    info.vendorId = m_vendorId;
    info.productId = m_productId;
    info.releaseNumber = m_releaseNumber;
    info.path = m_path;
    return info;
}

SimState SimDevice::state() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}

void SimDevice::setState(const SimState &state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state = state;
}

void SimDevice::resetToFactory()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Unlike the factory-reset command, this replaces everything, version and temperature
    // included.
    m_state = SimState::factory(m_index);
}

void SimDevice::setLatencyMs(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_latencyMs = qMax(0, ms);
}

int SimDevice::latencyMs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_latencyMs;
}

void SimDevice::setVersion(const QByteArray &version)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state.version = version;
}

void SimDevice::setTemperature(int celsius)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state.temperature = celsius;
}

void SimDevice::setOwnMasterVolume(int source, int volume)
{
    // Out-of-range sources are ignored; the volume keeps only its low byte, so 300 is stored as
    // 44.
    if (source < 0 || source >= kSysMainVolumes)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state.sys[kSysMainVolume + source] = char(quint8(volume));
}

void SimDevice::setOwnMasterOn(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state.sys[kSysMainOn] = char(on ? 1 : 0);
}

void SimDevice::setIdentity(quint16 vendorId, quint16 productId, quint16 releaseNumber)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vendorId = vendorId;
    m_productId = productId;
    m_releaseNumber = releaseNumber;
}

void SimDevice::sendUnprompted(const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The bytes are readable at once, and the notify wakes a read already waiting.
    queueReports(bytes, nowUs());
    m_cv.notify_all();
}

void SimDevice::armFault(const SimFault &fault)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // m_faultMatches holds each fault's count of matching frames at the same index; every add and
    // removal touches both lists.
    m_faults.append(fault);
    m_faultMatches.append(0);
}

void SimDevice::clearFaults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.clear();
    m_faultMatches.clear();
    // Faults already fired for a frame still being assembled are dropped too.
    m_frameFaults = {};
}

QList<SimFault> SimDevice::armedFaults() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_faults;
}

QList<QByteArray> SimDevice::hostFrames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hostFrames;
}

void SimDevice::clearHostFrames()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hostFrames.clear();
    // The connect-burst count is cleared along with the log.
    m_burstReports = 0;
}

void SimDevice::setFrameLogLimit(int frames)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frameLogLimit = qMax(0, frames);
    // Trimming removes the oldest frames and keeps the newest.
    while (m_hostFrames.size() > m_frameLogLimit)
        m_hostFrames.removeFirst();
}

int SimDevice::connectBurstReports() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_burstReports;
}

int SimDevice::statusReads() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_statusReads;
}

bool SimDevice::isPlugged() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_plugged;
}

bool SimDevice::isOpenByPort() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_port != nullptr;
}

// A second unplug does nothing and announces nothing. The mutex is released before the
// announcement, so whatever the registry calls may use this device's locking methods.
void SimDevice::unplug()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_plugged)
        return;
    unplugLocked();
    const QString path = m_path;
    lock.unlock();
    m_registry->announceRemoved(path);
}

void SimDevice::plug()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_plugged)
        return;
    m_plugged = true;
    const QString path = m_path;
    lock.unlock();
    m_registry->announceArrived(path);
}

SimFirmware SimDevice::firmware() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_firmware;
}

void SimDevice::setReenumeration(Reenumeration mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reenumeration = mode;
}

void SimDevice::setCompanionArrival(int index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_companion = index;
}

// Called with the lock held; it is released around the announcements and taken again before
// returning, so the caller must not rely on state read before the call. With NewPath, the third
// restart of a device first at "p" moves it to "p.loader3"; otherwise the path stays and only
// removal, then arrival, is announced. A companion index other than this device's own is plugged
// in afterwards.
void SimDevice::reenumerate(std::unique_lock<std::mutex> &lock)
{
    m_restartAfterReply = false;
    const QString oldPath = m_path;
    unplugLocked();
    ++m_restarts;
    if (m_reenumeration == Reenumeration::NewPath)
        m_path = m_factoryPath + QStringLiteral(".loader") + QString::number(m_restarts);
    m_plugged = true;
    const QString newPath = m_path;
    const int companion = m_companion;
    lock.unlock();
    m_registry->announceRemoved(oldPath);
    m_registry->announceArrived(newPath);
    if (companion >= 0 && companion != m_index) {
        if (SimDevice *other = m_registry->device(companion))
            other->plug();
    }
    lock.lock();
}

void SimDevice::retire()
{
    // Unplugs without any announcement, unlike unplug.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_plugged)
        unplugLocked();
}

void SimDevice::resetTimeFloor()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_virtualFloorUs = 0;
}

// The caller holds the mutex. Clearing m_port makes every later call with the old port fail
// usable, and the notify ends any real-time wait in sleepUntil, which then returns Error unless
// woken.
void SimDevice::unplugLocked()
{
    m_plugged = false;
    m_port = nullptr;
    dropTraffic();
    m_cv.notify_all();
}

bool SimDevice::attach(const SimPort *port)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only one port at a time, and only while plugged.
    if (!m_plugged || m_port)
        return false;
    m_port = port;
    // What the device sent before the open is still there to be read (or
    // drained); a close has already dropped the replies of its session.
    resetAssembly();
    m_frameFaults = {};
    return true;
}

// A close from a port that is not attached does nothing; the owner's close discards queued replies
// and any partial frame.
void SimDevice::detach(const SimPort *port)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_port != port)
        return;
    m_port = nullptr;
    dropTraffic();
    m_cv.notify_all();
}

void SimDevice::notifyWake()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cv.notify_all();
}

bool SimDevice::usable(const SimPort *port) const
{
    // The caller holds the mutex; true only for the attached port, while plugged.
    return m_plugged && port && m_port == port;
}

// In virtual time the result never falls below the floor sleepUntil raised: a test clock stuck at
// 10000 us after a sleep until 15000 us still reads 15000.
qint64 SimDevice::nowUs() const
{
    const qint64 now = m_clock->nowUs();
    return m_clock->isVirtual() ? qMax(now, m_virtualFloorUs) : now;
}

// Woken takes precedence over Error, and Error over Ok; the wake flag is consumed. In virtual time
// the whole span goes to the test's sleeper with the mutex released, and ready is not consulted.
// In real time the condition variable waits for untilUs, a wake, loss of the port or ready.
Result SimDevice::sleepUntil(std::unique_lock<std::mutex> &lock, qint64 untilUs, const SimPort *port,
                             std::atomic<bool> &wake, const std::function<bool()> &ready)
{
    if (m_clock->isVirtual()) {
        const qint64 span = untilUs - nowUs();
        if (span > 0) {
            lock.unlock();
            m_clock->virtualWait(span);
            lock.lock();
            // A sleeper that forgets to advance its clock must not make a
            // read spin: the device's own time has passed either way.
            m_virtualFloorUs = qMax(m_virtualFloorUs, untilUs);
        }
    } else {
        // Real time in SimClock::nowUs comes from steady_clock, so microseconds since its epoch
        // convert back to a time point of the same clock.
        const auto deadline = std::chrono::steady_clock::time_point(std::chrono::microseconds(untilUs));
        m_cv.wait_until(lock, deadline,
                        [&] { return wake.load() || !usable(port) || (ready && ready()); });
    }
    if (wake.exchange(false))
        return Result::Woken;
    if (!usable(port))
        return Result::Error;
    return Result::Ok;
}

Result SimDevice::stall(std::unique_lock<std::mutex> &lock, int ms, qint64 deadlineUs, const SimPort *port,
                        std::atomic<bool> &wake)
{
    // An ms of 0 or less stalls until the deadline and ends in Timeout. With ms 50 and a deadline
    // 20 ms away, the sleep ends at the deadline, now is still below target, and Timeout follows.
    const qint64 target = ms > 0 ? nowUs() + ms * kUsPerMs : kNever;
    for (;;) {
        const qint64 until = qMin(target, deadlineUs);
        const Result result = sleepUntil(lock, until, port, wake, {});
        if (result != Result::Ok)
            return result;
        const qint64 now = nowUs();
        // Target is checked first, so a stall that ends exactly at the deadline counts as done.
        if (now >= target)
            return Result::Ok;
        if (now >= deadlineUs)
            return Result::Timeout;
    }
}

bool SimDevice::headReadable(qint64 nowUs) const
{
    // A report queued with kNever stays unreadable and holds back everything behind it.
    return !m_outbox.empty() && m_outbox.front().availableUs <= nowUs;
}

Result SimDevice::portWrite(const SimPort *port, const quint8 *report, int timeoutMs, std::atomic<bool> &wake)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!usable(port))
        return Result::Error;
    // A pending wake is consumed here before any work, so the report is not taken.
    if (wake.exchange(false))
        return Result::Woken;
    const qint64 start = nowUs();
    // The deadline bounds only a StallWrite; latency is slept in full whatever the timeout.
    const qint64 deadline = start + qMax(0, timeoutMs) * kUsPerMs;
    if (m_latencyMs > 0) {
        const Result result = sleepUntil(lock, start + m_latencyMs * kUsPerMs, port, wake, {});
        if (result != Result::Ok)
            return result;
    }
    QByteArray frame;
    bool headerSeen = false;
    // headerSeen is true only for the report that completes a header, so Unplug and StallWrite act
    // at most once per frame.
    const bool complete = feedReport(report + 1, &frame, &headerSeen);
    if (headerSeen && m_frameFaults.has(SimFault::Kind::Unplug)) {
        // The device vanishes as the matching frame's header arrives, and that frame is never
        // handled.
        unplugLocked();
        const QString path = m_path;
        lock.unlock();
        m_registry->announceRemoved(path);
        return Result::Error;
    }
    if (headerSeen) {
        if (const SimFault *fault = m_frameFaults.find(SimFault::Kind::StallWrite)) {
            const Result result = stall(lock, fault->value, deadline, port, wake);
            if (result != Result::Ok) {
                // The host gave up on this report: the frame never arrives.
                resetAssembly();
                m_frameFaults = {};
                return result;
            }
        }
    }
    if (complete) {
        // Faults are taken out before handling, so the next frame starts with none fired.
        const FrameFaults faults = m_frameFaults;
        m_frameFaults = {};
        handleFrame(frame, faults);
        m_cv.notify_all();
    }
    return Result::Ok;
}

Result SimDevice::portRead(const SimPort *port, quint8 *report, int timeoutMs, std::atomic<bool> &wake)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!usable(port))
        return Result::Error;
    if (wake.exchange(false))
        return Result::Woken;
    const qint64 deadline = nowUs() + qMax(0, timeoutMs) * kUsPerMs;
    for (;;) {
        const qint64 now = nowUs();
        // Latency is slept after a report becomes readable, and readability is checked again
        // because a drain may have emptied the outbox meanwhile.
        if (headReadable(now)) {
            if (m_latencyMs > 0) {
                const Result result = sleepUntil(lock, now + m_latencyMs * kUsPerMs, port, wake, {});
                if (result != Result::Ok)
                    return result;
                if (!headReadable(nowUs()))
                    continue;
            }
            // The whole report is copied, its zero leading byte included.
            std::memcpy(report, m_outbox.front().bytes.constData(), HidPort::kReportSize);
            m_outbox.pop_front();
            // Re-enumeration waits until every queued report, the upgrade-entry reply among them,
            // has been read; the device then drops this port, so the next call through it fails.
            if (m_restartAfterReply && m_outbox.empty())
                reenumerate(lock);
            return Result::Ok;
        }
        // Readability is checked before the deadline, so a timeoutMs of 0 still returns a report
        // that is ready.
        if (now >= deadline)
            return Result::Timeout;
        qint64 target = deadline;
        // The wait ends early when the head report comes due, and the ready check ends it when the
        // outbox grows or is emptied meanwhile.
        if (!m_outbox.empty())
            target = qMin(target, m_outbox.front().availableUs);
        const size_t queued = m_outbox.size();
        const Result result = sleepUntil(lock, target, port, wake, [&] { return m_outbox.size() != queued; });
        if (result != Result::Ok)
            return result;
    }
}

void SimDevice::portDrain(const SimPort *port)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!usable(port))
        return;
    // Only the attached port can drain; queued replies and any partial frame are discarded.
    dropTraffic();
}

// The caller holds the mutex. Armed faults and their counts survive; only those fired for the
// unfinished frame go.
void SimDevice::dropTraffic()
{
    m_outbox.clear();
    resetAssembly();
    m_frameFaults = {};
}

// An m_frameLength of 0 marks a frame whose header is not yet complete, so feedReport compares
// sizes only once it is set.
void SimDevice::resetAssembly()
{
    m_assembly.clear();
    m_inFrame = false;
    m_syncCount = 0;
    m_frameLength = 0;
}

// m_syncCount, m_inFrame and m_assembly persist between calls, so a sync run or a frame may span
// reports. A report opening with the two burst bytes outside a frame is only counted.
bool SimDevice::feedReport(const quint8 *data, QByteArray *completeFrame, bool *headerSeen)
{
    *headerSeen = false;
    if (!m_inFrame && data[0] == kBurstByte0 && data[1] == kBurstByte1) {
        ++m_burstReports;
        return false;
    }
    for (int i = 0; i < kReportData; ++i) {
        const quint8 b = data[i];
        if (!m_inFrame) {
            // A start byte opens a frame only after exactly kSyncLength sync bytes in a row; a
            // longer run of sync bytes followed by start does not count.
            if (b == kSync) {
                ++m_syncCount;
            } else if (b == kStart && m_syncCount == kSyncLength) {
                m_inFrame = true;
                m_syncCount = 0;
                m_frameLength = 0;
                m_assembly = QByteArray(kSyncLength, char(kSync));
                m_assembly.append(char(kStart));
            } else {
                m_syncCount = 0;
            }
            continue;
        }
        m_assembly.append(char(b));
        if (m_assembly.size() == kHeaderSize) {
            // LEN is read low byte first: bytes 0x10 0x00 give 16, so the frame ends after
            // kFrameOverhead + 16 bytes. A LEN above kMaxHostPayload abandons the frame, and
            // scanning goes on with the report's next byte.
            const int len = byteAt(m_assembly, kOffLen) | (byteAt(m_assembly, kOffLen + 1) << 8);
            if (len > kMaxHostPayload) {
                resetAssembly();
                continue;
            }
            m_frameLength = kFrameOverhead + len;
            // Faults are matched when the header completes, so a frame that never finishes still
            // counts towards nth and times.
            m_frameFaults = matchFaults(m_assembly);
            *headerSeen = true;
        }
        if (m_frameLength > 0 && m_assembly.size() == m_frameLength) {
            // What follows in this report is the zero fill.
            *completeFrame = m_assembly;
            resetAssembly();
            return true;
        }
    }
    return false;
}

SimDevice::FrameFaults SimDevice::matchFaults(const QByteArray &header)
{
    FrameFaults faults;
    const int command = byteAt(header, kOffCommand);
    const int block = byteAt(header, kOffBlock);
    const int id = byteAt(header, kOffId);
    // A fault fires on its nth matching frame and on every match after that, until its times
    // firings are spent, unless times is kEvery. With nth 2 and times 1, the first match only
    // counts; the second fires and removes the fault. The index is not advanced after a removal
    // because the next fault has moved into it.
    for (int i = 0; i < m_faults.size();) {
        SimFault &fault = m_faults[i];
        if (fault.matches(command, block, id) && ++m_faultMatches[i] >= fault.nth) {
            faults.fired.append(fault);
            if (fault.times != SimFault::kEvery && --fault.times <= 0) {
                m_faults.removeAt(i);
                m_faultMatches.removeAt(i);
                continue;
            }
        }
        ++i;
    }
    return faults;
}

void SimDevice::handleFrame(const QByteArray &frame, const FrameFaults &faults)
{
    // The log keeps at most m_frameLogLimit frames and drops the oldest.
    m_hostFrames.append(frame);
    if (m_hostFrames.size() > m_frameLogLimit)
        m_hostFrames.removeFirst();
    const int len = frame.size() - kFrameOverhead;
    const quint8 command = byteAt(frame, kOffCommand);
    const quint8 group = byteAt(frame, kOffGroup);
    const quint8 block = byteAt(frame, kOffBlock);
    const quint8 id = byteAt(frame, kOffId);
    const quint8 item = byteAt(frame, kOffItem);
    // A frame is intact when it ends with the end marker and the XOR of command through payload
    // equals the byte before it.
    const bool intact = byteAt(frame, frame.size() - 1) == kEnd
        && xorRange(frame, kOffCommand, kHeaderSize + len - 1) == byteAt(frame, kHeaderSize + len);
    const QByteArray payload = frame.mid(kHeaderSize, len);
    const QByteArray noPayload(kAckPayload, '\0');

    // A StallRead delays every report queued for this frame by value ms, or holds them forever
    // when value is 0 or less.
    qint64 available = nowUs();
    if (const SimFault *fault = faults.find(SimFault::Kind::StallRead))
        available = fault->value > 0 ? available + fault->value * kUsPerMs : kNever;
    // Garbage and storm frames enter the outbox before the reply, so the host meets them first.
    if (const SimFault *fault = faults.find(SimFault::Kind::Garbage))
        queueReports(fault->bytes.isEmpty() ? defaultGarbage() : fault->bytes, available);
    if (const SimFault *fault = faults.find(SimFault::Kind::RStorm)) {
        const int count = fault->value > 0 ? fault->value : kDefaultStormCount;
        for (int i = 0; i < count; ++i)
            queueReports(buildFrame(kReplyIgnored, group, block, id, item, noPayload), available);
    }

    const SimFault *nak = faults.find(SimFault::Kind::Nak);
    // A Nak fault's positive value replaces the NAK code. A corrupt frame or a Nak fault is
    // refused without touching the state.
    const quint8 nakCode = nak && nak->value > 0 ? quint8(nak->value) : kReplyNak;
    QByteArray reply;
    QByteArray data;
    if (!intact || nak)
        reply = buildFrame(nakCode, group, block, id, item, noPayload);
    else if (command == kCmdWrite && carryOutWrite(group, block, id, item, payload))
        reply = buildFrame(kReplyAck, group, block, id, item, noPayload);
    else if (command == kCmdRead && answerRead(group, block, id, item, &data))
        reply = buildFrame(kReplyData, group, block, id, item, data);
    else
        reply = buildFrame(kReplyNak, group, block, id, item, noPayload);

    // DropReply acts after the write was carried out: the state has changed but no reply is
    // queued, while any garbage and storm reports already are.
    if (faults.has(SimFault::Kind::DropReply))
        return;
    if (const SimFault *fault = faults.find(SimFault::Kind::WrongEcho)) {
        // By default the echoed id is one more than the request's, so id 3 is answered as 4.
        reply[kOffId] = char(fault->value > 0 ? fault->value : id + 1);
        refreshChecksum(reply);
    }
    if (const SimFault *fault = faults.find(SimFault::Kind::OversizedLen)) {
        const int claimed = fault->value > 0 ? fault->value : kDefaultOversizedLen;
        // Only the LEN field is rewritten. The reply keeps its real size, and refreshChecksum
        // works from that size, so the checksum stays valid over the misstated header.
        reply[kOffLen] = char(claimed & 0xFF);
        reply[kOffLen + 1] = char((claimed >> 8) & 0xFF);
        refreshChecksum(reply);
    }
    // This comes after every refresh, so the flipped checksum survives.
    if (faults.has(SimFault::Kind::BadChecksum))
        reply[reply.size() - 2] = char(byteAt(reply, reply.size() - 2) ^ 0xFF);
    queueReports(reply, available);
    // The copy has the same availability time, so both are read one after the other.
    if (faults.has(SimFault::Kind::DuplicateReply))
        queueReports(reply, available);
}

// Output and music records take either the whole record or one kItemSize item; item 3 lands at
// rec.offset + 3 * kItemSize. Any other size, an item past the record's count, or a missing group
// or record is refused.
bool SimDevice::carryOutWrite(int group, int block, int id, int item, const QByteArray &payload)
{
    const int len = payload.size();
    if (block == kBlockOutput || block == kBlockMusic) {
        RecordSpan rec;
        if (!findRecord(m_state, group, block, id, rec))
            return false;
        if (len == rec.size) {
            rec.group->replace(rec.offset, rec.size, payload);
            return true;
        }
        if (len == kItemSize && item < rec.items) {
            rec.group->replace(rec.offset + kItemSize * item, kItemSize, payload);
            return true;
        }
        return false;
    }
    if (block != kBlockSys)
        return false;
    // Upgrade steps are always acknowledged, whatever their payload.
    if (isUpgradeStep(id)) {
        takeUpgradeStep(id, payload);
        return true;
    }
    // Names shorter than kNameWireBytes are refused and longer ones are cut; a zero is then stored
    // right after the name.
    if (id == kSysName) {
        QByteArray *grp = m_state.group(group);
        if (!grp || len < kNameWireBytes)
            return false;
        grp->replace(0, kNameWireBytes, payload.left(kNameWireBytes));
        (*grp)[kNameWireBytes] = '\0';
        return true;
    }
    if (id == kSysFactoryReset) {
        // The fresh state keeps version, temperature, levels and the system bytes from the
        // device-info offset on.
        SimState fresh = SimState::factory(m_index);
        fresh.version = m_state.version;
        fresh.temperature = m_state.temperature;
        fresh.levels = m_state.levels;
        fresh.sys.replace(kSysDeviceInfoOffset, kSysDeviceInfoSize, m_state.sys.mid(kSysDeviceInfoOffset));
        m_state = fresh;
        return true;
    }
    // Other system items take exactly kItemSize bytes. Ids with no offset that are not read-only
    // are refused.
    const int offset = sysItemOffset(id);
    if (offset >= 0) {
        if (len != kItemSize)
            return false;
        m_state.sys.replace(offset, kItemSize, payload);
        return true;
    }
    // Read-only items: nothing to store, nothing to refuse.
    return id == kSysStatus || id == kSysVersion || id == kSysDeviceInfo;
}

// Steps fill the SimFirmware that firmware() returns. The first payload byte, or 0 when the
// payload is empty, carries the image count and the checksums. Entry also sets
// m_restartAfterReply, so the device re-enumerates once its reply has been read. Head steps
// replace an image and data steps append to it.
void SimDevice::takeUpgradeStep(int step, const QByteArray &payload)
{
    SimFirmware &fw = m_firmware;
    const int first = payload.isEmpty() ? 0 : byteAt(payload, 0);
    switch (step) {
    case kStepEnter:
        fw.images = first;
        ++fw.enterSteps;
        m_restartAfterReply = true;
        break;
    case kStepPanelHead: fw.panel = payload; break;
    case kStepPanelData: fw.panel += payload; break;
    case kStepPanelSum: fw.panelSum = first; break;
    case kStepMcuHead: fw.mcu = payload; break;
    case kStepMcuData: fw.mcu += payload; break;
    case kStepEnd:
        fw.mcuSum = first;
        fw.ended = true;
        break;
    case kStepDspErase:
        fw.dsp.clear();
        fw.erased = true;
        break;
    case kStepDspData: {
        if (payload.size() < kDspAddressBytes)
            break;
        // The address comes from the first kDspAddressBytes bytes, low byte first: byte i adds its
        // value times 256 to the power i. A chunk that would pass kDspFlashSize is dropped; the
        // bound is tested as a subtraction, so address + size is never computed.
        quint32 address = 0;
        for (int i = 0; i < kDspAddressBytes; ++i)
            address |= quint32(byteAt(payload, i)) << (8 * i);
        const QByteArray data = payload.mid(kDspAddressBytes);
        if (address > quint32(kDspFlashSize) - quint32(data.size()))
            break;
        // The image grows to the chunk's end, then the chunk overwrites its span.
        if (fw.dsp.size() < int(address) + data.size())
            fw.dsp.resize(int(address) + data.size());
        fw.dsp.replace(int(address), data.size(), data);
        break;
    }
    default:
        break;
    }
}

bool SimDevice::answerRead(int group, int block, int id, int item, QByteArray *payload)
{
    if (block == kBlockOutput || block == kBlockMusic) {
        RecordSpan rec;
        if (!findRecord(m_state, group, block, id, rec))
            return false;
        // A read of a stored group with item 0 is a recall: the device plays
        // that group's record from now on.
        if (item == 0 && group >= 1) {
            // The recalled record is copied to the same offset of the current state, and the group
            // is noted as selected in the system area.
            m_state.current.replace(rec.offset, rec.size, rec.group->mid(rec.offset, rec.size));
            m_state.sys[kSysSelectedGroup] = char(group);
        }
        *payload = rec.group->mid(rec.offset, rec.size);
        return true;
    }
    if (block != kBlockSys)
        return false;
    switch (id) {
    case kSysName: {
        const QByteArray *grp = m_state.group(group);
        if (!grp)
            return false;
        *payload = grp->left(kNameWireBytes);
        // Name reads answer kNameWireBytes bytes plus this trailing zero.
        payload->append('\0');
        return true;
    }
    case kSysStatus:
        // Every status read is counted for statusReads.
        ++m_statusReads;
        *payload = m_state.statusPayload();
        return true;
    case kSysVersion:
        *payload = m_state.version.left(kVersionPayload);
        // The version is cut or zero-padded to kVersionPayload bytes; a three-byte version gets
        // kVersionPayload - 3 zeros.
        payload->append(QByteArray(kVersionPayload - payload->size(), '\0'));
        return true;
    case kSysDeviceInfo:
        *payload = m_state.sys.mid(kSysDeviceInfoOffset, kSysDeviceInfoSize);
        return true;
    default:
        break;
    }
    // Any other system id answers its kItemSize bytes, or is refused if it has no offset.
    const int offset = sysItemOffset(id);
    if (offset < 0)
        return false;
    *payload = m_state.sys.mid(offset, kItemSize);
    return true;
}

// Bytes are cut into kReportData chunks, each in its own zeroed report, so the last chunk's tail
// stays zero. For example, 2 * kReportData + 1 bytes make three reports, and empty input makes
// none. All of them share one availability time.
void SimDevice::queueReports(const QByteArray &bytes, qint64 availableUs)
{
    for (int pos = 0; pos < bytes.size(); pos += kReportData) {
        PendingReport report;
        report.bytes = QByteArray(HidPort::kReportSize, '\0');
        const QByteArray chunk = bytes.mid(pos, kReportData);
        std::memcpy(report.bytes.data() + 1, chunk.constData(), size_t(chunk.size()));
        report.availableUs = availableUs;
        m_outbox.push_back(report);
    }
}
