#include "device/UpgradeCycle.h"

#include "device/DataCommunication.h"
#include "device/DeviceClock.h"
#include "model/DeviceGlobals.h"
#include "model/ImageMutex.h"

#include <QCoreApplication>

#include <cstring>
#include <mutex>

namespace {
using Lock = std::lock_guard<std::mutex>;
constexpr qint64 kUsPerMs = 1000;
constexpr qint64 kUsPerSecond = 1000000;
}   // namespace

std::atomic<double> UpgradeCycle::s_fTimeScale{1.0};

UpgradeCycle::UpgradeCycle(DataCommunication *worker)
    : m_pWorker(worker), m_builder(worker->m_pBufDataProce)
{
}

void UpgradeCycle::SetTimeScale(double scale)
{
    s_fTimeScale = scale > 0.0 ? scale : 1.0;
}

int UpgradeCycle::Scaled(int ms) const
{
    return qMax(1, int(ms * s_fTimeScale.load()));
}

void UpgradeCycle::CommunicateUpdateHex()
{
    m_pWorker->m_tvCycleStart = m_pWorker->m_pClock->nowUs();
    if (SendUpdateData())
        RecvUpdateData();
}

bool UpgradeCycle::SendUpdateData()
{
    if (m_bFailed || !m_pWorker->usbStillOpen()) {
        WaitMs(kIdleMs);
        return false;
    }
    int step = 0;
    {
        Lock lock(g_ImageMutex);
        if (!m_builder.QueueNextSteps()) {
            step = -1;
        } else {
            step = g_lstHexStep.isEmpty() ? 0 : g_lstHexStep.first();
            const QByteArray &head = g_lstPacket.first();
            m_pWorker->m_pBufDataProce->CopyPacket(head, int(head.size()));
        }
    }
    // Every image has been sent: nothing more until the worker is stopped.
    if (step < 0) {
        WaitMs(kIdleMs);
        return false;
    }
    m_pWorker->m_nHexStep = step;
    g_nHexStep = step;
    if (step == STEP_CONNECT) {
        ConnectBurst();
        return false;
    }
    return WriteStepFrame();
}

// 'C', 0x11 pairs for a second wake the device's loader; the burst gets no
// answer and a write it refuses does not end it.
void UpgradeCycle::ConnectBurst()
{
    quint8 report[g_nReportLen] = {};
    for (int i = 1; i + 1 < g_nReportLen; i += 2) {
        report[i] = kBurstByte0;
        report[i + 1] = kBurstByte1;
    }
    emit m_pWorker->showHexProcess(QCoreApplication::translate("DataCommunication", "连接Usb"));
    DeviceClock *clock = m_pWorker->m_pClock;
    const qint64 end = m_pWorker->m_tvCycleStart + Scaled(kBurstMs) * kUsPerMs;
    while (clock->nowUs() < end) {
        if (m_pWorker->stopping() || !g_bUsbOpen)
            return;
        const qint64 before = clock->nowUs();
        m_pWorker->m_pPort->writeReport(report, kBurstWriteMs);
        // A port that fails at once must not spin through the second.
        if (clock->nowUs() == before)
            clock->sleepMs(1);
    }
    {
        Lock lock(g_ImageMutex);
        m_pWorker->PopPackets();
    }
    // Whatever the device said before it woke is no answer to a step.
    m_pWorker->m_pPort->drain();
    m_pWorker->m_pBufDataProce->ResetRecv();
}

bool UpgradeCycle::WriteStepFrame()
{
    // Upgrade frames are at most 64 bytes: one report each.
    m_pWorker->m_pBufDataProce->NextHidReport();
    const qint64 start = m_pWorker->m_pClock->nowUs();
    const HidPort::Result result = m_pWorker->m_pPort->writeReport(g_szOutReport, DataCommunication::kWriteLimitMs);
    if (result == HidPort::Result::Woken || m_pWorker->stopping())
        return false;
    if (result != HidPort::Result::Ok
        || m_pWorker->m_pClock->elapsedMsSince(start) > DataCommunication::kWriteLimitMs || !g_bUsbOpen) {
        Fail();
        return false;
    }
    return true;
}

bool UpgradeCycle::RecvUpdateData()
{
    const int step = m_pWorker->m_nHexStep;
    if (step == STEP_DSP_ERASE)
        emit m_pWorker->showHexProcess(QCoreApplication::translate("DataCommunication", "擦除中..."));
    const Answer answer = ReadStepReply(step);
    if (answer == Answer::None && m_pWorker->stopping())
        return false;
    if (answer != Answer::Accepted) {
        Fail();
        return false;
    }
    StepAccepted(step);
    if (step == STEP_ENTER)
        return AwaitRestart();
    return true;
}

