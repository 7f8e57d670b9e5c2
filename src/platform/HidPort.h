#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// One HID interface as the enumeration reports it.
struct HidDeviceInfo
{
    quint16 vendorId = 0;
    quint16 productId = 0;
    quint16 releaseNumber = 0;
    QString path;
};

// The byte pipe to one HID device: 65-byte reports (report id first).
// The protocol worker owns timing and meaning; a port only moves reports.
// Every call but wake() is made by the thread that uses the port.
class HidPort
{
public:
    static constexpr int kReportSize = 65;

    enum class Result { Ok, Timeout, Error, Woken };

    virtual ~HidPort() = default;

    virtual QList<HidDeviceInfo> enumerate() = 0;
    // Exclusive: a second open of the same path, from this or another
    // process, fails while the first is open.
    virtual bool open(const QString &path) = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;

    virtual Result writeReport(const quint8 *report, int timeoutMs) = 0;
    // Fills kReportSize bytes with report id 0 first.
    virtual Result readReport(quint8 *report, int timeoutMs) = 0;
    // Discards input that arrived before the caller is ready for it.
    virtual void drain() = 0;
    // Thread-safe: makes a blocked read or write return Woken soon.
    virtual void wake() = 0;
};
