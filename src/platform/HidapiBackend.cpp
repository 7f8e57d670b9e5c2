/*
 * Binds HidapiBackend to the system hidapi library. One SystemHidapi object is built on the first
 * call to system(); its constructor initialises hidapi, and each backend call goes straight to the
 * matching hid_* function. Enumeration copies every listed interface into HidDeviceInfo values and
 * frees the library's list before it returns.
 */
#include "platform/HidapiBackend.h"

#include <QFile>

#include <hidapi/hidapi.h>

#include <linux/hidraw.h>
#include <mutex>
#include <sys/ioctl.h>

namespace {

class SystemHidapi : public HidapiBackend
{
public:
    SystemHidapi() { hid_init(); }

    QList<HidDeviceInfo> enumerate() override
    {
        QList<HidDeviceInfo> found;
        // Vendor and product id 0 make hid_enumerate match any device.
        hid_device_info *list = hid_enumerate(0, 0);
        for (hid_device_info *it = list; it; it = it->next) {
            HidDeviceInfo info;
            info.vendorId = it->vendor_id;
            info.productId = it->product_id;
            info.releaseNumber = it->release_number;
            // decodeName turns the byte path into a QString with the local file name encoding, and
            // HidapiPort::open encodes it back with encodeName.
            info.path = QFile::decodeName(it->path);
            found.append(info);
        }
        hid_free_enumeration(list);
        return found;
    }

    // hidapi's own open falls over (frees garbage) on a node that is not
    // hidraw, so a path is asked first whether it answers the hidraw ioctl.
    bool isHidrawNode(int fd) override
    {
        int descriptorSize = 0;
        return fd >= 0 && ::ioctl(fd, HIDIOCGRDESCSIZE, &descriptorSize) == 0;
    }

    hid_device_ *openPath(const QByteArray &path) override { return hid_open_path(path.constData()); }

    int write(hid_device_ *dev, const quint8 *data, int length) override
    {
        return hid_write(dev, data, size_t(length));
    }

    int readTimeout(hid_device_ *dev, quint8 *data, int length, int timeoutMs) override
    {
        return hid_read_timeout(dev, data, size_t(length), timeoutMs);
    }

    void close(hid_device_ *dev) override { hid_close(dev); }
};

} // namespace

std::shared_ptr<HidapiBackend> HidapiBackend::system()
{
    // This is a function-local static, so it is built once, thread-safely, and the same backend is
    // shared by every port that was given no backend of its own.
    static const std::shared_ptr<HidapiBackend> backend = std::make_shared<SystemHidapi>();
    return backend;
}
