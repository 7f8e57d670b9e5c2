// A preset transfer's life against the simulated device, the worker driven
// pass by pass in virtual time: the pending flag with the load's mute, the
// mute's undo, the end of the transfer, and a link that ends on the way.

#include "DeviceTestSupport.h"
#include "PresetTestUtil.h"
#include "WorkerRig.h"

#include "device/DataCommunication.h"
#include "device/DeviceStatus.h"
#include "device/UsbFrame.h"
#include "model/Model.h"
#include "model/TimeScale.h"
#include "presets/PresetHooks.h"
#include "presets/PresetTransfer.h"
#include "sim/SimFault.h"
#include "sim/SimLayout.h"

#include <QMetaEnum>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>

using namespace PresetTest;
using namespace UsbFrame;

namespace {

constexpr int kStoredSlot = 3;
// Long enough for many status reads: the complete load's delay is 500 ms.
constexpr int kDelayPasses = 400;
// As long as the complete load's hold on the status replies.
constexpr int kLoadHoldMs = 3000;

SYSData DeviceSys(const SimDevice &device)
{
    SYSData sys;
    std::memcpy(&sys, device.state().sys.constData(), sizeof(sys));
    return sys;
}

SYSData Sys()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return g_SYSData;
}

QStringList QueuedDescribed()
{
    QStringList out;
    for (const QByteArray &frame : DeviceTest::QueuedFrames())
        out << WorkerRig::describe(frame);
    return out;
}

// A request of the scan on its way through the GUI thread, which is busy,
// and a scan after it: the status read it asks for takes the same way,
// behind it. False when the worker queued anything meanwhile.
bool AskForStatusThroughABusyGuiThread(DataCommunication *worker)
{
    PresetHooks::SetFlag(g_bReqSendEffName, true);
    return worker->RunPass() && worker->RunPass() && DeviceTest::QueuedFrames().isEmpty();
}

// What the windows do for each kind before they ask for the transfer.
bool &StageAndFlag(PresetTransfer::Kind kind)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    switch (kind) {
    case PresetTransfer::FILE_SINGLE:
    case PresetTransfer::CLEAR_DATA:
        return g_bReqDownPresetFile;
    case PresetTransfer::FILE_COMPLETE:
        return g_bReqDownAllPreset;
    case PresetTransfer::SLOT_STORE:
        g_nPGGroupID = kStoredSlot;
        std::memcpy(g_UserGroup[kStoredSlot - 1].output, g_SentGroup.output, sizeof g_SentGroup.output);
        return g_bReqDownMCUPreset;
    case PresetTransfer::SLOT_RECALL:
        g_nPGGroupID = kStoredSlot;
        return g_bReqUpMCUPreset;
    case PresetTransfer::COMPLETE_SAVE:
        break;
    }
    return g_bReqDownPresetFile;
}

// The request flags a transfer raises, as they stand.
QList<bool> RaisedFlags()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return {g_bTransferPending, g_bReqDownPresetFile, g_bReqDownAllPreset, g_bReqUpMCUPreset,
            g_bReqDownMCUPreset,  g_bReqAllUserProgrom, g_bReqSendEffName};
}

int Count(const QStringList &frames, const QString &pattern)
{
    return frames.filter(QRegularExpression(pattern)).size();
}

} // namespace

class TestPresetTransfer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadMuteHoldsTheScanAndTheStatusBack();
    void undoSendsTheInstallersSwitch_data();
    void undoSendsTheInstallersSwitch();
    void linkEndCutsTheTransferOff_data();
    void linkEndCutsTheTransferOff();
    void workerGoneCutsTheTransferOff_data();
    void workerGoneCutsTheTransferOff();
    void earlierBatchDoesNotEndTheTransfer();
    void completeSaveEndsWithItsReads_data();
    void completeSaveEndsWithItsReads();
    void mutedSwitchIsNeverSwitchedOn_data();
    void mutedSwitchIsNeverSwitchedOn();
    void linkEndWhileTheFileIsRead_data();
    void linkEndWhileTheFileIsRead();
    void finishedTransferEndsQuietly_data();
    void finishedTransferEndsQuietly();
    void statusReadAcrossTheLoadsMuteIsNotTaken_data();
    void statusReadAcrossTheLoadsMuteIsNotTaken();
    void linkIsTheOneItsOwnerHanded_data();
    void linkIsTheOneItsOwnerHanded();
    void secondTransferIsRefused_data();
    void secondTransferIsRefused();

