// The device's status reports: one read outstanding at a time and how the
// next one is asked for, the bytes a reply may overwrite, the edit holds, the
// user's edit surviving a GUI thread that stalls while the worker runs, and
// the device's own changes kept. Virtual time throughout.
#include "DeviceTestSupport.h"
#include "TestWaits.h"
#include "WorkerRig.h"

#include "device/DeviceStatus.h"
#include "device/UsbFrame.h"
#include "model/ImageMutex.h"
#include "model/ParamImage.h"
#include "model/RequestFlags.h"
#include "sim/SimFault.h"
#include "sim/SimLayout.h"

#include <QtTest>

#include <cstddef>
#include <functional>
#include <mutex>

using namespace DeviceTest;

namespace {

using Lock = std::lock_guard<std::mutex>;

constexpr int kSource = 1;          // the high-level inputs
constexpr int kVolume = 60;
constexpr int kOtherSource = 3;
constexpr int kOtherVolume = 33;

// Where the main source sits in the system block.
constexpr int kSourceOffset = int(offsetof(SYSData, nMainSource));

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

// A reply in g_nLampData with the device at 70 degrees; the lock is held.
void StoreReplyLocked(int source, int volume, int on)
{
    for (int &entry : g_nLampData)
        entry = 0;
    g_nLampData[LAMP_MAIN_SOURCE] = source;
    for (int i = 0; i < 6; ++i)
        g_nLampData[LAMP_MAIN_VOL_FIRST + i] = volume;
    g_nLampData[LAMP_MAIN_ON] = on;
    g_nLampData[LAMP_TEMPERATURE] = 70;
}

// A reply that differs from the image in every byte it carries.
void StoreReply()
{
    Lock lock(g_ImageMutex);
    StoreReplyLocked(kOtherSource, kOtherVolume, 0);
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
    return last < 0 ? -1 : frames.mid(0, last).count(WorkerRig::kStatusRead);
}

int StatusReadsSinceMark(const WorkerRig &rig)
{
    return rig.describedSinceMark().count(WorkerRig::kStatusRead);
}

QStringList QueuedDescribed()
{
    QStringList out;
    for (const QByteArray &frame : QueuedFrames())
        out << WorkerRig::describe(frame);
    return out;
}

// The payloads of the writes of system item `id` the device has received since the mark.
QList<QByteArray> SysWritesSinceMark(const WorkerRig &rig, int id)
{
    return SysItemWrites(rig.framesSinceMark(), id);
}

// A byte of the image (g_SYSData) or of the last-sent copy.
quint8 SysByte(SYSData &sys, int offset)
{
    Lock lock(g_ImageMutex);
    return bytesOf(sys)[offset];
}

quint8 ImageByte(int offset)
{
    return SysByte(g_SYSData, offset);
}

void SetImageByte(int offset, quint8 value)
{
    Lock lock(g_ImageMutex);
    bytesOf(g_SYSData)[offset] = value;
}

// The user nudges the master volume of the main source.
void EditVolume()
{
    const int volume = SimLayout::kSysMainVolume + ImageByte(kSourceOffset);
    SetImageByte(volume, quint8(ImageByte(volume) ^ 1));
}

// An edit, and two scans while the window does not run: the write request
// waits for the window, and so does the status request of the second scan.
// Then the window runs. False when the worker queued anything meanwhile.
bool AskForStatusBehindAnEdit(DataCommunication *worker)
{
    EditVolume();
    const bool passes = worker->RunPass() && worker->RunPass();
    const bool nothingQueued = QueuedFrames().isEmpty();
    QCoreApplication::processEvents();
    return passes && nothingQueued;
}

// Virtual time passes while the worker runs in its own thread; this thread
// meanwhile handles its events as the window does.
void HandleEventsFor(VirtualClock &clock, int ms)
{
    const qint64 end = clock.nowMs() + ms;
    while (clock.nowMs() < end) {
        QCoreApplication::processEvents();
        QThread::yieldCurrentThread();
    }
}

}   // namespace

