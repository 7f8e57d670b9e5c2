#include "app/DeviceLink.h"

#include "app/DeviceBackend.h"
#include "device/DataCommunication.h"
#include "device/UpgradeStepBuilder.h"
#include "model/DeviceGlobals.h"
#include "model/LogCategories.h"
#include "model/Model.h"
#include "platform/CloseSignalMask.h"
#include "platform/DeviceMonitor.h"
#include "platform/HidPort.h"

#include <algorithm>
#include <mutex>

namespace {
bool VersionAccepted()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return g_bVersionOK;
}

// A transfer or request raised on one link is for its device alone: it must
// not run on the next link, nor on another device tried in its place.
void DropLinkRequests()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    ClearRequestFlags();
}

// Born blocking the close signals, which are the main thread's: none can
// reach the worker's thread before its first instruction.
void StartWorkerThread(DataCommunication *worker)
{
    const CloseSignalsBlocked blocked;
    worker->start();
}
} // namespace

DeviceLink::DeviceLink(const DeviceBackend &backend, QObject *parent)
    : QObject(parent), m_pPort(backend.makePort())
{
    g_pUsbPort = m_pPort.get();
    DeviceStatus::SetOfLink(&m_status);
    HID_UsbTool::SetProbeFactory(backend.makePort);
    m_usbTool.RemoveUSBPath();
    m_usbTool.RegisterUSBNotify();
    m_pDeviceMonitor = backend.makeMonitor(this);
    if (m_pDeviceMonitor) {
        connect(m_pDeviceMonitor, &DeviceMonitor::arrived, this, &DeviceLink::OnDeviceArrived);
        connect(m_pDeviceMonitor, &DeviceMonitor::removed, this, &DeviceLink::OnDeviceRemoved);
    }
}

DeviceLink::~DeviceLink()
{
    if (DeviceStatus::OfLink() == &m_status)
        DeviceStatus::SetOfLink(nullptr);
    StopWorker();
    HidPort *port = m_pPort.get();
    DataCommunication *worker = m_pDataCom.data();
    if (worker && worker->isRunning()) {
        // Still inside a port call that broke its limit: waiting for it could
        // take for ever. The worker uses the port until that call returns, so
        // the port goes with the worker, which deletes itself once finished.
        m_pPort.release();
        connect(worker, &QObject::destroyed, [port] { delete port; });
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        worker->setStatus(nullptr);
    } else {
        // The worker refers to the port this link owns; it must not outlive
        // it waiting for a deferred delete.
        delete worker;
    }
    m_usbTool.CloseUSB();
    if (g_pUsbPort == port)
        g_pUsbPort = nullptr;
}

DataCommunication *DeviceLink::CurrentWorker() const
{
    return m_pDataCom.data();
}

DeviceStatus::Report DeviceLink::TakeStatusReport()
{
    return m_status.TakeReport();
}

int DeviceLink::ProgressTotal() const
{
    return m_pDataCom ? m_pDataCom->getProgressTotal() : 0;
}

void DeviceLink::Connect(bool quiet)
{
    if (g_bConnected || m_bClosing)
        return;
    if (m_usbTool.LinkUSB())
        StartWorker();
    else if (!quiet)
        emit noDeviceFound();
}

void DeviceLink::StartWorker()
{
    StopWorker();
    g_bConnected = true;
    m_bMismatchHandled = false;

    DataCommunication *worker = NewWorker();
    FollowWorker(worker);
    emit linkUp();
    if (worker->ReadVersion())
        emit progressRange(worker->getProgressTotal());
    StartWorkerThread(worker);
}

// The worker deletes itself once its thread has ended.
DataCommunication *DeviceLink::NewWorker()
{
    auto *worker = new DataCommunication;
    m_pDataCom = worker;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        worker->setStatus(&m_status);
    }
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    return worker;
}

