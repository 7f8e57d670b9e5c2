#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a request to close. A logout, a system
// shutdown or a kill then runs the program's own close sequence (worker
// stopped and joined, claim released, launcher told) instead of ending the
// process on the spot. Each handler is one-shot: a second signal of the same
// kind ends the program as the default action does, should the close hang.
//
// The handler only writes the signal number into a socket pair; the
// notifier reads it in the event loop, where anything may be done.
// One instance per process; on platforms without these signals it is idle.
class CloseSignalWatcher : public QObject
{
    Q_OBJECT

public:
    explicit CloseSignalWatcher(QObject *parent = nullptr);
    ~CloseSignalWatcher() override;

    bool isActive() const { return m_pNotifier != nullptr; }

signals:
    void closeRequested(int signalNumber);

private:
    void readSignals();

    QSocketNotifier *m_pNotifier = nullptr;
};
