/*
 * Runs Qt Test cases that drive the main dialog's USB link against simulated devices and check
 * what the link does. The fixture builds the dialog with MakeDialog(n) over n simulated devices,
 * starts the link with Connect or a slot, and records message boxes in m_pBoxes. The checks read
 * the program's globals (g_bConnected, g_strUsbPath, and the image under g_ImageMutex), the frames
 * each SimDevice received, and AppSettings. QtTest runs init before each case and cleanup after
 * it. initTestCase runs once and sets the shared time scale and the quit hook every case relies
 * on.
 */
#include "LauncherStub.h"
#include "MainDialogRig.h"

#include "app/DeviceBackend.h"
#include "app/DeviceLink.h"
#include "app/ThemeLoader.h"
#include "app/ProgramClose.h"
#include "app/SetLanguage.h"
#include "app/Tovrin.h"
#include "app/USBTempForm.h"
#include "device/DataCommunication.h"
#include "device/UsbFrame.h"
#include "model/DeviceGlobals.h"
#include "model/Model.h"
#include "pages/mixer/MainGain_Dlg.h"
#include "sim/SimDevice.h"
#include "sim/SimFault.h"
#include "sim/SimRegistry.h"
#include "widgets/LoadDisplayDlg.h"
#include "widgets/MsgPresenter.h"
#include "widgets/NumSpin.h"
#include "widgets/QMsgBox.h"
#include "widgets/WidgetKit.h"
#include "widgets/myPushButton.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

using namespace MainDialogRig;
using namespace UsbFrame;

namespace {
// A lower bound only: the device must have received more frames than this before the order check
// walks the expected list.
constexpr int kInitialReads = 27;
// System-block items that must follow the version read, in this exact order.
const int kSysReadOrder[] = {2, 5, 6, 7, 52, 8, 10, 18};
// Item id of the version read, which always comes first; kSysNameItem is the item read once per
// group.
constexpr int kSysVersionItem = 4;
constexpr int kSysNameItem = 0;
// Set on a simulated device so that its version check fails.
const QByteArray kBadVersion("MPQZ-XX1.00");

// The four header fields that identify a request frame; it has no operator==, so the tests compare
// it field by field.
struct FrameKey
{
    int cmd, group, block, id;
};

// Each byte is read as quint8 so that values above 127 stay positive when they are compared with
// the command and block constants. The frame must reach past every offset.
FrameKey KeyOf(const QByteArray &frame)
{
    return {quint8(frame.at(kOffCmd)), quint8(frame.at(kOffGroup)), quint8(frame.at(kOffBlock)),
            quint8(frame.at(kOffId))};
}

// Copies g_CurGroup byte for byte while holding g_ImageMutex, so any writer that takes the same
// mutex cannot change it mid-copy. Comparing bytes catches a change in any field.
QByteArray CurrentGroupBytes()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return QByteArray(reinterpret_cast<const char *>(&g_CurGroup), sizeof(g_CurGroup));
}

// Notes when each box was shown; the scripted boxes close at once.
class StampingPresenter : public ScriptedMsgPresenter
{
public:
    // Keeps a reference to the test's clock, so that clock must outlive the presenter.
    explicit StampingPresenter(const QElapsedTimer &clock) : m_clock(clock) {}
    // Takes the stamp before delegating. The scripted boxes close at once, so the stamp also
    // serves as the moment each box closed.
    int present(const MsgRequest &request) override
    {
        shownAt << m_clock.elapsed();
        return ScriptedMsgPresenter::present(request);
    }
    // One entry per box presented, in the order shown.
    QList<qint64> shownAt;

private:
    const QElapsedTimer &m_clock;
};
}

