/*
 * Checks that DeviceBackend::FromEnvironment picks the simulator only when ZELK_DSP_DEVICE is
 * exactly "simulator". In that case its port is a SimPort and its monitor a SimDeviceMonitor.
 * Unset or any other value gives a HidapiPort and a different monitor.
 */
#include "app/DeviceBackend.h"

#include "platform/HidapiPort.h"
#include "sim/SimDeviceMonitor.h"
#include "sim/SimPort.h"
#include "sim/SimRegistry.h"

#include <QtTest>

#include <memory>

// The program's choice between this machine's devices and the simulator.
class TestDeviceBackend : public QObject
{
    Q_OBJECT

private slots:
    void environmentPicksTheBackend_data();
    void environmentPicksTheBackend();
};

void TestDeviceBackend::environmentPicksTheBackend_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("simulated");
    QTest::newRow("simulator") << QByteArray("simulator") << true;
    // A null value means the variable is removed, not set empty.
    QTest::newRow("unset") << QByteArray() << false;
    // The match is case-sensitive, so a capitalised value does not select the simulator.
    QTest::newRow("anything else") << QByteArray("Simulator") << false;
}

void TestDeviceBackend::environmentPicksTheBackend()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, simulated);
    // With one simulated device registered, the simulated port must enumerate exactly one.
    SimRegistry::instance().reset(1);
    if (value.isNull())
        qunsetenv("ZELK_DSP_DEVICE");
    else
        qputenv("ZELK_DSP_DEVICE", value);
    const DeviceBackend backend = DeviceBackend::FromEnvironment();
    const std::unique_ptr<HidPort> port = backend.makePort();
    QObject owner;
    QObject *monitor = backend.makeMonitor(&owner);
    if (simulated) {
        QVERIFY(dynamic_cast<SimPort *>(port.get()));
        QCOMPARE(port->enumerate().size(), 1);
        QVERIFY(qobject_cast<SimDeviceMonitor *>(monitor));
    } else {
        QVERIFY(dynamic_cast<HidapiPort *>(port.get()));
        QVERIFY(!qobject_cast<SimDeviceMonitor *>(monitor));
    }
}

QTEST_GUILESS_MAIN(TestDeviceBackend)
#include "test_device_backend.moc"
