#include "presets/PresetTransfer.h"

#include "device/DataCommunication.h"
#include "device/DeviceStatus.h"
#include "model/Model.h"
#include "presets/PresetHooks.h"

#include <mutex>
#include <utility>

namespace {
constexpr int kMasterMuted = 0;
// The cut-off warning waits for its OK.
constexpr int kMsgNoAutoClose = 0;
} // namespace

PresetTransfer *PresetTransfer::s_pCurrent = nullptr;

PresetTransfer::PresetTransfer(QObject *parent)
    : QObject(parent)
{
    s_pCurrent = this;
}

PresetTransfer::~PresetTransfer()
{
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
}

PresetTransfer *PresetTransfer::Current()
{
    return s_pCurrent;
}

PresetTransfer *PresetTransfer::BeginCurrent(Kind kind)
{
    PresetTransfer *transfer = Current();
    return transfer && transfer->Begin(kind) ? transfer : nullptr;
}

void PresetTransfer::setMsgCallback(MsgCallback fn)
{
    m_fnMsg = std::move(fn);
}

void PresetTransfer::Follow(DataCommunication *worker)
{
    if (m_pWorker && m_pWorker != worker)
        disconnect(m_pWorker, nullptr, this, nullptr);
    m_pWorker = worker;
    connect(worker, &DataCommunication::transferQueued, this, &PresetTransfer::OnTransferQueued,
            Qt::UniqueConnection);
    connect(worker, &DataCommunication::transferSent, this, &PresetTransfer::OnTransferSent, Qt::UniqueConnection);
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
    // The link that muted for the file has ended before this transfer was
    // told, and the pending flag was raised for that link's load.
    PresetHooks::SetFlag(g_bTransferPending, false);
    const Kind kind = m_kind;
    Finish();
    SayCutOff(kind);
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
    if (m_state != State::Loading) {
        // The link ended while the file was read: the image holds it, the
        // device never got it.
        if (std::exchange(m_bCutWhileLoading, false))
            SayCutOff(m_kind);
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
        SayCutOff(COMPLETE_SAVE);
        return false;
    }
    Follow(worker);
    m_kind = COMPLETE_SAVE;
    m_bMuted = false;
    m_state = State::Reading;
    PresetHooks::SetFlag(g_bReqAllUserProgrom, true);
    return true;
}

bool PresetTransfer::TakeStoredGroups()
{
    return m_state == State::Reading && Finish();
}

void PresetTransfer::LinkEnded()
{
    const Kind kind = m_kind;
    switch (m_state) {
    case State::Idle:
        return;
    case State::Loading:
        // Whether the file is refused or taken is still to come.
        m_bCutWhileLoading = true;
        break;
    case State::Muted:
    case State::Requested:
    case State::Sending:
    case State::Reading:
        // Posted ahead of whatever hears of the end below, so it is said
        // before anything that follows from it (a close that waited for it).
        QMetaObject::invokeMethod(this, [this, kind] { SayCutOff(kind); }, Qt::QueuedConnection);
        break;
    }
    Finish();
}

void PresetTransfer::LinkClosing()
{
    const Kind kind = m_kind;
    if (Finish())
        SayCutOff(kind);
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
    Finish();
}

bool PresetTransfer::Finish()
{
    const bool wasUnderWay = UnderWay();
    m_state = State::Idle;
    m_bMuted = false;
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

// The device may hold part of the transfer and stays muted, or the file
// the installer asked for is not there: the box waits for the OK.
void PresetTransfer::SayCutOff(Kind kind)
{
    const int icon = kind == COMPLETE_SAVE ? MSG_ERROR : MSG_WARN;
    if (m_fnMsg)
        m_fnMsg(CutOffText(kind), icon, MSG_BTN_OK, kMsgNoAutoClose);
}
