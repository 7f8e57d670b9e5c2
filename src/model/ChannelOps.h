#pragma once

#include "model/Records.h"

#include <QString>

// Channel copy and clipboard of the copy/paste actions.
// Mute, phase and the flag byte travel too unless keepSwitches is set.
void CopyOutputChannel(int from, int to, bool keepSwitches);
void CopyInputRecord(MusicData &to, const MusicData &from);
void CopyOutputToClipboard(int ch);
void PasteOutputFromClipboard(int ch);
void CopyInputToClipboard();
void PasteInputFromClipboard();

void SetChannelGainZero(int ch);
// A band frequency held between the frequencies of its neighbours.
int ClampBandFreq(int ch, int band, int hz);
double QValueOfIndex(int index);

QString Md5Hex(const QString &text);
// Appends one line to the serial-number log; nothing happens when the file
// cannot be opened.
void AppendSerialLine(const QString &path, const QString &line);
