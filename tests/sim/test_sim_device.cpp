/*
 * Drives the simulated DSP device through a SimPort the way a host would. It checks replies,
 * stored state, firmware upgrade steps, timing, fault injection and hot-plugging. HostSide builds
 * frames from the wire layout, splits them into reports and reassembles reply frames, summarising
 * an exchange as a short token string that the fault tests compare. init gives each test one
 * device with zero latency; tests that count time or stall switch the registry to a virtual clock
 * through useVirtualTime, and cleanup restores real time and the slot variable. Device state is
 * seeded and inspected directly through SimDevice state snapshots.
 */
#include "TestWaits.h"

#include "model/ParamImage.h"
#include "sim/SimDevice.h"
#include "sim/SimDeviceMonitor.h"
#include "sim/SimPort.h"
#include "sim/SimRegistry.h"

#include <QSignalSpy>
#include <QtTest>

#include <cstddef>
#include <cstring>
#include <thread>

// The host side of the wire, written here from the frame layout so that the
// device is checked against the layout and not against its own code.
namespace {

using Result = HidPort::Result;

// Command bytes of write and read requests; replies carry letter codes such as Q, S, R and N in
// the same position.
constexpr quint8 kWrite = 0xA1;
constexpr quint8 kRead = 0xA2;
// Item value that asks for a whole record in one reply instead of one item.
constexpr quint8 kWhole = 'w';
// Offset of output channel 0's record in a group image; twelve records of kRecord bytes end it
// exactly, 408 + 12 × 296 = 3960 = kGroupBytes.
constexpr int kOutputBase = 408;
constexpr int kRecord = 296;
constexpr int kGroupBytes = 3960;
// Read at reset; only the exact value zero gives zero-filled stored slots, as storedSlotsSetting
// checks.
const char kSlotsVariable[] = "ZELK_DSP_SIM_SLOTS";

// The bytes of a struct as laid out in memory, for comparing the program's own image with the
// device's.
template <typename Record>
QByteArray recordCopy(const Record &record)
{
    return QByteArray(reinterpret_cast<const char *>(&record), int(sizeof record));
}

// Layout: four start bytes, command, 0x01, group, block, id, item, two zero bytes, payload length
// low then high, payload, the XOR of every byte from the command through the payload, then 0xAA.
// The start bytes stay out of the checksum. An 8-byte payload gives a 24-byte frame, and a
// 296-byte record gives 312.
QByteArray hostFrame(quint8 cmd, quint8 group, quint8 block, quint8 id, quint8 item, const QByteArray &payload)
{
    QByteArray f;
    f.append("\x66\x66\x66\xEE", 4);
    f.append(char(cmd)).append(char(0x01)).append(char(group)).append(char(block));
    f.append(char(id)).append(char(item)).append('\0').append('\0');
    f.append(char(payload.size() & 0xFF)).append(char(payload.size() >> 8));
    f.append(payload);
    quint8 sum = 0;
    for (int i = 4; i < f.size(); ++i)
        sum ^= quint8(f.at(i));
    f.append(char(sum)).append(char(0xAA));
    return f;
}

QByteArray readFrame(quint8 group, quint8 block, quint8 id, quint8 item = 0)
{
    // Reads carry an 8-byte zero payload, so a read frame is 24 bytes and fits one report.
    return hostFrame(kRead, group, block, id, item, QByteArray(8, '\0'));
}

// Byte i is (seed × 31 + i × 7) mod 256, so seed 1 starts 31, 38, 45. Different seeds give
// different bytes at the same index, so data that lands in the wrong place shows up.
QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((seed * 31 + i * 7) & 0xFF);
    return bytes;
}

// Header fields of one reply frame; payload and checksumOk are set only when the whole frame was
// read.
struct Reply
{
    quint8 code = 0;
    quint8 group = 0;
    quint8 block = 0;
    quint8 id = 0;
    quint8 item = 0;
    // The length field as sent, even when the payload was not read.
    int len = 0;
    QByteArray payload;
    bool checksumOk = false;
    // Set by next when the length field exceeds 400; reading then stopped after the header.
    bool oversized = false;
};

// Reports the port yields, parsed into frames; "junk" for a report that
// holds no frame start. Stops at the first reply that is not 'R'.
class HostSide
{
public:
    explicit HostSide(HidPort &port) : m_port(port) {}

    // Puts each 64-byte chunk in its own report after the zeroed byte 0. A 312-byte frame takes
    // five reports, the last holding 56 bytes and zero padding. Stops at the first write that is
    // not Ok and returns that result.
    Result send(const QByteArray &frame, int timeoutMs = 1000)
    {
        for (int pos = 0; pos < frame.size(); pos += 64) {
            quint8 report[HidPort::kReportSize] = {};
            const QByteArray chunk = frame.mid(pos, 64);
            std::memcpy(report + 1, chunk.constData(), size_t(chunk.size()));
            const Result r = m_port.writeReport(report, timeoutMs);
            if (r != Result::Ok)
                return r;
        }
        return Result::Ok;
    }

    // Next complete frame, skipping nothing: junk reports are counted.
    bool next(Reply *reply, int *junkReports, int timeoutMs = 100)
    {
        // Before a frame starts, 0x66 bytes are counted, and an 0xEE after exactly three of them
        // opens the frame; the count carries across reports. Bytes after the end of a frame in the
        // same report are dropped.
        QByteArray frame;
        int syncs = 0;
        int need = 0;
        for (;;) {
            quint8 report[HidPort::kReportSize];
            if (m_port.readReport(report, timeoutMs) != Result::Ok)
                return false;
            // A report counts as junk only if it neither continues a started frame nor opens one.
            bool any = !frame.isEmpty();
            for (int i = 1; i < HidPort::kReportSize; ++i) {
                const quint8 b = report[i];
                if (frame.isEmpty()) {
                    if (b == 0x66) {
                        ++syncs;
                    } else if (b == 0xEE && syncs == 3) {
                        frame.append("\x66\x66\x66\xEE", 4);
                        any = true;
                    } else {
                        syncs = 0;
                    }
                    continue;
                }
                frame.append(char(b));
                // At 14 bytes the length field is complete; need is header, payload, checksum and
                // end byte, e.g. 16 + 36 = 52 for a status reply.
                if (frame.size() == 14) {
                    const int len = quint8(frame.at(12)) | (quint8(frame.at(13)) << 8);
                    // An oversized length returns the header at once, so reading does not wait for
                    // payload bytes that may never come.
                    if (len > 400) {
                        *reply = headerOf(frame);
                        reply->oversized = true;
                        return true;
                    }
                    need = 16 + len;
                }
                if (need && frame.size() == need) {
                    *reply = headerOf(frame);
                    return true;
                }
            }
            if (!any)
                ++*junkReports;
        }
    }

