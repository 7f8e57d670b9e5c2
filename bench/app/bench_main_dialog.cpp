// What the user waits for in the connected main dialog: a click on a channel
// button of the equaliser page, the switches to the mixer, delay and
// equaliser pages, and a band drag in the graph with the band editors and a
// linked channel following. Every run starts at a real pointer event (press
// and release through the window system interface) and ends when the window
// is settled and painted: no paint for 80 ms, the result taken where the
// last painting event pass ended (widgets painted into the backing store and
// the store flushed to the platform; offscreen keeps the flushed image in
// memory). Cold runs are the first of their kind in a fresh process (this
// program again); warm runs repeat it in one process. The aims are on the
// GUI thread's processor time. Prints figures; fails only when the main
// dialog does not link or a run brings no figure.

#include "BenchProbe.h"
#include "BenchQuick.h"
#include "QuietPlatformNotes.h"
#include "MainDialogRig.h"

#include "app/Startup.h"
#include "app/Tovrin.h"
#include "model/Model.h"
#include "pages/output/CCFStatic.h"
#include "pages/output/CH_OutRoute.h"
#include "pages/output/EQFilter.h"
#include "pages/output/EQForm.h"
#include "widgets/myPushButton.h"

#include <QApplication>
#include <QTest>
#include <QTemporaryDir>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define BENCH_TOGGLE_COLLECT()
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>

using namespace BenchProbe;

namespace {

constexpr int kColdRuns = 5;
constexpr int kDragBand = 17;
constexpr int kDragSteps = 60;

struct Scenario
{
    const char *tag;
    const char *what;
    int warmRuns;
    double aimMs;             // warm, GUI-thread CPU
    double coldAimMs;         // first in a process; 0: none of its own
    // Leaves the dialog where the timed input starts; not timed.
    std::function<void(Tovrin *, PaintWatch &)> prepare;
    // The timed input and its settled paint.
    std::function<Sample(Tovrin *, PaintWatch &, int run)> run;
};

myPushButton *NavButton(Tovrin *dialog, const char *name)
{
    return dialog->findChild<myPushButton *>(QLatin1String(name));
}

EQForm *EqPage(Tovrin *dialog)
{
    return dialog->findChild<EQForm *>();
}

void ShowPage(Tovrin *dialog, PaintWatch &watch, const char *button, int page)
{
    if (dialog->CurrentPage() == page)
        return;
    Click(NavButton(dialog, button));
    Settle(watch, NowMs(), ThreadCpuMs());
}

void ShowEq(Tovrin *dialog, PaintWatch &watch)
{
    ShowPage(dialog, watch, "QBtn_home_gui", Tovrin::PAGE_EQ);
}

Sample ClickChannel(Tovrin *dialog, PaintWatch &watch, int run)
{
    const int ch = (g_nCurRoute + 1 + run % 3) % kOutputChannels;
    CH_OutRoute *strip = EqPage(dialog)->OutRoute(ch);
    return TimedClick(watch, strip->findChild<myPushButton *>(QStringLiteral("QButton_CH")));
}

// Channels 0 and 1 in one output link group: a drag on channel 0 moves both.
void LinkPair(Tovrin *dialog)
{
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_nLinkGroup[1] = 1;
        g_nLinkGroup[2] = 1;
    }
    EqPage(dialog)->UpdateAllLinkState();
}

QPoint BandHandle(CCFStatic *graph)
{
    const QRectF r = graph->Filter()->m_rcItem[kDragBand];
    return r.center().toPoint();
}

QPoint DragPoint(const QPoint &handle, int step)
{
    return handle + QPoint((step % 40) - 20, ((step * 7) % 60) - 30);
}

struct DragState
{
    CCFStatic *graph = nullptr;
    QPoint handle;
};
DragState g_drag;

