#pragma once

// SIGTERM and SIGINT ask the program to close, and the main thread takes
// them (the close signal watcher's handler runs there). Taken on another
// thread, a signal would cut that thread's system call short: a port read
// would fail as if the device had gone, and the link would end with a
// notice in the middle of the close.
//
// A thread starts with the mask of the thread that starts it. So the main
// thread blocks them before it starts any thread (Qt's own included) and
// takes them once the watcher is in place; the program's threads that start
// after that are started with them blocked (CloseSignalsBlocked), so none
// can take one before its first instruction. Qt starts threads of its pool later on
// as well (for large picture conversions); they make no port calls, and one
// that takes a signal while the main thread is inside the handler handles
// it as the main thread would. Idle where these signals do not exist.

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <csignal>

constexpr int kCloseSignals[] = {SIGTERM, SIGINT};
#endif

// In the calling thread; a thread it starts from now on inherits the block.
// A signal sent meanwhile waits until a thread takes them again.
void BlockCloseSignals();
// In the calling thread.
void UnblockCloseSignals();

// Blocks them in the calling thread while it lives, so that a thread started
// meanwhile is born blocking them; then the calling thread's mask is as it was.
class CloseSignalsBlocked
{
public:
    CloseSignalsBlocked();
    ~CloseSignalsBlocked();
    CloseSignalsBlocked(const CloseSignalsBlocked &) = delete;
    CloseSignalsBlocked &operator=(const CloseSignalsBlocked &) = delete;

private:
#ifdef Q_OS_UNIX
    sigset_t m_saved;
#endif
};
