// Edit-to-device latency of a band edit on the band editor, in virtual time,
// against the simulated device at 1 ms per report, beside the floor the
// protocol's own timing allows: the scan cycle that finds the change, then
// one send cycle (reports and sleep) per changed band. The figure runs from
// the edit to the end of the worker pass in which the device took the last
// band; a status poll in flight when the edit lands comes first. Prints a
// table; fails only when the link does not come up or an edit never
// reaches the device.

#include "BenchQuick.h"
#include "BenchTable.h"
#include "ProtocolFloor.h"

#include "device/DataCommunication.h"
#include "device/HID_UsbTool.h"
#include "device/VirtualDeviceClock.h"
#include "model/DeviceGlobals.h"
#include "model/Model.h"
#include "pages/output/OutEQControls.h"
#include "sim/SimDevice.h"
#include "sim/SimPort.h"
#include "sim/SimRegistry.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <mutex>
#include <vector>

namespace {
using namespace ProtocolFloor;

constexpr int kBand = 17;
constexpr int kEdits = 60;
constexpr int kPassLimit = 20000;
constexpr int kSettlePasses = 20;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

quint16 DeviceBandGain(int ch)
{
    const QByteArray record = SimRegistry::instance().device(0)->state().outputRecord(0, ch);
    return reinterpret_cast<const OutputData *>(record.constData())->eq[kBand].nGain;
}

bool RunUntil(DataCommunication &worker, const std::function<bool()> &done)
{
    for (int i = 0; i < kPassLimit && !done(); ++i) {
        worker.RunPass();
        QCoreApplication::processEvents();
    }
    return done();
}

// Median virtual milliseconds from the edit until every channel holds it.
double MedianLatencyMs(DataCommunication &worker, VirtualDeviceClock &clock, OutEQControls &editor,
                       const QList<int> &channels)
{
    std::vector<double> latencies;
    for (int i = 0, edits = BenchRuns(kEdits); i < edits; ++i) {
        // The edit lands at a different point of the worker's cycle each time.
        for (int p = 0; p < i % 3; ++p)
            worker.RunPass();
        const int gain = 610 + i % 40;
        const qint64 t0 = clock.nowUs();
        editor.On_Change_EditDB(gain);
        const bool reached = RunUntil(worker, [&] {
            return std::all_of(channels.begin(), channels.end(), [&](int ch) { return DeviceBandGain(ch) == gain; });
        });
        if (!reached)
            return -1;
        latencies.push_back((clock.nowUs() - t0) / 1000.0);
    }
    return median(latencies);
}
} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    InitParamMemory();
    g_strOutputPath = QStringLiteral(":/Theme/Default/Output/");
    BenchNoteQuick();

    VirtualDeviceClock clock;
    SimRegistry::instance().reset(1);
    SimRegistry::instance().setTimeSource([&clock] { return clock.nowMs(); }, [&clock](int ms) { clock.sleepMs(ms); });
    SimPort port;
    g_pUsbPort = &port;
    HID_UsbTool tool;
    if (!tool.LinkUSB())
        return BenchFailed("bench_eqedit", "the simulated device did not open");
    DataCommunication worker;
    worker.setClock(&clock);
    bool read = false;
    QObject::connect(&worker, &DataCommunication::reDataOver, [&read] { read = true; });
    worker.ReadVersion();
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_bConnected = true;
    }
    if (!RunUntil(worker, [&read] { return read; }))
        return BenchFailed("bench_eqedit", "the initial read did not finish");
    for (int i = 0; i < kSettlePasses; ++i)
        worker.RunPass();

    OutEQControls editor;
    editor.SetEQNum(kBand);
    editor.m_nRouteID = 0;
    editor.UpdateEQData();

    BenchHeader();
    const double single = MedianLatencyMs(worker, clock, editor, {0});
    // Every band write renames the group "Custom" and the scan then sends
    // the name: edits in a row wait for the last one's name frame.
    const double itemFloor = kSleepMs + sendCycleMs(8, 8) + kSleepMs;
    const double bandFloor = 2 * itemFloor;
    BenchRow("band gain edit, one channel (virtual)", single, "ms", bandFloor);
    {
        // The follower starts where the channel is, so the difference keeps them equal.
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_nLinkGroup[1] = 1;
        g_nLinkGroup[2] = 1;
        g_CurGroup.output[1].eq[kBand].nGain = g_CurGroup.output[0].eq[kBand].nGain;
    }
    const double pair = MedianLatencyMs(worker, clock, editor, {0, 1});
    BenchRow("band gain edit, linked pair (virtual)", pair, "ms", 2 * bandFloor);
    std::printf("median of %d edits each; the floor is a scan cycle and a send cycle per band write and per\n"
                "name write (each band write renames the group \"Custom\" and sends the name after it)\n",
                BenchRuns(kEdits));
    tool.CloseUSB();
    g_pUsbPort = nullptr;
    if (single < 0 || pair < 0)
        return BenchFailed("bench_eqedit", "an edit never reached the device");
    return 0;
}
