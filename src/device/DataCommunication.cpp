#include "device/DataCommunication.h"

#include "device/SteadyDeviceClock.h"
#include "device/UpgradeCycle.h"
#include "model/Constants.h"
#include "model/DeviceGlobals.h"
#include "model/GbkText.h"
#include "model/ImageMutex.h"
#include "model/LogCategories.h"
#include "model/ParamImage.h"
#include "model/RequestFlags.h"
#include "platform/CloseSignalMask.h"

#include <QDeadlineTimer>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

#include <cstring>
#include <functional>
#include <mutex>

namespace {

using namespace UsbFrame;

using Lock = std::lock_guard<std::mutex>;

static_assert(g_nReportLen == HidPort::kReportSize, "the report buffers hold one port report");

constexpr int kVersionTextBytes = 11;
constexpr int kLastChannel = kOutputChannels - 1;
constexpr int kInitialSysReads[] = {SYS_SOURCE, SYS_OUTCTRL, SYS_CHTYPE_A, SYS_CHTYPE_B,
                                    SYS_PG_SELECT, SYS_MIXER, SYS_SRC_PRESET, SYS_DEVICE_INFO};
constexpr int kDownloadSysItems[] = {SYS_SOURCE, SYS_OUTCTRL, SYS_CHTYPE_A, SYS_CHTYPE_B,
                                     SYS_PG_SELECT, SYS_MIXER, SYS_SRC_PRESET};
constexpr int kMasterMuted = 0;

quint8 *outputRecord(GroupData &g, int ch) { return reinterpret_cast<quint8 *>(&g.output[ch]); }
quint8 *musicRecord(GroupData &g) { return reinterpret_cast<quint8 *>(&g.music); }

// The header of the frame at the head of the queue; nullptr when it has none.
const quint8 *queueHeadHeader()
{
    const QByteArray &frame = g_lstPacket.first();
    if (frame.size() < kHeaderSize)
        return nullptr;
    return reinterpret_cast<const quint8 *>(frame.constData());
}

// Frames removed from the head of the queue so far, by a pop or a clear. A
// change of the count tells a worker that the frame at the head is another one.
quint64 s_nFramesRetired = 0;

void clearQueue()
{
    if (!g_lstPacket.isEmpty())
        ++s_nFramesRetired;
    g_lstPacket.clear();
    g_lstPersent.clear();
    g_lstHexStep.clear();
}

}   // namespace

DataCommunication *DataCommunication::s_pCurrent = nullptr;

DataCommunication::DataCommunication(QObject *parent)
    : QThread(parent)
    , m_pBufDataProce(new BufDataProce)
    , m_pPort(g_pUsbPort)
    , m_pClock(SteadyDeviceClock::instance())
{
    // Only one worker may talk to the device: the previous one is stopped
    // and joined before this one can start.
    if (s_pCurrent)
        s_pCurrent->stopThread();
    s_pCurrent = this;
    // The thread's name in a debugger, top and /proc.
    setObjectName(QStringLiteral("zelk worker"));
    m_OwnStatus.setClock(m_pClock);
    m_pBufDataProce->setStatus(m_pStatus);

    // Queued even when a cycle runs on this object's own thread: a request
    // then reaches its slot after the pass, as it does from the worker thread.
    // Each counts as on its way until its slot has run.
    const auto queued = Qt::QueuedConnection;
    BufDataProce *scan = m_pBufDataProce;
    connect(scan, &BufDataProce::sendSYSData, this, Arriving(&DataCommunication::SendSYSID), queued);
    connect(scan, &BufDataProce::delPGGroup, this, Arriving(&DataCommunication::DelPGGroupID), queued);
    connect(scan, &BufDataProce::sendMusicData, this, Arriving(&DataCommunication::SendMusicDataID), queued);
    connect(scan, &BufDataProce::sendOutputData, this, Arriving(&DataCommunication::SendOutDataID), queued);
    connect(scan, &BufDataProce::sendPresetFile, this, Arriving(&DataCommunication::DownPresetFile), queued);
    connect(scan, &BufDataProce::getAllUserProgrom, this, Arriving(&DataCommunication::GetAllUserProgroms), queued);
    connect(scan, &BufDataProce::setDownMCUPreset, this, Arriving(&DataCommunication::DownMCUPresetFromScan), queued);
    connect(scan, &BufDataProce::setUpMCUPreset, this, Arriving(&DataCommunication::UpMCUPreset), queued);
}