class TestDeviceStatus : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void oneReadOutstanding();
    void statusReadWaitsItsTurn_data();
    void statusReadWaitsItsTurn();
    void statusReadsResume_data();
    void statusReadsResume();
    void replyOverwrites_data();
    void replyOverwrites();
    void holdsIgnoreReplies();
    void windowHearsOnlyWhatIsNew();
    void editSurvivesAStalledWindow_data();
    void editSurvivesAStalledWindow();
    void editSurvivesAStalledRequestSlot_data();
    void editSurvivesAStalledRequestSlot();
    void deviceOwnChangesAreKept_data();
    void deviceOwnChangesAreKept();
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

// How the next status read is asked for: with nothing on its way to the
// device the worker queues it in its own pass; behind a write the scan has
// asked for it takes the same way through the window, and is queued after it.
void TestDeviceStatus::statusReadWaitsItsTurn_data()
{
    QTest::addColumn<QString>("before");   // what the link does before the scan asks for the status
    QTest::addColumn<QStringList>("queued");
    QTest::newRow("idle: queued by the worker in its own pass") << QString() << QStringList{WorkerRig::kStatusRead};
    QTest::newRow("an edit on its way: asked through the window, queued behind the write")
        << QStringLiteral("edit on its way") << QStringList{QStringLiteral("W(9,2,0,0)"), WorkerRig::kStatusRead};
    QTest::newRow("the edit sent: queued by the worker again")
        << QStringLiteral("edit sent") << QStringList{WorkerRig::kStatusRead};
}

void TestDeviceStatus::statusReadWaitsItsTurn()
{
    QFETCH(QString, before);
    QFETCH(QStringList, queued);
    WorkerRig rig;
    QVERIFY(rig.connect());
    QVERIFY(rig.settle());
    DataCommunication *worker = rig.worker();
    if (before == QLatin1String("edit on its way")) {
        QVERIFY(AskForStatusBehindAnEdit(worker));
    } else {
        if (before == QLatin1String("edit sent")) {
            EditVolume();
            QVERIFY(rig.settle());
        }
        QVERIFY(worker->RunPass());
    }
    QCOMPARE(QueuedDescribed(), queued);
}

// A status read that the device retires without a reply, or that a link
// ended before it was sent, holds up the next one for the reply limit at
// most, and on its own link only.
void TestDeviceStatus::statusReadsResume_data()
{
    QTest::addColumn<QString>("lost");      // how the read goes without a reply
    QTest::addColumn<int>("minGapMs");      // from then to the next status read
    QTest::addColumn<int>("maxGapMs");
    QTest::newRow("acknowledged without data, queued by the worker: the next after 5 s")
        << QStringLiteral("worker's read acknowledged") << 4900 << 5100;
    QTest::newRow("acknowledged without data, queued through the window: the next after 5 s")
        << QStringLiteral("window's read acknowledged") << 4900 << 5100;
    QTest::newRow("queued on the last link, never sent: the new link asks at once")
        << QStringLiteral("link ended") << 0 << 50;
}

void TestDeviceStatus::statusReadsResume()
{
    QFETCH(QString, lost);
    QFETCH(int, minGapMs);
    QFETCH(int, maxGapMs);
    WorkerRig rig;
    QVERIFY(rig.connect());
    QVERIFY(rig.settle());
    if (lost == QLatin1String("link ended")) {
        QVERIFY(rig.worker()->RunPass());
        QCOMPARE(QueuedDescribed(), QStringList{WorkerRig::kStatusRead});
        rig.tool().CloseUSB();
        QVERIFY(rig.connect());
        rig.markFrames();
    } else {
        // A 'Q' echo of the read: the frame is retired, no reply is stored.
        rig.device()->armFault(SimFault::make(SimFault::Kind::Nak, CMD_READ, BLOCK_SYS, SYS_LAMP, 1, REPLY_ACK));
        rig.markFrames();
        if (lost == QLatin1String("window's read acknowledged")) {
            QVERIFY(AskForStatusBehindAnEdit(rig.worker()));
            QCOMPARE(QueuedDescribed(), (QStringList{QStringLiteral("W(9,2,0,0)"), WorkerRig::kStatusRead}));
        }
        QVERIFY(rig.passUntil([&rig] { return StatusReadsSinceMark(rig) == 1; }));
        QVERIFY(rig.device()->armedFaults().isEmpty());
    }
    const qint64 from = rig.clock().nowMs();
    const int reads = StatusReadsSinceMark(rig);
    QVERIFY(rig.passUntil([&rig, reads] { return StatusReadsSinceMark(rig) > reads; }));
    const qint64 gap = rig.clock().nowMs() - from;
    QVERIFY2(gap >= minGapMs && gap <= maxGapMs, qPrintable(QString::number(gap)));
}

