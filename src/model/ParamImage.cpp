/*
 * Holds the parameter image as globals (the live group and system block, their sent, default and
 * bypass copies, six stored groups) plus the selection, link, lock and status variables the
 * editors share. Factory defaults are constexpr per-byte tables that copyInts writes into a
 * record. FillFactoryGroup then rewrites each output's crossover and mix row from its speaker
 * type. InitParamMemory builds the system block before the group, because the group's defaults
 * read its types, and copies the finished group into the other images last.
 */
#include "model/ParamImage.h"

#include "model/SpeakerTypes.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <vector>

GroupData g_CurGroup;
GroupData g_SentGroup;
GroupData g_DefGroup;
GroupData g_BypassGroup;
GroupData g_EQBypassGroup;
GroupData g_UserGroup[kStoredGroups];
SYSData g_SYSData;
SYSData g_SentSYSData;

int g_nCurRoute = 0;
int g_nCurEQNum = 0;
int g_nEQGainStep = 1;
int g_nLinkMode = 0;
// One slot more than there are channels: channel ch uses element ch + 1. Element 0 is cleared only
// by InitParamMemory but is still scanned by NextFreeLinkGroup.
int g_nLinkGroup[kOutputChannels + 1] = {};
int g_nDelayLinkGroup[kOutputChannels] = {};
int g_nDelayLinkType = 3;
int g_nSoloFlag[kOutputChannels] = {};
bool g_bLinkFunc[10] = {};
bool g_bEQMapShow[kOutputChannels] = {};
int g_nPGGroupID = 0;
bool g_bDataLocked = false;
char g_szLockPwd[6] = {};
bool g_bKeyStatus = true;
char g_szSaveName[16] = {};
int g_nLampData[36] = {};
int g_nLanguage = LANG_UNSET;
std::atomic<bool> g_bConnected{false};
bool g_bVersionOK = false;
int g_nDelayUnit = DELAY_UNIT_MS;
int g_nTemperature = 75;
float g_fUIScale = 1.0f;
bool g_bSmallScreen = false;
int g_nMixSaved[kOutputChannels][30] = {};
int g_nSaveHiFreq[kSavedCornerSlots] = {};
int g_nSaveLoFreq[kSavedCornerSlots] = {};
quint8 g_szSendFrame[kSendFrameSize] = {};

// Default speaker-type code per output channel, and each code picks that channel's crossover and
// mix row. For example, channel 0's type 1 gives a 3400 Hz high-pass, a 20000 Hz low-pass and
// level 100 on inputs 0, 12, 14 and 16.
const quint8 g_nDefCHTypes[kOutputChannels] = {1, 7, 2, 8, 3, 9, 13, 16, 14, 17, 22, 23};

