#pragma once

#include <QByteArray>

// Preset files are stored with a position-dependent XOR scramble: inside each
// block every byte is XORed with the low 8 bits of its position in the block.
// The same call masks and unmasks.
constexpr int kPresetMaskBlockSize = 32768;

void PresetFileMask(char *data, int size, int blockSize = kPresetMaskBlockSize);
void PresetFileMask(QByteArray &bytes, int blockSize = kPresetMaskBlockSize);