private:
    void TakeLinkDown();

    std::unique_ptr<WorkerRig> m_rig;
    std::unique_ptr<PresetTransfer> m_transfer;
    std::unique_ptr<TransferRecorder> m_told;
};

void TestPresetTransfer::init()
{
    m_rig.reset(new WorkerRig);
    m_transfer.reset(new PresetTransfer);
    m_told.reset(new TransferRecorder(*m_transfer));
    QVERIFY(m_rig->connect());
    // As the link hands its accepted worker to the transfer.
    m_transfer->WorkerAccepted(m_rig->worker());
    QVERIFY(m_rig->settle());
    m_rig->markFrames();
}

void TestPresetTransfer::cleanup()
{
    DeviceStatus::SetOfLink(nullptr);
    m_told.reset();
    m_transfer.reset();
    m_rig.reset();
}

// What the link does when it ends: the worker's stop tells the transfer.
void TestPresetTransfer::TakeLinkDown()
{
    EndLink(*m_rig->worker());
}

// During the complete load's delay the device is muted while the image keeps
// the installer's switch: the scan must not send that switch back, and a
// status reply read meanwhile (the device's own volume turned) must not be
// taken into the image the file is about to replace.
void TestPresetTransfer::loadMuteHoldsTheScanAndTheStatusBack()
{
    const SYSData before = Sys();
    QCOMPARE(int(before.bMainOn), 1);
    QVERIFY(m_transfer->MuteForLoad());
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        QVERIFY(g_bTransferPending);
    }
    QVERIFY(m_rig->passUntil([this] { return m_rig->queueEmpty(); }));
    SimState state = m_rig->device()->state();
    const int volume = int(offsetof(SYSData, nMainVol)) + before.nMainSource;
    state.sys[volume] = char(quint8(state.sys[volume]) + 7);
    m_rig->device()->setState(state);
    const int statusReadsBefore = m_rig->device()->statusReads();
    for (int i = 0; i < kDelayPasses; ++i)
        m_rig->pass();

    QVERIFY(m_rig->device()->statusReads() > statusReadsBefore);
    QCOMPARE(DeviceTest::MasterSwitchWrites(m_rig->framesSinceMark()), QList<int>{0});
    QCOMPARE(int(DeviceSys(*m_rig->device()).bMainOn), 0);
    const SYSData after = Sys();
    QCOMPARE(int(after.bMainOn), 1);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(after.nMainVol), 6),
             QByteArray(reinterpret_cast<const char *>(before.nMainVol), 6));
    QVERIFY(m_transfer->ArmedOnLiveLink());
}

void TestPresetTransfer::undoSendsTheInstallersSwitch_data()
{
    QTest::addColumn<int>("installersSwitch");
    QTest::addColumn<int>("choices");
    QTest::newRow("on, one file") << 1 << 1;
    QTest::newRow("off, one file") << 0 << 1;
    // Refused: it mutes nothing, and the undo hears nothing of it.
    QTest::newRow("on, a second file within the delay") << 1 << 2;
}

