#pragma once

// Out: edit → image → ScanImage (the changed item into the last-sent copy) → worker's
// request slot → MakeUsbFrame (payload from the last-sent copy) → NextHidReport → device.
// Back: reports → ParseRecvFrame → CheckRecvFrameValid → worker's dispatch → image, last-sent copy.

#include "device/UsbFrame.h"

#include <QByteArray>
#include <QObject>

class DeviceStatus;

// The fields of the last valid reply.
struct RecvHead
{
    quint8 nReply = 0;
    quint8 nGroup = 0;
    quint8 nBlock = 0;
    quint8 nID = 0;
    quint8 nItem = 0;
    quint16 nLen = 0;
};

// One request of a change-scan pass, emitted after the image lock is released.
struct ScanRequest
{
    enum Kind : quint8 {
        // A status read the worker queues itself, under the scan's lock.
        QueueStatusRead,
        SendSYSData,
        DelPGGroup,
        SendMusicData,
        SendOutputData,
        SendPresetFile,
        GetAllUserProgrom,
        SetDownMCUPreset,
        SetUpMCUPreset,
    };
    Kind kind = SendSYSData;
    int a = 0;
    int b = 0;
};

// At most three requests come out of one pass (store, recall, status read).
struct ScanRequests
{
    static constexpr int kMax = 3;
    ScanRequest items[kMax];
    int count = 0;
    // Requests of earlier passes still on their way to their slots: a
    // status read must then take the same way, behind them.
    bool earlierInFlight = true;
    void add(ScanRequest::Kind kind, int a = 0, int b = 0)
    {
        if (count < kMax)
            items[count++] = ScanRequest{kind, a, b};
    }
};

// Everything about a frame's bytes: building host frames from the send
// template and the image, splitting them into HID reports, reassembling and
// validating replies, and the change scan that decides the next write.
class BufDataProce : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSendBufSize = 416;
    static constexpr int kRecvFrameSize = 400;

    enum ParseResult { NoFrame = 0, FrameValid = 1, FrameInvalid = 2 };

    explicit BufDataProce(QObject *parent = nullptr);

    // The status reports the scan asks for when nothing else is to be sent;
    // without one it asks on every such pass.
    void setStatus(DeviceStatus *status) { m_pStatus = status; }

    // Builds a frame from the header in g_szSendFrame; the caller holds the image lock.
    QByteArray MakeUsbFrame(bool bLastChunk, int nChunkLen);

    void CopyPacket(const QByteArray &frame, int length);
    // Fills g_szOutReport with the next report of the frame being sent.
    bool NextHidReport();

    // Reassembles replies from the data bytes of one report; the state
    // persists from report to report. On FrameValid, head and payload hold
    // the reply until the next call.
    ParseResult ParseRecvFrame(const quint8 *data, int n);
    void ResetRecv();
    const RecvHead &recvHead() const { return m_RecvHead; }
    const quint8 *recvPayload() const { return m_szRecvFrame + kPayloadIndex; }

    // One change-scan pass: caller holds the image lock, nothing is emitted.
    void ScanImage(ScanRequests &requests);
    void EmitRequests(const ScanRequests &requests);
    // Locks, scans, unlocks and emits; always 1.
    int CompareAndSendData();

    quint8 m_szSendBuf[kSendBufSize] = {};
    int m_nSendLen = 0;
    int m_nSendPos = 0;

    bool m_bRecvSync = false;
    int m_nSyncCount = 0;
    quint8 m_szRecvFrame[kRecvFrameSize] = {};
    int m_nRecvLen = 0;
    int m_nFrameLen = 0;

signals:
    void sendSYSData(int);
    void delPGGroup(int);
    void sendMusicData(int, int);
    void sendOutputData(int, int);
    void sendPresetFile();
    void getAllUserProgrom();
    void setDownMCUPreset();
    void setUpMCUPreset();

private:
    // m_szRecvFrame starts at the 0xEE byte: frame offset k sits at k - 3.
    static constexpr int kPayloadIndex = UsbFrame::kHeaderSize - UsbFrame::kOffStart;
    static constexpr int kLenIndex = UsbFrame::kOffLen - UsbFrame::kOffStart;
    static constexpr int kHeadKnown = kLenIndex + 2;
    static constexpr int kFrameLenExtra = UsbFrame::kOverhead - UsbFrame::kOffStart;

    void FillWritePayload(quint8 *payload, int len) const;
    bool HuntSync(const quint8 *data, int n, int &pos);
    ParseResult CheckRecvFrameValid();

    void AskForStatus(ScanRequests &requests);
    bool ScanPending(ScanRequests &requests);
    bool ScanFlags(ScanRequests &requests);
    bool ScanSystem(ScanRequests &requests);
    bool ScanMusic(ScanRequests &requests);
    bool ScanOutputBands(ScanRequests &requests);
    bool ScanOutputSettings(ScanRequests &requests);

    RecvHead m_RecvHead;
    DeviceStatus *m_pStatus = nullptr;
};