    // The replies to one request, as text: e.g. "R,R,S" or "junk,S#4".
    QString exchange(const QByteArray &frame, quint8 expectId, int writeTimeoutMs = 1000)
    {
        // A failed write ends the exchange with one token naming its result; Woken is the
        // remaining case.
        const Result w = send(frame, writeTimeoutMs);
        if (w != Result::Ok)
            return w == Result::Timeout ? "write timeout" : w == Result::Error ? "write error" : "write woken";
        QStringList seen;
        for (;;) {
            Reply reply;
            int junk = 0;
            const bool got = next(&reply, &junk);
            for (int i = 0; i < junk; ++i)
                seen << "junk";
            // A timeout adds none and ends the list, so a dropped reply yields just none.
            if (!got) {
                seen << "none";
                break;
            }
            QString token = QChar(reply.code);
            if (reply.oversized)
                token += QString(" len%1").arg(reply.len);
            else if (!reply.checksumOk)
                token += "!sum";
            if (reply.id != expectId)
                token += QString("#%1").arg(reply.id);
            seen << token;
            // Only an R reply is followed by another, so four R replies read R,R,R,R,S; any other
            // code or an oversized frame ends the exchange.
            if (reply.code != 'R' || reply.oversized)
                break;
        }
        return seen.join(',');
    }

    // One send and one reply; code 0 stands for a failed write or no reply within next's 100 ms,
    // and tests read it as no answer.
    Reply request(const QByteArray &frame)
    {
        Reply reply;
        int junk = 0;
        if (send(frame) != Result::Ok || !next(&reply, &junk))
            reply.code = 0;
        return reply;
    }

private:
    // Reads the header from fixed offsets: code at 4, group 6, block 7, id 8, item 9, length 12
    // and 13. The checksum is recomputed from byte 4 through the payload, and the end byte after
    // it must be 0xAA.
    static Reply headerOf(const QByteArray &frame)
    {
        Reply r;
        r.code = quint8(frame.at(4));
        r.group = quint8(frame.at(6));
        r.block = quint8(frame.at(7));
        r.id = quint8(frame.at(8));
        r.item = quint8(frame.at(9));
        r.len = quint8(frame.at(12)) | (quint8(frame.at(13)) << 8);
        if (frame.size() == 16 + r.len) {
            r.payload = frame.mid(14, r.len);
            quint8 sum = 0;
            for (int i = 4; i < 14 + r.len; ++i)
                sum ^= quint8(frame.at(i));
            r.checksumOk = sum == quint8(frame.at(14 + r.len)) && quint8(frame.at(15 + r.len)) == 0xAA;
        }
        return r;
    }

    HidPort &m_port;
};

} // namespace

// Each slot works against the registry's device 0 unless it resets the registry to more devices.
class TestSimDevice : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writeThenReadBack_data();
    void writeThenReadBack();
    void recallLoadsStoredGroupIntoCurrent();
    void wholeReadOfStoredGroupLeavesCurrent();
    void statusCarriesDeviceValues();
    void versionKnob_data();
    void versionKnob();
    void freshDeviceHoldsTheProgramsFactoryImage();
    void storedSlotsSetting_data();
    void storedSlotsSetting();
    void factoryResetKeepsFirmwareFacts();
    void refusesDamagedOrUnknownRequests_data();
    void refusesDamagedOrUnknownRequests();
    void upgradeStepsEchoedAndBurstSwallowed();
    void enterStepRestartsTheDevice_data();
    void enterStepRestartsTheDevice();
    void latencyPerReport();
    void severalDevicesKeepSeparateState();
    void stateSurvivesReopen();
    void openIsExclusive();
    void unpromptedInputWaitsUntilDrained();
    void frameLogKeepsLatest();
    void faultFiresOnNthMatchingFrame_data();
    void faultFiresOnNthMatchingFrame();
    void faultRepeats_data();
    void faultRepeats();
    void duplicateReplyRepeatsTheAnswer();
    void stallUntilWokenEndsOnWake();
    void wakeIsOneShot();
    void unplugAndPlug();
    void unplugFaultFailsTheWrite();

private:
    void useVirtualTime();
    // Looked up afresh on each call, so it follows a registry reset within a test.
    SimDevice *dev(int i = 0) { return SimRegistry::instance().device(i); }

    // Advanced only by the waits the simulator asks for; tests zero it to measure one request.
    qint64 m_virtualMs = 0;
};

void TestSimDevice::init()
{
    // Each test starts from reset(1); latency zero keeps requests quick except where
    // latencyPerReport sets it.
    SimRegistry::instance().reset(1);
    dev()->setLatencyMs(0);
    m_virtualMs = 0;
}

void TestSimDevice::cleanup()
{
    // Removes storedSlotsSetting's variable and any virtual clock, whose callbacks hold this test
    // object.
    qunsetenv(kSlotsVariable);
    SimRegistry::instance().setRealTime();
}

void TestSimDevice::useVirtualTime()
{
    // The first callback is the clock and the second advances it by each requested wait, so
    // simulated delays and timeouts take no real time and can be counted.
    SimRegistry::instance().setTimeSource([this] { return m_virtualMs; }, [this](int ms) { m_virtualMs += ms; });
}

