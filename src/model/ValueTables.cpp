/*
 * Holds the lookup tables for EQ frequency, bandwidth Q and crossover points, and converts between
 * device codes, display values and response-graph coordinates. The Q table is computed during
 * static initialisation. The other tables are literals in ascending order, which the search
 * functions depend on. The EQ-flatness checks read the current group or the bypass backup. The
 * delay conversions read the current group's delay codes and the configured temperature. None of
 * these functions lock; DelayArrowWidget takes g_ImageMutex around its DelayText calls.
 */
#include "model/ValueTables.h"

#include "model/ParamImage.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// Ascending order is required, since FindFreqIndex compares each entry only with its lower
// neighbour.
const std::array<double, kFreqPoints> g_dFreqTable = {
    19.7, 20.3, 20.9, 21.5, 22.1, 22.7, 23.4, 24.1, 24.8, 25.5, 26.3, 27.0, 27.8, 28.7, 29.5, 30.4,
    31.3, 32.2, 33.1, 34.1, 35.1, 36.1, 37.2, 38.3,
    39.4, 40.5, 41.7, 42.9, 44.2, 45.5, 46.8, 48.2, 49.6, 51.1, 52.6, 54.1, 55.7, 57.3, 59.0, 60.7,
    62.5, 64.3, 66.2, 68.2, 70.2, 72.2, 74.3, 76.5,
    78.7, 81.1, 83.4, 85.9, 88.4, 91.0, 93.6, 96.4, 99.2, 102, 105, 108, 111, 115, 118, 121,
    125, 129, 132, 136, 140, 144, 149, 153,
    158, 162, 167, 172, 179, 182, 187, 193, 198, 204, 210, 216, 223, 229, 236, 243,
    250, 257, 265, 273, 281, 289, 297, 306,
    315, 324, 334, 344, 354, 364, 375, 386, 397, 409, 420, 433, 445, 459, 472, 486,
    500, 515, 530, 545, 561, 578, 595, 612,
    630, 648, 667, 687, 707, 728, 749, 771, 794, 817, 841, 866, 891, 917, 944, 972,
    1000, 1030, 1060, 1090, 1123, 1155, 1190, 1224,
    1260, 1297, 1335, 1374, 1414, 1456, 1498, 1542, 1587, 1634, 1682, 1731, 1782, 1834, 1888, 1943,
    2000, 2059, 2119, 2181, 2245, 2311, 2378, 2448,
    2520, 2594, 2670, 2748, 2828, 2911, 2997, 3084, 3175, 3268, 3364, 3462, 3564, 3668, 3776, 3886,
    4000, 4117, 4238, 4362, 4490, 4621, 4757, 4896,
    5000, 5187, 5339, 5496, 5657, 5823, 5993, 6169, 6350, 6536, 6727, 6924, 7127, 7336, 7551, 7772,
    8000, 8234, 8476, 8724, 8980, 9243, 9514, 9792,
    10079, 10374, 10679, 10992, 11314, 11645, 11987, 12338, 12699, 13071, 13454, 13849, 14254, 14672,
    15102, 15545, 16000, 16469, 16951, 17448, 17959, 18486, 19027, 19585,
    20000,
};

namespace {

constexpr double kBWOctavesFirst = 0.05;
constexpr double kBWOctavesStep = 0.01;

std::array<double, kQEntries> makeQTable()
{
    std::array<double, kQEntries> table{};
    for (int i = 0; i < kQEntries; ++i) {
        // Bandwidth starts at 0.05 octave and grows 0.01 per index, so index 295 is 3 octaves.
        const double octaves = kBWOctavesFirst + kBWOctavesStep * i;
        const double ratio = std::pow(2.0, octaves);
        // Q = sqrt(2^N) / (2^N - 1), rounded to three decimals. Index 0 gives about 28.85 and
        // index 295 gives 0.404, so the table falls as the index rises.
        table[i] = std::round(std::sqrt(ratio) / (ratio - 1.0) * 1000.0) / 1000.0;
    }
    return table;
}

template <std::size_t N>
bool bandsFlat(const EQData (&bands)[N])
{
    for (const EQData &band : bands)
        if (band.nGain != kGainCodeZeroDB)
            return false;
    return true;
}

bool isFlat(const GroupData &group, int index, int kind)
{
    // For output EQ an invalid channel counts as flat. Every other kind checks the music EQ and
    // ignores index.
    if (kind == kEQKindOutput)
        return !IsValidChannel(index) || bandsFlat(group.output[index].eq);
    return bandsFlat(group.music.eq);
}

constexpr long double kDigitNudge = 1e-6L;

double roundHalfUp(double x)
{
    // Halves round toward +infinity: 2.5 gives 3 and -2.5 gives -2.
    return std::floor(x + 0.5);
}

} // namespace

