// Whole firmware upgrades: the real worker in upgrade mode against the
// simulated device, in virtual time. The steps the device received, the
// images it kept, the progress and the end; and every way an upgrade fails:
// one USB_Closed, no further frame.
#include "DeviceTestSupport.h"
#include "FirmwareFiles.h"
#include "TestWaits.h"
#include "WorkerRig.h"

#include "device/FirmwareFile.h"
#include "device/UpgradeCycle.h"
#include "device/UpgradeStepBuilder.h"
#include "device/UsbFrame.h"
#include "model/DeviceGlobals.h"
#include "model/ImageMutex.h"
#include "sim/SimRegistry.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>

using namespace DeviceTest;
using namespace FirmwareFiles;
using namespace UsbFrame;

namespace {

// What the worker reported during one upgrade.
struct Reports
{
    // Each value the worker passed to submitPersent, in order; wholeUpgrade expects one per step
    // frame plus a final total.
    QList<int> progress;
    QStringList texts;
    // RunUntilOver stops at the first USB_Closed or closeUpDateHex, so a finished upgrade must
    // show one end and no close.
    int closed = 0;
    int ended = 0;
    // How often the worker emitted ReOpenUSB, and each result the rig's tool returned for it, in
    // order.
    int reopens = 0;
    QList<bool> reopened;
};

// "6 : ;x5958 9": the step frames the device received, runs counted.
QString describeSteps(const QList<QByteArray> &frames)
{
    // Walks the frames once and turns each run of equal step ids into one code, printed as the
    // step byte itself with an "x" count after it; e.g. ids a, b, b, b give "a bx3".
    QStringList out;
    for (int i = 0; i < frames.size();) {
        const quint8 step = quint8(frames[i].at(kOffId));
        int j = i;
        while (j < frames.size() && quint8(frames[j].at(kOffId)) == step && step != STEP_ENTER)
            ++j;
        // For an enter step the while loop leaves j at i, so this moves the walk on by one frame.
        // Two adjacent enter frames therefore show as two codes, not as one run.
        j = qMax(j, i + 1);
        const QString code = QString(QChar(step));
        out << (j - i > 1 ? code + QStringLiteral("x") + QString::number(j - i) : code);
        i = j;
    }
    return out.join(QLatin1Char(' '));
}

// Image bytes as the device kept them: the image, then only fill.
bool keptWhole(const QByteArray &kept, const QByteArray &image, char fill)
{
    // True only when the kept bytes start with the whole image and every byte after it equals
    // fill; e.g. image "AB", fill 0xFF and kept "AB" followed by two 0xFF bytes passes, while a
    // zero in that tail fails.
    return kept.left(image.size()) == image && kept.mid(image.size()) == QByteArray(kept.size() - image.size(), fill);
}

}   // namespace

class TestUpgradeWorker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void wholeUpgrade_data();
    void wholeUpgrade();
    void failureEndsTheUpgrade_data();
    void failureEndsTheUpgrade();
    void unplugDuringTheBurst();
    void staleInputDuringTheBurstIsNoReply_data();
    void staleInputDuringTheBurstIsNoReply();
    void restartOnANewPath_data();
    void restartOnANewPath();
    void choosingTheDeviceAfterTheEnterStep_data();
    void choosingTheDeviceAfterTheEnterStep();
    void stopDuringTheRestartWaitReturnsAtOnce();

private:
    // Opens the device for the upgrade and a worker in upgrade mode, with
    // the main dialog's handling of ReOpenUSB played by the rig's tool.
    void StartUpgrade(const QByteArray &file);
    bool RunUntilOver(int maxPasses = 200000);

    std::unique_ptr<WorkerRig> m_pRig;
    Reports m_reports;
    QStringList m_othersBefore;
};

void TestUpgradeWorker::init()
{
    // Each test row starts with empty counts.
    m_reports = Reports();
}

