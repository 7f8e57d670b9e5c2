// The protocol worker against the simulated device: connect and initial
// read, status polls, every fault the device can play, edits turned into
// frames, bulk transfers with their progress codes, and worker lifetime.
#include "DeviceTestSupport.h"
#include "HeldCall.h"
#include "HeldCallWatchdog.h"
#include "TestWaits.h"
#include "WorkerRig.h"

#include "device/UsbFrame.h"
#include "model/Constants.h"
#include "model/DeviceGlobals.h"
#include "model/ImageMutex.h"
#include "model/ParamImage.h"
#include "model/RequestFlags.h"
#include "sim/SimLayout.h"

#include <QtTest>

#include <cstring>
#include <functional>
#include <mutex>

using namespace DeviceTest;

namespace {

using Lock = std::lock_guard<std::mutex>;

// Raw bytes of any host structure.
QByteArray bytesOf(const void *p, int size) { return QByteArray(static_cast<const char *>(p), size); }
// The bytes of one output channel record of a group, compared directly against the device's
// records.
QByteArray outputOf(const GroupData &g, int ch) { return bytesOf(&g.output[ch], int(sizeof(OutputData))); }
// The 15 bytes of the name field, compared against names on the device.
QByteArray nameOf(const GroupData &g) { return QByteArray(g.szName, 15); }

QByteArray wireName(const char *text)
{
    // A 15-byte zero-filled name with the text at its start; e.g. "Road" gives R, o, a, d and
    // eleven zeros.
    QByteArray name(15, '\0');
    std::memcpy(name.data(), text, std::strlen(text));
    return name;
}

void putName(QByteArray &group, const char *text)
{
    // Overwrites the first 16 bytes of a group block: the 15-byte name and one zero after it.
    group.replace(0, 16, wireName(text) + QByteArray(1, '\0'));
}

// A record pattern that differs per channel and group, so a record landing
// in the wrong place shows.
QByteArray pattern(int ch, int group)
{
    QByteArray rec(SimLayout::kOutputSize, '\0');
    // Byte i is (3i + 17ch + 29group) mod 256; e.g. channel 3, group 0 starts 51, 54, 57.
    for (int i = 0; i < rec.size(); ++i)
        rec[i] = char((i * 3 + ch * 17 + group * 29) & 0xFF);
    return rec;
}

QStringList initialReads()
{
    // The version read comes first. Then come eight system items, item 0 of block 9 for groups 0
    // to 6 (the name item, as the name writes elsewhere show) and whole reads of channels 0 to 11.
    // That is 1 + 8 + 7 + 12 = 28 frames, and the 27 after the version read are counted as
    // progress.
    QStringList r{QStringLiteral("R(9,4,0,0)")};
    for (int id : {2, 5, 6, 7, 52, 8, 10, 18})
        r << QStringLiteral("R(9,%1,0,0)").arg(id);
    for (int g = 0; g <= 6; ++g)
        r << QStringLiteral("R(9,0,0,%1)").arg(g);
    for (int ch = 0; ch < 12; ++ch)
        r << QStringLiteral("R(4,%1,119,0)").arg(ch);
    return r;
}

QList<int> codes(int from, int to)
{
    // An inclusive range: codes(1, 3) is {1, 2, 3}, and from > to gives an empty list.
    QList<int> c;
    for (int i = from; i <= to; ++i)
        c << i;
    return c;
}

QList<int> intsOf(const QSignalSpy &spy)
{
    QList<int> out;
    // The first argument of every emission the spy recorded.
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toInt();
    return out;
}

QStringList withoutStatusReads(const QStringList &frames)
{
    QStringList out;
    // Status polls fall between other frames at times set by the pass count, so expected sequences
    // are compared with them removed.
    for (const QString &f : frames)
        if (f != WorkerRig::kStatusRead)
            out << f;
    return out;
}

QList<QByteArray> withoutStatus(const QList<QByteArray> &frames)
{
    QList<QByteArray> out;
    for (const QByteArray &f : frames)
        if (WorkerRig::describe(f) != WorkerRig::kStatusRead)
            out << f;
    return out;
}

// Payload byte i, counted after the frame header.
quint8 payloadByte(const QByteArray &frame, int i) { return quint8(frame[UsbFrame::kHeaderSize + i]); }

}   // namespace

// Lets SimFault be a QTest data column.
Q_DECLARE_METATYPE(SimFault)

class TestWorker : public QObject
{
    Q_OBJECT
private slots:
    void connectReadsVersionThenState();
    void staleInputIsNoReply();
    void versionCheck_data();
    void versionCheck();
    void statusPolls();
    void faults_data();
    void faults();
    void headFrameRefusedForGood_data();
    void headFrameRefusedForGood();
    void strayReplyKeepsTheHeadFrame_data();
    void strayReplyKeepsTheHeadFrame();
    void editsRenameTheGroup();
    void singlePresetDownload();
    void completePresetDownload();
    void slotStore();
    void slotRecall();
    void slotDelete_data();
    void slotDelete();
    void factoryResetReadsAgain();
    void editDuringStoredGroupReadsReachesDevice();
    void stoppedWorkerQueuesNothing();
    void newWorkerStopsTheOldOne();
    void newWorkerDoesNotWaitForAStuckOldOne();
    void finishedWorkerLeavesNoWake();
    void threadRunsAndStops();
    void editsWhileTheThreadRunsAllArrive();
    void stopWakesABlockedTransfer_data();
    void stopWakesABlockedTransfer();
};

