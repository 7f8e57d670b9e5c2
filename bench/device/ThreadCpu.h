#pragma once

#include <QDir>
#include <QFile>
#include <QString>

// Processor time of this process's thread of that name (as top shows it),
// in milliseconds; -1 when there is none. Read from the outside, so the
// thread itself need not be stopped or hooked.
inline double NamedThreadCpuMs(const QString &name)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || QString::fromUtf8(comm.readAll()).trimmed() != name)
            continue;
        // The first field: nanoseconds on a processor.
        QFile schedstat(tasks.filePath(tid + QStringLiteral("/schedstat")));
        if (!schedstat.open(QIODevice::ReadOnly))
            return -1;
        return schedstat.readAll().split(' ').value(0).toLongLong() / 1e6;
    }
    return -1;
}