void TestSimDevice::writeThenReadBack_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("writeItem");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("readItem");
    QTest::addColumn<int>("replyLen");
    QTest::addColumn<int>("offsetInReply");   // where the written bytes come back

    // Output item n lands at n × 8 in the 296-byte record: item 12 at 96.
    QTest::newRow("output item, current group") << 0 << 4 << 5 << 12 << pattern(8, 1) << int(kWhole) << 296 << 96;
    QTest::newRow("output band 0 of channel 11") << 0 << 4 << 11 << 0 << pattern(8, 2) << int(kWhole) << 296 << 0;
    QTest::newRow("whole output record") << 0 << 4 << 3 << 0 << pattern(296, 3) << int(kWhole) << 296 << 0;
    QTest::newRow("whole record into stored group 2") << 2 << 4 << 7 << 0 << pattern(296, 4) << int(kWhole) << 296 << 0;
    // Input item 13 lands at 13 × 8 = 104 of the 112-byte input record.
    QTest::newRow("input item") << 0 << 3 << 0 << 13 << pattern(8, 5) << int(kWhole) << 112 << 104;
    QTest::newRow("whole input record") << 0 << 3 << 0 << 0 << pattern(112, 6) << int(kWhole) << 112 << 0;
    // System items are read back by id with item 0 and return the 8 bytes written.
    QTest::newRow("system item 2") << 0 << 9 << 2 << 0 << pattern(8, 7) << 0 << 8 << 0;
    QTest::newRow("system item 52") << 0 << 9 << 52 << 0 << pattern(8, 8) << 0 << 8 << 0;
    QTest::newRow("system item 10") << 0 << 9 << 10 << 0 << pattern(8, 9) << 0 << 8 << 0;
    // Group names are 16 bytes on the wire; writeThenReadBack fixes what the last byte reads back
    // as.
    QTest::newRow("name of the current group") << 0 << 9 << 0 << 0 << QByteArray("Custom\0\0\0\0\0\0\0\0\0\0", 16) << 0 << 16 << 0;
    QTest::newRow("name of stored group 6") << 6 << 9 << 0 << 0 << QByteArray("Hall 6\0\0\0\0\0\0\0\0\0\0", 16) << 0 << 16 << 0;
}

void TestSimDevice::writeThenReadBack()
{
    QFETCH(int, group);
    QFETCH(int, block);
    QFETCH(int, id);
    QFETCH(int, writeItem);
    QFETCH(QByteArray, payload);
    QFETCH(int, readItem);
    QFETCH(int, replyLen);
    QFETCH(int, offsetInReply);

    SimPort port;
    QVERIFY(port.open(SimRegistry::pathFor(0)));
    HostSide host(port);

    // The write must be acknowledged with Q echoing group, block, id and item.
    const Reply ack = host.request(hostFrame(kWrite, quint8(group), quint8(block), quint8(id), quint8(writeItem), payload));
    QCOMPARE(char(ack.code), 'Q');
    QVERIFY(ack.checksumOk);
    QCOMPARE(int(ack.group), group);
    QCOMPARE(int(ack.block), block);
    QCOMPARE(int(ack.id), id);
    QCOMPARE(int(ack.item), writeItem);

    // A kWhole read returns the whole record, so the written bytes are found at offsetInReply.
    const Reply data = host.request(readFrame(quint8(group), quint8(block), quint8(id), quint8(readItem)));
    QCOMPARE(char(data.code), 'S');
    QVERIFY(data.checksumOk);
    QCOMPARE(int(data.group), group);
    QCOMPARE(int(data.block), block);
    QCOMPARE(int(data.id), id);
    QCOMPARE(int(data.item), readItem);
    QCOMPARE(data.len, replyLen);
    // A name keeps at most 15 bytes and always reads back ending in a zero byte.
    const QByteArray expected = (block == 9 && id == 0) ? payload.left(15) + '\0' : payload;
    QCOMPARE(data.payload.mid(offsetInReply, expected.size()), expected);
}

void TestSimDevice::recallLoadsStoredGroupIntoCurrent()
{
    // Seeds stored group 2's channel 4 record at 408 + 296 × 4 = 1592; on the wire that slot is
    // group 3, as the request shows.
    SimState s = dev()->state();
    const QByteArray stored = pattern(kRecord, 42);
    s.userGroups[2].replace(kOutputBase + kRecord * 4, kRecord, stored);
    dev()->setState(s);

    SimPort port;
    QVERIFY(port.open(SimRegistry::pathFor(0)));
    HostSide host(port);
    // Item 0 on a stored group returns one channel and copies it into the current group.
    const Reply reply = host.request(readFrame(3, 4, 4, 0));
    QCOMPARE(char(reply.code), 'S');
    QCOMPARE(int(reply.group), 3);
    QCOMPARE(int(reply.item), 0);
    QCOMPARE(reply.len, kRecord);
    QCOMPARE(reply.payload, stored);

    const SimState after = dev()->state();
    QCOMPARE(after.outputRecord(0, 4), stored);
    QCOMPARE(after.outputRecord(0, 5), s.outputRecord(0, 5));   // one channel per read
    // System byte 48 ends up holding the recalled group number.
    QCOMPARE(int(quint8(after.sys.at(48))), 3);
}

void TestSimDevice::wholeReadOfStoredGroupLeavesCurrent()
{
    SimState s = dev()->state();
    s.userGroups[0].replace(kOutputBase, kRecord, pattern(kRecord, 9));
    dev()->setState(s);

    SimPort port;
    QVERIFY(port.open(SimRegistry::pathFor(0)));
    HostSide host(port);
    // userGroups[0] is wire group 1; a kWhole read of it must leave current and sys alone, unlike
    // the item-0 read above.
    const Reply reply = host.request(readFrame(1, 4, 0, kWhole));
    QCOMPARE(reply.payload, pattern(kRecord, 9));
    QCOMPARE(dev()->state().current, s.current);
    QCOMPARE(dev()->state().sys, s.sys);
}

void TestSimDevice::statusCarriesDeviceValues()
{
    SimState s = dev()->state();
    // The status reply echoes sys bytes 0, 2 to 7 and 14 at the same offsets, the temperature at
    // 17, and levels 0 to 17 at 18 to 35.
    s.sys[0] = 4;
    for (int i = 2; i < 8; ++i)
        s.sys[i] = char(10 + i);
    s.sys[14] = 0;
    s.levels[0] = 77;
    s.levels[17] = 99;
    dev()->setState(s);
    dev()->setTemperature(63);

    SimPort port;
    QVERIFY(port.open(SimRegistry::pathFor(0)));
    HostSide host(port);
    const Reply reply = host.request(readFrame(0, 9, 3));
    QCOMPARE(char(reply.code), 'S');
    QCOMPARE(reply.len, 36);
    QCOMPARE(int(quint8(reply.payload.at(0))), 4);
    for (int i = 2; i < 8; ++i)
        QCOMPARE(int(quint8(reply.payload.at(i))), 10 + i);
    QCOMPARE(int(quint8(reply.payload.at(14))), 0);
    QCOMPARE(int(quint8(reply.payload.at(17))), 63);
    QCOMPARE(int(quint8(reply.payload.at(18))), 77);
    QCOMPARE(int(quint8(reply.payload.at(35))), 99);

    // A master volume written by the host shows in the next status.
    QCOMPARE(char(host.request(hostFrame(kWrite, 0, 9, 2, 0, QByteArray("\x01\xFF\x21\x22\x23\x24\x25\x26", 8))).code), 'Q');
    const Reply next = host.request(readFrame(0, 9, 3));
    // Bytes 0 and 2 of the written system item 2 show at status bytes 0 and 2.
    QCOMPARE(int(quint8(next.payload.at(0))), 1);
    QCOMPARE(int(quint8(next.payload.at(2))), 0x21);
}

