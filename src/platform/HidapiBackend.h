#pragma once

#include "platform/HidPort.h"

#include <QByteArray>

#include <memory>

struct hid_device_;

// The hidapi calls HidapiPort makes, one per function of the library. The
// port reaches the device only through these, so a test can stand in a
// device of its own (a write that never returns, a read that never ends)
// and watch what the port does with the handle.
class HidapiBackend
{
public:
    virtual ~HidapiBackend() = default;

    virtual QList<HidDeviceInfo> enumerate() = 0;
    // Whether the node behind an open descriptor answers as a hidraw node.
    virtual bool isHidrawNode(int fd) = 0;
    virtual hid_device_ *openPath(const QByteArray &path) = 0;
    virtual int write(hid_device_ *dev, const quint8 *data, int length) = 0;
    // Bytes read, 0 when nothing arrived within timeoutMs, negative on error
    // with errno saying why (EINTR: a signal cut the wait short).
    virtual int readTimeout(hid_device_ *dev, quint8 *data, int length, int timeoutMs) = 0;
    virtual void close(hid_device_ *dev) = 0;

    // hidapi itself, on hidraw.
    static std::shared_ptr<HidapiBackend> system();
};
