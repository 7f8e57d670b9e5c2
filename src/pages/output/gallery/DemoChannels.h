#pragma once

#include "model/ParamImage.h"

// A few boosts and cuts, a steep high-pass and a gentle low-pass on channel 0,
// and another shape on channel 3 to show beside it: what the gallery sheets
// and the screen scenes show of the equaliser. Callers that share the image
// with a running worker hold its lock.
inline void ShapeDemoChannels()
{
    const int gains[][2] = {{3, 660}, {8, 540}, {12, 630}, {17, 690}, {22, 560}, {27, 650}};
    for (const auto &g : gains)
        g_CurGroup.output[0].eq[g[0]].nGain = quint16(g[1]);
    g_CurGroup.output[0].hlp = HLPData{60, 0, 5, 12000, 1, 1};
    for (int b = 0; b < kOutputBands; ++b)
        g_CurGroup.output[3].eq[b].nGain = quint16(600 + ((b * 7) % 9 - 4) * 12);
}