void PrepareDrag(Tovrin *dialog, PaintWatch &watch)
{
    ShowEq(dialog, watch);
    if (g_nCurRoute != 0) {
        EqPage(dialog)->Slot_RouteID_Changed(0);
        Settle(watch, NowMs(), ThreadCpuMs());
    }
    LinkPair(dialog);
    g_drag.graph = EqPage(dialog)->Graph();
    g_drag.handle = BandHandle(g_drag.graph);
    Move(g_drag.graph, g_drag.handle);
    Press(g_drag.graph, g_drag.handle);
    Settle(watch, NowMs(), ThreadCpuMs(), 30);
}

Sample DragStep(PaintWatch &watch, int step)
{
    const double wall = NowMs();
    const double cpu = ThreadCpuMs();
    Move(g_drag.graph, DragPoint(g_drag.handle, step + 1));
    return Settle(watch, wall, cpu, 30);
}

std::vector<Scenario> Scenarios()
{
    return {
        {"channel", "equaliser page, click a channel button", 30, 16, 0,
         [](Tovrin *d, PaintWatch &w) { ShowEq(d, w); }, ClickChannel},
        {"mixer", "switch to the mixer page", 20, 30, 100,
         [](Tovrin *d, PaintWatch &w) { ShowEq(d, w); },
         [](Tovrin *d, PaintWatch &w, int) { return TimedClick(w, NavButton(d, "QBtn_mixer_gui")); }},
        {"eqback", "switch back to the equaliser page", 20, 30, 0,
         [](Tovrin *d, PaintWatch &w) { ShowPage(d, w, "QBtn_mixer_gui", Tovrin::PAGE_MIXER); },
         [](Tovrin *d, PaintWatch &w, int) { return TimedClick(w, NavButton(d, "QBtn_home_gui")); }},
        {"delay", "switch to the delay page", 20, 30, 0,
         [](Tovrin *d, PaintWatch &w) { ShowEq(d, w); },
         [](Tovrin *d, PaintWatch &w, int) { return TimedClick(w, NavButton(d, "QBtn_delay_gui")); }},
        {"drag", "band drag in the graph, one move", kDragSteps, 4, 0, PrepareDrag,
         [](Tovrin *, PaintWatch &w, int run) { return DragStep(w, run); }},
    };
}

const Scenario *Find(const std::vector<Scenario> &all, const char *tag)
{
    for (const Scenario &s : all)
        if (std::strcmp(s.tag, tag) == 0)
            return &s;
    return nullptr;
}

// One fresh process: the scenario's first run, then (warm) its repeats.
// False when the main dialog did not link.
bool RunInProcess(const Scenario &scenario, bool warm)
{
    std::unique_ptr<Tovrin> dialog = OpenLinkedMainDialog();
    if (!dialog)
        return false;
    const int warmRuns = BenchRuns(scenario.warmRuns);
    PaintWatch watch(dialog.get());
    scenario.prepare(dialog.get(), watch);
    const Sample first = scenario.run(dialog.get(), watch, 0);
    if (!warm) {
        std::printf("RESULT %s %.3f %.3f\n", scenario.tag, first.wallMs, first.cpuMs);
    } else {
        std::vector<Sample> samples;
        for (int i = 1; i <= warmRuns; ++i) {
            // A drag goes on under one press; the page switches start anew.
            if (std::strcmp(scenario.tag, "drag") != 0)
                scenario.prepare(dialog.get(), watch);
            samples.push_back(scenario.run(dialog.get(), watch, i));
        }
        if (std::strcmp(scenario.tag, "drag") == 0)
            Release(g_drag.graph, DragPoint(g_drag.handle, warmRuns));
        char label[96];
        std::snprintf(label, sizeof label, "%s, warm", scenario.what);
        PrintSamples(label, samples, scenario.aimMs);
    }
    CloseMainDialog(dialog);
    return true;
}

