// Mouse input goes through the window, as a user's does: a press on a handle
// may land on the animated marker above it first.
#define QTEST_QPA_MOUSE_HANDLING

#include "OutputTestSupport.h"
#include "pages/output/CCFStatic.h"
#include "pages/output/EQFilter.h"
#include "widgets/Circlewidget.h"

#include <QScreen>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(HLPData)

namespace {
constexpr int kGraphWidth = 1000;
constexpr int kGraphHeight = 300;
constexpr int kPlotLeft = 40;
constexpr int kPlotTop = 10;
constexpr int kBand1k = 17;   // 1000 Hz by default
constexpr int kHighPass = EQFilter::kHighPassRow;
constexpr int kLowPass = EQFilter::kLowPassRow;

// The integer centre of a handle, as the graph grabs it.
QPoint Centre(const QRectF &r)
{
    const int left = int(r.left());
    const int top = int(r.top());
    const int right = int(r.left() + r.width());
    const int bottom = int(r.top() + r.height());
    return QPoint((left + right) / 2, (top + bottom) / 2);
}

QPoint Centre(const QRect &r)
{
    return r.center();
}

// The first pixel outside `skip` in which two images differ by more than
// `tolerance` in a colour, as "x,y: colours", or an empty text when there is
// none. The raster engine's antialiased strokes come out a level or two
// apart where a repaint of a part clips them; anything left out or left
// behind differs by far more.
QString FirstDifference(const QImage &a, const QImage &b, const QRect &skip = QRect(), int tolerance = 0)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (skip.contains(x, y) || (qAbs(qRed(p) - qRed(q)) <= tolerance && qAbs(qGreen(p) - qGreen(q)) <= tolerance
                                        && qAbs(qBlue(p) - qBlue(q)) <= tolerance))
                continue;
            return QStringLiteral("%1,%2: %3 %4").arg(x).arg(y).arg(QColor(p).name(), QColor(q).name());
        }
    }
    return QString();
}

constexpr int kClippedStrokeTolerance = 4;

QImage Render(QWidget &widget, qreal ratio)
{
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    widget.render(&image);
    return image;
}

// The regions the paint events of some widgets cover, in the coordinates of
// their common parent.
class PaintRegions : public QObject
{
public:
    PaintRegions(QWidget *parent, QWidget *child) : m_parent(parent)
    {
        parent->installEventFilter(this);
        child->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *w = static_cast<QWidget *>(watched);
            const QPoint at = w == m_parent ? QPoint() : w->pos();
            regions << static_cast<QPaintEvent *>(event)->region().translated(at);
        }
        return false;
    }
    QList<QRegion> regions;

private:
    QWidget *m_parent;
};

bool Near(const QColor &a, const QColor &b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}
} // namespace

class TestCCFStatic : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void hoverCursor_data();
    void hoverCursor();
    void bandDrag_data();
    void bandDrag();
    void crossoverDrag_data();
    void crossoverDrag();
    void pressOnEmptySpaceDragsNothing();
    void bandwidthMarkersOnlyForTheCurrentBand_data();
    void bandwidthMarkersOnlyForTheCurrentBand();
    void bandwidthMarkerDragMovesTheBandAndItsFollowers();
    void lockedLookIsOneFlatLine();
    void plotFrameFollowsANewPlotRectangle();
    void otherChannelsAreComputedOnlyWhenTheirDataChanged();
    void smoothPath_data();
    void smoothPath();
    void partOfTheGraphRepaintsAsTheWhole_data();
    void partOfTheGraphRepaintsAsTheWhole();
    void pointerRepaintsWhatItChanges_data();
    void pointerRepaintsWhatItChanges();
    void handlePicturesFollowThePixelRatio();
    void haloFramesRepaintOnlyTheHalo_data();
    void haloFramesRepaintOnlyTheHalo();

private:
    void MakeGraph(int channel, bool fixedFreq);
    int PlotWidth() const { return m_graph->PlotRect().width(); }
    int PlotHeight() const { return m_graph->PlotRect().height(); }
    QPoint HandleCentre(int row) const { return Centre(m_graph->Filter()->m_rcItem[row]); }
    // The widget y at which a band drag lands on exactly dB whole decibels.
    int PointerYForDB(int dB) const;
    void Hover(const QPoint &p);
    void Drag(const QPoint &from, const QPoint &to);
    void ShapeTheCurve();
    // What the window shows after the pending repaints, and what a repaint
    // of the whole graph draws.
    QImage OnScreen();
    QImage Whole() const;
    // Runs the marker's halo through `frames` frames by hand; each may
    // repaint, in the graph and the marker, only the square its halo changes.
    void HaloFramesRepaintOnlyTheHalo(int frames);

    std::unique_ptr<CCFStatic> m_graph;
};

