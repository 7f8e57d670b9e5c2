#pragma once

// What the simulated device knows of its own memory and of the wire format.
// The device keeps the same record layout as the host's parameter image,
// because records travel byte for byte in both directions.

#include "model/Records.h"

#include <cstddef>

namespace SimLayout {

using ::kItemSize;
using ::kMixInputs;
using ::kMusicItems;
using ::kOutputItems;
using ::kStoredGroups;
using ::kSysDeviceInfoSize;

constexpr int kChannels = kOutputChannels;

constexpr int kGroupSize = int(sizeof(GroupData));
constexpr int kNameWireBytes = 15;       // name bytes a name frame carries
constexpr int kMusicOffset = int(offsetof(GroupData, music));
constexpr int kMusicSize = int(sizeof(MusicData));
constexpr int kOutputOffset = int(offsetof(GroupData, output));
constexpr int kOutputSize = int(sizeof(OutputData));

constexpr int kSysSize = int(sizeof(SYSData));
constexpr int kSysMainVolume = int(offsetof(SYSData, nMainVol));
constexpr int kSysMainVolumes = int(sizeof(SYSData::nMainVol));
constexpr int kSysMainOn = int(offsetof(SYSData, bMainOn));
constexpr int kSysSelectedGroup = int(offsetof(SYSData, nCurPGGroup));
constexpr int kSysDeviceInfoOffset = int(offsetof(SYSData, deviceInfo));
constexpr int kSysSerialOffset = int(offsetof(SYSData, szDeviceSN));

constexpr int kStatusSize = 36;
constexpr int kStatusTemperature = 17;
constexpr int kStatusLevels = 18;
constexpr int kVersionPayload = 16;

// Frame bytes.
constexpr unsigned char kSync = 0x66;
constexpr unsigned char kStart = 0xEE;
constexpr unsigned char kEnd = 0xAA;
constexpr unsigned char kConstant = 0x01;
constexpr int kSyncLength = 3;
constexpr int kHeaderSize = 14;          // sync, start, command .. LEN
constexpr int kFrameOverhead = 16;       // header, checksum, end byte
constexpr int kMaxHostPayload = 1000;    // the host's frame template holds no more

constexpr int kOffCommand = 4;
constexpr int kOffConstant = 5;
constexpr int kOffGroup = 6;
constexpr int kOffBlock = 7;
constexpr int kOffId = 8;
constexpr int kOffItem = 9;
constexpr int kOffLen = 12;

constexpr unsigned char kCmdWrite = 0xA1;
constexpr unsigned char kCmdRead = 0xA2;
constexpr unsigned char kReplyAck = 'Q';
constexpr unsigned char kReplyData = 'S';
constexpr unsigned char kReplyIgnored = 'R';
constexpr unsigned char kReplyNak = 'N';
constexpr unsigned char kItemWhole = 'w';

constexpr unsigned char kBlockMusic = 3;
constexpr unsigned char kBlockOutput = 4;
constexpr unsigned char kBlockSys = 9;

constexpr unsigned char kSysName = 0;
constexpr unsigned char kSysStatus = 3;
constexpr unsigned char kSysVersion = 4;
constexpr unsigned char kSysDeviceInfo = 18;
constexpr unsigned char kSysFactoryReset = 96;

// The connect burst of a firmware upgrade: reports of 'C', 0x11 pairs.
constexpr unsigned char kBurstByte0 = 'C';
constexpr unsigned char kBurstByte1 = 0x11;

// Byte offset in the system block of an 8-byte system item the host may
// write; -1 when the item is not stored there or is read only.
constexpr int sysItemOffset(int id)
{
    return id == SYS_DEVICE_INFO ? -1 : SysItemOffset(id);
}

// Firmware upgrade steps (frame byte 8 of their block-9 writes).
constexpr int kStepPanelHead = '1';
constexpr int kStepPanelData = '2';
constexpr int kStepPanelSum = '3';
constexpr int kStepEnter = '6';
constexpr int kStepMcuHead = '7';
constexpr int kStepMcuData = '8';
constexpr int kStepEnd = '9';
constexpr int kStepDspErase = ':';
constexpr int kStepDspData = ';';
constexpr int kDspAddressBytes = 4;
constexpr int kDspFlashSize = 0x100000;   // a bound on the addresses the loader takes

constexpr bool isUpgradeStep(int id)
{
    return id == 0xFF || id == kStepPanelHead || id == kStepPanelData || id == kStepPanelSum || id == kStepEnter
        || id == kStepMcuHead || id == kStepMcuData || id == kStepEnd || id == kStepDspErase || id == kStepDspData
        || id == '<';
}

} // namespace SimLayout
