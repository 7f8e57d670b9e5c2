#include "presets/PresetTransfer.h"

#include "device/DataCommunication.h"
#include "device/DeviceStatus.h"
#include "model/Model.h"
#include "presets/PresetHooks.h"

#include <mutex>
#include <utility>

namespace {
constexpr int kMasterMuted = 0;
} // namespace

PresetTransfer::PresetTransfer(QObject *parent)
    : QObject(parent)
{
}

PresetTransfer::~PresetTransfer() = default;

// A device still being checked may be another model, or one that never
// answers: it is left for the next one without its link ending, and a
// transfer begun on it would go nowhere. Nor does a link that has no
// version check (the firmware link) ever carry one.
void PresetTransfer::WorkerAccepted(DataCommunication *worker)
{
    if (m_pLive && m_pLive != worker)
        WorkerGone(m_pLive);
    m_pLive = worker;
    // The backstop: a stop the owner did not tell of. Direct: the link's end
    // stops the worker before it shows its notice, which runs an event loop
    // of its own; whatever fires inside it (the complete load's timer, a
    // late batch) must find the transfer over.
    if (worker)
        connect(worker, &DataCommunication::stopped, this, &PresetTransfer::OnLiveWorkerStopped, Qt::UniqueConnection);
}

void PresetTransfer::WorkerGone(DataCommunication *worker)
{
    if (!worker)
        return;
    if (worker == m_pLive) {
        disconnect(m_pLive, &DataCommunication::stopped, this, &PresetTransfer::OnLiveWorkerStopped);
        m_pLive = nullptr;
    }
    OnWorkerEnded(worker);
}

bool PresetTransfer::LinkLive() const
{
    return !m_pLive.isNull();
}

PresetTransfer::Start PresetTransfer::Admit()
{
    if (UnderWay()) {
        emit refused();
        return Start::BUSY;
    }
    return LinkLive() ? Start::BEGUN : Start::NO_LINK;
}

void PresetTransfer::Follow(DataCommunication *worker)
{
    if (m_pWorker && m_pWorker != worker)
        Unfollow(m_pWorker);
    m_pWorker = worker;
    connect(worker, &DataCommunication::transferQueued, this, &PresetTransfer::OnTransferQueued,
            Qt::UniqueConnection);
    connect(worker, &DataCommunication::transferSent, this, &PresetTransfer::OnTransferSent, Qt::UniqueConnection);
}

// What the transfer heard of its worker; the live link's record stays.
void PresetTransfer::Unfollow(DataCommunication *worker)
{
    disconnect(worker, &DataCommunication::transferQueued, this, &PresetTransfer::OnTransferQueued);
    disconnect(worker, &DataCommunication::transferSent, this, &PresetTransfer::OnTransferSent);
}

PresetTransfer::Start PresetTransfer::MuteForLoad()
{
    const Start start = Admit();
    if (!start)
        return start;
    DataCommunication *worker = m_pLive;
    Follow(worker);
    m_kind = FILE_COMPLETE;
    // Raised first: the scan must not compare the image, whose switch is
    // still the installer's, with the muted copy and send it back on, and a
    // status reply read meanwhile must not be taken for the file's or the
    // installer's.
    PresetHooks::SetFlag(g_bTransferPending, true);
    worker->Status().TransferBegun();
    worker->SendMasterOutput(kMasterMuted);
    m_bMuted = true;
    m_state = State::Muted;
    return start;
}

bool PresetTransfer::ArmedOnLiveLink()
{
    if (m_state != State::Muted)
        return false;
    if (m_pWorker && m_pWorker == m_pLive) {
        m_state = State::Armed;
        return true;
    }
    // The link that muted for the file has gone without the transfer being
    // told, and the pending flag was raised for that link's load.
    PresetHooks::SetFlag(g_bTransferPending, false);
    CutOff();
    return false;
}

// The complete file's own load goes on from its delay; any other transfer
// asked for meanwhile is refused.
PresetTransfer::Start PresetTransfer::Begin(Kind kind, int holdMs)
{
    const bool ownLoad = m_state == State::Armed && kind == FILE_COMPLETE && m_pWorker == m_pLive;
    if (!ownLoad) {
        const Start start = Admit();
        if (!start)
            return start;
        m_bMuted = false;
    }
    m_bCutWhileLoading = false;
    DataCommunication *worker = m_pLive;
    Follow(worker);
    m_kind = kind;
    PresetHooks::SetFlag(g_bTransferPending, true);
    worker->Status().TransferBegun();
    if (holdMs > 0)
        DeviceStatus::SetLinkEditHold(holdMs);
    m_state = State::Loading;
    return Start::BEGUN;
}

