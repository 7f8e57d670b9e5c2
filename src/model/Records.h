#pragma once

#include <cstddef>
#include <cstdint>

// The parameter image records. They are copied byte for byte into device
// frames and into the integer arrays of preset files, so their layout is part
// of the device protocol and of the file format: little-endian, no padding,
// every record a whole number of 8-byte items (item k = bytes 8k..8k+7).

static_assert(sizeof(std::uint16_t) == 2, "16-bit fields");

constexpr int kItemSize = 8;

#pragma pack(push, 1)

struct EQData
{
    std::uint16_t nFreq;     // Hz
    std::uint16_t nGain;     // 600 = 0 dB, 0.1 dB steps
    std::uint16_t nBW;       // index into g_dQTable
    std::uint8_t nReserved;
    std::uint8_t nType;      // EQ_TYPE_PEAK or EQ_TYPE_ALLPASS
};

struct HLPData
{
    std::uint16_t nHiFreq;
    std::uint8_t nHiType;    // 0 Linkwitz-Riley, 1 Butterworth, 2 Bessel
    std::uint8_t nHiOct;     // 0..7 = 6..48 dB/octave, 8 = off
    std::uint16_t nLoFreq;
    std::uint8_t nLoType;
    std::uint8_t nLoOct;
};

struct MusicData
{
    EQData eq[10];
    std::uint8_t settings[8];   // input settings item; carried, never interpreted
    HLPData hlp;
    std::uint8_t reserved[16];
};

struct OutputData
{
    EQData eq[31];
    std::uint8_t bOn;
    std::uint8_t nPhase;
    std::uint16_t nGain;
    std::uint16_t nDelay;       // 1/96 ms steps
    std::uint8_t nEQMode;       // 0 parametric, 1 graphic
    std::uint8_t nFlag;         // bits 0-2 link group, 3-5 delay link group, 6 solo, 7 kept
    HLPData hlp;
    std::uint8_t nMix[18];
    std::uint8_t nBassPhase;
    std::uint8_t reserved1;
    std::uint8_t reserved2;
    std::uint8_t reserved3;
    std::uint8_t nSensitivity;
    std::uint8_t reserved4;
    std::uint8_t nLockFlag;
    std::uint8_t b3DOn;
    char szPwd[6];
};

struct GroupData
{
    char szName[16];
    std::uint8_t reserved[280];
    MusicData music;
    OutputData output[12];
};

struct SYSData
{
    std::uint8_t nMainSource;       // 0
    std::uint8_t nAuxSource;        // 1
    std::uint8_t nMainVol[6];       // 2..7
    std::uint8_t reserved8;         // 8
    std::uint8_t reserved9;         // 9
    std::uint8_t nMixerStart;       // 10
    std::uint8_t nNoise;            // 11
    std::uint8_t reserved12;        // 12
    std::uint8_t nAttenuation;      // 13
    std::uint8_t bMainOn;           // 14
    std::uint8_t nDelayOff;         // 15
    std::uint8_t nCHType[12];       // 16..27
    std::uint8_t reserved28[3];     // 28..30
    std::uint8_t bDynBass;          // 31
    std::uint8_t reserved32;        // 32
    std::uint8_t nMixDelayOpen;     // 33
    std::uint8_t reserved34;        // 34
    std::uint8_t nModelSwitch;      // 35
    std::uint8_t nMixerSource;      // 36
    std::uint8_t nEffectFlag;       // 37
    std::uint8_t nMainSourceDec;    // 38
    std::uint8_t nHiNum;            // 39
    std::uint8_t bSourcePreset;     // 40
    std::uint8_t nOptPreset;        // 41
    std::uint8_t nHilevelPreset;    // 42
    std::uint8_t nBlePreset;        // 43
    std::uint8_t nAuxPreset;        // 44
    std::uint8_t nCoaPreset;        // 45
    std::uint8_t reserved46;        // 46
    std::uint8_t nBootSource;       // 47
    std::uint8_t nCurPGGroup;       // 48
    std::uint8_t reserved49[7];     // 49..55
    std::uint8_t deviceInfo[8];     // 56..63
    char szDeviceSN[40];            // 64..103
};

#pragma pack(pop)

static_assert(sizeof(EQData) == 8, "EQData is one item");
static_assert(sizeof(HLPData) == 8, "HLPData is one item");
static_assert(sizeof(MusicData) == 112, "MusicData is 14 items");
static_assert(sizeof(OutputData) == 296, "OutputData is 37 items");
static_assert(sizeof(GroupData) == 3960, "GroupData layout");
static_assert(sizeof(SYSData) == 104, "SYSData layout");

