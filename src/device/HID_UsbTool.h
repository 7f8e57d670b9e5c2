#pragma once

#include "model/Constants.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class HidPort;
struct HidDeviceInfo;

// Finds the device among the HID interfaces, claims it against other running
// instances through the settings, and opens, closes and re-opens it. Its state
// lives in the link globals (path, matching paths, index, open flag, port), so
// every embedded instance sees the same device. The port is the one the
// program was put together with (g_pUsbPort); without it nothing opens.
// GUI thread only.
class HID_UsbTool : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kVendorId = kUsbVendorId;
    static constexpr quint16 kProductId = kUsbProductId;
    static constexpr quint16 kReleaseNumber = kUsbReleaseNumber;

    using PortFactory = std::function<std::unique_ptr<HidPort>()>;

    explicit HID_UsbTool(QObject *parent = nullptr);

    // The claim check probes a device through a second port of the program's
    // kind; without a factory every stored claim is honoured.
    static void SetProbeFactory(PortFactory factory);

    bool LinkUSB();
    bool OpenUSB();
    bool CloseUSB();
    bool ReOpenUSB();
    bool EnumUSBDevices();
    bool SelectUSBPath();
    bool CheckUSBPath(const QString &path);
    static bool IsClaimStale(const QString &path);
    void SaveUSBPath();
    void RemoveUSBPath();
    void ResetUSBSettings();
    void RegisterUSBNotify();
    bool OpenUSBPath(const QString &path);

    // The matching devices present now, without touching the open device.
    QStringList MatchingPaths() const;
    // After an enter step the firmware upgrade finds its own device again:
    // the same path while it is there, else the one matching device that
    // was not among othersBefore. Never another DSP: none or several fail.
    static QString ChooseUpgradePath(const QString &own, const QStringList &othersBefore,
                                     const QStringList &present);
    bool ReOpenUpgradeDevice(const QStringList &othersBefore);

    static bool IsMatchingDevice(const HidDeviceInfo &info);

private:
    void closePort();
};
