/*
 * Scales a millisecond time by g_fTimeScale, keeping any positive time at least 1 ms.
 */
#include "model/TimeScale.h"

#include <QtGlobal>

double g_fTimeScale = 1.0;

int ScaledMs(int ms)
{
    if (ms <= 0)
        return 0;
    return qMax(1, int(ms * g_fTimeScale));
}