void TestCCFStatic::init()
{
    InitOutputTest();
}

void TestCCFStatic::cleanup()
{
    m_graph.reset();
}

void TestCCFStatic::MakeGraph(int channel, bool fixedFreq)
{
    g_nCurRoute = channel;
    m_graph.reset(new CCFStatic);
    m_graph->setMouseTracking(true);
    m_graph->resize(kGraphWidth, kGraphHeight);
    m_graph->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_graph.get()));
    m_graph->InitGraph(m_graph->rect(), kEQKindOutput, channel);
    m_graph->SetFixedFreq(fixedFreq, false);
}

int TestCCFStatic::PointerYForDB(int dB) const
{
    for (int py = 1; py < PlotHeight(); ++py) {
        if (int(YPosToGain(py, PlotHeight())) == dB)
            return py + kPlotTop;
    }
    return -1;
}

void TestCCFStatic::Hover(const QPoint &p)
{
    // A move to where the pointer already is reports nothing: come from elsewhere.
    QTest::mouseMove(m_graph.get(), p == QPoint(1, 1) ? QPoint(2, 2) : QPoint(1, 1));
    QTest::mouseMove(m_graph.get(), p);
}

void TestCCFStatic::Drag(const QPoint &from, const QPoint &to)
{
    Hover(from);
    QTest::mousePress(m_graph.get(), Qt::LeftButton, Qt::NoModifier, from);
    constexpr int kSteps = 4;
    for (int i = 1; i <= kSteps; ++i)
        QTest::mouseMove(m_graph.get(), from + (to - from) * i / kSteps);
    QTest::mouseRelease(m_graph.get(), Qt::LeftButton, Qt::NoModifier, to);
}

void TestCCFStatic::hoverCursor_data()
{
    QTest::addColumn<bool>("fixedFreq");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("cursor");
    QTest::newRow("band handle, parametric: move all") << false << "band" << int(Qt::SizeAllCursor);
    QTest::newRow("band handle, graphic: vertical") << true << "band" << int(Qt::SizeVerCursor);
    QTest::newRow("bandwidth marker, parametric: horizontal") << false << "marker" << int(Qt::SizeHorCursor);
    QTest::newRow("bandwidth marker, graphic: not a handle") << true << "marker" << int(Qt::ArrowCursor);
    QTest::newRow("high-pass handle: horizontal") << false << "high-pass" << int(Qt::SizeHorCursor);
    QTest::newRow("low-pass handle: horizontal") << true << "low-pass" << int(Qt::SizeHorCursor);
    QTest::newRow("empty plot: arrow") << false << "empty" << int(Qt::ArrowCursor);
}

void TestCCFStatic::hoverCursor()
{
    QFETCH(bool, fixedFreq);
    QFETCH(QString, target);
    QFETCH(int, cursor);
    Cross(0) = HLPData{200, 1, 3, 5000, 1, 3};
    MakeGraph(0, fixedFreq);
    const EQFilter *f = m_graph->Filter();
    QPoint p;
    if (target == QLatin1String("band")) {
        p = HandleCentre(kBand1k);
    } else if (target == QLatin1String("marker")) {
        Hover(HandleCentre(kBand1k));
        QCOMPARE(m_graph->CurrentItem(), kBand1k);
        p = Centre(f->m_rcBWRight[kBand1k]);
    } else if (target == QLatin1String("high-pass")) {
        p = HandleCentre(kHighPass);
    } else if (target == QLatin1String("low-pass")) {
        p = HandleCentre(kLowPass);
    } else {
        p = QPoint(kPlotLeft + PlotWidth() / 3, kPlotTop + 20);
    }
    Hover(p);
    QCOMPARE(int(m_graph->cursor().shape()), cursor);
}

