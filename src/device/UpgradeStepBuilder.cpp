#include "device/UpgradeStepBuilder.h"

#include "device/BufDataProce.h"
#include "model/DeviceGlobals.h"
#include "model/ParamImage.h"

#include <cstring>

namespace {

using namespace UsbFrame;

constexpr int kDSPAddressBytes = 4;

// Takes up to count bytes from the front of an image into out.
int takeFront(QByteArray &image, quint8 *out, int count)
{
    const int n = qMin(count, int(image.size()));
    std::memcpy(out, image.constData(), std::size_t(n));
    image.remove(0, n);
    return n;
}

// A data chunk: count image bytes, the rest of the payload filled.
void takeChunk(QByteArray &image, quint8 *out, int len, int count, quint8 fill)
{
    const int n = takeFront(image, out, count);
    std::memset(out + n, fill, std::size_t(len - n));
}

void writeLe32(quint8 *out, quint32 value)
{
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
    if (!g_lstPacket.isEmpty())
        return true;
    if (g_bHexConnect) {
        ConnectHexUsb();
        g_bHexConnect = false;
    } else if (!g_baPanelHex.isEmpty()) {
        MakePanelUpgrade();
    } else if (!g_baDSPHex.isEmpty()) {
        MakeDSPFirmware();
    } else if (!g_baMCUHex.isEmpty()) {
        MakeMCUData();
    }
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
        if (QueueChunk(STEP_PAN_DATA, g_baPanelHex.size(), kPanelChunk))
            return;
        g_nPanelHexState = 4;
        Q_FALLTHROUGH();
    case 4:
        QueueStep(STEP_PAN_SUM, kSumLen);
        if (!g_baMCUHex.isEmpty() || !g_baDSPHex.isEmpty()) {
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
        QueueStep(STEP_ENTER, kEnterLen);
        QueueStep(STEP_DSP_ERASE, kEraseLen);
        g_nDSPHexState = 1;
        Q_FALLTHROUGH();
    case 1:
        if (QueueChunk(STEP_DSP_DATA, g_baDSPHex.size(), kDSPChunk)) {
            g_nDSPHexAddr += kDSPChunk;
            return;
        }
        if (!g_baMCUHex.isEmpty()) {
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
        if (QueueChunk(STEP_MCU_DATA, g_baMCUHex.size(), kMCUChunk))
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
    g_szSendFrame[kOffLen] = quint8(len & 0xFF);
    g_szSendFrame[kOffLen + 1] = quint8(len >> 8);
    g_lstPacket.append(m_pFrames->MakeUsbFrame(bLastChunk, nChunkLen));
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
        takeFront(g_baPanelHex, payload, kHeadLen);
        return;
    case STEP_PAN_DATA:
        takeChunk(g_baPanelHex, payload, len, bLastChunk ? nChunkLen : kPanelChunk, kChunkFill);
        return;
    case STEP_PAN_SUM:
        payload[0] = quint8(g_nPanelHexSum);
        return;
    case STEP_MCU_HEAD:
        takeFront(g_baMCUHex, payload, kHeadLen);
        return;
    case STEP_MCU_DATA:
        takeChunk(g_baMCUHex, payload, len, bLastChunk ? nChunkLen : kMCUChunk, kChunkFill);
        return;
    case STEP_END:
        payload[0] = quint8(g_nMCUHexSum);
        return;
    case STEP_DSP_DATA:
        writeLe32(payload, g_nDSPHexAddr);
        takeChunk(g_baDSPHex, payload + kDSPAddressBytes, len - kDSPAddressBytes,
                  bLastChunk ? nChunkLen : kDSPChunk, kDSPFill);
        return;
    default:
        // The erase step and the connect placeholder carry zeros.
        return;
    }
}
