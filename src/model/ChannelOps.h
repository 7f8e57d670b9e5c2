#pragma once

#include "model/ParamImage.h"
#include "model/Records.h"

#include <QList>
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

// Moves one field of every output link follower of ch by delta, each held
// inside min..max, and returns the followers. The caller holds g_ImageMutex.
template <typename T>
QList<int> MoveLinkFollowers(int ch, T OutputData::*field, int delta, int min, int max)
{
    QList<int> moved;
    for (int i = 0; i < kOutputChannels; ++i) {
        if (!IsLinkFollower(i, ch))
            continue;
        OutputData &rec = g_CurGroup.output[i];
        rec.*field = T(qBound(min, int(rec.*field) + delta, max));
        moved << i;
    }
    return moved;
}

QString Md5Hex(const QString &text);
// Appends one line to the serial-number log; nothing happens when the file
// cannot be opened.
void AppendSerialLine(const QString &path, const QString &line);
