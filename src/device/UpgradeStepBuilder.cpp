/*
 * Cuts the upgrade images held in globals into step frames. When the packet queue is empty,
 * QueueNextSteps asks one builder per call for more frames: the connect placeholder first, then
 * the panel, DSP and MCU images. Each builder is a state machine over its own global state that
 * queues header steps and data chunks. FillUpgradePayload takes the bytes from the images when a
 * frame's payload is filled. Every frame goes into g_lstPacket with its step code at the same
 * position in g_lstHexStep.
 */
#include "device/UpgradeStepBuilder.h"

#include "device/BufDataProce.h"
#include "model/DeviceGlobals.h"
#include "model/ParamImage.h"

#include <cstring>

namespace {

using namespace UsbFrame;

constexpr int kDSPAddressBytes = 4;

// An image of the upgrade with the bytes taken from its front so far.
struct Image
{
    // These are references into the globals, so an Image passed by value still updates the shared
    // bytes and count.
    QByteArray &bytes;
    int &taken;
    int left() const { return bytes.size() - taken; }
};

Image panelImage() { return {g_baPanelHex, g_nPanelHexTaken}; }
Image dspImage() { return {g_baDSPHex, g_nDSPHexTaken}; }
Image mcuImage() { return {g_baMCUHex, g_nMCUHexTaken}; }

// Takes up to count bytes from the front of an image into out. The taken
// bytes go once they are half the image: one move per halving, not per frame.
int takeFront(Image image, quint8 *out, int count)
{
    // Clamped to what is left and never negative: asking for 48 of 10 remaining bytes copies 10.
    const int n = qMax(0, qMin(count, image.left()));
    std::memcpy(out, image.bytes.constData() + image.taken, std::size_t(n));
    image.taken += n;
    // Example with 100 bytes taken 48 at a time: after 48 nothing moves (96 is not over 100);
    // after 96 (192 > 100) they are removed, leaving 4 bytes with taken 0; the next call empties
    // the array.
    if (image.taken == image.bytes.size()) {
        image.bytes.clear();
        image.taken = 0;
    } else if (image.taken * 2 > image.bytes.size()) {
        image.bytes.remove(0, image.taken);
        image.taken = 0;
    }
    return n;
}

// A data chunk: count image bytes, the rest of the payload filled.
void takeChunk(Image image, quint8 *out, int len, int count, quint8 fill)
{
    const int n = takeFront(image, out, count);
    // The remaining len - n bytes get the fill, so a short last chunk ends in fill bytes.
    std::memset(out + n, fill, std::size_t(len - n));
}

void writeLe32(quint8 *out, quint32 value)
{
    // Least significant byte first: 0x00012C00 becomes 00 2C 01 00.
    for (int i = 0; i < 4; ++i)
        out[i] = quint8(value >> (8 * i));
}

}   // namespace

UpgradeStepBuilder::UpgradeStepBuilder(BufDataProce *frames)
    : m_pFrames(frames)
{
}

int UpgradeStepBuilder::ReplyLimitSeconds(int step)
{
    // Seconds allowed from the start of a step's cycle to its echo. Codes not listed, the connect
    // placeholder among them, get 0.
    switch (step) {
    case STEP_ENTER: return 8;
    case STEP_PAN_HEAD:
    case STEP_MCU_HEAD: return 12;
    case STEP_PAN_DATA:
    case STEP_MCU_DATA: return 5;
    case STEP_PAN_SUM:
    case STEP_END: return 3;
    case STEP_DSP_ERASE: return 40;
    case STEP_DSP_DATA: return 10;
    case STEP_DSP_UNUSED: return 20;
    default: return 0;
    }
}

bool UpgradeStepBuilder::QueueNextSteps()
{
    // Queued frames are sent first; new ones are built only once the queue has run dry.
    if (!g_lstPacket.isEmpty())
        return true;
    // The placeholder is queued once, ahead of any image; clearing the flag keeps it from
    // repeating.
    if (g_bHexConnect) {
        ConnectHexUsb();
        g_bHexConnect = false;
    } else if (panelImage().left() > 0) {
        MakePanelUpgrade();
    } else if (dspImage().left() > 0) {
        MakeDSPFirmware();
    } else if (mcuImage().left() > 0) {
        MakeMCUData();
    }
    // False when nothing was queued: no connect was asked for and no image has bytes left, or the
    // chosen builder is past its last state.
    return !g_lstPacket.isEmpty();
}

void UpgradeStepBuilder::ConnectHexUsb()
{
    QueueStep(STEP_CONNECT, kConnectLen);
}

// Each builder falls through its states until it has queued a full data
// chunk; the last chunk goes on to the sum and end steps in the same call,
// since the image is empty afterwards and the builder is not called again.
void UpgradeStepBuilder::MakePanelUpgrade()
{
    switch (g_nPanelHexState) {
    case 0:
        // States 0 and 1 each queue an enter step, so a panel upgrade starts with two of them
        // before its head.
        QueueStep(STEP_ENTER, kEnterLen);
        g_nPanelHexState = 1;
        Q_FALLTHROUGH();
    case 1:
        QueueStep(STEP_ENTER, kEnterLen);
        g_nPanelHexState = 2;
        Q_FALLTHROUGH();
    case 2:
        QueueStep(STEP_PAN_HEAD, kHeadLen);
        g_nPanelHexState = 3;
        Q_FALLTHROUGH();
    case 3:
        // While more than a chunk is left, one full data step is queued and the state stays at 3
        // for the next call.
        if (QueueChunk(STEP_PAN_DATA, panelImage().left(), kPanelChunk))
            return;
        g_nPanelHexState = 4;
        Q_FALLTHROUGH();
    case 4:
        QueueStep(STEP_PAN_SUM, kSumLen);
        // The end step follows the sum only when no DSP or MCU image remains; otherwise the panel
        // stops at state 6 and a later builder queues the end.
        if (mcuImage().left() > 0 || dspImage().left() > 0) {
            g_nPanelHexState = 6;
            return;
        }
        g_nPanelHexState = 5;
        Q_FALLTHROUGH();
    case 5:
        QueueStep(STEP_END, kSumLen);
        g_nPanelHexState = 6;
        return;
    default:
        return;
    }
}