// A refused file: the device hears the switch the image has kept.
void TestPresetTransfer::undoSendsTheInstallersSwitch()
{
    QFETCH(int, installersSwitch);
    QFETCH(int, choices);
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_SYSData.bMainOn = quint8(installersSwitch);
    }
    QVERIFY(m_rig->settle());
    m_rig->markFrames();
    QVERIFY(m_transfer->MuteForLoad());
    QVERIFY(m_rig->passUntil([this] { return m_rig->queueEmpty(); }));
    for (int i = 1; i < choices; ++i) {
        QVERIFY(m_transfer->MuteForLoad().Busy());
        QVERIFY(m_rig->passUntil([this] { return m_rig->queueEmpty(); }));
    }
    QVERIFY(m_transfer->ArmedOnLiveLink());
    QVERIFY(m_transfer->Begin(PresetTransfer::FILE_COMPLETE));
    m_transfer->Abandon();
    QVERIFY(m_rig->settle());

    const QList<int> expected{0, installersSwitch};
    QCOMPARE(DeviceTest::MasterSwitchWrites(m_rig->framesSinceMark()), expected);
    QCOMPARE(int(DeviceSys(*m_rig->device()).bMainOn), installersSwitch);
    QCOMPARE(int(Sys().bMainOn), installersSwitch);
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    QVERIFY(!g_bTransferPending);
    QCOMPARE(int(g_SentSYSData.bMainOn), installersSwitch);
}

void TestPresetTransfer::linkEndCutsTheTransferOff_data()
{
    QTest::addColumn<PresetTransfer::Kind>("kind");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("nth");   // 0: the link ends before the frames are queued
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("deviceSwitch");

    const int write = CMD_WRITE;
    const int output = BLOCK_OUTPUT;
    const int any = SimFault::kAny;
    QTest::newRow("single file, after 5 records") << PresetTransfer::FILE_SINGLE << write << output << any << 6
                                                  << kCutOffLoad << 0;
    QTest::newRow("complete file, after the 10th record of slot 2")
        << PresetTransfer::FILE_COMPLETE << write << output << any << 2 * kOutputChannels + 11 << kCutOffLoad << 0;
    QTest::newRow("complete file, before its frames") << PresetTransfer::FILE_COMPLETE << write << output << any << 0
                                                      << kCutOffLoad << 1;
    QTest::newRow("slot recall, after 4 records") << PresetTransfer::SLOT_RECALL << int(CMD_READ) << output << any
                                                  << 5 << kCutOffLoad << 0;
    QTest::newRow("clear data, after 5 records") << PresetTransfer::CLEAR_DATA << write << output << any << 6
                                                 << kCutOffClearData << 0;
    // A store is sent without the mute around it.
    QTest::newRow("slot store, after 4 records") << PresetTransfer::SLOT_STORE << write << output << any << 5
                                                 << kCutOffStore << 1;
    // Every frame but the last, the switch-on, answered: the mute, for a
    // complete file its system item 5 too, and each record.
    const int masterSwitch = SYS_OUTCTRL;
    QTest::newRow("single file, all but its switch-on") << PresetTransfer::FILE_SINGLE << write << int(BLOCK_SYS)
                                                        << masterSwitch << 2 << kCutOffLoad << 0;
    QTest::newRow("complete file, all but its switch-on") << PresetTransfer::FILE_COMPLETE << write << int(BLOCK_SYS)
                                                          << masterSwitch << 3 << kCutOffLoad << 0;
}

// Cut off: the installer is told, and nothing unmutes the device.
void TestPresetTransfer::linkEndCutsTheTransferOff()
{
    QFETCH(PresetTransfer::Kind, kind);
    QFETCH(int, command);
    QFETCH(int, block);
    QFETCH(int, id);
    QFETCH(int, nth);
    QFETCH(QString, message);
    QFETCH(int, deviceSwitch);
    connect(m_rig->worker(), &DataCommunication::USB_Closed, this, [this] { TakeLinkDown(); });
    if (nth > 0)
        m_rig->device()->armFault(SimFault::make(SimFault::Kind::Unplug, command, block, id, nth));

    QVERIFY(m_transfer->Begin(kind));
    m_transfer->Request(StageAndFlag(kind));
    QVERIFY(m_transfer->UnderWay());
    if (nth > 0)
        QVERIFY(m_rig->passUntil([] { return !g_bConnected; }));
    else
        TakeLinkDown();

    QCOMPARE(m_told->cutOffs(), QStringList{message});
    QCOMPARE(m_told->ended(), 1);
    QVERIFY(!m_transfer->UnderWay());
    QVERIFY(!DeviceTest::MasterSwitchWrites(m_rig->framesSinceMark()).contains(1));
    QCOMPARE(int(DeviceSys(*m_rig->device()).bMainOn), deviceSwitch);
    // A later stop has nothing more to say.
    m_rig->worker()->stopThread();
    QCOMPARE(m_told->cutOffs().size(), 1);
}

