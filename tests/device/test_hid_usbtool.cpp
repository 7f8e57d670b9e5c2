// Finding, claiming, opening and closing the device, with several
// simulated devices and claims of other instances in the settings.
#include "DeviceTestSupport.h"
#include "FakeHidapi.h"
#include "HeldCallWatchdog.h"
#include "TestWaits.h"
#include "WorkerRig.h"

#include "model/Constants.h"
#include "model/DeviceGlobals.h"
#include "model/ImageMutex.h"
#include "model/ParamImage.h"
#include "platform/HidapiPort.h"
#include "sim/SimPort.h"
#include "sim/SimRegistry.h"

#include <QSettings>
#include <QTemporaryFile>
#include <QtTest>

#include <memory>
#include <mutex>

namespace {

// Reads the path stored under the USB settings group; a missing key reads as an empty string,
// which the tests take as no claim at all.
QString storedClaim()
{
    return QSettings(g_strOrgName, g_strKeyUSB).value(g_strKeyPath).toString();
}

// Writes the same key the tool writes for its own claim, so the tool can only tell this claim from
// its own by whether the device is held open.
void claimForOtherInstance(const QString &path)
{
    QSettings(g_strOrgName, g_strKeyUSB).setValue(g_strKeyPath, path);
}

// Returns the lowest index among the first count simulated devices that a port holds open, or -1
// when none is; the tests use it to see exactly which device the tool opened.
int openDevice(int count)
{
    for (int i = 0; i < count; ++i)
        if (SimRegistry::instance().device(i)->isOpenByPort())
            return i;
    return -1;
}

}   // namespace

class TestHidUsbTool : public QObject
{
    Q_OBJECT
private slots:
    void secondDeviceByIndex();
    void claims_data();
    void claims();
    void staleClaimIsIgnored();
    void closeReleasesTheClaim();
    void enumerationWithoutDevice_data();
    void enumerationWithoutDevice();
    void identity_data();
    void identity();
    void reOpenFindsTheDeviceAgain();
    void closeDoesNotWaitForAHeldWrite();
};

// With two devices and g_nUsbIndex set to 1 before linking, the tool must take the second path,
// claim it, and send the worker's traffic only there.
void TestHidUsbTool::secondDeviceByIndex()
{
    WorkerRig rig(2);
    g_nUsbIndex = 1;
    QVERIFY(rig.link());
    QCOMPARE(g_strUsbPath, SimRegistry::pathFor(1));
    QCOMPARE(g_lstUsbPath.size(), 2);
    QCOMPARE(openDevice(2), 1);
    QCOMPARE(storedClaim(), SimRegistry::pathFor(1));
    // After one worker pass, device 1 holds exactly one host frame and device 0 none, so the
    // frames follow the chosen path and not the first one listed.
    rig.pass();
    QCOMPARE(rig.device(1)->hostFrames().size(), 1);
    QVERIFY(rig.device(0)->hostFrames().isEmpty());
}

void TestHidUsbTool::claims_data()
{
    // Each row gives the device count, the index another instance has claimed and holds open (-1
    // for none), and the index the tool should end up with; for example "second held elsewhere"
    // has 2 devices, a claim on 1, and expects 0.
    QTest::addColumn<int>("devices");
    QTest::addColumn<int>("claimedByOther");   // -1: no claim
    QTest::addColumn<int>("opened");           // -1: nothing
    QTest::newRow("free device") << 1 << -1 << 0;
    QTest::newRow("first held elsewhere, second free") << 2 << 0 << 1;
    QTest::newRow("second held elsewhere") << 2 << 1 << 0;
    QTest::newRow("only device held elsewhere") << 1 << 0 << -1;
}

void TestHidUsbTool::staleClaimIsIgnored()
{
    // A claim whose device nobody holds open was left by an instance that
    // ended without releasing it.
    WorkerRig rig;
    // Only the settings claim is written; no SimPort opens device 0, so LinkUSB takes it anyway
    // and the stored claim names the same path, now as the tool's own.
    claimForOtherInstance(SimRegistry::pathFor(0));
    QVERIFY(rig.tool().LinkUSB());
    QCOMPARE(openDevice(1), 0);
    QCOMPARE(storedClaim(), SimRegistry::pathFor(0));
}

