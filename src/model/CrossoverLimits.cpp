/*
 * Picks the high-pass or the low-pass half of an HLPData by a flag, and clamps a requested
 * crossover corner so that the two filters of one channel never cross.
 */
#include "model/CrossoverLimits.h"

#include "model/ValueTables.h"

#include <algorithm>

quint16 &HLPFreq(HLPData &hlp, bool high)
{
    return high ? hlp.nHiFreq : hlp.nLoFreq;
}

int HLPFreq(const HLPData &hlp, bool high)
{
    return high ? hlp.nHiFreq : hlp.nLoFreq;
}

quint8 &HLPType(HLPData &hlp, bool high)
{
    return high ? hlp.nHiType : hlp.nLoType;
}

int HLPType(const HLPData &hlp, bool high)
{
    return high ? hlp.nHiType : hlp.nLoType;
}

quint8 &HLPSlope(HLPData &hlp, bool high)
{
    return high ? hlp.nHiOct : hlp.nLoOct;
}

int HLPSlope(const HLPData &hlp, bool high)
{
    return high ? hlp.nHiOct : hlp.nLoOct;
}

// Example: with the low-pass at 5000 Hz, a high-pass request of 8000 gives 5000. With the
// high-pass at 300 Hz, a low-pass request of 100 gives 300.
int LimitCrossFreq(const HLPData &hlp, bool high, int hz)
{
    if (high)
        return std::min<int>(qBound(kFreqMinHz, hz, kFreqMaxHz), hlp.nLoFreq);
    return std::max<int>(std::min(hz, kFreqMaxHz), std::max<int>(kFreqMinHz, hlp.nHiFreq));
}