void TestPresetTransfer::workerGoneCutsTheTransferOff_data()
{
    QTest::addColumn<bool>("deleted");
    // The next matching device is tried without the link's end.
    QTest::newRow("stopped for the next worker") << false;
    QTest::newRow("deleted unstopped") << true;
}

// However its worker goes, a transfer under way on it is cut off, and a
// close waiting for it can go on.
void TestPresetTransfer::workerGoneCutsTheTransferOff()
{
    QFETCH(bool, deleted);
    QVERIFY(m_transfer->Begin(PresetTransfer::FILE_SINGLE));
    m_transfer->Request(StageAndFlag(PresetTransfer::FILE_SINGLE));
    QVERIFY(m_rig->pass());
    QVERIFY(m_transfer->UnderWay());

    if (deleted) {
        m_rig->newWorker();
    } else {
        DataCommunication next;
    }

    QVERIFY(!m_transfer->UnderWay());
    QCOMPARE(m_told->cutOffs(), QStringList{kCutOffLoad});
    QCOMPARE(m_told->ended(), 1);
}

// A batch queued ahead of the transfer's own (the stored groups' 72 reads)
// ends first: its end, and its progress codes, which pass the download's
// frame count long before the download's own frames are sent, must not end
// the transfer. The link ends inside the download, which is cut off.
void TestPresetTransfer::earlierBatchDoesNotEndTheTransfer()
{
    connect(m_rig->worker(), &DataCommunication::USB_Closed, this, [this] { TakeLinkDown(); });
    QSignalSpy sent(m_rig->worker(), &DataCommunication::transferSent);
    QVERIFY(m_transfer->Begin(PresetTransfer::FILE_SINGLE));
    m_rig->worker()->GetAllUserProgroms();
    m_transfer->Request(StageAndFlag(PresetTransfer::FILE_SINGLE));
    m_rig->worker()->DownPresetFile();
    m_rig->device()->armFault(SimFault::make(SimFault::Kind::Unplug, CMD_WRITE, BLOCK_OUTPUT, SimFault::kAny, 3));
    QVERIFY(m_rig->passUntil([] { return !g_bConnected; }));
    QCOMPARE(sent.count(), 1);
    QCOMPARE(m_told->cutOffs(), QStringList{kCutOffLoad});
}

void TestPresetTransfer::completeSaveEndsWithItsReads_data()
{
    QTest::addColumn<int>("acknowledgedRead");   // 0: every read answered with its record
    QTest::addColumn<bool>("whole");
    QTest::newRow("every record read") << 0 << true;
    QTest::newRow("the last read only acknowledged") << PresetTransfer::kStoredRecords << false;
    QTest::newRow("the first read only acknowledged") << 1 << false;
}