void TestHidUsbTool::claims()
{
    QFETCH(int, devices);
    QFETCH(int, claimedByOther);
    QFETCH(int, opened);
    WorkerRig rig(devices);
    // The other instance holds its device open, as a running one does.
    SimPort otherInstance;
    if (claimedByOther >= 0) {
        claimForOtherInstance(SimRegistry::pathFor(claimedByOther));
        QVERIFY(otherInstance.open(SimRegistry::pathFor(claimedByOther)));
    }
    // LinkUSB succeeds exactly when the row expects a device to be opened.
    QCOMPARE(rig.tool().LinkUSB(), opened >= 0);
    // Closed before openDevice runs, so the index it reports comes from the tool's handle and not
    // from the other instance's.
    otherInstance.close();
    QCOMPARE(openDevice(devices), opened);
    if (opened < 0) {
        // On failure the global path stays empty and the open flag stays false.
        QVERIFY(g_strUsbPath.isEmpty());
        QVERIFY(!g_bUsbOpen);
        // Closing without a claim of our own leaves the other instance's alone.
        rig.tool().CloseUSB();
        QCOMPARE(storedClaim(), SimRegistry::pathFor(claimedByOther));
        return;
    }
    // On success the global path, the open flag and the stored claim all point at the same device.
    QCOMPARE(g_strUsbPath, SimRegistry::pathFor(opened));
    QVERIFY(g_bUsbOpen);
    QCOMPARE(storedClaim(), SimRegistry::pathFor(opened));
}

void TestHidUsbTool::closeReleasesTheClaim()
{
    WorkerRig rig;
    QVERIFY(rig.tool().LinkUSB());
    QCOMPARE(storedClaim(), SimRegistry::pathFor(0));
    // Closing clears both the open and the connected flags, empties the claim and lets go of the
    // device; linking again then finds device 0 free.
    QVERIFY(rig.tool().CloseUSB());
    QVERIFY(!g_bUsbOpen);
    QVERIFY(!g_bConnected);
    QVERIFY(storedClaim().isEmpty());
    QCOMPARE(openDevice(1), -1);
    QVERIFY(rig.tool().LinkUSB());
    QCOMPARE(openDevice(1), 0);
}

void TestHidUsbTool::enumerationWithoutDevice_data()
{
    QTest::addColumn<bool>("ownClaim");
    QTest::newRow("our own claim is reset") << true;
    QTest::newRow("another instance's claim stays") << false;
}

void TestHidUsbTool::enumerationWithoutDevice()
{
    QFETCH(bool, ownClaim);
    WorkerRig rig;
    const QString elsewhere = QStringLiteral("/dev/hidraw-elsewhere");
    // With ownClaim the tool links first so the stored claim is its own; otherwise the claim names
    // a path that no simulated device has.
    if (ownClaim) {
        QVERIFY(rig.tool().LinkUSB());
    } else {
        claimForOtherInstance(elsewhere);
    }
    // A marker key: after a failed enumeration it is gone when the claim was the tool's own, so
    // the whole group was reset, and it stays when the claim belongs to another instance.
    QSettings(g_strOrgName, g_strKeyUSB).setValue(QStringLiteral("Extra"), 1);
    rig.device()->unplug();
    QVERIFY(!rig.tool().EnumUSBDevices());
    QVERIFY(g_lstUsbPath.isEmpty());
    QVERIFY(!g_bUsbOpen);
    QSettings settings(g_strOrgName, g_strKeyUSB);
    // In both rows the group still holds the product name under g_strKeyName.
    QCOMPARE(settings.value(g_strKeyName).toString(), g_strProduct);
    QCOMPARE(settings.contains(QStringLiteral("Extra")), !ownClaim);
    QCOMPARE(storedClaim(), ownClaim ? QString() : elsewhere);
    QVERIFY(!rig.tool().LinkUSB());
}

void TestHidUsbTool::identity_data()
{
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::addColumn<int>("release");
    QTest::addColumn<bool>("matches");
    // Only the first row matches; each other row changes exactly one of the three identity fields
    // by one.
    QTest::newRow("the device") << 0x0483 << 0x5750 << 0x0200 << true;
    QTest::newRow("other release") << 0x0483 << 0x5750 << 0x0201 << false;
    QTest::newRow("other product") << 0x0483 << 0x5751 << 0x0200 << false;
    QTest::newRow("other vendor") << 0x0484 << 0x5750 << 0x0200 << false;
}