namespace {

constexpr std::uint16_t kMusicBandFreqs[kMusicBands] = {31, 65, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
constexpr std::uint16_t kOutputBandFreqs[kOutputBands] = {
    20, 25, 32, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630,
    800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
constexpr std::uint16_t kMusicBandBW = 52;
constexpr std::uint16_t kOutputBandBW = 60;

// Splits value into two table entries, low byte first, to match the little-endian records; e.g.
// 400 becomes 0x90 then 0x01.
template <std::size_t N>
constexpr void put16(std::array<int, N> &t, std::size_t at, int value)
{
    t[at] = value & 0xFF;
    t[at + 1] = (value >> 8) & 0xFF;
}

template <std::size_t N>
constexpr void putBand(std::array<int, N> &t, std::size_t at, int freq, int bw)
{
    put16(t, at, freq);
    put16(t, at + 2, kGainCodeZeroDB);
    put16(t, at + 4, bw);
    t[at + 6] = 0;
    t[at + 7] = EQ_TYPE_PEAK;
}

// Byte image of the default input record: ten peak bands at gain code 600, settings byte 80 set to
// 1 with 400 in bytes 82-83, and the crossover at 20 Hz and 20 kHz. Item 13 (bytes 104-111) holds
// the blanks, and every other byte stays zero from the value-initialised array.
constexpr std::array<int, sizeof(MusicData)> makeDefMusicData()
{
    constexpr std::size_t kSettings = offsetof(MusicData, settings);
    constexpr std::size_t kHlp = offsetof(MusicData, hlp);
    constexpr std::size_t kBlanks = offsetof(MusicData, reserved) + kItemSize;
    std::array<int, sizeof(MusicData)> t{};
    for (int i = 0; i < kMusicBands; ++i)
        putBand(t, std::size_t(i) * kItemSize, kMusicBandFreqs[i], kMusicBandBW);
    t[kSettings] = 1;
    put16(t, kSettings + 2, 400);
    put16(t, kHlp + offsetof(HLPData, nHiFreq), 20);     // high-pass 20 Hz, type 0, slope index 0
    put16(t, kHlp + offsetof(HLPData, nLoFreq), 20000);  // low-pass 20 kHz, type 0, slope index 0
    for (std::size_t i = kBlanks; i < kBlanks + 7; ++i)
        t[i] = 0x20;        // item 13: seven blanks and a zero
    return t;
}

// Byte image of one output record: 31 peak bands at 0 dB, channel on at gain code 600, both
// crossover filters type 1 and slope 1, the unlocked marker and a blank password. Every byte not
// written stays zero.
constexpr std::array<int, sizeof(OutputData)> makeDefOutputData()
{
    constexpr std::size_t kHlp = offsetof(OutputData, hlp);
    constexpr std::size_t kPwd = offsetof(OutputData, szPwd);
    std::array<int, sizeof(OutputData)> t{};
    for (int i = 0; i < kOutputBands; ++i)
        putBand(t, std::size_t(i) * kItemSize, kOutputBandFreqs[i], kOutputBandBW);
    t[offsetof(OutputData, bOn)] = 1;
    put16(t, offsetof(OutputData, nGain), kGainCodeZeroDB);
    // The crossover item and the mix row are always rewritten from the
    // speaker type right after this table is applied.
    put16(t, kHlp + offsetof(HLPData, nHiFreq), 20);
    t[kHlp + offsetof(HLPData, nHiType)] = 1;
    t[kHlp + offsetof(HLPData, nHiOct)] = 1;
    put16(t, kHlp + offsetof(HLPData, nLoFreq), 20000);
    t[kHlp + offsetof(HLPData, nLoType)] = 1;
    t[kHlp + offsetof(HLPData, nLoOct)] = 1;
    t[offsetof(OutputData, nBassPhase)] = 20;
    t[offsetof(OutputData, reserved2)] = 20;
    t[offsetof(OutputData, nLockFlag)] = LOCK_MARKER_UNLOCKED;
    t[offsetof(OutputData, b3DOn)] = 0x20;
    for (std::size_t i = kPwd; i < kPwd + sizeof(OutputData::szPwd) - 1; ++i)
        t[i] = 0x20;                // szPwd: five blanks and a zero
    return t;
}

// Narrows each entry to one byte at the same offset of the record. The static_assert refuses to
// compile a table whose length differs from the record's size.
template <typename Record, std::size_t N>
void copyInts(Record &record, const std::array<int, N> &table)
{
    static_assert(sizeof(Record) == N, "one table entry per record byte");
    auto *bytes = reinterpret_cast<std::uint8_t *>(&record);
    for (std::size_t i = 0; i < N; ++i)
        bytes[i] = std::uint8_t(table[i]);
}

bool typeIn(int type, const std::vector<int> &codes)
{
    for (int c : codes)
        if (c == type)
            return true;
    return false;
}

struct CrossoverDefault
{
    std::vector<int> types;
    std::uint16_t hi;
    std::uint16_t lo;
};

struct MixDefault
{
    std::vector<int> types;
    std::uint8_t level;
    std::vector<int> inputs;
};

// Crossover corners per speaker-type code, high-pass then low-pass in Hz. No code appears in two
// rows, so the first match is the only one; e.g. type 22 gets 20 Hz and 55 Hz.
const CrossoverDefault kCrossoverDefaults[] = {
    {{1, 7, 13, 16, 19, 21}, 3400, 20000},
    {{2, 8, 25, 26}, 600, 1900},
    {{3, 9, 14, 17}, 20, 320},
    {{4, 10}, 600, 20000},
    {{5, 11, 30, 31}, 20, 1600},
    {{20, 29}, 200, 5000},
    {{22, 23, 24}, 20, 55},
    {{27, 28}, 250, 20000},
    {{0, 6, 12, 15, 18, 32, 33}, 20, 20000},
};

// The listed nMix inputs get level and every other input gets 0. Type 0 lists no inputs, so its
// row ends all zero. Type 19 gets 50 on inputs 0 and 1 and on 12-17.
const MixDefault kMixDefaults[] = {
    {{0}, 0, {}},
    {{1, 2, 3, 4, 5, 6, 22, 32}, 100, {0, 12, 14, 16}},
    {{7, 8, 9, 10, 11, 12, 23, 33}, 100, {1, 13, 15, 17}},
    {{13, 14, 15, 25, 27, 30}, 100, {2, 12, 14, 16}},
    {{16, 17, 18, 26, 31}, 100, {3, 13, 15, 17}},
    {{28}, 100, {3, 11, 13, 15, 17}},
    {{19, 20}, 50, {0, 1, 12, 13, 14, 15, 16, 17}},
    {{21, 29}, 50, {2, 3, 12, 13, 14, 15, 16, 17}},
    {{24}, 100, {0, 1, 12, 13, 14, 15, 16, 17}},
};

constexpr std::uint8_t kHlpDefaultType = 1;   // Butterworth
constexpr std::uint8_t kHlpDefaultOct = 1;    // 12 dB/octave

// A type without a row leaves the record as it is.
void applyDefaultCrossover(OutputData &out, int type)
{
    for (const CrossoverDefault &row : kCrossoverDefaults) {
        if (!typeIn(type, row.types))
            continue;
        out.hlp = HLPData{row.hi, kHlpDefaultType, kHlpDefaultOct, row.lo, kHlpDefaultType, kHlpDefaultOct};
        return;
    }
}

void applyDefaultMixRoute(OutputData &out, int type)
{
    for (const MixDefault &row : kMixDefaults) {
        if (!typeIn(type, row.types))
            continue;
        // Clearing first keeps inputs of the previous type from surviving; kMixInputs equals the
        // size of nMix.
        std::memset(out.nMix, 0, kMixInputs);
        for (int input : row.inputs)
            out.nMix[input] = row.level;
        return;
    }
}

} // namespace

const std::array<int, sizeof(MusicData)> g_nDefMusicData = makeDefMusicData();
const std::array<int, sizeof(OutputData)> g_nDefOutputData = makeDefOutputData();

// Maps the device's 1-based number to the array: 1 gives g_UserGroup[0], while 0 or 7 gives
// nullptr.
GroupData *StoredGroup(int g)
{
    return g >= 1 && g <= kStoredGroups ? &g_UserGroup[g - 1] : nullptr;
}

// The memset zeroes every reserved and unnamed byte, so only the fields set below are non-zero.
// All six master volumes start at kMainVolZeroDB.
SYSData FactorySystemData()
{
    SYSData s;
    std::memset(&s, 0, sizeof s);
    s.nMainSource = SRC_HILEVEL;
    s.nAuxSource = SRC_NONE;
    std::memset(s.nMainVol, kMainVolZeroDB, sizeof s.nMainVol);
    s.reserved8 = 60;
    s.nNoise = kNoiseGateReset;
    s.nAttenuation = 100;
    s.bMainOn = 1;
    std::memcpy(s.nCHType, g_nDefCHTypes, sizeof s.nCHType);
    s.nMixDelayOpen = 2;
    s.nMixerSource = SRC_NONE;
    s.nBootSource = BOOT_ANALOG;
    return s;
}

// Order matters: the table copy writes a crossover and an empty mix row, and the two apply calls
// then overwrite them from system's type for that channel. The memset leaves the name and the
// reserved bytes zero.
void FillFactoryGroup(GroupData &group, const SYSData &system)
{
    std::memset(&group, 0, sizeof group);
    copyInts(group.music, g_nDefMusicData);
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        OutputData &out = group.output[ch];
        copyInts(out, g_nDefOutputData);
        applyDefaultCrossover(out, system.nCHType[ch]);
        applyDefaultMixRoute(out, system.nCHType[ch]);
    }
}

void SetDefaultChannelTypes()
{
    std::memcpy(g_SYSData.nCHType, g_nDefCHTypes, sizeof g_SYSData.nCHType);
}

void SetDefaultCrossover(int ch)
{
    if (IsValidChannel(ch))
        applyDefaultCrossover(g_CurGroup.output[ch], ChannelSpeakerType(ch));
}

void SetDefaultMixRoute(int ch)
{
    if (IsValidChannel(ch))
        applyDefaultMixRoute(g_CurGroup.output[ch], ChannelSpeakerType(ch));
}

// Touches only nMix[10] and nMix[11], high-level inputs 11 and 12. Both are cleared and then set
// by type: type 24 sets both to 100 and type 20 both to 50. A type in no list leaves them 0.
void SetDefaultMixHiLevel(int ch)
{
    if (!IsValidChannel(ch))
        return;
    std::uint8_t *mix = g_CurGroup.output[ch].nMix;
    mix[10] = 0;
    mix[11] = 0;
    const int type = ChannelSpeakerType(ch);
    if (typeIn(type, {1, 2, 3, 4, 5, 6, 13, 14, 15, 22, 25, 27, 30})) {
        mix[10] = 100;
    } else if (typeIn(type, {19, 20, 21, 29})) {
        mix[10] = 50;
        mix[11] = 50;
    } else if (type == 24) {
        mix[10] = 100;
        mix[11] = 100;
    } else if (typeIn(type, {7, 8, 9, 10, 11, 12, 16, 17, 18, 23, 26, 28, 31})) {
        mix[11] = 100;
    }
}

void SetLockMarkers(bool locked)
{
    for (OutputData &out : g_CurGroup.output)
        out.nLockFlag = locked ? LOCK_MARKER_LOCKED : LOCK_MARKER_UNLOCKED;
}

// Only the exact locked marker counts; any other byte reads as unlocked.
bool IsAnyChannelLocked()
{
    for (const OutputData &out : g_CurGroup.output)
        if (out.nLockFlag == LOCK_MARKER_LOCKED)
            return true;
    return false;
}

// In each flag byte it clears bits 0-6 (link group, delay link group, solo) and keeps bit 7.
// Element 0 of g_nLinkGroup is not touched.
void ClearLinkGroups()
{
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        g_nLinkGroup[ch + 1] = 0;
        g_nDelayLinkGroup[ch] = 0;
        g_nSoloFlag[ch] = 0;
        g_CurGroup.output[ch].nFlag &= kFlagKeptBit;
    }
}

