// The mixer page's costs as the user meets them: its first show with 216
// cells (build, lay out, load from the image, paint), and a switch to it in
// the main dialog (re-align, reload, rebuild the keyboard list, paint).
// Prints figures only; never fails.

#include "BenchQuick.h"
#include "QuietPlatformNotes.h"

#include "app/DeviceBackend.h"
#include "app/ThemeLoader.h"
#include "app/Tovrin.h"
#include "model/Model.h"
#include "pages/mixer/MixerForm.h"
#include "widgets/myPushButton.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kFirstShowRuns = 15;
constexpr int kSwitchRuns = 40;
constexpr double kFirstShowGoalMs = 100.0;
constexpr double kSwitchGoalMs = 30.0;
const QSize kPageSize(1250, 592);

struct Figures
{
    double median;
    double best;
    double worst;
    double cpuMedian;   // this thread's processor time: steadier on a busy machine
};

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

Figures Measure(int runs, const std::function<void()> &prepare, const std::function<void()> &run)
{
    std::vector<double> ms;
    std::vector<double> cpu;
    runs = BenchRuns(runs);
    for (int i = 0; i <= runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = ThreadCpuMs();
        run();
        // The first run warms fonts, pictures and style sheets.
        if (i > 0) {
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
            cpu.push_back(ThreadCpuMs() - cpuStart);
        }
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    return {ms[ms.size() / 2], ms.front(), ms.back(), cpu[cpu.size() / 2]};
}

void Print(const char *what, const Figures &f, double goalMs)
{
    std::printf("%-36s median %7.2f ms  best %7.2f ms  worst %7.2f ms  processor %7.2f ms  (goal < %.0f ms: %s)\n",
                what, f.median, f.best, f.worst, f.cpuMedian, goalMs, f.median < goalMs ? "met" : "MISSED");
}

// Paints the widget's window once, as a first frame on screen would.
void Paint(QWidget *widget)
{
    QPixmap frame(widget->window()->size());
    widget->window()->render(&frame);
}

} // namespace

int main(int argc, char **argv)
{
    QuietPlatformNotes();
    QApplication app(argc, argv);
    InitParamMemory();
    LoadThemeStyle(g_nThemeID);
    BenchNoteQuick();

    std::unique_ptr<MixerForm> page;
    const Figures firstShow = Measure(
        kFirstShowRuns, [&] { page.reset(); },
        [&] {
            page.reset(new MixerForm);
            page->resize(kPageSize);
            page->show();
            page->UpdateLayout();
            page->InitMixData();
            Paint(page.get());
        });
    page.reset();
    Print("mixer page, first show (216 cells)", firstShow, kFirstShowGoalMs);

    Tovrin mainDlg(DeviceBackend::Simulator());
    mainDlg.show();
    QCoreApplication::processEvents();
    auto *eq = mainDlg.findChild<myPushButton *>(QStringLiteral("QBtn_home_gui"));
    auto *mixer = mainDlg.findChild<myPushButton *>(QStringLiteral("QBtn_mixer_gui"));
    const Figures pageSwitch = Measure(
        kSwitchRuns,
        [&] {
            eq->click();
            QCoreApplication::processEvents();
        },
        [&] {
            mixer->click();
            Paint(&mainDlg);
        });
    Print("switch to the mixer page", pageSwitch, kSwitchGoalMs);
    std::printf("keyboard list on the mixer page: %d fields\n", int(mainDlg.NumSpinList().size()));
    return 0;
}
