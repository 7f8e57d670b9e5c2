// Speed of the firmware upgrade: the parse of a 16 MiB and a 300 KB file,
// and a whole DSP and MCU upgrade of a 300,000-byte file against the
// simulated device at 1 ms per report, in virtual time beside the floor the
// protocol allows (the connect burst, the restart wait after the enter step,
// one OUT and one IN report per step) and in wall time. Fails only when the
// upgrade cannot run or the device does not keep every image.
#include "BenchQuick.h"
#include "BenchTable.h"

#include "device/DataCommunication.h"
#include "device/VirtualDeviceClock.h"
#include "device/FirmwareFile.h"
#include "device/HID_UsbTool.h"
#include "device/UpgradeCycle.h"
#include "model/DeviceGlobals.h"
#include "model/ImageMutex.h"
#include "model/ParamImage.h"
#include "sim/SimDevice.h"
#include "sim/SimPort.h"
#include "sim/SimRegistry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

constexpr int kLarge = 0x40004;
constexpr int kParseRepeats = 5;
// Far more passes than the whole upgrade takes: an upgrade that never ends.
constexpr int kPassLimit = 1000000;

QByteArray filler(int size)
{
    QByteArray bytes(size, '\0');
    quint32 x = 12345;
    for (int i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        bytes[i] = char(0x80 | (x >> 25));
    }
    return bytes;
}

QByteArray dspAndMcu(int size)
{
    QByteArray file = filler(size);
    file.replace(0, 4, "WDSP");
    file.replace(kLarge, 4, "WMCU");
    return file;
}

double medianParseMs(const QByteArray &file)
{
    QList<double> times;
    for (int i = 0, runs = BenchRuns(kParseRepeats); i < runs; ++i) {
        FirmwareImages images;
        QElapsedTimer t;
        t.start();
        FirmwareFile::Parse(file, images);
        times << t.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// Steps of a DSP and MCU file: enter, erase, the DSP frames, the MCU head
// and its frames, the end step.
int stepsOf(const FirmwareImages &images)
{
    const int dsp = (images.dsp.size() + 43) / 44;
    const int mcu = images.mcu.size() - 4 <= 48 ? 1 : (images.mcu.size() - 4 + 47) / 48;
    return 2 + dsp + 1 + mcu + 1;
}


}   // namespace

int main(int argc, char **argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    InitParamMemory();
    BenchNoteQuick();

    const QByteArray big = dspAndMcu(int(FirmwareFile::kMaxFileSize));
    const QByteArray file = dspAndMcu(300000);
    BenchHeader();
    BenchRow("parse, 16 MiB file", medianParseMs(big), "ms", 0);
    BenchRow("parse, 300,000 B file", medianParseMs(file), "ms", 0);

    // The whole upgrade of the 300,000-byte file, in virtual time.
    FirmwareImages images;
    if (FirmwareFile::Parse(file, images) != FirmwareFile::Accepted)
        return BenchFailed("bench_firmware", "the file was refused");
    VirtualDeviceClock clock;
    SimRegistry::instance().reset(1);
    SimRegistry::instance().setTimeSource([&clock] { return clock.nowMs(); }, [&clock](int ms) { clock.sleepMs(ms); });
    SimPort port;
    g_pUsbPort = &port;
    HID_UsbTool tool;
    g_strUsbPath = SimRegistry::pathFor(0);
    if (!tool.OpenUSB())
        return BenchFailed("bench_firmware", "the simulated device did not open");
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        FirmwareFile::ApplyToUpgrade(images);
        g_bConnected = true;
    }
    g_nUpdateMode = 1;
    g_bUpdateLink = true;
    DataCommunication worker;
    worker.setClock(&clock);
    bool done = false;
    QObject::connect(&worker, &DataCommunication::closeUpDateHex, [&done] { done = true; });
    QObject::connect(&worker, &DataCommunication::USB_Closed, [&done] { done = true; });
    QObject::connect(&worker, &DataCommunication::ReOpenUSB, [&] { worker.ReOpenFinished(tool.ReOpenUpgradeDevice({})); });
    const qint64 startMs = clock.nowMs();
    QElapsedTimer wall;
    wall.start();
    for (int pass = 0; !done && pass < kPassLimit; ++pass) {
        worker.RunPass();
        QCoreApplication::processEvents();
    }
    const double wallMs = wall.nsecsElapsed() / 1e6;
    const double virtualS = (clock.nowMs() - startMs) / 1000.0;
    const int latency = SimDevice::kDefaultLatencyMs;
    const double floorS = (UpgradeCycle::kBurstMs + UpgradeCycle::kRestartWaitMs + stepsOf(images) * 2 * latency) / 1000.0;
    BenchRow("upgrade 300,000 B, DSP+MCU, virtual time", virtualS, "s", floorS);
    BenchRow("upgrade 300,000 B, DSP+MCU, wall time", wallMs, "ms", 0);
    const bool kept = SimRegistry::instance().device(0)->firmware().ended;
    std::printf("(%d steps; the device kept %s)\n", stepsOf(images), kept ? "every image" : "NOT every image");
    tool.CloseUSB();
    g_pUsbPort = nullptr;
    if (!done || !kept)
        return BenchFailed("bench_firmware", "the upgrade did not end with every image kept");
    return 0;
}