void TestWorker::connectReadsVersionThenState()
{
    WorkerRig rig;
    SimState st = rig.device()->state();
    // Device state set before the link: a distinct pattern in channel 3, names for the current
    // group and user slot 2, and one system byte. A value read into the wrong place shows.
    st.current.replace(SimLayout::kOutputOffset + 3 * SimLayout::kOutputSize, SimLayout::kOutputSize, pattern(3, 0));
    putName(st.current, "Road");
    putName(st.userGroups[1], "Slot2");
    st.sys[2] = 45;
    rig.device()->setState(st);

    // link() leaves the version read queued (see stoppedWorkerQueuesNothing). The passes below run
    // the whole initial read until reDataOver.
    QVERIFY(rig.link());
    DataCommunication *w = rig.worker();
    QSignalSpy persent(w, &DataCommunication::submitPersent);
    QSignalSpy bar(w, &DataCommunication::showProcessBar);
    QSignalSpy over(w, &DataCommunication::reDataOver);
    QSignalSpy closed(w, &DataCommunication::USB_Closed);
    QVERIFY(rig.passUntil([&] { return over.count() == 1; }));

    // Nothing is written before the device's state has been read: the
    // last-sent system block is still zero until then.
    QCOMPARE(rig.describedSinceMark(), initialReads());
    const QList<QByteArray> sent = rig.framesSinceMark();
    const QString golden = QStringLiteral("host_frames.txt");
    QCOMPARE(ToHex(sent.first()), ToHex(Golden(golden, QStringLiteral("version read"))));
    QCOMPARE(ToHex(sent.last()), ToHex(Golden(golden, QStringLiteral("whole read, channel 11, group 0"))));
    // One progress code per frame after the version read, one progress bar, and a total of 27.
    QCOMPARE(intsOf(persent), codes(1, 27));
    QCOMPARE(bar.count(), 1);
    QCOMPARE(w->getProgressTotal(), 27);
    QCOMPARE(closed.count(), 0);
    QVERIFY(g_bVersionOK);
    QCOMPARE(g_strDeviceVersion, QStringLiteral("MPQZ-CV1.00"));

    const SimState dev = rig.device()->state();
    // Each channel of the current group equals the device's, and the sent copy equals it too, so
    // nothing differs to be written.
    for (int ch = 0; ch < 12; ++ch) {
        QCOMPARE(outputOf(g_CurGroup, ch), dev.outputRecord(0, ch));
        QCOMPARE(outputOf(g_SentGroup, ch), outputOf(g_CurGroup, ch));
    }
    // All 104 bytes of the system block, in both host copies.
    QCOMPARE(bytesOf(&g_SYSData, 104), dev.sys);
    QCOMPARE(bytesOf(&g_SentSYSData, 104), bytesOf(&g_SYSData, 104));
    QCOMPARE(nameOf(g_CurGroup), wireName("Road"));
    QCOMPARE(nameOf(g_UserGroup[1]), wireName("Slot2"));

    // With the image equal to what was read, only status polls follow.
    rig.markFrames();
    for (int i = 0; i < 20; ++i)
        rig.pass();
    // At least one status poll, and nothing else.
    const QStringList after = rig.describedSinceMark();
    QVERIFY(!after.isEmpty());
    QCOMPARE(withoutStatusReads(after), QStringList{});
}

// Replies left in the device from before the open (another program's, or
// an earlier session's) are drained: the version read gets the device's
// own answer, not a stale one that would refuse the device.
void TestWorker::staleInputIsNoReply()
{
    WorkerRig rig;
    // Another program's version reply, padded to 16 bytes, and a status reply wait in the device
    // before connect(), ahead of the real version reply.
    QByteArray otherVersion("OTHER-V9.99");
    otherVersion.append(QByteArray(16 - otherVersion.size(), '\0'));
    rig.device()->sendUnprompted(ReplyFrame('S', 0, BLOCK_SYS, SYS_VERSION, 0, otherVersion));
    rig.device()->sendUnprompted(ReplyFrame('Q', 0, BLOCK_SYS, SYS_SOURCE, 0, QByteArray(8, '\0')));
    QVERIFY(rig.connect());
    QVERIFY(g_bVersionOK);
    QCOMPARE(g_strDeviceVersion, QStringLiteral("MPQZ-CV1.00"));
}

void TestWorker::versionCheck_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("stored");
    // The rows set the rule. The first nine characters must match and later ones may differ. The
    // stored text is cut to 11 characters, and a rejected version stores an empty text.
    QTest::newRow("expected version") << QByteArray("MPQZ-CV1.00") << true << QStringLiteral("MPQZ-CV1.00");
    QTest::newRow("last two digits differ") << QByteArray("MPQZ-CV1.37") << true << QStringLiteral("MPQZ-CV1.37");
    QTest::newRow("longer text keeps 11 characters") << QByteArray("MPQZ-CV1.00-EXTRA") << true
                                                     << QStringLiteral("MPQZ-CV1.00");
    QTest::newRow("differs only at the tenth") << QByteArray("MPQZ-CV1.10") << true << QStringLiteral("MPQZ-CV1.10");
    QTest::newRow("differs within the first nine") << QByteArray("MPQZ-CX1.00") << false << QString();
    QTest::newRow("differs only at the ninth") << QByteArray("MPQZ-CV1,00") << false << QString();
    QTest::newRow("zero after seven characters") << QByteArray("MPQZ-CV\0001.00", 11) << false << QString();
    QTest::newRow("empty") << QByteArray() << false << QString();
}

void TestWorker::versionCheck()
{
    QFETCH(QByteArray, version);
    QFETCH(bool, accepted);
    QFETCH(QString, stored);
    WorkerRig rig;
    rig.device()->setVersion(version);
    QVERIFY(rig.link());
    DataCommunication *w = rig.worker();
    QStringList order;
    // order records the signals in emission order, with USB_Closed's argument printed.
    QObject::connect(w, &DataCommunication::USB_Closed, [&order](bool m) { order << QStringLiteral("closed %1").arg(m); });
    QObject::connect(w, &DataCommunication::sig_mismatch, [&order] { order << QStringLiteral("mismatch"); });
    QObject::connect(w, &DataCommunication::showProcessBar, [&order] { order << QStringLiteral("bar"); });

    QVERIFY(rig.pass());   // the version read and its reply
    QCOMPARE(g_strDeviceVersion, stored);
    QCOMPARE(g_bVersionOK, accepted);
    if (accepted) {
        // An accepted version shows the progress bar and queues the 27 initial reads.
        QCOMPARE(order, QStringList{QStringLiteral("bar")});
        QCOMPARE(QueuedFrames().size(), 27);
        return;
    }
    // A rejected one emits USB_Closed(true) before sig_mismatch and queues nothing. After that the
    // rig runs no cycle, so only the version read ever reached the device.
    QCOMPARE(order, (QStringList{QStringLiteral("closed 1"), QStringLiteral("mismatch")}));
    QVERIFY(QueuedFrames().isEmpty());
    QVERIFY(!rig.pass());   // the link is over: no further cycle
    QCOMPARE(rig.describedSinceMark(), QStringList{QStringLiteral("R(9,4,0,0)")});
}

void TestWorker::statusPolls()
{
    WorkerRig rig;
    QVERIFY(rig.connect());
    // Changes made on the device after connect: a temperature, and a new main source in system
    // byte 0.
    rig.device()->setTemperature(47);
    SimState st = rig.device()->state();
    st.sys[0] = 3;    // main source changed on the device
    rig.device()->setState(st);
    QSignalSpy lamp(rig.worker(), &DataCommunication::reLampDataOver);
    rig.markFrames();
    for (int i = 0; i < 10; ++i)
        rig.pass();
    // A poll is a scan pass followed by a send pass.
    QStringList polls;
    for (int i = 0; i < 5; ++i)
        polls << WorkerRig::kStatusRead;
    QCOMPARE(rig.describedSinceMark(), polls);
    QCOMPARE(lamp.count(), 5);
    QCOMPARE(ToHex(rig.framesSinceMark().first()), ToHex(Golden(QStringLiteral("host_frames.txt"), QStringLiteral("status read"))));
    const QByteArray status = rig.device()->state().statusPayload();
    // Each lamp entry covered by both LAMP_ENTRIES and the payload size equals its payload byte.
    for (int i = 0; i < int(LAMP_ENTRIES) && i < status.size(); ++i)
        QCOMPARE(g_nLampData[i], int(quint8(status[i])));
    QCOMPARE(g_nLampData[LAMP_TEMPERATURE], 47);
    QCOMPARE(g_nLampData[LAMP_MAIN_SOURCE], 3);
    // The rig takes each reply as the window does: the device's source is
    // adopted into both copies, so nothing is written back.
    QCOMPARE(int(g_SYSData.nMainSource), 3);
    QCOMPARE(int(g_SentSYSData.nMainSource), 3);
}

