// The file menu's complete save and complete load against the simulated
// device at 1 ms per report, each beside the floor the protocol's timing
// allows: the save includes the 72 whole-record reads of the stored groups
// and the file write; the load includes the direct mute, the file's load and
// the 99-frame download. The 500 ms wait between choosing a file and loading
// it is scaled away. Prints a table; fails only when a save or load never
// ends.

#include "BenchLink.h"
#include "BenchQuick.h"
#include "BenchTable.h"
#include "FrameGapPort.h"
#include "ProtocolFloor.h"

#include "app/ThemeLoader.h"
#include "device/DataCommunication.h"
#include "device/HID_UsbTool.h"
#include "model/DeviceGlobals.h"
#include "model/Model.h"
#include "presets/PresetFileBtn.h"
#include "presets/PresetTransfer.h"
#include "sim/SimPort.h"
#include "sim/SimRegistry.h"
#include "widgets/MsgPresenter.h"
#include "widgets/WidgetKit.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QMenu>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <vector>

using namespace ProtocolFloor;

namespace {

constexpr int kRuns = 3;
constexpr int kLastDownloadCode = 99;
constexpr int kWaitLimitMs = 20000;
constexpr double kTimeScale = 0.001;
constexpr int kSettleMs = 200;

// From the scan cycle that finds the request: 72 read cycles of one OUT and
// one 296-byte IN record each.
double completeSaveFloorMs()
{
    const int reads = kStoredGroups * kOutputChannels;
    return kSleepMs + reads * sendCycleMs(8, 296) + (reads - 1) * kSleepMs;
}

// The direct mute frame's cycle, then the download.
double completeLoadFloorMs()
{
    return sendCycleMs(8, 8) + kSleepMs + downloadFloorMs();
}

// Notes when the result box of a save is asked for; shows nothing.
class StampingPresenter : public MsgPresenter
{
public:
    explicit StampingPresenter(const QElapsedTimer &clock) : m_clock(clock) {}
    int present(const MsgRequest &request) override
    {
        lastText = request.text;
        shownAtNs = m_clock.nsecsElapsed();
        return 0;
    }
    QString lastText;
    qint64 shownAtNs = 0;

private:
    const QElapsedTimer &m_clock;
};

bool waitFor(const std::function<bool()> &done)
{
    return BenchWaitFor(done, kWaitLimitMs);
}

void pause(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());   // the claim must not touch the user's settings
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));   // keep the table readable
    g_fTimeScale = kTimeScale;
    LoadThemeStyle(g_nThemeID);
    InitParamMemory();
    ClearRequestFlags();
    BenchNoteQuick();

    SimPort port;
    HID_UsbTool tool;
    if (!BenchOpenSimulatedDevice(port, tool))
        return BenchFailed("bench_preset_menu", "the simulated device did not open");
    FrameGapPort gaps(port);
    g_pUsbPort = &gaps;
    auto *worker = new DataCommunication;
    QElapsedTimer clock;
    clock.start();
    std::atomic<bool> connected{false};
    std::atomic<qint64> downloadEndNs{0};
    QObject::connect(worker, &DataCommunication::reDataOver, worker, [&] { connected = true; }, Qt::DirectConnection);
    QObject::connect(worker, &DataCommunication::submitPersent, worker, [&](int code) {
        if (code == kLastDownloadCode)
            downloadEndNs = clock.nsecsElapsed();
    }, Qt::DirectConnection);

    StampingPresenter boxes(clock);
    SetMsgPresenter(&boxes);
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("bench.jsah"));
    // As the main dialog hands the button the link's transfer.
    PresetTransfer transfer;
    PresetFileBtn button;
    button.SetTransfer(transfer);
    PresetFileBtn::SetFileChooser([&path](QWidget *, const PresetFileBtn::FileRequest &) { return path; });
    button.setUSBActionsEnabled(true);

    worker->ReadVersion();
    g_bConnected = true;
    worker->start();
    if (!waitFor([&] { return connected.load(); })) {
        worker->stopThread();
        delete worker;
        return BenchFailed("bench_preset_menu", "the initial read did not end");
    }
    // As the link hands its transfer the worker whose device it accepted.
    transfer.WorkerAccepted(worker);

    std::vector<double> saves;
    std::vector<double> loads;
    std::vector<double> saveGaps;
    std::vector<double> loadGaps;
    const auto keep = [](std::vector<double> &into, std::vector<double> from) {
        into.insert(into.end(), from.begin(), from.end());
    };
    QAction *saveAll = button.menu()->actions().at(PresetFileBtn::ENTRY_SAVE_ALL);
    QAction *openAll = button.menu()->actions().at(PresetFileBtn::ENTRY_OPEN_ALL);
    const int runs = BenchRuns(kRuns);
    for (int run = 0; run < runs; ++run) {
        QFile::remove(path);
        boxes.shownAtNs = 0;
        const qint64 saveStartNs = clock.nsecsElapsed();
        gaps.record();
        saveAll->trigger();
        if (waitFor([&] { return boxes.shownAtNs != 0; }) && QFile::exists(path))
            saves.push_back((boxes.shownAtNs - saveStartNs) / 1e6);
        else
            std::printf("note: a complete save did not end (%s)\n", qPrintable(boxes.lastText));
        keep(saveGaps, gaps.take());

        downloadEndNs = 0;
        const qint64 loadStartNs = clock.nsecsElapsed();
        gaps.record();
        openAll->trigger();
        if (waitFor([&] { return downloadEndNs.load() != 0; }))
            loads.push_back((downloadEndNs - loadStartNs) / 1e6);
        else
            std::printf("note: a complete load did not reach progress code %d\n", kLastDownloadCode);
        keep(loadGaps, gaps.take());
        // Let the name and link items that follow a download go out.
        pause(kSettleMs);
    }

    worker->stopThread();
    delete worker;
    tool.CloseUSB();
    SetMsgPresenter(nullptr);

    BenchHeader();
    BenchRow("(a) complete save, 72 reads and the file", median(saves), "ms", completeSaveFloorMs(), kTransferAim);
    BenchRow("(b) complete load, mute, file and 99 frames", median(loads), "ms", completeLoadFloorMs(), kTransferAim);
    std::printf("median of %d runs each; the floor is the protocol's alone\n%s\n", runs, kHowFloor);
    PrintFrameGaps("(a) complete save", saveGaps, kSleepMs);
    PrintFrameGaps("(b) complete load", loadGaps, kSleepMs);
    if (int(saves.size()) < runs || int(loads.size()) < runs)
        return BenchFailed("bench_preset_menu", "a complete save or load did not end");
    return 0;
}