DataCommunication::~DataCommunication()
{
    // A worker deleted without a stop ends what ran over it all the same.
    if (!m_bPause.exchange(true))
        emit stopped();
    requestInterruption();
    quit();
    wakeOwnTransfer();
    if (!joinThread()) {
        // Only a port call that broke its own time limit keeps the thread
        // here, and the thread still uses this object: it has to be waited for.
        qCWarning(lcDevice) << "protocol worker: waiting for a transfer that overran its limit";
        wait();
        (void)m_bRunEnded.load(std::memory_order_acquire);
    }
    delete m_pUpgrade;
    delete m_pBufDataProce;
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
}

void DataCommunication::setPort(HidPort *port)
{
    m_pPort = port;
}

void DataCommunication::setClock(DeviceClock *clock)
{
    m_pClock = clock ? clock : SteadyDeviceClock::instance();
    m_OwnStatus.setClock(m_pClock);
}

void DataCommunication::setStatus(DeviceStatus *status)
{
    m_pStatus = status ? status : &m_OwnStatus;
    // A read the last link asked for will never be answered on this one.
    m_pStatus->Restart();
    m_pBufDataProce->setStatus(m_pStatus);
}

void DataCommunication::setRequestArrivedHook(std::function<void()> hook)
{
    m_requestArrivedHook = std::move(hook);
}

DataCommunication *DataCommunication::CurrentWorker()
{
    return s_pCurrent;
}

bool DataCommunication::ReadVersion()
{
    Lock lock(g_ImageMutex);
    ClearQueue();
    g_bVersionOK = false;
    ReadRequestData(BLOCK_SYS, SYS_VERSION, 0, PG_CURRENT, 0);
    return true;
}

int DataCommunication::getProgressTotal() const
{
    Lock lock(g_ImageMutex);
    return m_nPersent;
}

void DataCommunication::stopThread()
{
    bool wasStopped = false;
    {
        Lock lock(g_ImageMutex);
        ClearQueue();
        // Under the lock: a pass that is dispatching a reply or scanning
        // either finishes first or sees the stop, and leaves the queue alone.
        wasStopped = m_bPause.exchange(true);
    }
    requestInterruption();
    wakeOwnTransfer();
    if (QThread::currentThread() != this && !joinThread())
        qCWarning(lcDevice) << "protocol worker: a transfer is still running; the worker ends when it returns";
    if (!wasStopped)
        emit stopped();
}

void DataCommunication::wakeOwnTransfer()
{
    // A wake is one-shot and stays with the port until a transfer takes it.
    // A worker whose thread is not running has no transfer to end: its wake
    // would end a transfer of the worker that uses the port after it.
    if (m_pPort && isRunning())
        m_pPort->wake();
}

bool DataCommunication::joinThread()
{
    // A woken transfer returns at once and every port call within the write
    // limit, so a longer wait would only freeze the caller. A thread that
    // outlasted it once is inside a call that broke its limit: the callers
    // that stop it one after another (the link's end, the port's close, the
    // next worker) must not each wait for it again.
    if (!wait(QDeadlineTimer(m_bJoinGaveUp ? 0 : kJoinLimitMs))) {
        m_bJoinGaveUp = true;
        return false;
    }
    // QThread::wait synchronises inside Qt, where a race detector cannot see
    // it; this acquire pairs with the release at the end of run().
    (void)m_bRunEnded.load(std::memory_order_acquire);
    return true;
}

void DataCommunication::run()
{
    // Close signals are the main thread's: one taken here would cut a port
    // call short, and the link would end in the middle of the close. The
    // link starts the thread with them blocked; a worker started otherwise
    // blocks them here.
    BlockCloseSignals();
#ifdef Q_OS_LINUX
    // The cycle is paced by short sleeps; the default 50 us of timer slack
    // on each of them would stretch every transfer by a few percent.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    while (!isInterruptionRequested()) {
        if (!RunPass())
            m_pClock->sleepMs(kIdleSleepMs);
    }
    m_bRunEnded.store(true, std::memory_order_release);
}

bool DataCommunication::RunPass()
{
    if (!m_pPort)
        m_pPort = g_pUsbPort;
    bool connected = false;
    {
        Lock lock(g_ImageMutex);
        connected = g_bConnected;
    }
    if (!connected || m_bPause || m_bLinkLost)
        return false;
    if (g_nUpdateMode != 0)
        CommunicateUpdateHex();
    else
        CommunicateNormal();
    return true;
}