void TestWorker::faults_data()
{
    // The request is a whole-record read of output channel 5; the device's
    // channel 5 differs from what the host holds.
    QTest::addColumn<SimFault>("fault");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("minMs");   // virtual time from the request to USB_Closed
    QTest::addColumn<int>("maxMs");
    QTest::addColumn<int>("sends");   // how often the request reached the device
    QTest::addColumn<bool>("stored");

    using K = SimFault::Kind;
    // Every row faults the first whole read of output channel 5 in the current group, with value
    // passed to the fault as its kind needs.
    auto f = [](K kind, int value = 0) { return SimFault::make(kind, CMD_READ, BLOCK_OUTPUT, 5, 1, value); };
    // Rows that close on the read limit do so between 5000 and 5020 ms after the request. A
    // stalled write closes near 1000 ms without the request arriving, and an unplug within 20 ms.
    QTest::newRow("reply dropped: read limit") << f(K::DropReply) << true << 5000 << 5020 << 1 << false;
    // A NAK makes the worker send the request again: two sends, and the second reply is stored.
    QTest::newRow("NAK: sent again") << f(K::Nak) << false << 0 << 0 << 2 << true;
    QTest::newRow("three R replies: waits for the real one") << f(K::RStorm, 3) << false << 0 << 0 << 1 << true;
    QTest::newRow("R replies past 5 s: cycle limit") << f(K::RStorm, 6000) << true << 5000 << 5020 << 1 << false;
    QTest::newRow("bad checksum: dropped, read limit") << f(K::BadChecksum) << true << 5000 << 5020 << 1 << false;
    QTest::newRow("wrong echo: dropped, read limit") << f(K::WrongEcho) << true << 5000 << 5020 << 1 << false;
    QTest::newRow("garbage before the reply") << f(K::Garbage) << false << 0 << 0 << 1 << true;
    QTest::newRow("oversized LEN: dropped, read limit") << f(K::OversizedLen) << true << 5000 << 5020 << 1 << false;
    QTest::newRow("stalled write: write limit") << f(K::StallWrite, 3000) << true << 1000 << 1020 << 0 << false;
    QTest::newRow("short read stall") << f(K::StallRead, 300) << false << 0 << 0 << 1 << true;
    QTest::newRow("read stall: read limit") << f(K::StallRead, 8000) << true << 5000 << 5020 << 1 << false;
    QTest::newRow("unplug") << f(K::Unplug) << true << 0 << 20 << 0 << false;
}

void TestWorker::faults()
{
    QFETCH(SimFault, fault);
    QFETCH(bool, closes);
    QFETCH(int, minMs);
    QFETCH(int, maxMs);
    QFETCH(int, sends);
    QFETCH(bool, stored);

    WorkerRig rig;
    QVERIFY(rig.connect());
    QVERIFY(rig.settle());
    SimState st = rig.device()->state();
    // The device's channel 5 gets a pattern only after connect, so the host still holds the old
    // record and a stored reply is visible.
    st.current.replace(SimLayout::kOutputOffset + 5 * SimLayout::kOutputSize, SimLayout::kOutputSize, pattern(5, 0));
    rig.device()->setState(st);
    // Channel 6 must not change: a reply stored against the wrong channel would show here.
    const QByteArray ch6Before = outputOf(g_CurGroup, 6);
    const QByteArray ch5Before = outputOf(g_CurGroup, 5);
    rig.device()->armFault(fault);

    DataCommunication *w = rig.worker();
    qint64 closedAtMs = -1;
    int closedCount = 0;
    QObject::connect(w, &DataCommunication::USB_Closed, [&](bool) {
        ++closedCount;
        if (closedAtMs < 0)
            closedAtMs = rig.clock().nowMs();
    });
    rig.markFrames();
    {
        Lock lock(g_ImageMutex);
        w->ReadRequestData(BLOCK_OUTPUT, 5, DATAID_WHOLE, PG_CURRENT, 0);
    }
    const qint64 startMs = rig.clock().nowMs();
    // Runs until the link closes or the queue empties, at most 200 passes. Ten more passes would
    // catch a second USB_Closed, which must not occur.
    rig.passUntil([&] { return closedCount > 0 || rig.queueEmpty(); }, 200);
    for (int i = 0; i < 10; ++i)
        rig.pass();

    int seen = 0;
    for (const QString &d : rig.describedSinceMark())
        seen += d == QLatin1String("R(4,5,119,0)") ? 1 : 0;
    QCOMPARE(seen, sends);
    QCOMPARE(closedCount, closes ? 1 : 0);
    if (closes) {
        const qint64 elapsed = closedAtMs - startMs;
        QVERIFY2(elapsed >= minMs && elapsed <= maxMs, qPrintable(QString::number(elapsed)));
        // After a close the rig runs no further cycle.
        QVERIFY(!rig.pass());
    }
    // Channel 5 holds the device's pattern only when the reply was stored; otherwise it keeps its
    // earlier value.
    QCOMPARE(outputOf(g_CurGroup, 5), stored ? pattern(5, 0) : ch5Before);
    QCOMPARE(outputOf(g_CurGroup, 6), ch6Before);
}

namespace {

// A whole-record frame of an output channel of the current group; a write
// carries a pattern that the image holds as well.
void queueRecord(DataCommunication *w, bool read, int ch)
{
    // For a write, the same pattern goes into g_CurGroup and g_SentGroup, so only the explicit
    // request sends it and no difference adds a frame of its own.
    Lock lock(g_ImageMutex);
    if (read) {
        w->ReadRequestData(BLOCK_OUTPUT, ch, DATAID_WHOLE, PG_CURRENT, 0);
        return;
    }
    std::memcpy(&g_CurGroup.output[ch], pattern(ch, 8).constData(), sizeof(OutputData));
    std::memcpy(&g_SentGroup.output[ch], pattern(ch, 8).constData(), sizeof(OutputData));
    w->WriteRequestData(BLOCK_OUTPUT, ch, 0, PG_CURRENT, true, 0);
}

QString recordFrame(bool read, int ch)
{
    // The rig's description of the frame queueRecord queues for channel ch.
    return (read ? QStringLiteral("R(4,%1,119,0)") : QStringLiteral("W(4,%1,0,0)")).arg(ch);
}

}   // namespace

