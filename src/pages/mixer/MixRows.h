#pragma once

#include <QString>

// The rows of the mixer: every row edits one fixed byte of a channel's nMix.
// Rows 0..11 are the high-level inputs, then low-level left and right,
// optical/coaxial left and right, Bluetooth left and right.
constexpr int kMixRows = 18;

// The nMix byte a row edits.
int MixRowByte(int row);

// High-level inputs 11/12 and the low-level pair are never usable together:
// with ten high-level inputs (nHiNum 0) the rows of high-level 11 and 12 are
// covered, with twelve (any other value) the low-level rows.
int FirstMaskedMixRow(int hiNum);
bool IsMaskedMixRow(int row, int hiNum);

// The translated name of a row in the context of the page (labels) or of a
// column (cell tool tips).
QString MixRowName(int row);
QString MixRowToolTip(int row);