void TestUpgradeWorker::cleanup()
{
    // Drops the rig before the globals StartUpgrade set go back to normal-link values, so the next
    // row starts outside upgrade mode.
    m_pRig.reset();
    g_nUpdateMode = 0;
    g_bUpdateLink = false;
    g_nHexStep = 0;
}

void TestUpgradeWorker::StartUpgrade(const QByteArray &file)
{
    FirmwareImages images;
    // The file must parse. The parsed images reach the upgrade under g_ImageMutex, the lock these
    // tests hold for every change to the shared globals.
    QCOMPARE(FirmwareFile::Parse(file, images), FirmwareFile::Accepted);
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        FirmwareFile::ApplyToUpgrade(images);
    }
    // The upgrade targets the rig's first device, and OpenUSB must succeed on its path before any
    // worker exists.
    g_strUsbPath = m_pRig->device()->path();
    QVERIFY(m_pRig->tool().OpenUSB());
    // Paths of the other matching devices present before the upgrade, without its own. The
    // ReOpenUSB handler hands them on, so a device that reappears can be told from those already
    // there (see choosingTheDeviceAfterTheEnterStep).
    m_othersBefore = m_pRig->tool().MatchingPaths();
    m_othersBefore.removeAll(g_strUsbPath);
    // Upgrade mode, the link flag and g_bConnected (under the image lock) are all set before
    // newWorker builds the worker.
    g_nUpdateMode = 1;
    g_bUpdateLink = true;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_bConnected = true;
    }
    m_pRig->newWorker();
    DataCommunication *w = m_pRig->worker();
    Reports &r = m_reports;
    connect(w, &DataCommunication::submitPersent, this, [&r](int n) { r.progress << n; });
    connect(w, &DataCommunication::showHexProcess, this, [&r](const QString &t) { r.texts << t; });
    connect(w, &DataCommunication::USB_Closed, this, [&r] { ++r.closed; });
    connect(w, &DataCommunication::closeUpDateHex, this, [&r] { ++r.ended; });
    // Plays the main dialog's part: count the request, let the tool find the device again, record
    // the outcome and hand it back to the worker through ReOpenFinished.
    connect(w, &DataCommunication::ReOpenUSB, this, [this, w] {
        ++m_reports.reopens;
        const bool ok = m_pRig->tool().ReOpenUpgradeDevice(m_othersBefore);
        m_reports.reopened << ok;
        w->ReOpenFinished(ok);
    });
    // From here, hostFrames() holds only what the worker sends during the upgrade.
    m_pRig->device()->clearHostFrames();
}

bool TestUpgradeWorker::RunUntilOver(int maxPasses)
{
    // Passes until the worker has ended or closed. Returns false if neither happens within
    // maxPasses.
    return m_pRig->passUntil([this] { return m_reports.ended > 0 || m_reports.closed > 0; }, maxPasses);
}

void TestUpgradeWorker::wholeUpgrade_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("steps");
    // The DSP part's codes, shared by the three rows that carry a DSP image.
    const QString dsp = QStringLiteral(": ;x5958");
    QTest::newRow("MCU") << MCUOnly(3000) << QStringLiteral("6 7 8x63 9");
    QTest::newRow("DSP") << DSPOnly() << QStringLiteral("6 %1 9").arg(dsp);
    QTest::newRow("DSP and MCU, 300000 bytes") << DSPAndMCU(300000) << QStringLiteral("6 %1 7 8x789 9").arg(dsp);
    // Panel rows begin with two enter codes, and the last row enters again before its DSP part;
    // wholeUpgrade checks one ReOpenUSB per enter frame.
    QTest::newRow("panel") << PanelOnly(3000, 100) << QStringLiteral("6 6 1 2x61 3 9");
    QTest::newRow("small, panel and MCU") << MCUAndPanel(6000, 3000) << QStringLiteral("6 6 1 2x63 3 7 8x63 9");
    QTest::newRow("panel, DSP and MCU") << DSPAndMCU(300000, 290000)
                                        << QStringLiteral("6 6 1 2x209 3 6 %1 7 8x581 9").arg(dsp);
}

