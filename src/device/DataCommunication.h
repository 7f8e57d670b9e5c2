#pragma once

#include "device/BufDataProce.h"
#include "device/DeviceStatus.h"
#include "platform/HidPort.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

class DeviceClock;
class UpgradeCycle;

// The protocol worker: a thread that owns the conversation with the open
// device. Each cycle writes the head frame of the queue and reads its reply,
// or runs the change scan when the queue is empty. The request slots run in
// the GUI thread and only queue frames; a stopped worker queues nothing.
// Every signal is emitted without g_ImageMutex held.
class DataCommunication : public QThread
{
    Q_OBJECT
public:
    static constexpr int kWriteLimitMs = 1000;
    static constexpr int kReadLimitMs = 5000;
    // A frame still at the head of the queue this long after it was first
    // sent (refused, or answered for another frame, again and again) ends the link.
    static constexpr int kHeadFrameLimitMs = 5000;
    static constexpr qint64 kCycleLimitUs = 5000000;
    static constexpr int kCycleSleepMs = 5;
    static constexpr int kIdleSleepMs = 1;
    // The longest stopThread waits for the thread to end.
    static constexpr int kJoinLimitMs = kWriteLimitMs;

    explicit DataCommunication(QObject *parent = nullptr);
    ~DataCommunication() override;

    // Test seams: the port and clock are not owned; set them before start().
    void setPort(HidPort *port);
    void setClock(DeviceClock *clock);
    // The status reports this worker asks for, shared with the window that
    // takes their replies; not owned; set before start(), holding
    // g_ImageMutex. The worker is a new link: a read the last one asked for
    // is forgotten. Without one the worker keeps its own, on its own clock.
    void setStatus(DeviceStatus *status);
    // Test seam: runs in the GUI thread as each request of the scan is
    // counted as arrived, which lets the worker queue a status read again.
    void setRequestArrivedHook(std::function<void()> hook);
    DeviceStatus &Status() { return *m_pStatus; }

    // The worker whose signals count; every other one is stopped or stopping.
    static DataCommunication *CurrentWorker();

    bool ReadVersion();
    int getProgressTotal() const;
    // Empties the queue, stops the loop, wakes a blocked transfer and joins
    // the thread, waiting at most kJoinLimitMs, and only once: a thread that
    // outlasted one join is not waited for again. A stopped worker whose
    // thread is still inside a port call touches nothing shared when the
    // call returns. Never call it holding g_ImageMutex.
    // The first stop emits stopped().
    void stopThread();
    bool isStopped() const { return m_bPause.load(); }

    // One pass of the loop without the thread: a cycle when the link is up,
    // otherwise nothing. Returns whether a cycle ran.
    bool RunPass();
    void CommunicateNormal();
    // The firmware upgrade's cycle (in upgrade mode, UpgradeCycle).
    void CommunicateUpdateHex();
    // The upgrade has asked for its device to be opened again (ReOpenUSB())
    // and waits, leaving the port and its reports to the main dialog until
    // ReOpenFinished(); any thread.
    bool AwaitsReOpen() const { return m_bAwaitsReOpen.load(std::memory_order_acquire); }
    // The main dialog has handled ReOpenUSB(); any thread.
    void ReOpenFinished(bool ok);
    const UpgradeCycle *Upgrade() const { return m_pUpgrade; }
    bool SendUSBData();
    bool ReadUSBData();
    bool RecvReport();
    int ParseRecvFrame(int n);

    // Callers hold g_ImageMutex for these four.
    void WriteRequestData(int nBlockType, int nID, int nDataID, int nPGID, bool bWhole, int nPersent);
    void ReadRequestData(int nBlockType, int nID, int nDataID, int nPGID, int nPersent);
    void PopPackets();
    bool ReadInit();

    // Queues the master on/mute item uncounted; used directly before a
    // complete preset load. Takes the image lock itself.
    void SendMasterOutput(int value);
    // Takes the image lock itself.
    void SetCustomEffName(bool bForce);
    // How many stored groups' output records the last GetAllUserProgroms
    // has had answered so far: a read the device only acknowledges stores
    // nothing. Takes the image lock itself.
    int StoredRecordsRead() const;

signals:
    void USB_Closed(bool m = true);
    void versionMismatch();
    void showProcessBar();
    void submitPersent(int);
    void readSysDataOver();
    void readOutDataOver();
    void readOutAllData();
    void reLampDataOver();
    void reDataOver();
    void sendDownPresetFile(bool);
    void showHexProcess(QString);
    void ReOpenUSB();
    void closeUpDateHex();
    void updateEffName();
    void sig_mismatch();
    // A bulk transfer's frames are queued (GUI thread, from its slot) as
    // the numbered batch; transferSent(batch) follows once the device has
    // taken the last of them. Progress codes do not tell batches apart: each
    // counts from 1.
    void transferQueued(int batch);
    void transferSent(int batch);
    // The device's version matched: from now on the link is the device's.
    void versionAccepted();
    // The worker has been stopped, by whatever stopped it (its link's end,
    // the next device tried, the worker after it, the close), or is being
    // deleted unstopped: anything that runs over it is over. Emitted once,
    // in the thread that stopped it.
    void stopped();

public slots:
    void SendSYSID(int mID);
    void SendOutDataID(int nChannelID, int nDataID);
    void SendMusicDataID(int nChannelID, int nDataID);
    void DownPresetFile();
    void GetAllUserProgroms();
    void DownMCUPreset(bool nFlag = true);
    void UpMCUPreset();
    void DelPGGroupID(int mPGID);

protected:
    void run() override;

private:
    friend class UpgradeCycle;

