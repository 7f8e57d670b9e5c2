/*
 * Checks preset data against the editors' ranges and the device's value bounds, copies JSON arrays
 * into byte fields, and tells which source or channel a system byte belongs to. Each check stops
 * at the first refused value and describes it through its fault argument. System bytes are reached
 * by offsetof positions into SYSData, which are listed in two tables walked in order.
 */
#include "presets/PresetValueRules.h"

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
    // A whole number within 0..255 passes; 3.5, -1, 256 and non-numbers are refused.
    return IsWholeNumber(d) && d >= 0.0 && d <= double(kByteMax);
}

bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

bool OutputFitsTheEditors(const OutputData &rec, int channel, RangeFault &fault)
{
    // Records channel, field and value, then returns false so each check can return it directly.
    const auto refuse = [&](EditorField field, int value) {
        fault = RangeFault{channel, field, value};
        return false;
    };
    // Bands are checked first, then the two crossover frequencies, the channel gain and the delay;
    // the first refusal ends the check.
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

bool HoldsSwitch(int v)
{
    return v == 0 || v == 1;
}

bool HoldsMainVolume(int v)
{
    return v <= kMainVolMax;
}

bool HoldsAttenuation(int v)
{
    return v <= kMainSourceDecMax;
}

// None, or one of the stored slots.
bool HoldsSourcePreset(int v)
{
    return v <= kStoredGroups;
}

// A run of system bytes with one bound, in the order of the block.
struct SystemField
{
    std::size_t offset;
    int count;
    EditorField field;
    // Each of the count bytes from offset must pass this test.
    bool (*holds)(int value);
};

// The stored group of each source, by source code.
constexpr int kSourcePresets = int(offsetof(SYSData, nCoaPreset) - offsetof(SYSData, nOptPreset)) + 1;

// The source-preset run counts every byte from nOptPreset through nCoaPreset, one per source code.
const SystemField kBoundSystemFields[] = {
    {offsetof(SYSData, nMainVol), int(sizeof(SYSData::nMainVol)), EditorField::MainVolume, HoldsMainVolume},
    {offsetof(SYSData, bMainOn), 1, EditorField::MasterSwitch, HoldsSwitch},
    {offsetof(SYSData, nMainSourceDec), 1, EditorField::Attenuation, HoldsAttenuation},
    {offsetof(SYSData, nOptPreset), kSourcePresets, EditorField::SourcePreset, HoldsSourcePreset},
};

// The runs of system bytes that hold one byte per source (by its code) or
// per output channel.
struct OwnedRun
{
    std::size_t offset;
    int count;
    SystemByteOwner::Kind kind;
};

const OwnedRun kOwnedRuns[] = {
    {offsetof(SYSData, nMainVol), int(sizeof(SYSData::nMainVol)), SystemByteOwner::Source},
    {offsetof(SYSData, nCHType), int(sizeof(SYSData::nCHType)), SystemByteOwner::Channel},
    {offsetof(SYSData, nOptPreset), kSourcePresets, SystemByteOwner::Source},
};

} // namespace

bool IsWholeNumber(double d)
{
    // Infinities and NaN are refused first, since trunc returns an infinity unchanged.
    return std::isfinite(d) && d == std::trunc(d);
}

int JsonToBytes(const QJsonArray &array, void *field, int fieldSize, const ElementPlace &place, ElementFault &fault)
{
    auto *bytes = static_cast<unsigned char *>(field);
    // Only min(array size, fieldSize) elements are read: 5 elements into a 3-byte field read 3,
    // and a short array leaves the remaining bytes as they were.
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
    // A slot whose output records are all zero bytes counts as unused.
    return std::all_of(bytes, bytes + sizeof(group.output), [](unsigned char b) { return b == 0; });
}

bool GroupFitsTheEditors(const GroupData &group, RangeFault &fault)
{
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        // Channels go in order, so fault names the lowest channel with a refused value.
        if (!OutputFitsTheEditors(group.output[ch], ch, fault))
            return false;
    }
    return true;
}

bool SystemHoldsDeviceValues(const SYSData &sys, SystemFault &fault)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(&sys);
    for (const SystemField &field : kBoundSystemFields) {
        for (int i = 0; i < field.count; ++i) {
            const int byte = int(field.offset) + i;
            // fault gets the field, the byte's value and its offset in SYSData.
            if (!field.holds(bytes[byte])) {
                fault = SystemFault{field.field, bytes[byte], byte};
                return false;
            }
        }
    }
    return true;
}

SystemByteOwner OwnerOfSystemByte(int byte)
{
    for (const OwnedRun &run : kOwnedRuns) {
        const int index = byte - int(run.offset);
        // The index is the byte's position within its run, and nMainVol's run is tried first; a
        // byte in no run gets a default SystemByteOwner.
        if (index >= 0 && index < run.count)
            return SystemByteOwner{run.kind, index};
    }
    return SystemByteOwner{};
}

}   // namespace PresetValueRules