void TestUpgradeWorker::wholeUpgrade()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, steps);
    m_pRig.reset(new WorkerRig(1));
    StartUpgrade(file);
    SimDevice *dev = m_pRig->device();
    QVERIFY(RunUntilOver());
    QCOMPARE(m_reports.closed, 0);
    QCOMPARE(m_reports.ended, 1);

    const QList<QByteArray> frames = dev->hostFrames();
    QCOMPARE(describeSteps(frames), steps);
    // Besides the step frames, the device must have received reports of the connect burst.
    QVERIFY(dev->connectBurstReports() > 0);
    FirmwareImages images;
    FirmwareFile::Parse(file, images);
    // The enter step carries the image flags; the end step the MCU sum.
    QCOMPARE(frames.first().size(), 32);
    QCOMPARE(ToHex(frames.first().left(14)), QStringLiteral("66 66 66 EE A1 01 00 09 36 00 00 00 10 00"));
    QCOMPARE(int(quint8(frames.first().at(14))), int(images.images));
    QCOMPARE(frames.first().mid(15, 15), QByteArray(15, '\0'));
    QCOMPARE(ToHex(frames.last().left(14)), QStringLiteral("66 66 66 EE A1 01 00 09 39 00 00 00 01 00"));
    QCOMPARE(int(quint8(frames.last().at(14))), images.mcuSum);

    // The simulated device's stored images: MCU and panel regions are padded with 0xFF after the
    // image, the DSP region with zeros. The panel sum is compared only when the file has a panel
    // image.
    const SimFirmware fw = dev->firmware();
    QVERIFY(fw.ended);
    QCOMPARE(fw.images, int(images.images));
    QVERIFY(keptWhole(fw.mcu, images.mcu, char(0xFF)));
    QVERIFY(keptWhole(fw.panel, images.panel, char(0xFF)));
    QVERIFY(keptWhole(fw.dsp, images.dsp, '\0'));
    if (images.has(UPG_IMG_PAN))
        QCOMPARE(fw.panelSum, images.panelSum);

    // One progress step per reply, then the total, which no earlier step reaches.
    QCOMPARE(m_reports.progress.size(), frames.size() + 1);
    QCOMPARE(m_reports.progress.last(), images.packetTotal);
    for (int i = 0; i + 1 < frames.size(); ++i)
        QVERIFY(m_reports.progress.at(i) < images.packetTotal);
    // The first text is the connect text. The erase text appears exactly when the file carries a
    // DSP image.
    QCOMPARE(m_reports.texts.first(), QStringLiteral("连接Usb"));
    QCOMPARE(m_reports.texts.contains(QStringLiteral("擦除中...")), images.has(UPG_IMG_DSP));
    // Counts the enter frames sent; each must have led to exactly one ReOpenUSB.
    const int enterSteps = int(std::count_if(frames.begin(), frames.end(), [](const QByteArray &f) {
        return quint8(f.at(kOffId)) == STEP_ENTER;
    }));
    QCOMPARE(m_reports.reopens, enterSteps);
    // Nothing follows the end step.
    for (int i = 0; i < 20; ++i)
        m_pRig->pass();
    QCOMPARE(dev->hostFrames().size(), frames.size());
}