static_assert(offsetof(EQData, nType) == 7, "EQData.nType");
static_assert(offsetof(HLPData, nLoFreq) == 4, "HLPData.nLoFreq");
static_assert(offsetof(MusicData, settings) == 80, "MusicData item 10");
static_assert(offsetof(MusicData, hlp) == 88, "MusicData item 11");
static_assert(offsetof(OutputData, bOn) == 248, "OutputData item 31");
static_assert(offsetof(OutputData, nGain) == 250, "OutputData.nGain");
static_assert(offsetof(OutputData, nDelay) == 252, "OutputData.nDelay");
static_assert(offsetof(OutputData, nEQMode) == 254, "OutputData.nEQMode");
static_assert(offsetof(OutputData, nFlag) == 255, "OutputData.nFlag");
static_assert(offsetof(OutputData, hlp) == 256, "OutputData item 32");
static_assert(offsetof(OutputData, nMix) == 264, "OutputData items 33..35");
static_assert(offsetof(OutputData, nBassPhase) == 282, "OutputData.nBassPhase");
static_assert(offsetof(OutputData, nSensitivity) == 286, "OutputData.nSensitivity");
static_assert(offsetof(OutputData, nLockFlag) == 288, "OutputData item 36");
static_assert(offsetof(OutputData, b3DOn) == 289, "OutputData.b3DOn");
static_assert(offsetof(OutputData, szPwd) == 290, "OutputData.szPwd");
static_assert(offsetof(GroupData, music) == 296, "GroupData.music");
static_assert(offsetof(GroupData, output) == 408, "GroupData.output");
static_assert(offsetof(SYSData, nMainVol) == 2, "SYSData.nMainVol");
static_assert(offsetof(SYSData, bMainOn) == 14, "SYSData.bMainOn");
static_assert(offsetof(SYSData, nCHType) == 16, "SYSData.nCHType");
static_assert(offsetof(SYSData, bDynBass) == 31, "SYSData.bDynBass");
static_assert(offsetof(SYSData, nMixerSource) == 36, "SYSData.nMixerSource");
static_assert(offsetof(SYSData, nEffectFlag) == 37, "SYSData.nEffectFlag");
static_assert(offsetof(SYSData, nHiNum) == 39, "SYSData.nHiNum");
static_assert(offsetof(SYSData, bSourcePreset) == 40, "SYSData.bSourcePreset");
static_assert(offsetof(SYSData, nCurPGGroup) == 48, "SYSData.nCurPGGroup");
static_assert(offsetof(SYSData, szDeviceSN) == 64, "SYSData.szDeviceSN");

constexpr int kOutputChannels = 12;
constexpr int kOutputBands = 31;
constexpr int kMusicBands = 10;
constexpr int kStoredGroups = 6;
constexpr int kMixInputs = 18;
constexpr int kOutputItems = int(sizeof(OutputData)) / kItemSize;   // 37
constexpr int kMusicItems = int(sizeof(MusicData)) / kItemSize;     // 14

// Field values with a name of their own.
constexpr std::uint8_t EQ_TYPE_PEAK = 0;
constexpr std::uint8_t EQ_TYPE_ALLPASS = 3;
constexpr std::uint16_t kGainCodeZeroDB = 600;
constexpr std::uint16_t kBandGainMin = 480;
constexpr std::uint16_t kBandGainMax = 720;
constexpr std::uint16_t kChannelGainMax = 600;
// The main-source attenuation, in percent.
constexpr std::uint8_t kMainSourceDecMax = 100;
// A source's master volume: 0 is off, kMainVolZeroDB is 0 dB, a step is a dB.
constexpr std::uint8_t kMainVolMax = 66;
constexpr std::uint8_t kMainVolZeroDB = 60;
// The noise gate as the image reset leaves it. The advanced settings' switch
// writes 0 or 1 and reads any other value as on.
constexpr std::uint8_t kNoiseGateReset = 55;
// The number of high-level inputs: 0 ten, 1 twelve.
constexpr std::uint8_t kHiNumTwelve = 1;
// The source the device starts with.
constexpr std::uint8_t BOOT_ANALOG = 1;
constexpr std::uint8_t BOOT_PLAYER = 5;
constexpr std::uint16_t kDelayMax = 1920;
constexpr std::uint8_t kSlopeOff = 8;
constexpr std::uint8_t LOCK_MARKER_LOCKED = 0x21;
constexpr std::uint8_t LOCK_MARKER_UNLOCKED = 0x20;