    // Signals raised while the image lock is held wait here until it is released.
    enum class Pending : quint8 {
        Closed, Mismatch, Accepted, ShowProcessBar, Persent, LampOver, DataOver, AllDataOver, TransferSent
    };
    struct PendingSignal
    {
        Pending kind;
        int value;
    };
    static constexpr int kMaxPending = 8;

    void defer(Pending kind, int value = 0);
    void flushPending();
    void linkLost();
    bool usbStillOpen() const;
    bool stopping() const;
    bool joinThread();
    void wakeOwnTransfer();
    bool readReportWithin(int limitMs, HidPort::Result &result);
    bool writeFrameReports();

    void TakeScanRequests(const ScanRequests &requests);
    void RequestArrived();
    // The slot of a scan request, which counts the request as arrived once
    // the slot has queued its frame: until then a status read must take the
    // same way, behind it, or it would reach the device ahead of the write.
    template <typename... Args>
    auto Arriving(void (DataCommunication::*slot)(Args...))
    {
        return [this, slot](Args... args) {
            (this->*slot)(args...);
            RequestArrived();
        };
    }
    // The scan's store request: the form of DownMCUPreset that also sends
    // the current group's name.
    void DownMCUPresetFromScan();
    bool headFrameExpired();
    bool DispatchReply();
    bool ReplyMatchesHead() const;
    bool OnSYSData();
    bool RecvOutCH();
    bool OnMusicData();
    void CheckVersion();
    bool HeadIsWrite() const;
    bool HeadIsFactoryReset() const;
    void RetireHead(int code);

    void QueueMasterOutput(int value, int nPersent);
    // Returns the batch number of the frames queued.
    int OutputMuteBracket(bool muted, const std::function<void()> &queueFrames);
    // Empties the queue; its batches will never be sent.
    void ClearQueue();
    void NoteBatchesSent();
    bool SetCustomEffNameLocked(bool bForce);
    void SendGroupItem(int block, int nChannelID, int nDataID);
    // Callers hold g_ImageMutex; each frame is counted in m_nPersent.
    void WriteGroupOutputs(int nPGID);
    void ReadGroupOutputs(int nPGID, int nDataID);
    void QueueRequest(int cmd, int nBlockType, int nID, int nDataID, int nPGID, int len, int nPersent);

    BufDataProce *m_pBufDataProce = nullptr;
    DeviceStatus m_OwnStatus;
    DeviceStatus *m_pStatus = &m_OwnStatus;
    UpgradeCycle *m_pUpgrade = nullptr;
    HidPort *m_pPort = nullptr;
    DeviceClock *m_pClock = nullptr;
    std::function<void()> m_requestArrivedHook;

    quint8 m_szRecvData[kReportDataSize] = {};
    qint64 m_tvCycleStart = 0;
    float m_fElapsed = 0.0f;
    std::atomic<bool> m_bPause{false};
    std::atomic<bool> m_bRunEnded{false};
    // A join gave up on the thread; later joins only look.
    std::atomic<bool> m_bJoinGaveUp{false};
    std::atomic<bool> m_bAwaitsReOpen{false};
    bool m_bLinkLost = false;
    // Requests of the scan on their way to their slots (under g_ImageMutex).
    int m_nRequestsInFlight = 0;
    int m_nPersent = 0;
    // Stored groups' records the read of all of them has had answered (under g_ImageMutex).
    int m_nStoredRecordsRead = 0;
    int m_nHexStep = 0;
    // The head frame being sent: the queue's retired count when it reached
    // the head, and when it was first sent (-1: not sent yet).
    quint64 m_nHeadRetired = 0;
    qint64 m_nHeadFirstSentUs = -1;

    // The bulk transfers in the queue (under g_ImageMutex): the count of
    // retired frames at which each one's last frame has left the queue.
    struct BatchEnd
    {
        quint64 retiredAtEnd;
        int batch;
    };
    QList<BatchEnd> m_lstBatchEnds;
    int m_nLastBatch = 0;

    PendingSignal m_Pending[kMaxPending] = {};
    int m_nPending = 0;

    static DataCommunication *s_pCurrent;
};
