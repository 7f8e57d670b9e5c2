// The response graph at the size the equaliser page gives it: one repaint
// with the current curve alone and with all twelve curves shown, and one drag
// step (pointer move → MoveBand → the linked channel → repaint) with twelve
// curves and a linked pair. Prints figures only; never fails.

#include "BenchQuick.h"

#include "model/Model.h"
#include "pages/output/CCFStatic.h"
#include "pages/output/EQFilter.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {
// The graph's size on the page in the large window (1366 x 820).
const QSize kGraphSize(1342, 352);
// Batches and calls per batch both pass through BenchRuns; kDragBand is the band whose handle is
// dragged.
constexpr int kBatches = 7;
constexpr int kCalls = 40;
constexpr int kDragBand = 17;

using Clock = std::chrono::steady_clock;

// The optional before step runs outside the timed window, so only work is counted; the result is
// the best mean per call in milliseconds.
double timeMillis(const std::function<void()> &work, const std::function<void()> &before = {})
{
    double best = 1e300;
    const int calls = BenchRuns(kCalls);
    for (int b = 0, batches = BenchRuns(kBatches); b < batches; ++b) {
        double spent = 0;
        for (int i = 0; i < calls; ++i) {
            if (before)
                before();
            const auto t0 = Clock::now();
            work();
            spent += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        }
        best = std::min(best, spent / calls);
    }
    return best;
}

// Every band away from 0 dB and steep crossovers: no curve takes a shortcut.
void loadBusyImage()
{
    InitParamMemory();
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        OutputData &rec = g_CurGroup.output[ch];
        for (int b = 0; b < kOutputBands; ++b) {
            // Gain codes run from kBandGainMin + 5 to kBandGainMin + 234, spread by band and
            // channel.
            rec.eq[b].nGain = std::uint16_t(kBandGainMin + 5 + (b * 37 + ch * 13) % 230);
            rec.eq[b].nBW = std::uint16_t((b * 29 + ch * 7) % (kBWIndexMax + 1));
        }
        rec.hlp = HLPData{std::uint16_t(40 + ch * 10), std::uint8_t(ch % 3), 7,
                          std::uint16_t(6000 + ch * 500), std::uint8_t((ch + 1) % 3), 7};
    }
}

void showCurves(int count)
{
    // Shows the curves of the first count channels and hides the rest.
    for (int ch = 0; ch < kOutputChannels; ++ch)
        g_bEQMapShow[ch] = ch < count;
}

void sendMouse(QWidget *w, QEvent::Type type, const QPoint &p, Qt::MouseButtons buttons)
{
    // Moves carry no button of their own, while press and release name the left button; buttons
    // gives the held state.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, p, w->mapToGlobal(p), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

QPoint centre(const QRectF &r)
{
    // The integer centre of the rectangle, with each edge truncated first.
    return QPoint((int(r.left()) + int(r.right())) / 2, (int(r.top()) + int(r.bottom())) / 2);
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    loadBusyImage();
    g_strOutputPath = QStringLiteral(":/Theme/Default/Output/");
    BenchNoteQuick();

    CCFStatic graph;
    // Tracking lets the button-free hover move reach the graph before the press.
    graph.setMouseTracking(true);
    graph.resize(kGraphSize);
    // Set up after the resize, so the graph uses its final rectangle.
    graph.InitGraph(graph.rect(), kEQKindOutput, 0);
    QImage canvas(kGraphSize, QImage::Format_ARGB32_Premultiplied);
    const auto repaint = [&] {
        QPainter painter(&canvas);
        graph.render(&painter);
    };

    std::printf("Response graph, %dx%d (best mean of %d batches of %d)\n", kGraphSize.width(), kGraphSize.height(),
                BenchRuns(kBatches), BenchRuns(kCalls));
    showCurves(0);
    std::printf("  repaint, current curve only:            %7.3f ms\n", timeMillis(repaint));
    showCurves(kOutputChannels);
    // An untimed repaint first, so the timed repaints start from curves already drawn once.
    repaint();
    std::printf("  repaint, 12 curves, unchanged channels: %7.3f ms\n", timeMillis(repaint));
    int touch = 0;
    // Changes band 3 of channels 1..11 to a new value each call; it runs as the before step and is
    // not timed.
    const auto changeEveryChannel = [&] {
        ++touch;
        for (int ch = 1; ch < kOutputChannels; ++ch)
            g_CurGroup.output[ch].eq[3].nGain = std::uint16_t(kBandGainMin + 10 + touch % 50);
    };
    std::printf("  repaint, 12 curves, every channel new:  %7.3f ms\n", timeMillis(repaint, changeEveryChannel));

    // A linked pair: channel 1 follows every step and its curve is redrawn.
    g_nLinkGroup[1] = 1;
    g_nLinkGroup[2] = 1;
    // Set up again so the graph sees the new link group before the drag.
    graph.InitGraph(graph.rect(), kEQKindOutput, 0);
    repaint();
    // The handle is the centre of the dragged band's item rectangle in the filter.
    const QPoint handle = centre(graph.Filter()->m_rcItem[kDragBand]);
    sendMouse(&graph, QEvent::MouseMove, handle, Qt::NoButton);
    // Hover and then press on the handle start the drag that each timed step continues.
    sendMouse(&graph, QEvent::MouseButtonPress, handle, Qt::LeftButton);
    int step = 0;
    const auto dragStep = [&] {
        ++step;
        // Offsets run over -20..19 horizontally and -30..29 vertically, so consecutive steps land
        // on different points.
        const QPoint to = handle + QPoint((step % 40) - 20, ((step * 7) % 60) - 30);
        sendMouse(&graph, QEvent::MouseMove, to, Qt::LeftButton);
        repaint();
    };
    std::printf("  drag step, 12 curves, linked pair:      %7.3f ms (aim under 4 ms)\n", timeMillis(dragStep));
    // The release ends the drag before the count of other channels' curve computations is read.
    sendMouse(&graph, QEvent::MouseButtonRelease, handle, Qt::NoButton);
    std::printf("  other channels' curves computed:        %d\n", graph.MapCurveComputations());
    return 0;
}