// The main dialog's device link against simulated devices.
class TestTovrinLink : public QObject, private LinkedDialogFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startupConnectReadsTheDevice();
    void versionFailureTriesTheNextDevice_data();
    void versionFailureTriesTheNextDevice();
    void mismatchWithLauncherReportsAndQuits();
    void unplugDuringBulkTransferShowsOneNotice();
    void progressOfAnEndedLinkLeavesTheShadeDown();
    void arrivalConnectsOnlyWithoutALink();
    void removalBeforeTheVersionCheckMovesOnAndFollowsTheNextDevice();
    void allDevicesGoneBeforeTheVersionCheckEndsTheLink();
    void statusAdoption_data();
    void statusAdoption();
    void editHoldIgnoresStatusUntilTheLatestDeadline();
    void closeSequence_data();
    void closeSequence();
    void noDevice_data();
    void noDevice();
    void noDeviceNoticeSpeaksTheLanguage_data();
    void noDeviceNoticeSpeaksTheLanguage();
    void connectButtonTogglesTheLink();
    void constructionReadsTheSettings_data();
    void constructionReadsTheSettings();

private:
    // Calls a slot by name through the meta-object system, so private slots can be reached. A
    // failed QVERIFY here returns only from this helper.
    void Invoke(const char *slot);

    // Started once in initTestCase and shared by the quit hook, the stamping presenter and the
    // launcher stub, so all their times are comparable.
    QElapsedTimer m_clock;
    // Stays -1 until the quit hook runs.
    qint64 m_nQuitAt = -1;
};

void TestTovrinLink::initTestCase()
{
    // Shrinks the program's delays so the suite runs fast; the tests' own waits go through
    // ScaledMs for the same reason.
    g_fTimeScale = 0.05;
    m_clock.start();
    // The quit hook counts quits and records when they happen, so the close paths never end the
    // test process.
    ProgramClose::SetQuitFunction([this] {
        ++m_nQuits;
        m_nQuitAt = m_clock.elapsed();
    });
}

void TestTovrinLink::init()
{
    Reset();
    m_nQuitAt = -1;
}

void TestTovrinLink::cleanup()
{
    // Restores Chinese after each case, because the language test changes it and the other cases
    // compare Chinese texts.
    Close();
    g_nLanguage = LANG_CN;
    SetLanguage::instance()->setLanguage(LANG_CN);
}

void TestTovrinLink::Invoke(const char *slot)
{
    QVERIFY(QMetaObject::invokeMethod(m_pDlg.get(), slot));
}

void TestTovrinLink::startupConnectReadsTheDevice()
{
    MakeDialog(1);
    SimDevice *dev = Sim().device(0);
    SimState state = dev->state();
    // Byte offset of channel 5's gain: the output section's start, plus five output records, plus
    // the field's offset inside a record.
    const int channelGainOffset = kGroupOutputOffset + 5 * kOutputRecordSize + offsetof(OutputData, nGain);
    // A marker in the device's state; finding it later in g_CurGroup proves the initial read
    // copied the device's values.
    state.current[channelGainOffset] = char(0x55);
    dev->setState(state);

    bool overlayShown = false;
    // A 1 ms timer samples the overlay while linking, because the overlay is up only during the
    // read and is gone by the time WaitLinked returns.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] { overlayShown |= m_pDlg->LoadOverlay()->isVisible(); });
    watch.start(1);
    Connect();
    QVERIFY(WaitLinked());
    QVERIFY(overlayShown);
    QVERIFY(!g_bEditHold);
    QVERIFY(m_pBoxes->requests().isEmpty());
    QCOMPARE(quint8(CurrentGroupBytes().at(channelGainOffset)), quint8(0x55));

    // The version read, then the initial read in its fixed order.
    const QList<QByteArray> frames = dev->hostFrames();
    // Frames after the expected list, such as later polls, are not checked.
    QVERIFY(frames.size() > kInitialReads);
    QList<FrameKey> expected;
    expected.append({CMD_READ, PG_CURRENT, BLOCK_SYS, kSysVersionItem});
    for (int item : kSysReadOrder)
        expected.append({CMD_READ, PG_CURRENT, BLOCK_SYS, item});
    // The loop bound is inclusive, so the expected list has kStoredGroups + 1 name reads.
    for (int group = 0; group <= kStoredGroups; ++group)
        expected.append({CMD_READ, group, BLOCK_SYS, kSysNameItem});
    for (int ch = 0; ch < kOutputChannels; ++ch)
        expected.append({CMD_READ, PG_CURRENT, BLOCK_OUTPUT, ch});
    // Only the first expected.size() frames are compared, each reported by its index on failure.
    for (int i = 0; i < expected.size(); ++i) {
        const FrameKey got = KeyOf(frames.at(i));
        QVERIFY2(got.cmd == expected[i].cmd && got.group == expected[i].group && got.block == expected[i].block
                     && got.id == expected[i].id,
                 qPrintable(QStringLiteral("frame %1").arg(i)));
    }
    QVERIFY(m_pDlg->findChild<myPushButton *>(QStringLiteral("QBtn_LinkUSB"))->isCheckedState());
}

