// Response arithmetic of the equaliser graph: one channel's full response,
// all twelve channels (what one repaint with every other channel shown
// costs), single drag steps, and the same curves through scipy's sosfreqz
// for comparison. Prints figures only; never fails.

#include "BenchQuick.h"

#include "model/Model.h"
#include "pages/output/EQFilter.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Plot rectangle handed to every InitFilter call, both in the timings and in sectionsJson, so the
// native figures and the sections sent to scipy come from the same area.
const QRect kPlot(QPoint(40, 10), QPoint(1300, 330));
// Each timing keeps the best of this many batches, after BenchRuns has scaled the count.
constexpr int kBatches = 7;
// Slope code written to both crossovers of every channel by loadWorstCase.
constexpr int kSteepestSlope = 7;
// sosfreqz_bench.py's own default.
constexpr int kScipyRuns = 20;

using Clock = std::chrono::steady_clock;

// Best mean time of one call in microseconds over several batches.
double timeMicros(int calls, const std::function<void()> &work)
{
    // Starts far above any real figure so the first batch always replaces it.
    double best = 1e300;
    // Both the calls per batch and the number of batches pass through BenchRuns, so a quick run
    // shrinks both.
    calls = BenchRuns(calls);
    for (int b = 0, batches = BenchRuns(kBatches); b < batches; ++b) {
        const auto t0 = Clock::now();
        for (int i = 0; i < calls; ++i)
            work();
        // Mean per call of this batch; keeping the minimum drops batches slowed by other load,
        // e.g. 2000 calls in 40 ms and then in 38 ms give 19 us.
        const std::chrono::duration<double, std::micro> spent = Clock::now() - t0;
        best = std::min(best, spent.count() / calls);
    }
    return best;
}

// Every band boosted or cut and both crossovers at 48 dB/octave: no band
// takes the flat shortcut, every cascade has four sections.
void loadWorstCase()
{
    InitParamMemory();
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        OutputData &rec = g_CurGroup.output[ch];
        for (int b = 0; b < kOutputBands; ++b) {
            EQData &band = rec.eq[b];
            // The stride of 37 per band and 13 per channel spreads codes over the whole
            // kBandGainMin..kBandGainMax range; a code equal to kGainCodeZeroDB is moved 5 up so
            // no band stays flat.
            const int code = kBandGainMin + (b * 37 + ch * 13) % (kBandGainMax - kBandGainMin + 1);
            band.nGain = std::uint16_t(code == kGainCodeZeroDB ? code + 5 : code);
            // Bandwidth index cycles through 0..kBWIndexMax with its own strides, so neighbouring
            // bands differ.
            band.nBW = std::uint16_t((b * 29 + ch * 7) % (kBWIndexMax + 1));
        }
        // The first and fourth fields grow by 10 and 500 per channel (40..150 and 6000..11500),
        // the second and fifth cycle through 0..2 one step apart, and both slopes are
        // kSteepestSlope.
        rec.hlp = HLPData { std::uint16_t(40 + ch * 10), std::uint8_t(ch % 3), kSteepestSlope,
                            std::uint16_t(6000 + ch * 500), std::uint8_t((ch + 1) % 3), kSteepestSlope };
    }
}

QJsonArray sectionJson(const FilterSection &s)
{
    // Coefficients go out normalised and in the row order b0, b1, b2, a0, a1, a2 that scipy's sos
    // arrays use.
    const FilterSection n = s.normalised();
    return QJsonArray { n.b0, n.b1, n.b2, n.a0, n.a1, n.a2 };
}

// The twelve channels' sections, one list per curve, for the Python side.
QByteArray sectionsJson()
{
    // One filter is reused; InitFilter recomputes it for each channel before its sections are
    // read.
    EQFilter filter;
    QJsonArray channels;
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        filter.InitFilter(kPlot, ch, kEQKindOutput);
        QJsonArray curves;
        for (int row = 0; row < EQFilter::kBands; ++row)
            curves.append(QJsonArray { sectionJson(filter.BandSection(row)) });
        for (int row : { int(EQFilter::kHighPassRow), int(EQFilter::kLowPassRow) }) {
            FilterSection sections[CrossoverDesign::kMaxSections];
            // CrossSections fills up to kMaxSections and returns how many it used; only those n go
            // into the curve.
            const int n = filter.CrossSections(row, sections);
            QJsonArray sos;
            for (int k = 0; k < n; ++k)
                sos.append(sectionJson(sections[k]));
            curves.append(sos);
        }
        channels.append(QJsonObject { { "curves", curves } });
    }
    // The frequency grid of kPoints values from GridW goes along, so scipy evaluates exactly the
    // points EQFilter uses.
    QJsonArray w;
    for (int i = 0; i < EQFilter::kPoints; ++i)
        w.append(EQFilter::GridW(i));
    return QJsonDocument(QJsonObject { { "w", w }, { "channels", channels } }).toJson(QJsonDocument::Compact);
}

