#include "sim/SimState.h"

#include <cstring>

using namespace SimLayout;

namespace {

const quint16 kOutputBandFreqs[31] = {20, 25, 32, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630,
                                      800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000,
                                      12500, 16000, 20000};
const quint16 kMusicBandFreqs[10] = {31, 65, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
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
const quint8 kFactorySys[56] = {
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
    QByteArray rec(kOutputSize, '\0');
    for (int band = 0; band < 31; ++band)
        putBand(rec, band * kItemSize, kOutputBandFreqs[band], kOutputBandWidth);
    rec[248] = 1;                      // sounding
    put16(rec, 250, kGainZero);
    put16(rec, 256, kFullRangeLow);
    rec[258] = char(kButterworth);
    rec[259] = char(kSlope12dB);
    put16(rec, 260, kFullRangeHigh);
    rec[262] = char(kButterworth);
    rec[263] = char(kSlope12dB);
    rec[264 + channel % 2] = char(kMixFull);   // left outputs hear input 1, right ones input 2
    rec[282] = 20;
    rec[284] = 20;
    rec[288] = char(kLockOpen);
    rec[289] = char(kLockOpen);
    std::memset(rec.data() + 290, kBlank, 5);
    return rec;
}

QByteArray factoryMusic()
{
    QByteArray rec(kMusicSize, '\0');
    for (int band = 0; band < 10; ++band)
        putBand(rec, band * kItemSize, kMusicBandFreqs[band], kMusicBandWidth);
    rec[80] = 1;
    put16(rec, 82, 400);
    put16(rec, 88, kFullRangeLow);
    put16(rec, 92, kFullRangeHigh);
    std::memset(rec.data() + 104, kBlank, 7);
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