void TestTovrinLink::versionFailureTriesTheNextDevice_data()
{
    QTest::addColumn<int>("devices");
    QTest::addColumn<QList<int>>("failing");
    QTest::addColumn<int>("linkedTo");
    // Each row gives the indices of the failing devices and the device expected to link; -1 means
    // no device should link.
    QTest::newRow("three, the first fails: the second links") << 3 << QList<int>{0} << 1;
    QTest::newRow("three, two fail: the third links") << 3 << QList<int>{0, 1} << 2;
    QTest::newRow("two, both fail: closed with one notice") << 2 << QList<int>{0, 1} << -1;
    QTest::newRow("one fails: closed at once with one notice") << 1 << QList<int>{0} << -1;
}

void TestTovrinLink::versionFailureTriesTheNextDevice()
{
    QFETCH(int, devices);
    QFETCH(QList<int>, failing);
    QFETCH(int, linkedTo);
    MakeDialog(devices);
    // Only the listed devices fail; the others keep the version the simulator gives them.
    for (int i : failing)
        Sim().device(i)->setVersion(kBadVersion);
    Connect();
    if (linkedTo >= 0) {
        QVERIFY(WaitLinked());
        QCOMPARE(g_strUsbPath, Sim().device(linkedTo)->path());
        QVERIFY(Sim().device(linkedTo)->isOpenByPort());
        QVERIFY(m_pBoxes->requests().isEmpty());
        return;
    }
    // First waits for the single notice, then keeps waiting to prove that no second notice
    // follows.
    QTRY_COMPARE_WITH_TIMEOUT(m_pBoxes->requests().size(), 1, kLinkTimeoutMs);
    QTest::qWait(ScaledMs(3000));
    QCOMPARE(m_pBoxes->texts(), QStringList{QStringLiteral("USB连接已断开")});
    QCOMPARE(m_pBoxes->requests().first().icon, int(MSG_USB_CLOSED));
    QVERIFY(!g_bConnected);
    // With no launcher, a failed version check ends the link but leaves the dialog and the program
    // running.
    QVERIFY(!m_pDlg->IsClosing());
    QCOMPARE(m_nQuits, 0);
    for (int i = 0; i < devices; ++i)
        QVERIFY(!Sim().device(i)->isOpenByPort());
}