void TestWorker::headFrameRefusedForGood_data()
{
    QTest::addColumn<SimFault>("fault");
    QTest::addColumn<bool>("read");
    using K = SimFault::Kind;
    // always() faults every frame for channel 2 in the given direction, not only the first.
    QTest::newRow("NAK every time") << SimFault::always(K::Nak, CMD_WRITE, BLOCK_OUTPUT, 2) << false;
    QTest::newRow("acknowledged for another channel every time")
        << SimFault::always(K::WrongEcho, CMD_WRITE, BLOCK_OUTPUT, 2) << false;
    QTest::newRow("answered with another channel's data every time")
        << SimFault::always(K::WrongEcho, CMD_READ, BLOCK_OUTPUT, 2) << true;
}

// However the device refuses the head frame, the link ends 5 s after the
// frame was first sent, once; the frame behind it never leaves, and the
// image keeps every edit.
void TestWorker::headFrameRefusedForGood()
{
    QFETCH(SimFault, fault);
    QFETCH(bool, read);
    WorkerRig rig;
    QVERIFY(rig.connect());
    QVERIFY(rig.settle());
    rig.device()->armFault(fault);
    DataCommunication *w = rig.worker();
    qint64 closedAtMs = -1;
    int closedCount = 0;
    QObject::connect(w, &DataCommunication::USB_Closed, [&](bool) {
        if (closedCount++ == 0)
            closedAtMs = rig.clock().nowMs();
    });
    const qint64 startMs = rig.clock().nowMs();
    rig.markFrames();
    // Channel 2's frame goes first and is refused, and channel 7's frame waits behind it.
    queueRecord(w, read, 2);
    queueRecord(w, read, 7);
    rig.passUntil([&] { return closedCount > 0; }, 3000);
    for (int i = 0; i < 10; ++i)
        rig.pass();

    QCOMPARE(closedCount, 1);
    const qint64 elapsed = closedAtMs - startMs;
    // Closes once, no sooner than kHeadFrameLimitMs after queueing and at most 40 ms later.
    QVERIFY2(elapsed >= DataCommunication::kHeadFrameLimitMs && elapsed <= DataCommunication::kHeadFrameLimitMs + 40,
             qPrintable(QString::number(elapsed)));
    QVERIFY(!rig.pass());
    QVERIFY(!rig.describedSinceMark().contains(recordFrame(read, 7)));
    if (!read) {
        QCOMPARE(outputOf(g_CurGroup, 2), pattern(2, 8));
        QCOMPARE(outputOf(g_CurGroup, 7), pattern(7, 8));
    }
}

void TestWorker::strayReplyKeepsTheHeadFrame_data()
{
    QTest::addColumn<bool>("firstRead");
    QTest::newRow("repeated acknowledgement") << false;
    QTest::newRow("repeated data reply") << true;
}

// The device answers the first frame twice. The second answer is no answer
// to the read behind it: that read is neither retired without its data nor
// sent twice, and the replies after it stay in step with their requests.
void TestWorker::strayReplyKeepsTheHeadFrame()
{
    QFETCH(bool, firstRead);
    WorkerRig rig;
    QVERIFY(rig.connect());
    QVERIFY(rig.settle());
    SimState st = rig.device()->state();
    // Device channel 6 is given pattern(6, 4), which the host does not hold, so the read's stored
    // data can be checked.
    st.current.replace(SimLayout::kOutputOffset + 6 * SimLayout::kOutputSize, SimLayout::kOutputSize, pattern(6, 4));
    rig.device()->setState(st);
    rig.device()->armFault(
        SimFault::make(SimFault::Kind::DuplicateReply, firstRead ? CMD_READ : CMD_WRITE, BLOCK_OUTPUT, 2));
    QSignalSpy closed(rig.worker(), &DataCommunication::USB_Closed);
    rig.markFrames();
    queueRecord(rig.worker(), firstRead, 2);
    queueRecord(rig.worker(), true, 6);
    QVERIFY(rig.settle());

    // Each frame was sent once and in order, and channel 6 got its own data, not the spare answer.
    QCOMPARE(withoutStatusReads(rig.describedSinceMark()), (QStringList{recordFrame(firstRead, 2), recordFrame(true, 6)}));
    QCOMPARE(outputOf(g_CurGroup, 6), pattern(6, 4));
    QCOMPARE(closed.count(), 0);
    // Later requests get their own answers: a status poll is stored as one.
    rig.device()->setTemperature(52);
    QVERIFY(rig.settle());
    QVERIFY(rig.settle());
    QCOMPARE(g_nLampData[LAMP_TEMPERATURE], 52);
}

void TestWorker::editsRenameTheGroup()
{
    WorkerRig rig;
    SimState st = rig.device()->state();
    // The device starts with group 3 selected.
    st.sys[SimLayout::kSysSelectedGroup] = 3;
    rig.device()->setState(st);
    QVERIFY(rig.connect());
    QVERIFY(rig.settle());
    QSignalSpy named(rig.worker(), &DataCommunication::updateEffName);

    rig.markFrames();
    {
        Lock lock(g_ImageMutex);
        g_CurGroup.output[2].eq[4].nGain = 650;
    }
    QVERIFY(rig.settle());
    // The edit is written, then the name item of group 0, then system item 52. The device's
    // current group ends up named "Custom" and selected group 0, with the edited gain stored
    // little-endian.
    QCOMPARE(withoutStatusReads(rig.describedSinceMark()),
             (QStringList{QStringLiteral("W(4,2,4,0)"), QStringLiteral("W(9,0,0,0)"), QStringLiteral("W(9,52,0,0)")}));
    QCOMPARE(named.count(), 1);
    QCOMPARE(nameOf(g_CurGroup), wireName("Custom"));
    const QList<QByteArray> sent = withoutStatus(rig.framesSinceMark());
    QCOMPARE(ToHex(sent.at(1)), ToHex(Golden(QStringLiteral("host_frames.txt"), QStringLiteral("name write, group 0"))));
    const SimState dev = rig.device()->state();
    QCOMPARE(dev.groupName(0), wireName("Custom"));
    QCOMPARE(int(dev.sys[SimLayout::kSysSelectedGroup]), 0);
    QCOMPARE(quint16(quint8(dev.current[408 + 2 * 296 + 4 * 8 + 2]) | quint8(dev.current[408 + 2 * 296 + 4 * 8 + 3]) << 8),
             quint16(650));

    // Every marked edit names the group again; a channel setting does not.
    rig.markFrames();
    {
        Lock lock(g_ImageMutex);
        g_CurGroup.output[2].eq[5].nGain = 640;
        g_CurGroup.output[0].nPhase = 1;
    }
    QVERIFY(rig.settle());
    // The second band edit is followed by a name write again. The phase edit goes out as item 31
    // of channel 0 with none, and item 52 is not written this time.
    QCOMPARE(withoutStatusReads(rig.describedSinceMark()),
             (QStringList{QStringLiteral("W(4,2,5,0)"), QStringLiteral("W(9,0,0,0)"), QStringLiteral("W(4,0,31,0)")}));
}