// Each report is checked when it is delivered: by then the worker may have
// been replaced, and a late report of the old one must not reach the window.
void DeviceLink::FollowWorker(DataCommunication *worker)
{
    const QPointer<DataCommunication> source(worker);
    const auto current = [this, source] { return source && source == m_pDataCom; };
    // What the device said is news only while its link is up: a worker
    // stopped with its link may still have reports queued. Its end and a
    // version mismatch come from a worker that is stopping anyway.
    const auto live = [current, source] { return current() && !source->isStopped(); };
    connect(worker, &DataCommunication::USB_Closed, this, [this, current](bool showNotice) {
        if (current())
            Disconnect(showNotice);
    });
    connect(worker, &DataCommunication::sig_mismatch, this, [this, current] {
        if (current())
            OnWorkerMismatch();
    });
    connect(worker, &DataCommunication::reDataOver, this, [this, live] {
        if (live())
            emit dataOver();
    });
    connect(worker, &DataCommunication::reLampDataOver, this, [this, live] {
        if (live())
            emit lampDataOver();
    });
    connect(worker, &DataCommunication::updateEffName, this, [this, live] {
        if (live())
            emit effNameChanged();
    });
    connect(
        worker, &DataCommunication::showProcessBar, this,
        [this, live] {
            if (live())
                emit transferStarted();
        },
        Qt::QueuedConnection);
    // Progress still queued when its link ends would bring the shade back up
    // over the disconnect notice until its watchdog.
    connect(
        worker, &DataCommunication::submitPersent, this,
        [this, live](int pos) {
            if (live() && g_bConnected)
                emit progress(pos);
        },
        Qt::QueuedConnection);
    connect(
        worker, &DataCommunication::sendDownPresetFile, this,
        [this, live](bool reload) {
            if (live())
                emit presetFileSent(reload);
        },
        Qt::QueuedConnection);
    // The one record of an accepted link is the transfer's: what the menus
    // and windows offer follows it.
    connect(worker, &DataCommunication::versionAccepted, this, [this, live, source] {
        if (!live())
            return;
        m_transfer.WorkerAccepted(source);
        emit deviceAccepted();
    });
}

// Every end of a worker comes here (its link's end, the next device, the
// firmware link, the close): the transfer hears of it first, so that nothing
// begins on it and what runs on it is cut off.
void DeviceLink::StopWorker()
{
    DataCommunication *worker = m_pDataCom.data();
    if (worker)
        m_transfer.WorkerGone(worker);
    if (!worker || !worker->isRunning())
        return;
    // Joins within the write limit; a worker still running after that is
    // left to end by itself, and ignored meanwhile.
    worker->stopThread();
}

void DeviceLink::Disconnect(bool showNotice)
{
    if (!g_bConnected)
        return;
    StopWorker();
    // Read once the worker has stopped: it sets the flag from its own thread.
    const bool versionOK = VersionAccepted();

    LinkEnd end = showNotice ? (versionOK ? END_NOTICE : END_BEFORE_VERSION) : END_SILENT;
    if (g_nUpdateMode) {
        g_nUpdateMode = 0;
        g_bUpdateLink = false;
        end = END_UPGRADE_FAILED;
    } else if (!versionOK) {
        if (TryNextDevice())
            return;
        g_nUsbIndex = 0;
    }
    CloseLink(end);
}

void DeviceLink::CloseLink(LinkEnd end)
{
    qCDebug(lcLink) << "link ended:" << end;
    m_usbTool.CloseUSB();
    DropLinkRequests();
    g_bConnected = false;
    emit linkDown(end);
}

// A device that failed the version check may be another model's; the next
// matching device gets its turn.
bool DeviceLink::TryNextDevice()
{
    if (g_nUsbIndex + 1 >= g_lstUsbPath.size())
        return false;
    ++g_nUsbIndex;
    DropLinkRequests();
    g_bConnected = false;
    Connect(true);
    return g_bConnected;
}

void DeviceLink::OnWorkerMismatch()
{
    // Once per link; and when the retry has moved on to the next device,
    // that link decides.
    if (m_bMismatchHandled || g_bConnected)
        return;
    m_bMismatchHandled = true;
    emit versionMismatch();
}

void DeviceLink::ReleaseClaim()
{
    m_usbTool.RemoveUSBPath();
}

bool DeviceLink::IsMatchingPath(const QString &path) const
{
    const QList<HidDeviceInfo> present = m_pPort->enumerate();
    return std::any_of(present.begin(), present.end(), [&path](const HidDeviceInfo &info) {
        return info.path == path && HID_UsbTool::IsMatchingDevice(info);
    });
}

