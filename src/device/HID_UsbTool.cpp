#include "device/HID_UsbTool.h"

#include "device/DataCommunication.h"
#include "model/AppSettings.h"
#include "model/Constants.h"
#include "model/DeviceGlobals.h"
#include "model/ImageMutex.h"
#include "model/LogCategories.h"
#include "model/ParamImage.h"
#include "platform/HidPort.h"

#include <QSettings>

#include <cstring>
#include <memory>
#include <mutex>

namespace {

HID_UsbTool::PortFactory &probeFactory()
{
    static HID_UsbTool::PortFactory factory;
    return factory;
}

HidPort *port()
{
    return g_pUsbPort;
}

// A worker that is still cycling uses the port from its own thread.
bool workerUsesPort()
{
    DataCommunication *worker = DataCommunication::CurrentWorker();
    return worker && worker->isRunning() && !worker->isStopped();
}

void clearReports()
{
    std::memset(g_szOutReport, 0, sizeof(g_szOutReport));
    std::memset(g_szInReport, 0, sizeof(g_szInReport));
}

}   // namespace

HID_UsbTool::HID_UsbTool(QObject *parent)
    : QObject(parent)
{
}

void HID_UsbTool::SetProbeFactory(PortFactory factory)
{
    probeFactory() = std::move(factory);
}

bool HID_UsbTool::IsMatchingDevice(const HidDeviceInfo &info)
{
    return info.vendorId == kVendorId && info.productId == kProductId
        && info.releaseNumber == kReleaseNumber;
}

void HID_UsbTool::closePort()
{
    if (port() && port()->isOpen())
        port()->close();
    clearReports();
}

bool HID_UsbTool::EnumUSBDevices()
{
    g_lstUsbPath.clear();
    // Never pull the port from under a worker that is transferring on it.
    if (!workerUsesPort())
        closePort();
    const QList<HidDeviceInfo> present = port() ? port()->enumerate() : QList<HidDeviceInfo>();
    for (const HidDeviceInfo &info : present) {
        if (IsMatchingDevice(info) && !info.path.isEmpty())
            g_lstUsbPath.append(info.path);
    }
    if (!g_lstUsbPath.isEmpty())
        return true;
    ResetUSBSettings();
    if (!workerUsesPort())
        g_bUsbOpen = false;
    return false;
}

bool HID_UsbTool::CheckUSBPath(const QString &path)
{
    AppSettings settings(g_strKeyUSB);
    if (settings.status() != QSettings::NoError) {
        settings.setValue(g_strKeyPath, path);
        g_strClaimedPath = path;
        return true;
    }
    return settings.value(g_strKeyPath).toString() != path || IsClaimStale(path);
}

bool HID_UsbTool::IsClaimStale(const QString &path)
{
    // A running instance keeps its device open, and the open is exclusive.
    // A claim on a device that nobody holds was left by an instance that
    // ended without releasing it (a crash, a kill): honouring it would lock
    // every later instance out of the device for good.
    if (!probeFactory())
        return false;
    std::unique_ptr<HidPort> probe = probeFactory()();
    if (!probe->open(path))
        return false;
    probe->close();
    return true;
}

bool HID_UsbTool::SelectUSBPath()
{
    if (!g_strUsbPath.isEmpty() && CheckUSBPath(g_strUsbPath))
        return true;
    if (!EnumUSBDevices())
        return false;
    for (const QString &path : qAsConst(g_lstUsbPath)) {
        if (CheckUSBPath(path)) {
            g_strUsbPath = path;
            return true;
        }
    }
    g_strUsbPath.clear();
    return false;
}

bool HID_UsbTool::OpenUSB()
{
    if (g_strUsbPath.isEmpty() || !port())
        return false;
    if (port()->isOpen()) {
        if (workerUsesPort())
            return false;
        port()->close();
    }
    if (!port()->open(g_strUsbPath))
        return false;
    // Replies of an earlier session must not be taken for answers to our requests.
    port()->drain();
    clearReports();
    g_bUsbOpen = true;
    SaveUSBPath();
    return true;
}