void TestSimDevice::versionKnob_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QByteArray>("payloadStart");

    // A null version keeps the factory string. The field is 16 bytes, so a longer version is cut
    // to 16 with no closing zero, and a shorter one ends in a zero.
    QTest::newRow("factory version") << QByteArray() << QByteArray("MPQZ-CV1.00\0", 12);
    QTest::newRow("other last digits") << QByteArray("MPQZ-CV1.07") << QByteArray("MPQZ-CV1.07\0", 12);
    QTest::newRow("mismatch") << QByteArray("MPQX-CV2.00") << QByteArray("MPQX-CV2.00\0", 12);
    QTest::newRow("seven characters") << QByteArray("MPQZ-CV") << QByteArray("MPQZ-CV\0", 8);
    QTest::newRow("longer than the field") << QByteArray("MPQZ-CV1.00-EXTENDED") << QByteArray("MPQZ-CV1.00-EXTE");
}

void TestSimDevice::versionKnob()
{
    QFETCH(QByteArray, version);
    QFETCH(QByteArray, payloadStart);
    // isNull, not isEmpty, marks the factory row.
    if (!version.isNull())
        dev()->setVersion(version);
    SimPort port;
    QVERIFY(port.open(SimRegistry::pathFor(0)));
    HostSide host(port);
    const Reply reply = host.request(readFrame(0, 9, 4));
    QCOMPARE(char(reply.code), 'S');
    QCOMPARE(reply.len, 16);
    QCOMPARE(reply.payload.left(payloadStart.size()), payloadStart);
}

void TestSimDevice::freshDeviceHoldsTheProgramsFactoryImage()
{
    // What the program's own reset puts into its image.
    InitParamMemory();
    // The program's current group and system images as raw bytes; the group must be 3960 bytes to
    // match the device's group size.
    const QByteArray group = recordCopy(g_CurGroup);
    const QByteArray system = recordCopy(g_SYSData);
    QCOMPARE(group.size(), kGroupBytes);

    const SimState s = dev()->state();
    QCOMPARE(s.current, group);
    // Stored slots 1 to 6 start as copies of the factory group with empty 15-byte names, as does
    // the current group's name.
    for (int slot = 1; slot <= 6; ++slot) {
        QCOMPARE(*s.group(slot), group);
        QCOMPARE(s.groupName(slot), QByteArray(15, '\0'));
    }
    QCOMPARE(s.groupName(0), QByteArray(15, '\0'));
    // System data is compared only up to deviceInfo, leaving the device's own information out.
    constexpr int kDeviceInfo = int(offsetof(SYSData, deviceInfo));
    QCOMPARE(s.sys.left(kDeviceInfo), system.left(kDeviceInfo));

    // As the wire carries it: a tweeter of stored slot 1 at its own crossover.
    SimPort port;
    QVERIFY(port.open(SimRegistry::pathFor(0)));
    HostSide host(port);
    const Reply reply = host.request(readFrame(1, 4, 0, kWhole));
    // Offset of nHiFreq inside an output record, from the program's struct offsets; the value is
    // read low byte first.
    const int hiFreq = int(offsetof(OutputData, hlp) + offsetof(HLPData, nHiFreq));
    QCOMPARE(quint8(reply.payload.at(hiFreq)) | (quint8(reply.payload.at(hiFreq + 1)) << 8), 3400);
}

void TestSimDevice::storedSlotsSetting_data()
{
    QTest::addColumn<bool>("zeroByReset");
    QTest::addColumn<QByteArray>("environment");
    QTest::addColumn<bool>("zeroFilled");
    QTest::newRow("factory slots") << false << QByteArray() << false;
    QTest::newRow("zero-filled by the reset") << true << QByteArray() << true;
    QTest::newRow("zero-filled by the environment") << false << QByteArray("zero") << true;
    QTest::newRow("another word in the environment") << false << QByteArray("zeros") << false;
}

void TestSimDevice::storedSlotsSetting()
{
    QFETCH(bool, zeroByReset);
    QFETCH(QByteArray, environment);
    QFETCH(bool, zeroFilled);
    // Only a row with a value sets the variable; cleanup removes it again.
    if (!environment.isEmpty())
        qputenv(kSlotsVariable, environment);
    if (zeroByReset)
        SimRegistry::instance().reset(2, SimRegistry::StoredSlots::ZeroFilled);
    else
        SimRegistry::instance().reset(2);
    // Current group and system data are the factory ones in every row; only the stored slots
    // follow the setting.
    const SimState factory = SimState::factory(1);
    for (int i = 0; i < 2; ++i) {
        const SimState s = dev(i)->state();
        QCOMPARE(s.current, factory.current);
        QCOMPARE(s.sys.left(int(offsetof(SYSData, deviceInfo))), factory.sys.left(int(offsetof(SYSData, deviceInfo))));
        for (const QByteArray &slot : s.userGroups)
            QCOMPARE(slot, zeroFilled ? QByteArray(kGroupBytes, '\0') : factory.current);
    }

    // The device's own factory reset restores its slots as well.
    dev()->setLatencyMs(0);
    SimPort port;
    QVERIFY(port.open(SimRegistry::pathFor(0)));
    HostSide host(port);
    // System item 96 with a zero payload is the device's factory reset.
    QCOMPARE(char(host.request(hostFrame(kWrite, 0, 9, 96, 0, QByteArray(8, '\0'))).code), 'Q');
    QCOMPARE(dev()->state().userGroups, SimState::factory(0).userGroups);
}