void TestCCFStatic::bandDrag_data()
{
    QTest::addColumn<bool>("fixedFreq");
    QTest::addColumn<int>("startGain");
    QTest::addColumn<int>("followerGain");
    QTest::addColumn<int>("followerType");
    QTest::addColumn<int>("followerGroup");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("targetDB");

    QTest::newRow("parametric: frequency and gain, follower by the delta up to 720")
        << false << 600 << 700 << int(EQ_TYPE_PEAK) << 1 << 40 << 6;
    QTest::newRow("graphic: the gain only") << true << 600 << 700 << int(EQ_TYPE_PEAK) << 1 << 40 << 6;
    QTest::newRow("all-pass follower takes the frequency, keeps its gain")
        << false << 600 << 600 << int(EQ_TYPE_ALLPASS) << 1 << -30 << -5;
    QTest::newRow("back to 0 dB stores code 600, follower down to 480")
        << false << 660 << 500 << int(EQ_TYPE_PEAK) << 1 << 0 << 0;
    QTest::newRow("a channel in no group moves alone") << false << 600 << 700 << int(EQ_TYPE_PEAK) << 0 << 25 << -12;
}

void TestCCFStatic::bandDrag()
{
    QFETCH(bool, fixedFreq);
    QFETCH(int, startGain);
    QFETCH(int, followerGain);
    QFETCH(int, followerType);
    QFETCH(int, followerGroup);
    QFETCH(int, dx);
    QFETCH(int, targetDB);
    constexpr int kFollower = 2;
    Band(0, kBand1k).nGain = quint16(startGain);
    Band(kFollower, kBand1k).nGain = quint16(followerGain);
    Band(kFollower, kBand1k).nType = quint8(followerType);
    LinkChannels({0, kFollower}, followerGroup);
    MakeGraph(0, fixedFreq);
    QSignalSpy reports(m_graph.get(), &CCFStatic::eqChanged);
    const GroupData before = SnapshotCurrentGroup();

    const QPoint from = HandleCentre(kBand1k);
    const QPoint to(from.x() + dx, PointerYForDB(targetDB));
    QVERIFY(to.y() > 0);
    Hover(from);
    QCOMPARE(int(m_graph->cursor().shape()), int(fixedFreq ? Qt::SizeVerCursor : Qt::SizeAllCursor));
    Drag(from, to);

    const int gain = targetDB * 10 + kGainCodeZeroDB;
    const int freq = XPosToFreq(to.x() - kPlotLeft, PlotWidth());
    QStringList expected;
    const auto band = [](int ch, const char *field, int value) {
        return QStringLiteral("c%1 b%2 %3 %4").arg(ch).arg(kBand1k).arg(QLatin1String(field)).arg(value);
    };
    if (!fixedFreq && dx != 0)
        expected << band(0, "freq", freq);
    if (gain != startGain)
        expected << band(0, "gain", gain);
    if (followerGroup != 0) {
        if (!fixedFreq && dx != 0)
            expected << band(kFollower, "freq", freq);
        const int moved = qBound(480, followerGain + gain - startGain, 720);
        if (followerType != EQ_TYPE_ALLPASS && moved != followerGain)
            expected << band(kFollower, "gain", moved);
    }
    QStringList changed = ChangedSince(before);
    changed.sort();
    expected.sort();
    QCOMPARE(changed, expected);
    QVERIFY(reports.size() >= 2);
    for (const QList<QVariant> &report : reports)
        QCOMPARE(report, (QList<QVariant>{kBand1k, false}));
}

void TestCCFStatic::crossoverDrag_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<HLPData>("own");
    QTest::addColumn<HLPData>("follower");
    QTest::addColumn<int>("dx");
    QTest::addColumn<QString>("expect");   // "pointer", or the limit the drag stops at

    QTest::newRow("high-pass up; the follower stops at its own low-pass")
        << kHighPass << HLPData{100, 1, 3, 8000, 1, 3} << HLPData{100, 1, 3, 150, 1, 3} << 60 << "pointer";
    QTest::newRow("high-pass dragged past the low-pass stops at it")
        << kHighPass << HLPData{100, 1, 3, 300, 1, 3} << HLPData{100, 1, 3, 8000, 1, 3} << 500 << "300";
    QTest::newRow("low-pass down; the follower stops at its own high-pass")
        << kLowPass << HLPData{100, 1, 3, 8000, 1, 3} << HLPData{5000, 1, 3, 6000, 1, 3} << -120 << "pointer";
    QTest::newRow("low-pass dragged below the high-pass stops at it")
        << kLowPass << HLPData{1000, 1, 3, 2000, 1, 3} << HLPData{100, 1, 3, 8000, 1, 3} << -600 << "1000";
}

