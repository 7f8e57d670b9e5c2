// The whole program's process: start-up to the first painted main window
// beside a plain Qt Widgets window of the same size and style (each in a
// fresh process, timed from just before the parent starts it), resident
// memory after every page was visited and what is mapped for it, and the
// idle processor load of the GUI thread and of the protocol worker, the
// worker beside a thread that only sleeps and waits in the worker's idle
// pattern, with nothing selected and with a band selected on the graph (its
// marker pulses for as long as it stays selected). Under offscreen, and
// under an Xvfb server of its own (xcb, with and without Mesa's GL
// integration) when Xvfb is installed. Prints figures; fails only when a
// run brings no figure.

#include "BenchProbe.h"
#include "BenchQuick.h"
#include "QuietPlatformNotes.h"
#include "ThreadCpu.h"

#include "app/Startup.h"
#include "app/Tovrin.h"
#include "device/DataCommunication.h"
#include "model/Model.h"
#include "pages/output/CCFStatic.h"
#include "pages/output/EQFilter.h"
#include "pages/output/EQForm.h"
#include "sim/SimDevice.h"
#include "sim/SimPort.h"
#include "sim/SimRegistry.h"
#include "widgets/myPushButton.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QEventLoop>
#include <QTimer>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <sys/prctl.h>
#include <thread>

using namespace BenchProbe;

