#pragma once

#include "presets/PresetTransfer.h"

#include <QList>
#include <QObject>

#include <functional>

// The window's side of the program's preset transfer: it shows the
// installer what the transfer tells (a transfer cut off, in a box that
// waits for OK; one refused while another is under way), and lets the
// close wait until the transfer is over and its last message answered. A program that quit from inside that box's
// own event loop would take the box with it, and leave the device muted
// and part-loaded without a word.
class TransferView : public QObject
{
    Q_OBJECT

public:
    explicit TransferView(PresetTransfer &transfer, QObject *parent = nullptr);

    // Nothing under way, and no message of a transfer waits to be answered.
    bool Settled() const;
    // Runs then from the event loop once settled (soon, when it is now);
    // a later call while one waits is not run.
    void WhenSettled(std::function<void()> then);

    // What a window that asked for a transfer makes of the answer: true when
    // it may go on. Without a link it says "未连接设备" itself; a refusal
    // while another transfer is under way the view tells.
    static bool Admitted(PresetTransfer::Start start);

    // While one lives (the link's notice that it has ended is up), a
    // cut-off warning waits, still to be answered, and shows once the
    // notice has gone: the installer reads first that the link ended, then
    // what that left on the device. Shown over the notice, the warning
    // would hide it for as long as the notice stays.
    class WarningsHeld
    {
    public:
        explicit WarningsHeld(TransferView &view);
        ~WarningsHeld();
        WarningsHeld(const WarningsHeld &) = delete;
        WarningsHeld &operator=(const WarningsHeld &) = delete;

    private:
        TransferView &m_view;
    };

private:
    void OnCutOff(PresetTransfer::Kind kind);
    void ShowWaitingLater();
    void ShowWaiting();
    void OnRefused();
    void ShowCutOff(PresetTransfer::Kind kind);
    void RunIfSettled();

    PresetTransfer &m_transfer;
    int m_nUnanswered = 0;
    int m_nHolds = 0;
    // Cut off, and not shown yet.
    QList<PresetTransfer::Kind> m_lstWaiting;
    std::function<void()> m_fnSettled;
};