void TestDeviceStatus::replyOverwrites_data()
{
    QTest::addColumn<QString>("between");   // what happens around queueing the read and its reply
    QTest::addColumn<QString>("live");      // g_SYSData afterwards
    QTest::addColumn<QString>("sent");      // g_SentSYSData afterwards
    QTest::addColumn<bool>("sourceChanged");
    QTest::addColumn<bool>("gainChanged");
    QTest::addColumn<bool>("temperatureTaken");

    // The device runs with what it reports: what is adopted goes into both
    // copies, and nothing is written back.
    const QString adopted = QStringLiteral("src 3 vol 33,33,33,33,33,33 on 0");
    const QString linked = QStringLiteral("src 1 vol 60,60,60,60,60,60 on 1");
    QTest::newRow("nothing: source, volumes and switch into both copies")
        << QString() << adopted << adopted << true << true << true;
    QTest::newRow("volume edited before the read, not sent yet: kept")
        << QStringLiteral("unsent before") << QStringLiteral("src 3 vol 33,40,33,33,33,33 on 0")
        << QStringLiteral("src 3 vol 33,60,33,33,33,33 on 0") << true << true << true;
    QTest::newRow("volume edited before the read, sent after it: kept")
        << QStringLiteral("unsent before, sent after") << QStringLiteral("src 3 vol 33,40,33,33,33,33 on 0")
        << QStringLiteral("src 3 vol 33,40,33,33,33,33 on 0") << true << true << true;
    QTest::newRow("volume edited after the read was queued: kept")
        << QStringLiteral("edit after") << QStringLiteral("src 3 vol 33,40,33,33,33,33 on 0")
        << QStringLiteral("src 3 vol 33,60,33,33,33,33 on 0") << true << true << true;
    QTest::newRow("volume edit sent after the read: kept")
        << QStringLiteral("sent after") << QStringLiteral("src 3 vol 33,40,33,33,33,33 on 0")
        << QStringLiteral("src 3 vol 33,40,33,33,33,33 on 0") << true << true << true;
    QTest::newRow("master switch written directly after the read: kept")
        << QStringLiteral("direct mute") << adopted << adopted << true << true << true;
    QTest::newRow("source chosen after the read: kept, volumes adopted")
        << QStringLiteral("source after") << QStringLiteral("src 4 vol 33,33,33,33,33,33 on 0")
        << QStringLiteral("src 1 vol 33,33,33,33,33,33 on 0") << false << true << true;
    // The load has put the file's bytes into both copies; the device still
    // runs with the old ones until the transfer has sent them.
    QTest::newRow("asked while a transfer is pending: nothing adopted")
        << QStringLiteral("transfer pending") << linked << linked << false << false << true;
    QTest::newRow("reply equal to the image: nothing changes")
        << QStringLiteral("equal") << linked << linked << false << false << true;
    // Only the scan's own read knows which bytes the device had not taken.
    QTest::newRow("a reply nobody asked for, after one that was: stored, nothing adopted")
        << QStringLiteral("unasked") << linked << linked << false << false << false;
}