namespace {

constexpr int kStartupRuns = 5;
constexpr double kStartupAim = 1.3;
constexpr int kIdleWindows = 7;
constexpr int kIdleWindowMs = 1500;
constexpr int kQuickIdleWindowMs = 300;
constexpr double kIdleGuiAimPercent = 1.0;
constexpr double kIdleSelectedGuiAimPercent = 0.3;
constexpr int kSelectedBand = 17;   // 1 kHz, in the middle of the plot
constexpr double kIdleWorkerAim = 1.2;
constexpr int kMapsShown = 12;

// ---- children -----------------------------------------------------------------

// The window a plain Qt Widgets program would show first: frameless, the
// main window's size, the program's style and style sheet, a title row and
// a page of a tab widget.
class PlainWindow : public QDialog
{
public:
    PlainWindow()
    {
        setWindowFlags(Qt::FramelessWindowHint);
        auto *layout = new QVBoxLayout(this);
        auto *title = new QHBoxLayout;
        title->addWidget(new QLabel(QStringLiteral("DSP")));
        title->addStretch();
        for (const char *text : {"EQ", "Delay", "Mixer"})
            title->addWidget(new QPushButton(QLatin1String(text)));
        layout->addLayout(title);
        auto *tabs = new QTabWidget;
        tabs->addTab(new QLabel(QStringLiteral("page")), QStringLiteral("1"));
        layout->addWidget(tabs);
        resize(Tovrin::MainWindowSize(QApplication::primaryScreen()->availableGeometry().size()));
    }
};

// Runs the event loop until the window's first paint has been flushed.
void WaitFirstPaint(QWidget *window)
{
    PaintWatch watch(window);
    while (watch.paints() == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

int StartupChild(const char *which, double parentStartMs)
{
    InitParamMemory();
    // The program keeps xcb from loading its GL integration; a plain Qt
    // program loads it.
    if (std::strcmp(which, "plain") != 0)
        PreparePlatformEnvironment();
    int argc = 1;
    char name[] = "bench_process";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    if (std::strcmp(which, "plain") == 0) {
        ApplyProgramLook();
        PlainWindow window;
        window.show();
        WaitFirstPaint(&window);
    } else {
        if (!PrepareApplication())
            return 0;
        Tovrin *dialog = OpenMainDialog();
        WaitFirstPaint(dialog);
    }
    std::printf("RESULT startup %.3f %.3f %.3f\n", NowMs() - parentStartMs, ThreadCpuMs(), ProcessCpuMs());
    std::fflush(stdout);
    std::_Exit(0);
}

// Resident kilobytes per mapped file (anonymous memory under "[anon]").
QMap<QString, qint64> ResidentByFile()
{
    QMap<QString, qint64> byFile;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return byFile;
    static const QRegularExpression range(QStringLiteral("^[0-9a-f]+-[0-9a-f]+$"));
    QString current;
    for (const QByteArray &raw : smaps.readAll().split('\n')) {
        const QString line = QString::fromLocal8Bit(raw);
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
        if (range.match(fields.first()).hasMatch()) {
            current = fields.size() >= 6 ? fields.mid(5).join(' ') : QStringLiteral("[anon]");
            if (current.startsWith('[') && current != QLatin1String("[heap]"))
                current = QStringLiteral("[anon]");
        } else if (line.startsWith(QLatin1String("Rss:"))) {
            byFile[current] += fields.value(1).toLongLong();
        }
    }
    return byFile;
}

qint64 StatusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

void VisitEveryPage(Tovrin *dialog)
{
    PaintWatch watch(dialog);
    for (const char *button : {"QBtn_delay_gui", "QBtn_mixer_gui", "QBtn_home_gui"}) {
        Click(dialog->findChild<myPushButton *>(QLatin1String(button)));
        Settle(watch, NowMs(), ThreadCpuMs());
    }
}

int MemoryChild()
{
    std::unique_ptr<Tovrin> dialog = OpenLinkedMainDialog();
    if (!dialog)
        return 0;
    VisitEveryPage(dialog.get());
    std::printf("RESULT memory %lld %lld\n", StatusKb("VmRSS:"), StatusKb("VmHWM:"));
    const QMap<QString, qint64> byFile = ResidentByFile();
    for (auto it = byFile.cbegin(); it != byFile.cend(); ++it)
        std::printf("RESULT map %lld %s\n", it.value(), qPrintable(it.key()));
    std::fflush(stdout);
    std::_Exit(0);
}

// A thread that does nothing but the worker's idle waits: the scan cycle's
// sleep, the status read written to a simulated device of its own and its
// reply read back (so the device's own work and the report times weigh on
// both sides alike), and the status cycle's sleep.
class IdlePattern
{
public:
    bool open(const QString &path) { return m_port.open(path); }
    void start()
    {
        m_thread = std::thread([this] { run(); });
    }
    void stop()
    {
        m_stop = true;
        m_thread.join();
        m_port.close();
    }
    void beginCount()
    {
        m_cyclesAtStart = m_cycles.load();
        m_cpuAtStartMs = cpuMs();
    }
    int cycles() const { return m_cycles - m_cyclesAtStart; }
    double cpuSinceMs() const { return cpuMs() - m_cpuAtStartMs; }

private:
    // The status read as the worker frames it (tests/data/device/host_frames.txt
    // pins the same bytes), behind the report id.
    static constexpr quint8 kStatusRead[] = {0x66, 0x66, 0x66, 0xEE, 0xA2, 0x01, 0x00, 0x09, 0x03, 0x00, 0x00, 0x00,
                                             0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA1, 0xAA};
    static constexpr int kReplyLimitMs = 100;

    double cpuMs() const
    {
        timespec t{};
        clock_gettime(m_clock, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    }
    void run()
    {
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        pthread_getcpuclockid(pthread_self(), &m_clock);
        quint8 out[HidPort::kReportSize] = {};
        std::memcpy(out + 1, kStatusRead, sizeof(kStatusRead));
        quint8 in[HidPort::kReportSize] = {};
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(DataCommunication::kCycleSleepMs));
            m_port.writeReport(out, DataCommunication::kWriteLimitMs);
            m_port.readReport(in, kReplyLimitMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(DataCommunication::kCycleSleepMs));
            ++m_cycles;
        }
    }

    SimPort m_port;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_cycles{0};
    int m_cyclesAtStart = 0;
    double m_cpuAtStartMs = 0;
    clockid_t m_clock{};
};

// A click on a band's handle, as a user selects it: the pointer comes over
// the handle, presses and lets go, then leaves the graph.
void SelectBand(Tovrin *dialog)
{
    CCFStatic *graph = dialog->findChild<EQForm *>()->Graph();
    const QPoint handle = graph->Filter()->m_rcItem[kSelectedBand].center().toPoint();
    Click(graph, handle);
    Move(dialog, QPoint(2, 2));
    if (graph->CurrentItem() != kSelectedBand)
        std::printf("INFO note: the click did not select band %d\n", kSelectedBand + 1);
}

int IdleChild(bool bandSelected)
{
    // The second device is the idle pattern's own.
    std::unique_ptr<Tovrin> dialog = OpenLinkedMainDialog(2);
    if (!dialog || !dialog->CurrentWorker())
        return 0;
    // The worker's thread by its name; the polls by the device's count.
    const QString worker = dialog->CurrentWorker()->objectName();
    SimDevice *device = SimRegistry::instance().device(0);
    IdlePattern pattern;
    if (!pattern.open(SimRegistry::instance().device(1)->path())) {
        std::printf("INFO note: the idle pattern's own simulated device did not open\n");
        std::_Exit(0);
    }
    pattern.start();
    PaintWatch watch(dialog.get());
    Settle(watch, NowMs(), ThreadCpuMs(), 500, 5000);
    if (bandSelected) {
        SelectBand(dialog.get());
        // The marker never stops pulsing: the settling ends at its limit.
        Settle(watch, NowMs(), ThreadCpuMs(), 500, 1000);
    }
    if (NamedThreadCpuMs(worker) < 0) {
        std::printf("INFO note: no thread named \"%s\"\n", qPrintable(worker));
        pattern.stop();
        std::_Exit(0);
    }
    // Several windows: one figure of a shared machine is a draw.
    const int windowMs = BenchSpanMs(kIdleWindowMs, kQuickIdleWindowMs);
    for (int window = 0, windows = BenchRuns(kIdleWindows); window < windows; ++window) {
        const double wall0 = NowMs();
        const double gui0 = ThreadCpuMs();
        const double process0 = ProcessCpuMs();
        const double worker0 = NamedThreadCpuMs(worker);
        const int polls0 = device->statusReads();
        const int paints0 = watch.paints();
        pattern.beginCount();
        QEventLoop loop;
        QTimer::singleShot(windowMs, &loop, &QEventLoop::quit);
        loop.exec();
        const double seconds = (NowMs() - wall0) / 1e3;
        const double gui = (ThreadCpuMs() - gui0) / (seconds * 10.0);
        const double process = (ProcessCpuMs() - process0) / (seconds * 10.0);
        const double workerLoad = (NamedThreadCpuMs(worker) - worker0) / (seconds * 10.0);
        const double pollRate = (device->statusReads() - polls0) / seconds;
        const double referencePerCycleMs = pattern.cycles() ? pattern.cpuSinceMs() / pattern.cycles() : 0.0;
        const double reference = referencePerCycleMs * pollRate / 10.0;
        std::printf("RESULT idle %.4f %.4f %.4f %.4f %.2f %d\n", gui, workerLoad, reference, process, pollRate,
                    watch.paints() - paints0);
    }
    pattern.stop();
    std::fflush(stdout);
    std::_Exit(0);
}

// ---- the parent ----------------------------------------------------------------

struct Platform
{
    const char *name;
    QProcessEnvironment environment;
};

QProcessEnvironment Environment(const QString &platform, const QString &display, bool gl)
{
    QProcessEnvironment env = ChildEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.insert(QStringLiteral("ZELK_DSP_DEVICE"), QStringLiteral("simulator"));
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    if (!gl)
        env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    else
        env.remove(QStringLiteral("QT_XCB_GL_INTEGRATION"));
    return env;
}

std::vector<double> StartupRun(const char *which, const QProcessEnvironment &env)
{
    const double start = NowMs();
    const QStringList lines = RunChild({QStringLiteral("--startup"), QLatin1String(which),
                                        QString::number(start, 'f', 3)},
                                       env);
    return lines.isEmpty() ? std::vector<double>() : ResultValues(lines.first());
}

// False when a start brought no figure.
bool Startup(const Platform &platform)
{
    std::vector<Sample> program;
    std::vector<Sample> plain;
    std::vector<double> programProcessCpu;
    const int runs = BenchRuns(kStartupRuns);
    for (int i = 0; i < runs; ++i) {
        const std::vector<double> a = StartupRun("plain", platform.environment);
        const std::vector<double> b = StartupRun("program", platform.environment);
        if (a.size() >= 3)
            plain.push_back({a[0], a[1]});
        if (b.size() >= 3) {
            program.push_back({b[0], b[1]});
            programProcessCpu.push_back(b[2]);
        }
    }
    std::printf("start-up to the first painted window, %s (fresh processes):\n", platform.name);
    PrintSamples("  plain Qt Widgets window, same size and style", plain, 0);
    PrintSamples("  main dialog", program, 0);
    std::vector<double> a, b, wa, wb;
    for (const Sample &s : plain) {
        a.push_back(s.cpuMs);
        wa.push_back(s.wallMs);
    }
    for (const Sample &s : program) {
        b.push_back(s.cpuMs);
        wb.push_back(s.wallMs);
    }
    const double cpuRatio = Summarise(a).median > 0 ? Summarise(b).median / Summarise(a).median : 0;
    const double wallRatio = Summarise(wa).median > 0 ? Summarise(wb).median / Summarise(wa).median : 0;
    std::printf("  whole process CPU of the main dialog's start: median %.1f ms\n",
                Summarise(programProcessCpu).median);
    PrintAim("main dialog / plain window, GUI-thread CPU", cpuRatio, "x", kStartupAim, "<= 1.3 x");
    PrintAim("main dialog / plain window, wall", wallRatio, "x", kStartupAim, "<= 1.3 x");
    return int(plain.size()) == runs && int(program.size()) == runs;
}

struct MemoryRun
{
    qint64 rssKb = 0;
    QMap<QString, qint64> files;
};

MemoryRun Memory(const QProcessEnvironment &env)
{
    MemoryRun run;
    for (const QString &line : RunChild({QStringLiteral("--memory")}, env)) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        if (words.value(1) == QLatin1String("memory"))
            run.rssKb = words.value(2).toLongLong();
        else if (words.value(1) == QLatin1String("map") && words.size() >= 4)
            run.files[words.mid(3).join(' ')] = words.value(2).toLongLong();
    }
    return run;
}

void PrintLargest(const MemoryRun &run)
{
    QList<QPair<qint64, QString>> order;
    for (auto it = run.files.cbegin(); it != run.files.cend(); ++it)
        order.append({it.value(), it.key()});
    std::sort(order.begin(), order.end(), [](const auto &x, const auto &y) { return x.first > y.first; });
    for (int i = 0; i < qMin(kMapsShown, order.size()); ++i)
        std::printf("      %8.1f MB  %s\n", order.at(i).first / 1024.0, qPrintable(order.at(i).second));
}

// False when a platform's run brought no figure.
bool MemoryFigures(const std::vector<Platform> &platforms)
{
    std::printf("resident memory after visiting every page (VmRSS):\n");
    std::vector<MemoryRun> runs;
    bool whole = true;
    for (const Platform &p : platforms) {
        runs.push_back(Memory(p.environment));
        whole = whole && runs.back().rssKb > 0;
        std::printf("  %-46s %8.1f MB; largest resident mappings:\n", p.name, runs.back().rssKb / 1024.0);
        PrintLargest(runs.back());
    }
    // What the GL integration alone brings in: mapped with it, not without.
    if (runs.size() >= 3 && runs[1].rssKb && runs[2].rssKb) {
        qint64 extra = 0;
        std::printf("  mapped only with the GL integration (the program paints with the raster engine):\n");
        for (auto it = runs[1].files.cbegin(); it != runs[1].files.cend(); ++it) {
            if (runs[2].files.contains(it.key()) || it.key().startsWith('['))
                continue;
            extra += it.value();
            if (it.value() >= 256)
                std::printf("      %8.1f MB  %s\n", it.value() / 1024.0, qPrintable(it.key()));
        }
        std::printf("      %8.1f MB  in all (anonymous memory: %.1f MB with, %.1f MB without)\n", extra / 1024.0,
                    runs[1].files.value(QStringLiteral("[anon]")) / 1024.0,
                    runs[2].files.value(QStringLiteral("[anon]")) / 1024.0);
    }
    return whole;
}

// False when the run brought no figure.
bool Idle(const QProcessEnvironment &env, bool bandSelected)
{
    const QStringList lines = RunChild({QLatin1String(bandSelected ? "--idle-selected" : "--idle")}, env);
    std::vector<double> gui, worker, reference, ratio, process, rate, paints;
    for (const QString &line : lines) {
        const std::vector<double> v = ResultValues(line);
        if (v.size() < 6)
            continue;
        gui.push_back(v[0]);
        worker.push_back(v[1]);
        reference.push_back(v[2]);
        ratio.push_back(v[2] > 0 ? v[1] / v[2] : 0);
        process.push_back(v[3]);
        rate.push_back(v[4]);
        paints.push_back(v[5]);
    }
    if (gui.empty()) {
        std::printf("idle: no figures\n");
        return false;
    }
    std::printf("idle, linked, nothing changing, %s, %zu windows of %.1f s (status replies %.1f/s, paints %.0f);"
                " median, worst:\n",
                bandSelected ? "a band selected" : "nothing selected", gui.size(),
                BenchSpanMs(kIdleWindowMs, kQuickIdleWindowMs) / 1e3,
                Summarise(rate).median, Summarise(paints).worst);
    const auto line = [](const char *what, const std::vector<double> &v, const char *unit) {
        const Summary s = Summarise(v);
        std::printf("  %-52s %7.2f %-2s %7.2f %s\n", what, s.median, unit, s.worst, unit);
    };
    line("GUI thread, % of a core", gui, "%");
    line("protocol worker, % of a core", worker, "%");
    line("a thread that only sleeps and waits so, at that rate", reference, "%");
    line("whole process, % of a core", process, "%");
    if (bandSelected)
        PrintAim("GUI thread (median)", Summarise(gui).median, "%", kIdleSelectedGuiAimPercent, "< 0.3 %");
    else
        PrintAim("GUI thread (median)", Summarise(gui).median, "%", kIdleGuiAimPercent, "< 1 %");
    PrintAim("worker / that thread (median of the windows)", Summarise(ratio).median, "x", kIdleWorkerAim,
             "<= 1.2 x");
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QuietPlatformNotes();
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    if (argc >= 4 && std::strcmp(argv[1], "--startup") == 0)
        return StartupChild(argv[2], std::atof(argv[3]));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    InitParamMemory();
    QApplication app(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--memory") == 0) {
        PrepareApplication();
        return MemoryChild();
    }
    if (argc >= 2 && (std::strcmp(argv[1], "--idle") == 0 || std::strcmp(argv[1], "--idle-selected") == 0)) {
        PrepareApplication();
        return IdleChild(std::strcmp(argv[1], "--idle-selected") == 0);
    }

    BenchNoteQuick();
    std::vector<Platform> platforms{{"offscreen", Environment(QStringLiteral("offscreen"), QString(), true)}};
    // A quick run leaves the X server's platforms out.
    std::unique_ptr<XServer> xvfb;
    if (!BenchQuick())
        xvfb.reset(new XServer);
    if (xvfb && xvfb->running()) {
        platforms.push_back({"xcb under Xvfb, GL integration left to Qt",
                             Environment(QStringLiteral("xcb"), xvfb->display(), true)});
        platforms.push_back({"xcb under Xvfb, QT_XCB_GL_INTEGRATION=none",
                             Environment(QStringLiteral("xcb"), xvfb->display(), false)});
        std::printf("note: left to Qt, xcb loads its GL integration (Mesa, LLVM) for a plain window; the\n"
                    "program's own start chooses none unless the environment names one. The memory\n"
                    "figures are taken without that choice, so they show both.\n");
    } else if (xvfb) {
        std::printf("note: no Xvfb; the xcb figures are left out\n");
    }
    QStringList failed;
    for (const Platform &p : platforms) {
        if (!Startup(p))
            failed << QStringLiteral("start-up (%1)").arg(QLatin1String(p.name));
    }
    if (!MemoryFigures(platforms))
        failed << QStringLiteral("memory");
    if (!Idle(platforms.front().environment, false))
        failed << QStringLiteral("idle");
    if (!Idle(platforms.front().environment, true))
        failed << QStringLiteral("idle, a band selected");
    if (!failed.isEmpty())
        return BenchFailed("bench_process", qPrintable(QStringLiteral("no figures from: ") + failed.join(", ")));
    return 0;
}