void TestTovrinLink::mismatchWithLauncherReportsAndQuits()
{
    // The process id makes the local server name unique, so parallel runs do not clash.
    const QString name = QStringLiteral("zelk-test-link-%1").arg(QCoreApplication::applicationPid());
    LauncherStub launcher(name);
    QVERIFY(launcher.listening());
    launcher.clock = &m_clock;
    // Slow enough here for the 200 ms before the quit to stand out from the
    // local socket's own delivery.
    const TimeScale scale(0.2);
    // Naming a launcher gives the dialog somewhere to send its report; the message becomes the
    // report's prefix.
    g_strLauncherTitle = name;
    g_strLauncherMsg = QStringLiteral("P7");
    // The stamping presenter replaces the fixture's presenter. m_pBoxes owns it, and boxes keeps
    // the typed pointer for reading shownAt.
    m_pBoxes.reset();
    auto *boxes = new StampingPresenter(m_clock);
    m_pBoxes.reset(boxes);
    MakeDialog(1);
    Sim().device(0)->setVersion(kBadVersion);
    Connect();
    QTRY_VERIFY_WITH_TIMEOUT(m_pDlg->IsClosing(), kLinkTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(launcher.messages.size(), 1, kTryLimitMs);
    // The report is the prefix followed by a fixed suffix.
    QCOMPARE(launcher.messages.first(), QByteArray("P7__MR__new_model_recheck_sn"));
    QCOMPARE(m_pBoxes->texts(), QStringList{QStringLiteral("设备更换，软件即将重新检测")});
    // The notice is asked to stay up for 2200 ms.
    QCOMPARE(m_pBoxes->requests().first().ms, 2200);
    QTRY_COMPARE_WITH_TIMEOUT(m_nQuits, 1, kTryLimitMs);

    // The report waits a second after the notice has closed, the quit a
    // further 200 ms; timers may fire a little early, never much. Both are
    // measured from the notice: a busy machine delays the stub's reading of
    // the report, so the time between its arrival and the quit says nothing.
    const qint64 boxClosed = boxes->shownAt.first();
    // Allows timers to fire up to ten percent early, so the quit must come at least 0.9 ×
    // ScaledMs(1200) after the notice.
    const double early = 0.9;
    QVERIFY2(launcher.arrivals.first() - boxClosed >= early * ScaledMs(1000),
             qPrintable(QString::number(launcher.arrivals.first() - boxClosed)));
    QVERIFY2(m_nQuitAt - boxClosed >= early * ScaledMs(1000 + 200),
             qPrintable(QString::number(m_nQuitAt - boxClosed)));
}

void TestTovrinLink::unplugDuringBulkTransferShowsOneNotice()
{
    MakeDialog(1);
    Connect();
    QVERIFY(WaitLinked());
    SimDevice *dev = Sim().device(0);
    // The fault unplugs the device during a write to the output block with any id; the last
    // argument is passed on as SimFault::make takes it.
    dev->armFault(SimFault::make(SimFault::Kind::Unplug, CMD_WRITE, BLOCK_OUTPUT, SimFault::kAny, 5));
    const QByteArray before = CurrentGroupBytes();
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_bReqDownPresetFile = true;
        g_bTransferPending = true;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!g_bConnected, kLinkTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_pDlg->LoadOverlay()->isVisible(), kTryLimitMs);
    QTest::qWait(ScaledMs(3000));
    QCOMPARE(m_pBoxes->texts(), QStringList{QStringLiteral("USB连接已断开")});
    // The aborted transfer must leave the image exactly as it was before the transfer.
    QCOMPARE(CurrentGroupBytes(), before);
    QVERIFY(!dev->isOpenByPort());
}

void TestTovrinLink::progressOfAnEndedLinkLeavesTheShadeDown()
{
    MakeDialog(1);
    Connect();
    QVERIFY(WaitLinked());
    // The worker reported progress just before the removal got handled.
    emit m_pDlg->CurrentWorker()->submitPersent(1);
    m_pDlg->Link()->OnDeviceRemoved(Sim().device(0)->path());
    QVERIFY(!g_bConnected);
    QTest::qWait(ScaledMs(500));
    // After the wait, the late progress must not have raised the overlay again.
    QVERIFY(!m_pDlg->LoadOverlay()->isVisible());
    QCOMPARE(m_pBoxes->texts(), QStringList{QStringLiteral("USB连接已断开")});
}

void TestTovrinLink::arrivalConnectsOnlyWithoutALink()
{
    MakeDialog(2);
    Connect();
    QVERIFY(WaitLinked());
    const QString first = g_strUsbPath;
    SimDevice *other = Sim().device(1);
    QCOMPARE(first, Sim().device(0)->path());

    // Another device of the kind comes and goes while linked: nothing happens.
    other->unplug();
    other->plug();
    QTest::qWait(ScaledMs(2000));
    QCOMPARE(g_strUsbPath, first);
    QVERIFY(!other->isOpenByPort());
    QVERIFY(m_pBoxes->requests().isEmpty());

    Sim().device(0)->unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!g_bConnected, kLinkTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_pBoxes->requests().size(), 1, kTryLimitMs);

    // A device of another kind arrives: no attempt, no notice.
    other->unplug();
    // A different identity, which the dialog must ignore.
    other->setIdentity(0x046d, 0xc077, 0x0100);
    other->plug();
    QTest::qWait(ScaledMs(2000));
    QVERIFY(!g_bConnected);
    QCOMPARE(m_pBoxes->requests().size(), 1);

    // Replugging the original device relinks to the same path with no new notice.
    Sim().device(0)->plug();
    QVERIFY(WaitLinked());
    QCOMPARE(g_strUsbPath, first);
    QCOMPARE(m_pBoxes->requests().size(), 1);
}

