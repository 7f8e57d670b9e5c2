#pragma once

// Status: scan (nothing to send) → TakeTurn (the bytes as they stand) → status read
// request → frame → device → reply into g_nLampData → TakeReply (GUI) → image.

#include <QtGlobal>

#include <array>

class DeviceClock;

// The device's status reports: the main source, the six master volumes and
// the master switch the device runs with, and its temperature. This class
// decides when the worker may ask for the next report, which bytes of the
// image a report may overwrite, and holds the edit holds during which
// reports are ignored.
//
// At most one status read is outstanding, from the scan that asks for it
// until the reply has been taken: while the GUI thread is busy the request
// waits in its queue alone, and the user's next edit is never queued behind
// a backlog of reads. A reply never overwrites a byte the device has not
// taken yet: one whose edit the scan has not sent, or one edited or sent
// after the read was asked for, since that write reaches the device after
// the read.
//
// Threads: TakeTurn runs in the worker's scan, ReadQueued in the request
// slot, ReplyStored in the worker's dispatch, Restart at the start of a
// link; their callers hold g_ImageMutex.
// TakeReply takes the lock itself. The holds are the GUI thread's.
class DeviceStatus
{
public:
    // A read queued this long ago without a reply no longer blocks the next.
    static constexpr int kReplyLimitMs = 5000;

    // What a reply changed in the image, for the window to show.
    struct Report
    {
        bool held = false;           // ignored: an edit hold was running
        bool sourceChanged = false;  // main source adopted (image and last-sent copy)
        bool gainChanged = false;    // master volumes or switch adopted (image only)
        int temperature = 0;         // the device's temperature code; not set when held
    };

    explicit DeviceStatus(DeviceClock *clock = nullptr);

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
    // The worker has stored the reply in g_nLampData; it waits for the window.
    void ReplyStored();
    bool ReadOutstanding() const { return m_bOutstanding; }

    // The reply stored in g_nLampData has reached the GUI thread: adopts
    // what it may and allows the next read.
    Report TakeReply();

    // Replies are ignored for ms milliseconds; a shorter hold asked for
    // during a longer one does not end it early. Sets g_bEditHold.
    void SetEditHold(int ms);
    // Whether a hold runs; a hold that has run out clears g_bEditHold.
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

    static StatusBytes liveBytes();
    static StatusBytes sentBytes();
    // Whether the reply may overwrite status byte i (an index into kByteOffsets).
    bool mayOverwrite(int i, const StatusBytes &live, const StatusBytes &sent) const;
    void adoptSource(Report &report, const StatusBytes &live, const StatusBytes &sent) const;
    void adoptGain(Report &report, const StatusBytes &live, const StatusBytes &sent) const;
    qint64 nowUs() const;

    DeviceClock *m_pClock;

    bool m_bOutstanding = false;
    qint64 m_nQueuedUs = -1;      // when the outstanding read was queued; -1: not yet
    bool m_bReplyWaiting = false; // its reply is stored and waits for the window
    bool m_bRemembered = false;   // the two copies below hold the bytes of the outstanding read
    StatusBytes m_LiveAtRead{};
    StatusBytes m_SentAtRead{};

    qint64 m_nHoldUntilUs = 0;
};