void TestCCFStatic::crossoverDrag()
{
    QFETCH(int, row);
    QFETCH(HLPData, own);
    QFETCH(HLPData, follower);
    QFETCH(int, dx);
    QFETCH(QString, expect);
    constexpr int kFollower = 5;
    Cross(0) = own;
    Cross(kFollower) = follower;
    LinkChannels({0, kFollower}, 4);
    MakeGraph(0, false);
    QSignalSpy reports(m_graph.get(), &CCFStatic::eqChanged);
    const GroupData before = SnapshotCurrentGroup();

    const QPoint from = HandleCentre(row);
    const QPoint to = from + QPoint(dx, 0);
    Hover(from);
    QCOMPARE(int(m_graph->cursor().shape()), int(Qt::SizeHorCursor));
    Drag(from, to);

    const bool high = row == kHighPass;
    const int ownFreq = high ? own.nHiFreq : own.nLoFreq;
    const int newFreq = expect == QLatin1String("pointer") ? XPosToFreq(to.x() - kPlotLeft, PlotWidth()) : expect.toInt();
    const int delta = newFreq - ownFreq;
    int followerFreq = 0;
    if (high)
        followerFreq = qMin(qBound(20, follower.nHiFreq + delta, 20000), int(follower.nLoFreq));
    else
        followerFreq = qMax(qMin(follower.nLoFreq + delta, 20000), qMax(20, int(follower.nHiFreq)));
    const QString field = high ? QStringLiteral("hifreq") : QStringLiteral("lofreq");
    QStringList expected{QStringLiteral("c0 %1 %2").arg(field).arg(newFreq)};
    if (followerFreq != (high ? follower.nHiFreq : follower.nLoFreq))
        expected << QStringLiteral("c%1 %2 %3").arg(kFollower).arg(field).arg(followerFreq);
    QCOMPARE(ChangedSince(before), expected);
    QVERIFY(!reports.isEmpty());
    QCOMPARE(reports.first(), (QList<QVariant>{row, false}));

    // The current crossover handle draws its dashed corner line down the plot.
    const QImage image = m_graph->grab().toImage();
    const int x = int(m_graph->Filter()->m_rcItem[row].x() + m_graph->Filter()->m_rcItem[row].width() / 2);
    const QColor lineColour(high ? "#3f7cff" : "#41f32a");
    int onLine = 0;
    for (int y = kPlotTop + 2; y < kPlotTop + 40; ++y)
        onLine += Near(image.pixelColor(x, y), lineColour, 40) ? 1 : 0;
    QVERIFY2(onLine > 5, qPrintable(QString::number(onLine)));
}

// The plot's background is drawn once and copied on every repaint: a graph
// given another place draws the frame, fill and grid for that place.
void TestCCFStatic::plotFrameFollowsANewPlotRectangle()
{
    MakeGraph(0, false);
    const QColor frame("#505050");
    const auto frameAtRightEdge = [this, &frame] {
        const QRect plot = m_graph->PlotRect();
        // Half a gain band below the top: between two grid lines.
        const int y = plot.top() + plot.height() / 24;
        const QImage image = m_graph->grab().toImage();
        return Near(image.pixelColor(plot.right() + 1, y), frame, 8);
    };
    QVERIFY(frameAtRightEdge());
    for (int narrower : {120, 0}) {
        m_graph->resize(kGraphWidth - narrower, kGraphHeight);
        m_graph->InitGraph(m_graph->rect(), kEQKindOutput, 0);
        QVERIFY2(frameAtRightEdge(), qPrintable(QString::number(m_graph->PlotRect().right())));
    }
}

void TestCCFStatic::pressOnEmptySpaceDragsNothing()
{
    MakeGraph(0, false);
    Hover(HandleCentre(kBand1k));
    QCOMPARE(m_graph->CurrentItem(), kBand1k);
    QSignalSpy reports(m_graph.get(), &CCFStatic::eqChanged);
    const GroupData before = SnapshotCurrentGroup();
    const QPoint empty(kPlotLeft + PlotWidth() / 4, kPlotTop + 15);
    Drag(empty, empty + QPoint(80, 100));
    QCOMPARE(ChangedSince(before), QStringList());
    QCOMPARE(reports.size(), 0);
    QCOMPARE(m_graph->CurrentItem(), kBand1k);
    QCOMPARE(m_graph->Filter()->m_nDragItem, -1);
}

