#include "app/DeviceBackend.h"
#include "app/DeviceLink.h"

#include "HeldCall.h"
#include "HeldCallWatchdog.h"

#include "device/DataCommunication.h"
#include "model/AppSettings.h"
#include "model/DeviceGlobals.h"
#include "model/ImageMutex.h"
#include "model/ParamImage.h"
#include "model/RequestFlags.h"
#include "sim/SimPort.h"
#include "sim/SimRegistry.h"

#include <QPointer>
#include <QtTest>

#include <atomic>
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

bool VersionAccepted()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return g_bVersionOK;
}

}   // namespace

// The link's own lifecycle, apart from the window that shows it.
class TestDeviceLink : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void stuckWorkerHoldsTheCallerOneJoinAtMost_data();
    void stuckWorkerHoldsTheCallerOneJoinAtMost();
};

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
    // The link's own port is the first one made; later ones are claim probes.
    auto linkPort = std::make_shared<DeafPort *>(nullptr);
    DeviceBackend backend = DeviceBackend::Simulator();
    backend.makePort = [linkPort]() -> std::unique_ptr<HidPort> {
        auto port = std::make_unique<DeafPort>();
        if (!*linkPort)
            *linkPort = port.get();
        return port;
    };
    auto link = std::make_unique<DeviceLink>(backend);
    DeafPort *port = *linkPort;
    QVERIFY(port);
    link->Connect(true);
    QTRY_VERIFY_WITH_TIMEOUT(VersionAccepted(), 10000);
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
    QVERIFY2(heldMs < DataCommunication::kJoinLimitMs + 500, qPrintable(QString::number(heldMs)));
    QVERIFY(!g_bConnected);

    // The port stays valid for the worker, which now ends and deletes itself.
    QVERIFY(worker);
    port->release();
    QTRY_VERIFY(!worker);
    link.reset();
    QVERIFY(!g_pUsbPort);
}

QTEST_MAIN(TestDeviceLink)
#include "test_device_link.moc"
