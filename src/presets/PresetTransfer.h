#pragma once

#include "model/MsgKinds.h"

#include <QObject>
#include <QPointer>
#include <QString>

class DataCommunication;

// One preset transfer to the device, from the installer's choice to the
// device's last acknowledgement:
//   [complete file: MuteForLoad, the device muted at once] -> Begin (pending
//   flag, edit hold) -> the image loaded -> Request (the download or slot
//   request) -> change scan -> worker queues the frames -> progress -> done.
// The load's mute is the device's alone: the live image keeps the
// installer's master switch, so no file and no rejection can take the mute
// for it, and undoing the mute sends that switch again. A link that ends on
// the way cuts the transfer off: the device may hold part of it and stays
// muted, and the installer is told so; nothing unmutes it, and the next
// link reads its switch as it is.
class PresetTransfer : public QObject
{
    Q_OBJECT

public:
    enum Kind { FILE_SINGLE, FILE_COMPLETE, SLOT_STORE, SLOT_RECALL };

    explicit PresetTransfer(QObject *parent = nullptr);
    ~PresetTransfer() override;

    // The transfer of the program's file button (the last one made).
    static PresetTransfer *Current();

    void setMsgCallback(MsgCallback fn);

    // A complete file was chosen: the device is muted now, the file loaded
    // later. A second choice meanwhile mutes again. False without a link.
    bool MuteForLoad();
    // The link that muted for the chosen file is still the live one; when
    // it is not, the muted load is forgotten.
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
    // The link has ended.
    void LinkEnded();

    bool UnderWay() const { return m_state != State::Idle; }
    // What the installer is told when the link's end cuts a transfer off.
    static QString CutOffText(Kind kind);

private:
    enum class State { Idle, Muted, Loading, Requested, Sending };

    void OnTransferQueued(int frames);
    void OnProgress(int pos);
    void Follow(DataCommunication *worker);
    void Finish();
    void SayCutOff();

    State m_state = State::Idle;
    Kind m_kind = FILE_SINGLE;
    bool m_bMuted = false;
    // The link ended while the file was being read: a request that follows has no link to go to.
    bool m_bCutWhileLoading = false;
    int m_nFrames = 0;
    QPointer<DataCommunication> m_pWorker;
    MsgCallback m_fnMsg;

    static PresetTransfer *s_pCurrent;
};
