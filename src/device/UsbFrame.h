#pragma once

#include "model/DeviceGlobals.h"
#include "model/ParamImage.h"
#include "model/Records.h"

#include <QtGlobal>

#include <cstddef>

// Byte layout of the device's command and reply frames. Every multi-byte
// field is little-endian; a frame is 16 + LEN bytes long.
namespace UsbFrame {

constexpr quint8 kSyncByte = kFrameSyncByte;
constexpr int kSyncCount = kFrameSyncCount;
constexpr quint8 kStartByte = kFrameStartByte;
constexpr quint8 kEndByte = kFrameEndByte;
constexpr quint8 kHostConstant = kFrameHostConstant;

// Offsets within a frame.
constexpr int kOffStart = 3;
constexpr int kOffCmd = 4;
constexpr int kOffConst = 5;
constexpr int kOffGroup = 6;
constexpr int kOffBlock = 7;
constexpr int kOffId = 8;
constexpr int kOffItem = 9;
constexpr int kOffZero = 10;
constexpr int kOffLen = 12;
constexpr int kHeaderSize = 14;
constexpr int kOverhead = 16;           // header, checksum and end byte

constexpr int FrameSize(int len) { return kOverhead + len; }
constexpr int ChecksumOffset(int len) { return kHeaderSize + len; }
constexpr int EndOffset(int len) { return kHeaderSize + len + 1; }

}   // namespace UsbFrame

enum FrameCmd : quint8 {
    CMD_WRITE = 0xA1,
    CMD_READ = 0xA2,
};

enum FrameReply : quint8 {
    REPLY_ACK = 'Q',
    REPLY_DATA = 'S',
    REPLY_IGNORED = 'R',
};

enum BlockType : quint8 {
    BLOCK_MUSIC = 3,
    BLOCK_OUTPUT = 4,
    BLOCK_SYS = 9,
};

enum ProgramGroup : quint8 {
    PG_CURRENT = 0,
    PG_LAST_STORED = 6,
};

// Item byte of whole-record reads and of their replies.
constexpr quint8 DATAID_WHOLE = 'w';

// Payload lengths of host frames.
constexpr int kLenItem = kItemSize;
constexpr int kLenName = 16;
constexpr int kLenMusicRecord = int(sizeof(MusicData));
constexpr int kLenOutputRecord = int(sizeof(OutputData));
constexpr int kNameBytesSent = 15;      // name bytes 0..14 travel; payload byte 15 is 0
constexpr int kNameBytesStored = 13;    // a name reply fills bytes 0..12, then 13 and 14 are cleared

// Offsets of the records inside a GroupData.
constexpr int kGroupMusicOffset = int(offsetof(GroupData, music));
constexpr int kGroupOutputOffset = int(offsetof(GroupData, output));
constexpr int kOutputRecordSize = int(sizeof(OutputData));
constexpr int kMusicRecordSize = int(sizeof(MusicData));

// The HID reports the frames travel in: report id 0 and 64 frame bytes.
constexpr int kReportDataSize = g_nReportLen - 1;