void TestTovrinLink::removalBeforeTheVersionCheckMovesOnAndFollowsTheNextDevice()
{
    constexpr int kSlowReplyMs = 300;
    MakeDialog(2);
    SimDevice *first = Sim().device(0);
    SimDevice *second = Sim().device(1);
    // The added latency keeps the version reply outstanding, so the removal below lands during the
    // check.
    first->setLatencyMs(kSlowReplyMs);
    Connect();
    // Connect sets the path at once, before the version check finishes.
    QCOMPARE(g_strUsbPath, first->path());
    // Gone while its version read is still out: the next device is tried.
    m_pDlg->Link()->OnDeviceRemoved(first->path());
    QVERIFY(WaitLinked());
    QCOMPARE(g_strUsbPath, second->path());
    QVERIFY(m_pBoxes->requests().isEmpty());

    // Its own removal is then recognised.
    m_pDlg->Link()->OnDeviceRemoved(second->path());
    QVERIFY(!g_bConnected);
    QCOMPARE(m_pBoxes->texts(), QStringList{QStringLiteral("USB连接已断开")});
}

void TestTovrinLink::allDevicesGoneBeforeTheVersionCheckEndsTheLink()
{
    constexpr int kSlowReplyMs = 300;
    MakeDialog(2);
    SimDevice *first = Sim().device(0);
    first->setLatencyMs(kSlowReplyMs);
    Connect();
    QCOMPARE(g_strUsbPath, first->path());
    // The path is stored in settings while the link is being made; it must be cleared once the
    // link ends.
    QVERIFY(!AppSettings(g_strKeyUSB).value(g_strKeyPath).toString().isEmpty());
    // Both go while the first one's version read is still out: the retry
    // finds nothing, and the link ends as any other.
    Sim().device(1)->unplug();
    first->unplug();
    QTRY_COMPARE_WITH_TIMEOUT(m_pBoxes->requests().size(), 1, kLinkTimeoutMs);
    QTest::qWait(ScaledMs(500));
    QCOMPARE(m_pBoxes->texts(), QStringList{QStringLiteral("USB连接已断开")});
    QVERIFY(!g_bConnected);
    QVERIFY(!m_pDlg->findChild<myPushButton *>(QStringLiteral("QBtn_LinkUSB"))->isCheckedState());
    QVERIFY(AppSettings(g_strKeyUSB).value(g_strKeyPath).toString().isEmpty());
}

void TestTovrinLink::statusAdoption_data()
{
    QTest::addColumn<bool>("newSource");
    QTest::addColumn<bool>("newVolume");
    QTest::newRow("temperature only leaves the image alone") << false << false;
    QTest::newRow("new main source goes into both system blocks") << true << false;
    QTest::newRow("new master volume goes into both system blocks, the panel shows it") << false << true;
}

// Writes of system item 2 (source and master volumes) the device received.
static int SourceItemWrites(const QList<QByteArray> &frames)
{
    // Each comparison adds 0 or 1, so the result counts the matching frames.
    int writes = 0;
    for (const QByteArray &f : frames)
        writes += quint8(f.at(kOffCmd)) == CMD_WRITE && quint8(f.at(kOffBlock)) == BLOCK_SYS
                  && quint8(f.at(kOffId)) == SYS_SOURCE;
    return writes;
}

