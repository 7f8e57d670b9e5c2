/*
 * Builds a simulated device environment for a test and tears it down in reverse. The constructor
 * clears the shared image, saved USB settings and path globals, resets the simulator registry, and
 * can route the simulator's time through the rig's virtual clock. It then installs the port and a
 * probe factory. Tests call link or connect, drive the worker one pass at a time, and read the
 * host frames received since a mark.
 */
#include "WorkerRig.h"

#include "DeviceTestSupport.h"

#include "device/UsbFrame.h"
#include "model/Constants.h"
#include "model/DeviceGlobals.h"
#include "model/ImageMutex.h"
#include "model/ParamImage.h"
#include "sim/SimRegistry.h"

#include <QCoreApplication>
#include <QSettings>

#include <mutex>

WorkerRig::WorkerRig(int devices, bool virtualTime)
    : m_virtual(virtualTime)
    , m_status(virtualTime ? &m_clock : nullptr)
    , m_port(new SimPort)
{
    DeviceTest::ResetImage();
    QSettings(g_strOrgName, g_strKeyUSB).clear();
    g_strClaimedPath.clear();
    g_strUsbPath.clear();
    g_lstUsbPath.clear();
    g_nUsbIndex = 0;
    SimRegistry::instance().reset(devices);
    if (m_virtual)
        SimRegistry::instance().setTimeSource([this] { return m_clock.nowMs(); },
                                              [this](int ms) { m_clock.sleepMs(ms); });
    g_pUsbPort = m_port.get();
    // Every probe gets a fresh simulated port. The factory is removed again in the destructor.
    HID_UsbTool::SetProbeFactory([] { return std::unique_ptr<HidPort>(new SimPort); });
}

WorkerRig::~WorkerRig()
{
    // The worker goes first. The global port pointer is cleared before the port it points to is
    // freed.
    m_worker.reset();
    m_tool.CloseUSB();
    g_pUsbPort = nullptr;
    HID_UsbTool::SetProbeFactory(nullptr);
    m_port.reset();
    SimRegistry::instance().setRealTime();
}

SimDevice *WorkerRig::device(int index) const
{
    return SimRegistry::instance().device(index);
}

void WorkerRig::newWorker()
{
    // The old worker is destroyed before the new one is built, so two never coexist.
    m_worker.reset();
    m_worker.reset(new DataCommunication);
    if (m_virtual)
        m_worker->setClock(&m_clock);
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    m_worker->setStatus(&m_status);
}

bool WorkerRig::link()
{
    // If the tool fails to link, no worker is created and g_bConnected stays as it was.
    if (!m_tool.LinkUSB())
        return false;
    newWorker();
    m_worker->ReadVersion();
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    g_bConnected = true;
    return true;
}

bool WorkerRig::connect()
{
    if (!link())
        return false;
    bool over = false;
    // The slot captures a local by reference. It is disconnected before returning, so it cannot
    // fire after that local is gone.
    const QMetaObject::Connection c =
        QObject::connect(m_worker.get(), &DataCommunication::reDataOver, [&over] { over = true; });
    const bool done = passUntil([&over] { return over; });
    QObject::disconnect(c);
    return done;
}

bool WorkerRig::pass()
{
    const bool ran = m_worker->RunPass();
    QCoreApplication::processEvents();
    return ran;
}

bool WorkerRig::passUntil(const std::function<bool()> &done, int maxPasses)
{
    // done is checked before every pass and once more after the last. An already-true condition
    // returns without running any pass, and at most maxPasses passes run.
    for (int i = 0; i < maxPasses; ++i) {
        if (done())
            return true;
        pass();
    }
    return done();
}

bool WorkerRig::queueEmpty() const
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return g_lstPacket.isEmpty();
}

bool WorkerRig::settle(int maxPasses)
{
    // Idle means a scan pass found nothing but the status to ask for.
    for (int i = 0; i < maxPasses; ++i) {
        // An empty queue before a pass means that pass was a scan. If the scan queued just the
        // status read, one more pass sends it and the rig counts as idle. If the queue held a
        // write, the pass sends it and the loop goes on.
        const bool scanPass = queueEmpty();
        pass();
        if (!scanPass)
            continue;
        QList<QByteArray> queued;
        {
            std::lock_guard<std::mutex> lock(g_ImageMutex);
            queued = g_lstPacket;
        }
        if (queued.size() == 1 && describe(queued.first()) == kStatusRead) {
            pass();
            return true;
        }
    }
    return false;
}

void WorkerRig::markFrames()
{
    m_frameMark = device()->hostFrames().size();
}

QList<QByteArray> WorkerRig::framesSinceMark() const
{
    // If the device's frame list has shrunk below the mark, mid returns an empty list.
    return device()->hostFrames().mid(m_frameMark);
}

QStringList WorkerRig::describedSinceMark() const
{
    QStringList out;
    for (const QByteArray &f : framesSinceMark())
        out.append(describe(f));
    return out;
}

const QString WorkerRig::kStatusRead = QStringLiteral("R(9,3,0,0)");

QString WorkerRig::describe(const QByteArray &frame)
{
    using namespace UsbFrame;
    if (frame.size() < kHeaderSize)
        return QStringLiteral("?");
    const auto b = [&frame](int i) { return int(quint8(frame[i])); };
    const QChar kind = b(kOffCmd) == CMD_WRITE ? QLatin1Char('W') : b(kOffCmd) == CMD_READ ? QLatin1Char('R') : QLatin1Char('?');
    // A write to block 9, id 3, item 0, group 0 reads "W(9,3,0,0)"; kStatusRead is the read form.
    return QStringLiteral("%1(%2,%3,%4,%5)").arg(kind).arg(b(kOffBlock)).arg(b(kOffId)).arg(b(kOffItem)).arg(b(kOffGroup));
}