void TestUpgradeWorker::failureEndsTheUpgrade_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("limitSeconds");
    using K = SimFault::Kind;
    // nth picks which occurrence of the step is faulted. limitSeconds is the expected gap between
    // the last progress or text signal and USB_Closed, and 0 skips that check.
    QTest::newRow("dropped data reply") << int(K::DropReply) << int(STEP_MCU_DATA) << 3 << 5;
    // Counted from the start of the burst, which takes its second first.
    QTest::newRow("dropped enter reply: no restart") << int(K::DropReply) << int(STEP_ENTER) << 1 << 1 + 8;
    QTest::newRow("refused end step") << int(K::Nak) << int(STEP_END) << 1 << 0;
    QTest::newRow("'R' for the head step") << int(K::RStorm) << int(STEP_MCU_HEAD) << 1 << 0;
    QTest::newRow("wrong echo") << int(K::WrongEcho) << int(STEP_MCU_DATA) << 1 << 0;
    QTest::newRow("bad checksum") << int(K::BadChecksum) << int(STEP_MCU_DATA) << 2 << 0;
}

void TestUpgradeWorker::failureEndsTheUpgrade()
{
    QFETCH(int, kind);
    QFETCH(int, step);
    QFETCH(int, nth);
    QFETCH(int, limitSeconds);
    m_pRig.reset(new WorkerRig(1));
    StartUpgrade(MCUOnly(3000));
    SimDevice *dev = m_pRig->device();
    dev->armFault(SimFault::make(SimFault::Kind(kind), CMD_WRITE, BLOCK_SYS, step, nth));
    // The failing step's cycle starts when the step before it was answered.
    qint64 failedAt = -1;
    qint64 sentAt = -1;
    DataCommunication *w = m_pRig->worker();
    connect(w, &DataCommunication::USB_Closed, this, [&] { failedAt = m_pRig->clock().nowMs(); });
    connect(w, &DataCommunication::submitPersent, this, [&] { sentAt = m_pRig->clock().nowMs(); });
    connect(w, &DataCommunication::showHexProcess, this, [&] { sentAt = m_pRig->clock().nowMs(); });
    QVERIFY(RunUntilOver());
    QCOMPARE(m_reports.closed, 1);
    QCOMPARE(m_reports.ended, 0);
    const QList<QByteArray> frames = dev->hostFrames();
    // The last frame sent is the failing step itself: nothing followed it.
    QCOMPARE(int(quint8(frames.last().at(kOffId))), step);
    // A failed enter step never asks for the device to be reopened.
    if (step == STEP_ENTER)
        QCOMPARE(m_reports.reopens, 0);
    if (limitSeconds > 0)
        QVERIFY2(failedAt - sentAt >= limitSeconds * 1000 - 50 && failedAt - sentAt <= limitSeconds * 1000 + 50,
                 qPrintable(QString::number(failedAt - sentAt)));
    // The first failure is the last: no frame, no second USB_Closed.
    for (int i = 0; i < 50; ++i)
        m_pRig->pass();
    QCOMPARE(dev->hostFrames().size(), frames.size());
    QCOMPARE(m_reports.closed, 1);
}

void TestUpgradeWorker::unplugDuringTheBurst()
{
    m_pRig.reset(new WorkerRig(1));
    StartUpgrade(MCUOnly(3000));
    SimDevice *dev = m_pRig->device();
    // Unplugs the device the moment the connect text is shown, during the connect burst and before
    // any step frame.
    connect(m_pRig->worker(), &DataCommunication::showHexProcess, this, [dev](const QString &text) {
        if (text == QStringLiteral("连接Usb"))
            dev->unplug();
    });
    QVERIFY(RunUntilOver());
    QCOMPARE(m_reports.closed, 1);
    QCOMPARE(m_reports.ended, 0);
    // No step frame reached the device, and the link ended with one USB_Closed and no end.
    QVERIFY(dev->hostFrames().isEmpty());
}

void TestUpgradeWorker::staleInputDuringTheBurstIsNoReply_data()
{
    QTest::addColumn<QByteArray>("stale");
    // The normal link's last status reply, still in the device when the
    // upgrade began.
    QTest::newRow("a status reply never read") << ReplyFrame('Q', 0, BLOCK_SYS, SYS_SOURCE, 0, QByteArray(8, '\0'));
    // A refusal left from an enter step sent before, by this or another program.
    QTest::newRow("a refused enter step") << ReplyFrame('N', 0, BLOCK_SYS, STEP_ENTER, 0, QByteArray());
    // Half a frame: the step's own reply would be read as its tail.
    QTest::newRow("the head of a frame") << ReplyFrame('Q', 0, BLOCK_SYS, SYS_SOURCE, 0, QByteArray(8, '\0')).left(9);
}