// The device's own values reach the window through its status replies.
void TestTovrinLink::statusAdoption()
{
    QFETCH(bool, newSource);
    QFETCH(bool, newVolume);
    MakeDialog(1);
    Connect();
    QVERIFY(WaitLinked());
    // WithImageLock returns a copy taken under g_ImageMutex.
    const SYSData linked = WithImageLock([] { return g_SYSData; });
    const int source = linked.nMainSource;
    SimDevice *dev = Sim().device(0);
    dev->clearHostFrames();
    SimState state = dev->state();
    // Picks a source that differs from the current one: 3, or 1 if the current source is 3. For
    // example, a linked source of 3 reports 1, and a linked source of 0 reports 3.
    const int reportedSource = newSource ? (source == 3 ? 1 : 3) : source;
    state.sys[0] = char(reportedSource);
    // Sets that source's volume to 44, or to 45 if it already holds 44, so the value always
    // changes.
    if (newVolume)
        state.sys[2 + reportedSource] = char(linked.nMainVol[reportedSource] == 44 ? 45 : 44);
    dev->setState(state);
    // The temperature is a marker: once the widget shows 66, at least one status reply carrying
    // the new state has been handled.
    dev->setTemperature(66);

    USBTempForm *temperature = m_pDlg->findChild<USBTempForm *>(QStringLiteral("widget_USBTemp"));
    QTRY_COMPARE_WITH_TIMEOUT(temperature->temperature(), 66, kLinkTimeoutMs);
    const SYSData live = WithImageLock([] { return g_SYSData; });
    const SYSData sent = WithImageLock([] { return g_SentSYSData; });
    const int reportedVolume = quint8(state.sys[2 + reportedSource]);
    QCOMPARE(int(live.nMainSource), reportedSource);
    QCOMPARE(int(sent.nMainSource), reportedSource);
    QCOMPARE(int(live.nMainVol[reportedSource]), reportedVolume);
    QCOMPARE(int(sent.nMainVol[reportedSource]), reportedVolume);
    auto *gain = m_pDlg->findChild<MainGain_Dlg *>(QStringLiteral("widget_maingain"));
    // The spin box cannot go above kMainVolMax, so the expected value is clamped to it.
    QTRY_COMPARE_WITH_TIMEOUT(gain->GainSpin()->value(), std::min(reportedVolume, int(kMainVolMax)),
                              kLinkTimeoutMs);
    // The device runs with what it reported: nothing is written back.
    QTest::qWait(ScaledMs(200));
    QCOMPARE(SourceItemWrites(dev->hostFrames()), 0);
    // With nothing new reported, the image must be byte-identical to the one at link time.
    if (!newSource && !newVolume)
        QVERIFY(std::memcmp(&live, &linked, sizeof(live)) == 0);
}

void TestTovrinLink::editHoldIgnoresStatusUntilTheLatestDeadline()
{
    MakeDialog(1);
    Connect();
    QVERIFY(WaitLinked());
    const int before = WithImageLock([] { return int(g_SYSData.nMainSource); });
    const int reported = before == 3 ? 1 : 3;
    QElapsedTimer held;
    held.start();
    // Two holds are asked for; the later, shorter one must not cut short the earlier deadline.
    DeviceStatus::SetLinkEditHold(3000);
    DeviceStatus::SetLinkEditHold(800);
    SimDevice *dev = Sim().device(0);
    SimState state = dev->state();
    state.sys[0] = char(reported);
    dev->setState(state);
    // Replies carrying the device's new source come and go meanwhile.
    const int polled = dev->statusReads();
    // Waits for three more status reads, or for half the hold if polling is slow.
    QTRY_VERIFY_WITH_TIMEOUT(dev->statusReads() >= polled + 3 || held.elapsed() >= ScaledMs(3000) / 2,
                             kLinkTimeoutMs);
    // Checks the image only while clearly inside the hold, since a loaded machine may already be
    // past it.
    if (held.elapsed() < 0.9 * ScaledMs(3000))
        QCOMPARE(WithImageLock([] { return int(g_SYSData.nMainSource); }), before);
    // The short hold asked for later does not end the long one early; load
    // can only make the hold look longer.
    QTRY_VERIFY_WITH_TIMEOUT(!MainDialogRig::EditHeld(m_pDlg.get()), ScaledMs(3000) * 4);
    QVERIFY2(held.elapsed() >= 0.9 * ScaledMs(3000), qPrintable(QString::number(held.elapsed())));
    QTRY_COMPARE_WITH_TIMEOUT(WithImageLock([] { return int(g_SYSData.nMainSource); }), reported, kLinkTimeoutMs);
}

void TestTovrinLink::closeSequence_data()
{
    QTest::addColumn<bool>("launched");
    QTest::addColumn<bool>("byWindowManager");
    QTest::newRow("close button, launched") << true << false;
    QTest::newRow("window manager close, launched") << true << true;
    QTest::newRow("close button, no launcher") << false << false;
}