// For a profile of the warm runs alone, without a device (a link would not
// keep up under an instrumenting profiler):
//   valgrind --tool=callgrind --collect-atstart=no bench_main_dialog --profile mixer
int RunProfile(const Scenario &scenario)
{
    std::unique_ptr<Tovrin> dialog;
    MainDialogRig::Open(dialog);
    if (!QTest::qWaitForWindowExposed(dialog.get()))
        std::printf("note: the main dialog was not exposed; the profile may miss its paints\n");
    PaintWatch watch(dialog.get());
    Settle(watch, NowMs(), ThreadCpuMs(), 300, 20000);
    constexpr int kProfiledRuns = 5;
    scenario.prepare(dialog.get(), watch);
    scenario.run(dialog.get(), watch, 0);
    for (int i = 1; i <= kProfiledRuns; ++i) {
        if (std::strcmp(scenario.tag, "drag") != 0)
            scenario.prepare(dialog.get(), watch);
        BENCH_TOGGLE_COLLECT();
        const Sample s = scenario.run(dialog.get(), watch, i);
        BENCH_TOGGLE_COLLECT();
        std::printf("profiled run %d: CPU %.2f ms\n", i, s.cpuMs);
    }
    MainDialogRig::Close(dialog);
    return 0;
}

// False when a fresh process brought no figure.
bool RunCold(const Scenario &scenario)
{
    std::vector<Sample> samples;
    const int runs = BenchRuns(kColdRuns);
    for (int i = 0; i < runs; ++i) {
        for (const QString &line : RunChild({QStringLiteral("--cold"), QLatin1String(scenario.tag)},
                                            ChildEnvironment())) {
            const std::vector<double> v = ResultValues(line);
            if (v.size() >= 2)
                samples.push_back({v[0], v[1]});
        }
    }
    char label[96];
    std::snprintf(label, sizeof label, "%s, cold", scenario.what);
    PrintSamples(label, samples, scenario.coldAimMs);
    return int(samples.size()) == runs;
}

} // namespace

int main(int argc, char **argv)
{
    QuietPlatformNotes();
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    InitParamMemory();
    QApplication app(argc, argv);
    if (!PrepareApplication())
        return BenchFailed("bench_main_dialog", "the program's start failed");
    const std::vector<Scenario> all = Scenarios();

    if (argc >= 3 && std::strcmp(argv[1], "--cold") == 0) {
        const Scenario *s = Find(all, argv[2]);
        const bool ran = s && RunInProcess(*s, false);
        std::fflush(stdout);
        std::_Exit(ran ? EXIT_SUCCESS : EXIT_FAILURE);
    }
    if (argc >= 3 && std::strcmp(argv[1], "--profile") == 0) {
        if (const Scenario *s = Find(all, argv[2]))
            RunProfile(*s);
        return 0;
    }
    const bool nested = argc >= 2 && std::strcmp(argv[1], "--here") == 0;
    const char *only = argc >= 2 && !nested ? argv[1] : nullptr;
    BenchNoteQuick();
    std::printf("Main dialog on the simulated device, platform %s; GUI-thread CPU and wall time from the\n"
                "pointer event to the settled painted window; cold: first in a fresh process.\n",
                qPrintable(QGuiApplication::platformName()));
    QStringList failed;
    for (const Scenario &s : all) {
        if (only && std::strcmp(only, s.tag) != 0)
            continue;
        const bool cold = RunCold(s);
        if (!RunInProcess(s, true) || !cold)
            failed << QLatin1String(s.tag);
    }
    // The same again on a real X server's platform, where flushing the
    // backing store goes to the server; a quick run leaves it out.
    if (!nested && !only && !BenchQuick() && QGuiApplication::platformName() == QLatin1String("offscreen")) {
        XServer xvfb;
        if (!xvfb.running()) {
            std::printf("note: no Xvfb; the xcb figures are left out\n");
        } else {
            QProcessEnvironment env = ChildEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.insert(QStringLiteral("DISPLAY"), xvfb.display());
            if (!RunChildVerbatim({QStringLiteral("--here")}, env, 600000))
                failed << QStringLiteral("xcb");
        }
    }
    if (!failed.isEmpty())
        return BenchFailed("bench_main_dialog", qPrintable(QStringLiteral("no figures from: ") + failed.join(' ')));
    return 0;
}
