/*
 * Builds outgoing frames from the header template in g_szSendFrame, splits a built frame into HID
 * reports, and reassembles and checks reply frames one report at a time. The change scan compares
 * the live image (g_SYSData, g_CurGroup) with its last-sent copy (g_SentSYSData, g_SentGroup). It
 * copies the first changed item across and records one request for it, and the write frame built
 * later takes its payload from that copy. Scanning runs under g_ImageMutex and only fills a
 * ScanRequests; EmitRequests turns the requests into signals after the lock is released. Receive
 * state (sync count, partial frame, frame length) carries over between ParseRecvFrame calls until
 * a frame completes or ResetRecv clears it.
 */
#include "device/BufDataProce.h"

#include "device/DeviceStatus.h"
#include "device/UpgradeStepBuilder.h"
#include "model/DeviceGlobals.h"
#include "model/ImageMutex.h"
#include "model/ParamImage.h"
#include "model/RequestFlags.h"

#include <cstddef>
#include <cstring>

namespace {

using namespace UsbFrame;

// Visited in this order, and the first changed item ends the pass, so an earlier item's edit
// always goes out before a later one's.
constexpr int kSysItemsScanned[] = {SYS_SOURCE, SYS_OUTCTRL, SYS_CHTYPE_A, SYS_CHTYPE_B,
                                    SYS_PG_SELECT, SYS_MIXER, SYS_SRC_PRESET};
// System bytes the scan compares: everything before the device information.
constexpr int kSysScanBytes = int(offsetof(SYSData, deviceInfo));

// Music items with their own compare rule.
constexpr int kMusicSettingsItem = 10;
constexpr int kMusicDirtyItemsFirst = 11;   // 11 and 12 mark the group edited
// Taken one differing byte per pass, as SYS_PG_SELECT is among the system items.
constexpr int kMusicByteItem = 13;

// Output items after the bands, in the order the scan visits them.
constexpr int kOutSettingsItem = 31;
constexpr int kOutCrossoverItem = 32;
constexpr int kOutMixItemA = 33;
constexpr int kOutMixItemB = 34;
constexpr int kOutSenseItem = 35;
// The scan visits the lock item before the sense item. Of these six, only the settings and lock
// items leave the group's name untouched.
constexpr int kOutLockItem = 36;

// Little-endian: bytes 0x34, 0x12 give 0x1234.
quint16 read16(const quint8 *p) { return quint16(p[0] | (p[1] << 8)); }

// The frame checksum: the XOR of the command byte through the last payload byte.
quint8 xorOf(const quint8 *bytes, int count)
{
    // A count of 0 gives 0.
    quint8 sum = 0;
    for (int i = 0; i < count; ++i)
        sum ^= bytes[i];
    return sum;
}

// A byte offset into GroupData with no range check, so the caller keeps ch below kOutputChannels.
// For example, channel 1, item 2 gives kGroupOutputOffset + kOutputRecordSize + 2 * kItemSize.
int outputItemOffset(int ch, int item)
{
    return kGroupOutputOffset + kOutputRecordSize * ch + kItemSize * item;
}

int musicItemOffset(int item) { return kGroupMusicOffset + kItemSize * item; }

bool itemDiffers(const quint8 *live, const quint8 *sent)
{
    return std::memcmp(live, sent, kItemSize) != 0;
}

// Copies the first differing byte of an 8-byte item; false when equal.
bool copyFirstDifferingByte(const quint8 *live, quint8 *sent)
{
    // Only one byte per call, so an item with several changed bytes takes several passes, each
    // with its own request. For example, live {1,2,3} and sent {1,9,8}: the first call sets sent
    // to {1,2,8}, and the next call sets byte 2.
    for (int i = 0; i < kItemSize; ++i) {
        if (live[i] != sent[i]) {
            sent[i] = live[i];
            return true;
        }
    }
    return false;
}

// Copies a changed item into the last-sent copy: whole, or only its first
// differing byte for the items the device takes a byte at a time. False when
// the item is unchanged.
bool copyChangedItem(const quint8 *live, quint8 *sent, bool byteWise)
{
    if (byteWise)
        return copyFirstDifferingByte(live, sent);
    if (!itemDiffers(live, sent))
        return false;
    // After the copy the item matches, so the next pass skips it.
    std::memcpy(sent, live, kItemSize);
    return true;
}

// Copies len bytes at offset of a record region when they lie inside it.
void copyBounded(quint8 *dst, const quint8 *src, int srcSize, int offset, int len)
{
    // Out-of-range requests copy nothing, and the zero-filled payload stays zero. For example,
    // srcSize 100, offset 96, len 8 is skipped. The size of dst is not checked; len must fit the
    // payload.
    if (offset < 0 || len <= 0 || offset + len > srcSize)
        return;
    std::memcpy(dst, src + offset, std::size_t(len));
}

}   // namespace