void TestDeviceStatus::replyOverwrites()
{
    QFETCH(QString, between);
    QFETCH(QString, live);
    QFETCH(QString, sent);
    QFETCH(bool, sourceChanged);
    QFETCH(bool, gainChanged);
    QFETCH(bool, temperatureTaken);
    VirtualDeviceClock clock;
    DeviceStatus status(&clock);
    SetLinkedImage();
    if (between == QLatin1String("unasked")) {
        // An answered read first, equal to the image: the window has been
        // told of the link, and the last read asked for was adoptable.
        {
            Lock lock(g_ImageMutex);
            StoreReplyLocked(kSource, kVolume, 1);
            QVERIFY(status.TakeTurn());
            status.ReadQueued();
            status.ReplyArrived();
        }
        status.TakeReport();
    }
    bool told = false;
    {
        Lock lock(g_ImageMutex);
        if (between == QLatin1String("equal"))
            StoreReplyLocked(kSource, kVolume, 1);
        else
            StoreReplyLocked(kOtherSource, kOtherVolume, 0);
        if (between.startsWith(QLatin1String("unsent before")))
            g_SYSData.nMainVol[1] = 40;
        g_bTransferPending = between == QLatin1String("transfer pending");
        if (between != QLatin1String("unasked")) {
            QVERIFY(status.TakeTurn());
            status.ReadQueued();
        }
        g_bTransferPending = false;
        if (between == QLatin1String("edit after"))
            g_SYSData.nMainVol[1] = 40;
        if (between == QLatin1String("sent after") || between == QLatin1String("unsent before, sent after"))
            g_SYSData.nMainVol[1] = g_SentSYSData.nMainVol[1] = 40;
        if (between == QLatin1String("direct mute"))
            g_SYSData.bMainOn = g_SentSYSData.bMainOn = 0;
        if (between == QLatin1String("source after"))
            g_SYSData.nMainSource = 4;
        told = status.ReplyArrived();
    }
    const DeviceStatus::Report report = status.TakeReport();
    QCOMPARE(report.haveTemperature, temperatureTaken);
    if (temperatureTaken)
        QCOMPARE(report.temperature, 70);
    QCOMPARE(report.sourceChanged, sourceChanged);
    QCOMPARE(report.gainChanged, gainChanged);
    QCOMPARE(told, sourceChanged || gainChanged || temperatureTaken);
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
    QTRY_COMPARE_WITH_TIMEOUT(deviceVolume(), edited, WaitLimitMs(20000));
    // Long after the hold, the status replies carry the new value.
    const qint64 settledEnd = rig.clock().nowMs() + 3000;
    QTRY_VERIFY_WITH_TIMEOUT(rig.clock().nowMs() >= settledEnd, WaitLimitMs(20000));
    worker->stopThread();
    QCOMPARE(deviceVolume(), edited);
    QCOMPARE(int(g_SYSData.nMainVol[source]), edited);
    // Whatever stood in the window's queue when it stalled, at most one
    // status read went out ahead of the edit.
    const int reads = StatusReadsBeforeLast(rig.describedSinceMark(), QStringLiteral("W(9,2,0,0)"));
    QVERIFY2(reads >= 0 && reads <= 1, qPrintable(QString::number(reads)));
}

void TestDeviceStatus::editSurvivesAStalledRequestSlot_data()
{
    QTest::addColumn<int>("offset");    // the system byte edited
    QTest::addColumn<int>("item");      // the system item that carries it
    QTest::addColumn<int>("stallMs");
    QTest::newRow("master volume, window stalled 1 s") << -1 << int(SYS_SOURCE) << 1000;
    QTest::newRow("master volume, window stalled 4 s") << -1 << int(SYS_SOURCE) << 4000;
    QTest::newRow("master volume, window stalled 6 s, past the reply limit") << -1 << int(SYS_SOURCE) << 6000;
    QTest::newRow("master switch, window stalled 2 s") << SimLayout::kSysMainOn << int(SYS_OUTCTRL) << 2000;
}

