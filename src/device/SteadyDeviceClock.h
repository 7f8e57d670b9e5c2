#pragma once

#include "device/DeviceClock.h"

#include <QElapsedTimer>

// The real clock: monotonic, unaffected by changes of the wall time.
class SteadyDeviceClock : public DeviceClock
{
public:
    SteadyDeviceClock();
    qint64 nowUs() override;
    void sleepMs(int ms) override;

    static SteadyDeviceClock *instance();

private:
    QElapsedTimer m_timer;
};