BufDataProce::BufDataProce(QObject *parent)
    : QObject(parent)
{
}

// The payload length comes from the header's length field. The payload is filled before the
// checksum because the checksum covers it.
QByteArray BufDataProce::MakeUsbFrame(bool bLastChunk, int nChunkLen)
{
    // Only upgrade data chunks use the arguments; a normal frame passes false and 0.
    const int len = read16(g_szSendFrame + kOffLen);
    // Zero-filled, so a read frame, or a payload that FillWritePayload leaves alone, goes out as
    // zeros.
    QByteArray frame(FrameSize(len), '\0');
    auto *out = reinterpret_cast<quint8 *>(frame.data());
    std::memcpy(out, g_szSendFrame, kHeaderSize);
    // Upgrade mode takes precedence over the command byte.
    if (g_nUpdateMode != 0)
        UpgradeStepBuilder::FillUpgradePayload(out[kOffId], out + kHeaderSize, len, bLastChunk, nChunkLen);
    else if (out[kOffCmd] == CMD_WRITE)
        FillWritePayload(out + kHeaderSize, len);
    // Covers kHeaderSize + len - kOffCmd bytes, from the command byte through the last payload
    // byte.
    out[ChecksumOffset(len)] = xorOf(out + kOffCmd, kHeaderSize + len - kOffCmd);
    out[EndOffset(len)] = kEndByte;
    return frame;
}

void BufDataProce::FillWritePayload(quint8 *payload, int len) const
{
    const int group = g_szSendFrame[kOffGroup];
    const int block = g_szSendFrame[kOffBlock];
    const int id = g_szSendFrame[kOffId];
    const int item = g_szSendFrame[kOffItem];
    const int groupSize = int(sizeof(GroupData));

    if (block == BLOCK_OUTPUT || block == BLOCK_MUSIC) {
        const bool output = block == BLOCK_OUTPUT;
        if (output ? id >= kOutputChannels : id != 0)
            return;
        // The current group's data comes from g_SentGroup, the copy the scan has just updated, so
        // the frame carries exactly what was marked sent. A group StoredGroup has no record for
        // leaves the payload zero.
        GroupData *source = group == PG_CURRENT ? &g_SentGroup : StoredGroup(group);
        if (!source)
            return;
        // Stored groups only travel whole, from the start of the record.
        const int itemOffset = group == PG_CURRENT ? kItemSize * item : 0;
        const int recordOffset = output ? outputItemOffset(id, 0) : musicItemOffset(0);
        // For example, current group, output channel 2, item 5: the bytes start at
        // outputItemOffset(2, 0) + 5 * kItemSize.
        copyBounded(payload, bytesOf(*source), groupSize, recordOffset + itemOffset, len);
        return;
    }
    if (block != BLOCK_SYS)
        return;
    // The name is taken from g_CurGroup and is copied only when the payload holds all
    // kNameBytesSent bytes.
    if (id == SYS_PG_NAME) {
        GroupData *source = group == PG_CURRENT ? &g_CurGroup : StoredGroup(group);
        if (source && len >= kNameBytesSent)
            std::memcpy(payload, source->szName, kNameBytesSent);
        return;
    }
    // A negative offset marks an id with no system item, and the device information is never
    // written. At most one item's bytes go out.
    const int offset = SysItemOffset(id);
    if (offset >= 0 && id != SYS_DEVICE_INFO)
        copyBounded(payload, bytesOf(g_SentSYSData), int(sizeof(SYSData)), offset, qMin(len, kItemSize));
}

