#include "FakeHidapi.h"
#include "HeldCall.h"
#include "HeldCallWatchdog.h"
#include "TestWaits.h"

#include "platform/ExclusiveLock.h"
#include "platform/HidapiPort.h"
#include "platform/HidReportFixup.h"
#include "platform/PollDeviceMonitor.h"
#include "platform/ReportWriter.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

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
    void writerPassesResult_data();
    void writerPassesResult();
    void writerBoundsAStuckWrite();
    void writerWokenWhileStuck();
    void writerStopsWithoutWaitingForAStuckWrite();
    void closeNeverWaitsForTheDevice_data();
    void closeNeverWaitsForTheDevice();
    void closeLetsReadsLeaveFirst();
    void readInterruptedBySignal_data();
    void readInterruptedBySignal();
};

namespace {

// A device write that hangs until the test lets it go.
class StuckDevice
{
public:
    int write(const quint8 *report, int length)
    {
        m_write.hold();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_written.append(QByteArray(reinterpret_cast<const char *>(report), length));
        return length;
    }
    void release() { m_write.release(); }
    bool waitStarted() { return m_write.waitEntered(HeldCallWatchdog::kPatienceMs); }
    QList<QByteArray> written()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_written;
    }

private:
    HeldCall m_write;
    std::mutex m_mutex;
    QList<QByteArray> m_written;
};

QByteArray reportOf(quint8 fill)
{
    return QByteArray(HidPort::kReportSize, char(fill));
}

const quint8 *bytesOf(const QByteArray &report)
{
    return reinterpret_cast<const quint8 *>(report.constData());
}

// A thread of the test that is joined on every way out of it: a failed check
// returns early, and a std::thread still joinable then would abort the whole
// run instead of reporting the failure.
class TestThread
{
public:
    explicit TestThread(std::function<void()> body) : m_thread(std::move(body)) {}
    ~TestThread() { join(); }
    TestThread(const TestThread &) = delete;
    TestThread &operator=(const TestThread &) = delete;

    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::thread m_thread;
};

} // namespace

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

void TestHidPlatform::writerPassesResult_data()
{
    QTest::addColumn<int>("returned");
    QTest::addColumn<int>("expected");

    QTest::newRow("whole report written") << 65 << int(HidPort::Result::Ok);
    QTest::newRow("device error") << -1 << int(HidPort::Result::Error);
}

void TestHidPlatform::writerPassesResult()
{
    QFETCH(int, returned);
    QFETCH(int, expected);
    QByteArray seen;
    ReportWriter writer([&](const quint8 *report, int length) {
        seen = QByteArray(reinterpret_cast<const char *>(report), length);
        return returned;
    });
    std::atomic<bool> wake{false};
    const QByteArray report = reportOf(0x5A);
    QCOMPARE(int(writer.write(bytesOf(report), 1000, wake)), expected);
    QCOMPARE(seen, report);
}

void TestHidPlatform::writerBoundsAStuckWrite()
{
    StuckDevice device;
    ReportWriter writer([&](const quint8 *report, int length) { return device.write(report, length); });
    std::atomic<bool> wake{false};
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(writer.write(bytesOf(reportOf(1)), 40, wake), HidPort::Result::Timeout);
    QVERIFY(timer.elapsed() >= 35);
    QVERIFY(timer.elapsed() < WaitLimitMs(1000));
    // The next write waits for the earlier one within its own limit.
    QCOMPARE(writer.write(bytesOf(reportOf(2)), 20, wake), HidPort::Result::Timeout);
    device.release();
    QCOMPARE(writer.write(bytesOf(reportOf(3)), 1000, wake), HidPort::Result::Ok);
    // The report given up on is not sent twice, and order is kept.
    QCOMPARE(device.written(), (QList<QByteArray>{reportOf(1), reportOf(3)}));
}

void TestHidPlatform::writerWokenWhileStuck()
{
    StuckDevice device;
    ReportWriter writer([&](const quint8 *report, int length) { return device.write(report, length); });
    std::atomic<bool> wake{false};
    // Woken while the device holds the write.
    TestThread waker([&] {
        device.waitStarted();
        wake = true;
        writer.notify();
    });
    // Only the wake gives Woken; the limit would have given Timeout.
    QCOMPARE(writer.write(bytesOf(reportOf(1)), 5000, wake), HidPort::Result::Woken);
    waker.join();
    QVERIFY(!wake);   // one-shot
    device.release();
    // The writer's thread is done with the device (which lives on this
    // stack) once a later write has gone through.
    QCOMPARE(writer.write(bytesOf(reportOf(2)), 5000, wake), HidPort::Result::Ok);
}