void PresetTransfer::Request(bool &requestFlag, int holdMs)
{
    if (m_state != State::Loading)
        return;
    if (m_bCutWhileLoading) {
        // The image holds the file; the device never got it.
        CutOff();
        return;
    }
    // The download mutes the device around itself from here on.
    m_bMuted = false;
    m_state = State::Requested;
    PresetHooks::SetFlag(requestFlag, true);
    if (holdMs > 0)
        DeviceStatus::SetLinkEditHold(holdMs);
}

void PresetTransfer::Abandon()
{
    // Only a load begun and not yet requested is abandoned: a transfer
    // refused never began, and must not take another's pending flag.
    if (m_state != State::Muted && m_state != State::Armed && m_state != State::Loading)
        return;
    m_bCutWhileLoading = false;
    PresetHooks::SetFlag(g_bTransferPending, false);
    // A rejection's message waited for the user: the link that muted may
    // have ended, and took its mute and its queue with it.
    const bool undo = m_bMuted && m_pWorker && m_pWorker == m_pLive;
    if (undo) {
        int on = 0;
        {
            std::lock_guard<std::mutex> lock(g_ImageMutex);
            on = g_SYSData.bMainOn;
        }
        m_pWorker->SendMasterOutput(on);
    }
    Finish();
}

PresetTransfer::Start PresetTransfer::RequestStoredGroups()
{
    const Start start = Admit();
    if (start.NoLink())
        emit cutOff(COMPLETE_SAVE);
    if (!start)
        return start;
    Follow(m_pLive);
    m_kind = COMPLETE_SAVE;
    m_bMuted = false;
    m_state = State::Requested;
    PresetHooks::SetFlag(g_bReqAllUserProgrom, true);
    return start;
}

void PresetTransfer::OnLiveWorkerStopped()
{
    WorkerGone(qobject_cast<DataCommunication *>(sender()));
}

void PresetTransfer::OnWorkerEnded(DataCommunication *worker)
{
    if (!worker || worker != m_pWorker)
        return;
    switch (m_state) {
    case State::Idle:
    // The reads were whole: the file is the installer's now.
    case State::Reporting:
        return;
    case State::Loading:
        // Whether the file is refused or taken is still to come.
        m_bCutWhileLoading = true;
        return;
    case State::Muted:
    case State::Armed:
    case State::Requested:
    case State::Sending:
        CutOff();
        return;
    }
}

void PresetTransfer::OnTransferQueued(int batch)
{
    if (sender() != m_pWorker || m_state != State::Requested)
        return;
    m_nBatch = batch;
    m_state = State::Sending;
}

// Only the batch queued for this transfer's request ends it: the worker
// counts progress for every batch alike, and an earlier one's last code
// could equal this one's frame count.
void PresetTransfer::OnTransferSent(int batch)
{
    if (sender() != m_pWorker || m_state != State::Sending || batch != m_nBatch)
        return;
    if (m_kind == COMPLETE_SAVE)
        OnStoredGroupsSent();
    else
        Finish();
}

// Every read has left the queue; a read the device only acknowledged left
// its record as the image had it, which is not what the device holds.
void PresetTransfer::OnStoredGroupsSent()
{
    if (m_pWorker->StoredRecordsRead() < kStoredRecords) {
        CutOff();
        return;
    }
    // Under way until the file is written and the installer has read so.
    m_state = State::Reporting;
    emit storedGroupsRead();
    Finish();
}

void PresetTransfer::CutOff()
{
    const Kind kind = m_kind;
    emit cutOff(kind);
    Finish();
}

bool PresetTransfer::Finish()
{
    const bool wasUnderWay = UnderWay();
    m_state = State::Idle;
    m_bMuted = false;
    m_bCutWhileLoading = false;
    m_nBatch = 0;
    if (m_pWorker) {
        // Status reads asked from now on see the device as the transfer left it.
        if (wasUnderWay)
            m_pWorker->Status().TransferEnded();
        Unfollow(m_pWorker);
    }
    m_pWorker = nullptr;
    if (wasUnderWay)
        emit transferEnded();
    return wasUnderWay;
}

QString PresetTransfer::CutOffText(Kind kind)
{
    switch (kind) {
    // A store is sent without the mute around it.
    case SLOT_STORE:
        return tr("预置场景保存未完成，设备可能只保存了部分数据，请重新保存");
    case CLEAR_DATA:
        return tr("清空数据未完成，设备可能只收到部分数据并保持静音，请重新清空数据");
    // Nothing was written.
    case COMPLETE_SAVE:
        return tr("保存整机场景错误");
    case FILE_SINGLE:
    case FILE_COMPLETE:
    case SLOT_RECALL:
        break;
    }
    return tr("场景加载未完成，设备可能只收到部分数据并保持静音，请重新加载");
}

QString PresetTransfer::BusyText()
{
    return tr("正在与设备传输数据，请在传输完成后再试");
}