void TestSimDevice::factoryResetKeepsFirmwareFacts()
{
    const SimState factory = dev()->state();
    // Set before the writes so that it can be checked to survive the reset.
    dev()->setVersion("MPQZ-CV1.05");
    SimPort port;
    QVERIFY(port.open(SimRegistry::pathFor(0)));
    HostSide host(port);
    QCOMPARE(char(host.request(hostFrame(kWrite, 0, 4, 0, 0, pattern(kRecord, 5))).code), 'Q');
    // Stored group 4 and system item 52 are written too, so the reset has current, stored and
    // system data to undo.
    QCOMPARE(char(host.request(hostFrame(kWrite, 4, 4, 2, 0, pattern(kRecord, 6))).code), 'Q');
    QCOMPARE(char(host.request(hostFrame(kWrite, 0, 9, 52, 0, pattern(8, 5))).code), 'Q');
    QCOMPARE(char(host.request(hostFrame(kWrite, 0, 9, 96, 0, QByteArray(8, '\0'))).code), 'Q');
    const SimState after = dev()->state();
    QCOMPARE(after.current, factory.current);
    QCOMPARE(after.userGroups, factory.userGroups);
    QCOMPARE(after.sys, factory.sys);
    QCOMPARE(after.version, QByteArray("MPQZ-CV1.05"));
}

void TestSimDevice::refusesDamagedOrUnknownRequests_data()
{
    QTest::addColumn<QByteArray>("frame");

    QByteArray badSum = hostFrame(kWrite, 0, 4, 0, 3, pattern(8, 1));
    // Flips one bit of the checksum byte, second from the end.
    badSum[badSum.size() - 2] = char(badSum.at(badSum.size() - 2) ^ 0x01);
    QTest::newRow("bad checksum") << badSum;
    QByteArray badEnd = hostFrame(kWrite, 0, 4, 0, 3, pattern(8, 1));
    badEnd[badEnd.size() - 1] = 0x55;
    QTest::newRow("bad end byte") << badEnd;
    // Channel ids run 0 to 11 and groups 0 to 6. An output record holds 296 / 8 = 37 items, 0 to
    // 36, so item 37 is past its end, and 9 bytes is not a whole number of 8-byte items.
    QTest::newRow("channel 12") << hostFrame(kWrite, 0, 4, 12, 0, pattern(8, 1));
    QTest::newRow("group 7") << hostFrame(kWrite, 7, 4, 0, 0, pattern(296, 1));
    QTest::newRow("item 37") << hostFrame(kWrite, 0, 4, 0, 37, pattern(8, 1));
    QTest::newRow("odd length") << hostFrame(kWrite, 0, 4, 0, 1, pattern(9, 1));
    QTest::newRow("unknown block") << hostFrame(kWrite, 0, 5, 0, 1, pattern(8, 1));
    QTest::newRow("unknown command") << hostFrame(0xA7, 0, 4, 0, 1, pattern(8, 1));
    QTest::newRow("read of group 9") << readFrame(9, 4, 0, kWhole);
}

void TestSimDevice::refusesDamagedOrUnknownRequests()
{
    QFETCH(QByteArray, frame);
    const SimState before = dev()->state();
    SimPort port;
    QVERIFY(port.open(SimRegistry::pathFor(0)));
    HostSide host(port);
    const Reply reply = host.request(frame);
    // There must be a reply, but not Q, S or R, and no state may change; the frame is still logged
    // once, byte for byte.
    QVERIFY(reply.code != 0);
    QVERIFY(reply.code != 'Q' && reply.code != 'S' && reply.code != 'R');
    const SimState after = dev()->state();
    QCOMPARE(after.current, before.current);
    QCOMPARE(after.sys, before.sys);
    QCOMPARE(after.userGroups, before.userGroups);
    QCOMPARE(dev()->hostFrames().size(), 1);
    QCOMPARE(dev()->hostFrames().first(), frame);
}

void TestSimDevice::upgradeStepsEchoedAndBurstSwallowed()
{
    useVirtualTime();
    SimPort port;
    QVERIFY(port.open(SimRegistry::pathFor(0)));
    quint8 burst[HidPort::kReportSize] = {};
    // Fills bytes 1 onward with C, 0x11 pairs; reports of this form are counted, not answered.
    for (int i = 1; i < HidPort::kReportSize; i += 2) {
        burst[i] = 'C';
        burst[i + 1] = 0x11;
    }
    for (int i = 0; i < 3; ++i)
        QCOMPARE(port.writeReport(burst, 20), Result::Ok);
    quint8 report[HidPort::kReportSize];
    QCOMPARE(port.readReport(report, 10), Result::Timeout);   // the burst gets no answer
    QCOMPARE(dev()->connectBurstReports(), 3);

    HostSide host(port);
    QByteArray enter(16, '\0');
    // The 3 in the first byte shows up below as fw.images.
    enter[0] = 3;
    // Each ; payload loses its first four bytes in fw.dsp: 4 + 44 and 4 + 20 + 24 bytes leave the
    // 44 + 44 bytes checked below.
    QByteArray lastDsp = QByteArray::fromHex("2C000000") + pattern(20, 2) + QByteArray(24, '\0');
    const QList<QPair<quint8, QByteArray>> steps = {
        {'6', enter},
        {':', QByteArray(16, '\0')},
        {';', QByteArray(4, '\0') + pattern(44, 1)},
        {';', lastDsp},
        {'7', pattern(4, 3)},
        {'8', pattern(48, 4)},
        {'8', pattern(10, 5) + QByteArray(38, '\xFF')},
        {'9', QByteArray(1, '\x5A')}};
    for (const auto &step : steps) {
        QCOMPARE(host.send(hostFrame(kWrite, 0, 9, step.first, 0, step.second)), Result::Ok);
        QCOMPARE(port.readReport(report, 100), Result::Ok);
        // report[9] is frame byte 8, the id, because frames start at report byte 1; report[5] is
        // frame byte 4, the reply code.
        QCOMPARE(report[9], step.first);   // the step echo the upgrade checks
        QVERIFY(report[5] == 'Q');
        if (step.first == '6') {
            // The device restarts into its loader once the reply is out.
            QCOMPARE(port.readReport(report, 0), Result::Error);
            port.close();
            QVERIFY(port.open(SimRegistry::pathFor(0)));
        }
    }
    // Every step frame is logged, but none of the burst reports.
    QCOMPARE(dev()->hostFrames().size(), steps.size());
    const SimFirmware fw = dev()->firmware();
    QCOMPARE(fw.images, 3);
    QCOMPARE(fw.enterSteps, 1);
    QVERIFY(fw.erased);
    QCOMPARE(fw.dsp, pattern(44, 1) + pattern(20, 2) + QByteArray(24, '\0'));
    // The 7 and 8 payloads are kept whole and in order as the MCU image; the single byte of step 9
    // becomes mcuSum and ends the upgrade.
    QCOMPARE(fw.mcu, pattern(4, 3) + pattern(48, 4) + pattern(10, 5) + QByteArray(38, '\xFF'));
    QCOMPARE(fw.mcuSum, 0x5A);
    QVERIFY(fw.ended);
    QVERIFY(fw.panel.isEmpty());
}