// Whatever the device says while the burst wakes its loader is no answer to
// the first step: the upgrade goes through as without it.
void TestUpgradeWorker::staleInputDuringTheBurstIsNoReply()
{
    QFETCH(QByteArray, stale);
    m_pRig.reset(new WorkerRig(1));
    StartUpgrade(MCUOnly(3000));
    SimDevice *dev = m_pRig->device();
    // The stale bytes reach the device's input on the connect text, while the burst is under way.
    connect(m_pRig->worker(), &DataCommunication::showHexProcess, this, [dev, stale](const QString &text) {
        if (text == QStringLiteral("连接Usb"))
            dev->sendUnprompted(stale);
    });
    QVERIFY(RunUntilOver());
    QCOMPARE(m_reports.closed, 0);
    QCOMPARE(m_reports.ended, 1);
    // The same step sequence as the MCU row of wholeUpgrade: the stale input caused no retried or
    // skipped step.
    QCOMPARE(describeSteps(dev->hostFrames()), QStringLiteral("6 7 8x63 9"));
    QVERIFY(dev->firmware().ended);
}

void TestUpgradeWorker::restartOnANewPath_data()
{
    QTest::addColumn<bool>("newPath");
    QTest::addColumn<bool>("secondArrives");
    // newPath sets how the device re-enumerates; secondArrives makes the second simulated device
    // arrive as well.
    QTest::newRow("same path") << false << false;
    QTest::newRow("new path") << true << false;
    QTest::newRow("same path, a second DSP arrives") << false << true;
    QTest::newRow("new path, a second DSP arrives: refused") << true << true;
}

void TestUpgradeWorker::restartOnANewPath()
{
    QFETCH(bool, newPath);
    QFETCH(bool, secondArrives);
    // Two simulated devices. The second is unplugged before StartUpgrade, so it is not among
    // m_othersBefore and can only come back as a new arrival.
    m_pRig.reset(new WorkerRig(2));
    SimDevice *dev = m_pRig->device();
    m_pRig->device(1)->unplug();
    dev->setReenumeration(newPath ? SimDevice::Reenumeration::NewPath : SimDevice::Reenumeration::SamePath);
    if (secondArrives)
        dev->setCompanionArrival(1);
    StartUpgrade(PanelOnly(500, 10));
    // A new path plus another new device leaves ChooseUpgradePath no single candidate (the "two
    // new devices" row below), so the reopen fails.
    const bool refused = newPath && secondArrives;
    if (refused) {
        // The main dialog ends the upgrade when the device is not found.
        QVERIFY(m_pRig->passUntil([this] { return !m_reports.reopened.isEmpty(); }));
        for (int i = 0; i < 50; ++i)
            m_pRig->pass();
        QCOMPARE(m_reports.reopened, QList<bool>({false}));
        QCOMPARE(describeSteps(dev->hostFrames()), QStringLiteral("6"));
        // The other device was never opened.
        QVERIFY(!m_pRig->device(1)->isOpenByPort());
        return;
    }
    QVERIFY(RunUntilOver());
    QCOMPARE(m_reports.ended, 1);
    // PanelOnly sends two enter steps, so two reopens, both successful. g_strUsbPath ends on the
    // device's current path, which under NewPath is not where it started.
    QCOMPARE(m_reports.reopened, QList<bool>({true, true}));
    QCOMPARE(g_strUsbPath, dev->path());
    QCOMPARE(dev->firmware().enterSteps, 2);
    QVERIFY(m_pRig->device(1)->hostFrames().isEmpty());
}

