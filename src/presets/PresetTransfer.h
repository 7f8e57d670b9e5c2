#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class DataCommunication;

// Every preset transfer between the program and the device, from the
// installer's choice to the device's last acknowledgement, one at a time:
//   [complete file: MuteForLoad, the device muted at once] -> Begin (pending
//   flag, edit hold) -> the image loaded or cleared -> Request (the download
//   or slot request) -> change scan -> worker queues the batch ->
//   transferSent(batch) -> done.
// A complete save is the other way round: RequestStoredGroups -> the worker
// reads the six stored groups as a batch -> storedGroupsRead -> the file is
// written.
// The load's mute is the device's alone: the live image keeps the
// installer's master switch, so no file and no rejection can take the mute
// for it, and undoing the mute sends that switch again. From a transfer's
// beginning to its end the image takes no switch, volume or source from a
// status reply: the device answers muted or part-loaded by the transfer.
// Each state ends on what the worker always delivers, its own batch
// leaving the queue or its stop, never on one particular reply. A worker
// stopped on the way cuts the transfer off: the device may hold part of it
// and stays muted. The transfer only tells; the window shows the installer
// what it said, and the close waits for the answer.
// One at a time: from a transfer's beginning (for a complete file, its
// choice, which mutes the device) to its end, another one asked for is
// refused and changes nothing; the one under way goes on. A transfer runs
// only on the worker the link's owner handed it once it accepted the
// device's version, and that owner says when the worker goes; the worker's
// own stop says so too, should the owner not have.
// The program has one, owned with the link and handed to every window that
// starts a transfer.
class PresetTransfer : public QObject
{
    Q_OBJECT

public:
    enum Kind { FILE_SINGLE, FILE_COMPLETE, SLOT_STORE, SLOT_RECALL, CLEAR_DATA, COMPLETE_SAVE };
    Q_ENUM(Kind)

    // What a transfer asked for came to: begun, or refused because no
    // accepted link is up or because another transfer is under way. Tests
    // true only when begun.
    class Start
    {
    public:
        enum Outcome { BEGUN, NO_LINK, BUSY };
        Start(Outcome outcome) : m_outcome(outcome) {}
        explicit operator bool() const { return m_outcome == BEGUN; }
        bool NoLink() const { return m_outcome == NO_LINK; }
        bool Busy() const { return m_outcome == BUSY; }

    private:
        Outcome m_outcome;
    };

    // A complete save has every stored group's output records.
    static constexpr int kStoredRecords = 72;

    explicit PresetTransfer(QObject *parent = nullptr);
    ~PresetTransfer() override;

    // The link's owner accepted the device's version: transfers run on this
    // worker from now on.
    void WorkerAccepted(DataCommunication *worker);
    // The link's owner is ending this worker (its link's end, the next
    // device, the firmware link, the close): no transfer begins on it, and
    // one under way on it is cut off.
    void WorkerGone(DataCommunication *worker);
    // A link whose device was accepted is up: a transfer can begin.
    bool LinkLive() const;

    // Whether a transfer could begin now, asked before the installer is
    // asked for more (a file to test, a slot's name); a refusal because
    // another is under way is told, as Begin's.
    Start Admit();
    // A complete file was chosen: the device is muted now, the file loaded
    // once the delay is over (ArmedOnLiveLink, then Begin).
    Start MuteForLoad();
    // The delay is over and the link that muted for the chosen file is still
    // the live one: the load may begin. When it is not, the muted load is
    // over, and cut off.
    bool ArmedOnLiveLink();
    // The scan holds back from now on, and status replies leave the
    // source, volumes and switch alone for holdMs (0: no hold). Refused
    // without a link (there is nothing to send then) and while another
    // transfer is under way; when begun, Request or Abandon follows.
    Start Begin(Kind kind, int holdMs = 0);
    // The image holds what is to go: the request flag the scan serves.
    void Request(bool &requestFlag, int holdMs = 0);
    // Nothing is to go after all (a refused file): the scan goes on, and a
    // device muted for the load hears the installer's switch again.
    void Abandon();
    // A complete save asks the worker for the stored groups' output records.
    // Without a link it is cut off at once: no file will be written.
    Start RequestStoredGroups();

    // From the beginning to the end, and while the installer reads the
    // complete save's result.
    bool UnderWay() const { return m_state != State::Idle; }
    // What the installer is told when a transfer is cut off.
    static QString CutOffText(Kind kind);
    // What the installer is told when a transfer is refused because another
    // is under way.
    static QString BusyText();

signals:
    // The transfer did not finish: the link ended under it, or the complete
    // save's reads ended without every record.
    void cutOff(PresetTransfer::Kind kind);
    // The complete save's reads brought every stored record: the file can
    // be written. The transfer is over once the slots have returned.
    void storedGroupsRead();
    // The transfer is over: sent, refused or cut off.
    void transferEnded();
    // One was asked for while another is under way, and refused.
    void refused();

private:
    // Muted: the complete file's delay; Armed: the delay is over, the load
    // may begin.
    enum class State { Idle, Muted, Armed, Loading, Requested, Sending, Reporting };

    void Follow(DataCommunication *worker);
    void Unfollow(DataCommunication *worker);
    void OnTransferQueued(int batch);
    void OnTransferSent(int batch);
    void OnStoredGroupsSent();
    // The worker the transfer runs on is being ended, or has been stopped:
    // every transfer runs on the live worker, whose stop is heard once.
    void OnWorkerEnded(DataCommunication *worker);
    void OnLiveWorkerStopped();
    void CutOff();
    // Back to idle; false when it was idle already.
    bool Finish();

    State m_state = State::Idle;
    Kind m_kind = FILE_SINGLE;
    bool m_bMuted = false;
    // The worker stopped while the file was being read: the request that
    // follows has no link to go to.
    bool m_bCutWhileLoading = false;
    int m_nBatch = 0;
    // The transfer under way runs on this worker.
    QPointer<DataCommunication> m_pWorker;
    // The live, accepted link's worker, as the link's owner handed it.
    QPointer<DataCommunication> m_pLive;
};