void BufDataProce::CopyPacket(const QByteArray &frame, int length)
{
    // Clamped to the frame and to m_szSendBuf, so an oversized frame is cut short rather than
    // written past the buffer.
    length = qBound(0, length, qMin(int(frame.size()), kSendBufSize));
    std::memcpy(m_szSendBuf, frame.constData(), std::size_t(length));
    m_nSendLen = length;
    // Restarts the reports at the start of the new frame.
    m_nSendPos = 0;
}

bool BufDataProce::NextHidReport()
{
    if (m_nSendPos >= m_nSendLen)
        return false;
    // Clears the previous report, so a short last report is zero-padded. Byte 0 stays zero, and
    // data starts at byte 1.
    std::memset(g_szOutReport, 0, sizeof(g_szOutReport));
    // For example, a frame of 2 * kReportDataSize + 1 bytes gives three reports, the last one
    // carrying a single byte.
    const int count = qMin(kReportDataSize, m_nSendLen - m_nSendPos);
    std::memcpy(g_szOutReport + 1, m_szSendBuf + m_nSendPos, std::size_t(count));
    m_nSendPos += count;
    return true;
}

void BufDataProce::ResetRecv()
{
    m_bRecvSync = false;
    m_nSyncCount = 0;
    m_nRecvLen = 0;
    m_nFrameLen = 0;
}

// Counts consecutive sync bytes. A start byte after exactly kSyncCount of them begins a frame, and
// any other byte resets the count. The count survives between calls, so a preamble split across
// two reports still matches.
bool BufDataProce::HuntSync(const quint8 *data, int n, int &pos)
{
    for (; pos < n; ++pos) {
        const quint8 b = data[pos];
        if (b == kSyncByte) {
            ++m_nSyncCount;
        } else if (b == kStartByte && m_nSyncCount == kSyncCount) {
            m_bRecvSync = true;
            m_nSyncCount = 0;
            // Returns with pos still on the start byte, so the start byte becomes byte 0 of
            // m_szRecvFrame.
            return true;
        } else {
            m_nSyncCount = 0;
        }
    }
    return false;
}

BufDataProce::ParseResult BufDataProce::ParseRecvFrame(const quint8 *data, int n)
{
    int pos = 0;
    if (!m_bRecvSync && !HuntSync(data, n, pos))
        return NoFrame;
    // Bytes beyond the buffer's room are dropped, as are any bytes after a complete frame in the
    // same report.
    const int count = qMin(n - pos, kRecvFrameSize - m_nRecvLen);
    std::memcpy(m_szRecvFrame + m_nRecvLen, data + pos, std::size_t(count));
    m_nRecvLen += count;
    // The length cannot be read until the header has arrived up to the end of the length field.
    if (m_nRecvLen < kHeadKnown)
        return NoFrame;
    // The total length counted from the start byte: the payload length plus the header and trailer
    // bytes from the start byte onward.
    m_nFrameLen = read16(m_szRecvFrame + kLenIndex) + kFrameLenExtra;
    if (m_nFrameLen > kRecvFrameSize) {
        // A length the buffer cannot hold is never a reply of this protocol.
        ResetRecv();
        return FrameInvalid;
    }
    // Incomplete frames wait for later reports with the state kept.
    if (m_nRecvLen < m_nFrameLen)
        return NoFrame;
    const ParseResult result = CheckRecvFrameValid();
    ResetRecv();
    return result;
}

BufDataProce::ParseResult BufDataProce::CheckRecvFrameValid()
{
    const int total = m_nFrameLen;
    if (m_szRecvFrame[total - 1] != kEndByte)
        return FrameInvalid;
    // The buffer starts at the start byte: the command sits at index 1, the
    // checksum just before the end byte.
    if (xorOf(m_szRecvFrame + 1, total - 3) != m_szRecvFrame[total - 2])
        return FrameInvalid;
    // The buffer begins at the start byte, so each header field sits kOffStart bytes earlier than
    // in the frame.
    m_RecvHead.nReply = m_szRecvFrame[kOffCmd - kOffStart];
    m_RecvHead.nGroup = m_szRecvFrame[kOffGroup - kOffStart];
    m_RecvHead.nBlock = m_szRecvFrame[kOffBlock - kOffStart];
    m_RecvHead.nID = m_szRecvFrame[kOffId - kOffStart];
    m_RecvHead.nItem = m_szRecvFrame[kOffItem - kOffStart];
    m_RecvHead.nLen = read16(m_szRecvFrame + kLenIndex);
    return FrameValid;
}