void TestSimDevice::enterStepRestartsTheDevice_data()
{
    QTest::addColumn<bool>("newPath");
    QTest::addColumn<bool>("companion");
    QTest::newRow("same path") << false << false;
    QTest::newRow("new path") << true << false;
    QTest::newRow("new path, a second device arrives") << true << true;
}

void TestSimDevice::enterStepRestartsTheDevice()
{
    QFETCH(bool, newPath);
    QFETCH(bool, companion);
    SimRegistry::instance().reset(2);
    dev()->setLatencyMs(0);
    useVirtualTime();
    // Device 1 is unplugged first, so only the companion arrival can bring it back.
    SimDevice *second = SimRegistry::instance().device(1);
    second->unplug();
    dev()->setReenumeration(newPath ? SimDevice::Reenumeration::NewPath : SimDevice::Reenumeration::SamePath);
    if (companion)
        dev()->setCompanionArrival(1);
    SimDeviceMonitor monitor;
    QSignalSpy arrived(&monitor, &DeviceMonitor::arrived);
    QSignalSpy removed(&monitor, &DeviceMonitor::removed);
    SimPort port;
    const QString oldPath = dev()->path();
    QVERIFY(port.open(oldPath));
    HostSide host(port);
    const SimState before = dev()->state();

    // Step 6 restarts the device: removed fires once for the old path, then arrived fires for the
    // path it returns on and, with a companion, for device 1.
    QCOMPARE(char(host.request(hostFrame(kWrite, 0, 9, '6', 0, QByteArray(16, '\0'))).code), 'Q');
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toString(), oldPath);
    QStringList arrivals;
    for (const QList<QVariant> &a : arrived)
        arrivals << a.at(0).toString();
    const QString path = dev()->path();
    // SamePath must keep the path and NewPath must change it.
    QCOMPARE(path != oldPath, newPath);
    QStringList expected = {path};
    if (companion)
        expected << SimRegistry::pathFor(1);
    QCOMPARE(arrivals, expected);
    port.close();
    QVERIFY(port.open(path));
    QVERIFY(dev()->state().current == before.current);   // the settings survive the restart
    // With a companion, device 1 is enumerable again.
    QCOMPARE(SimRegistry::instance().enumerate().size(), companion ? 2 : 1);
}

void TestSimDevice::latencyPerReport()
{
    useVirtualTime();
    // At 1 ms per report, the virtual clock counts reports in both directions.
    dev()->setLatencyMs(1);
    SimPort port;
    QVERIFY(port.open(SimRegistry::pathFor(0)));
    HostSide host(port);

    QCOMPARE(char(host.request(readFrame(0, 9, 2)).code), 'S');
    QCOMPARE(m_virtualMs, qint64(2));   // one report out, one back

    m_virtualMs = 0;
    // A 296-byte reply is a 312-byte frame, which takes five 64-byte reports.
    QCOMPARE(host.request(readFrame(0, 4, 0, kWhole)).len, kRecord);
    QCOMPARE(m_virtualMs, qint64(6));   // one out, five back

    m_virtualMs = 0;
    QCOMPARE(char(host.request(hostFrame(kWrite, 0, 4, 0, 0, pattern(kRecord, 1))).code), 'Q');
    QCOMPARE(m_virtualMs, qint64(6));   // five out, one back
}

void TestSimDevice::severalDevicesKeepSeparateState()
{
    SimRegistry::instance().reset(3);
    QCOMPARE(SimRegistry::instance().count(), 3);
    const QList<HidDeviceInfo> found = SimRegistry::instance().enumerate();
    QCOMPARE(found.size(), 3);
    QStringList paths;
    for (const HidDeviceInfo &info : found) {
        // Every simulated device reports the same vendor, product and release numbers until
        // setIdentity changes them.
        QCOMPARE(info.vendorId, quint16(0x0483));
        QCOMPARE(info.productId, quint16(0x5750));
        QCOMPARE(info.releaseNumber, quint16(0x0200));
        paths << info.path;
    }
    paths.removeDuplicates();
    QCOMPARE(paths.size(), 3);
    for (int i = 0; i < 3; ++i)
        dev(i)->setLatencyMs(0);

    const SimState untouched = dev(0)->state();
    SimPort port1;
    QVERIFY(port1.open(found.at(1).path));
    HostSide host(port1);
    QCOMPARE(char(host.request(hostFrame(kWrite, 0, 4, 2, 0, pattern(kRecord, 8))).code), 'Q');
    QCOMPARE(dev(1)->state().outputRecord(0, 2), pattern(kRecord, 8));
    QCOMPARE(dev(0)->state().current, untouched.current);
    QCOMPARE(dev(2)->state().current, untouched.current);
    QVERIFY(dev(0)->state().sys.mid(64, 40) != dev(1)->state().sys.mid(64, 40));   // own serial

    // The new identity shows in the next enumeration.
    dev(1)->setIdentity(0x0483, 0x5750, 0x0100);
    QCOMPARE(SimRegistry::instance().enumerate().at(1).releaseNumber, quint16(0x0100));
}

