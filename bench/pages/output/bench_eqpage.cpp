// The equaliser page: its first show (construction, first reload and the
// first paint at the size the main dialog gives it) and a channel switch
// (Slot_RouteID_Changed until every strip, editor, panel and the graph are
// reloaded). Prints figures only; never fails.

#include "BenchQuick.h"
#include "QuietPlatformNotes.h"

#include "app/Startup.h"
#include "model/Model.h"
#include "pages/output/EQForm.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {
// The page's size in the large main window (1366 x 820).
const QSize kPageSize(1366, 712);
// Counts pass through BenchRuns before use.
constexpr int kFirstShows = 5;
constexpr int kSwitches = 60;

using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // Upper middle for an even count: with 60 values this is index 30.
    return v[v.size() / 2];
}

void shapeImage()
{
    InitParamMemory();
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        for (int b = 0; b < kOutputBands; ++b)
            g_CurGroup.output[ch].eq[b].nGain = quint16(kBandGainMin + 5 + (b * 37 + ch * 13) % 230);
        // Every channel's curve is shown, so each repaint and switch draws all twelve.
        g_bEQMapShow[ch] = true;
    }
}
} // namespace

int main(int argc, char **argv)
{
    QuietPlatformNotes();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ApplyProgramLook();
    BenchNoteQuick();
    shapeImage();

    std::vector<double> firstShows;
    QImage canvas(kPageSize, QImage::Format_ARGB32_Premultiplied);
    const int firstShowRuns = BenchRuns(kFirstShows);
    for (int i = 0; i < firstShowRuns; ++i) {
        // Timed from construction to the end of rendering; the page is destroyed only after
        // millisSince, outside the figure.
        const auto t0 = Clock::now();
        EQForm page;
        page.resize(kPageSize);
        page.InitEQData();
        page.show();
        QApplication::processEvents();
        page.UpdateEQMap();
        // A new painter on the shared canvas each run, closed when the iteration ends.
        QPainter painter(&canvas);
        page.render(&painter);
        firstShows.push_back(millisSince(t0));
    }

    // A separate page is built, shown and loaded before timing, so the switches measure only
    // Slot_RouteID_Changed.
    EQForm page;
    page.resize(kPageSize);
    page.show();
    QApplication::processEvents();
    page.InitEQData();
    page.UpdateEQMap();
    std::vector<double> switches;
    const int switchRuns = BenchRuns(kSwitches);
    for (int i = 0; i < switchRuns; ++i) {
        const auto t0 = Clock::now();
        // Channels go 1, 2, …, 11, 0 and repeat, so each call selects a different channel from the
        // call before.
        page.Slot_RouteID_Changed((i + 1) % kOutputChannels);
        switches.push_back(millisSince(t0));
    }

    std::printf("Equaliser page, %dx%d, 12 curves shown\n", kPageSize.width(), kPageSize.height());
    std::printf("  first show (build, reload, paint): %7.2f ms median of %d (aim under 150 ms)\n", median(firstShows),
                firstShowRuns);
    std::printf("  channel switch:                    %7.2f ms median of %d (aim under 20 ms)\n", median(switches),
                switchRuns);
    return 0;
}
