#pragma once

#include "model/MsgKinds.h"

#include <QObject>
#include <QPointer>
#include <QString>

class DataCommunication;

// Every preset transfer between the program and the device, from the
// installer's choice to the device's last acknowledgement:
//   [complete file: MuteForLoad, the device muted at once] -> Begin (pending
//   flag, edit hold) -> the image loaded or cleared -> Request (the download
//   or slot request) -> change scan -> worker queues the batch ->
//   transferSent(batch) -> done.
// A complete save is the other way round: RequestStoredGroups -> the worker
// reads the six stored groups -> TakeStoredGroups -> the file is written.
// The load's mute is the device's alone: the live image keeps the
// installer's master switch, so no file and no rejection can take the mute
// for it, and undoing the mute sends that switch again. From a transfer's
// beginning to its end the image takes no switch, volume or source from a
// status reply: the device answers muted or part-loaded by the transfer. A
// link that ends on the way cuts the transfer off: the device may hold part
// of it and stays muted, and the installer is told so in a box that waits
// for OK; nothing unmutes it, and the next link reads its switch as it is.
class PresetTransfer : public QObject
{
    Q_OBJECT

public:
    enum Kind { FILE_SINGLE, FILE_COMPLETE, SLOT_STORE, SLOT_RECALL, CLEAR_DATA, COMPLETE_SAVE };

    explicit PresetTransfer(QObject *parent = nullptr);
    ~PresetTransfer() override;

    // The transfer of the program's file button (the last one made).
    static PresetTransfer *Current();
    // Current(), begun for kind; nullptr without it or without a live link:
    // the windows then change the image only.
    static PresetTransfer *BeginCurrent(Kind kind);

    void setMsgCallback(MsgCallback fn);

    // A complete file was chosen: the device is muted now, the file loaded
    // later. A second choice meanwhile mutes again. False without a link.
    bool MuteForLoad();
    // The link that muted for the chosen file is still the live one. When
    // it is not, the muted load is over, and the installer is told so.
    bool ArmedOnLiveLink();
    // The scan holds back from now on, and status replies leave the
    // source, volumes and switch alone for holdMs (0: no hold). False
    // without a link: there is nothing to send then.
    bool Begin(Kind kind, int holdMs = 0);
    // The image holds what is to go: the request flag the scan serves.
    void Request(bool &requestFlag, int holdMs = 0);
    // Nothing is to go after all (a refused file): the scan goes on, and a
    // device muted for the load hears the installer's switch again.
    void Abandon();
    // A complete save asks the worker for the stored groups' output records.
    // False without a link, which is said: no file will be written.
    bool RequestStoredGroups();
    // The stored groups have been read: true once, for the reads asked for.
    bool TakeStoredGroups();
    // The program takes the link down itself as it closes: what that cuts
    // off is said now, before the program ends.
    void LinkClosing();

    bool UnderWay() const { return m_state != State::Idle; }
    // What the installer is told when the link's end cuts a transfer off.
    static QString CutOffText(Kind kind);

public slots:
    // The link has ended. The transfer is over at once, wherever it was
    // (a box may be running its own event loop meanwhile, the link's own
    // notice among them); what it cut off is said once the event loop runs
    // again, so the installer reads the link's notice first.
    void LinkEnded();

signals:
    // The transfer is over: sent, refused or cut off.
    void transferEnded();

private:
    enum class State { Idle, Muted, Loading, Requested, Sending, Reading };

    void OnTransferQueued(int batch);
    void OnTransferSent(int batch);
    void Follow(DataCommunication *worker);
    // Back to idle; false when it was idle already.
    bool Finish();
    void SayCutOff(Kind kind);

    State m_state = State::Idle;
    Kind m_kind = FILE_SINGLE;
    bool m_bMuted = false;
    // The link ended while the file was being read: a request that follows has no link to go to.
    bool m_bCutWhileLoading = false;
    int m_nBatch = 0;
    QPointer<DataCommunication> m_pWorker;
    MsgCallback m_fnMsg;

    static PresetTransfer *s_pCurrent;
};
