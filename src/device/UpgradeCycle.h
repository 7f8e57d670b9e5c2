#pragma once

#include "device/UpgradeStepBuilder.h"

#include <QString>
#include <QtGlobal>

#include <atomic>

class DataCommunication;

// The protocol worker's upgrade mode: the connect burst, then one step frame
// per cycle, each answered by the device's echo of the step within the
// step's own limit. After an enter step the device restarts; the worker
// waits for it and has the main dialog find it again. The first failure
// ends the upgrade with one USB_Closed and nothing more is sent; only the
// accepted end step reports success. Every wait ends at once on a stop.
// Runs in the worker's thread, except ReOpenFinished.
class UpgradeCycle
{
public:
    static constexpr int kBurstMs = 1000;
    static constexpr int kRestartWaitMs = 12000;
    static constexpr int kReOpenLimitMs = 10000;
    static constexpr int kIdleMs = 50;
    static constexpr int kWaitSliceMs = 10;
    static constexpr int kBurstWriteMs = 20;
    static constexpr quint8 kBurstByte0 = 'C';
    static constexpr quint8 kBurstByte1 = 0x11;

    explicit UpgradeCycle(DataCommunication *worker);

    // Shortens the burst and the restart wait, for tests that run the
    // upgrade against the simulated device in real time.
    static void SetTimeScale(double scale);

    void CommunicateUpdateHex();
    bool SendUpdateData();
    bool RecvUpdateData();

    // The main dialog has handled ReOpenUSB(): the device is open again, or
    // it could not be found. Any thread.
    void ReOpenFinished(bool ok);

    bool failed() const { return m_bFailed; }
    int replies() const { return m_nPersent; }

private:
    enum class Answer { None, Accepted, Refused };

    void ConnectBurst();
    bool WriteStepFrame();
    Answer ReadStepReply(int step);
    void StepAccepted(int step);
    bool AwaitRestart();
    // Until the main dialog has answered ReOpenUSB(); false on a stop or
    // when it never does (then the upgrade has failed).
    bool AwaitReOpen();
    bool WaitMs(int ms);
    int Scaled(int ms) const;
    void Fail();

    DataCommunication *m_pWorker;
    UpgradeStepBuilder m_builder;
    int m_nPersent = 0;
    bool m_bFailed = false;
    std::atomic<int> m_nReOpen{0};   // 0 waiting, 1 opened, -1 not found

    static std::atomic<double> s_fTimeScale;
};
