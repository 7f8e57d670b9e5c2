#include "presets/PresetValueRules.h"

#include "model/SpeakerTypes.h"
#include "model/ValueTables.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace PresetValueRules {

namespace {

constexpr int kByteMax = 255;

bool IsByte(const QJsonValue &value)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    return IsWholeNumber(d) && d >= 0.0 && d <= double(kByteMax);
}

bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

bool OutputFitsTheEditors(const OutputData &rec, int channel, RangeFault &fault)
{
    const auto refuse = [&](EditorField field, int value) {
        fault = RangeFault{channel, field, value};
        return false;
    };
    for (int b = 0; b < kOutputBands; ++b) {
        const EQData &band = rec.eq[b];
        // A parked band's own frequency is never shown.
        if (!IsParkedLastBand(b, band) && !InRange(band.nFreq, kFreqMinHz, kFreqMaxHz))
            return refuse(EditorField::BandFreq, band.nFreq);
        if (!InRange(band.nGain, kBandGainMin, kBandGainMax))
            return refuse(EditorField::BandGain, band.nGain);
        if (band.nBW > kBWIndexMax)
            return refuse(EditorField::BandQ, band.nBW);
    }
    if (!InRange(rec.hlp.nHiFreq, kFreqMinHz, kFreqMaxHz))
        return refuse(EditorField::Crossover, rec.hlp.nHiFreq);
    if (!InRange(rec.hlp.nLoFreq, kFreqMinHz, kFreqMaxHz))
        return refuse(EditorField::Crossover, rec.hlp.nLoFreq);
    if (rec.nGain > kChannelGainMax)
        return refuse(EditorField::ChannelGain, rec.nGain);
    if (rec.nDelay > kDelayMax)
        return refuse(EditorField::Delay, rec.nDelay);
    return true;
}

// The values the system block's editors hold. Switches are written 0 or 1;
// the noise gate's also reads the image reset's value as on.
bool HoldsSwitch(int v)
{
    return v == 0 || v == 1;
}

bool HoldsNoiseGate(int v)
{
    return HoldsSwitch(v) || v == kNoiseGateReset;
}

bool HoldsMainVolume(int v)
{
    return v <= kMainVolMax;
}

bool HoldsMixerSource(int v)
{
    return IsInputSource(v) || v == SRC_NONE;
}

bool HoldsEffects(int v)
{
    return (v & ~kEffectBitsMask) == 0;
}

bool HoldsAttenuation(int v)
{
    return v <= kMainSourceDecMax;
}

bool HoldsHiNum(int v)
{
    return v <= kHiNumTwelve;
}

// None, or one of the stored slots.
bool HoldsSourcePreset(int v)
{
    return v <= kStoredGroups;
}

bool HoldsBootSource(int v)
{
    return v == BOOT_ANALOG || v == BOOT_PLAYER;
}

// A run of system bytes one editor holds, in the order of the block.
struct SystemField
{
    std::size_t offset;
    int count;
    EditorField field;
    bool (*holds)(int value);
};

// Every byte is a power-off delay its editor holds, and the reserved bytes
// and those no window edits pass as they are.
const SystemField kSystemFields[] = {
    {offsetof(SYSData, nMainSource), 1, EditorField::MainSource, IsInputSource},
    {offsetof(SYSData, nMainVol), int(sizeof(SYSData::nMainVol)), EditorField::MainVolume, HoldsMainVolume},
    {offsetof(SYSData, nNoise), 1, EditorField::NoiseGate, HoldsNoiseGate},
    {offsetof(SYSData, bMainOn), 1, EditorField::MasterSwitch, HoldsSwitch},
    {offsetof(SYSData, nCHType), int(sizeof(SYSData::nCHType)), EditorField::SpeakerType, IsOfferedSpeakerType},
    {offsetof(SYSData, bDynBass), 1, EditorField::Amplifier, HoldsSwitch},
    {offsetof(SYSData, nMixerSource), 1, EditorField::MixerSource, HoldsMixerSource},
    {offsetof(SYSData, nEffectFlag), 1, EditorField::Effects, HoldsEffects},
    {offsetof(SYSData, nMainSourceDec), 1, EditorField::Attenuation, HoldsAttenuation},
    {offsetof(SYSData, nHiNum), 1, EditorField::HiNum, HoldsHiNum},
    {offsetof(SYSData, bSourcePreset), 1, EditorField::SourcePresetSwitch, HoldsSwitch},
    {offsetof(SYSData, nOptPreset), int(offsetof(SYSData, nCoaPreset) - offsetof(SYSData, nOptPreset)) + 1,
     EditorField::SourcePreset, HoldsSourcePreset},
    {offsetof(SYSData, nBootSource), 1, EditorField::BootSource, HoldsBootSource},
};

} // namespace

bool IsWholeNumber(double d)
{
    return std::isfinite(d) && d == std::trunc(d);
}

int JsonToBytes(const QJsonArray &array, void *field, int fieldSize, const ElementPlace &place, ElementFault &fault)
{
    auto *bytes = static_cast<unsigned char *>(field);
    const int count = qMin(array.size(), fieldSize);
    for (int i = 0; i < count; ++i) {
        const QJsonValue value = array.at(i);
        if (IsByte(value))
            bytes[i] = static_cast<unsigned char>(value.toInt());
        else if (!fault.found())
            fault = ElementFault{place, i, value};
    }
    return count;
}

// Only the output records come from the device's slot: its name and input
// record are the program's memory.
bool IsUnusedSlot(const GroupData &group)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(group.output);
    return std::all_of(bytes, bytes + sizeof(group.output), [](unsigned char b) { return b == 0; });
}

bool GroupFitsTheEditors(const GroupData &group, RangeFault &fault)
{
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        if (!OutputFitsTheEditors(group.output[ch], ch, fault))
            return false;
    }
    return true;
}

bool SystemFitsTheEditors(const SYSData &sys, SystemFault &fault)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(&sys);
    for (const SystemField &field : kSystemFields) {
        for (int i = 0; i < field.count; ++i) {
            const int byte = int(field.offset) + i;
            if (!field.holds(bytes[byte])) {
                fault = SystemFault{field.field, bytes[byte], byte};
                return false;
            }
        }
    }
    return true;
}

}   // namespace PresetValueRules
