/*
 * XORs each byte with the low eight bits of its offset inside its block, so a second call restores
 * the bytes; the QByteArray overload forwards its buffer.
 */
#include "presets/PresetFileMask.h"

namespace {
constexpr unsigned kLowByteMask = 0xFFu;
}

void PresetFileMask(char *data, int size, int blockSize)
{
    if (data == nullptr || size <= 0)
        return;
    if (blockSize <= 0)
        blockSize = size;
    for (int blockStart = 0; blockStart < size; blockStart += blockSize) {
        // A short last block ends at size: 70000 bytes form blocks starting at 0, 32768 and 65536.
        const int blockEnd = (size - blockStart < blockSize) ? size : blockStart + blockSize;
        for (int i = blockStart; i < blockEnd; ++i) {
            const unsigned key = unsigned(i - blockStart) & kLowByteMask;
            data[i] = char(static_cast<unsigned char>(data[i]) ^ key);
        }
    }
}

void PresetFileMask(QByteArray &bytes, int blockSize)
{
    if (bytes.isEmpty())
        return;
    PresetFileMask(bytes.data(), bytes.size(), blockSize);
}