void DataCommunication::CommunicateUpdateHex()
{
    if (!m_pUpgrade)
        m_pUpgrade = new UpgradeCycle(this);
    m_pUpgrade->CommunicateUpdateHex();
}

void DataCommunication::ReOpenFinished(bool ok)
{
    if (m_pUpgrade)
        m_pUpgrade->ReOpenFinished(ok);
}

void DataCommunication::CommunicateNormal()
{
    m_tvCycleStart = m_pClock->nowUs();
    if (SendUSBData())
        ReadUSBData();
    flushPending();
    m_pClock->sleepMs(kCycleSleepMs);
}

bool DataCommunication::stopping() const
{
    return m_bPause || isInterruptionRequested();
}

bool DataCommunication::usbStillOpen() const
{
    return g_bUsbOpen && m_pPort && m_pPort->isOpen();
}

void DataCommunication::linkLost()
{
    m_bLinkLost = true;
    defer(Pending::Closed);
}

bool DataCommunication::SendUSBData()
{
    if (!usbStillOpen())
        return false;
    ScanRequests requests;
    bool haveFrame = false;
    {
        Lock lock(g_ImageMutex);
        if (m_bPause)
            return false;
        if (g_lstPacket.isEmpty()) {
            requests.earlierInFlight = m_nRequestsInFlight > 0;
            m_pBufDataProce->ScanImage(requests);
            TakeScanRequests(requests);
        } else if (headFrameExpired()) {
            linkLost();
            return false;
        } else {
            const QByteArray &head = g_lstPacket.first();
            m_pBufDataProce->CopyPacket(head, int(head.size()));
            haveFrame = true;
        }
    }
    if (!haveFrame) {
        m_pBufDataProce->EmitRequests(requests);
        return false;
    }
    return writeFrameReports();
}

// Caller holds g_ImageMutex. A status read that needs no turn through the
// GUI thread is queued here, to go out in the next cycle as it would after
// that turn; the other requests are counted on their way.
void DataCommunication::TakeScanRequests(const ScanRequests &requests)
{
    for (int i = 0; i < requests.count; ++i) {
        if (requests.items[i].kind != ScanRequest::QueueStatusRead) {
            ++m_nRequestsInFlight;
            continue;
        }
        ReadRequestData(BLOCK_SYS, SYS_LAMP, 0, PG_CURRENT, 0);
        m_pStatus->ReadQueued();
    }
}

void DataCommunication::RequestArrived()
{
    {
        Lock lock(g_ImageMutex);
        if (m_nRequestsInFlight > 0)
            --m_nRequestsInFlight;
    }
    if (m_requestArrivedHook)
        m_requestArrivedHook();
}

void DataCommunication::DownMCUPresetFromScan()
{
    DownMCUPreset(true);
}

// Caller holds g_ImageMutex and is about to send the head frame.
bool DataCommunication::headFrameExpired()
{
    const qint64 now = m_pClock->nowUs();
    if (m_nHeadFirstSentUs < 0 || m_nHeadRetired != s_nFramesRetired) {
        m_nHeadRetired = s_nFramesRetired;
        m_nHeadFirstSentUs = now;
        return false;
    }
    return now - m_nHeadFirstSentUs >= qint64(kHeadFrameLimitMs) * 1000;
}

bool DataCommunication::writeFrameReports()
{
    while (m_pBufDataProce->NextHidReport()) {
        const qint64 start = m_pClock->nowUs();
        HidPort::Result result = m_pPort->writeReport(g_szOutReport, kWriteLimitMs);
        // A wake left over from an earlier stop is not meant for this worker.
        if (result == HidPort::Result::Woken && !stopping())
            result = m_pPort->writeReport(g_szOutReport, kWriteLimitMs);
        if (result == HidPort::Result::Woken || stopping())
            return false;
        // A write that took longer than its limit counts as stalled even if it came back.
        if (result != HidPort::Result::Ok || m_pClock->elapsedMsSince(start) > kWriteLimitMs
            || !g_bUsbOpen) {
            linkLost();
            return false;
        }
    }
    return true;
}