void ResetLinkState()
{
    g_nDelayLinkType = 3;
    ClearLinkGroups();
}

bool IsSubwooferType(int ch)
{
    return IsValidChannel(ch) && typeIn(ChannelSpeakerType(ch), {22, 23, 24});
}

bool IsCurChannelBass()
{
    return IsSubwooferType(g_nCurRoute)
        || (IsValidChannel(g_nCurRoute) && typeIn(ChannelSpeakerType(g_nCurRoute), {3, 9, 14, 17}));
}

int LinkGroupOf(int ch)
{
    return IsValidChannel(ch) ? g_nLinkGroup[ch + 1] : 0;
}

// The table gets group as passed, but the flag byte gets only its low three bits; e.g. group 3 on
// flag 0xC5 gives 0xC3.
void SetOutputLinkGroup(int ch, int group)
{
    if (!IsValidChannel(ch))
        return;
    g_nLinkGroup[ch + 1] = group;
    OutputData &rec = g_CurGroup.output[ch];
    rec.nFlag = quint8((rec.nFlag & ~kFlagLinkGroupMask) | (group & kFlagLinkGroupMask));
}

bool AnyChannelLinked()
{
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        if (LinkGroupOf(ch) != 0)
            return true;
    }
    return false;
}

// True only for a different, valid channel that shares ch's non-zero group. An invalid ch has
// group 0, so it has no followers.
bool IsLinkFollower(int follower, int ch)
{
    return follower != ch && IsValidChannel(follower) && LinkGroupOf(follower) != 0
        && LinkGroupOf(follower) == LinkGroupOf(ch);
}