void TestWorker::singlePresetDownload()
{
    WorkerRig rig;
    QVERIFY(rig.connect());
    QVERIFY(rig.settle());
    DataCommunication *w = rig.worker();
    QSignalSpy persent(w, &DataCommunication::submitPersent);
    QSignalSpy down(w, &DataCommunication::sendDownPresetFile);
    rig.markFrames();
    {
        Lock lock(g_ImageMutex);
        // The host's current and sent copies are set equal, so only the requested transfer sends
        // frames.
        for (int ch = 0; ch < 12; ++ch)
            std::memcpy(&g_CurGroup.output[ch], pattern(ch, 0).constData(), sizeof(OutputData));
        g_SentGroup = g_CurGroup;
        g_bTransferPending = true;
        g_bReqDownPresetFile = true;
    }
    QVERIFY(rig.settle());
    // The download is bracketed by two writes of system item 5, the first carrying 0, with the 12
    // channel writes between them. That is 14 frames and 14 progress codes, and the device's main
    // switch reads 1 afterwards.
    QStringList expected{QStringLiteral("W(9,5,0,0)")};
    for (int ch = 0; ch < 12; ++ch)
        expected << QStringLiteral("W(4,%1,0,0)").arg(ch);
    expected << QStringLiteral("W(9,5,0,0)");
    const QList<QByteArray> frames = rig.framesSinceMark();
    QCOMPARE(withoutStatusReads(rig.describedSinceMark()), expected);
    QCOMPARE(int(payloadByte(frames.first(), 6)), 0);   // master output muted first
    QCOMPARE(intsOf(persent), codes(1, 14));
    QCOMPARE(w->getProgressTotal(), 14);
    QCOMPARE(down.count(), 1);
    // sendDownPresetFile carries true for this download; the stored-group read in
    // editDuringStoredGroupReadsReachesDevice reports false.
    QCOMPARE(down.first().at(0).toBool(), true);
    QVERIFY(!g_bReqDownPresetFile);
    const SimState dev = rig.device()->state();
    for (int ch = 0; ch < 12; ++ch)
        QCOMPARE(dev.outputRecord(0, ch), pattern(ch, 0));
    QCOMPARE(int(dev.sys[SimLayout::kSysMainOn]), 1);
}

void TestWorker::completePresetDownload()
{
    WorkerRig rig;
    QVERIFY(rig.connect());
    QVERIFY(rig.settle());
    DataCommunication *w = rig.worker();
    QSignalSpy persent(w, &DataCommunication::submitPersent);
    rig.markFrames();
    // The file menu mutes the output itself before it loads a complete file.
    w->SendMasterOutput(0);
    {
        Lock lock(g_ImageMutex);
        // Six user groups get the names Set1 to Set6 and per-group patterns; g_UserGroup[g - 1]
        // holds group g.
        for (int g = 1; g <= 6; ++g) {
            std::memcpy(g_UserGroup[g - 1].szName, QByteArray("Set").append(char('0' + g)).constData(), 4);
            for (int ch = 0; ch < 12; ++ch)
                std::memcpy(&g_UserGroup[g - 1].output[ch], pattern(ch, g).constData(), sizeof(OutputData));
        }
        for (int ch = 0; ch < 12; ++ch)
            std::memcpy(&g_CurGroup.output[ch], pattern(ch, 0).constData(), sizeof(OutputData));
        // Further file values: a mix level, main volume index 1 and channel type index 0, which
        // the device shows as system bytes 3 and 16.
        g_CurGroup.output[0].nMix[0] = 100;
        g_SYSData.nMainVol[1] = 21;
        g_SYSData.nCHType[0] = 4;
        g_SYSData.bMainOn = 0;   // the file's master switch is off
        g_SentGroup = g_CurGroup;
        g_SentSYSData = g_SYSData;
        g_bTransferPending = true;
        g_bReqDownAllPreset = true;
    }
    QVERIFY(rig.settle());
    // The direct mute comes first. Then the bracket: item 5, seven system items, 12 current
    // channels, a name plus 12 channels for each of 6 groups, and item 5 again. That gives 1 + 7 +
    // 12 + 6 × 13 + 1 = 99 frames, matching the 99 progress codes.
    QStringList expected{QStringLiteral("W(9,5,0,0)"), QStringLiteral("W(9,5,0,0)")};
    for (int id : {2, 5, 6, 7, 52, 8, 10})
        expected << QStringLiteral("W(9,%1,0,0)").arg(id);
    for (int ch = 0; ch < 12; ++ch)
        expected << QStringLiteral("W(4,%1,0,0)").arg(ch);
    for (int g = 1; g <= 6; ++g) {
        expected << QStringLiteral("W(9,0,0,%1)").arg(g);
        for (int ch = 0; ch < 12; ++ch)
            expected << QStringLiteral("W(4,%1,0,%2)").arg(ch).arg(g);
    }
    // The bracket ends with the live switch, which is off: the device is
    // never switched on, and the scan has nothing left to send.
    expected << QStringLiteral("W(9,5,0,0)");
    const QStringList got = withoutStatusReads(rig.describedSinceMark());
    QCOMPARE(got, expected);
    QCOMPARE(intsOf(persent), codes(1, 99));   // the direct mute is not counted
    QCOMPARE(w->getProgressTotal(), 99);
    const QList<QByteArray> frames = rig.framesSinceMark();
    QCOMPARE(int(payloadByte(frames.at(3), 6)), 0);   // item 5 inside the bracket carries the mute

    const SimState dev = rig.device()->state();
    for (int g = 1; g <= 6; ++g) {
        QCOMPARE(dev.groupName(g), nameOf(g_UserGroup[g - 1]));
        for (int ch = 0; ch < 12; ++ch)
            QCOMPARE(dev.outputRecord(g, ch), pattern(ch, g));
    }
    QCOMPARE(dev.outputRecord(0, 0), outputOf(g_CurGroup, 0));
    QCOMPARE(int(dev.sys[3]), 21);
    QCOMPARE(int(dev.sys[16]), 4);
    QCOMPARE(int(dev.sys[SimLayout::kSysMainOn]), 0);
}

