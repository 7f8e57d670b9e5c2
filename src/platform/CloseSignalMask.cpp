/*
 * Builds a set holding the close signals and applies it to the calling thread's mask with
 * pthread_sigmask: blocking them, unblocking them or, in the guard, blocking them while the
 * previous mask is saved. Off Unix every function is empty.
 */
#include "platform/CloseSignalMask.h"

#ifdef Q_OS_UNIX
#include <pthread.h>

namespace {
void SetCloseSignalMask(int how, sigset_t *saved = nullptr)
{
    sigset_t closeSignals;
    sigemptyset(&closeSignals);
    for (int signalNumber : kCloseSignals)
        sigaddset(&closeSignals, signalNumber);
    pthread_sigmask(how, &closeSignals, saved);
}
} // namespace

void BlockCloseSignals()
{
    SetCloseSignalMask(SIG_BLOCK);
}

void UnblockCloseSignals()
{
    SetCloseSignalMask(SIG_UNBLOCK);
}

CloseSignalsBlocked::CloseSignalsBlocked()
{
    SetCloseSignalMask(SIG_BLOCK, &m_saved);
}

CloseSignalsBlocked::~CloseSignalsBlocked()
{
    // SIG_SETMASK restores the saved mask whole, so a signal already blocked before the guard
    // stays blocked.
    pthread_sigmask(SIG_SETMASK, &m_saved, nullptr);
}
#else
void BlockCloseSignals() {}
void UnblockCloseSignals() {}
CloseSignalsBlocked::CloseSignalsBlocked() {}
CloseSignalsBlocked::~CloseSignalsBlocked() {}
#endif
