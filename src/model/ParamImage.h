#pragma once

#include "model/Records.h"

#include <QtGlobal>

#include <array>
#include <atomic>

// The image instances: all static, alive for the whole run.
extern GroupData g_CurGroup;
extern GroupData g_SentGroup;
extern GroupData g_DefGroup;
extern GroupData g_BypassGroup;
extern GroupData g_EQBypassGroup;
extern GroupData g_UserGroup[kStoredGroups];
extern SYSData g_SYSData;
extern SYSData g_SentSYSData;

// Shared selection, link, lock and status variables.
extern int g_nCurRoute;
extern int g_nCurEQNum;
extern int g_nEQGainStep;
extern int g_nLinkMode;
extern int g_nLinkGroup[kOutputChannels + 1];   // element ch + 1 = group of channel ch
extern int g_nDelayLinkGroup[kOutputChannels];
extern int g_nDelayLinkType;                    // 3 = none
extern int g_nSoloFlag[kOutputChannels];
extern bool g_bLinkFunc[10];
extern bool g_bEQMapShow[kOutputChannels];
extern int g_nPGGroupID;
extern bool g_bDataLocked;
extern char g_szLockPwd[6];
extern bool g_bKeyStatus;
extern char g_szSaveName[16];
extern int g_nLampData[36];
extern int g_nLanguage;
// Set and cleared by the GUI thread; the worker tests it before each cycle.
extern std::atomic<bool> g_bConnected;
// Written by the worker and read by the GUI thread, both under g_ImageMutex.
extern bool g_bVersionOK;
extern int g_nDelayUnit;
extern int g_nTemperature;
extern float g_fUIScale;
// The primary screen's available area is at most 1366 wide or 820 high.
extern bool g_bSmallScreen;
extern int g_nMixSaved[kOutputChannels][30];
// Last high-pass and low-pass corner each channel had while its filter was on.
constexpr int kSavedCornerSlots = 16;
extern int g_nSaveHiFreq[kSavedCornerSlots];
extern int g_nSaveLoFreq[kSavedCornerSlots];

// The outgoing frame template the frame builder copies its header from.
constexpr int kSendFrameSize = 1016;
// The fixed bytes of every frame: three sync bytes and a start byte before
// the command, the host constant after it, the end byte last.
constexpr quint8 kFrameSyncByte = 0x66;
constexpr int kFrameSyncCount = 3;
constexpr quint8 kFrameStartByte = 0xEE;
constexpr quint8 kFrameEndByte = 0xAA;
constexpr quint8 kFrameHostConstant = 0x01;
extern quint8 g_szSendFrame[kSendFrameSize];

enum LangCode { LANG_UNSET = 0, LANG_EN = 1, LANG_CN = 2, LANG_JP = 3 };

enum LampIndex {
    LAMP_MAIN_SOURCE = 0,
    LAMP_MAIN_VOL_FIRST = 2,
    LAMP_MAIN_ON = 14,
    LAMP_TEMPERATURE = 17,
    LAMP_LEVEL_FIRST = 18,
    LAMP_ENTRIES = 36,
};

enum DelayUnit { DELAY_UNIT_MS = 4, DELAY_UNIT_CM = 5, DELAY_UNIT_INCH = 6 };

// Default record tables, one entry per record byte.
extern const std::array<int, sizeof(MusicData)> g_nDefMusicData;
extern const std::array<int, sizeof(OutputData)> g_nDefOutputData;

extern const quint8 g_nDefCHTypes[kOutputChannels];

// An output channel number, 0..11.
constexpr bool IsValidChannel(int ch) { return ch >= 0 && ch < kOutputChannels; }
// The current output channel, held inside 0..11 for the editors that index by it.
inline int CurrentOutputChannel() { return qBound(0, g_nCurRoute, kOutputChannels - 1); }
// Speaker-type code of output channel ch (0..11) in the live system block.
inline int ChannelSpeakerType(int ch) { return g_SYSData.nCHType[ch]; }

// Stored group g, numbered 1..6 as the device numbers them; nullptr otherwise.
GroupData *StoredGroup(int g);

void InitParamMemory();
// The factory image InitParamMemory puts into the live system block and the
// current group, built into the caller's own records; no global is read or
// written, so a simulated device can hold one while the program runs.
SYSData FactorySystemData();
// The whole group: the default input and output records, each channel's
// crossover and mix row chosen by its speaker type in system, the name empty
// and every other byte zero.
void FillFactoryGroup(GroupData &group, const SYSData &system);
void SetDefaultChannelTypes();
void SetDefaultCrossover(int ch);
void SetDefaultMixRoute(int ch);
void SetDefaultMixHiLevel(int ch);
void SetLockMarkers(bool locked);
bool IsAnyChannelLocked();
void ClearLinkGroups();
// ClearLinkGroups, and no delay link type chosen (g_nDelayLinkType 3): what a
// preset load, the output reset and the lock's clearing leave behind.
void ResetLinkState();
bool IsSubwooferType(int ch);
bool IsCurChannelBass();

// Output link group of channel ch (0 none); the channels i != ch with the same
// non-zero group follow ch's edits.
int LinkGroupOf(int ch);
bool IsLinkFollower(int follower, int ch);
// Puts channel ch into output link group 0..6: the table and bits 0-2 of the
// record's flag byte together, the other bits kept.
void SetOutputLinkGroup(int ch, int group);
// Whether any channel is in an output link group.
bool AnyChannelLinked();