// The user's edit reaches its request slot, and the window stalls as soon
// as the request counts as arrived, longer than the hold; the worker runs on
// meanwhile and may queue a status read of its own from then on. Were the
// request counted before its slot had queued the write, that read would go
// out ahead of it, be answered with the old value once the hold is over,
// and that value would go out in place of the edit.
void TestDeviceStatus::editSurvivesAStalledRequestSlot()
{
    QFETCH(int, offset);
    QFETCH(int, item);
    QFETCH(int, stallMs);
    WorkerRig rig;
    QVERIFY(rig.connect());
    QVERIFY(rig.settle());
    DataCommunication *worker = rig.worker();
    if (offset < 0)
        offset = SimLayout::kSysMainVolume + ImageByte(kSourceOffset);
    const quint8 before = ImageByte(offset);
    const quint8 edited = offset == SimLayout::kSysMainOn ? quint8(before ? 0 : 1) : quint8(before > 20 ? before - 20 : before + 20);
    bool stalled = false;
    worker->setRequestArrivedHook([&] {
        if (stalled)
            return;
        stalled = true;
        const qint64 end = rig.clock().nowMs() + stallMs;
        while (rig.clock().nowMs() < end && worker->RunPass()) {
        }
    });

    worker->Status().SetEditHold(800);
    SetImageByte(offset, edited);
    rig.markFrames();
    QVERIFY(rig.settle());
    QVERIFY(stalled);
    const qint64 settledEnd = rig.clock().nowMs() + 3000;
    QVERIFY(rig.passUntil([&rig, settledEnd] { return rig.clock().nowMs() >= settledEnd; }));

    QCOMPARE(quint8(rig.device()->state().sys[offset]), edited);
    QCOMPARE(ImageByte(offset), edited);
    const QList<QByteArray> writes = SysWritesSinceMark(rig, item);
    QVERIFY(!writes.isEmpty());
    for (const QByteArray &payload : writes)
        QCOMPARE(quint8(payload.at(offset % kItemSize)), edited);
}

void TestDeviceStatus::deviceOwnChangesAreKept_data()
{
    QTest::addColumn<int>("offset");    // the system byte the device changes
    QTest::addColumn<int>("item");      // the system item that carries it
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("stepMs");
    QTest::newRow("volume turned down 30 steps, 8 ms a step") << -1 << int(SYS_SOURCE) << 30 << 8;
    QTest::newRow("volume turned down 30 steps, 15 ms a step") << -1 << int(SYS_SOURCE) << 30 << 15;
    QTest::newRow("volume turned down 30 steps, 40 ms a step") << -1 << int(SYS_SOURCE) << 30 << 40;
    QTest::newRow("master switch pressed 5 times, 40 ms apart") << SimLayout::kSysMainOn << int(SYS_OUTCTRL) << 5 << 40;
}

// The device changes its master volume or switch itself (its own volume
// control turned, its mute key pressed) while nobody edits on the PC. The
// link runs in its own thread, and this thread takes each report as the
// window does. The device runs with what it reports: the program takes it
// into both copies and writes none of it back, which would set a device
// that has moved on back to an older value.
void TestDeviceStatus::deviceOwnChangesAreKept()
{
    QFETCH(int, offset);
    QFETCH(int, item);
    QFETCH(int, steps);
    QFETCH(int, stepMs);
    WorkerRig rig;
    SimDevice *device = rig.device();
    const int source = quint8(device->state().sys[kSourceOffset]);
    const bool volume = offset < 0;
    if (volume) {
        offset = SimLayout::kSysMainVolume + source;
        device->setOwnMasterVolume(source, 60);
    }
    QVERIFY(rig.connect());
    QVERIFY(rig.settle());
    DataCommunication *worker = rig.worker();
    const auto deviceByte = [device, offset] { return int(quint8(device->state().sys[offset])); };
    int shown = ImageByte(offset);
    QObject window;
    QObject::connect(worker, &DataCommunication::reLampDataOver, &window, [worker, offset, &shown] {
        if (worker->Status().TakeReport().gainChanged)
            shown = ImageByte(offset);
    });
    rig.markFrames();
    worker->start();

    int value = deviceByte();
    for (int i = 0; i < steps; ++i) {
        HandleEventsFor(rig.clock(), stepMs);
        if (volume)
            device->setOwnMasterVolume(source, --value);
        else
            device->setOwnMasterOn((value = value ? 0 : 1) != 0);
    }
    HandleEventsFor(rig.clock(), 2000);
    worker->stopThread();
    QCoreApplication::processEvents();

    QCOMPARE(deviceByte(), value);
    QCOMPARE(SysWritesSinceMark(rig, item).size(), 0);
    QCOMPARE(int(ImageByte(offset)), value);
    QCOMPARE(int(SysByte(g_SentSYSData, offset)), value);
    QCOMPARE(shown, value);
}

QTEST_GUILESS_MAIN(TestDeviceStatus)
#include "test_device_status.moc"
