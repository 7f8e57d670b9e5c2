#pragma once

#include "device/DeviceStatus.h"
#include "device/HID_UsbTool.h"
#include "presets/PresetTransfer.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class DataCommunication;
class DeviceMonitor;
class HidPort;
struct DeviceBackend;

// The device link's lifecycle: finding and claiming the device, the
// protocol worker with its version check, the retry through the next
// matching device, unplug, stopping and joining the worker, and releasing
// the claim. It owns the port and the device monitor of the backend it was
// given, and the program's one preset transfer, which runs over its links:
// the link tells it which worker it accepted and when that worker goes,
// and the worker's own stop tells it too. The main dialog
// asks it to act and shows what it reports; only the current worker's
// signals are passed on, so a worker that has been replaced or stopped can
// no longer reach the window.
class DeviceLink : public QObject
{
    Q_OBJECT

public:
    // How a link ended, for what the user is to be told.
    enum LinkEnd {
        END_SILENT,          // no notice was asked for
        END_NOTICE,          // the device had been accepted: say so now
        END_BEFORE_VERSION,  // ended before the version was accepted; a mismatch may follow
        END_UPGRADE_FAILED,  // ended during a firmware upgrade
    };
    Q_ENUM(LinkEnd)

    explicit DeviceLink(const DeviceBackend &backend, QObject *parent = nullptr);
    ~DeviceLink() override;

    DataCommunication *CurrentWorker() const;
    HidPort *Port() const { return m_pPort.get(); }
    PresetTransfer &Transfer() { return m_transfer; }
    int ProgressTotal() const;

    // What the status replies since the last call gave the window to show.
    DeviceStatus::Report TakeStatusReport();

    // Links the first free matching device unless a link is up or the
    // program is closing. A quiet attempt reports no missing device.
    void Connect(bool quiet);
    // Takes the link down when one is up; a device that failed the version
    // check gives way to the next matching one instead.
    void Disconnect(bool showNotice);
    // From now on nothing connects: the program is closing.
    void BeginClose() { m_bClosing = true; }
    void ReleaseClaim();
    void StopWorker();

    void OnDeviceArrived(const QString &path);
    void OnDeviceRemoved(const QString &path);

    // The firmware upgrade's own link, to the device the firmware dialog
    // chose; a device that does not open ends the upgrade as failed.
    void ConnectUpgrade();

signals:
    // A device was opened and its version check begun.
    void linkUp();
    // The device's version was accepted: the link is the device's, and
    // transfers can begin.
    void deviceAccepted();
    void progressRange(int total);
    void linkDown(DeviceLink::LinkEnd end);
    void noDeviceFound();
    void versionMismatch();

    // The current worker's reports.
    void dataOver();
    void lampDataOver();
    void effNameChanged();
    void transferStarted();
    void progress(int pos);
    void presetFileSent(bool reload);

    // The upgrade worker's reports.
    void upgradeProgress(int pos);
    void upgradeText(const QString &text);
    void upgradeDone();

private:
    void StartWorker();
    DataCommunication *NewWorker();
    void FollowWorker(DataCommunication *worker);
    void OnWorkerMismatch();
    bool TryNextDevice();
    bool IsMatchingPath(const QString &path) const;
    void FollowUpgradeWorker(DataCommunication *worker);
    void ReOpenUpgradeDevice();
    void EndUpgrade();
    void CloseLink(LinkEnd end);

    std::unique_ptr<HidPort> m_pPort;
    HID_UsbTool m_usbTool;
    DeviceMonitor *m_pDeviceMonitor = nullptr;
    QPointer<DataCommunication> m_pDataCom;
    // Outlives the workers: the edit holds are the user's, not a link's.
    DeviceStatus m_status;
    bool m_bClosing = false;
    bool m_bMismatchHandled = false;
    // The other matching devices when the upgrade last opened its device:
    // the one that arrives after an enter step is ours, these never are.
    QStringList m_lstUpgradeOthers;
    PresetTransfer m_transfer;
};
