#pragma once

#include "model/Records.h"

#include <QtGlobal>

// The corner, type and slope of one of a channel's two crossover filters:
// the high-pass (high) or the low-pass.
quint16 &HLPFreq(HLPData &hlp, bool high);
int HLPFreq(const HLPData &hlp, bool high);
quint8 &HLPType(HLPData &hlp, bool high);
int HLPType(const HLPData &hlp, bool high);
quint8 &HLPSlope(HLPData &hlp, bool high);
int HLPSlope(const HLPData &hlp, bool high);

// The corner a filter may take in its own channel: a high-pass inside 20 Hz up
// to the channel's own low-pass, a low-pass inside the channel's high-pass (at
// least 20 Hz) up to 20 kHz. Every crossover editor holds the edited channel
// and each of its link followers to this.
int LimitCrossFreq(const HLPData &hlp, bool high, int hz);