bool DataCommunication::readReportWithin(int limitMs, HidPort::Result &result)
{
    const qint64 start = m_pClock->nowUs();
    for (;;) {
        const qint64 remaining = limitMs - m_pClock->elapsedMsSince(start);
        if (remaining <= 0) {
            result = HidPort::Result::Timeout;
            return false;
        }
        result = m_pPort->readReport(g_szInReport, int(remaining));
        if (result == HidPort::Result::Ok || result == HidPort::Result::Error)
            return result == HidPort::Result::Ok;
        if (stopping()) {
            result = HidPort::Result::Woken;
            return false;
        }
    }
}

bool DataCommunication::ReadUSBData()
{
    if (!m_pPort || !m_pPort->isOpen())
        return false;
    std::memset(g_szInReport, 0, sizeof(g_szInReport));
    for (;;) {
        if (!g_bUsbOpen)
            return false;
        HidPort::Result result = HidPort::Result::Ok;
        readReportWithin(kReadLimitMs, result);
        if (!g_bUsbOpen || stopping())
            return false;
        switch (result) {
        case HidPort::Result::Timeout:
            m_pPort->drain();
            m_pBufDataProce->ResetRecv();
            std::memset(g_szInReport, 0, sizeof(g_szInReport));
            std::memset(g_szOutReport, 0, sizeof(g_szOutReport));
            linkLost();
            return true;
        case HidPort::Result::Woken:
            return false;
        case HidPort::Result::Error:
            linkLost();
            return false;
        case HidPort::Result::Ok:
            break;
        }
        const bool accepted = RecvReport();
        const qint64 elapsedUs = m_pClock->nowUs() - m_tvCycleStart;
        m_fElapsed = float(elapsedUs) / 1e6f;
        if (accepted)
            return true;
        // Replies keep coming but none completes the request: a device that
        // answers only with noise or 'R' must not hold the link forever.
        if (elapsedUs > kCycleLimitUs) {
            linkLost();
            return false;
        }
    }
}

bool DataCommunication::RecvReport()
{
    std::memcpy(m_szRecvData, g_szInReport + 1, kReportDataSize);
    std::memset(g_szInReport + 1, 0, kReportDataSize);
    return ParseRecvFrame(kReportDataSize) != 0;
}

int DataCommunication::ParseRecvFrame(int n)
{
    if (m_pBufDataProce->ParseRecvFrame(m_szRecvData, n) != BufDataProce::FrameValid)
        return 0;
    Lock lock(g_ImageMutex);
    // The queue belongs to the worker after this one once this one is stopped.
    if (m_bPause)
        return 0;
    return DispatchReply() ? 1 : 0;
}

bool DataCommunication::DispatchReply()
{
    const RecvHead &head = m_pBufDataProce->recvHead();
    // A reply with no request waiting (the queue was just emptied) stores nothing.
    if (g_lstPacket.isEmpty())
        return head.nReply != REPLY_IGNORED;
    const int code = g_lstPersent.isEmpty() ? 0 : g_lstPersent.first();
    switch (head.nReply) {
    case REPLY_ACK: {
        // A late or repeated acknowledgement of an earlier frame must not
        // retire the head, whose own answer is still to come: like a data
        // reply, it has to echo the head.
        if (!ReplyMatchesHead())
            return false;
        RetireHead(code);
        return true;
    }
    case REPLY_DATA:
        if (head.nBlock != BLOCK_SYS && head.nBlock != BLOCK_OUTPUT && head.nBlock != BLOCK_MUSIC)
            return true;
        // Data that answers another request would land in the wrong record.
        // It is dropped and the reader reads on: the answer to the head
        // usually follows, and a frame sent again for it would be answered
        // twice, which would leave every later reply one frame behind.
        if (!ReplyMatchesHead())
            return false;
        // Data echoing a write is the device taking it, not a value read: it
        // may be a late answer to an earlier read of the same item, and the
        // device's old value stored into both copies would undo the edit
        // without a resend.
        if (HeadIsWrite()) {
            RetireHead(code);
            return true;
        }
        if (code > 0)
            defer(Pending::Persent, code);
        if (head.nBlock == BLOCK_SYS)
            OnSYSData();
        else if (head.nBlock == BLOCK_OUTPUT)
            RecvOutCH();
        else
            OnMusicData();
        PopPackets();
        return true;
    case REPLY_IGNORED:
        return false;
    default:
        return true;
    }
}