// Times are in microseconds; when ok is false, why holds the reason and the times stay 0.
struct ScipyFigures
{
    bool ok = false;
    QString why;
    double oneChannelUs = 0;
    double twelveUs = 0;
    double stackedUs = 0;
};

ScipyFigures runSosfreqz()
{
    ScipyFigures fig;
    const QString python = QStringLiteral(ZELK_SCIPY_PYTHON);
    // An empty configured interpreter path means scipy is skipped, not that the bench fails.
    if (python.isEmpty()) {
        fig.why = "no Python with scipy was found at configure time";
        return fig;
    }
    QTemporaryFile file;
    if (!file.open()) {
        fig.why = "cannot write the sections file";
        return fig;
    }
    file.write(sectionsJson());
    // Flushed so the child process reads the whole JSON while the temporary file is still open
    // here.
    file.flush();

    QProcess p;
    p.start(python, { QStringLiteral(ZELK_EQREF_DIR "/sosfreqz_bench.py"), file.fileName(),
                      QString::number(BenchRuns(kScipyRuns)) });
    // Waits at most 120000 ms; a timeout or a non-zero exit gives up and keeps the child's error
    // output as the reason.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        fig.why = "sosfreqz run failed: " + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return fig;
    }
    // Output is read as key=value lines in seconds and converted to microseconds; lines that do
    // not split into exactly two parts, and unknown keys, are skipped.
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> kv = line.trimmed().split('=');
        if (kv.size() != 2)
            continue;
        const double us = kv[1].toDouble() * 1e6;
        if (kv[0] == "one_channel_s")
            fig.oneChannelUs = us;
        else if (kv[0] == "twelve_channels_s")
            fig.twelveUs = us;
        else if (kv[0] == "twelve_stacked_s")
            fig.stackedUs = us;
    }
    // Only the twelve-channel figure decides success; a missing one-channel or stacked figure
    // stays 0.
    fig.ok = fig.twelveUs > 0;
    if (!fig.ok)
        fig.why = "sosfreqz run printed no figures";
    return fig;
}

} // namespace

int main(int argc, char **argv)
{
    // A core application is enough: only the filter arithmetic runs, with no widgets.
    QCoreApplication app(argc, argv);
    BenchNoteQuick();

    loadWorstCase();
    // Two filters, so filter stays on channel 0 for the drag steps while many cycles through all
    // channels.
    auto filter = std::make_unique<EQFilter>();
    auto many = std::make_unique<EQFilter>();

    const double one = timeMicros(2000, [&] { filter->InitFilter(kPlot, 0, kEQKindOutput); });
    const double twelve = timeMicros(200, [&] {
        for (int ch = 0; ch < kOutputChannels; ++ch)
            many->InitFilter(kPlot, ch, kEQKindOutput);
    });
    // Puts filter back into a fully computed channel-0 state before single-row updates are timed.
    filter->InitFilter(kPlot, 0, kEQKindOutput);
    // Recomputes only band row 12; the next line does the same for the low-pass crossover row.
    const double bandStep = timeMicros(20000, [&] { filter->UpdateCurves(12); });
    const double crossStep = timeMicros(20000, [&] { filter->UpdateCurves(EQFilter::kLowPassRow); });

    // Resets the image to its defaults, so this figure shows the cost of an untuned image.
    InitParamMemory();
    const double typical = timeMicros(200, [&] {
        for (int ch = 0; ch < kOutputChannels; ++ch)
            many->InitFilter(kPlot, ch, kEQKindOutput);
    });

    std::printf("EQFilter, one core, every band active, crossovers at 48 dB/oct:\n");
    std::printf("  one channel, full response      %9.1f us\n", one);
    std::printf("  twelve channels                 %9.1f us  (aim: under 1000 us)\n", twelve);
    std::printf("  drag step, one band             %9.2f us\n", bandStep);
    std::printf("  drag step, one crossover        %9.2f us\n", crossStep);
    std::printf("  twelve channels, default image  %9.1f us\n", typical);

    // Reloaded because InitParamMemory replaced the worst case, and scipy must get the same
    // sections that were timed.
    loadWorstCase();
    const ScipyFigures sp = runSosfreqz();
    // A missing scipy figure is reported and the bench still ends with 0.
    if (!sp.ok) {
        std::printf("scipy.signal.sosfreqz: not measured (%s)\n", qPrintable(sp.why));
        return 0;
    }
    std::printf("scipy.signal.sosfreqz, same sections and grid, a call per curve:\n");
    std::printf("  one channel                     %9.1f us\n", sp.oneChannelUs);
    std::printf("  twelve channels                 %9.1f us\n", sp.twelveUs);
    std::printf("  twelve channels, one call each  %9.1f us  (sum only, no per-curve results)\n", sp.stackedUs);
    // A ratio above 1 means sosfreqz is slower; e.g. 300 us against 100 us prints 3.0x.
    std::printf("ratio sosfreqz / EQFilter: one channel %.1fx, twelve channels %.1fx (one call each: %.1fx)\n",
                sp.oneChannelUs / one, sp.twelveUs / twelve, sp.stackedUs / twelve);
    return 0;
}
