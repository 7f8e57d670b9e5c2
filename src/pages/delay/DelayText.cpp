/*
 * Formats one output channel's delay for display: milliseconds with three fixed decimals, so 1.5
 * gives 1.500, and distances with six significant digits.
 */
#include "pages/delay/DelayText.h"

#include "model/Model.h"

namespace {
constexpr int kMsDecimals = 3;
constexpr int kDistanceDigits = 6;
} // namespace

QString DelayText(int ch, int unit)
{
    const double value = DelayToUnit(ch, unit);
    return unit == DELAY_UNIT_MS ? QString::number(value, 'f', kMsDecimals)
                                 : QString::number(value, 'g', kDistanceDigits);
}