int BufDataProce::CompareAndSendData()
{
    ScanRequests requests;
    {
        // The lock is held only while scanning, so a slot connected directly, which locks the
        // non-recursive g_ImageMutex itself, is never called with it held. earlierInFlight keeps
        // its default of true here, so a status read is emitted as SendSYSData.
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        ScanImage(requests);
    }
    EmitRequests(requests);
    return 1;
}

void BufDataProce::ScanImage(ScanRequests &requests)
{
    // Priority order: pending transfer, one-shot flags, system items, music, outputs, then a
    // status read. The first step that records a request ends the pass.
    if (ScanPending(requests) || ScanFlags(requests) || ScanSystem(requests) || ScanMusic(requests))
        return;
    const int outputBytes = kOutputRecordSize * kOutputChannels;
    // A single compare of all output records skips the per-item walk when no output changed.
    const bool outputsDiffer = std::memcmp(bytesOf(g_CurGroup) + kGroupOutputOffset,
                                           bytesOf(g_SentGroup) + kGroupOutputOffset, std::size_t(outputBytes)) != 0;
    if (outputsDiffer && (ScanOutputBands(requests) || ScanOutputSettings(requests)))
        return;
    AskForStatus(requests);
}

void BufDataProce::AskForStatus(ScanRequests &requests)
{
    // Without a status object every idle pass asks for a read.
    if (m_pStatus && !m_pStatus->TakeTurn())
        return;
    // A status read carries nothing of the image. With no write requested
    // ahead of it it needs no turn through the GUI thread, which would only
    // wake that thread for nothing on every poll.
    const bool alone = requests.count == 0 && !requests.earlierInFlight;
    // For example, after ScanPending has added SetUpMCUPreset, count is 1, so the read goes out as
    // SendSYSData(SYS_LAMP) behind it.
    requests.add(alone ? ScanRequest::QueueStatusRead : ScanRequest::SendSYSData, SYS_LAMP);
}

bool BufDataProce::ScanPending(ScanRequests &requests)
{
    if (!g_bTransferPending)
        return false;
    // Both download flags lead to one SendPresetFile request and are left set for the receiving
    // slot to read and clear.
    if (g_bReqDownPresetFile || g_bReqDownAllPreset) {
        g_bTransferPending = false;
        requests.add(ScanRequest::SendPresetFile);
        return true;
    }
    if (g_bReqDownMCUPreset) {
        g_bReqDownMCUPreset = false;
        g_bTransferPending = false;
        requests.add(ScanRequest::SetDownMCUPreset);
    }
    if (g_bReqUpMCUPreset) {
        g_bReqUpMCUPreset = false;
        g_bTransferPending = false;
        requests.add(ScanRequest::SetUpMCUPreset);
    }
    // The MCU store and recall requests plus this read make three, which is kMax. With none of the
    // request flags set, g_bTransferPending stays set, and each pass only asks for status.
    AskForStatus(requests);
    return true;
}

bool BufDataProce::ScanFlags(ScanRequests &requests)
{
    // One flag per pass, in this order; the others wait for later passes.
    if (g_bReqAllUserProgrom) {
        g_bReqAllUserProgrom = false;
        requests.add(ScanRequest::GetAllUserProgrom);
    } else if (g_bReqFactoryReset) {
        g_bReqFactoryReset = false;
        requests.add(ScanRequest::SendSYSData, SYS_FACTORY_RESET);
    } else if (g_nDelPGGroup != 0) {
        requests.add(ScanRequest::DelPGGroup, g_nDelPGGroup);
        g_nDelPGGroup = 0;
    } else if (g_bReqSendEffName) {
        g_bReqSendEffName = false;
        requests.add(ScanRequest::SendSYSData, SYS_PG_NAME);
    } else {
        return false;
    }
    return true;
}

bool BufDataProce::ScanSystem(ScanRequests &requests)
{
    quint8 *live = bytesOf(g_SYSData);
    quint8 *sent = bytesOf(g_SentSYSData);
    // Differences outside the listed items record nothing.
    if (std::memcmp(live, sent, kSysScanBytes) == 0)
        return false;
    for (int item : kSysItemsScanned) {
        const int offset = SysItemOffset(item);
        if (!copyChangedItem(live + offset, sent + offset, item == SYS_PG_SELECT))
            continue;
        requests.add(ScanRequest::SendSYSData, item);
        return true;
    }
    return false;
}