void TestSimDevice::stateSurvivesReopen()
{
    {
        // The inner scope closes this port before the second open.
        SimPort port;
        QVERIFY(port.open(SimRegistry::pathFor(0)));
        HostSide host(port);
        QCOMPARE(char(host.request(hostFrame(kWrite, 4, 4, 9, 0, pattern(kRecord, 3))).code), 'Q');
    }
    SimPort again;
    QVERIFY(again.open(SimRegistry::pathFor(0)));
    HostSide host(again);
    QCOMPARE(host.request(readFrame(4, 4, 9, kWhole)).payload, pattern(kRecord, 3));
}

void TestSimDevice::openIsExclusive()
{
    SimPort first;
    SimPort second;
    QVERIFY(first.open(SimRegistry::pathFor(0)));
    // A second open of a path in use fails, as does a path with no device: only device 0 exists.
    QVERIFY(!second.open(SimRegistry::pathFor(0)));
    QVERIFY(!second.open(SimRegistry::pathFor(5)));
    first.close();
    QVERIFY(second.open(SimRegistry::pathFor(0)));
    // A reply waiting for a port that closed is not handed to the next one.
    HostSide host(second);
    // Sent but not read before the port closes.
    QCOMPARE(host.send(readFrame(0, 9, 2)), Result::Ok);
    second.close();
    QVERIFY(first.open(SimRegistry::pathFor(0)));
    quint8 report[HidPort::kReportSize];
    QCOMPARE(first.readReport(report, 0), Result::Timeout);
}

void TestSimDevice::unpromptedInputWaitsUntilDrained()
{
    // A status-shaped frame that the device queues with no request.
    const QByteArray stale = hostFrame('S', 0, 9, 4, 0, QByteArray(16, 'x'));
    dev()->sendUnprompted(stale);
    {
        SimPort port;
        QVERIFY(port.open(SimRegistry::pathFor(0)));
        quint8 report[HidPort::kReportSize];
        // A fresh port reads it at once with no wait, so unprompted input is kept across opens
        // until it is read.
        QCOMPARE(port.readReport(report, 0), Result::Ok);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(report) + 1, stale.size()), stale);
    }
    dev()->sendUnprompted(stale);
    SimPort port;
    QVERIFY(port.open(SimRegistry::pathFor(0)));
    // drain discards the queued frame, so the read below times out.
    port.drain();
    quint8 report[HidPort::kReportSize];
    QCOMPARE(port.readReport(report, 0), Result::Timeout);
}

void TestSimDevice::frameLogKeepsLatest()
{
    dev()->setFrameLogLimit(2);
    SimPort port;
    QVERIFY(port.open(SimRegistry::pathFor(0)));
    HostSide host(port);
    for (quint8 id : {2, 5, 6})
        QCOMPARE(char(host.request(readFrame(0, 9, id)).code), 'S');
    const QList<QByteArray> frames = dev()->hostFrames();
    QCOMPARE(frames.size(), 2);
    // Only the two latest frames, ids 5 and 6, remain.
    QCOMPARE(frames.at(0), readFrame(0, 9, 5));
    QCOMPARE(frames.at(1), readFrame(0, 9, 6));
}

void TestSimDevice::faultFiresOnNthMatchingFrame_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("faulted");

    using K = SimFault::Kind;
    // value is the fault's parameter: a NAK code, a number of R replies, the echoed id, or a stall
    // in ms where 0 means until woken.
    QTest::newRow("drop reply") << int(K::DropReply) << 0 << "none";
    QTest::newRow("NAK") << int(K::Nak) << 0 << "N";
    QTest::newRow("NAK with own code") << int(K::Nak) << int('E') << "E";
    QTest::newRow("R storm") << int(K::RStorm) << 4 << "R,R,R,R,S";
    QTest::newRow("bad checksum") << int(K::BadChecksum) << 0 << "S!sum";
    QTest::newRow("wrong echo") << int(K::WrongEcho) << 0 << "S#4";
    QTest::newRow("wrong echo given") << int(K::WrongEcho) << 11 << "S#11";
    QTest::newRow("garbage first") << int(K::Garbage) << 0 << "junk,S";
    QTest::newRow("oversized LEN") << int(K::OversizedLen) << 0 << "S len1200";
    // next waits 100 ms per report, so a 500 ms read stall ends in none; send allows 1000 ms, so a
    // 5000 ms stall fails the write and 200 ms does not.
    QTest::newRow("read stalled past the read limit") << int(K::StallRead) << 500 << "none";
    QTest::newRow("read stalled until woken") << int(K::StallRead) << 0 << "none";
    QTest::newRow("write stalled past its limit") << int(K::StallWrite) << 5000 << "write timeout";
    QTest::newRow("write stalled until woken") << int(K::StallWrite) << 0 << "write timeout";
    QTest::newRow("write stalled within its limit") << int(K::StallWrite) << 200 << "S";
    QTest::newRow("unplug") << int(K::Unplug) << 0 << "write error";
}

void TestSimDevice::faultFiresOnNthMatchingFrame()
{
    QFETCH(int, kind);
    QFETCH(int, value);
    QFETCH(QString, faulted);

    useVirtualTime();
    // Matches read frames for block 9 and id 3 and fires on the second match.
    dev()->armFault(SimFault::make(SimFault::Kind(kind), kRead, 9, 3, 2, value));
    SimPort port;
    QVERIFY(port.open(SimRegistry::pathFor(0)));
    HostSide host(port);

    QCOMPARE(host.exchange(readFrame(0, 9, 3), 3), QString("S"));
    // Frames that differ in command, block or id are not counted.
    QCOMPARE(host.exchange(readFrame(0, 9, 2), 2), QString("S"));
    QCOMPARE(host.exchange(hostFrame(kWrite, 0, 9, 3, 0, QByteArray(8, '\0')), 3), QString("Q"));
    QCOMPARE(host.exchange(readFrame(0, 4, 3, kWhole), 3), QString("S"));
    QCOMPARE(dev()->armedFaults().size(), 1);

    // The second matching frame gets the fault, after which it is no longer armed.
    QCOMPARE(host.exchange(readFrame(0, 9, 3), 3), faulted);
    QCOMPARE(dev()->armedFaults().size(), 0);

    if (SimFault::Kind(kind) == SimFault::Kind::Unplug) {
        QVERIFY(!dev()->isPlugged());
        return;
    }
    // Whatever the fault left behind, the host starts over as after a
    // failed cycle; the third matching frame is answered normally.
    port.drain();
    QCOMPARE(host.exchange(readFrame(0, 9, 3), 3), QString("S"));
}