// The save's reads end when the last of them leaves the queue, whatever the
// device answered it: a read only acknowledged ('Q') leaves its record as
// the image had it, so the save says it failed and writes no file.
void TestPresetTransfer::completeSaveEndsWithItsReads()
{
    QFETCH(int, acknowledgedRead);
    QFETCH(bool, whole);
    if (acknowledgedRead > 0)
        m_rig->device()->armFault(SimFault::make(SimFault::Kind::Nak, CMD_READ, BLOCK_OUTPUT, SimFault::kAny,
                                                 acknowledgedRead, 'Q'));
    QSignalSpy read(m_transfer.get(), &PresetTransfer::storedGroupsRead);
    bool underWayWhileRead = false;
    connect(m_transfer.get(), &PresetTransfer::storedGroupsRead, this,
            [this, &underWayWhileRead] { underWayWhileRead = m_transfer->UnderWay(); });

    QVERIFY(m_transfer->RequestStoredGroups());
    QVERIFY(m_rig->passUntil([this] { return !m_transfer->UnderWay(); }));

    QCOMPARE(read.count(), whole ? 1 : 0);
    QCOMPARE(m_told->cutOffs(), whole ? QStringList() : QStringList{PresetTransfer::CutOffText(PresetTransfer::COMPLETE_SAVE)});
    QCOMPARE(m_told->ended(), 1);
    // A close waits while the installer reads the save's result.
    QCOMPARE(underWayWhileRead, whole);
    QVERIFY(m_rig->queueEmpty());
}

void TestPresetTransfer::mutedSwitchIsNeverSwitchedOn_data()
{
    QTest::addColumn<PresetTransfer::Kind>("kind");
    QTest::addColumn<QList<int>>("switches");
    QTest::newRow("single file") << PresetTransfer::FILE_SINGLE << QList<int>{0, 0};
    QTest::newRow("slot recall") << PresetTransfer::SLOT_RECALL << QList<int>{0, 0};
    QTest::newRow("clear data") << PresetTransfer::CLEAR_DATA << QList<int>{0, 0};
    // Its system items carry the switch too.
    QTest::newRow("complete file") << PresetTransfer::FILE_COMPLETE << QList<int>{0, 0, 0};
}

// The installer holds the device muted: a transfer that mutes around itself
// gives it back muted, and no frame between switches it on.
void TestPresetTransfer::mutedSwitchIsNeverSwitchedOn()
{
    QFETCH(PresetTransfer::Kind, kind);
    QFETCH(QList<int>, switches);
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_SYSData.bMainOn = 0;
    }
    QVERIFY(m_rig->settle());
    QCOMPARE(int(DeviceSys(*m_rig->device()).bMainOn), 0);
    m_rig->markFrames();

    QVERIFY(m_transfer->Begin(kind));
    m_transfer->Request(StageAndFlag(kind));
    QVERIFY(m_rig->settle());

    QVERIFY(!m_transfer->UnderWay());
    QCOMPARE(DeviceTest::MasterSwitchWrites(m_rig->framesSinceMark()), switches);
    QCOMPARE(int(DeviceSys(*m_rig->device()).bMainOn), 0);
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    QCOMPARE(int(g_SYSData.bMainOn), 0);
    QCOMPARE(int(g_SentSYSData.bMainOn), 0);
}

void TestPresetTransfer::linkEndWhileTheFileIsRead_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("the file is refused: its own message is enough") << true;
    QTest::newRow("the file is taken: it never reached the device") << false;
}

// Only a refusal's message lets the link end while a file is read.
void TestPresetTransfer::linkEndWhileTheFileIsRead()
{
    QFETCH(bool, refused);
    QVERIFY(m_transfer->MuteForLoad());
    QVERIFY(m_transfer->ArmedOnLiveLink());
    QVERIFY(m_transfer->Begin(PresetTransfer::FILE_COMPLETE));
    TakeLinkDown();
    QVERIFY(m_told->cutOffs().isEmpty());
    // The window's message about the file is still to be answered.
    QVERIFY(m_transfer->UnderWay());
    if (refused)
        m_transfer->Abandon();
    else
        m_transfer->Request(g_bReqDownAllPreset);
    QCOMPARE(m_told->cutOffs(), refused ? QStringList() : QStringList{kCutOffLoad});
    QCOMPARE(m_told->ended(), 1);
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    QVERIFY(!g_bReqDownAllPreset);
    QVERIFY(!g_bTransferPending);
}

