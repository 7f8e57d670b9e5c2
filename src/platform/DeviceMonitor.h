#pragma once

#include <QObject>
#include <QString>

// Tells the main dialog when a HID interface appears or goes away. The
// system monitor watches hidraw through udev where udev runs and polls the
// enumeration elsewhere (containers, minimal systems); the simulator has a
// monitor of its own with the same signals.
class DeviceMonitor : public QObject
{
    Q_OBJECT

public:
    ~DeviceMonitor() override = default;

    // The monitor for the real devices of this machine.
    static DeviceMonitor *createSystemMonitor(QObject *parent = nullptr);

signals:
    void arrived(const QString &path);
    void removed(const QString &path);

protected:
    explicit DeviceMonitor(QObject *parent = nullptr);
};
