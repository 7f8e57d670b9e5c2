// A stand-in program for the close signal tests: a CloseSignalWatcher whose
// close sequence lasts until the test writes a line to stdin, so the test
// decides whether a later signal meets a close that still runs.
//
// Usage: close_signal_child <grace ms>. Says on stdout "ready" once the
// handlers are in place, "closing <signal>" for each close request and
// "grace over" once the grace after the first request has passed; exits 0
// when the close is let finish.
#include "app/CloseSignalWatcher.h"
#include "platform/CloseSignalMask.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {
void Say(const char *text, int number = -1)
{
    if (number >= 0)
        std::printf("%s %d\n", text, number);
    else
        std::printf("%s\n", text);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    // As the program does: blocked until the watcher takes them on this thread.
    BlockCloseSignals();
    QCoreApplication app(argc, argv);
    const int graceMs = argc > 1 ? QByteArray(argv[1]).toInt() : CloseSignalWatcher::kDefaultGraceMs;
    CloseSignalWatcher watcher(graceMs);
    QObject::connect(&watcher, &CloseSignalWatcher::closeRequested, &app, [graceMs](int signalNumber) {
        Say("closing", signalNumber);
        // A precise timer never fires early; the request is read after the
        // handler took its time, so the grace is over by then.
        QTimer::singleShot(graceMs + 1, Qt::PreciseTimer, [] { Say("grace over"); });
    });
    QSocketNotifier finish(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&finish, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    Say(watcher.isActive() ? "ready" : "inactive");
    return app.exec();
}