const std::array<double, kQEntries> g_dQTable = makeQTable();

const std::array<int, kCrossFreqs> g_nCrossFreqTable = {
    20, 23, 27, 32, 37, 42, 50, 55, 63, 71, 76, 80, 90, 100, 125, 140, 160, 180,
    200, 250, 289, 315, 375, 400, 450, 500, 550, 630, 710, 800, 900, 1000, 1250, 1600,
    2000, 2250, 2500, 3000, 3150, 3500, 4000, 4500, 5000, 5500, 6300, 7100, 8000, 9000,
    10000, 12500, 13500, 16000, 18000, 20000,
};

const double g_dDelayStep = 1.0 / 96.0;

int FindFreqIndex(double hz)
{
    // Returns the nearest entry; a tie goes to the upper one. 20.1 Hz lies 0.2 below 20.3 and 0.4
    // above 19.7, so it gives index 1. Anything above 20000 gives the last index.
    if (g_dFreqTable[0] >= hz)
        return 0;
    for (int i = 1; i < kFreqPoints; ++i) {
        if (g_dFreqTable[i] < hz)
            continue;
        const double up = g_dFreqTable[i] - hz;
        const double down = hz - g_dFreqTable[i - 1];
        return up > down ? i - 1 : i;
    }
    return kFreqPoints - 1;
}

int FindCrossFreqIndex(int hz)
{
    // 24 Hz finds 27 (index 2), and 20 or below finds index 0.
    for (int i = 0; i < kCrossFreqs; ++i)
        if (g_nCrossFreqTable[i] >= hz)
            return i;
    return kCrossFreqs - 1;
}

double BWIndexToQ(int index)
{
    if (index < 0)
        index = 0;
    if (index > kBWIndexMax)
        index = kBWIndexMax;
    return g_dQTable[index];
}

int QValueToBWIndex(double q)
{
    // The table is descending, so this is the first index whose Q is at or below q. A q under
    // every entry gives the last index.
    if (q >= g_dQTable[0])
        return 0;
    for (int i = 1; i < kBWIndexMax; ++i)
        if (q >= g_dQTable[i])
            return i;
    return kBWIndexMax;
}

double GainCodeToDB(int code)
{
    // A code 35 above the zero-dB code reads as +3.5 dB.
    return (code - kGainCodeZeroDB) / 10.0;
}

double RoundToDecimals(double x, int count)
{
    // One more digit than requested is kept, so that its value decides rounding. For 1.2345 with
    // count 3 the scaled value is 12345: the last digit 5 is dropped and 10 added, giving 12350,
    // which is 1.235.
    const int n = (count < 0 ? 0 : count) + 1;
    long double scaled = x;
    for (int i = 0; i < n; ++i)
        scaled *= 10;
    // 1.2345 is stored as 1.23449999...; without the nudge its last digit
    // would read 4 and the half would round down.
    scaled += scaled >= 0 ? kDigitNudge : -kDigitNudge;
    const auto v = static_cast<std::int32_t>(scaled);
    const std::int32_t d = v - 10 * (v / 10);
    std::int64_t rounded = std::int64_t(v) - d + (d > 4 ? 10 : 0);
    long double out = rounded;
    for (int i = 0; i < n; ++i)
        out /= 10;
    return double(out);
}

