#pragma once

#include <QString>

// The delay of output ch in display unit 4 (ms), 5 (cm) or 6 (inch) as the
// delay widgets write it: milliseconds with three decimals, distances with up
// to six significant digits. The caller holds g_ImageMutex.
QString DelayText(int ch, int unit);