bool DataCommunication::ReplyMatchesHead() const
{
    const RecvHead &head = m_pBufDataProce->recvHead();
    const quint8 *f = queueHeadHeader();
    return f && f[kOffGroup] == head.nGroup && f[kOffBlock] == head.nBlock && f[kOffId] == head.nID
        && f[kOffItem] == head.nItem;
}

bool DataCommunication::HeadIsWrite() const
{
    const quint8 *f = queueHeadHeader();
    return f && f[kOffCmd] == CMD_WRITE;
}

bool DataCommunication::HeadIsFactoryReset() const
{
    const quint8 *f = queueHeadHeader();
    return f && f[kOffCmd] == CMD_WRITE && f[kOffBlock] == BLOCK_SYS && f[kOffId] == SYS_FACTORY_RESET;
}

// The device has taken the head frame: it leaves the queue.
void DataCommunication::RetireHead(int code)
{
    const bool reset = HeadIsFactoryReset();
    PopPackets();
    if (code > 0)
        defer(Pending::Persent, code);
    if (reset) {
        // The device now holds its factory state; show it.
        ReadInit();
        defer(Pending::ShowProcessBar);
    }
}

bool DataCommunication::OnSYSData()
{
    const RecvHead &head = m_pBufDataProce->recvHead();
    const quint8 *payload = m_pBufDataProce->recvPayload();
    const int len = head.nLen;
    switch (head.nID) {
    case SYS_PG_NAME: {
        GroupData *group = head.nGroup == PG_CURRENT ? &g_CurGroup : StoredGroup(head.nGroup);
        if (!group)
            break;
        const int count = qMin(len, kNameBytesStored);
        std::memcpy(group->szName, payload, std::size_t(count));
        std::memset(group->szName + count, 0, std::size_t(kNameBytesSent - count));
        break;
    }
    case SYS_LAMP: {
        const int count = qMin(len, int(LAMP_ENTRIES));
        for (int i = 0; i < count; ++i)
            g_nLampData[i] = payload[i];
        if (m_pStatus->ReplyArrived())
            defer(Pending::LampOver);
        break;
    }
    case SYS_VERSION:
        CheckVersion();
        break;
    default: {
        const int offset = SysItemOffset(head.nID);
        if (offset < 0)
            break;
        const int field = head.nID == SYS_DEVICE_INFO ? kSysDeviceInfoSize : kItemSize;
        const int count = qMin(len, field);
        // The item read is now what the device holds: it is sent, but no other
        // item's pending edit is marked sent with it.
        std::memcpy(bytesOf(g_SYSData) + offset, payload, std::size_t(count));
        std::memcpy(bytesOf(g_SentSYSData) + offset, payload, std::size_t(count));
        break;
    }
    }
    return true;
}

bool DataCommunication::RecvOutCH()
{
    const RecvHead &head = m_pBufDataProce->recvHead();
    const int ch = head.nID;
    const int group = head.nGroup;
    if (ch >= kOutputChannels || group > kStoredGroups)
        return true;
    const int count = qMin(int(head.nLen), kOutputRecordSize);
    const quint8 *payload = m_pBufDataProce->recvPayload();
    GroupData *stored = StoredGroup(group);
    if (head.nItem == DATAID_WHOLE && stored) {
        std::memcpy(outputRecord(*stored, ch), payload, std::size_t(count));
        ++m_nStoredRecordsRead;
        if (ch == kLastChannel && group == PG_LAST_STORED)
            defer(Pending::AllDataOver);
        return true;
    }
    // Only the bytes the device sent count as sent: a short reply must not
    // mark the rest of the record, which may hold unsent edits, as sent.
    std::memcpy(outputRecord(g_CurGroup, ch), payload, std::size_t(count));
    std::memcpy(outputRecord(g_SentGroup, ch), payload, std::size_t(count));
    if (ch == kLastChannel)
        defer(Pending::DataOver);
    return true;
}

bool DataCommunication::OnMusicData()
{
    const RecvHead &head = m_pBufDataProce->recvHead();
    const int group = head.nGroup;
    if (head.nID != 0 || group > kStoredGroups)
        return true;
    const int count = qMin(int(head.nLen), kMusicRecordSize);
    const quint8 *payload = m_pBufDataProce->recvPayload();
    GroupData *stored = StoredGroup(group);
    if (head.nItem == DATAID_WHOLE && stored) {
        std::memcpy(musicRecord(*stored), payload, std::size_t(count));
        return true;
    }
    std::memcpy(musicRecord(g_CurGroup), payload, std::size_t(count));
    std::memcpy(musicRecord(g_SentGroup), payload, std::size_t(count));
    return true;
}