void TestWorker::slotStore()
{
    WorkerRig rig;
    QVERIFY(rig.connect());
    QVERIFY(rig.settle());
    DataCommunication *w = rig.worker();
    QSignalSpy persent(w, &DataCommunication::submitPersent);
    QSignalSpy bar(w, &DataCommunication::showProcessBar);
    rig.markFrames();
    {
        Lock lock(g_ImageMutex);
        // Storing into slot 2: the current pattern is copied into user group index 1, and the
        // current name becomes "Store2".
        for (int ch = 0; ch < 12; ++ch)
            std::memcpy(&g_CurGroup.output[ch], pattern(ch, 9).constData(), sizeof(OutputData));
        g_SentGroup = g_CurGroup;
        std::memcpy(g_UserGroup[1].output, g_CurGroup.output, sizeof(g_CurGroup.output));
        std::memset(g_UserGroup[1].szName, 0, 16);
        std::memcpy(g_UserGroup[1].szName, "Store2", 6);
        std::memcpy(g_CurGroup.szName, g_UserGroup[1].szName, 16);
        g_nPGGroupID = 2;
        g_SYSData.nCurPGGroup = 2;
        g_bTransferPending = true;
        g_bReqDownMCUPreset = true;
    }
    QVERIFY(rig.settle());
    // Name writes for group 2 and group 0, then 12 channel writes to group 2, then a status read
    // and item 52. Only the start of the list is compared, since polls may follow, and the 14
    // progress codes count two names and 12 channels.
    QStringList expected{QStringLiteral("W(9,0,0,2)"), QStringLiteral("W(9,0,0,0)")};
    for (int ch = 0; ch < 12; ++ch)
        expected << QStringLiteral("W(4,%1,0,2)").arg(ch);
    expected << WorkerRig::kStatusRead << QStringLiteral("W(9,52,0,0)");
    QCOMPARE(rig.describedSinceMark().mid(0, expected.size()), expected);
    QCOMPARE(intsOf(persent), codes(1, 14));
    QCOMPARE(bar.count(), 1);
    const SimState dev = rig.device()->state();
    QCOMPARE(dev.groupName(2), wireName("Store2"));
    QCOMPARE(dev.groupName(0), wireName("Store2"));
    for (int ch = 0; ch < 12; ++ch)
        QCOMPARE(dev.outputRecord(2, ch), pattern(ch, 9));
    QCOMPARE(int(dev.sys[SimLayout::kSysSelectedGroup]), 2);
}

void TestWorker::slotRecall()
{
    WorkerRig rig;
    SimState st = rig.device()->state();
    // The device's user group 3 (index 2) gets pattern(ch, 3) and the name "Recall3".
    for (int ch = 0; ch < 12; ++ch)
        st.userGroups[2].replace(SimLayout::kOutputOffset + ch * SimLayout::kOutputSize, SimLayout::kOutputSize,
                                 pattern(ch, 3));
    putName(st.userGroups[2], "Recall3");
    rig.device()->setState(st);
    QVERIFY(rig.connect());
    QVERIFY(rig.settle());
    DataCommunication *w = rig.worker();
    QSignalSpy persent(w, &DataCommunication::submitPersent);
    QSignalSpy named(w, &DataCommunication::updateEffName);
    rig.markFrames();
    {
        Lock lock(g_ImageMutex);
        std::memcpy(g_CurGroup.szName, g_UserGroup[2].szName, 16);
        g_nPGGroupID = 3;
        g_SYSData.nCurPGGroup = 3;
        // nCurPGGroup is set in both system copies, so the two do not differ on it.
        g_SentSYSData.nCurPGGroup = 3;
        g_bTransferPending = true;
        g_bReqUpMCUPreset = true;
    }
    QVERIFY(rig.settle());
    // The recall is a mute, 12 reads of group 3's channels, group 0's name write and item 5 again:
    // 15 progress codes.
    QStringList expected{QStringLiteral("W(9,5,0,0)")};
    for (int ch = 0; ch < 12; ++ch)
        expected << QStringLiteral("R(4,%1,0,3)").arg(ch);
    expected << QStringLiteral("W(9,0,0,0)") << QStringLiteral("W(9,5,0,0)");
    QCOMPARE(withoutStatusReads(rig.describedSinceMark()), expected);
    QCOMPARE(intsOf(persent), codes(1, 15));
    QCOMPARE(named.count(), 1);
    const SimState dev = rig.device()->state();
    // The recalled records land in both host copies and in the device's current group.
    for (int ch = 0; ch < 12; ++ch) {
        QCOMPARE(outputOf(g_CurGroup, ch), pattern(ch, 3));
        QCOMPARE(outputOf(g_SentGroup, ch), pattern(ch, 3));
        QCOMPARE(dev.outputRecord(0, ch), pattern(ch, 3));
    }
    QCOMPARE(dev.groupName(0), wireName("Recall3"));
    QCOMPARE(int(dev.sys[SimLayout::kSysMainOn]), 1);
}

void TestWorker::slotDelete_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QByteArray>("name");
    // Deleting slot 4 writes its cleared name, then group 0's name, then item 52.
    const QStringList table{QStringLiteral("W(9,0,0,4)"), QStringLiteral("W(9,0,0,0)"), QStringLiteral("W(9,52,0,0)")};
    // When the deleted slot is the selected one, group 0's name and item 52 are written a second
    // time, the current group ends up named "Custom" and group 0 is selected. Otherwise the name
    // stays "Current" and the selection is kept.
    QTest::newRow("the selected group") << 4 << (table + QStringList{QStringLiteral("W(9,0,0,0)"), QStringLiteral("W(9,52,0,0)")})
                                        << wireName("Custom");
    QTest::newRow("another group") << 2 << table << wireName("Current");
}

void TestWorker::slotDelete()
{
    QFETCH(int, selected);
    QFETCH(QStringList, frames);
    QFETCH(QByteArray, name);
    WorkerRig rig;
    SimState st = rig.device()->state();
    st.sys[SimLayout::kSysSelectedGroup] = char(selected);
    putName(st.current, "Current");
    putName(st.userGroups[3], "Four");
    rig.device()->setState(st);
    QVERIFY(rig.connect());
    QVERIFY(rig.settle());
    rig.markFrames();
    {
        Lock lock(g_ImageMutex);
        // Slot 4 is g_UserGroup[3]. Its name is cleared before g_nDelPGGroup requests the delete,
        // and the worker sets g_nDelPGGroup back to 0.
        std::memset(g_UserGroup[3].szName, 0, 16);
        g_nDelPGGroup = 4;
    }
    QVERIFY(rig.settle());
    QCOMPARE(withoutStatusReads(rig.describedSinceMark()), frames);
    const SimState dev = rig.device()->state();
    QCOMPARE(dev.groupName(4), QByteArray(15, '\0'));
    QCOMPARE(dev.groupName(0), name);
    QCOMPARE(int(dev.sys[SimLayout::kSysSelectedGroup]), selected == 4 ? 0 : selected);
    QCOMPARE(g_nDelPGGroup, 0);
}

void TestWorker::factoryResetReadsAgain()
{
    WorkerRig rig;
    SimState st = rig.device()->state();
    // A pattern that is not the factory record goes on channel 0, so the read after the reset
    // visibly changes it.
    st.current.replace(SimLayout::kOutputOffset, SimLayout::kOutputSize, pattern(0, 0));
    rig.device()->setState(st);
    QVERIFY(rig.connect());
    QVERIFY(rig.settle());
    QCOMPARE(outputOf(g_CurGroup, 0), pattern(0, 0));
    QSignalSpy over(rig.worker(), &DataCommunication::reDataOver);
    QSignalSpy persent(rig.worker(), &DataCommunication::submitPersent);
    rig.markFrames();
    {
        Lock lock(g_ImageMutex);
        g_bReqFactoryReset = true;
    }
    QVERIFY(rig.passUntil([&] { return over.count() == 1; }));
    // The reset is one write of system item 96, then the initial reads without the version read:
    // again 27 frames and progress codes.
    QStringList expected = initialReads().mid(1);
    expected.prepend(QStringLiteral("W(9,96,0,0)"));
    QCOMPARE(rig.describedSinceMark(), expected);
    QCOMPARE(intsOf(persent), codes(1, 27));
    QCOMPARE(outputOf(g_CurGroup, 0), SimState::factory(0).outputRecord(0, 0));
}