void TestUpgradeWorker::choosingTheDeviceAfterTheEnterStep_data()
{
    QTest::addColumn<QString>("own");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("chosen");
    // In "still there" the own path is present and chosen despite the new path c. In "came back as
    // another path" the one path neither own nor in before is chosen. Two new paths or none give
    // an empty choice.
    QTest::newRow("still there") << "a" << QStringList{"b"} << QStringList{"b", "a", "c"} << "a";
    QTest::newRow("came back as another path") << "a" << QStringList{"b"} << QStringList{"b", "a2"} << "a2";
    QTest::newRow("two new devices") << "a" << QStringList{} << QStringList{"a2", "c"} << QString();
    QTest::newRow("only the other DSP") << "a" << QStringList{"b"} << QStringList{"b"} << QString();
    QTest::newRow("none") << "a" << QStringList{} << QStringList{} << QString();
}

void TestUpgradeWorker::choosingTheDeviceAfterTheEnterStep()
{
    QFETCH(QString, own);
    QFETCH(QStringList, before);
    QFETCH(QStringList, present);
    QFETCH(QString, chosen);
    QCOMPARE(HID_UsbTool::ChooseUpgradePath(own, before, present), chosen);
}

// A clock that lets the worker thread crawl through virtual time: each
// virtual millisecond costs 10 real microseconds.
class CrawlingClock : public DeviceClock
{
public:
    // Atomic because the worker thread advances it in sleepMs while the test thread reads nowMs.
    qint64 nowUs() override { return m_us.load(); }
    void sleepMs(int ms) override
    {
        // E.g. sleepMs(12000) takes about 120 ms of real time and moves virtual time on by 12 s.
        std::this_thread::sleep_for(std::chrono::microseconds(10 * ms));
        m_us += qint64(ms) * 1000;
    }
    qint64 nowMs() { return m_us.load() / 1000; }

private:
    std::atomic<qint64> m_us{1000000};
};

void TestUpgradeWorker::stopDuringTheRestartWaitReturnsAtOnce()
{
    m_pRig.reset(new WorkerRig(1));
    CrawlingClock clock;
    // The simulated device takes its time from the same clock, so device and worker agree on
    // virtual time.
    SimRegistry::instance().setTimeSource([&clock] { return clock.nowMs(); }, [&clock](int ms) { clock.sleepMs(ms); });
    StartUpgrade(MCUOnly(3000));
    DataCommunication *w = m_pRig->worker();
    w->setClock(&clock);
    // Set on the worker's thread, read on this one.
    std::atomic<qint64> enterAt{-1};
    // DirectConnection runs the lambda on the worker's thread at the moment of emission. Progress
    // 1 marks the enter step's reply.
    connect(w, &DataCommunication::submitPersent, this, [&](int n) {
        if (n == 1)
            enterAt = clock.nowMs();
    }, Qt::DirectConnection);
    // Unlike the other upgrade tests, the worker runs its own loop in its own thread here.
    w->start();
    // The enter step's reply has come: the worker now waits 12 s of its time.
    QTRY_VERIFY_WITH_TIMEOUT(enterAt >= 0, WaitLimitMs(5000));
    QElapsedTimer stop;
    stop.start();
    w->stopThread();
    // Stopping returns in real time under the write limit, before the restart wait ends in virtual
    // time, and no reopen was requested.
    QVERIFY2(stop.elapsed() < DataCommunication::kWriteLimitMs, qPrintable(QString::number(stop.elapsed())));
    QVERIFY(clock.nowMs() - enterAt < UpgradeCycle::kRestartWaitMs);
    QCOMPARE(m_reports.reopens, 0);
    // Puts the simulated devices back on real time before the local clock goes out of scope.
    SimRegistry::instance().setRealTime();
}

QTEST_GUILESS_MAIN(TestUpgradeWorker)
#include "test_upgrade_worker.moc"
