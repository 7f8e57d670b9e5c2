#include "presets/TransferView.h"

#include "model/MsgKinds.h"
#include "widgets/QMsgBox.h"

#include <QMetaObject>

#include <utility>

TransferView::TransferView(PresetTransfer &transfer, QObject *parent)
    : QObject(parent)
    , m_transfer(transfer)
{
    connect(&transfer, &PresetTransfer::cutOff, this, &TransferView::OnCutOff);
    connect(&transfer, &PresetTransfer::refused, this, &TransferView::OnRefused);
    connect(&transfer, &PresetTransfer::transferEnded, this, &TransferView::RunIfSettled);
}

bool TransferView::Settled() const
{
    return !m_transfer.UnderWay() && m_nUnanswered == 0;
}

void TransferView::WhenSettled(std::function<void()> then)
{
    if (m_fnSettled)
        return;
    m_fnSettled = std::move(then);
    RunIfSettled();
}

bool TransferView::Admitted(PresetTransfer::Start start)
{
    if (start.NoLink())
        ShowNotConnected();
    return bool(start);
}

// Counted at once, so that the transfer's end, which follows, finds the
// message still to be answered; shown from the event loop, once the link's
// own notice, which comes of the same end, has gone.
void TransferView::OnCutOff(PresetTransfer::Kind kind)
{
    ++m_nUnanswered;
    m_lstWaiting.append(kind);
    ShowWaitingLater();
}

void TransferView::ShowWaitingLater()
{
    QMetaObject::invokeMethod(this, &TransferView::ShowWaiting, Qt::QueuedConnection);
}

void TransferView::ShowWaiting()
{
    while (m_nHolds == 0 && !m_lstWaiting.isEmpty())
        ShowCutOff(m_lstWaiting.takeFirst());
}

TransferView::WarningsHeld::WarningsHeld(TransferView &view)
    : m_view(view)
{
    ++m_view.m_nHolds;
}

TransferView::WarningsHeld::~WarningsHeld()
{
    if (--m_view.m_nHolds == 0 && !m_view.m_lstWaiting.isEmpty())
        m_view.ShowWaitingLater();
}

// The device may hold part of the transfer and stays muted, or the file
// the installer asked for is not there: the warning waits for its OK.
void TransferView::ShowCutOff(PresetTransfer::Kind kind)
{
    const int icon = kind == PresetTransfer::COMPLETE_SAVE ? MSG_ERROR : MSG_WARN;
    ShowMsgBox(PresetTransfer::CutOffText(kind), icon, MSG_BTN_OK, kMsgNoAutoClose);
    --m_nUnanswered;
    RunIfSettled();
}

// Shown once the asking window's slot has returned: the transfer under way
// may end inside the notice's own event loop, and the window that asked
// must have left everything as it was before then.
void TransferView::OnRefused()
{
    QMetaObject::invokeMethod(this, [] { ShowMsgBox(PresetTransfer::BusyText(), MSG_INFO, MSG_BTN_NONE, kMsgNoticeMs); },
                              Qt::QueuedConnection);
}

// From the event loop: a close run from inside the transfer's own signal
// would stop the worker whose signal it is.
void TransferView::RunIfSettled()
{
    if (!m_fnSettled || !Settled())
        return;
    QMetaObject::invokeMethod(this, [this] {
        if (m_fnSettled && Settled())
            std::exchange(m_fnSettled, nullptr)();
    }, Qt::QueuedConnection);
}