// The last output band set to all-pass is parked: its editor shows the
// band's default frequency, whatever its own bytes hold.
inline bool IsParkedLastBand(int band, const EQData &data)
{
    return band == kOutputBands - 1 && data.nType == EQ_TYPE_ALLPASS;
}

// The device-wide effect switches are bits of SYSData::nEffectFlag.
constexpr int kEffectDynamicBassBit = 0;
constexpr int kEffect3DBit = 1;
constexpr std::uint8_t kEffectBitsMask = (1u << kEffectDynamicBassBit) | (1u << kEffect3DBit);

inline bool EffectBitOn(const SYSData &sys, int bit)
{
    return (sys.nEffectFlag >> bit) & 1;
}

inline void SetEffectBit(SYSData &sys, int bit, bool on)
{
    const auto mask = static_cast<std::uint8_t>(1u << bit);
    sys.nEffectFlag = static_cast<std::uint8_t>(on ? sys.nEffectFlag | mask : sys.nEffectFlag & ~mask);
}

constexpr std::uint8_t kFlagLinkGroupMask = 0x07;
constexpr std::uint8_t kFlagDelayGroupMask = 0x38;
constexpr int kFlagDelayGroupShift = 3;
constexpr std::uint8_t kFlagSoloBit = 0x40;
constexpr std::uint8_t kFlagKeptBit = 0x80;

// Mix inputs: the nMix byte of each mixer input.
constexpr int MIX_HILEVEL_FIRST = 0;     // high-level inputs 1..12 at 0..11
constexpr int MIX_OPTCOA_L = 12;         // optical/coaxial left
constexpr int MIX_OPTCOA_R = 13;
constexpr int MIX_BLUETOOTH_L = 14;
constexpr int MIX_BLUETOOTH_R = 15;
constexpr int MIX_LOWLEVEL_L = 16;
constexpr int MIX_LOWLEVEL_R = 17;

// Input source codes (system bytes 0, 1, 36; master volume 2 + code).
enum SourceCode : std::uint8_t {
    SRC_OPTICAL = 0,
    SRC_HILEVEL = 1,
    SRC_BLUETOOTH = 2,
    SRC_LOWLEVEL = 3,
    SRC_COAXIAL = 4,
    SRC_NONE = 255,
};

// The sources the source selectors offer: the five inputs, codes
// SRC_OPTICAL to SRC_COAXIAL; the mixer's also offers SRC_NONE.
constexpr int kInputSourceCount = SRC_COAXIAL + 1;

inline bool IsInputSource(int code)
{
    return code >= SRC_OPTICAL && code <= SRC_COAXIAL;
}

// System items: each addresses 8 bytes of SYSData but the device information.
enum SysItem : std::uint8_t {
    SYS_PG_NAME = 0,         // the name of the group in the frame's group byte
    SYS_SOURCE = 2,
    SYS_LAMP = 3,            // device status, read only
    SYS_VERSION = 4,
    SYS_OUTCTRL = 5,
    SYS_CHTYPE_A = 6,
    SYS_CHTYPE_B = 7,
    SYS_MIXER = 8,
    SYS_SRC_PRESET = 10,
    SYS_DEVICE_INFO = 18,
    SYS_PG_SELECT = 52,
    SYS_FACTORY_RESET = 96,
};

// Byte offset in SYSData of a read/write system item; -1 for items that
// do not live in the system block.
constexpr int SysItemOffset(int item)
{
    switch (item) {
    case SYS_SOURCE: return 0;
    case SYS_OUTCTRL: return 8;
    case SYS_CHTYPE_A: return 16;
    case SYS_CHTYPE_B: return 24;
    case SYS_MIXER: return 32;
    case SYS_SRC_PRESET: return 40;
    case SYS_PG_SELECT: return 48;
    case SYS_DEVICE_INFO: return 56;
    default: return -1;
    }
}

constexpr int kSysDeviceInfoSize = 48;
// Complete preset files carry the system bytes before the device information.
constexpr int kPresetSystemBytes = int(offsetof(SYSData, deviceInfo));

// A record's bytes, in the order the device frames and the scan compare them.
inline std::uint8_t *bytesOf(SYSData &sys) { return reinterpret_cast<std::uint8_t *>(&sys); }
inline std::uint8_t *bytesOf(GroupData &group) { return reinterpret_cast<std::uint8_t *>(&group); }
