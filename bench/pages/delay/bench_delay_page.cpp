// The switch to the delay page in the main dialog: the page reloads its twelve
// strips and the speaker view from the image, marks the current channel and its
// group, and the key list is rebuilt; then the page paints. Prints figures;
// fails only when the main dialog does not show.

#include "BenchQuick.h"

#include "app/DeviceBackend.h"
#include "app/Startup.h"
#include "app/Tovrin.h"
#include "model/Model.h"
#include "widgets/myPushButton.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kRuns = 60;
constexpr double kGoalMs = 30.0;

struct Figures
{
    double median;
    double best;
    double worst;
};

Figures Summarise(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

void Print(const char *what, const Figures &f)
{
    std::printf("%-40s median %7.3f ms  best %7.3f ms  worst %7.3f ms  (goal < %.0f ms: %s)\n", what, f.median,
                f.best, f.worst, kGoalMs, f.median < kGoalMs ? "met" : "MISSED");
}

// A tuned car: delays on every channel, two delay link groups, a muted and an
// inverted channel.
void SetTypicalImage()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    for (int ch = 0; ch < kOutputChannels; ++ch)
        g_CurGroup.output[ch].nDelay = std::uint16_t(97 * ch + 13);
    g_CurGroup.output[4].bOn = 0;
    g_CurGroup.output[7].nPhase = 1;
    for (int ch : {0, 2, 6})
        g_nDelayLinkGroup[ch] = 1;
    for (int ch : {1, 3})
        g_nDelayLinkGroup[ch] = 2;
}
} // namespace

int main(int argc, char **argv)
{
    InitParamMemory();
    QApplication app(argc, argv);
    ApplyProgramLook();
    BenchNoteQuick();
    SetTypicalImage();
    Tovrin dialog(DeviceBackend::Simulator());
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        return BenchFailed("bench_delay_page", "the main dialog did not show");
    auto *eq = dialog.findChild<myPushButton *>(QStringLiteral("QBtn_home_gui"));
    auto *delay = dialog.findChild<myPushButton *>(QStringLiteral("QBtn_delay_gui"));

    std::vector<double> switchMs;
    std::vector<double> paintedMs;
    for (int run = 0, runs = BenchRuns(kRuns); run <= runs; ++run) {
        QTest::mouseClick(eq, Qt::LeftButton);
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(delay, Qt::LeftButton);
        const qint64 switched = timer.nsecsElapsed();
        dialog.repaint();
        const qint64 painted = timer.nsecsElapsed();
        if (run == 0)
            continue;   // the first switch also polishes the page's widgets
        switchMs.push_back(double(switched) / 1e6);
        paintedMs.push_back(double(painted) / 1e6);
    }
    Print("page switch, strips reloaded", Summarise(switchMs));
    Print("page switch and its first paint", Summarise(paintedMs));
    return 0;
}
