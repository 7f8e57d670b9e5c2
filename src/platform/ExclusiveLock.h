#pragma once

#include <QString>

// An advisory exclusive lock on a file or device node (flock). hidraw nodes
// can be opened by any number of processes; this lock is how two programs
// (or two ports of one program) agree that only one talks to the device.
// The lock belongs to this object's own descriptor, so a second
// ExclusiveLock on the same node fails even within one process.
class ExclusiveLock
{
public:
    ExclusiveLock() = default;
    ~ExclusiveLock();
    ExclusiveLock(const ExclusiveLock &) = delete;
    ExclusiveLock &operator=(const ExclusiveLock &) = delete;

    // False when someone else holds the lock or the node cannot be opened.
    bool acquire(const QString &path);
    void release();
    bool isHeld() const { return m_fd >= 0; }
    // The descriptor that holds the lock (read-only), -1 when not held.
    int descriptor() const { return m_fd; }

private:
    int m_fd = -1;
};
