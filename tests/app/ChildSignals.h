#pragma once

// Signals to a child process as the close signal tests send them.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <signal.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

namespace ChildSignals {

// When the second signal of a burst leaves, after the first.
enum class Then {
    AtOnce,
    AfterOneMs,
    // Once the child has taken the first: the second then meets a close
    // that has begun, and cannot merge with the first while both wait.
    OnceTaken,
};

// A child process that leads its own process group, as `timeout` makes its
// command do: a signal to the group then reaches the child and not the test.
class OwnGroupProcess : public QProcess
{
protected:
    void setupChildProcess() override { ::setpgid(0, 0); }
};

// Whether a signal sent to the process still waits to be taken (Linux).
inline bool Pending(qint64 pid, int signalNumber)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("ShdPnd:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signalNumber - 1)) & 1;
    }
    return false;
}

// Sends `first` to the process and then, unless `second` is 0, `second` to
// the process or its group. False when a signal could not be sent or the
// first was not taken within waitMs.
inline bool SendBurst(qint64 pid, int first, int second, bool secondToGroup, Then then, int waitMs)
{
    if (::kill(pid_t(pid), first) != 0)
        return false;
    if (second == 0)
        return true;
    if (then == Then::AfterOneMs) {
        const struct timespec pause = {0, 1000 * 1000};
        nanosleep(&pause, nullptr);
    } else if (then == Then::OnceTaken && !QTest::qWaitFor([&] { return !Pending(pid, first); }, waitMs)) {
        return false;
    }
    return ::kill(secondToGroup ? -pid_t(pid) : pid_t(pid), second) == 0;
}

} // namespace ChildSignals
