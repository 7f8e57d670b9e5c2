/*
 * Holds a non-blocking exclusive flock on a file through the descriptor m_fd, which is -1 when no
 * lock is held. acquire releases any held lock first and retries calls cut short by EINTR. It
 * fails when the open fails or another descriptor holds the lock.
 */
#include "platform/ExclusiveLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

ExclusiveLock::~ExclusiveLock()
{
    release();
}

bool ExclusiveLock::acquire(const QString &path)
{
    release();
    const QByteArray native = QFile::encodeName(path);
    // Non-blocking open: a device node must never hang the caller here.
    int fd = -1;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    int rc = -1;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    // On failure the descriptor is closed, so m_fd stays -1.
    if (rc != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void ExclusiveLock::release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}
