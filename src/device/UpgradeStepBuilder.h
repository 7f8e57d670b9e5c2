#pragma once

#include <QtGlobal>

class BufDataProce;

// Step codes of the firmware upgrade (frame byte 8 of its block-9 writes).
enum UpgradeStep : quint8 {
    STEP_PAN_HEAD = '1',
    STEP_PAN_DATA = '2',
    STEP_PAN_SUM = '3',
    STEP_ENTER = '6',
    STEP_MCU_HEAD = '7',
    STEP_MCU_DATA = '8',
    STEP_END = '9',
    STEP_DSP_ERASE = ':',
    STEP_DSP_DATA = ';',
    STEP_DSP_UNUSED = '<',
    STEP_CONNECT = 0xFF,
};

// The step builders of the firmware upgrade: they cut the images of the
// upgrade globals into step frames and queue them with their step codes.
// Path: firmware file → images (g_ba…Hex) → builders → step frames in the
// queue → upgrade cycle → the device echoes each step.
// Every member expects the caller to hold g_ImageMutex.
class UpgradeStepBuilder
{
public:
    static constexpr int kPanelChunk = 48;
    static constexpr int kMCUChunk = 48;
    static constexpr int kDSPChunk = 44;           // after the 4 address bytes
    static constexpr int kDataLen = 48;
    static constexpr int kEnterLen = 16;
    static constexpr int kEraseLen = 16;
    static constexpr int kHeadLen = 4;
    static constexpr int kSumLen = 1;
    static constexpr int kConnectLen = 48;
    static constexpr quint8 kChunkFill = 0xFF;      // after the last panel or MCU bytes
    static constexpr quint8 kDSPFill = 0x00;

    explicit UpgradeStepBuilder(BufDataProce *frames);

    // The reply limit of a step in whole seconds; 0 for the connect placeholder.
    static int ReplyLimitSeconds(int step);

    // Queues the next frames when the queue is empty: the connect placeholder
    // first, then the panel, DSP and MCU steps in that order. False when
    // every image has been sent.
    bool QueueNextSteps();

    void ConnectHexUsb();
    void MakePanelUpgrade();
    void MakeDSPFirmware();
    void MakeMCUData();

    // The payload of an upgrade frame, by its step code; the images lose the
    // bytes it takes. bLastChunk: the data step carries the nChunkLen bytes
    // left, then its fill.
    static void FillUpgradePayload(quint8 step, quint8 *payload, int len, bool bLastChunk, int nChunkLen);

private:
    void QueueStep(quint8 step, int len, bool bLastChunk = false, int nChunkLen = 0);
    // One data chunk of an image: full (and the state stays) or the last.
    bool QueueChunk(quint8 step, int imageLeft, int chunk);

    BufDataProce *m_pFrames;
};
