#include "platform/HidapiPort.h"

#include "platform/HidReportFixup.h"

#include <QFile>

#include <hidapi/hidapi.h>

#include <cstring>
#include <linux/hidraw.h>
#include <sys/ioctl.h>

namespace {

constexpr int kDrainMaxReports = 256;   // hidraw queues at most 64 per reader

// hidapi's own open falls over (frees garbage) on a node that is not
// hidraw, so a path is asked first whether it answers the hidraw ioctl.
bool isHidrawNode(int fd)
{
    int descriptorSize = 0;
    return fd >= 0 && ::ioctl(fd, HIDIOCGRDESCSIZE, &descriptorSize) == 0;
}

void ensureHidInit()
{
    static std::once_flag once;
    std::call_once(once, [] { hid_init(); });
}

} // namespace

HidapiPort::~HidapiPort()
{
    close();
}

QList<HidDeviceInfo> HidapiPort::enumerate()
{
    ensureHidInit();
    QList<HidDeviceInfo> found;
    hid_device_info *list = hid_enumerate(0, 0);
    for (hid_device_info *it = list; it; it = it->next) {
        HidDeviceInfo info;
        info.vendorId = it->vendor_id;
        info.productId = it->product_id;
        info.releaseNumber = it->release_number;
        info.path = QFile::decodeName(it->path);
        found.append(info);
    }
    hid_free_enumeration(list);
    return found;
}

bool HidapiPort::open(const QString &path)
{
    close();
    ensureHidInit();
    if (!m_lock.acquire(path))
        return false;
    if (!isHidrawNode(m_lock.descriptor())) {
        m_lock.release();
        return false;
    }
    hid_device *dev = hid_open_path(QFile::encodeName(path).constData());
    if (!dev) {
        m_lock.release();
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_dev = dev;
        m_closing = false;
        m_closingFlag = false;
        m_wakePending = false;
        m_writer = std::make_unique<ReportWriter>([this, dev](const quint8 *report, int length) {
            std::lock_guard<std::timed_mutex> call(m_hidCall);
            return hid_write(dev, report, size_t(length));
        });
    }
    drain();
    return true;
}

bool HidapiPort::isOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dev && !m_closing;
}

void HidapiPort::close()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_dev || m_closing)
        return;
    m_closing = true;
    m_closingFlag = true;
    ReportWriter *writer = m_writer.get();
    lock.unlock();
    // A write the device never finished is the one wait left: hidraw gives
    // it up by itself after the USB stack's own time limit.
    writer->stop();
    lock.lock();
    m_cv.wait(lock, [this] { return m_callsInProgress == 0; });
    std::unique_ptr<ReportWriter> finished = std::move(m_writer);
    hid_device *dev = m_dev;
    m_dev = nullptr;
    lock.unlock();
    finished.reset();
    hid_close(dev);
    m_lock.release();
}

bool HidapiPort::beginCall(std::unique_lock<std::mutex> &lock)
{
    if (!m_dev || m_closing)
        return false;
    ++m_callsInProgress;
    (void)lock;
    return true;
}

void HidapiPort::endCall(std::unique_lock<std::mutex> &lock)
{
    (void)lock;
    if (--m_callsInProgress == 0)
        m_cv.notify_all();
}

HidPort::Result HidapiPort::writeReport(const quint8 *report, int timeoutMs)
{
    ReportWriter *writer;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!beginCall(lock))
            return Result::Error;
        writer = m_writer.get();
    }
    const Result result = writer->write(report, timeoutMs, m_wakePending);
    std::unique_lock<std::mutex> lock(m_mutex);
    endCall(lock);
    return result;
}

HidPort::Result HidapiPort::readReport(quint8 *report, int timeoutMs)
{
    hid_device *dev;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!beginCall(lock))
            return Result::Error;
        dev = m_dev;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto limit = std::chrono::milliseconds(qMax(0, timeoutMs));
    const auto slice = std::chrono::milliseconds(kReadSliceMs);
    Result result = Result::Timeout;
    quint8 buf[kReportSize];
    for (bool first = true;; first = false) {
        if (m_closingFlag) {
            result = Result::Error;
            break;
        }
        if (m_wakePending.exchange(false)) {
            result = Result::Woken;
            break;
        }
        const auto left = limit - (std::chrono::steady_clock::now() - start);
        if (!first && left <= std::chrono::steady_clock::duration::zero())
            break;
        const int ms = int(qBound<qint64>(0, std::chrono::duration_cast<std::chrono::milliseconds>(left).count(),
                                          kReadSliceMs));
        // A write still stuck in the device holds the handle; keep slicing.
        if (!m_hidCall.try_lock_for(slice))
            continue;
        const int n = hid_read_timeout(dev, buf, kReportSize, ms);
        m_hidCall.unlock();
        if (n < 0) {
            result = Result::Error;
            break;
        }
        if (n > 0) {
            result = reportFromHidRead(buf, n, report) ? Result::Ok : Result::Error;
            break;
        }
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    endCall(lock);
    return result;
}

void HidapiPort::drain()
{
    hid_device *dev;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!beginCall(lock))
            return;
        dev = m_dev;
    }
    quint8 buf[kReportSize];
    if (m_hidCall.try_lock_for(std::chrono::milliseconds(kReadSliceMs))) {
        for (int i = 0; i < kDrainMaxReports && hid_read_timeout(dev, buf, kReportSize, 0) > 0; ++i) {
        }
        m_hidCall.unlock();
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    endCall(lock);
}

void HidapiPort::wake()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wakePending = true;
    if (m_writer)
        m_writer->notify();
}
