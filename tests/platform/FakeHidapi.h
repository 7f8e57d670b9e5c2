#pragma once

#include "platform/HidapiBackend.h"

#include <QByteArray>
#include <QList>

#include <condition_variable>
#include <mutex>

// A stand-in for hidapi with one device behind every path. Its writes can
// be held as a device that stops taking reports holds them, and it records
// what the port does with the handle: how often it was closed, and whether
// a close ever came while a call on the handle was still running.
class FakeHidapi : public HidapiBackend
{
public:
    // Writes from now on block until releaseWrites().
    void holdWrites();
    void releaseWrites();
    // Waits (at most timeoutMs) until a held write has begun.
    bool waitForHeldWrite(int timeoutMs);
    void queueInput(const QByteArray &report);
    // The next `count` reads fail at once with errno set to `error` (EINTR:
    // as a signal cuts hidapi's wait short).
    void failReads(int count, int error);

    int openHandles() const;
    int closes() const;
    bool closedUnderCall() const;
    QList<QByteArray> written() const;

    QList<HidDeviceInfo> enumerate() override;
    bool isHidrawNode(int fd) override;
    hid_device_ *openPath(const QByteArray &path) override;
    int write(hid_device_ *dev, const quint8 *data, int length) override;
    int readTimeout(hid_device_ *dev, quint8 *data, int length, int timeoutMs) override;
    void close(hid_device_ *dev) override;

private:
    void enter();
    void leave();

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_hold = false;
    int m_heldWrites = 0;
    int m_open = 0;
    int m_closes = 0;
    int m_callsInProgress = 0;
    bool m_closedUnderCall = false;
    QList<QByteArray> m_input;
    int m_failingReads = 0;
    int m_readError = 0;
    QList<QByteArray> m_written;
};
