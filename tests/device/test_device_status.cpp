// The device's status reports: one read outstanding at a time, the bytes a
// reply may overwrite, the edit holds, and the user's edit surviving a GUI
// thread that stalls while the worker runs. Virtual time throughout.
#include "DeviceTestSupport.h"
#include "WorkerRig.h"

#include "device/DeviceStatus.h"
#include "model/ImageMutex.h"
#include "model/ParamImage.h"
#include "model/RequestFlags.h"
#include "sim/SimLayout.h"

#include <QtTest>

#include <functional>
#include <mutex>

using namespace DeviceTest;

namespace {

using Lock = std::lock_guard<std::mutex>;

constexpr int kSource = 1;          // the high-level inputs
constexpr int kVolume = 60;
constexpr int kOtherSource = 3;
constexpr int kOtherVolume = 33;

// The image as a link leaves it: the device holds what the image holds.
void SetLinkedImage()
{
    Lock lock(g_ImageMutex);
    g_SYSData.nMainSource = kSource;
    for (quint8 &v : g_SYSData.nMainVol)
        v = kVolume;
    g_SYSData.bMainOn = 1;
    g_SentSYSData = g_SYSData;
}

// A reply that differs from the image in every byte it carries.
void StoreReply()
{
    Lock lock(g_ImageMutex);
    for (int &entry : g_nLampData)
        entry = 0;
    g_nLampData[LAMP_MAIN_SOURCE] = kOtherSource;
    for (int i = 0; i < 6; ++i)
        g_nLampData[LAMP_MAIN_VOL_FIRST + i] = kOtherVolume;
    g_nLampData[LAMP_MAIN_ON] = 0;
    g_nLampData[LAMP_TEMPERATURE] = 70;
}

QString SysText(const SYSData &sys)
{
    QStringList vols;
    for (quint8 v : sys.nMainVol)
        vols << QString::number(v);
    return QStringLiteral("src %1 vol %2 on %3").arg(sys.nMainSource).arg(vols.join(QLatin1Char(','))).arg(sys.bMainOn);
}

// Status reads between the first frame and the last `write`; -1 without one.
int StatusReadsBeforeLast(const QStringList &frames, const QString &write)
{
    const int last = frames.lastIndexOf(write);
    return last < 0 ? -1 : frames.mid(0, last).count(QStringLiteral("R(9,3,0,0)"));
}

}   // namespace

class TestDeviceStatus : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void oneReadOutstanding();
    void replyOverwrites_data();
    void replyOverwrites();
    void holdsIgnoreReplies();
    void windowHearsOnlyWhatIsNew();
    void editSurvivesAStalledWindow_data();
    void editSurvivesAStalledWindow();
};

void TestDeviceStatus::init()
{
    ResetImage();
    g_bEditHold = false;
}

void TestDeviceStatus::oneReadOutstanding()
{
    VirtualDeviceClock clock;
    DeviceStatus status(&clock);
    const auto locked = [](const std::function<void()> &step) {
        Lock lock(g_ImageMutex);
        step();
    };
    const auto turn = [&] {
        Lock lock(g_ImageMutex);
        return status.TakeTurn();
    };
    QVERIFY(turn());
    // Waiting in the window's queue: however long the window is busy, no
    // second read is asked for.
    clock.sleepMs(60000);
    QVERIFY(!turn());
    locked([&] { status.ReadQueued(); });
    clock.sleepMs(DeviceStatus::kReplyLimitMs - 1);
    QVERIFY(!turn());
    // A read neither answered nor ended with its link stops the reports
    // only for the reply limit.
    clock.sleepMs(1);
    QVERIFY(turn());
    QVERIFY(!turn());
    // Its answer allows the next.
    locked([&] {
        status.ReadQueued();
        status.ReplyArrived();
    });
    QVERIFY(!status.ReadOutstanding());
    QVERIFY(turn());
    // A new link forgets the read the last one asked for.
    locked([&] { status.Restart(); });
    QVERIFY(turn());
}

