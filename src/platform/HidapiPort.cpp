#include "platform/HidapiPort.h"

#include "platform/ExclusiveLock.h"
#include "platform/HidapiBackend.h"
#include "platform/HidReportFixup.h"
#include "platform/ReportWriter.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

constexpr int kDrainMaxReports = 256;   // hidraw queues at most 64 per reader

} // namespace

// One open device: what the calls on it share, kept alive by each call and
// by a write the device may still hold after the port has let it go.
struct HidapiPort::Handle
{
    ~Handle()
    {
        if (dev)
            backend->close(dev);
    }

    // hidapi keeps per-device error text that its calls free and replace,
    // so no two calls on one handle may overlap. (Not std::timed_mutex: its
    // timed lock goes through pthread_mutex_clocklock, which ThreadSanitizer
    // does not follow.)
    bool enterCall(std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(callMutex);
        if (!callFree.wait_for(lock, limit, [this] { return !inCall; }))
            return false;
        inCall = true;
        return true;
    }
    void enterCall()
    {
        std::unique_lock<std::mutex> lock(callMutex);
        callFree.wait(lock, [this] { return !inCall; });
        inCall = true;
    }
    void leaveCall()
    {
        {
            std::lock_guard<std::mutex> lock(callMutex);
            inCall = false;
        }
        callFree.notify_one();
    }

    std::shared_ptr<HidapiBackend> backend;
    hid_device_ *dev = nullptr;
    ExclusiveLock lock;
    std::mutex callMutex;
    std::condition_variable callFree;
    bool inCall = false;
};

HidapiPort::HidapiPort(std::shared_ptr<HidapiBackend> backend)
    : m_backend(backend ? std::move(backend) : HidapiBackend::system())
{
}

HidapiPort::~HidapiPort()
{
    close();
}

QList<HidDeviceInfo> HidapiPort::enumerate()
{
    return m_backend->enumerate();
}

bool HidapiPort::open(const QString &path)
{
    close();
    auto handle = std::make_shared<Handle>();
    handle->backend = m_backend;
    if (!handle->lock.acquire(path))
        return false;
    if (!m_backend->isHidrawNode(handle->lock.descriptor()))
        return false;
    handle->dev = m_backend->openPath(QFile::encodeName(path));
    if (!handle->dev)
        return false;
    // The writer holds the handle for as long as a write on it may run.
    auto writer = std::make_unique<ReportWriter>([handle](const quint8 *report, int length) {
        handle->enterCall();
        const int written = handle->backend->write(handle->dev, report, length);
        handle->leaveCall();
        return written;
    });
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handle = std::move(handle);
    m_writer = std::move(writer);
    m_closing = false;
    m_closingFlag = false;
    m_wakePending = false;
    return true;
}

bool HidapiPort::isOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_handle && !m_closing;
}

void HidapiPort::close()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_handle || m_closing)
        return;
    m_closing = true;
    m_closingFlag = true;
    // Callers waiting on a write return Error at once; reads notice the
    // close within one slice.
    m_writer->stop();
    m_cv.wait(lock, [this] { return m_callsInProgress == 0; });
    std::unique_ptr<ReportWriter> writer = std::move(m_writer);
    m_handle.reset();
    m_closing = false;
    lock.unlock();
    // The writer now holds the last reference to the handle. Idle, it lets
    // go of it here; inside a write the device has not finished, it lets go
    // when that write returns, and the node stays locked until then.
    writer.reset();
}

std::shared_ptr<HidapiPort::Handle> HidapiPort::beginCall()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_handle || m_closing)
        return {};
    ++m_callsInProgress;
    return m_handle;
}

void HidapiPort::endCall()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (--m_callsInProgress == 0)
        m_cv.notify_all();
}

HidPort::Result HidapiPort::writeReport(const quint8 *report, int timeoutMs)
{
    ReportWriter *writer = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_handle || m_closing)
            return Result::Error;
        ++m_callsInProgress;
        writer = m_writer.get();
    }
    const Result result = writer->write(report, timeoutMs, m_wakePending);
    endCall();
    return result;
}

HidPort::Result HidapiPort::readReport(quint8 *report, int timeoutMs)
{
    const std::shared_ptr<Handle> handle = beginCall();
    if (!handle)
        return Result::Error;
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
        if (!handle->enterCall(slice))
            continue;
        errno = 0;
        const int n = m_backend->readTimeout(handle->dev, buf, kReportSize, ms);
        const bool interrupted = n < 0 && errno == EINTR;
        handle->leaveCall();
        // A signal cut the wait short; the device has said nothing.
        if (interrupted)
            continue;
        if (n < 0) {
            result = Result::Error;
            break;
        }
        if (n > 0) {
            result = reportFromHidRead(buf, n, report) ? Result::Ok : Result::Error;
            break;
        }
    }
    endCall();
    return result;
}

void HidapiPort::drain()
{
    const std::shared_ptr<Handle> handle = beginCall();
    if (!handle)
        return;
    quint8 buf[kReportSize];
    if (handle->enterCall(std::chrono::milliseconds(kReadSliceMs))) {
        for (int i = 0; i < kDrainMaxReports && m_backend->readTimeout(handle->dev, buf, kReportSize, 0) > 0; ++i) {
        }
        handle->leaveCall();
    }
    endCall();
}

void HidapiPort::wake()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wakePending = true;
    if (m_writer)
        m_writer->notify();
}
