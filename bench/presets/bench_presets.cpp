// Preset file timings: load of a complete file, and a save split into
// building the masked bytes and writing them. Prints figures; fails only
// when a load or a write fails.

#include "BenchQuick.h"
#include "PresetTestUtil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace PresetTest;

namespace {

// Base count of timed runs; the count actually used comes from BenchRuns.
constexpr int kRuns = 60;
// Target for the median of the figures printed with a goal; missing it only prints MISSED and
// never fails the run.
constexpr double kGoalMs = 5.0;

struct Figures
{
    double median;
    double best;
    double worst;
};

Figures Measure(const std::function<void()> &run)
{
    // The first call is not timed, so one-off setup costs stay out of the figures.
    run();   // warm caches and codecs
    const int runs = BenchRuns(kRuns);
    std::vector<double> ms;
    ms.reserve(runs);
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        // Converts nanoseconds to milliseconds, e.g. 2,500,000 ns gives 2.5 ms.
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    // After sorting, index size/2 is the median: with 60 runs it is element 30, the upper of the
    // two middle values.
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

void Print(const char *what, const Figures &f, bool hasGoal)
{
    std::printf("%-34s median %7.3f ms  best %7.3f ms  worst %7.3f ms", what, f.median, f.best, f.worst);
    if (hasGoal)
        std::printf("  (goal < %.0f ms: %s)", kGoalMs, f.median < kGoalMs ? "met" : "MISSED");
    std::printf("\n");
}

// A realistic complete set: the default image with tuned stored groups, so
// the byte values are a mix of small and three-digit numbers.
void SetTypicalImages()
{
    InitParamMemory();
    // The stored groups are shared image state, so they are written while holding the image lock.
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    for (int k = 0; k < kStoredGroups; ++k) {
        g_UserGroup[k] = g_CurGroup;
        for (int ch = 0; ch < kOutputChannels; ++ch) {
            for (int b = 0; b < kOutputBands; ++b)
                g_UserGroup[k].output[ch].eq[b].nGain = std::uint16_t(560 + (b * 7 + ch * 3 + k) % 80);
            g_UserGroup[k].output[ch].nDelay = std::uint16_t((ch * 97 + k * 13) % 1921);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    SetTypicalImages();
    BenchNoteQuick();

    PresetDocument doc;
    // Built once, then written to disk, so the disk load and the memory load read the same bytes.
    const QByteArray complete = doc.BuildPresetBytes(false);
    const QString path = dir.filePath("bench.jsah");
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(complete);
    }
    std::printf("complete preset file: %d bytes (%.1f KB)\n", complete.size(), complete.size() / 1024.0);

    // Loading replaces the images; restoring them afterwards means the saves below are built from
    // the typical set again.
    const ImageSnapshot before = ImageSnapshot::Take();
    bool loadsOk = true;
    // Any failing run, the untimed warm-up included, clears the flag for the whole benchmark.
    Print("load complete file (from disk)", Measure([&] { loadsOk &= doc.LoadPresetFile(path, false); }), true);
    Print("load complete file (from memory)", Measure([&] { loadsOk &= doc.LoadPresetBytes(complete, false); }),
          false);
    before.Restore();

    QByteArray built;
    Print("save: build masked bytes", Measure([&] { built = doc.BuildPresetBytes(false); }), true);
    bool writesOk = true;
    Print("save: write bytes (QSaveFile)", Measure([&] {
              QSaveFile file(dir.filePath("saved.jsah"));
              // A run counts as a success only if the open, the full-length write and the commit
              // all succeed; the first failure skips the later steps.
              writesOk &= file.open(QIODevice::WriteOnly) && file.write(built) == built.size() && file.commit();
          }),
          false);

    const QByteArray single = doc.BuildPresetBytes(true);
    Print("load single file (from memory)", Measure([&] { loadsOk &= doc.LoadPresetBytes(single, true); }), false);
    Print("save: build single file", Measure([&] { built = doc.BuildPresetBytes(true); }), false);

    if (!loadsOk || !writesOk)
        return BenchFailed("bench_presets", "a load or a write failed");
    return 0;
}