void UpgradeStepBuilder::MakeDSPFirmware()
{
    switch (g_nDSPHexState) {
    case 0:
        // The erase step goes right behind the enter step, in the same call, before any DSP data.
        QueueStep(STEP_ENTER, kEnterLen);
        QueueStep(STEP_DSP_ERASE, kEraseLen);
        g_nDSPHexState = 1;
        Q_FALLTHROUGH();
    case 1:
        if (QueueChunk(STEP_DSP_DATA, dspImage().left(), kDSPChunk)) {
            // Each full DSP chunk advances the global address by kDSPChunk (44).
            g_nDSPHexAddr += kDSPChunk;
            return;
        }
        // With an MCU image still to come, the MCU builder queues the end step; state 3 here
        // queues nothing more.
        if (mcuImage().left() > 0) {
            g_nDSPHexState = 3;
            return;
        }
        g_nDSPHexState = 2;
        Q_FALLTHROUGH();
    case 2:
        QueueStep(STEP_END, kSumLen);
        g_nDSPHexState = 4;
        return;
    default:
        return;
    }
}

void UpgradeStepBuilder::MakeMCUData()
{
    switch (g_nMCUHexState) {
    case 0:
        QueueStep(STEP_ENTER, kEnterLen);
        g_nMCUHexState = 1;
        Q_FALLTHROUGH();
    case 1:
        QueueStep(STEP_MCU_HEAD, kHeadLen);
        g_nMCUHexState = 2;
        Q_FALLTHROUGH();
    case 2:
        if (QueueChunk(STEP_MCU_DATA, mcuImage().left(), kMCUChunk))
            return;
        g_nMCUHexState = 3;
        Q_FALLTHROUGH();
    case 3:
        QueueStep(STEP_END, kSumLen);
        g_nMCUHexState = 4;
        return;
    default:
        return;
    }
}

bool UpgradeStepBuilder::QueueChunk(quint8 step, int imageLeft, int chunk)
{
    // Strictly more than a chunk left gives a full step. Exactly a chunk or less goes as the last
    // one: imageLeft 48 with chunk 48 carries its 48 bytes and no fill.
    if (imageLeft > chunk) {
        QueueStep(step, kDataLen);
        return true;
    }
    QueueStep(step, kDataLen, true, imageLeft);
    return false;
}

void UpgradeStepBuilder::QueueStep(quint8 step, int len, bool bLastChunk, int nChunkLen)
{
    g_szSendFrame[kOffCmd] = CMD_WRITE;
    g_szSendFrame[kOffConst] = kHostConstant;
    g_szSendFrame[kOffGroup] = PG_CURRENT;
    g_szSendFrame[kOffBlock] = BLOCK_SYS;
    g_szSendFrame[kOffId] = step;
    g_szSendFrame[kOffItem] = 0;
    g_szSendFrame[kOffZero] = 0;
    g_szSendFrame[kOffZero + 1] = 0;
    // The length goes low byte first: 48 gives 0x30, then 0x00.
    g_szSendFrame[kOffLen] = quint8(len & 0xFF);
    g_szSendFrame[kOffLen + 1] = quint8(len >> 8);
    g_lstPacket.append(m_pFrames->MakeUsbFrame(bLastChunk, nChunkLen));
    // Appended together with the packet, so the two lists stay aligned position by position.
    g_lstHexStep.append(step);
}

void UpgradeStepBuilder::FillUpgradePayload(quint8 step, quint8 *payload, int len, bool bLastChunk,
                                            int nChunkLen)
{
    switch (step) {
    case STEP_ENTER:
        payload[0] = g_nUpgradeImages;
        return;
    case STEP_PAN_HEAD:
        takeFront(panelImage(), payload, kHeadLen);
        return;
    case STEP_PAN_DATA:
        // Full chunks take kPanelChunk bytes; the last takes only nChunkLen and fills the rest
        // with 0xFF.
        takeChunk(panelImage(), payload, len, bLastChunk ? nChunkLen : kPanelChunk, kChunkFill);
        return;
    case STEP_PAN_SUM:
        payload[0] = quint8(g_nPanelHexSum);
        return;
    case STEP_MCU_HEAD:
        takeFront(mcuImage(), payload, kHeadLen);
        return;
    case STEP_MCU_DATA:
        takeChunk(mcuImage(), payload, len, bLastChunk ? nChunkLen : kMCUChunk, kChunkFill);
        return;
    case STEP_END:
        payload[0] = quint8(g_nMCUHexSum);
        return;
    case STEP_DSP_DATA:
        // Four address bytes, then 44 image bytes of a 48-byte step, with zeros after the last DSP
        // bytes.
        writeLe32(payload, g_nDSPHexAddr);
        takeChunk(dspImage(), payload + kDSPAddressBytes, len - kDSPAddressBytes,
                  bLastChunk ? nChunkLen : kDSPChunk, kDSPFill);
        return;
    default:
        // The erase step and the connect placeholder carry zeros.
        return;
    }
}