void TestPresetTransfer::finishedTransferEndsQuietly_data()
{
    QTest::addColumn<PresetTransfer::Kind>("kind");
    QTest::newRow("single file") << PresetTransfer::FILE_SINGLE;
    QTest::newRow("complete file") << PresetTransfer::FILE_COMPLETE;
    QTest::newRow("slot store") << PresetTransfer::SLOT_STORE;
    QTest::newRow("slot recall") << PresetTransfer::SLOT_RECALL;
}

// The acknowledgement of the batch's last frame ends the transfer, and
// nothing after it: a link that ends once that frame is answered cut nothing.
void TestPresetTransfer::finishedTransferEndsQuietly()
{
    QFETCH(PresetTransfer::Kind, kind);
    QVERIFY(m_transfer->Begin(kind));
    m_transfer->Request(StageAndFlag(kind));
    QVERIFY(m_rig->passUntil([this] { return !m_transfer->UnderWay(); }));
    const QStringList frames = m_rig->describedSinceMark();
    const QString last = kind == PresetTransfer::SLOT_STORE ? QStringLiteral("W(4,11,0,%1)").arg(kStoredSlot)
                                                            : QStringLiteral("W(9,5,0,0)");
    QCOMPARE(frames.last(), last);
    TakeLinkDown();
    QVERIFY(m_told->cutOffs().isEmpty());
    QCOMPARE(m_told->ended(), 1);
    QCOMPARE(int(DeviceSys(*m_rig->device()).bMainOn), 1);
}

void TestPresetTransfer::statusReadAcrossTheLoadsMuteIsNotTaken_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("the file loaded") << false;
    QTest::newRow("the file refused: the mute undone") << true;
}

// The scan asks for a status read while the GUI thread, busy with the
// installer's choice of a complete file, has yet to queue it: the read goes
// behind the load's mute, and the muted device answers it. On a slow machine
// the reply is handled only once the file is in the image and the load's
// hold has run out. That muted switch is the program's, not the
// installer's: the load ends with the device on, and the image never says
// otherwise. A read asked once the transfer has ended is taken as before.
void TestPresetTransfer::statusReadAcrossTheLoadsMuteIsNotTaken()
{
    QFETCH(bool, refused);
    DeviceStatus::SetOfLink(&m_rig->worker()->Status());
    QVERIFY(AskForStatusThroughABusyGuiThread(m_rig->worker()));
    QVERIFY(m_transfer->MuteForLoad());
    QCoreApplication::processEvents();
    // The load's mute first, the read last.
    const QStringList queued = QueuedDescribed();
    QCOMPARE(queued.first(), QStringLiteral("W(9,5,0,0)"));
    QCOMPARE(queued.last(), WorkerRig::kStatusRead);
    m_rig->markFrames();
    QVERIFY(m_rig->pass());
    QCOMPARE(int(DeviceSys(*m_rig->device()).bMainOn), 0);

    QVERIFY(m_transfer->ArmedOnLiveLink());
    QVERIFY(m_transfer->Begin(PresetTransfer::FILE_COMPLETE, kLoadHoldMs));
    if (refused) {
        m_transfer->Abandon();
    } else {
        {
            // What the document's load does with a file whose switch is on.
            std::lock_guard<std::mutex> lock(g_ImageMutex);
            g_SentSYSData = g_SYSData;
        }
        m_transfer->Request(g_bReqDownAllPreset);
    }
    m_rig->clock().sleepMs(ScaledMs(kLoadHoldMs) + 1);
    const int reads = m_rig->device()->statusReads();
    QVERIFY(m_rig->passUntil([this, reads] { return m_rig->device()->statusReads() > reads; }));
    QCOMPARE(int(Sys().bMainOn), 1);

    QVERIFY(m_rig->settle());
    QVERIFY(!m_transfer->UnderWay());
    // The load's mute, then the download's: its own mute, its system items
    // (the switch among them, muted), its switch-on.
    const QList<int> switches = refused ? QList<int>{0, 1} : QList<int>{0, 0, 0, 1};
    QCOMPARE(DeviceTest::MasterSwitchWrites(m_rig->framesSinceMark()), switches);
    QCOMPARE(int(DeviceSys(*m_rig->device()).bMainOn), 1);
    QCOMPARE(int(Sys().bMainOn), 1);

    const int source = Sys().nMainSource;
    const int volume = quint8(Sys().nMainVol[source] + 7);
    m_rig->device()->setOwnMasterVolume(source, volume);
    QVERIFY(m_rig->settle());
    QCOMPARE(int(Sys().nMainVol[source]), volume);
}

