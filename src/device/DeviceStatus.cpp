#include "device/DeviceStatus.h"

#include "device/SteadyDeviceClock.h"
#include "model/ImageMutex.h"
#include "model/ParamImage.h"
#include "model/Records.h"
#include "model/RequestFlags.h"
#include "model/TimeScale.h"

#include <cstddef>
#include <mutex>

static_assert(offsetof(SYSData, nMainSource) == 0 && LAMP_MAIN_SOURCE == 0, "the source sits at 0 in both");
static_assert(offsetof(SYSData, nMainVol) == 2 && LAMP_MAIN_VOL_FIRST == 2, "the volumes sit at 2 in both");
static_assert(offsetof(SYSData, bMainOn) == 14 && LAMP_MAIN_ON == 14, "the switch sits at 14 in both");

const std::array<int, DeviceStatus::kStatusBytes> DeviceStatus::kByteOffsets = {
    kSourceByte, kFirstVolumeByte, kFirstVolumeByte + 1, kFirstVolumeByte + 2,
    kFirstVolumeByte + 3, kFirstVolumeByte + 4, kFirstVolumeByte + 5, kMainOnByte};

DeviceStatus::DeviceStatus(DeviceClock *clock)
    : m_pClock(clock ? clock : SteadyDeviceClock::instance())
{
}

void DeviceStatus::setClock(DeviceClock *clock)
{
    m_pClock = clock ? clock : SteadyDeviceClock::instance();
}

qint64 DeviceStatus::nowUs() const
{
    return m_pClock->nowUs();
}

void DeviceStatus::Restart()
{
    m_bOutstanding = false;
    m_nQueuedUs = -1;
    m_bRemembered = false;
    m_Report = Report();
    m_bToldOnce = false;
    // A transfer of the last link ended with it; the device is read as it is.
    m_bTransferUnderWay = false;
}

bool DeviceStatus::TakeTurn()
{
    if (m_bOutstanding) {
        // The request waits in the GUI thread's queue however long that
        // thread is busy. A queued read is answered, or its link ends,
        // within the reply limit; should neither happen, the reports must
        // not stop for good.
        const bool unanswered = m_nQueuedUs >= 0 && nowUs() - m_nQueuedUs >= qint64(kReplyLimitMs) * 1000;
        if (!unanswered)
            return false;
    }
    m_bOutstanding = true;
    m_nQueuedUs = -1;
    // Every write the scan has found so far is requested ahead of this read
    // and reaches the device first; whatever changes from here on may not.
    m_LiveAtRead = statusBytesOf(g_SYSData);
    m_SentAtRead = statusBytesOf(g_SentSYSData);
    m_bRemembered = true;
    // A preset transfer is under way: the image, and the copy of what
    // the device was sent, hold what the transfer sends, and the device may
    // answer muted by it. Its temperature still counts.
    m_bAdoptable = !g_bTransferPending && !m_bTransferUnderWay;
    return true;
}

void DeviceStatus::ReadQueued()
{
    m_nQueuedUs = nowUs();
}

void DeviceStatus::TransferBegun()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    m_bTransferUnderWay = true;
    // The outstanding read may still be queued behind the transfer's mute,
    // and its reply be handled only once the file is in the image and the
    // load's hold has run out: the device's muted switch would then pass
    // for the installer's.
    m_bAdoptable = false;
}

void DeviceStatus::TransferEnded()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    m_bTransferUnderWay = false;
}

DeviceStatus::StatusBytes DeviceStatus::statusBytesOf(SYSData &sys)
{
    StatusBytes out{};
    for (int i = 0; i < kStatusBytes; ++i)
        out[i] = bytesOf(sys)[kByteOffsets[i]];
    return out;
}

bool DeviceStatus::mayOverwrite(int i, const StatusBytes &live, const StatusBytes &sent) const
{
    // An edit the scan has not sent yet.
    if (live[i] != sent[i])
        return false;
    // A write requested after the read, or an edit since: the reply predates it.
    return !m_bRemembered || (live[i] == m_LiveAtRead[i] && sent[i] == m_SentAtRead[i]);
}

bool DeviceStatus::ReplyArrived()
{
    // Only a read asked for by the scan knows which bytes the device had
    // not taken yet; any other status reply is stored, not adopted.
    if (m_bRemembered && !heldLocked()) {
        const StatusBytes live = statusBytesOf(g_SYSData);
        const StatusBytes sent = statusBytesOf(g_SentSYSData);
        if (m_bAdoptable)
            adopt(live, sent);
        m_Report.haveTemperature = true;
        m_Report.temperature = g_nLampData[LAMP_TEMPERATURE];
    }
    m_bOutstanding = false;
    m_nQueuedUs = -1;
    m_bRemembered = false;
    const bool adopted = m_Report.sourceChanged || m_Report.gainChanged;
    return newToShow() || adopted;
}

bool DeviceStatus::newToShow()
{
    const StatusBytes live = statusBytesOf(g_SYSData);
    const int temperature = m_Report.haveTemperature ? m_Report.temperature : m_nTemperatureTold;
    // Also the image's own bytes: whatever changed the switch or a volume
    // (a preset load and its undo, another window), the window shows it.
    const bool fresh = !m_bToldOnce || live != m_LiveTold || temperature != m_nTemperatureTold;
    m_bToldOnce = true;
    m_LiveTold = live;
    m_nTemperatureTold = temperature;
    return fresh;
}

DeviceStatus::Report DeviceStatus::TakeReport()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    const Report report = m_Report;
    m_Report = Report();
    return report;
}

void DeviceStatus::adopt(const StatusBytes &live, const StatusBytes &sent)
{
    // Into both copies: the device runs with them already. A write back
    // could only set a device that has moved on since (its own volume
    // control turned on) back to the value it reported.
    for (int i = 0; i < kStatusBytes; ++i) {
        const int offset = kByteOffsets[i];
        const quint8 reported = quint8(g_nLampData[offset]);
        if (reported == live[i] || !mayOverwrite(i, live, sent))
            continue;
        bytesOf(g_SYSData)[offset] = reported;
        bytesOf(g_SentSYSData)[offset] = reported;
        if (offset == kSourceByte)
            m_Report.sourceChanged = true;
        else
            m_Report.gainChanged = true;
    }
}

namespace {
DeviceStatus *s_pLinkStatus = nullptr;
} // namespace

DeviceStatus *DeviceStatus::OfLink()
{
    return s_pLinkStatus;
}

void DeviceStatus::SetOfLink(DeviceStatus *status)
{
    s_pLinkStatus = status;
}

void DeviceStatus::SetLinkEditHold(int ms)
{
    if (s_pLinkStatus)
        s_pLinkStatus->SetEditHold(ms);
}

void DeviceStatus::SetEditHold(int ms)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    const qint64 until = nowUs() + qint64(ScaledMs(ms)) * 1000;
    if (heldLocked() && m_nHoldUntilUs >= until)
        return;
    m_nHoldUntilUs = until;
    g_bEditHold = true;
}

bool DeviceStatus::EditHeld()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return heldLocked();
}

bool DeviceStatus::heldLocked()
{
    if (g_bEditHold && nowUs() >= m_nHoldUntilUs)
        g_bEditHold = false;
    return g_bEditHold;
}