void TestTovrinLink::closeSequence()
{
    QFETCH(bool, launched);
    QFETCH(bool, byWindowManager);
    const QString name = QStringLiteral("zelk-test-close-%1").arg(QCoreApplication::applicationPid());
    LauncherStub launcher(name);
    if (launched) {
        g_strLauncherTitle = name;
        g_strLauncherMsg = QStringLiteral("前缀");
    }
    MakeDialog(1);
    Connect();
    QVERIFY(WaitLinked());
    QVERIFY(!AppSettings(g_strKeyUSB).value(g_strKeyPath).toString().isEmpty());
    // QPointer becomes null if the worker is deleted, so the checks below work whether the worker
    // is finished or gone.
    QPointer<DataCommunication> worker = m_pDlg->CurrentWorker();
    QVERIFY(worker);

    auto *closeBtn = m_pDlg->findChild<QPushButton *>(QStringLiteral("btnMenu_Close"));
    if (byWindowManager)
        m_pDlg->close();
    else
        QTest::mouseClick(closeBtn, Qt::LeftButton);
    // A second request while the fade runs changes nothing.
    QTest::mouseClick(closeBtn, Qt::LeftButton);
    m_pDlg->close();

    QTRY_VERIFY_WITH_TIMEOUT(!worker || worker->isFinished(), kTryLimitMs);
    // Closing clears the stored USB path.
    QVERIFY(AppSettings(g_strKeyUSB).value(g_strKeyPath).toString().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(m_nQuits, 1, kTryLimitMs);
    // A second later, the repeated close requests must still have caused only one quit.
    QTest::qWait(ScaledMs(1000));
    QCOMPARE(m_nQuits, 1);
    if (launched) {
        QTRY_COMPARE_WITH_TIMEOUT(launcher.messages.size(), 1, kTryLimitMs);
        // The close report is the prefix followed by a fixed suffix, sent as UTF-8.
        QCOMPARE(launcher.messages.first(), QStringLiteral("前缀__MR__close").toUtf8());
    } else {
        QVERIFY(launcher.messages.isEmpty());
    }
}

void TestTovrinLink::noDevice_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("ms");
    // Each row names a slot to invoke; the ms column is not checked when no notice is expected.
    QTest::newRow("start-up attempt is quiet") << QByteArray("SLOT_AutoConnectUSB") << QStringList() << 0;
    QTest::newRow("connect button says so") << QByteArray("on_QBtn_LinkUSB_clicked")
                                            << QStringList{QStringLiteral("未连接设备")} << 2000;
    QTest::newRow("factory defaults need a link") << QByteArray("SLOT_LoadDefaultFactory_Data")
                                                  << QStringList{QStringLiteral("未连接设备")} << 2200;
}

void TestTovrinLink::noDevice()
{
    QFETCH(QByteArray, slot);
    QFETCH(QStringList, texts);
    QFETCH(int, ms);
    MakeDialog(1);
    // Unplugging leaves no device to find.
    Sim().device(0)->unplug();
    Invoke(slot.constData());
    QCOMPARE(m_pBoxes->texts(), texts);
    // The display time is compared only when a notice is expected.
    if (!texts.isEmpty())
        QCOMPARE(m_pBoxes->requests().first().ms, ms);
    QVERIFY(!g_bConnected);
}

void TestTovrinLink::noDeviceNoticeSpeaksTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");
    QTest::newRow("zh") << int(LANG_CN) << QStringLiteral("未连接设备");
    QTest::newRow("en") << int(LANG_EN) << QStringLiteral("No device connected");
    QTest::newRow("ja") << int(LANG_JP) << QStringLiteral("デバイスが接続されていません");
}

// The connect button pressed with no device there, in each of the
// program's languages: the notice is in the language chosen.
void TestTovrinLink::noDeviceNoticeSpeaksTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, text);
    MakeDialog(1);
    Sim().device(0)->unplug();
    // Sets both the global and the language singleton; cleanup restores both.
    g_nLanguage = language;
    SetLanguage::instance()->setLanguage(language);
    QTest::mouseClick(m_pDlg->findChild<myPushButton *>(QStringLiteral("QBtn_LinkUSB")), Qt::LeftButton);
    QCOMPARE(m_pBoxes->texts(), QStringList{text});
    QVERIFY(!g_bConnected);
}