bool BufDataProce::ScanMusic(ScanRequests &requests)
{
    const quint8 *live = bytesOf(g_CurGroup);
    quint8 *sent = bytesOf(g_SentGroup);
    if (std::memcmp(live + kGroupMusicOffset, sent + kGroupMusicOffset, kMusicRecordSize) == 0)
        return false;
    for (int item = 0; item < kMusicItems; ++item) {
        const int offset = musicItemOffset(item);
        const bool byteWise = item == kMusicByteItem;
        if (!copyChangedItem(live + offset, sent + offset, byteWise))
            continue;
        // Items below 10, and 11 upward apart from the byte-wise 13, mark the name dirty. Item 10
        // and item 13 do not.
        if (!byteWise && (item < kMusicSettingsItem || item >= kMusicDirtyItemsFirst))
            g_bEffNameDirty = true;
        requests.add(ScanRequest::SendMusicData, 0, item);
        return true;
    }
    return false;
}

bool BufDataProce::ScanOutputBands(ScanRequests &requests)
{
    const quint8 *live = bytesOf(g_CurGroup);
    quint8 *sent = bytesOf(g_SentGroup);
    // Channel by channel: all bands of channel 0 come before any band of channel 1.
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        for (int band = 0; band < kOutputBands; ++band) {
            const int offset = outputItemOffset(ch, band);
            if (!copyChangedItem(live + offset, sent + offset, false))
                continue;
            g_bEffNameDirty = true;
            requests.add(ScanRequest::SendOutputData, ch, band);
            return true;
        }
    }
    return false;
}

bool BufDataProce::ScanOutputSettings(ScanRequests &requests)
{
    const quint8 *live = bytesOf(g_CurGroup);
    quint8 *sent = bytesOf(g_SentGroup);
    auto wholeItem = [&](int ch, int item, bool dirty) {
        const int offset = outputItemOffset(ch, item);
        if (!copyChangedItem(live + offset, sent + offset, false))
            return false;
        if (dirty)
            g_bEffNameDirty = true;
        requests.add(ScanRequest::SendOutputData, ch, item);
        return true;
    };
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        if (wholeItem(ch, kOutSettingsItem, false) || wholeItem(ch, kOutCrossoverItem, true))
            return true;
        // The mix levels of the two items are visited in turn, byte by byte.
        const int a = outputItemOffset(ch, kOutMixItemA);
        const int b = outputItemOffset(ch, kOutMixItemB);
        for (int i = 0; i < kItemSize; ++i) {
            // Alternates the two items: byte 0 of A, byte 0 of B, byte 1 of A, and so on.
            for (int offset : {a + i, b + i}) {
                if (live[offset] == sent[offset])
                    continue;
                sent[offset] = live[offset];
                g_bEffNameDirty = true;
                // A's offsets are all below b, so the offset identifies which item it belongs to.
                requests.add(ScanRequest::SendOutputData, ch, offset < b ? kOutMixItemA : kOutMixItemB);
                return true;
            }
        }
        if (wholeItem(ch, kOutLockItem, false) || wholeItem(ch, kOutSenseItem, true))
            return true;
    }
    return false;
}

void BufDataProce::EmitRequests(const ScanRequests &requests)
{
    for (int i = 0; i < requests.count; ++i) {
        const ScanRequest &r = requests.items[i];
        switch (r.kind) {
        // Emits nothing: the worker queues this read itself under the scan's lock.
        case ScanRequest::QueueStatusRead: break;
        case ScanRequest::SendSYSData: emit sendSYSData(r.a); break;
        case ScanRequest::DelPGGroup: emit delPGGroup(r.a); break;
        case ScanRequest::SendMusicData: emit sendMusicData(r.a, r.b); break;
        case ScanRequest::SendOutputData: emit sendOutputData(r.a, r.b); break;
        case ScanRequest::SendPresetFile: emit sendPresetFile(); break;
        case ScanRequest::GetAllUserProgrom: emit getAllUserProgrom(); break;
        case ScanRequest::SetDownMCUPreset: emit setDownMCUPreset(); break;
        case ScanRequest::SetUpMCUPreset: emit setUpMCUPreset(); break;
        }
    }
}
