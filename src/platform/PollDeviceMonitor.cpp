/*
 * Reports device arrivals and removals by running the given enumeration again, on a timer or
 * through explicit poll() calls, and comparing each result with the previous one.
 */
#include "platform/PollDeviceMonitor.h"

PollDeviceMonitor::PollDeviceMonitor(EnumerateFn enumeratePaths, int intervalMs, QObject *parent)
    : DeviceMonitor(parent)
    , m_enumerate(std::move(enumeratePaths))
{
    m_known = m_enumerate();
    if (intervalMs > 0) {
        connect(&m_timer, &QTimer::timeout, this, &PollDeviceMonitor::poll);
        m_timer.start(intervalMs);
    }
}

void PollDeviceMonitor::poll()
{
    const QStringList now = m_enumerate();
    // m_known is updated before any signal is emitted, so a slot that calls poll() again compares
    // against the current list.
    const QStringList before = m_known;
    m_known = now;
    for (const QString &path : before) {
        if (!now.contains(path))
            emit removed(path);
    }
    for (const QString &path : now) {
        if (!before.contains(path))
            emit arrived(path);
    }
}
