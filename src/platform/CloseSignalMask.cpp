#include "platform/CloseSignalMask.h"

#ifdef Q_OS_UNIX
#include <pthread.h>

namespace {
void SetCloseSignalMask(int how)
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int signalNumber : kCloseSignals)
        sigaddset(&signals, signalNumber);
    pthread_sigmask(how, &signals, nullptr);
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
#else
void BlockCloseSignals() {}
void UnblockCloseSignals() {}
#endif