void TestHidUsbTool::identity()
{
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(int, release);
    QFETCH(bool, matches);
    WorkerRig rig;
    rig.device()->setIdentity(quint16(vendor), quint16(product), quint16(release));
    // Enumeration and linking agree: a difference in any one field leaves the device unlisted, so
    // LinkUSB fails too.
    QCOMPARE(rig.tool().EnumUSBDevices(), matches);
    QCOMPARE(rig.tool().LinkUSB(), matches);
}

void TestHidUsbTool::reOpenFindsTheDeviceAgain()
{
    WorkerRig rig(2);
    QVERIFY(rig.tool().LinkUSB());
    QCOMPARE(openDevice(2), 0);
    // Changing the index and calling ReOpenUSB moves the tool to device 1 and moves the claim with
    // it.
    g_nUsbIndex = 1;
    QVERIFY(rig.tool().ReOpenUSB());
    QCOMPARE(openDevice(2), 1);
    QCOMPARE(storedClaim(), SimRegistry::pathFor(1));
    // Index 2 is past the end of a two-device list: ReOpenUSB fails and no device is left open, so
    // the old handle was closed first.
    g_nUsbIndex = 2;
    QVERIFY(!rig.tool().ReOpenUSB());
    QCOMPARE(openDevice(2), -1);
}

// The device stops taking reports in the middle of the worker's first write.
// Closing the link from the GUI thread returns at once; the handle stays
// with the write and is closed when the device gives the write back.
void TestHidUsbTool::closeDoesNotWaitForAHeldWrite()
{
    DeviceTest::ResetImage();
    // The temporary file gives OpenUSB a path that exists on disk for as long as the test runs.
    QTemporaryFile node;
    QVERIFY(node.open());
    auto hid = std::make_shared<FakeHidapi>();
    HidapiPort port(hid);
    // g_pUsbPort points at a local port; it is set back to nullptr at the end, before the port
    // goes out of scope.
    g_pUsbPort = &port;
    g_strUsbPath = node.fileName();
    HID_UsbTool tool;
    QVERIFY(tool.OpenUSB());
    // Writes are held before the worker starts, so its first write blocks inside the fake.
    hid->holdWrites();
    auto worker = std::make_unique<DataCommunication>();
    worker->ReadVersion();
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        // g_bConnected is set under g_ImageMutex, because the worker thread that starts next reads
        // the shared state.
        g_bConnected = true;
    }
    worker->start();
    // Waits up to 5 s until the worker is actually inside the held write.
    QVERIFY(hid->waitForHeldWrite(WaitLimitMs(5000)));

    // If CloseUSB blocks, the watchdog releases the writes so the test fails instead of hanging;
    // finish() returning true means it had to do so.
    HeldCallWatchdog watchdog([&hid] { hid->releaseWrites(); });
    QElapsedTimer timer;
    timer.start();
    QVERIFY(tool.CloseUSB());
    const qint64 closeMs = timer.elapsed();
    QVERIFY2(!watchdog.finish(), "closing waited for the device");
    QVERIFY2(closeMs < DataCommunication::kWriteLimitMs, qPrintable(QString::number(closeMs)));
    // The worker has ended and the port reports itself closed, yet the fake has seen no close: the
    // handle still belongs to the pending write.
    QVERIFY(worker->isFinished());
    QVERIFY(!port.isOpen());
    QCOMPARE(hid->closes(), 0);

    // Once the write is released, the handle is closed exactly once within kTryLimitMs, and never
    // while a call was still using it.
    hid->releaseWrites();
    QTRY_COMPARE_WITH_TIMEOUT(hid->closes(), 1, kTryLimitMs);
    QVERIFY(!hid->closedUnderCall());
    worker.reset();
    g_pUsbPort = nullptr;
    g_strUsbPath.clear();
}

QTEST_GUILESS_MAIN(TestHidUsbTool)
#include "test_hid_usbtool.moc"
