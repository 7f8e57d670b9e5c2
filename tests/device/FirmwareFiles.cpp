/*
 * Synthesises firmware files for the tests. Pseudo-random filler with the high bit set never
 * contains an ASCII letter, so a marker (a family character plus a three-letter kind) appears only
 * where Put stamps one. The helpers also compute XOR sums over file spans and write the bytes into
 * a temporary directory.
 */
#include "FirmwareFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace FirmwareFiles {

namespace {
// 'W' with "DSP" gives the four bytes "WDSP".
QByteArray marker(char family, const char *kind)
{
    QByteArray m(1, family);
    m.append(kind);
    return m;
}
}   // namespace

QByteArray Filler(int size, int seed)
{
    QByteArray bytes(size, '\0');
    // Each seed gives its own sequence of bytes, and seed 0 starts the state at zero.
    quint32 x = 0x9E3779B9u * quint32(seed);
    for (int i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        // The top seven bits of the state, ORed with 0x80, give a byte from 0x80 to 0xFF.
        bytes[i] = char(0x80 | (x >> 25));
    }
    return bytes;
}

QByteArray Put(QByteArray file, int at, const char *text)
{
    // The marker's bytes are copied without the terminator and without bounds checks, so at plus
    // the marker length must stay within the file. The argument is a copy, so the caller's array
    // is not touched.
    std::memcpy(file.data() + at, text, std::strlen(text));
    return file;
}

QByteArray MCUOnly(int size, char family)
{
    return Put(Filler(size, 2), 0, marker(family, "MCU").constData());
}

QByteArray DSPOnly(int size, char family)
{
    return Put(Filler(size, 3), 0, marker(family, "DSP").constData());
}

QByteArray DSPAndMCU(int size, int panelAt, char family)
{
    QByteArray file = Put(Filler(size, 4), 0, marker(family, "DSP").constData());
    // The MCU marker may stand anywhere; here in the gap between the images.
    file = Put(file, kLarge, marker(family, "MCU").constData());
    // Both Put calls need their offset plus four bytes within size, so the file must reach at
    // least kLarge + 4.
    if (panelAt >= 0)
        file = Put(file, panelAt, marker(family, "PAN").constData());
    return file;
}

QByteArray MCUAndPanel(int size, int panelAt, char family)
{
    return Put(MCUOnly(size, family), panelAt, marker(family, "PAN").constData());
}

QByteArray PanelOnly(int size, int panelAt, char family)
{
    QByteArray file = Filler(size, 5);
    file[0] = family;   // picks the family, spells nothing
    return Put(file, panelAt, marker(family, "PAN").constData());
}

int SumOfSpan(const QByteArray &file, int first, int last)
{
    // The span is inclusive. When last is below first, the loop does not run and the result is
    // 0x12.
    quint8 sum = 0x12;
    for (int i = first; i <= last; ++i)
        sum ^= quint8(file.at(i));
    return sum;
}

QString WriteFile(const QTemporaryDir &dir, const QByteArray &bytes, const QString &name)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    // If the open fails, nothing is written but the path is still returned.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

}   // namespace FirmwareFiles