void TestSimDevice::faultRepeats_data()
{
    QTest::addColumn<int>("times");
    QTest::addColumn<QStringList>("answers");
    QTest::newRow("once") << 1 << QStringList{"N", "S", "S", "S"};
    QTest::newRow("twice") << 2 << QStringList{"N", "N", "S", "S"};
    QTest::newRow("every frame") << int(SimFault::kEvery) << QStringList{"N", "N", "N", "N"};
}

void TestSimDevice::faultRepeats()
{
    QFETCH(int, times);
    QFETCH(QStringList, answers);
    // Without the fifth argument the fault fires on the first match; times sets how many matches
    // in a row it plays.
    SimFault fault = SimFault::make(SimFault::Kind::Nak, kRead, 9, 2);
    fault.times = times;
    dev()->armFault(fault);
    SimPort port;
    QVERIFY(port.open(SimRegistry::pathFor(0)));
    HostSide host(port);
    QStringList seen;
    for (int i = 0; i < answers.size(); ++i)
        seen << host.exchange(readFrame(0, 9, 2), 2);
    QCOMPARE(seen, answers);
    // A fault playing on every frame stays armed.
    QCOMPARE(dev()->armedFaults().size(), times == SimFault::kEvery ? 1 : 0);
}

void TestSimDevice::duplicateReplyRepeatsTheAnswer()
{
    dev()->armFault(SimFault::make(SimFault::Kind::DuplicateReply, kWrite, 9, 5));
    SimPort port;
    QVERIFY(port.open(SimRegistry::pathFor(0)));
    HostSide host(port);
    const Reply first = host.request(hostFrame(kWrite, 0, 9, 5, 0, QByteArray(8, '\1')));
    QCOMPARE(char(first.code), 'Q');
    Reply again;
    int junk = 0;
    // The repeated Q arrives as its own complete frame, and nothing follows it.
    QVERIFY(host.next(&again, &junk));
    QCOMPARE(junk, 0);
    QCOMPARE(char(again.code), 'Q');
    QCOMPARE(int(again.id), 5);
    QVERIFY(again.checksumOk);
    QVERIFY(!host.next(&again, &junk, 0));
}

void TestSimDevice::stallUntilWokenEndsOnWake()
{
    // kAny matches every command, block and id, and no stall time means until woken.
    dev()->armFault(SimFault::make(SimFault::Kind::StallRead, SimFault::kAny, SimFault::kAny, SimFault::kAny));
    SimPort port;
    QVERIFY(port.open(SimRegistry::pathFor(0)));
    HostSide host(port);
    QCOMPARE(host.send(readFrame(0, 9, 3)), Result::Ok);

    // Real time is used here, so the wake comes from another thread after a real 20 ms.
    std::thread waker([&port] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        port.wake();
    });
    QElapsedTimer timer;
    timer.start();
    quint8 report[HidPort::kReportSize];
    const Result r = port.readReport(report, 5000);
    waker.join();
    QCOMPARE(r, Result::Woken);
    // The read must end well before the 5000 ms it allowed.
    QVERIFY(timer.elapsed() < WaitLimitMs(2000));

    // A write held until woken: the same.
    dev()->armFault(SimFault::make(SimFault::Kind::StallWrite, SimFault::kAny, SimFault::kAny, SimFault::kAny));
    std::thread waker2([&port] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        port.wake();
    });
    timer.restart();
    const Result w = host.send(readFrame(0, 9, 3), 5000);
    waker2.join();
    QCOMPARE(w, Result::Woken);
    QVERIFY(timer.elapsed() < WaitLimitMs(2000));
}

void TestSimDevice::wakeIsOneShot()
{
    SimPort port;
    QVERIFY(port.open(SimRegistry::pathFor(0)));
    quint8 report[HidPort::kReportSize];
    port.wake();
    // A wake set with no read pending is kept for the next read and used up by it.
    QCOMPARE(port.readReport(report, 0), Result::Woken);
    QCOMPARE(port.readReport(report, 0), Result::Timeout);
}

void TestSimDevice::unplugAndPlug()
{
    SimDeviceMonitor monitor;
    QSignalSpy arrived(&monitor, &DeviceMonitor::arrived);
    QSignalSpy removed(&monitor, &DeviceMonitor::removed);
    SimPort port;
    QVERIFY(port.open(SimRegistry::pathFor(0)));

    dev()->unplug();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toString(), SimRegistry::pathFor(0));
    // An unplugged device leaves the enumeration, and its path cannot be opened.
    QVERIFY(SimRegistry::instance().enumerate().isEmpty());
    quint8 report[HidPort::kReportSize] = {};
    QCOMPARE(port.writeReport(report, 10), Result::Error);
    QCOMPARE(port.readReport(report, 10), Result::Error);
    QVERIFY(port.isOpen());   // until the owner closes it
    SimPort other;
    QVERIFY(!other.open(SimRegistry::pathFor(0)));

    dev()->plug();
    QCOMPARE(arrived.count(), 1);
    QCOMPARE(arrived.at(0).at(0).toString(), SimRegistry::pathFor(0));
    QCOMPARE(port.readReport(report, 0), Result::Error);   // the old handle stays dead
    port.close();
    QVERIFY(port.open(SimRegistry::pathFor(0)));
    HostSide host(port);
    QCOMPARE(char(host.request(readFrame(0, 9, 3)).code), 'S');
}

void TestSimDevice::unplugFaultFailsTheWrite()
{
    SimDeviceMonitor monitor;
    QSignalSpy removed(&monitor, &DeviceMonitor::removed);
    // Unplugs on any write to block 4: the write fails, removed fires once, and channel 0 keeps
    // its factory record.
    dev()->armFault(SimFault::make(SimFault::Kind::Unplug, kWrite, 4, SimFault::kAny));
    SimPort port;
    QVERIFY(port.open(SimRegistry::pathFor(0)));
    HostSide host(port);
    QCOMPARE(host.send(hostFrame(kWrite, 0, 4, 0, 0, pattern(kRecord, 1))), Result::Error);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(dev()->state().outputRecord(0, 0), SimState::factory(0).outputRecord(0, 0));
}

QTEST_GUILESS_MAIN(TestSimDevice)
#include "test_sim_device.moc"
