#include "platform/CloseSignalMask.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <csignal>
#include <pthread.h>

namespace {
void SetCloseSignalMask(int how)
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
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
