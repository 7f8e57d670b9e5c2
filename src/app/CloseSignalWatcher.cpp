#include "app/CloseSignalWatcher.h"

#include "model/LogCategories.h"

#include <QSocketNotifier>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX
namespace {
constexpr int kWatchedSignals[] = {SIGTERM, SIGINT};

// Written before the handlers are installed and only read by them.
int s_nWriteFd = -1;
int s_nReadFd = -1;

// Async-signal-safe: one write to a non-blocking socket, errno kept.
void OnCloseSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    const ssize_t written = ::write(s_nWriteFd, &byte, 1);
    (void)written;
    errno = savedErrno;
}

void SetHandler(int signalNumber, void (*handler)(int), int flags)
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signalNumber, &action, nullptr);
}
} // namespace
#endif

CloseSignalWatcher::CloseSignalWatcher(QObject *parent)
    : QObject(parent)
{
#ifdef Q_OS_UNIX
    if (s_nReadFd >= 0)
        return;
    int fds[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) {
        qCWarning(lcApp, "close signals: no socket pair (%s); SIGTERM ends the program at once", strerror(errno));
        return;
    }
    s_nReadFd = fds[0];
    s_nWriteFd = fds[1];
    m_pNotifier = new QSocketNotifier(s_nReadFd, QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CloseSignalWatcher::readSignals);
    for (int signalNumber : kWatchedSignals)
        SetHandler(signalNumber, OnCloseSignal, SA_RESTART | SA_RESETHAND);
#endif
}

CloseSignalWatcher::~CloseSignalWatcher()
{
#ifdef Q_OS_UNIX
    if (!m_pNotifier)
        return;
    for (int signalNumber : kWatchedSignals)
        SetHandler(signalNumber, SIG_DFL, 0);
    delete m_pNotifier;
    m_pNotifier = nullptr;
    ::close(s_nReadFd);
    ::close(s_nWriteFd);
    s_nReadFd = s_nWriteFd = -1;
#endif
}

void CloseSignalWatcher::readSignals()
{
#ifdef Q_OS_UNIX
    unsigned char bytes[16];
    ssize_t n = 0;
    while ((n = ::read(s_nReadFd, bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < n; ++i)
            emit closeRequested(bytes[i]);
    }
#endif
}