void TestTovrinLink::connectButtonTogglesTheLink()
{
    MakeDialog(1);
    auto *button = m_pDlg->findChild<myPushButton *>(QStringLiteral("QBtn_LinkUSB"));
    SimDevice *dev = Sim().device(0);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(WaitLinked());
    QVERIFY(button->isCheckedState());
    QCOMPARE(AppSettings(g_strKeyUSB).value(g_strKeyPath).toString(), dev->path());
    QPointer<DataCommunication> worker = m_pDlg->CurrentWorker();

    // The second click ends the link, stops the worker, frees the port and clears the stored path.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!g_bConnected);
    QVERIFY(!button->isCheckedState());
    QVERIFY(!worker || worker->isFinished());
    QVERIFY(!dev->isOpenByPort());
    QVERIFY(AppSettings(g_strKeyUSB).value(g_strKeyPath).toString().isEmpty());
    QCOMPARE(m_pBoxes->texts(), QStringList{QStringLiteral("USB连接已断开")});

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(WaitLinked());
    // The reconnect adds no notice, so only the one from the disconnect remains.
    QCOMPARE(m_pBoxes->requests().size(), 1);
}

// A report the old worker sends from its own thread.
void TestTovrinLink::constructionReadsTheSettings_data()
{
    QTest::addColumn<QVariant>("storedHexPath");
    QTest::addColumn<QString>("hexPath");
    // An absent stored folder and an empty one both fall back to the working folder.
    QTest::newRow("no firmware folder yet: the working folder") << QVariant() << QDir::currentPath();
    QTest::newRow("empty firmware folder: the working folder") << QVariant(QString()) << QDir::currentPath();
    QTest::newRow("stored firmware folder") << QVariant(QStringLiteral("/opt/fw")) << QStringLiteral("/opt/fw");
}

void TestTovrinLink::constructionReadsTheSettings()
{
    QFETCH(QVariant, storedHexPath);
    QFETCH(QString, hexPath);
    // The claim is written before construction, and MakeDialog(0) creates no devices, so the
    // dialog has nothing that could replace or drop it.
    const QString foreignClaim = QStringLiteral("/dev/hidraw-held-by-another-instance");
    {
        // Settings are written in a block so these AppSettings objects are gone before the dialog
        // is built.
        AppSettings files(g_strKeyPCFile);
        files.clear();
        files.setValue(g_strKeyHexName, QStringLiteral("dsp.hex"));
        if (storedHexPath.isValid())
            files.setValue(g_strKeyHexPath, storedHexPath);
        AppSettings(g_strKeySetLink).clear();
        AppSettings(g_strKeyUSB).setValue(g_strKeyPath, foreignClaim);
    }
    // The globals are cleared so that any value seen after construction came from the settings.
    g_strHexName.clear();
    g_strHexPath.clear();
    std::fill(std::begin(g_bLinkFunc), std::end(g_bLinkFunc), false);

    MakeDialog(0);
    QCOMPARE(g_strHexName, QStringLiteral("dsp.hex"));
    QCOMPARE(g_strHexPath, hexPath);
    QString entries;
    // Builds a string of the indices whose flag is set. "014569" means exactly flags 0, 1, 4, 5, 6
    // and 9 are set.
    for (int i = 0; i < int(std::size(g_bLinkFunc)); ++i)
        if (g_bLinkFunc[i])
            entries += QString::number(i);
    QCOMPARE(entries, QStringLiteral("014569"));
    QCOMPARE(AppSettings(g_strKeySetLink).value(g_strKeySetOutputLink).toString(), QStringLiteral("014"));
    // Another instance's claim is not ours to drop.
    QCOMPARE(AppSettings(g_strKeyUSB).value(g_strKeyPath).toString(), foreignClaim);
}

int main(int argc, char **argv)
{
    // Widgets need a QApplication, and the theme is loaded before any dialog is built. qExec runs
    // the slots in the order they are declared.
    QApplication app(argc, argv);
    LoadThemeStyle(g_nThemeID);
    TestTovrinLink test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_tovrin_link.moc"
