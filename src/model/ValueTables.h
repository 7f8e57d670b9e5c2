#pragma once

#include <QString>

#include <array>

constexpr int kFreqPoints = 241;
constexpr int kQEntries = 296;
constexpr int kCrossFreqs = 54;
constexpr int kBWIndexMax = kQEntries - 1;
constexpr int kFreqMinHz = 20;
constexpr int kFreqMaxHz = 20000;

extern const std::array<double, kFreqPoints> g_dFreqTable;
extern const std::array<double, kQEntries> g_dQTable;
extern const std::array<int, kCrossFreqs> g_nCrossFreqTable;
extern const double g_dDelayStep;   // ms per delay code: one sample at 96 kHz

int FindFreqIndex(double hz);
// Index of the first crossover entry at or above hz; a frequency past the
// list's end finds its last entry.
int FindCrossFreqIndex(int hz);

// The Q of a bandwidth index; an index past the table (a device or file byte)
// reads as the last entry.
double BWIndexToQ(int index);
int QValueToBWIndex(double q);
double GainCodeToDB(int code);

double RoundToDecimals(double x, int count);
double TextToDouble(const QString &text);
bool IsInfinity(double value);
bool IsNaN(double value);

bool IsEQNotFlat(int index, int kind);
bool IsBackupEQNotFlat(int index, int kind);
constexpr int kEQKindOutput = 4;

constexpr double kMetersToInches = 3.2808 * 12;

// Delay of output ch in display unit 4 (ms), 5 (cm) or 6 (inch).
double DelayToUnit(int ch, int unit);
// The speed of sound at the configured air temperature, m/s.
double SpeedOfSound();
// Milliseconds of a delay code; the full-scale code is exactly 20 ms.
double DelayCodeToMs(int code);

// Coordinate maps of the response graph: +12 dB at the top, -12 dB at the
// bottom, 20 Hz to 20 kHz over three decades.
int GainToYPos(double dB, int height);
float GainToYPosF(double dB, int height);
double YPosToGain(int y, int height);
int FreqToXPos(double hz, int width);
float FreqToXPosF(double hz, int width);
int XPosToFreq(int x, int width);