void TestDeviceStatus::replyOverwrites_data()
{
    QTest::addColumn<QString>("between");   // what happens between queueing the read and its reply
    QTest::addColumn<QString>("live");      // g_SYSData afterwards
    QTest::addColumn<QString>("sent");      // g_SentSYSData afterwards
    QTest::addColumn<bool>("sourceChanged");
    QTest::addColumn<bool>("gainChanged");

    const QString adoptedLive = QStringLiteral("src 3 vol 33,33,33,33,33,33 on 0");
    const QString adoptedSent = QStringLiteral("src 3 vol 60,60,60,60,60,60 on 1");
    QTest::newRow("nothing: source into both copies, volumes and switch into the image")
        << QString() << adoptedLive << adoptedSent << true << true;
    QTest::newRow("volume edited before the read, not sent yet: kept")
        << QStringLiteral("unsent before") << QStringLiteral("src 3 vol 33,40,33,33,33,33 on 0")
        << QStringLiteral("src 3 vol 60,60,60,60,60,60 on 1") << true << true;
    QTest::newRow("volume edited after the read was queued: kept")
        << QStringLiteral("edit after") << QStringLiteral("src 3 vol 33,40,33,33,33,33 on 0")
        << QStringLiteral("src 3 vol 60,60,60,60,60,60 on 1") << true << true;
    QTest::newRow("volume edit sent after the read: kept")
        << QStringLiteral("sent after") << QStringLiteral("src 3 vol 33,40,33,33,33,33 on 0")
        << QStringLiteral("src 3 vol 60,40,60,60,60,60 on 1") << true << true;
    QTest::newRow("master switch written directly after the read: kept")
        << QStringLiteral("direct mute") << QStringLiteral("src 3 vol 33,33,33,33,33,33 on 0")
        << QStringLiteral("src 3 vol 60,60,60,60,60,60 on 0") << true << true;
    QTest::newRow("source chosen after the read: kept, volumes adopted")
        << QStringLiteral("source after") << QStringLiteral("src 4 vol 33,33,33,33,33,33 on 0")
        << QStringLiteral("src 1 vol 60,60,60,60,60,60 on 1") << false << true;
    // The load has put the file's bytes into both copies; the device still
    // runs with the old ones until the transfer has sent them.
    QTest::newRow("asked while a transfer is pending: nothing adopted")
        << QStringLiteral("transfer pending") << QStringLiteral("src 1 vol 60,60,60,60,60,60 on 1")
        << QStringLiteral("src 1 vol 60,60,60,60,60,60 on 1") << false << false;
    QTest::newRow("reply equal to the image: nothing changes")
        << QStringLiteral("equal") << QStringLiteral("src 1 vol 60,60,60,60,60,60 on 1")
        << QStringLiteral("src 1 vol 60,60,60,60,60,60 on 1") << false << false;
}

void TestDeviceStatus::replyOverwrites()
{
    QFETCH(QString, between);
    QFETCH(QString, live);
    QFETCH(QString, sent);
    QFETCH(bool, sourceChanged);
    QFETCH(bool, gainChanged);
    VirtualDeviceClock clock;
    DeviceStatus status(&clock);
    SetLinkedImage();
    StoreReply();
    {
        Lock lock(g_ImageMutex);
        if (between == QLatin1String("unsent before"))
            g_SYSData.nMainVol[1] = 40;
        if (between == QLatin1String("equal")) {
            g_nLampData[LAMP_MAIN_SOURCE] = kSource;
            for (int i = 0; i < 6; ++i)
                g_nLampData[LAMP_MAIN_VOL_FIRST + i] = kVolume;
            g_nLampData[LAMP_MAIN_ON] = 1;
        }
        g_bTransferPending = between == QLatin1String("transfer pending");
        QVERIFY(status.TakeTurn());
        g_bTransferPending = false;
        status.ReadQueued();
        if (between == QLatin1String("edit after"))
            g_SYSData.nMainVol[1] = 40;
        if (between == QLatin1String("sent after"))
            g_SYSData.nMainVol[1] = g_SentSYSData.nMainVol[1] = 40;
        if (between == QLatin1String("direct mute"))
            g_SYSData.bMainOn = g_SentSYSData.bMainOn = 0;
        if (between == QLatin1String("source after"))
            g_SYSData.nMainSource = 4;
        QVERIFY(status.ReplyArrived());
    }
    const DeviceStatus::Report report = status.TakeReport();
    QVERIFY(report.haveTemperature);
    QCOMPARE(report.temperature, 70);
    QCOMPARE(report.sourceChanged, sourceChanged);
    QCOMPARE(report.gainChanged, gainChanged);
    QCOMPARE(SysText(g_SYSData), live);
    QCOMPARE(SysText(g_SentSYSData), sent);
}

void TestDeviceStatus::holdsIgnoreReplies()
{
    VirtualDeviceClock clock;
    DeviceStatus status(&clock);
    SetLinkedImage();
    StoreReply();
    status.SetEditHold(3000);
    // A shorter hold asked for later does not end the longer one early.
    status.SetEditHold(800);
    QVERIFY(g_bEditHold);
    clock.sleepMs(2999);
    const auto reply = [&status] {
        Lock lock(g_ImageMutex);
        status.TakeTurn();
        status.ReadQueued();
        status.ReplyArrived();
    };
    reply();
    const DeviceStatus::Report held = status.TakeReport();
    QVERIFY(!held.haveTemperature && !held.sourceChanged && !held.gainChanged);
    QCOMPARE(SysText(g_SYSData), QStringLiteral("src 1 vol 60,60,60,60,60,60 on 1"));
    // An ignored reply still counts as answered: the next read may be asked for.
    QVERIFY(!status.ReadOutstanding());
    clock.sleepMs(1);
    QVERIFY(!status.EditHeld());
    QVERIFY(!g_bEditHold);
    reply();
    QVERIFY(status.TakeReport().sourceChanged);
    // The loading overlay clears the flag at the end of a transfer.
    status.SetEditHold(1000);
    {
        Lock lock(g_ImageMutex);
        g_bEditHold = false;
    }
    QVERIFY(!status.EditHeld());
}

