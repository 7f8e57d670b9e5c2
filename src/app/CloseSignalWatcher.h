#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a request to close. A logout, a system
// shutdown or a kill then runs the program's own close sequence (worker
// stopped and joined, claim released, launcher told) instead of ending the
// process on the spot.
//
// The first signal asks to close. Senders often signal twice in a burst
// (`timeout` signals the program and then its process group; a user presses
// Ctrl+C twice): any further signal within the grace period is absorbed, so
// the close goes on. A signal after the grace period, with the close still
// running, ends the program as the default action does: the close has had
// its chance and may hang.
//
// The handler only reads the monotonic clock and writes the signal number
// into a socket pair; the notifier reads it in the event loop, where
// anything may be done. The grace is judged in the handler itself, so a
// hung event loop cannot stretch it. The thread that makes the watcher (the
// main thread) takes the signals from then on; every other thread blocks
// them (BlockCloseSignals). One instance per process; on platforms without
// these signals it is idle.
class CloseSignalWatcher : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultGraceMs = 2000;

    explicit CloseSignalWatcher(int graceMs = kDefaultGraceMs, QObject *parent = nullptr);
    ~CloseSignalWatcher() override;

    bool isActive() const { return m_pNotifier != nullptr; }

signals:
    void closeRequested(int signalNumber);

private:
    void readSignals();

    QSocketNotifier *m_pNotifier = nullptr;
};