void TestPresetTransfer::linkIsTheOneItsOwnerHanded_data()
{
    QTest::addColumn<QString>("end");
    // A worker linked with its version read, as the firmware link's, or one
    // being checked while the last device's version still stands accepted.
    QTest::newRow("never handed") << "";
    QTest::newRow("its owner says it is gone") << "gone";
    QTest::newRow("stopped, its owner silent") << "stopped";
    QTest::newRow("deleted, its owner silent") << "deleted";
}

// The transfer runs only on the worker the link's owner handed it, until
// that worker goes, however it goes; a transfer under way on it is cut off.
void TestPresetTransfer::linkIsTheOneItsOwnerHanded()
{
    QFETCH(QString, end);
    PresetTransfer transfer;
    TransferRecorder told(transfer);
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        QVERIFY(g_bConnected && g_bVersionOK);
    }
    QCOMPARE(DataCommunication::CurrentWorker(), m_rig->worker());
    if (end.isEmpty()) {
        QVERIFY(!transfer.LinkLive());
        QVERIFY(transfer.Begin(PresetTransfer::SLOT_RECALL).NoLink());
        QVERIFY(transfer.MuteForLoad().NoLink());
        QVERIFY(!transfer.UnderWay());
        QCOMPARE(RaisedFlags(), QVector<bool>(7, false).toList());
        QVERIFY(m_rig->settle());
        QCOMPARE(DeviceTest::MasterSwitchWrites(m_rig->framesSinceMark()), QList<int>());
        return;
    }
    transfer.WorkerAccepted(m_rig->worker());
    QVERIFY(transfer.LinkLive());
    QVERIFY(transfer.Begin(PresetTransfer::SLOT_RECALL));
    transfer.Request(StageAndFlag(PresetTransfer::SLOT_RECALL));
    if (end == QLatin1String("gone"))
        transfer.WorkerGone(m_rig->worker());
    else if (end == QLatin1String("stopped"))
        m_rig->worker()->stopThread();
    else
        m_rig->newWorker();
    QVERIFY(!transfer.LinkLive());
    QVERIFY(!transfer.UnderWay());
    QCOMPARE(told.cutOffs(), QStringList{kCutOffLoad});
    QVERIFY(transfer.Begin(PresetTransfer::FILE_SINGLE).NoLink());
}

void TestPresetTransfer::secondTransferIsRefused_data()
{
    QTest::addColumn<PresetTransfer::Kind>("first");
    QTest::addColumn<int>("outputWrites");    // whole records written
    QTest::addColumn<int>("recallReads");     // slot 3's records read
    QTest::addColumn<int>("storedReads");     // the stored groups' records read
    QTest::addColumn<QList<int>>("switches");
    // In its delay, the device muted for it.
    QTest::newRow("a complete file in its delay") << PresetTransfer::FILE_COMPLETE << 7 * kOutputChannels << 0 << 0
                                                  << QList<int>{0, 0, 0, 1};
    QTest::newRow("a single file being read") << PresetTransfer::FILE_SINGLE << kOutputChannels << 0 << 0
                                              << QList<int>{0, 1};
    QTest::newRow("a slot recall on its way") << PresetTransfer::SLOT_RECALL << 0 << kOutputChannels << 0
                                              << QList<int>{0, 1};
    QTest::newRow("a complete save reading") << PresetTransfer::COMPLETE_SAVE << 0 << 0
                                             << PresetTransfer::kStoredRecords << QList<int>();
}