void TestWorker::editDuringStoredGroupReadsReachesDevice()
{
    WorkerRig rig;
    QVERIFY(rig.connect());
    QVERIFY(rig.settle());
    DataCommunication *w = rig.worker();
    QSignalSpy persent(w, &DataCommunication::submitPersent);
    QSignalSpy all(w, &DataCommunication::readOutAllData);
    QSignalSpy down(w, &DataCommunication::sendDownPresetFile);
    {
        Lock lock(g_ImageMutex);
        g_bReqAllUserProgrom = true;
    }
    // After ten progress codes, the current group is edited while the reads are still running.
    QVERIFY(rig.passUntil([&] { return persent.count() >= 10; }));
    {
        Lock lock(g_ImageMutex);
        g_CurGroup.output[1].eq[7].nGain = 555;
    }
    QVERIFY(rig.passUntil([&] { return all.count() == 1; }));
    // 72 progress codes, 6 groups × 12 channels; readOutAllData once and
    // sendDownPresetFile(false).
    QCOMPARE(intsOf(persent), codes(1, 72));
    QCOMPARE(down.count(), 1);
    QCOMPARE(down.first().at(0).toBool(), false);
    QVERIFY(rig.settle());
    const SimState dev = rig.device()->state();
    // The edit reached the device, and each host user group equals the device's.
    QCOMPARE(dev.outputRecord(0, 1), outputOf(g_CurGroup, 1));
    QCOMPARE(int(g_CurGroup.output[1].eq[7].nGain), 555);
    for (int g = 1; g <= 6; ++g)
        for (int ch = 0; ch < 12; ++ch)
            QCOMPARE(outputOf(g_UserGroup[g - 1], ch), dev.outputRecord(g, ch));
}

void TestWorker::stoppedWorkerQueuesNothing()
{
    WorkerRig rig;
    QVERIFY(rig.link());
    DataCommunication *w = rig.worker();
    // link() left the version read queued, and stopThread empties the queue.
    QCOMPARE(QueuedFrames().size(), 1);
    w->stopThread();
    QVERIFY(QueuedFrames().isEmpty());
    {
        Lock lock(g_ImageMutex);
        g_nPGGroupID = 1;
        g_bReqDownPresetFile = true;
    }
    // No way of queueing adds anything after a stop, from single items to whole transfers and
    // flag-driven requests, and the rig then runs no cycle.
    w->SendSYSID(3);
    w->SendSYSID(96);
    w->SendOutDataID(0, 1);
    w->SendMusicDataID(0, 1);
    w->DownPresetFile();
    w->GetAllUserProgroms();
    w->DownMCUPreset();
    w->DownMCUPreset(false);
    w->UpMCUPreset();
    w->DelPGGroupID(1);
    w->SendMasterOutput(0);
    QVERIFY(QueuedFrames().isEmpty());
    QVERIFY(QueuedCodes().isEmpty());
    QVERIFY(!rig.pass());
}

void TestWorker::newWorkerStopsTheOldOne()
{
    ResetImage();
    auto *first = new DataCommunication;
    first->start();
    QVERIFY(first->isRunning());
    // Constructing a second worker finishes and stops the first and makes itself the current
    // worker.
    auto *second = new DataCommunication;
    QVERIFY(first->isFinished());
    QVERIFY(first->isStopped());
    QCOMPARE(DataCommunication::CurrentWorker(), second);
    // Requests to the stopped worker are dropped; the current one queues.
    first->SendSYSID(3);
    QVERIFY(QueuedFrames().isEmpty());
    second->SendSYSID(3);
    QCOMPARE(QueuedFrames().size(), 1);
    // Deleting the old worker keeps the current one; deleting the current one leaves none.
    delete first;
    QCOMPARE(DataCommunication::CurrentWorker(), second);
    delete second;
    QCOMPARE(DataCommunication::CurrentWorker(), static_cast<DataCommunication *>(nullptr));
}

namespace {

// A port that breaks its own promise: a read it has begun ignores a wake
// and ends only when the test lets it, with the reply it was made with.
class DeafPort : public HidPort
{
public:
    // The report is one zero byte followed by the frame, padded or cut to kReportSize.
    explicit DeafPort(const QByteArray &frame)
        : m_report(QByteArray(1, '\0') + frame)
    {
        m_report.resize(kReportSize);
    }
    QList<HidDeviceInfo> enumerate() override { return {}; }
    bool open(const QString &) override { return true; }
    bool isOpen() const override { return true; }
    void close() override {}
    Result writeReport(const quint8 *, int) override { return Result::Ok; }
    // Blocks in hold() until release(), whatever wake() was called, then returns the fixed report.
    Result readReport(quint8 *report, int) override
    {
        m_read.hold();
        std::memcpy(report, m_report.constData(), kReportSize);
        return Result::Ok;
    }
    void drain() override {}
    void wake() override {}

    // True once a read has entered hold(), within the watchdog's patience.
    bool waitReading() { return m_read.waitEntered(HeldCallWatchdog::kPatienceMs); }
    void release() { m_read.release(); }

private:
    HeldCall m_read;
    QByteArray m_report;
};

}   // namespace

// The old worker is stuck in a read that does not hear the wake. The new
// worker's constructor waits for it no longer than the join limit, and
// the reply the old one finally reads is not taken from the new queue.
void TestWorker::newWorkerDoesNotWaitForAStuckOldOne()
{
    ResetImage();
    const QByteArray versionReply = ReplyFrame('S', 0, BLOCK_SYS, SYS_VERSION, 0, QByteArray("MPQZ-CV1.00\0\0\0\0\0", 16));
    DeafPort port(versionReply);
    // The worker reaches this port through the globals, which are cleared at the end of the test.
    g_pUsbPort = &port;
    g_bUsbOpen = true;
    auto *old = new DataCommunication;
    old->ReadVersion();
    {
        Lock lock(g_ImageMutex);
        g_bConnected = true;
    }
    // The old worker starts and blocks in its read.
    old->start();
    QVERIFY(port.waitReading());

    // If construction outlasts its patience, the watchdog releases the port. finish() reports
    // whether it had to, which would mean the new worker waited for that read.
    HeldCallWatchdog watchdog([&port] { port.release(); });
    QElapsedTimer timer;
    timer.start();
    auto *next = new DataCommunication;
    const qint64 joinMs = timer.elapsed();
    QVERIFY2(!watchdog.finish(), "the new worker waited for the old one's read");
    // The constructor returns within the join limit plus a margin, while the old worker is still
    // running in its read.
    QVERIFY2(joinMs < DataCommunication::kJoinLimitMs + WaitLimitMs(500), qPrintable(QString::number(joinMs)));
    QVERIFY(old->isRunning());
    QCOMPARE(DataCommunication::CurrentWorker(), next);
    next->ReadVersion();

    // Once released, the old worker reads the version reply and finishes. The new worker's version
    // read stays queued, and the version is not accepted from that reply.
    port.release();
    QTRY_VERIFY_WITH_TIMEOUT(old->isFinished(), kTryLimitMs);
    QCOMPARE(QueuedFrames().size(), 1);
    QVERIFY(!g_bVersionOK);
    delete old;
    delete next;
    g_pUsbPort = nullptr;
    g_bUsbOpen = false;
}

