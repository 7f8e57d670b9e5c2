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

bool PresetTransfer::LinkLive()
{
    return PresetHooks::LiveWorker() != nullptr;
}

void PresetTransfer::Follow(DataCommunication *worker)
{
    if (m_pWorker && m_pWorker != worker)
        disconnect(m_pWorker, nullptr, this, nullptr);
    m_pWorker = worker;
    connect(worker, &DataCommunication::transferQueued, this, &PresetTransfer::OnTransferQueued,
            Qt::UniqueConnection);
    connect(worker, &DataCommunication::transferSent, this, &PresetTransfer::OnTransferSent, Qt::UniqueConnection);
    // Direct: the link's end stops the worker before it shows its notice,
    // which runs an event loop of its own; whatever fires inside it (the
    // complete load's timer, a late batch) must find the transfer over.
    connect(worker, &DataCommunication::stopped, this, &PresetTransfer::OnWorkerStopped,
            Qt::UniqueConnection);
}

bool PresetTransfer::MuteForLoad()
{
    DataCommunication *worker = PresetHooks::LiveWorker();
    if (!worker)
        return false;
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
    return true;
}

bool PresetTransfer::ArmedOnLiveLink()
{
    if (m_state != State::Muted)
        return false;
    if (m_pWorker && m_pWorker == PresetHooks::LiveWorker())
        return true;
    // The link that muted for the file has gone without the transfer being
    // told, and the pending flag was raised for that link's load.
    PresetHooks::SetFlag(g_bTransferPending, false);
    CutOff();
    return false;
}

bool PresetTransfer::Begin(Kind kind, int holdMs)
{
    m_bCutWhileLoading = false;
    DataCommunication *worker = PresetHooks::LiveWorker();
    if (!worker) {
        Finish();
        return false;
    }
    // A mute made on another link is not this link's to undo.
    if (m_state != State::Muted || worker != m_pWorker)
        m_bMuted = false;
    Follow(worker);
    m_kind = kind;
    PresetHooks::SetFlag(g_bTransferPending, true);
    worker->Status().TransferBegun();
    if (holdMs > 0)
        DeviceStatus::SetLinkEditHold(holdMs);
    m_state = State::Loading;
    return true;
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
    m_bCutWhileLoading = false;
    PresetHooks::SetFlag(g_bTransferPending, false);
    // A rejection's message waited for the user: the link that muted may
    // have ended, and took its mute and its queue with it.
    const bool undo = m_bMuted && m_pWorker && m_pWorker == PresetHooks::LiveWorker();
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

bool PresetTransfer::RequestStoredGroups()
{
    DataCommunication *worker = PresetHooks::LiveWorker();
    if (!worker) {
        emit cutOff(COMPLETE_SAVE);
        return false;
    }
    Follow(worker);
    m_kind = COMPLETE_SAVE;
    m_bMuted = false;
    m_state = State::Requested;
    PresetHooks::SetFlag(g_bReqAllUserProgrom, true);
    return true;
}

void PresetTransfer::OnWorkerStopped()
{
    if (sender() != m_pWorker)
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
        disconnect(m_pWorker, nullptr, this, nullptr);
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