void HID_UsbTool::SaveUSBPath()
{
    AppSettings settings(g_strKeyUSB);
    if (settings.status() != QSettings::NoError)
        return;
    settings.setValue(g_strKeyPath, g_strUsbPath);
    g_strClaimedPath = g_strUsbPath;
}

void HID_UsbTool::RemoveUSBPath()
{
    AppSettings settings(g_strKeyUSB);
    const QString stored = settings.value(g_strKeyPath).toString();
    // Another instance's claim is not ours to release.
    if (!stored.isEmpty() && stored == g_strClaimedPath)
        settings.remove(g_strKeyPath);
    g_strClaimedPath.clear();
}

void HID_UsbTool::ResetUSBSettings()
{
    AppSettings settings(g_strKeyUSB);
    const QString stored = settings.value(g_strKeyPath).toString();
    if (stored.isEmpty() || stored == g_strClaimedPath) {
        settings.clear();
        g_strClaimedPath.clear();
    }
    settings.setValue(g_strKeyName, g_strProduct);
}

bool HID_UsbTool::LinkUSB()
{
    if (SelectUSBPath()) {
        if (OpenUSB() && g_nUsbIndex == 0)
            return true;
        if (ReOpenUSB())
            return true;
    }
    for (const QString &path : QStringList(g_lstUsbPath)) {
        if (!CheckUSBPath(path))
            continue;
        g_strUsbPath = path;
        if (OpenUSB())
            return true;
    }
    g_strUsbPath.clear();
    return false;
}

bool HID_UsbTool::CloseUSB()
{
    // The port may only be closed once no worker thread is inside a transfer.
    g_bUsbOpen = false;
    if (DataCommunication *worker = DataCommunication::CurrentWorker())
        worker->stopThread();
    if (port() && port()->isOpen()) {
        qCDebug(lcDevice) << "CloseUSB";
        closePort();
    }
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_bConnected = false;
    }
    RemoveUSBPath();
    return true;
}

bool HID_UsbTool::ReOpenUSB()
{
    RemoveUSBPath();
    closePort();
    g_bUsbOpen = false;
    EnumUSBDevices();
    if (g_nUsbIndex < 0 || g_nUsbIndex >= g_lstUsbPath.size())
        return false;
    g_strUsbPath = g_lstUsbPath.at(g_nUsbIndex);
    return OpenUSB();
}

void HID_UsbTool::RegisterUSBNotify()
{
    // Arrivals and removals reach the main dialog through the platform's
    // DeviceMonitor, which it connects itself; nothing is registered per window.
}

bool HID_UsbTool::OpenUSBPath(const QString &path)
{
    if (!CheckUSBPath(path))
        return false;
    g_strUsbPath = path;
    return OpenUSB();
}

QStringList HID_UsbTool::MatchingPaths() const
{
    QStringList paths;
    const QList<HidDeviceInfo> present = port() ? port()->enumerate() : QList<HidDeviceInfo>();
    for (const HidDeviceInfo &info : present) {
        if (IsMatchingDevice(info) && !info.path.isEmpty())
            paths.append(info.path);
    }
    return paths;
}

QString HID_UsbTool::ChooseUpgradePath(const QString &own, const QStringList &othersBefore,
                                       const QStringList &present)
{
    if (present.contains(own))
        return own;
    QStringList arrived;
    for (const QString &path : present) {
        if (!othersBefore.contains(path))
            arrived.append(path);
    }
    return arrived.size() == 1 ? arrived.first() : QString();
}

bool HID_UsbTool::ReOpenUpgradeDevice(const QStringList &othersBefore)
{
    const QString own = g_strUsbPath;
    RemoveUSBPath();
    closePort();
    g_bUsbOpen = false;
    const QString path = ChooseUpgradePath(own, othersBefore, MatchingPaths());
    if (path.isEmpty())
        return false;
    g_strUsbPath = path;
    return OpenUSB();
}