void TestWorker::finishedWorkerLeavesNoWake()
{
    // The previous link's worker is deleted only after the next link is up
    // (it deletes itself once finished). A wake from it would be taken by a
    // transfer of the new worker, and a write cut short is written again.
    WorkerRig rig;
    auto *old = new DataCommunication;
    old->start();
    old->stopThread();
    QVERIFY(old->isFinished());
    QVERIFY(rig.link());
    // Deleted only after the new link is up.
    delete old;
    quint8 report[HidPort::kReportSize];
    // A zero-timeout read now times out: the old worker left nothing waiting on the port.
    QCOMPARE(int(g_pUsbPort->readReport(report, 0)), int(HidPort::Result::Timeout));
    // The new link's version read then goes through within five passes.
    QVERIFY(rig.passUntil([] { return g_bVersionOK; }, 5));
}

void TestWorker::threadRunsAndStops()
{
    // The real loop in its own thread, in real time. The counters live in
    // this thread: the worker's signals reach them queued, as in the program.
    WorkerRig rig(1, false);
    QVERIFY(rig.link());
    DataCommunication *w = rig.worker();
    QObject receiver;
    int over = 0, closed = 0;
    // The receiver lives in this thread, so the lambdas run here through queued delivery.
    QObject::connect(w, &DataCommunication::reDataOver, &receiver, [&] { ++over; });
    QObject::connect(w, &DataCommunication::USB_Closed, &receiver, [&] { ++closed; });
    w->start();
    QTRY_COMPARE_WITH_TIMEOUT(over, 1, WaitLimitMs(5000));
    // Three more status reads show that polling goes on.
    const int polled = rig.device()->statusReads();
    QTRY_VERIFY_WITH_TIMEOUT(rig.device()->statusReads() >= polled + 3, WaitLimitMs(5000));
    {
        Lock lock(g_ImageMutex);
        g_CurGroup.output[4].eq[0].nGain = 610;
    }
    // The edited gain reaches the device: 610 & 0xFF is 98, its low byte, at the offset
    // editsRenameTheGroup uses, here for channel 4, band 0.
    QTRY_COMPARE_WITH_TIMEOUT(int(quint8(rig.device()->state().current[408 + 4 * 296 + 2])), 610 & 0xFF,
                              WaitLimitMs(5000));
    QElapsedTimer t;
    t.start();
    w->stopThread();
    // Stopping finishes the thread within a second. Queued signals are then delivered, and no
    // USB_Closed came.
    QVERIFY(w->isFinished());
    QVERIFY(t.elapsed() < WaitLimitMs(1000));
    QCoreApplication::processEvents();
    QCOMPARE(closed, 0);
}

void TestWorker::editsWhileTheThreadRunsAllArrive()
{
    // The GUI thread edits while the worker scans, sends and stores replies.
    WorkerRig rig(1, false);
    QVERIFY(rig.link());
    DataCommunication *w = rig.worker();
    QObject receiver;
    int over = 0;
    QObject::connect(w, &DataCommunication::reDataOver, &receiver, [&] { ++over; });
    w->start();
    QTRY_COMPARE_WITH_TIMEOUT(over, 1, WaitLimitMs(5000));
    // 40 edits 2 ms apart on channel i % 12, EQ band i % 31 and main volume i % 6; e.g. i = 13
    // sets channel 1 band 13 to 573 and main volume 1 to 13.
    for (int i = 0; i < 40; ++i) {
        {
            Lock lock(g_ImageMutex);
            g_CurGroup.output[i % 12].eq[i % 31].nGain = quint16(560 + i);
            g_SYSData.nMainVol[i % 6] = quint8(i);
        }
        QTest::qWait(2);
    }
    // The device's current records and first eight system bytes must match the image, read under
    // the lock while the worker runs.
    auto deviceMatches = [&] {
        const SimState dev = rig.device()->state();
        Lock lock(g_ImageMutex);
        for (int ch = 0; ch < 12; ++ch)
            if (dev.outputRecord(0, ch) != outputOf(g_CurGroup, ch))
                return false;
        return dev.sys.mid(0, 8) == bytesOf(&g_SYSData, 8);
    };
    QTRY_VERIFY_WITH_TIMEOUT(deviceMatches(), WaitLimitMs(10000));
    w->stopThread();
}

void TestWorker::stopWakesABlockedTransfer_data()
{
    QTest::addColumn<SimFault>("fault");
    // The device holds the transfer until it is woken.
    QTest::newRow("read held") << SimFault::make(SimFault::Kind::StallRead, CMD_READ, BLOCK_SYS, SYS_LAMP, 1, 0);
    QTest::newRow("write held") << SimFault::make(SimFault::Kind::StallWrite, CMD_READ, BLOCK_SYS, SYS_LAMP, 1, 0);
}

void TestWorker::stopWakesABlockedTransfer()
{
    QFETCH(SimFault, fault);
    WorkerRig rig(1, false);
    QVERIFY(rig.link());
    DataCommunication *w = rig.worker();
    QObject receiver;
    int over = 0, closed = 0;
    QObject::connect(w, &DataCommunication::reDataOver, &receiver, [&] { ++over; });
    QObject::connect(w, &DataCommunication::USB_Closed, &receiver, [&] { ++closed; });
    w->start();
    QTRY_COMPARE_WITH_TIMEOUT(over, 1, WaitLimitMs(5000));
    rig.device()->armFault(fault);
    // Waits until the fault has fired, or until more than 40 frames show it had its chance.
    QTRY_VERIFY_WITH_TIMEOUT(rig.device()->armedFaults().isEmpty() || rig.device()->hostFrames().size() > 40,
                             WaitLimitMs(2000));
    QTest::qWait(100);   // well inside the held transfer, far from any limit
    QElapsedTimer t;
    t.start();
    w->stopThread();
    QVERIFY(w->isFinished());
    // Stopping returns within 300 ms while the device still holds the transfer, and no USB_Closed
    // is reported.
    QVERIFY2(t.elapsed() < WaitLimitMs(300), qPrintable(QString::number(t.elapsed())));
    QCoreApplication::processEvents();
    QCOMPARE(closed, 0);
}

QTEST_GUILESS_MAIN(TestWorker)
#include "test_worker.moc"