void DataCommunication::CheckVersion()
{
    const RecvHead &head = m_pBufDataProce->recvHead();
    const auto *payload = reinterpret_cast<const char *>(m_pBufDataProce->recvPayload());
    const int limit = qMin(int(head.nLen), kVersionTextBytes);
    const int length = int(qstrnlen(payload, uint(limit)));
    const QString version = QString::fromLatin1(payload, length);
    qCDebug(lcDevice).noquote() << "#####" << version;
    if (version.size() >= kVersionCompareChars
        && version.left(kVersionCompareChars) == g_strMCUVersion.left(kVersionCompareChars)) {
        g_strDeviceVersion = version;
        g_bVersionOK = true;
        ReadInit();
        defer(Pending::Accepted);
        defer(Pending::ShowProcessBar);
        return;
    }
    g_strDeviceVersion.clear();
    m_bLinkLost = true;
    defer(Pending::Closed);
    defer(Pending::Mismatch);
}

bool DataCommunication::ReadInit()
{
    m_nPersent = 0;
    for (int item : kInitialSysReads)
        ReadRequestData(BLOCK_SYS, item, 0, PG_CURRENT, ++m_nPersent);
    for (int group = PG_CURRENT; group <= kStoredGroups; ++group)
        ReadRequestData(BLOCK_SYS, SYS_PG_NAME, 0, group, ++m_nPersent);
    ReadGroupOutputs(PG_CURRENT, DATAID_WHOLE);
    return true;
}

void DataCommunication::WriteRequestData(int nBlockType, int nID, int nDataID, int nPGID, bool bWhole,
                                         int nPersent)
{
    int len = kLenItem;
    if (nBlockType == BLOCK_OUTPUT && bWhole)
        len = kLenOutputRecord;
    else if (nBlockType == BLOCK_MUSIC && bWhole)
        len = kLenMusicRecord;
    else if (nBlockType == BLOCK_SYS && nID == SYS_PG_NAME)
        len = kLenName;
    QueueRequest(CMD_WRITE, nBlockType, nID, nDataID, nPGID, len, nPersent);
}

void DataCommunication::ReadRequestData(int nBlockType, int nID, int nDataID, int nPGID, int nPersent)
{
    QueueRequest(CMD_READ, nBlockType, nID, nDataID, nPGID, kLenItem, nPersent);
}

// Fills the header of the send template and queues the frame the builder
// makes from it, with its progress code.
void DataCommunication::QueueRequest(int cmd, int nBlockType, int nID, int nDataID, int nPGID, int len,
                                     int nPersent)
{
    g_szSendFrame[kOffCmd] = quint8(cmd);
    g_szSendFrame[kOffConst] = kHostConstant;
    g_szSendFrame[kOffGroup] = quint8(nPGID);
    g_szSendFrame[kOffBlock] = quint8(nBlockType);
    g_szSendFrame[kOffId] = quint8(nID);
    g_szSendFrame[kOffItem] = quint8(nDataID);
    g_szSendFrame[kOffZero] = 0;
    g_szSendFrame[kOffZero + 1] = 0;
    g_szSendFrame[kOffLen] = quint8(len & 0xFF);
    g_szSendFrame[kOffLen + 1] = quint8(len >> 8);
    g_lstPacket.append(m_pBufDataProce->MakeUsbFrame(false, 0));
    g_lstPersent.append(nPersent);
}

// Every channel's output record of a group, one counted frame each.
void DataCommunication::WriteGroupOutputs(int nPGID)
{
    for (int ch = 0; ch < kOutputChannels; ++ch)
        WriteRequestData(BLOCK_OUTPUT, ch, 0, nPGID, true, ++m_nPersent);
}

void DataCommunication::ReadGroupOutputs(int nPGID, int nDataID)
{
    for (int ch = 0; ch < kOutputChannels; ++ch)
        ReadRequestData(BLOCK_OUTPUT, ch, nDataID, nPGID, ++m_nPersent);
}

void DataCommunication::PopPackets()
{
    if (!g_lstPacket.isEmpty()) {
        g_lstPacket.removeFirst();
        ++s_nFramesRetired;
        NoteBatchesSent();
    }
    if (!g_lstPersent.isEmpty())
        g_lstPersent.removeFirst();
    if (!g_lstHexStep.isEmpty())
        g_lstHexStep.removeFirst();
}

