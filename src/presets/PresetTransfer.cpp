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
    connect(worker, &DataCommunication::submitPersent, this, &PresetTransfer::OnProgress, Qt::UniqueConnection);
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
    // status reply read meanwhile must not be taken for the file's.
    PresetHooks::SetFlag(g_bTransferPending, true);
    worker->SendMasterOutput(kMasterMuted);
    m_bMuted = true;
    m_state = State::Muted;
    return true;
}

bool PresetTransfer::ArmedOnLiveLink()
{
    if (m_state == State::Muted && m_pWorker && m_pWorker == PresetHooks::LiveWorker())
        return true;
    if (m_state == State::Muted) {
        // The pending flag was raised for that link's load.
        PresetHooks::SetFlag(g_bTransferPending, false);
        Finish();
    }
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
            SayCutOff();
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

void PresetTransfer::LinkEnded()
{
    const State state = m_state;
    Finish();
    switch (state) {
    case State::Idle:
        return;
    case State::Loading:
        // Whether the file is refused or taken is still to come.
        m_bCutWhileLoading = true;
        return;
    case State::Muted:
    case State::Requested:
    case State::Sending:
        SayCutOff();
        return;
    }
}

void PresetTransfer::OnTransferQueued(int frames)
{
    if (sender() != m_pWorker || m_state != State::Requested)
        return;
    m_nFrames = frames;
    m_state = State::Sending;
}

// Frames are acknowledged in order: the last code is the transfer's end.
void PresetTransfer::OnProgress(int pos)
{
    if (sender() != m_pWorker || m_state != State::Sending || pos < m_nFrames)
        return;
    Finish();
}

void PresetTransfer::Finish()
{
    m_state = State::Idle;
    m_bMuted = false;
    m_nFrames = 0;
    if (m_pWorker)
        disconnect(m_pWorker, nullptr, this, nullptr);
    m_pWorker = nullptr;
}

QString PresetTransfer::CutOffText(Kind kind)
{
    // A store is sent without the mute around it.
    if (kind == SLOT_STORE)
        return tr("预置场景保存未完成，设备可能只保存了部分数据，请重新保存");
    return tr("场景加载未完成，设备可能只收到部分数据并保持静音，请重新加载");
}

// The device may hold part of the transfer and stays muted: the installer
// must know, and the box waits for the OK.
void PresetTransfer::SayCutOff()
{
    if (m_fnMsg)
        m_fnMsg(CutOffText(m_kind), MSG_WARN, MSG_BTN_OK, kMsgNoAutoClose);
}
