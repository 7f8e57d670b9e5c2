#pragma once

// Signals to a child process as the close signal tests send them.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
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

// One thread of a process and whether it blocks a signal (Linux).
struct ThreadMask
{
    qint64 tid = 0;
    QByteArray name;
    bool blocks = false;
};

inline QList<ThreadMask> ThreadMasks(qint64 pid, int signalNumber)
{
    QList<ThreadMask> threads;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(tid + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        ThreadMask thread;
        thread.tid = tid.toLongLong();
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Name:"))
                thread.name = line.mid(5).trimmed();
            else if (line.startsWith("SigBlk:"))
                thread.blocks = (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signalNumber - 1)) & 1;
        }
        threads << thread;
    }
    return threads;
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
