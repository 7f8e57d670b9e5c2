#pragma once

#include <QtGlobal>

// Time as the protocol worker sees it: a monotonic clock and a sleep. Tests
// give the worker a virtual clock so the link's time limits run in virtual time.
class DeviceClock
{
public:
    virtual ~DeviceClock() = default;
    virtual qint64 nowUs() = 0;
    virtual void sleepMs(int ms) = 0;

    qint64 elapsedMsSince(qint64 startUs) { return (nowUs() - startUs) / 1000; }
};