void TestCCFStatic::bandwidthMarkersOnlyForTheCurrentBand_data()
{
    QTest::addColumn<bool>("fixedFreq");
    QTest::addColumn<int>("current");
    QTest::newRow("another band is current") << false << 10;
    QTest::newRow("own band current, graphic mode") << true << kBand1k;
}

void TestCCFStatic::bandwidthMarkersOnlyForTheCurrentBand()
{
    QFETCH(bool, fixedFreq);
    QFETCH(int, current);
    MakeGraph(0, fixedFreq);
    Hover(HandleCentre(current));
    QCOMPARE(m_graph->CurrentItem(), current);
    const QPoint marker = Centre(m_graph->Filter()->m_rcBWRight[kBand1k]);
    Hover(marker);
    QCOMPARE(int(m_graph->cursor().shape()), int(Qt::ArrowCursor));
    QSignalSpy reports(m_graph.get(), &CCFStatic::eqChanged);
    const GroupData before = SnapshotCurrentGroup();
    Drag(marker, marker + QPoint(60, 0));
    QCOMPARE(ChangedSince(before), QStringList());
    QCOMPARE(reports.size(), 0);
}

void TestCCFStatic::bandwidthMarkerDragMovesTheBandAndItsFollowers()
{
    LinkChannels({0, 3}, 2);
    MakeGraph(0, false);
    Hover(HandleCentre(kBand1k));
    const int before = Band(0, kBand1k).nBW;
    const GroupData image = SnapshotCurrentGroup();
    const QPoint marker = Centre(m_graph->Filter()->m_rcBWRight[kBand1k]);
    Hover(marker);
    QCOMPARE(int(m_graph->cursor().shape()), int(Qt::SizeHorCursor));
    Drag(marker, marker + QPoint(50, 30));
    const int after = Band(0, kBand1k).nBW;
    QVERIFY2(after > before, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
    QCOMPARE(ChangedSince(image),
             (QStringList{QStringLiteral("c0 b17 bw %1").arg(after), QStringLiteral("c3 b17 bw %1").arg(after)}));
    // Dragged onto the centre the band is as narrow as it gets.
    const QPoint wide = Centre(m_graph->Filter()->m_rcBWRight[kBand1k]);
    Drag(wide, QPoint(HandleCentre(kBand1k).x() - 20, wide.y()));
    QCOMPARE(int(Band(0, kBand1k).nBW), 0);
    QCOMPARE(int(Band(3, kBand1k).nBW), 0);
}

void TestCCFStatic::lockedLookIsOneFlatLine()
{
    Band(0, kBand1k).nGain = 700;
    MakeGraph(0, false);
    Hover(HandleCentre(kBand1k));
    // A point of a disc above its number.
    const auto onDisc = [this](int row) {
        const QRectF r = m_graph->Filter()->m_rcItem[row];
        return QPoint(Centre(r).x(), int(r.top()) + 2);
    };
    const QColor disc("#CCD3DB");
    QImage image = m_graph->grab().toImage();
    // Unlocked, the other handles show their discs (the current one its marker).
    QVERIFY(Near(image.pixelColor(onDisc(5)), disc, 8));

    g_bDataLocked = true;
    image = m_graph->grab().toImage();
    QVERIFY(m_graph->Marker()->geometry().isEmpty());
    QVERIFY(!Near(image.pixelColor(onDisc(kBand1k)), disc, 40));
    QVERIFY(!Near(image.pixelColor(onDisc(5)), disc, 40));
    const int lineY = kPlotTop + PlotHeight() / 2;
    const QColor colour(g_lstCurveColor.at(0));
    for (int x : {kPlotLeft + 30, kPlotLeft + PlotWidth() / 2 + 3, kPlotLeft + PlotWidth() - 30}) {
        bool found = false;
        for (int y = lineY - 1; y <= lineY + 1; ++y)
            found = found || Near(image.pixelColor(x, y), colour, 60);
        QVERIFY2(found, qPrintable(QString::number(x)));
        // Above the line nothing of the curve's colour: no curve, no fill.
        QVERIFY(!Near(image.pixelColor(x, lineY - 30), colour, 60));
    }

    // Mouse input changes nothing while locked.
    const GroupData before = SnapshotCurrentGroup();
    Drag(HandleCentre(kBand1k), HandleCentre(kBand1k) + QPoint(40, -60));
    QCOMPARE(ChangedSince(before), QStringList());
}

void TestCCFStatic::otherChannelsAreComputedOnlyWhenTheirDataChanged()
{
    MakeGraph(0, false);
    g_bEQMapShow[0] = true;   // the current channel is never drawn twice
    g_bEQMapShow[1] = true;
    g_bEQMapShow[2] = true;
    m_graph->grab();
    QCOMPARE(m_graph->MapCurveComputations(), 2);
    m_graph->grab();
    Hover(HandleCentre(kBand1k));
    m_graph->grab();
    QCOMPARE(m_graph->MapCurveComputations(), 2);

    Band(1, 4).nGain = 650;
    m_graph->grab();
    QCOMPARE(m_graph->MapCurveComputations(), 3);
    Cross(2).nHiOct = 5;
    g_bEQMapShow[6] = true;
    m_graph->grab();
    QCOMPARE(m_graph->MapCurveComputations(), 5);
    // A new plot size computes every shown curve again.
    m_graph->resize(kGraphWidth - 100, kGraphHeight);
    m_graph->InitGraph(m_graph->rect(), kEQKindOutput, 0);
    m_graph->grab();
    QCOMPARE(m_graph->MapCurveComputations(), 8);
}

void TestCCFStatic::smoothPath_data()
{
    QTest::addColumn<QPolygonF>("points");
    QTest::addColumn<int>("segments");
    const QPolygonF zigzag(QVector<QPointF>{{0, 0}, {10, 5}, {20, -5}, {30, 0}});
    QTest::newRow("one segment: the polyline through the points") << zigzag << 1;
    QTest::newRow("three segments still pass through every point") << zigzag << 3;
    QTest::newRow("two points") << QPolygonF(QVector<QPointF>{{0, 0}, {8, 8}}) << 2;
    QTest::newRow("a single point") << QPolygonF(QVector<QPointF>{{3, 4}}) << 1;
}

void TestCCFStatic::smoothPath()
{
    QFETCH(QPolygonF, points);
    QFETCH(int, segments);
    const QPainterPath path = CCFStatic::CreateSmoothPath(points, false, 0.5, segments);
    // Each interval adds its inner points and its end, each point once.
    QCOMPARE(path.elementCount(), (points.size() - 1) * segments + 1);
    for (int i = 0; i < points.size(); ++i) {
        const QPainterPath::Element e = path.elementAt(i * segments);
        QVERIFY(qAbs(e.x - points.at(i).x()) < 1e-9);
        QVERIFY(qAbs(e.y - points.at(i).y()) < 1e-9);
    }
}

void TestCCFStatic::ShapeTheCurve()
{
    Band(0, kBand1k).nGain = 690;
    Band(0, 5).nGain = 540;
    Band(0, 28).nGain = 630;
    Band(0, 28).nBW = 20;
    Cross(0) = HLPData{60, 1, 3, 16000, 1, 3};
}

QImage TestCCFStatic::OnScreen()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return m_graph->windowHandle()->screen()->grabWindow(m_graph->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage TestCCFStatic::Whole() const
{
    return m_graph->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A repaint of a part of the graph leaves out what lies outside it: what it
// draws inside must be what a repaint of the whole draws there (the window
// clears the part first, so a piece left out shows).
void TestCCFStatic::partOfTheGraphRepaintsAsTheWhole_data()
{
    QTest::addColumn<QRect>("part");   // relative to the plot's top left corner; negative: before it
    QTest::newRow("the curve at a raised band") << QRect(520, 60, 36, 36);
    QTest::newRow("across the 0 dB line") << QRect(300, 120, 40, 60);
    QTest::newRow("one pixel on the curve") << QRect(540, 80, 1, 1);
    QTest::newRow("the left end and the gain labels") << QRect(-40, 0, 60, 280);
    QTest::newRow("the frequency labels") << QRect(100, 250, 500, 40);
    QTest::newRow("the right end") << QRect(920, 20, 60, 200);
    QTest::newRow("a handle's disc and number") << QRect(0, 0, 0, 0);
}

void TestCCFStatic::partOfTheGraphRepaintsAsTheWhole()
{
    QFETCH(QRect, part);
    ShapeTheCurve();
    MakeGraph(0, false);
    m_graph->UpdateGraph(-1);   // no current handle: no marker pulses over the plot
    OnScreen();
    QRect area = part.translated(m_graph->PlotRect().topLeft());
    if (part.isNull())
        area = m_graph->Filter()->m_rcItem[5].toAlignedRect().adjusted(-2, 3, 4, -4);
    m_graph->update(area);
    const QString differs = FirstDifference(OnScreen(), Whole(), QRect(), kClippedStrokeTolerance);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

// Hover, press and drag repaint the plot and the handles, not the labels
// around it: all they change must lie there.
void TestCCFStatic::pointerRepaintsWhatItChanges_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("hover from one band to another") << "hover";
    QTest::newRow("band drag") << "band";
    QTest::newRow("bandwidth marker drag") << "bandwidth";
    QTest::newRow("high-pass drag") << "high-pass";
    QTest::newRow("a band at the plot's end shows its disc again, past the end") << "end";
    // A device read reloads the page while the user drags: the marker goes,
    // the drag goes on with the handle's disc, which leaves where it was.
    QTest::newRow("a disc dragged back from past the plot's end") << "reloaded";
    // The first band leaves the gain labels, which a wide font takes over the plot's corner.
    QTest::newRow("the first band away from the gain labels") << "labels";
}

void TestCCFStatic::pointerRepaintsWhatItChanges()
{
    QFETCH(QString, action);
    ShapeTheCurve();
    MakeGraph(0, false);
    Hover(HandleCentre(5));
    OnScreen();
    if (action == QLatin1String("hover")) {
        Hover(HandleCentre(kBand1k));
    } else if (action == QLatin1String("band")) {
        Drag(HandleCentre(kBand1k), HandleCentre(kBand1k) + QPoint(60, 70));
    } else if (action == QLatin1String("bandwidth")) {
        Hover(HandleCentre(kBand1k));
        const QPoint marker = Centre(m_graph->Filter()->m_rcBWRight[kBand1k]);
        Hover(marker);
        Drag(marker, marker + QPoint(40, 0));
    } else if (action == QLatin1String("high-pass")) {
        Drag(HandleCentre(kHighPass), HandleCentre(kHighPass) + QPoint(90, 0));
    } else if (action == QLatin1String("reloaded")) {
        constexpr int kLastBand = EQFilter::kBands - 1;
        const QPoint from = HandleCentre(kLastBand);
        const QPoint back(700, from.y());
        Hover(from);
        QTest::mousePress(m_graph.get(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(m_graph.get(), QPoint(kGraphWidth - 2, from.y() - 40));
        QVERIFY(m_graph->Filter()->m_rcItem[kLastBand].right() > m_graph->PlotRect().right());
        m_graph->ReloadGraph(EQFilter::kAllRows);
        OnScreen();
        QTest::mouseMove(m_graph.get(), back);
        QTest::mouseRelease(m_graph.get(), Qt::LeftButton, Qt::NoModifier, back);
        QVERIFY(m_graph->Filter()->m_rcItem[kLastBand].right() < m_graph->PlotRect().right());
    } else if (action == QLatin1String("labels")) {
        Drag(HandleCentre(0), QPoint(300, 100));
        Hover(HandleCentre(kBand1k));
    } else {
        constexpr int kLastBand = EQFilter::kBands - 1;
        Drag(HandleCentre(kLastBand), QPoint(kGraphWidth - 2, HandleCentre(kLastBand).y() - 40));
        OnScreen();
        QVERIFY(m_graph->Filter()->m_rcItem[kLastBand].right() > m_graph->PlotRect().right());
        Hover(HandleCentre(kBand1k));
    }
    const QImage shown = OnScreen();
    // The marker pulses on its own: it is left out.
    const QString differs = FirstDifference(shown, Whole(), m_graph->Marker()->geometry(), kClippedStrokeTolerance);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

// The handles' discs are drawn once and copied; drawn for a target of
// another pixel ratio they are drawn afresh at that ratio.
void TestCCFStatic::handlePicturesFollowThePixelRatio()
{
    ShapeTheCurve();
    MakeGraph(0, false);
    m_graph->UpdateGraph(-1);
    Render(*m_graph, 1.0);
    const QImage twiceAfterOnce = Render(*m_graph, 2.0);
    MakeGraph(0, false);
    m_graph->UpdateGraph(-1);
    const QImage twiceFirst = Render(*m_graph, 2.0);
    const QString differs = FirstDifference(twiceAfterOnce, twiceFirst);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    // And at ratio 1 again, the discs of ratio 1.
    MakeGraph(0, false);
    m_graph->UpdateGraph(-1);
    const QImage onceFirst = Render(*m_graph, 1.0);
    Render(*m_graph, 2.0);
    QVERIFY(FirstDifference(Render(*m_graph, 1.0), onceFirst).isEmpty());
}

void TestCCFStatic::HaloFramesRepaintOnlyTheHalo(int frames)
{
    auto *marker = const_cast<Circlewidget *>(m_graph->Marker());
    QVERIFY(marker->isAnimating());
    OnScreen();
    PaintRegions painted(m_graph.get(), marker);
    int repainted = 0;
    for (int i = 0; i < frames; ++i) {
        const int before = marker->haloRadius();
        QVERIFY(QMetaObject::invokeMethod(marker, "nextAnimationFrame"));
        const QRect halo = marker->haloSquare(qMax(before, marker->haloRadius())).translated(marker->pos());
        OnScreen();
        for (const QRegion &region : qAsConst(painted.regions)) {
            QVERIFY2(halo.contains(region.boundingRect()),
                     qPrintable(QStringLiteral("frame %1, radius %2 to %3: repainted %4,%5 %6x%7 past the halo's %8,%9 %10x%11")
                                    .arg(i).arg(before).arg(marker->haloRadius())
                                    .arg(region.boundingRect().x()).arg(region.boundingRect().y())
                                    .arg(region.boundingRect().width()).arg(region.boundingRect().height())
                                    .arg(halo.x()).arg(halo.y()).arg(halo.width()).arg(halo.height())));
        }
        repainted += painted.regions.isEmpty() ? 0 : 1;
        painted.regions.clear();
    }
    // The halo shows beyond the circle in most frames of a pulse.
    QVERIFY2(repainted >= frames / 2, qPrintable(QString::number(repainted)));
}

// A band stays selected, its marker pulsing, on a window nobody touches:
// each frame repaints only the square its halo changes, and what the window
// shows is what a repaint of the whole graph draws, after the graph beneath
// the marker changed too.
void TestCCFStatic::haloFramesRepaintOnlyTheHalo_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("change");
    QTest::newRow("a band in the plot") << kBand1k << "";
    QTest::newRow("the first band, over the gain labels") << 0 << "";
    QTest::newRow("the high-pass handle") << int(kHighPass) << "";
    QTest::newRow("then dragged") << kBand1k << "drag";
    QTest::newRow("then moved in the image and reloaded") << kBand1k << "reload";
    QTest::newRow("then another channel shown") << kBand1k << "other channel";
    QTest::newRow("then the data locked") << kBand1k << "lock";
}

void TestCCFStatic::haloFramesRepaintOnlyTheHalo()
{
    QFETCH(int, row);
    QFETCH(QString, change);
    // Frames come by hand only.
    g_fTimeScale = 1000;
    ShapeTheCurve();
    MakeGraph(0, false);
    Hover(HandleCentre(row));
    QCOMPARE(m_graph->CurrentItem(), row);
    // A whole pulse and more, growing, fading and starting small again.
    const int pulse = m_graph->Marker()->width() / 2;
    HaloFramesRepaintOnlyTheHalo(pulse + 3);
    if (QTest::currentTestFailed())
        return;
    if (change == QLatin1String("drag")) {
        Drag(HandleCentre(row), HandleCentre(row) + QPoint(50, 60));
    } else if (change == QLatin1String("reload")) {
        Band(0, row).nGain = 520;
        m_graph->ReloadGraph(row);
    } else if (change == QLatin1String("other channel")) {
        Band(3, row).nGain = 700;
        g_bEQMapShow[3] = true;
        m_graph->update();
    } else if (change == QLatin1String("lock")) {
        g_bDataLocked = true;
        m_graph->update();
    }
    if (!change.isEmpty() && !g_bDataLocked)
        HaloFramesRepaintOnlyTheHalo(pulse / 2);
    if (QTest::currentTestFailed())
        return;
    const QString differs = FirstDifference(OnScreen(), Whole(), QRect(), kClippedStrokeTolerance);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    QCOMPARE(m_graph->Marker()->isAnimating(), !g_bDataLocked);
}

QTEST_MAIN(TestCCFStatic)
#include "test_ccfstatic.moc"
