#include "platform/ExclusiveLock.h"
#include "platform/HidapiPort.h"
#include "platform/HidReportFixup.h"
#include "platform/PollDeviceMonitor.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <cstring>

class TestHidPlatform : public QObject
{
    Q_OBJECT

private slots:
    void lockRefusesSecondHolder();
    void lockOnMissingNodeFails();
    void portOpenRefusesLockedNode();
    void portReleasesLockWhenNodeIsNoHidDevice();
    void closedPortCallsFail();
    void readFixup_data();
    void readFixup();
    void pollReportsChanges();
};

void TestHidPlatform::lockRefusesSecondHolder()
{
    QTemporaryFile node;
    QVERIFY(node.open());
    ExclusiveLock first;
    ExclusiveLock second;
    QVERIFY(first.acquire(node.fileName()));
    QVERIFY(!second.acquire(node.fileName()));
    QVERIFY(!second.isHeld());
    first.release();
    QVERIFY(second.acquire(node.fileName()));
    // The lock goes with its holder.
    {
        ExclusiveLock scoped;
        QVERIFY(!scoped.acquire(node.fileName()));
    }
    second.release();
    {
        ExclusiveLock scoped;
        QVERIFY(scoped.acquire(node.fileName()));
    }
    QVERIFY(first.acquire(node.fileName()));
}

void TestHidPlatform::lockOnMissingNodeFails()
{
    QTemporaryDir dir;
    ExclusiveLock lock;
    QVERIFY(!lock.acquire(dir.filePath("no-such-node")));
    QVERIFY(!lock.isHeld());
}

void TestHidPlatform::portOpenRefusesLockedNode()
{
    QTemporaryFile node;
    QVERIFY(node.open());
    ExclusiveLock otherInstance;
    QVERIFY(otherInstance.acquire(node.fileName()));
    HidapiPort port;
    QVERIFY(!port.open(node.fileName()));
    QVERIFY(!port.isOpen());
    // The refused open must not have taken or broken the other holder's lock.
    ExclusiveLock probe;
    QVERIFY(!probe.acquire(node.fileName()));
}

void TestHidPlatform::portReleasesLockWhenNodeIsNoHidDevice()
{
    QTemporaryFile node;
    QVERIFY(node.open());
    HidapiPort port;
    QVERIFY(!port.open(node.fileName()));
    ExclusiveLock probe;
    QVERIFY(probe.acquire(node.fileName()));
}

void TestHidPlatform::closedPortCallsFail()
{
    HidapiPort port;
    quint8 report[HidPort::kReportSize] = {};
    QCOMPARE(port.writeReport(report, 10), HidPort::Result::Error);
    QCOMPARE(port.readReport(report, 10), HidPort::Result::Error);
    port.wake();
    port.drain();
    port.close();
    QVERIFY(!port.isOpen());
}

void TestHidPlatform::readFixup_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("idPrepended");

    QTest::newRow("64 bytes of an unnumbered report") << 64 << true << true;
    QTest::newRow("65 bytes with the report id") << 65 << true << false;
    QTest::newRow("short report zero filled") << 10 << true << true;
    QTest::newRow("one byte") << 1 << true << true;
    QTest::newRow("nothing read") << 0 << false << false;
    QTest::newRow("longer than a report") << 66 << false << false;
}

void TestHidPlatform::readFixup()
{
    QFETCH(int, length);
    QFETCH(bool, accepted);
    QFETCH(bool, idPrepended);

    quint8 data[80];
    for (int i = 0; i < 80; ++i)
        data[i] = quint8(0x80 + i);
    quint8 report[HidPort::kReportSize];
    std::memset(report, 0xCC, sizeof(report));
    QCOMPARE(reportFromHidRead(data, length, report), accepted);
    if (!accepted)
        return;
    if (idPrepended) {
        QCOMPARE(report[0], quint8(0));
        for (int i = 0; i < 64; ++i)
            QCOMPARE(report[1 + i], i < length ? data[i] : quint8(0));
    } else {
        QCOMPARE(QByteArray(reinterpret_cast<char *>(report), 65), QByteArray(reinterpret_cast<char *>(data), 65));
    }
}

void TestHidPlatform::pollReportsChanges()
{
    QStringList present = {"/dev/hidraw0", "/dev/hidraw1"};
    PollDeviceMonitor monitor([&] { return present; }, 0);
    QSignalSpy arrived(&monitor, &DeviceMonitor::arrived);
    QSignalSpy removed(&monitor, &DeviceMonitor::removed);

    monitor.poll();
    QCOMPARE(arrived.count(), 0);   // present at start: no arrival
    QCOMPARE(removed.count(), 0);

    present = QStringList{"/dev/hidraw1", "/dev/hidraw2", "/dev/hidraw3"};
    monitor.poll();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toString(), QString("/dev/hidraw0"));
    QCOMPARE(arrived.count(), 2);
    QCOMPARE(arrived.at(0).at(0).toString(), QString("/dev/hidraw2"));
    QCOMPARE(arrived.at(1).at(0).toString(), QString("/dev/hidraw3"));

    monitor.poll();
    QCOMPARE(arrived.count(), 2);
    QCOMPARE(removed.count(), 1);
}

QTEST_GUILESS_MAIN(TestHidPlatform)
#include "test_hid_platform.moc"