double TextToDouble(const QString &text)
{
    // Only digits, '.' and '-' are kept, so "12.5 ms" reads 12.5. A leftover such as "1-2" fails
    // to parse and reads 0.
    static const QString kKept = QStringLiteral("0123456789.-");
    QString kept;
    for (const QChar c : text)
        if (kKept.contains(c))
            kept.append(c);
    if (kept.isEmpty())
        return 0;
    bool ok = false;
    const double value = kept.toDouble(&ok);   // QString::toDouble is C-locale
    return ok ? value : 0;
}

bool IsInfinity(double value)
{
    static const double kPositive = std::numeric_limits<double>::infinity();
    static const double kNegative = -kPositive;
    // The bit patterns are compared, so only exact +inf or -inf match.
    return std::memcmp(&value, &kPositive, sizeof value) == 0
        || std::memcmp(&value, &kNegative, sizeof value) == 0;
}

bool IsNaN(double value)
{
    // NaN is the only value unequal to itself.
    return value != value;
}

bool IsEQNotFlat(int index, int kind)
{
    return !isFlat(g_CurGroup, index, kind);
}

bool IsBackupEQNotFlat(int index, int kind)
{
    return !isFlat(g_EQBypassGroup, index, kind);
}

double SpeedOfSound()
{
    // The stored temperature is offset by 50: a stored 70 gives 331 + 0.6 x 20 = 343 m/s.
    return 331.0 + 0.6 * (g_nTemperature - 50);
}

double DelayCodeToMs(int code)
{
    return code == kDelayMax ? 20.0 : code * g_dDelayStep;
}

double DelayToUnit(int ch, int unit)
{
    if (!IsValidChannel(ch))
        return 0;
    const double ms = DelayCodeToMs(g_CurGroup.output[ch].nDelay);
    // At 343 m/s, code 96 (1 ms) is 0.343 m, so 34 cm.
    const double meters = ms * SpeedOfSound() / 1000.0;
    switch (unit) {
    case DELAY_UNIT_MS: return RoundToDecimals(ms, 3);
    case DELAY_UNIT_CM: return roundHalfUp(meters * 100.0);
    case DELAY_UNIT_INCH: return roundHalfUp(meters * kMetersToInches);
    default: return 0;
    }
}

int GainToYPos(double dB, int height)
{
    // height/24 pixels per dB, with +12 dB at y 0. For height 240, 3 dB maps to 90; the +0.5
    // rounds to the nearest pixel.
    return int((height / 24.0) * (12.0 - dB) + 0.5);
}

float GainToYPosF(double dB, int height)
{
    return float((height / 24.0) * (12.0 - dB));
}

double YPosToGain(int y, int height)
{
    if (height <= 0)
        return 0;
    const double g = 12.0 - (y * 24.0) / height;
    // The result is pushed half a dB away from zero: y 90 of 240 gives 3.5.
    return g > 0 ? g + 0.5 : g - 0.5;
}

int FreqToXPos(double hz, int width)
{
    if (hz <= 0)
        hz = kFreqMinHz;
    // width/3 pixels per decade, using integer division. For width 300, 2000 Hz maps to 200. Zero
    // or negative frequencies map as 20 Hz, to x 0.
    return int(std::log10(hz / 20.0) * (width / 3));
}

float FreqToXPosF(double hz, int width)
{
    if (hz <= 0)
        hz = kFreqMinHz;
    // Same map with floating output, shifted 2 pixels right.
    return float(std::log10(hz / 20.0) * (width / 3) + 2);
}

int XPosToFreq(int x, int width)
{
    // Below 3 pixels there is no decade width to divide by.
    if (width < 3)
        return kFreqMinHz;
    // Inverse of the map with a floating decade width, clamped to 20..20000 Hz.
    const double f = 20.0 * std::pow(10.0, x / (width / 3.0));
    if (f > kFreqMaxHz)
        return kFreqMaxHz;
    if (f < kFreqMinHz)
        return kFreqMinHz;
    return int(f);
}
