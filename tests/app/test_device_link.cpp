#include "app/DeviceBackend.h"
#include "app/DeviceLink.h"
#include "app/ThemeLoader.h"

#include "HeldCall.h"
#include "HeldCallWatchdog.h"
#include "TestWaits.h"

#include "device/DataCommunication.h"
#include "model/AppSettings.h"
#include "model/Constants.h"
#include "model/DeviceGlobals.h"
#include "model/ImageMutex.h"
#include "model/ParamImage.h"
#include "model/RequestFlags.h"
#include "presets/MCUPreset_Load_Save_Dlg.h"
#include "widgets/MsgPresenter.h"
#include "widgets/myPushButton.h"
#include "sim/SimDevice.h"
#include "sim/SimPort.h"
#include "sim/SimRegistry.h"

#include <QPointer>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace {

// A port onto the simulated device whose reads, once it is made deaf, hear
// no wake and no close and end only when the test lets them: a port call
// that breaks its own time limit.
class DeafPort : public SimPort
{
public:
    Result readReport(quint8 *report, int timeoutMs) override
    {
        if (m_deaf) {
            m_read.hold();
            return Result::Timeout;
        }
        return SimPort::readReport(report, timeoutMs);
    }

    void deafen() { m_deaf = true; }
    bool waitReading() { return m_read.waitEntered(HeldCallWatchdog::kPatienceMs); }
    void release() { m_read.release(); }

private:
    std::atomic<bool> m_deaf{false};
    HeldCall m_read;
};

// A port onto the simulated device that counts its closes.
class CountedPort : public SimPort
{
public:
    void close() override
    {
        ++m_closes;
        SimPort::close();
    }
    int closes() const { return m_closes; }

private:
    std::atomic<int> m_closes{0};
};

// The simulator's backend, whose ports are Ports; the link's own port is the
// first one made (later ones are claim probes), and lands in linkPort.
template <typename Port>
DeviceBackend BackendKeepingLinkPort(const std::shared_ptr<Port *> &linkPort)
{
    DeviceBackend backend = DeviceBackend::Simulator();
    backend.makePort = [linkPort]() -> std::unique_ptr<HidPort> {
        auto port = std::make_unique<Port>();
        if (!*linkPort)
            *linkPort = port.get();
        return port;
    };
    return backend;
}

bool VersionAccepted()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return g_bVersionOK;
}

// The requests a link takes from the window, by name.
struct NamedRequest
{
    const char *name;
    std::function<bool &()> flag;
    bool transfer;   // a bulk transfer, which also marks one pending
};

const QList<NamedRequest> &Requests()
{
    static const QList<NamedRequest> requests = {
        {"preset file", []() -> bool & { return g_bReqDownPresetFile; }, true},
        {"all presets", []() -> bool & { return g_bReqDownAllPreset; }, true},
        {"factory reset", []() -> bool & { return g_bReqFactoryReset; }, false},
        {"stored groups read", []() -> bool & { return g_bReqAllUserProgrom; }, false},
        {"preset name", []() -> bool & { return g_bReqSendEffName; }, false},
    };
    return requests;
}

void Raise(const QString &name)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    for (const NamedRequest &request : Requests()) {
        if (name == QLatin1String(request.name)) {
            request.flag() = true;
            g_bTransferPending = g_bTransferPending || request.transfer;
        }
    }
}

QStringList Raised()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    QStringList raised;
    for (const NamedRequest &request : Requests()) {
        if (request.flag())
            raised << QLatin1String(request.name);
    }
    if (g_bTransferPending)
        raised << QStringLiteral("transfer");
    return raised;
}

}   // namespace

// The link's own lifecycle, apart from the window that shows it.
class TestDeviceLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void stuckWorkerHoldsTheCallerOneJoinAtMost_data();
    void stuckWorkerHoldsTheCallerOneJoinAtMost();
    void requestForAFailedDeviceStaysBehind_data();
    void requestForAFailedDeviceStaysBehind();
    void reopenTheUpgradeNoLongerWaitsOnLeavesItsPort();
    void firmwareLinkCarriesNoTransfer();
};

// The slot dialog's buttons take their size from the theme's pictures.
void TestDeviceLink::initTestCase()
{
    LoadThemeStyle(g_nThemeID);
}

void TestDeviceLink::init()
{
    InitParamMemory();
    ClearRequestFlags();
    AppSettings(g_strKeyUSB).clear();
    g_strUsbPath.clear();
    g_nUsbIndex = 0;
}

void TestDeviceLink::stuckWorkerHoldsTheCallerOneJoinAtMost_data()
{
    QTest::addColumn<bool>("deleteLink");
    QTest::newRow("link taken down") << false;
    QTest::newRow("link deleted") << true;
}

// The worker is inside a read that hears no wake. Taking the link down, or
// deleting it as the program's close does, waits for it no longer than one
// join limit in all, however many steps of the close stop the worker; the
// worker ends by itself once the read returns.
void TestDeviceLink::stuckWorkerHoldsTheCallerOneJoinAtMost()
{
    QFETCH(bool, deleteLink);
    SimRegistry::instance().reset(1);
    auto linkPort = std::make_shared<DeafPort *>(nullptr);
    auto link = std::make_unique<DeviceLink>(BackendKeepingLinkPort(linkPort));
    DeafPort *port = *linkPort;
    QVERIFY(port);
    link->Connect(true);
    QTRY_VERIFY_WITH_TIMEOUT(VersionAccepted(), WaitLimitMs(10000));
    QPointer<DataCommunication> worker = link->CurrentWorker();
    QVERIFY(worker);

    port->deafen();
    worker->SendSYSID(3);
    QVERIFY(port->waitReading());
    HeldCallWatchdog watchdog([port] { port->release(); });
    QElapsedTimer timer;
    timer.start();
    if (deleteLink)
        link.reset();
    else
        link->Disconnect(false);
    const qint64 heldMs = timer.elapsed();
    QVERIFY2(!watchdog.finish(), "the caller waited for the stuck read");
    QVERIFY2(heldMs < DataCommunication::kJoinLimitMs + WaitLimitMs(500), qPrintable(QString::number(heldMs)));
    QVERIFY(!g_bConnected);

    // The port stays valid for the worker, which now ends and deletes itself.
    QVERIFY(worker);
    port->release();
    QTRY_VERIFY_WITH_TIMEOUT(!worker, kTryLimitMs);
    link.reset();
    QVERIFY(!g_pUsbPort);
}