void TestHidPlatform::writerStopsWithoutWaitingForAStuckWrite()
{
    StuckDevice device;
    // Stands for what the write function holds (the port's handle).
    auto handle = std::make_shared<int>(0);
    std::weak_ptr<int> watch = handle;
    auto writer = std::make_unique<ReportWriter>(
        [&device, handle](const quint8 *report, int length) { return device.write(report, length); });
    handle.reset();
    std::atomic<bool> wake{false};
    HidPort::Result waiting = HidPort::Result::Ok;
    TestThread caller([&] { waiting = writer->write(bytesOf(reportOf(1)), 5000, wake); });
    QVERIFY(device.waitStarted());
    HeldCallWatchdog watchdog([&device] { device.release(); });

    writer->stop();
    caller.join();
    QCOMPARE(waiting, HidPort::Result::Error);   // the caller did not wait for the device
    QCOMPARE(writer->write(bytesOf(reportOf(2)), 100, wake), HidPort::Result::Error);
    writer.reset();
    QVERIFY2(!watchdog.finish(), "the writer waited for the device");
    // The write function, and what it holds, lives on until the device lets go.
    QVERIFY(!watch.expired());
    device.release();
    QTRY_VERIFY_WITH_TIMEOUT(watch.expired(), kTryLimitMs);
    QCOMPARE(device.written(), QList<QByteArray>{reportOf(1)});
}

void TestHidPlatform::closeNeverWaitsForTheDevice_data()
{
    QTest::addColumn<int>("writeLimitMs");
    QTest::addColumn<int>("callerResult");
    // The worker is still waiting for its write when the port closes...
    QTest::newRow("write still waited for") << 2 * HeldCallWatchdog::kPatienceMs << int(HidPort::Result::Error);
    // ...or has given up on it at its limit, and the device returns it later.
    QTest::newRow("write returns after its limit") << 20 << int(HidPort::Result::Timeout);
}

// A write the device holds keeps the handle and the lock on the node; close
// returns at once, and the handle is closed when that write returns.
void TestHidPlatform::closeNeverWaitsForTheDevice()
{
    QFETCH(int, writeLimitMs);
    QFETCH(int, callerResult);
    QTemporaryFile node;
    QVERIFY(node.open());
    auto hid = std::make_shared<FakeHidapi>();
    HidapiPort port(hid);
    QVERIFY(port.open(node.fileName()));
    hid->holdWrites();
    HidPort::Result result = HidPort::Result::Ok;
    TestThread worker([&] { result = port.writeReport(bytesOf(reportOf(7)), writeLimitMs); });
    QVERIFY(hid->waitForHeldWrite(WaitLimitMs(5000)));
    if (callerResult == int(HidPort::Result::Timeout))
        worker.join();
    HeldCallWatchdog watchdog([&hid] { hid->releaseWrites(); });

    QElapsedTimer timer;
    timer.start();
    port.close();
    const qint64 closeMs = timer.elapsed();
    worker.join();
    QVERIFY2(!watchdog.finish(), "close waited for the device");
    QVERIFY2(closeMs < WaitLimitMs(1000), qPrintable(QString::number(closeMs)));
    QCOMPARE(int(result), callerResult);
    QVERIFY(!port.isOpen());
    QCOMPARE(hid->closes(), 0);
    // The device is still in use: nobody else may open it meanwhile.
    HidapiPort other(hid);
    QVERIFY(!other.open(node.fileName()));

    hid->releaseWrites();
    QTRY_COMPARE_WITH_TIMEOUT(hid->closes(), 1, kTryLimitMs);
    QCOMPARE(hid->openHandles(), 0);
    QVERIFY(!hid->closedUnderCall());
    QVERIFY(other.open(node.fileName()));
}

void TestHidPlatform::closeLetsReadsLeaveFirst()
{
    QTemporaryFile node;
    QVERIFY(node.open());
    auto hid = std::make_shared<FakeHidapi>();
    HidapiPort port(hid);
    QVERIFY(port.open(node.fileName()));
    std::atomic<bool> reading{false};
    HidPort::Result result = HidPort::Result::Ok;
    TestThread reader([&] {
        quint8 report[HidPort::kReportSize];
        reading = true;
        result = port.readReport(report, 5000);
    });
    QTRY_VERIFY_WITH_TIMEOUT(reading, kTryLimitMs);
    port.close();
    reader.join();
    QCOMPARE(result, HidPort::Result::Error);
    QCOMPARE(hid->closes(), 1);
    QVERIFY(!hid->closedUnderCall());
}

void TestHidPlatform::readInterruptedBySignal_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("reportComes");
    QTest::addColumn<int>("result");
    QTest::newRow("interrupted three times, then the report") << int(EINTR) << true << int(HidPort::Result::Ok);
    QTest::newRow("interrupted, then nothing: a time-out, not an error")
        << int(EINTR) << false << int(HidPort::Result::Timeout);
    QTest::newRow("an I/O error: an error at once") << int(EIO) << true << int(HidPort::Result::Error);
}

// A signal that cuts a read short says nothing about the device: the port
// reads on within the caller's limit.
void TestHidPlatform::readInterruptedBySignal()
{
    QFETCH(int, error);
    QFETCH(bool, reportComes);
    QFETCH(int, result);
    QTemporaryFile node;
    QVERIFY(node.open());
    auto hid = std::make_shared<FakeHidapi>();
    HidapiPort port(hid);
    QVERIFY(port.open(node.fileName()));
    hid->failReads(3, error);
    if (reportComes)
        hid->queueInput(QByteArray(HidPort::kReportSize - 1, char(0x5A)));
    quint8 report[HidPort::kReportSize] = {};
    QCOMPARE(int(port.readReport(report, 50)), result);
    if (result == int(HidPort::Result::Ok))
        QCOMPARE(int(report[1]), 0x5A);
}

QTEST_GUILESS_MAIN(TestHidPlatform)
#include "test_hid_platform.moc"