void DataCommunication::NoteBatchesSent()
{
    while (!m_lstBatchEnds.isEmpty() && m_lstBatchEnds.first().retiredAtEnd <= s_nFramesRetired)
        defer(Pending::TransferSent, m_lstBatchEnds.takeFirst().batch);
}

void DataCommunication::ClearQueue()
{
    clearQueue();
    m_lstBatchEnds.clear();
}

void DataCommunication::defer(Pending kind, int value)
{
    if (m_nPending < kMaxPending)
        m_Pending[m_nPending++] = PendingSignal{kind, value};
}

void DataCommunication::flushPending()
{
    const int count = m_nPending;
    m_nPending = 0;
    for (int i = 0; i < count; ++i) {
        const PendingSignal &p = m_Pending[i];
        switch (p.kind) {
        case Pending::Closed: emit USB_Closed(true); break;
        case Pending::Mismatch: emit sig_mismatch(); break;
        case Pending::Accepted: emit versionAccepted(); break;
        case Pending::ShowProcessBar: emit showProcessBar(); break;
        case Pending::Persent: emit submitPersent(p.value); break;
        case Pending::LampOver: emit reLampDataOver(); break;
        case Pending::DataOver: emit reDataOver(); break;
        case Pending::AllDataOver: emit readOutAllData(); break;
        case Pending::TransferSent: emit transferSent(p.value); break;
        }
    }
}

void DataCommunication::QueueMasterOutput(int value, int nPersent)
{
    g_SentSYSData.bMainOn = quint8(value);
    WriteRequestData(BLOCK_SYS, SYS_OUTCTRL, 0, PG_CURRENT, false, nPersent);
}

void DataCommunication::SendMasterOutput(int value)
{
    if (m_bPause)
        return;
    Lock lock(g_ImageMutex);
    QueueMasterOutput(value, 0);
}

bool DataCommunication::SetCustomEffNameLocked(bool bForce)
{
    if (!g_bEffNameDirty && !bForce)
        return false;
    g_bEffNameDirty = false;
    g_SYSData.nCurPGGroup = 0;
    QStringToBytes(g_CurGroup.szName, kNameFieldWrite, g_strCustomName);
    g_bReqSendEffName = true;
    return true;
}

void DataCommunication::SetCustomEffName(bool bForce)
{
    bool renamed = false;
    {
        Lock lock(g_ImageMutex);
        renamed = SetCustomEffNameLocked(bForce);
    }
    if (renamed)
        emit updateEffName();
}

void DataCommunication::SendSYSID(int mID)
{
    if (m_bPause)
        return;
    Lock lock(g_ImageMutex);
    if (mID == SYS_LAMP) {
        ReadRequestData(BLOCK_SYS, SYS_LAMP, 0, PG_CURRENT, 0);
        m_pStatus->ReadQueued();
        return;
    }
    WriteRequestData(BLOCK_SYS, mID, 0, PG_CURRENT, false, 0);
}

void DataCommunication::SendOutDataID(int nChannelID, int nDataID)
{
    SendGroupItem(BLOCK_OUTPUT, nChannelID, nDataID);
}

void DataCommunication::SendMusicDataID(int nChannelID, int nDataID)
{
    SendGroupItem(BLOCK_MUSIC, nChannelID, nDataID);
}

// An edited item of the current group: queue its write, then give the group
// the custom name when the edit made it differ from its stored preset.
void DataCommunication::SendGroupItem(int block, int nChannelID, int nDataID)
{
    if (m_bPause)
        return;
    bool renamed = false;
    {
        Lock lock(g_ImageMutex);
        WriteRequestData(block, nChannelID, nDataID, PG_CURRENT, false, 0);
        renamed = SetCustomEffNameLocked(false);
    }
    if (renamed)
        emit updateEffName();
}

void DataCommunication::DownPresetFile()
{
    if (m_bPause)
        return;
    int batch = 0;
    {
        Lock lock(g_ImageMutex);
        batch = OutputMuteBracket(true, [this] {
            if (g_bReqDownPresetFile) {
                g_bReqDownPresetFile = false;
                WriteGroupOutputs(PG_CURRENT);
            }
            if (g_bReqDownAllPreset) {
                g_bReqDownAllPreset = false;
                for (int item : kDownloadSysItems)
                    WriteRequestData(BLOCK_SYS, item, 0, PG_CURRENT, false, ++m_nPersent);
                WriteGroupOutputs(PG_CURRENT);
                for (int group = 1; group <= kStoredGroups; ++group) {
                    WriteRequestData(BLOCK_SYS, SYS_PG_NAME, 0, group, false, ++m_nPersent);
                    WriteGroupOutputs(group);
                }
            }
        });
    }
    emit transferQueued(batch);
    emit sendDownPresetFile(true);
}

