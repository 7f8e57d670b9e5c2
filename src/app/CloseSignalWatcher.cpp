#include "app/CloseSignalWatcher.h"

#include "model/LogCategories.h"
#include "platform/CloseSignalMask.h"

#include <QSocketNotifier>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <atomic>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <ctime>
#include <sys/socket.h>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX
namespace {
constexpr long long kNsPerMs = 1000000;

// Written before the handlers are installed and only read by them.
int s_nWriteFd = -1;
int s_nReadFd = -1;
long long s_nGraceNs = 0;
// When the first close signal came (monotonic ns), 0 before. Where other
// threads do not block the signals (a test's own process), they may be
// handled on several threads at once, so the first one is settled by a
// compare and swap; a lock-free atomic is safe in a handler.
std::atomic<long long> s_nFirstSignalNs{0};
static_assert(std::atomic<long long>::is_always_lock_free, "the signal handler needs a lock-free clock stamp");

long long MonotonicNs()
{
    struct timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Never 0, which stands for "no signal yet".
    return qMax(1LL, static_cast<long long>(now.tv_sec) * 1000 * kNsPerMs + now.tv_nsec);
}

void SetHandler(int signalNumber, void (*handler)(int), int flags)
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (int watched : kCloseSignals)
        sigaddset(&action.sa_mask, watched);
    action.sa_flags = flags;
    sigaction(signalNumber, &action, nullptr);
}

// Async-signal-safe throughout: clock_gettime, write, sigaction and raise.
void OnCloseSignal(int signalNumber)
{
    const int savedErrno = errno;
    const long long now = MonotonicNs();
    long long first = 0;
    if (s_nFirstSignalNs.compare_exchange_strong(first, now)) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        const ssize_t written = ::write(s_nWriteFd, &byte, 1);
        (void)written;
    } else if (now - first >= s_nGraceNs) {
        // The signal stays blocked until this handler returns; then the
        // default action ends the program.
        SetHandler(signalNumber, SIG_DFL, 0);
        raise(signalNumber);
    }
    errno = savedErrno;
}
} // namespace
#endif

CloseSignalWatcher::CloseSignalWatcher(int graceMs, QObject *parent)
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
    s_nGraceNs = qMax(0, graceMs) * kNsPerMs;
    s_nFirstSignalNs.store(0);
    m_pNotifier = new QSocketNotifier(s_nReadFd, QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CloseSignalWatcher::readSignals);
    for (int signalNumber : kCloseSignals)
        SetHandler(signalNumber, OnCloseSignal, SA_RESTART);
    // Sent before now, they have waited for the handler; from here on this
    // thread takes them, and every other thread blocks them.
    UnblockCloseSignals();
#else
    Q_UNUSED(graceMs)
#endif
}

CloseSignalWatcher::~CloseSignalWatcher()
{
#ifdef Q_OS_UNIX
    if (!m_pNotifier)
        return;
    for (int signalNumber : kCloseSignals)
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
