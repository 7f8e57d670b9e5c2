/*
 * Edits channel records of the live group image g_CurGroup: copies from channel to channel, a
 * one-slot clipboard for each record kind, gain reset and band-frequency clamping, plus MD5 and
 * serial-log helpers. Each channel operation first checks its index with IsValidChannel and does
 * nothing on a bad one.
 */
#include "model/ChannelOps.h"

#include "model/ParamImage.h"
#include "model/ValueTables.h"

#include <QCryptographicHash>
#include <QFile>

#include <cstring>

namespace {
// These clipboards live for the whole process; a paste before any copy writes their initial
// static-storage value.
OutputData s_outputClipboard;
MusicData s_inputClipboard;
} // namespace

void CopyOutputChannel(int from, int to, bool keepSwitches)
{
    // A copy of a channel onto itself is refused, as are bad indexes.
    if (!IsValidChannel(from) || !IsValidChannel(to) || from == to)
        return;
    const OutputData &src = g_CurGroup.output[from];
    OutputData &dst = g_CurGroup.output[to];
    // Only EQ bands, gain, EQ mode and crossover always travel; fields not listed here, such as
    // the delay, stay with the target.
    std::memcpy(dst.eq, src.eq, sizeof dst.eq);
    dst.nGain = src.nGain;
    dst.nEQMode = src.nEQMode;
    dst.hlp = src.hlp;
    if (!keepSwitches) {
        dst.bOn = src.bOn;
        dst.nPhase = src.nPhase;
        dst.nFlag = src.nFlag;
    }
}

void CopyInputRecord(MusicData &to, const MusicData &from)
{
    std::memcpy(to.eq, from.eq, sizeof to.eq);
    // Only settings bytes 2 and 3 travel; the target's other settings bytes are kept.
    std::memcpy(to.settings + 2, from.settings + 2, 2);   // the 16-bit field at +82
    to.hlp = from.hlp;
}

void CopyOutputToClipboard(int ch)
{
    if (IsValidChannel(ch))
        s_outputClipboard = g_CurGroup.output[ch];
}

void PasteOutputFromClipboard(int ch)
{
    if (IsValidChannel(ch))
        g_CurGroup.output[ch] = s_outputClipboard;
}

void CopyInputToClipboard()
{
    s_inputClipboard = g_CurGroup.music;
}

void PasteInputFromClipboard()
{
    g_CurGroup.music = s_inputClipboard;
}

void SetChannelGainZero(int ch)
{
    if (IsValidChannel(ch))
        g_CurGroup.output[ch].nGain = kGainCodeZeroDB;
}

int ClampBandFreq(int ch, int band, int hz)
{
    if (!IsValidChannel(ch) || band < 0 || band >= kOutputBands)
        return hz;
    const EQData *bands = g_CurGroup.output[ch].eq;
    // Example: with neighbours at 100 and 400 Hz, a request of 50 becomes 100 and one of 500
    // becomes 400. The first and the last band have only one bound.
    if (band > 0 && hz < bands[band - 1].nFreq)
        hz = bands[band - 1].nFreq;
    if (band < kOutputBands - 1 && hz > bands[band + 1].nFreq)
        hz = bands[band + 1].nFreq;
    return hz;
}

double QValueOfIndex(int index)
{
    return BWIndexToQ(index);
}

QString Md5Hex(const QString &text)
{
    // Gives the 32 lowercase hex digits of the MD5 of the text's UTF-8 bytes.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

void AppendSerialLine(const QString &path, const QString &line)
{
    // The file is created when absent and always appended to; each call opens it and closes it
    // again.
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    file.write(line.toUtf8());
    file.write("\r\n");
}
