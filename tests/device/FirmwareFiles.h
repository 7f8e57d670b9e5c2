#pragma once

#include <QByteArray>
#include <QString>

class QTemporaryDir;

// Firmware files synthesised for the tests: filler bytes that never spell a
// marker, with the markers put where a case needs them.
namespace FirmwareFiles {

constexpr int kLarge = 0x40004;

// size bytes with the high bit set (no marker letter), varied by seed.
QByteArray Filler(int size, int seed = 1);
// file with the four marker characters written at offset at.
QByteArray Put(QByteArray file, int at, const char *marker);

// The usual kinds, each starting with its first marker.
QByteArray MCUOnly(int size, char family = 'D');
QByteArray DSPOnly(int size = kLarge, char family = 'W');
// A large file: DSP image, MCU image from 0x40008, panel marker at panelAt (or none).
QByteArray DSPAndMCU(int size, int panelAt = -1, char family = 'W');
// A small file: MCU image from 4 up to the panel marker at panelAt.
QByteArray MCUAndPanel(int size, int panelAt, char family = 'D');
QByteArray PanelOnly(int size, int panelAt, char family = 'D');

// XOR of 0x12 and file bytes first..last, inclusive: an image sum in file offsets.
int SumOfSpan(const QByteArray &file, int first, int last);

// Writes bytes as the file name in dir, replacing what was there; its path.
QString WriteFile(const QTemporaryDir &dir, const QByteArray &bytes, const QString &name = QStringLiteral("fw.bin"));

}   // namespace FirmwareFiles