// One transfer at a time: while one is under way every other one asked for
// is refused and told, raises no flag, mutes nothing and sends nothing; the
// first ends whole, as it would have alone.
void TestPresetTransfer::secondTransferIsRefused()
{
    QFETCH(PresetTransfer::Kind, first);
    QFETCH(int, outputWrites);
    QFETCH(int, recallReads);
    QFETCH(int, storedReads);
    QFETCH(QList<int>, switches);
    QSignalSpy refusals(m_transfer.get(), &PresetTransfer::refused);
    switch (first) {
    case PresetTransfer::FILE_COMPLETE:
        QVERIFY(m_transfer->MuteForLoad());
        break;
    case PresetTransfer::COMPLETE_SAVE:
        QVERIFY(m_transfer->RequestStoredGroups());
        break;
    case PresetTransfer::SLOT_RECALL:
        QVERIFY(m_transfer->Begin(first));
        m_transfer->Request(StageAndFlag(first));
        break;
    default:
        QVERIFY(m_transfer->Begin(first));
        break;
    }
    QVERIFY(m_rig->pass());
    const QList<bool> raised = RaisedFlags();

    const QList<PresetTransfer::Kind> kinds{PresetTransfer::FILE_SINGLE, PresetTransfer::FILE_COMPLETE,
                                            PresetTransfer::SLOT_STORE,  PresetTransfer::SLOT_RECALL,
                                            PresetTransfer::CLEAR_DATA,  PresetTransfer::COMPLETE_SAVE};
    for (PresetTransfer::Kind kind : kinds)
        QVERIFY2(m_transfer->Begin(kind).Busy(), QMetaEnum::fromType<PresetTransfer::Kind>().valueToKey(kind));
    QVERIFY(m_transfer->MuteForLoad().Busy());
    QVERIFY(m_transfer->RequestStoredGroups().Busy());
    QVERIFY(m_transfer->Admit().Busy());
    // A window that abandoned its refused load anyway would take nothing
    // from a transfer whose request is out.
    if (first == PresetTransfer::SLOT_RECALL || first == PresetTransfer::COMPLETE_SAVE)
        m_transfer->Abandon();
    QCOMPARE(refusals.count(), kinds.size() + 3);
    QCOMPARE(RaisedFlags(), raised);
    QVERIFY(m_transfer->UnderWay());

    // The first goes on.
    if (first == PresetTransfer::FILE_COMPLETE) {
        QVERIFY(m_transfer->ArmedOnLiveLink());
        QVERIFY(m_transfer->Begin(first));
    }
    if (first == PresetTransfer::FILE_COMPLETE || first == PresetTransfer::FILE_SINGLE)
        m_transfer->Request(StageAndFlag(first));
    QVERIFY(m_rig->passUntil([this] { return !m_transfer->UnderWay(); }));
    QVERIFY(m_rig->settle());
    QVERIFY(m_told->cutOffs().isEmpty());
    QCOMPARE(m_told->ended(), 1);
    const QStringList frames = m_rig->describedSinceMark();
    QCOMPARE(Count(frames, QStringLiteral("^W\\(4,\\d+,0,\\d\\)$")), outputWrites);
    QCOMPARE(Count(frames, QStringLiteral("^R\\(4,\\d+,0,%1\\)$").arg(kStoredSlot)), recallReads);
    QCOMPARE(Count(frames, QStringLiteral("^R\\(4,\\d+,119,\\d\\)$")), storedReads);
    QCOMPARE(DeviceTest::MasterSwitchWrites(m_rig->framesSinceMark()), switches);
    QCOMPARE(refusals.count(), kinds.size() + 3);
}

QTEST_GUILESS_MAIN(TestPresetTransfer)
#include "test_preset_transfer.moc"