// A device that keeps reporting the same values costs the window nothing;
// whatever is new to show reaches it, also a change the image made itself.
void TestDeviceStatus::windowHearsOnlyWhatIsNew()
{
    VirtualDeviceClock clock;
    DeviceStatus status(&clock);
    SetLinkedImage();
    {
        Lock lock(g_ImageMutex);
        for (int &entry : g_nLampData)
            entry = 0;
        g_nLampData[LAMP_MAIN_SOURCE] = kSource;
        for (int i = 0; i < 6; ++i)
            g_nLampData[LAMP_MAIN_VOL_FIRST + i] = kVolume;
        g_nLampData[LAMP_MAIN_ON] = 1;
        g_nLampData[LAMP_TEMPERATURE] = 40;
    }
    const auto reply = [&status](const std::function<void()> &before) {
        Lock lock(g_ImageMutex);
        status.TakeTurn();
        status.ReadQueued();
        before();
        return status.ReplyArrived();
    };
    const auto nothing = [] {};
    QVERIFY2(reply(nothing), "the first reply of a link");
    QCOMPARE(status.TakeReport().temperature, 40);
    QVERIFY(!reply(nothing));
    QVERIFY(!reply(nothing));
    QVERIFY(reply([] { g_nLampData[LAMP_TEMPERATURE] = 41; }));
    QVERIFY(!reply(nothing));
    // The image's switch changed by the program itself (and sent, so the
    // reply that predates it may not undo it).
    QVERIFY(reply([] { g_SYSData.bMainOn = g_SentSYSData.bMainOn = 0; }));
    QVERIFY(!reply([] { g_nLampData[LAMP_MAIN_ON] = 0; }));
    {
        Lock lock(g_ImageMutex);
        status.Restart();
    }
    QVERIFY2(reply(nothing), "the first reply of the next link");
}

void TestDeviceStatus::editSurvivesAStalledWindow_data()
{
    QTest::addColumn<int>("stallMs");
    QTest::newRow("stalled 150 ms") << 150;
    QTest::newRow("stalled 2 s") << 2000;
    QTest::newRow("stalled 6 s, past the reply limit") << 6000;
}

// The worker runs in its own thread on virtual time while this thread,
// standing in for the window, handles no events; then the user moves the
// master volume once, as the strip does (a hold of 800 ms, then the byte).
// The scan runs only on an empty frame queue: status reads queued ahead of
// the edit keep it from being sent, and once the hold has run out a stale
// reply would put the old volume back before the edit ever left.
void TestDeviceStatus::editSurvivesAStalledWindow()
{
    QFETCH(int, stallMs);
    WorkerRig rig(1, true);
    QVERIFY(rig.connect());
    QVERIFY(rig.settle());
    DataCommunication *worker = rig.worker();
    const int source = g_SYSData.nMainSource;
    const int before = g_SYSData.nMainVol[source];
    const int edited = before > 20 ? before - 20 : before + 20;
    worker->start();

    // The window stalls right after an edit: its write request waits in the
    // window's queue, so the status reads asked for meanwhile have to wait
    // there behind it.
    const int other = (source + 1) % 6;
    {
        Lock lock(g_ImageMutex);
        g_SYSData.nMainVol[other] = quint8(g_SYSData.nMainVol[other] ^ 1);
    }
    const qint64 stallEnd = rig.clock().nowMs() + stallMs;
    while (rig.clock().nowMs() < stallEnd)
        QThread::yieldCurrentThread();
    // The window runs again: what stood in its queue is handled first, then
    // the user's input arrives.
    QCoreApplication::processEvents();
    worker->Status().SetEditHold(800);
    {
        // Marked with the edit under one lock: the worker's scan cannot ask
        // for more status between the two, however long a busy machine
        // keeps this thread from running.
        Lock lock(g_ImageMutex);
        rig.markFrames();
        g_SYSData.nMainVol[source] = quint8(edited);
    }

    const auto deviceVolume = [&rig, source] { return int(quint8(rig.device()->state().sys[2 + source])); };
    QTRY_COMPARE_WITH_TIMEOUT(deviceVolume(), edited, 20000);
    // Long after the hold, the status replies carry the new value.
    const qint64 settledEnd = rig.clock().nowMs() + 3000;
    QTRY_VERIFY_WITH_TIMEOUT(rig.clock().nowMs() >= settledEnd, 20000);
    worker->stopThread();
    QCOMPARE(deviceVolume(), edited);
    QCOMPARE(int(g_SYSData.nMainVol[source]), edited);
    // Whatever stood in the window's queue when it stalled, at most one
    // status read went out ahead of the edit.
    const int reads = StatusReadsBeforeLast(rig.describedSinceMark(), QStringLiteral("W(9,2,0,0)"));
    QVERIFY2(reads >= 0 && reads <= 1, qPrintable(QString::number(reads)));
}

QTEST_GUILESS_MAIN(TestDeviceStatus)
#include "test_device_status.moc"