void InitParamMemory()
{
    // At program start these are zero already; clearing them keeps a second
    // reset (tests, a future "new" action) identical to the first.
    std::memset(g_UserGroup, 0, sizeof g_UserGroup);
    std::memset(&g_SentSYSData, 0, sizeof g_SentSYSData);
    for (GroupData &stored : g_UserGroup) {
        std::memset(stored.szName, 0x20, sizeof stored.szName - 1);
        stored.szName[sizeof stored.szName - 1] = 0;
    }
    std::memset(g_nLampData, 0, sizeof g_nLampData);
    g_SYSData = FactorySystemData();

    // Frame template: bytes 0-2 are sync, byte 3 is the start byte and byte 4 stays zero for the
    // command. Byte 5 is the host constant and the last byte is the end byte.
    std::memset(g_szSendFrame, 0, sizeof g_szSendFrame);
    std::memset(g_szSendFrame, kFrameSyncByte, kFrameSyncCount);
    g_szSendFrame[kFrameSyncCount] = kFrameStartByte;
    g_szSendFrame[kFrameSyncCount + 2] = kFrameHostConstant;
    g_szSendFrame[kSendFrameSize - 1] = kFrameEndByte;

    // The speaker types of the system block just set choose each channel's
    // crossover and mix row.
    FillFactoryGroup(g_CurGroup, g_SYSData);
    std::memset(g_bEQMapShow, 0, sizeof g_bEQMapShow);

    std::memset(g_bLinkFunc, 0, sizeof g_bLinkFunc);
    // ClearLinkGroups skips element 0, so it is cleared here.
    g_nLinkGroup[0] = 0;
    ClearLinkGroups();
    g_nCurRoute = 0;
    g_nCurEQNum = 0;
    g_nEQGainStep = 1;
    g_nLinkMode = 0;
    ResetFreeLinkRoutes();

    // Whole-record copies taken after the crossovers and mix rows are in place, so these images
    // match the current one byte for byte.
    g_DefGroup = g_CurGroup;
    g_SentGroup = g_CurGroup;
    g_EQBypassGroup = g_CurGroup;
    g_BypassGroup = g_CurGroup;
}