// A batch as the downloads are, without their mute: it has been read once
// its last read has left the queue, whether the device answered each read
// with its record or only acknowledged it.
void DataCommunication::GetAllUserProgroms()
{
    if (m_bPause)
        return;
    int batch = 0;
    {
        Lock lock(g_ImageMutex);
        m_nStoredRecordsRead = 0;
        batch = OutputMuteBracket(false, [this] {
            for (int group = 1; group <= kStoredGroups; ++group)
                ReadGroupOutputs(group, DATAID_WHOLE);
        });
    }
    emit transferQueued(batch);
    emit sendDownPresetFile(false);
}

int DataCommunication::StoredRecordsRead() const
{
    Lock lock(g_ImageMutex);
    return m_nStoredRecordsRead;
}

void DataCommunication::DownMCUPreset(bool nFlag)
{
    if (m_bPause)
        return;
    int batch = 0;
    {
        Lock lock(g_ImageMutex);
        const int group = g_nPGGroupID;
        if (!StoredGroup(group))
            return;
        batch = OutputMuteBracket(!nFlag, [this, group, nFlag] {
            WriteRequestData(BLOCK_SYS, SYS_PG_NAME, 0, group, false, ++m_nPersent);
            if (nFlag)
                WriteRequestData(BLOCK_SYS, SYS_PG_NAME, 0, PG_CURRENT, false, ++m_nPersent);
            WriteGroupOutputs(group);
        });
    }
    emit transferQueued(batch);
    emit showProcessBar();
    emit updateEffName();
}

void DataCommunication::UpMCUPreset()
{
    if (m_bPause)
        return;
    int batch = 0;
    {
        Lock lock(g_ImageMutex);
        const int group = g_nPGGroupID;
        if (group < PG_CURRENT || group > kStoredGroups)
            return;
        const bool stored = group != PG_CURRENT;
        batch = OutputMuteBracket(stored, [this, group, stored] {
            // Item byte 0, not the whole-record marker: the device answers with the
            // stored group's records and they land in the current group.
            ReadGroupOutputs(group, 0);
            if (stored)
                WriteRequestData(BLOCK_SYS, SYS_PG_NAME, 0, PG_CURRENT, false, ++m_nPersent);
        });
    }
    emit transferQueued(batch);
    emit showProcessBar();
    emit updateEffName();
}

// Caller holds g_ImageMutex. Counts the transfer's frames from 1; a muted
// transfer has the master output off before its frames, and after them the
// installer's own switch: a device the installer holds muted is never
// switched on, not even for the frame before the scan would mute it again.
// The frames are the queue's last ones: the batch has been sent once as
// many frames have left the queue as it holds now.
int DataCommunication::OutputMuteBracket(bool muted, const std::function<void()> &queueFrames)
{
    m_nPersent = 0;
    if (muted)
        QueueMasterOutput(kMasterMuted, ++m_nPersent);
    queueFrames();
    if (muted)
        QueueMasterOutput(g_SYSData.bMainOn, ++m_nPersent);
    m_lstBatchEnds.append(BatchEnd{s_nFramesRetired + quint64(g_lstPacket.size()), ++m_nLastBatch});
    return m_nLastBatch;
}

void DataCommunication::DelPGGroupID(int mPGID)
{
    if (m_bPause)
        return;
    bool renamed = false;
    {
        Lock lock(g_ImageMutex);
        WriteRequestData(BLOCK_SYS, SYS_PG_NAME, 0, mPGID, false, 0);
        WriteRequestData(BLOCK_SYS, SYS_PG_NAME, 0, PG_CURRENT, false, 0);
        WriteRequestData(BLOCK_SYS, SYS_PG_SELECT, 0, PG_CURRENT, false, 0);
        if (g_SYSData.nCurPGGroup == mPGID) {
            g_bEffNameDirty = true;
            renamed = SetCustomEffNameLocked(false);
        }
    }
    if (renamed)
        emit updateEffName();
}
