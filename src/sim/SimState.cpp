#include "sim/SimState.h"

#include <cstddef>
#include <cstring>

using namespace SimLayout;

namespace {

const quint16 kOutputBandFreqs[kOutputBands] = {20, 25, 32, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630,
                                      800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000,
                                      12500, 16000, 20000};
const quint16 kMusicBandFreqs[kMusicBands] = {31, 65, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
constexpr quint16 kGainZero = 600;
constexpr quint16 kOutputBandWidth = 60;
constexpr quint16 kMusicBandWidth = 52;
constexpr quint16 kFullRangeLow = 20;
constexpr quint16 kFullRangeHigh = 20000;
constexpr quint8 kButterworth = 1;
constexpr quint8 kSlope12dB = 1;
constexpr quint8 kMixFull = 100;
constexpr quint8 kLockOpen = 0x20;
constexpr quint8 kBlank = 0x20;
constexpr int kFactoryTemperature = 38;
const char kFactoryVersion[] = "MPQZ-CV1.00";
const char kFactoryName[] = "Default";
const quint8 kFactorySys[offsetof(SYSData, deviceInfo)] = {
    1, 0xFF, 60, 60, 60, 60, 60, 60,          // source, aux, master volumes
    60, 0, 0, 55, 0, 100, 1, 0,               // .., noise, attenuation, master on, power-off delay
    1, 7, 2, 8, 3, 9, 13, 16,                 // speaker types
    14, 17, 22, 23, 0, 0, 0, 0,
    0, 2, 0, 0, 0xFF, 0, 0, 0,                // mixer source none
    0, 0, 0, 0, 0, 0, 0, 1,                   // source presets, boot source
    0, 0, 0, 0, 0, 0, 0, 0,                   // selected stored group: none
};

void put16(QByteArray &bytes, int offset, quint16 value)
{
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char(value >> 8);
}

void putBand(QByteArray &bytes, int offset, quint16 freq, quint16 bandwidth)
{
    put16(bytes, offset, freq);
    put16(bytes, offset + 2, kGainZero);
    put16(bytes, offset + 4, bandwidth);
}

QByteArray factoryOutput(int channel)
{
    constexpr int kHlp = int(offsetof(OutputData, hlp));
    constexpr int kMix = int(offsetof(OutputData, nMix));
    QByteArray rec(kOutputSize, '\0');
    for (int band = 0; band < kOutputBands; ++band)
        putBand(rec, band * kItemSize, kOutputBandFreqs[band], kOutputBandWidth);
    rec[int(offsetof(OutputData, bOn))] = 1;             // sounding
    put16(rec, int(offsetof(OutputData, nGain)), kGainZero);
    put16(rec, kHlp + int(offsetof(HLPData, nHiFreq)), kFullRangeLow);
    rec[kHlp + int(offsetof(HLPData, nHiType))] = char(kButterworth);
    rec[kHlp + int(offsetof(HLPData, nHiOct))] = char(kSlope12dB);
    put16(rec, kHlp + int(offsetof(HLPData, nLoFreq)), kFullRangeHigh);
    rec[kHlp + int(offsetof(HLPData, nLoType))] = char(kButterworth);
    rec[kHlp + int(offsetof(HLPData, nLoOct))] = char(kSlope12dB);
    rec[kMix + channel % 2] = char(kMixFull);   // left outputs hear input 1, right ones input 2
    rec[int(offsetof(OutputData, nBassPhase))] = 20;
    rec[int(offsetof(OutputData, reserved2))] = 20;
    rec[int(offsetof(OutputData, nLockFlag))] = char(kLockOpen);
    rec[int(offsetof(OutputData, b3DOn))] = char(kLockOpen);
    std::memset(rec.data() + offsetof(OutputData, szPwd), kBlank, sizeof(OutputData::szPwd) - 1);
    return rec;
}

QByteArray factoryMusic()
{
    constexpr int kSettings = int(offsetof(MusicData, settings));
    constexpr int kHlp = int(offsetof(MusicData, hlp));
    QByteArray rec(kMusicSize, '\0');
    for (int band = 0; band < kMusicBands; ++band)
        putBand(rec, band * kItemSize, kMusicBandFreqs[band], kMusicBandWidth);
    rec[kSettings] = 1;
    put16(rec, kSettings + 2, 400);
    put16(rec, kHlp + int(offsetof(HLPData, nHiFreq)), kFullRangeLow);
    put16(rec, kHlp + int(offsetof(HLPData, nLoFreq)), kFullRangeHigh);
    std::memset(rec.data() + offsetof(MusicData, reserved) + kItemSize, kBlank, 7);
    return rec;
}

} // namespace

SimState SimState::factory(int index)
{
    SimState s;
    s.current = QByteArray(kGroupSize, '\0');
    s.current.replace(0, int(sizeof(kFactoryName)) - 1, kFactoryName, int(sizeof(kFactoryName)) - 1);
    s.current.replace(kMusicOffset, kMusicSize, factoryMusic());
    for (int ch = 0; ch < kChannels; ++ch)
        s.current.replace(kOutputOffset + kOutputSize * ch, kOutputSize, factoryOutput(ch));
    for (QByteArray &slot : s.userGroups) {
        slot = QByteArray(kGroupSize, '\0');
        std::memset(slot.data(), kBlank, kNameWireBytes);
    }
    s.sys = QByteArray(kSysSize, '\0');
    s.sys.replace(0, int(sizeof(kFactorySys)), reinterpret_cast<const char *>(kFactorySys), int(sizeof(kFactorySys)));
    const QByteArray serial = "ZELK-SIM-" + QByteArray::number(index + 1);
    s.sys.replace(kSysSerialOffset, serial.size(), serial);
    s.version = kFactoryVersion;
    s.temperature = kFactoryTemperature;
    return s;
}

QByteArray *SimState::group(int g)
{
    if (g == 0)
        return &current;
    if (g >= 1 && g <= kStoredGroups)
        return &userGroups[size_t(g - 1)];
    return nullptr;
}

const QByteArray *SimState::group(int g) const
{
    return const_cast<SimState *>(this)->group(g);
}

QByteArray SimState::outputRecord(int g, int channel) const
{
    const QByteArray *grp = group(g);
    if (!grp || channel < 0 || channel >= kChannels)
        return {};
    return grp->mid(kOutputOffset + kOutputSize * channel, kOutputSize);
}

QByteArray SimState::groupName(int g) const
{
    const QByteArray *grp = group(g);
    return grp ? grp->left(kNameWireBytes) : QByteArray();
}

QByteArray SimState::statusPayload() const
{
    QByteArray status(kStatusSize, '\0');
    for (int i = 0; i < 8; ++i)
        status[i] = sys[i];
    status[kSysMainOn] = sys[kSysMainOn];
    status[kStatusTemperature] = char(quint8(temperature));
    for (int i = 0; i < kMixInputs; ++i)
        status[kStatusLevels + i] = char(levels[size_t(i)]);
    return status;
}
