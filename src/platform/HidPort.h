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
//
// Threads: the worker makes the transfer calls; wake() and close() may come
// from any thread. close() makes calls in progress return Error and returns
// within about a read slice; it never waits for the device. A handle is
// never released under a call that still uses it: a write the device has
// not finished keeps the device open until it returns.
class HidPort
{
public:
    static constexpr int kReportSize = 65;

    enum class Result { Ok, Timeout, Error, Woken };

    virtual ~HidPort() = default;

    // Every HID interface present, matching or not; the caller filters.
    virtual QList<HidDeviceInfo> enumerate() = 0;
    // Exclusive: a second open of the same path, from this or another
    // process, fails while the first is open (or while a write of the first
    // is still with the device). Input that was waiting in the device before
    // the open may still arrive: the caller drains it before its first request.
    virtual bool open(const QString &path) = 0;
    // True from a successful open() until close(), even after the device
    // has gone away (its calls then return Error).
    virtual bool isOpen() const = 0;
    virtual void close() = 0;

    // Returns within about timeoutMs in every case. Timeout means the device
    // has not taken the report in time; the write may still finish later,
    // and the next write first waits, within its own limit, for it.
    virtual Result writeReport(const quint8 *report, int timeoutMs) = 0;
    // Fills kReportSize bytes with report id 0 first. Timeout when no report
    // arrived within timeoutMs; timeoutMs 0 only takes what is already there.
    virtual Result readReport(quint8 *report, int timeoutMs) = 0;
    // Discards input that arrived before the caller is ready for it.
    virtual void drain() = 0;
    // One-shot: the transfer call in progress, or else the next one, returns
    // Woken soon. A stopping worker calls it and then tests its own stop flag.
    virtual void wake() = 0;
};
