#pragma once

// Status: scan (nothing to send) → TakeTurn (the bytes as they stand) → status read
// request → frame → device → reply into g_nLampData → ReplyArrived (adopts) → window.

#include <QtGlobal>

#include <array>

class DeviceClock;
struct SYSData;

// The device's status reports: the main source, the six master volumes and
// the master switch the device runs with, and its temperature. This class
// decides when the worker may ask for the next report, which bytes of the
// image a report may overwrite, and holds the edit holds during which
// reports are ignored; the window only shows what it reports.
//
// At most one status read is outstanding, from the scan that asks for it until
// its reply has arrived: however long the GUI thread is busy, the user's next
// edit is never queued behind a backlog of reads. A reply never overwrites a
// byte the device has not taken yet: one whose edit the scan has not sent, or
// one edited or sent after the read was asked for, since that write reaches the
// device after the read. What a reply does overwrite goes into the image and
// the last-sent copy alike: the device runs with it, and a write back could
// only undo a volume turned on the device meanwhile. A reply to a read asked
// before a preset transfer of the program has ended, the read outstanding as
// it begins among them, overwrites nothing: the device may answer it muted
// or part-loaded by the transfer, which is not the installer's doing, and the
// transfer writes the image over what it reports anyway. The window hears of
// a reply only when there is something new to show, so a device that reports
// the same values costs the GUI thread nothing.
//
// Threads: the worker runs TakeTurn in its scan and ReplyArrived in its
// dispatch, ReadQueued runs where the read is queued (the worker itself, or
// the request slot when writes are on their way ahead of it), and Restart
// runs when a new worker takes the status; their callers hold g_ImageMutex.
// The window's calls take the lock themselves.
class DeviceStatus
{
public:
    // A read queued this long ago without a reply no longer blocks the next.
    static constexpr int kReplyLimitMs = 5000;

    // What the replies since the window last looked changed, for it to show.
    struct Report
    {
        bool sourceChanged = false;   // main source adopted (image and last-sent copy)
        bool gainChanged = false;     // master volumes or switch adopted (image and last-sent copy)
        bool haveTemperature = false; // a reply was taken, not ignored under a hold
        int temperature = 0;          // the device's temperature code in the last one taken
    };

    // The hold after an edit of the bytes a report carries: the main source,
    // a master volume, the master switch.
    static constexpr int kSourceEditHoldMs = 800;

    explicit DeviceStatus(DeviceClock *clock = nullptr);
    virtual ~DeviceStatus() = default;

    // The status of the program's device link, which keeps one for all its
    // workers and registers it here for its lifetime; null while there is
    // none. The editors set their holds on it (SetLinkEditHold), so a hold
    // needs no window between the editor and the link.
    static DeviceStatus *OfLink();
    static void SetOfLink(DeviceStatus *status);
    // SetEditHold on the link's status; nothing while there is none.
    static void SetLinkEditHold(int ms);

    void setClock(DeviceClock *clock);

    // A new link: nothing is outstanding and nothing is remembered.
    void Restart();
    // Whether the scan may ask for a status read now. When it may, the
    // read counts as outstanding from here on, and the bytes its reply may
    // overwrite are remembered as they stand, in the image and in the
    // last-sent copy.
    bool TakeTurn();
    // The status read's frame has been queued.
    void ReadQueued();
    bool ReadOutstanding() const { return m_bOutstanding; }
    // A preset transfer of the program (a file load, a slot store or
    // recall, the data lock's clear) has begun, before it mutes or loads the
    // device, and has ended, sent, given up or cut off. From the one to the
    // other no reply overwrites anything. Both take the lock.
    void TransferBegun();
    void TransferEnded();

    // The reply is in g_nLampData: adopts what it may, unless a hold runs
    // or no read was asked for, and allows the next read. Returns whether
    // the window has something new to show.
    bool ReplyArrived();
    // What there is to show since the last call; takes the lock.
    Report TakeReport();

    // Replies are ignored for ms milliseconds at the program's time scale
    // (g_fTimeScale); a shorter hold asked for during a longer one does not
    // end it early. Sets g_bEditHold. Both take the lock. Virtual for the
    // windows' tests, which record the holds their editors ask for.
    virtual void SetEditHold(int ms);
    bool EditHeld();

private:
    // The system bytes a status reply carries, each at the same index of
    // the reply: main source, the six master volumes, the master switch.
    static constexpr int kSourceByte = 0;
    static constexpr int kFirstVolumeByte = 2;
    static constexpr int kVolumes = 6;
    static constexpr int kMainOnByte = 14;
    static constexpr int kStatusBytes = 1 + kVolumes + 1;
    using StatusBytes = std::array<quint8, kStatusBytes>;
    static const std::array<int, kStatusBytes> kByteOffsets;

    // The status bytes of the image (g_SYSData) or of the last-sent copy.
    static StatusBytes statusBytesOf(SYSData &sys);
    // Whether the reply may overwrite status byte i (an index into kByteOffsets).
    bool mayOverwrite(int i, const StatusBytes &live, const StatusBytes &sent) const;
    // Writes the reply's status bytes it may overwrite into the image and
    // the last-sent copy, and reports which changed.
    void adopt(const StatusBytes &live, const StatusBytes &sent);
    // A hold runs; a hold that has run out clears g_bEditHold. Lock held.
    bool heldLocked();
    // Whether the image's status bytes or the temperature differ from what
    // the window was last told of; remembers them as told.
    bool newToShow();
    qint64 nowUs() const;

    DeviceClock *m_pClock;

    bool m_bOutstanding = false;
    qint64 m_nQueuedUs = -1;      // when the outstanding read was queued; -1: not yet
    bool m_bRemembered = false;   // the two copies below hold the bytes of the outstanding read
    bool m_bAdoptable = false;    // the outstanding read was asked, and is answered, with no transfer under way
    bool m_bTransferUnderWay = false;
    StatusBytes m_LiveAtRead{};
    StatusBytes m_SentAtRead{};

    Report m_Report;              // gathered for the window since it last looked
    bool m_bToldOnce = false;     // the window has been told of a reply on this link
    StatusBytes m_LiveTold{};
    int m_nTemperatureTold = 0;

    qint64 m_nHoldUntilUs = 0;
};