void TestDeviceLink::requestForAFailedDeviceStaysBehind_data()
{
    QTest::addColumn<bool>("removed");   // else the first fails its version check
    QTest::addColumn<QString>("request");
    for (const NamedRequest &request : Requests())
        QTest::addRow("version refused, %s", request.name) << false << QString::fromLatin1(request.name);
    QTest::newRow("removed before its version, factory reset") << true << QStringLiteral("factory reset");
}

// The user asked for something while the first device was linking; it then
// failed and the next matching device is tried. That link starts with
// nothing asked of it.
void TestDeviceLink::requestForAFailedDeviceStaysBehind()
{
    QFETCH(bool, removed);
    QFETCH(QString, request);
    constexpr int kSlowReplyMs = 300;
    SimRegistry &sim = SimRegistry::instance();
    sim.reset(2);
    SimDevice *first = sim.device(0);
    SimDevice *second = sim.device(1);
    if (removed)
        first->setLatencyMs(kSlowReplyMs);
    else
        first->setVersion(QByteArrayLiteral("MPQZ-XX1.00"));
    DeviceLink link(DeviceBackend::Simulator());
    link.Connect(true);
    QCOMPARE(g_strUsbPath, first->path());
    Raise(request);
    int linkUps = 0;
    QStringList raisedAtLinkUp;
    connect(&link, &DeviceLink::linkUp, this, [&] {
        ++linkUps;
        raisedAtLinkUp = Raised();
    });

    if (removed)
        link.OnDeviceRemoved(first->path());
    QTRY_VERIFY_WITH_TIMEOUT(VersionAccepted(), WaitLimitMs(10000));
    QCOMPARE(g_strUsbPath, second->path());
    QCOMPARE(linkUps, 1);
    QCOMPARE(raisedAtLinkUp, QStringList());
    link.Disconnect(false);
}

// The upgrade's worker asks for its device to be opened again, and waits
// meanwhile with the port and its reports left alone. An ask it does not
// wait on (one that outlived a stop, or came from a worker still in its
// first steps) must not close the port under it.
void TestDeviceLink::reopenTheUpgradeNoLongerWaitsOnLeavesItsPort()
{
    SimRegistry::instance().reset(1);
    auto linkPort = std::make_shared<CountedPort *>(nullptr);
    DeviceLink link(BackendKeepingLinkPort(linkPort));
    g_lstUpdateUsbPath = QStringList{SimRegistry::instance().device(0)->path()};
    g_nUpdateUsbIndex = 0;
    link.ConnectUpgrade();
    QVERIFY(g_nUpdateMode);
    DataCommunication *worker = link.CurrentWorker();
    QVERIFY(worker);
    QVERIFY(!worker->AwaitsReOpen());
    const int closes = (*linkPort)->closes();

    emit worker->ReOpenUSB();
    QCOMPARE((*linkPort)->closes(), closes);
    QVERIFY(g_bUsbOpen);
    QVERIFY(SimRegistry::instance().device(0)->isOpenByPort());
    link.Disconnect(false);
    g_nUpdateMode = 0;
    g_bUpdateLink = false;
    g_lstUpdateUsbPath.clear();
}

// The firmware link reads no version, and the one before it was accepted: no
// preset transfer can begin on it. A slot recall clicked then says there is
// no device and changes nothing.
void TestDeviceLink::firmwareLinkCarriesNoTransfer()
{
    SimRegistry::instance().reset(1);
    SimDevice *device = SimRegistry::instance().device(0);
    DeviceLink link(DeviceBackend::Simulator());
    link.Connect(true);
    QTRY_VERIFY_WITH_TIMEOUT(link.Transfer().LinkLive(), WaitLimitMs(10000));
    g_lstUpdateUsbPath = QStringList{device->path()};
    g_nUpdateUsbIndex = 0;

    link.ConnectUpgrade();
    QVERIFY(g_nUpdateMode);
    QVERIFY(g_bConnected);
    QVERIFY(VersionAccepted());
    QVERIFY(!link.Transfer().LinkLive());

    ScriptedMsgPresenter boxes;
    const int selected = WithImageLock([] { return int(g_SYSData.nCurPGGroup); });
    MCUPreset_Load_Save_Dlg recall(link.Transfer());
    recall.SetDlgMode(MCUPreset_Load_Save_Dlg::MODE_RECALL);
    recall.show();
    QTest::mouseClick(recall.presetButtons().at(0), Qt::LeftButton);
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().first().text, QStringLiteral("未连接设备"));
    QVERIFY(!link.Transfer().UnderWay());
    QVERIFY(!recall.presetButtons().at(0)->isCheckedState());
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        QVERIFY(!g_bTransferPending && !g_bReqUpMCUPreset);
        QCOMPARE(int(g_SYSData.nCurPGGroup), selected);
    }
    link.Disconnect(false);
    g_nUpdateMode = 0;
    g_bUpdateLink = false;
    g_lstUpdateUsbPath.clear();
}

QTEST_MAIN(TestDeviceLink)
#include "test_device_link.moc"
