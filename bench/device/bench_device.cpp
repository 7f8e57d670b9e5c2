// Speed of the device link against the simulated device at 1 ms per report,
// each figure beside the floor the protocol's own timing allows: every send
// cycle costs its OUT and IN reports plus the 5 ms sleep, every scan-only
// cycle the 5 ms sleep. Prints a table; fails only when the connect or the
// download never ends.
#include "BenchLink.h"
#include "BenchQuick.h"
#include "BenchTable.h"
#include "FrameGapPort.h"
#include "ProtocolFloor.h"
#include "ThreadCpu.h"

#include "device/BufDataProce.h"
#include "device/DataCommunication.h"
#include "device/HID_UsbTool.h"
#include "model/DeviceGlobals.h"
#include "model/ImageMutex.h"
#include "model/ParamImage.h"
#include "model/RequestFlags.h"
#include "sim/SimDevice.h"
#include "sim/SimPort.h"
#include "sim/SimRegistry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>

namespace {

using namespace ProtocolFloor;

constexpr int kIdleMs = 3000;
constexpr int kQuickIdleMs = 200;
constexpr int kScanRepeats = 2000000;
constexpr int kConnectLimitMs = 10000;
constexpr int kDownloadLimitMs = 20000;
constexpr int kLastDownloadCode = 99;

double connectFloorMs()
{
    double ms = sendCycleMs(8, 16);                        // version
    for (int id : {2, 5, 6, 7, 52, 8, 10})
        ms += sendCycleMs(8, 8), (void)id;                 // system items
    ms += sendCycleMs(8, 48);                              // device information
    for (int g = 0; g <= 6; ++g)
        ms += sendCycleMs(8, 16), (void)g;                 // names
    for (int ch = 0; ch < 12; ++ch)
        ms += sendCycleMs(8, 296), (void)ch;               // output records
    const int cycles = 1 + 8 + 7 + 12;
    return ms + (cycles - 1) * kSleepMs;
}

double pollFloorMs()
{
    return kSleepMs + sendCycleMs(8, 36) + kSleepMs;       // scan cycle + status cycle
}

void row(const char *name, double measured, const char *unit, double floor)
{
    BenchRow(name, measured, unit, floor);
}

}   // namespace

int main(int argc, char **argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());   // the claim must not touch the user's settings
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));   // keep the table readable
    InitParamMemory();
    ClearRequestFlags();
    BenchNoteQuick();

    SimPort port;
    HID_UsbTool tool;
    if (!BenchOpenSimulatedDevice(port, tool))
        return BenchFailed("bench_device", "the simulated device did not open");

    // Every report passes the gap recorder on its way to the simulated port.
    FrameGapPort gaps(port);
    g_pUsbPort = &gaps;
    auto *worker = new DataCommunication;
    std::atomic<qint64> connectEndNs{0};
    std::atomic<int> lastCode{0};
    std::atomic<qint64> downloadEndNs{0};
    QElapsedTimer clock;
    clock.start();
    QObject::connect(worker, &DataCommunication::reDataOver, worker,
                     [&] { connectEndNs = clock.nsecsElapsed(); }, Qt::DirectConnection);
    QObject::connect(worker, &DataCommunication::submitPersent, worker, [&](int code) {
        lastCode = code;
        if (code == kLastDownloadCode)
            downloadEndNs = clock.nsecsElapsed();
    }, Qt::DirectConnection);

    worker->ReadVersion();
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_bConnected = true;
    }
    const qint64 connectStartNs = clock.nsecsElapsed();
    gaps.record();
    worker->start();
    if (!BenchWaitFor([&] { return connectEndNs.load() != 0; }, kConnectLimitMs)) {
        worker->stopThread();
        delete worker;
        return BenchFailed("bench_device", "the connect's read did not end");
    }
    const double connectMs = (connectEndNs - connectStartNs) / 1e6;
    const std::vector<double> connectGaps = gaps.take();

    // Idle polling: the polls as the device counts them, the worker's
    // processor time as the system counts it for its thread.
    BenchWaitFor([] { return false; }, 200);
    SimDevice *device = SimRegistry::instance().device(0);
    const int polls0 = device->statusReads();
    const double cpu0 = NamedThreadCpuMs(worker->objectName());
    QElapsedTimer idle;
    idle.start();
    BenchWaitFor([] { return false; }, BenchSpanMs(kIdleMs, kQuickIdleMs));
    const double idleSeconds = idle.nsecsElapsed() / 1e9;
    const double pollsPerSecond = (device->statusReads() - polls0) / idleSeconds;
    const double cpuShare = cpu0 >= 0 ? (NamedThreadCpuMs(worker->objectName()) - cpu0) / (idleSeconds * 10.0) : 0.0;

    // Complete preset download.
    qint64 downloadStartNs = 0;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_SentGroup = g_CurGroup;
        g_SentSYSData = g_SYSData;
        g_bTransferPending = true;
        g_bReqDownAllPreset = true;
        downloadStartNs = clock.nsecsElapsed();
        gaps.record();
    }
    BenchWaitFor([&] { return downloadEndNs.load() != 0; }, kDownloadLimitMs);
    const double downloadMs = downloadEndNs ? (downloadEndNs - downloadStartNs) / 1e6 : 0.0;
    const std::vector<double> downloadGaps = gaps.take();

    worker->stopThread();
    delete worker;
    tool.CloseUSB();

    // One change scan over an unchanged image.
    BufDataProce scan;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_SentGroup = g_CurGroup;
        g_SentSYSData = g_SYSData;
        ClearRequestFlags();
        QElapsedTimer t;
        t.start();
        const int repeats = BenchRuns(kScanRepeats);
        for (int i = 0; i < repeats; ++i) {
            ScanRequests requests;
            scan.ScanImage(requests);
        }
        const double ns = double(t.nsecsElapsed()) / repeats;
        std::printf("%-44s %10s %-6s %10s %-6s %6s\n", "figure", "measured", "", "floor", "", "ratio");
        BenchRow("(a) connect, version read to last reply", connectMs, "ms", connectFloorMs(), kTransferAim);
        BenchRow("(b) complete preset download, 99 frames", downloadMs, "ms", downloadFloorMs(), kTransferAim);
        row("(c) idle status polls (ceiling)", pollsPerSecond, "1/s", 1000.0 / pollFloorMs());
        std::printf("%-44s %10.2f %-6s %10s %-6s\n", "(d) worker CPU while idle polling", cpuShare, "%",
                    "< 2", "%");
        std::printf("%-44s %10.3f %-6s %10s %-6s\n", "(e) change scan, unchanged image", ns / 1000.0, "us",
                    "< 2", "us");
    }
    std::printf("%s\n", kHowFloor);
    PrintFrameGaps("(a) connect", connectGaps, kSleepMs);
    PrintFrameGaps("(b) download", downloadGaps, kSleepMs);
    if (downloadEndNs == 0) {
        std::printf("the download ended at progress code %d\n", lastCode.load());
        return BenchFailed("bench_device", "the complete preset download did not end");
    }
    return 0;
}