void DeviceLink::OnDeviceArrived(const QString &path)
{
    if (g_bConnected || g_bUpdateLink || m_bClosing || !IsMatchingPath(path))
        return;
    g_nUsbIndex = 0;
    g_strUsbPath = path;
    Connect(false);
}

void DeviceLink::OnDeviceRemoved(const QString &path)
{
    if (path != g_strUsbPath || !g_bUsbOpen || !g_bConnected)
        return;
    if (g_nUpdateMode) {
        // After the enter step the device restarts into its loader and the
        // worker finds it again; during the connect burst it may blink.
        if (g_nHexStep == STEP_ENTER) {
            g_bUsbOpen = false;
            return;
        }
        if (g_nHexStep == STEP_CONNECT)
            return;
    }
    qCDebug(lcLink) << "device out!!!";
    g_nUsbIndex = 0;
    Disconnect(true);
    g_nUpdateMode = 0;
    // The unlink may have moved on to the next device; its path must stay so
    // that its own removal is recognised.
    if (!g_bConnected)
        g_strUsbPath.clear();
}

void DeviceLink::ConnectUpgrade()
{
    if (m_bClosing || g_nUpdateMode)
        return;
    // The firmware dialog took the live link down, but an arrival may have
    // linked the device again since; the upgrade asked for it, and a
    // progress window that is never answered would stay for good.
    if (g_bConnected) {
        StopWorker();
        CloseLink(END_SILENT);
    }
    const int index = g_nUpdateUsbIndex;
    const QString path = index >= 0 && index < g_lstUpdateUsbPath.size() ? g_lstUpdateUsbPath.at(index) : QString();
    bool opened = false;
    if (!path.isEmpty() && m_usbTool.CheckUSBPath(path)) {
        g_strUsbPath = path;
        opened = m_usbTool.OpenUSB();
    }
    if (!opened) {
        emit linkDown(END_UPGRADE_FAILED);
        return;
    }
    StopWorker();
    m_lstUpgradeOthers = m_usbTool.MatchingPaths();
    m_lstUpgradeOthers.removeAll(path);
    g_nHexStep = 0;
    g_nUpdateMode = 1;
    g_bUpdateLink = true;
    g_bConnected = true;

    DataCommunication *worker = NewWorker();
    FollowUpgradeWorker(worker);
    StartWorkerThread(worker);
}

void DeviceLink::FollowUpgradeWorker(DataCommunication *worker)
{
    const QPointer<DataCommunication> source(worker);
    const auto current = [this, source] { return source && source == m_pDataCom && g_nUpdateMode; };
    connect(worker, &DataCommunication::USB_Closed, this, [this, current] {
        if (current())
            Disconnect(true);
    });
    connect(worker, &DataCommunication::submitPersent, this, [this, current](int pos) {
        if (current())
            emit upgradeProgress(pos);
    });
    connect(worker, &DataCommunication::showHexProcess, this, [this, current](const QString &text) {
        if (current())
            emit upgradeText(text);
    });
    connect(worker, &DataCommunication::ReOpenUSB, this, [this, current] {
        if (current())
            ReOpenUpgradeDevice();
    });
    connect(worker, &DataCommunication::closeUpDateHex, this, [this, current] {
        if (current())
            EndUpgrade();
    });
}

// The worker waits meanwhile: the port and its reports are ours to close and
// open again. An ask it no longer waits on (it was stopped or gave up) must
// not pull the port from under it.
void DeviceLink::ReOpenUpgradeDevice()
{
    if (!m_pDataCom || !m_pDataCom->AwaitsReOpen())
        return;
    const bool ok = m_usbTool.ReOpenUpgradeDevice(m_lstUpgradeOthers);
    if (ok) {
        m_lstUpgradeOthers = m_usbTool.MatchingPaths();
        m_lstUpgradeOthers.removeAll(g_strUsbPath);
    }
    m_pDataCom->ReOpenFinished(ok);
    if (!ok)
        Disconnect(true);
}

// The device took the end step. Its link closes quietly and no other
// device is tried: the upgrade never had a version check to fail.
void DeviceLink::EndUpgrade()
{
    StopWorker();
    g_nUpdateMode = 0;
    g_bUpdateLink = false;
    CloseLink(END_SILENT);
    emit upgradeDone();
}