UpgradeCycle::Answer UpgradeCycle::ReadStepReply(int step)
{
    DeviceClock *clock = m_pWorker->m_pClock;
    const qint64 deadline = m_pWorker->m_tvCycleStart + UpgradeStepBuilder::ReplyLimitSeconds(step) * kUsPerSecond;
    std::memset(g_szInReport, 0, sizeof(g_szInReport));
    for (;;) {
        const qint64 remaining = (deadline - clock->nowUs()) / kUsPerMs;
        if (remaining <= 0 || !g_bUsbOpen)
            return Answer::Refused;
        HidPort::Result result = HidPort::Result::Ok;
        if (!m_pWorker->readReportWithin(int(remaining), result)) {
            if (result == HidPort::Result::Woken)
                return Answer::None;
            return Answer::Refused;
        }
        const BufDataProce::ParseResult parsed =
            m_pWorker->m_pBufDataProce->ParseRecvFrame(g_szInReport + 1, kReportDataSize);
        if (parsed == BufDataProce::NoFrame)
            continue;
        if (parsed == BufDataProce::FrameInvalid)
            return Answer::Refused;
        const RecvHead &head = m_pWorker->m_pBufDataProce->recvHead();
        const bool echoed = head.nID == step && head.nBlock == BLOCK_SYS;
        const bool taken = head.nReply == REPLY_ACK || head.nReply == REPLY_DATA;
        return echoed && taken ? Answer::Accepted : Answer::Refused;
    }
}

void UpgradeCycle::StepAccepted(int step)
{
    int total = 0;
    {
        Lock lock(g_ImageMutex);
        m_pWorker->PopPackets();
        total = g_nHexPacketTotal;
    }
    ++m_nPersent;
    // The total counts a few steps too few for some files; the progress
    // window closes at the total, so only the end step may reach it.
    emit m_pWorker->submitPersent(step == STEP_END ? m_nPersent : qMin(m_nPersent, total - 1));
    if (step == STEP_END) {
        emit m_pWorker->submitPersent(total);
        emit m_pWorker->closeUpDateHex();
    }
}

// The device restarts into its loader after the enter step: give it its
// time, then have the main dialog find it again and wait until it has.
bool UpgradeCycle::AwaitRestart()
{
    if (!WaitMs(Scaled(kRestartWaitMs)))
        return false;
    m_nReOpen = 0;
    // After this thread's last use of the port and its reports, and before
    // the ask: the main dialog takes them over only while this holds.
    m_pWorker->m_bAwaitsReOpen.store(true, std::memory_order_release);
    emit m_pWorker->ReOpenUSB();
    const bool answered = AwaitReOpen();
    m_pWorker->m_bAwaitsReOpen.store(false);
    if (!answered)
        return false;
    // A device that was not found: the main dialog has ended the upgrade.
    if (m_nReOpen.load() < 0) {
        m_bFailed = true;
        return false;
    }
    m_pWorker->m_pBufDataProce->ResetRecv();
    return true;
}

bool UpgradeCycle::AwaitReOpen()
{
    DeviceClock *clock = m_pWorker->m_pClock;
    const qint64 start = clock->nowUs();
    while (m_nReOpen.load() == 0) {
        if (m_pWorker->stopping())
            return false;
        if (clock->elapsedMsSince(start) > kReOpenLimitMs) {
            Fail();
            return false;
        }
        clock->sleepMs(kWaitSliceMs);
    }
    return true;
}

void UpgradeCycle::ReOpenFinished(bool ok)
{
    m_nReOpen = ok ? 1 : -1;
}

bool UpgradeCycle::WaitMs(int ms)
{
    DeviceClock *clock = m_pWorker->m_pClock;
    const qint64 start = clock->nowUs();
    while (clock->elapsedMsSince(start) < ms) {
        if (m_pWorker->stopping())
            return false;
        clock->sleepMs(qMin(kWaitSliceMs, ms));
    }
    return !m_pWorker->stopping();
}

void UpgradeCycle::Fail()
{
    if (m_bFailed)
        return;
    m_bFailed = true;
    {
        Lock lock(g_ImageMutex);
        g_lstPacket.clear();
        g_lstHexStep.clear();
        g_lstPersent.clear();
    }
    emit m_pWorker->USB_Closed(true);
}
