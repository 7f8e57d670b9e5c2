#include "pages/output/CCFStatic.h"

#include "model/Model.h"
#include "pages/output/EQFilter.h"
#include "widgets/Circlewidget.h"
#include "widgets/WidgetKit.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVarLengthArray>
#include <QtMath>

#include <cstring>
#include <mutex>

namespace {
constexpr int kPlotLeft = 40;
constexpr int kPlotTop = 10;
constexpr int kPlotRightMargin = 15;
constexpr int kPlotBottomMargin = 30;
constexpr int kFontPixels = 12;
constexpr double kLogoShare = 0.8;
constexpr int kLogoDrop = 6;
constexpr int kDBLabelX = 12;
constexpr int kDBLabelDrop = 5;
constexpr int kFreqLabelDrop = 27;
constexpr int kGainBands = 8;
constexpr int kDBLabels = kGainBands + 1;
constexpr double kFillOpacity = 0.2;
constexpr int kCurvePen = 2;
constexpr int kMarkerGrow = 12;
constexpr double kCurveTension = 0.5;
constexpr int kCurveSegments = 1;

// Marker cursor modes of the widget kit.
constexpr int kMarkerCursorAll = 2;
constexpr int kMarkerCursorVertical = 3;

struct FreqLabel
{
    const char *text;
    double hz;
    int shift;
};

const FreqLabel kFreqLabels[] = {
    {"20", 20, 7},       {"30", 30, 7},     {"50", 50, 7},     {"100", 100, 10},
    {"200", 200, 10},    {"500", 500, 10},  {"1K", 1000, 7},   {"2K", 2000, 7},
    {"5K", 5000, 7},     {"10K", 10000, 7}, {"20K", 20000, 12},
};

const char *const kCurveColourNames[CCFStatic::kCurveColours] = {
    "#F5B12F", "#FD7C5D", "#01CCFF", "#2A97FE", "#00FF00", "#D7D91C", "#00D8B4", "#1D8CFF",
    "#4B73E6", "#C15EFD", "#FA57C8", "#FF326B", "#7c58ff", "#7c58ff", "#7c58ff", "#7c58ff",
};

const char *const kDBLabelTexts[kDBLabels] = {"+12", "", "+6", "", "0", "", "-6", "", "-12"};

// 20..100 in tens, 200..1000 in hundreds, 2000..10000 in thousands, 20000.
void fillGridFrequencies(double *freq)
{
    int k = 0;
    for (int decade = 10; decade <= 1000; decade *= 10) {
        for (int m = 2; m <= 10; ++m)
            freq[k++] = double(m * decade);
    }
    freq[k] = 20000.0;
}

double scale()
{
    return g_fUIScale;
}

bool isBandRow(int row)
{
    return row >= 0 && row < EQFilter::kBands;
}

bool isCrossRow(int row)
{
    return row == EQFilter::kHighPassRow || row == EQFilter::kLowPassRow;
}

// The raster engine strokes a wide pen's lines sixteen at a time, each batch
// as one outline; a batch left out draws nothing anywhere else.
constexpr int kStrokeBatch = 16;
// How far a curve's stroke reaches past its points: half its pen and the
// antialiased edge, rounded up.
constexpr int kStrokeReach = kCurvePen;
// How far an antialiased handle disc (its outline half a pixel beyond it)
// or number reaches past its rectangle.
constexpr int kDiscReach = 1;

QRectF boundsOf(const QLineF *lines, int count)
{
    QRectF bounds = QRectF(lines[0].p1(), lines[0].p2()).normalized();
    for (int i = 1; i < count; ++i)
        bounds |= QRectF(lines[i].p1(), lines[i].p2()).normalized();
    return bounds;
}

QRect reachOf(const QRectF &r, int reach)
{
    return r.toAlignedRect().adjusted(-reach, -reach, reach, reach);
}
} // namespace

CCFStatic::CCFStatic(QWidget *parent)
    : QLabel(parent)
    , m_pFilter(new EQFilter)
    , m_pMapFilter(new EQFilter)
    , m_pCircle(new Circlewidget(this))
{
    for (const char *colour : kCurveColourNames)
        m_lstColor.append(QColor(colour));
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setPixelSize(ScaledLength(kFontPixels));
    for (int i = 0; i < kDBLabels; ++i)
        m_strDBLabel[i] = QLatin1String(kDBLabelTexts[i]);
    m_pixLogo = LoadPicture(g_strOutputPath + "logo");
    fillGridFrequencies(m_dGridFreq);
    m_pCircle->setColor(m_clrMarker);
    m_pCircle->setCursorMode(kMarkerCursorAll);
    HideMarker();
}

CCFStatic::~CCFStatic()
{
    delete m_pFilter;
    delete m_pMapFilter;
}

void CCFStatic::InitGraph(const QRect &geometry, int kind, int channel)
{
    const double s = scale();
    m_nKind = kind;
    m_nChannel = qBound(0, channel, kOutputChannels - 1);
    m_nBandNum = EQFilter::kBands;
    m_nHPRow = EQFilter::kHighPassRow;
    m_nLPRow = EQFilter::kLowPassRow;
    m_rcPlot = QRect(QPoint(int(kPlotLeft * s), int(kPlotTop * s)),
                     QPoint(geometry.width() - int(kPlotRightMargin * s), geometry.height() - int(kPlotBottomMargin * s)));
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        m_pFilter->InitFilter(m_rcPlot, m_nChannel, m_nKind);
    }
    for (int k = 0; k < kGridLines; ++k)
        m_dGridX[k] = FreqToXPosF(m_dGridFreq[k], m_rcPlot.width()) + kPlotLeft * s;
    update();
}

void CCFStatic::UpdateGraph(int row)
{
    m_nCurItem = m_nHoverItem = row;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        m_pFilter->InitFilter(m_rcPlot, m_nChannel, m_nKind);
    }
    update();
}

void CCFStatic::ReloadGraph(int row)
{
    m_nCurItem = m_nHoverItem = row;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        m_pFilter->ReloadChannel();
    }
    update();
}

void CCFStatic::SetFixedFreq(bool on, bool reset)
{
    m_bFixFreq = on;
    m_pCircle->setCursorMode(on ? kMarkerCursorVertical : kMarkerCursorAll);
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        m_pFilter->SetFixedFreq(on, reset);
    }
    m_pCircle->m_bFixedFreq = on;
    UpdateGraph(m_nCurItem);
}

void CCFStatic::ResetEQ()
{
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        m_pFilter->ResetEQ();
    }
    UpdateGraph(m_nCurItem);
}

void CCFStatic::SetEQEnable(bool on)
{
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        m_pFilter->SetEQEnable(on);
    }
    UpdateGraph(m_nCurItem);
}

void CCFStatic::SetEQEnableFlag(bool flag)
{
    m_pFilter->m_bEQEnable = flag;
}

// ---- painting -------------------------------------------------------------

void CCFStatic::paintEvent(QPaintEvent *event)
{
    if (!m_rcPlot.isValid())
        return;
    QPainter painter(this);
    if (PaintUnderMarker(painter, event->region()))
        return;
    // Anything else that repaints may change what lies under the marker.
    m_rcUnderMarker = QRect();
    // Most repaints cover a part of the graph only, a drag the plot: what
    // lies wholly outside is not drawn at all (the clip would discard it anyway).
    DrawGraph(painter, event->rect());
}

void CCFStatic::DrawGraph(QPainter &painter, const QRect &area)
{
    m_rcPainting = area;
    DrawBackground(painter);
    if (g_bDataLocked)
        DrawLocked(painter);
    else
        DrawCurves(painter);
}

// The marker's halo pulses for as long as its handle stays current, and
// each frame has the graph beneath it repainted. A repaint that lies within
// the marker copies what the graph shows there, drawn once after the last
// repaint of anything else (an edit, a hover, a reload all repaint more).
// Where the graph is opaque the copy is the same as the drawing; elsewhere
// its labels and discs are drawn afresh onto what lies under the graph.
bool CCFStatic::PaintUnderMarker(QPainter &painter, const QRegion &region)
{
    const QRect marker = m_pCircle->geometry() & rect();
    if (!m_pCircle->isAnimating() || marker.isEmpty() || !marker.contains(region.boundingRect()))
        return false;
    const QRect opaque = OpaqueArea();
    // First what lies outside the opaque part: the plot's own clips let this
    // drawing reach into it, where the copy then covers it.
    const QRegion outside = region - opaque;
    if (!outside.isEmpty()) {
        painter.save();
        painter.setClipRegion(outside);
        DrawGraph(painter, outside.boundingRect());
        painter.restore();
    }
    const QRect area = marker & opaque;
    if (!area.isEmpty() && region.intersects(area)) {
        const QPixmap &picture = PictureUnderMarker(area, PaintTargetRatio(painter));
        const qreal ratio = picture.devicePixelRatio();
        painter.drawPixmap(area.topLeft(), picture, QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
    }
    return true;
}

// Where what the graph draws lies on pixels of its own: the plot, or all of
// the graph once it stands on a backdrop of its own. Elsewhere it draws onto
// what lies under it, which a copy from a picture could not reproduce.
QRect CCFStatic::OpaqueArea() const
{
    if (autoFillBackground() && palette().brush(backgroundRole()).isOpaque())
        return rect();
    return m_rcPlot.adjusted(0, 0, 1, 1);   // the frame's pen reaches one pixel further
}

void CCFStatic::SetBackdrop(const QColor &colour)
{
    QPalette own = palette();
    own.setColor(backgroundRole(), colour);
    setPalette(own);
    setAutoFillBackground(true);
}

// Drawn where the widget draws it, not moved to the picture's corner: a
// dashed line cut off at the picture's edge would start its dashes there.
const QPixmap &CCFStatic::PictureUnderMarker(const QRect &area, qreal ratio)
{
    const QSize pixels = size() * ratio;
    const bool fresh = m_pixUnderMarker.size() != pixels || !qFuzzyCompare(m_pixUnderMarker.devicePixelRatio(), ratio);
    if (!fresh && area == m_rcUnderMarker)
        return m_pixUnderMarker;
    if (fresh) {
        m_pixUnderMarker = QPixmap(pixels);
        m_pixUnderMarker.setDevicePixelRatio(ratio);
    }
    QPainter under(&m_pixUnderMarker);
    under.setClipRect(area);
    if (autoFillBackground())
        under.fillRect(area, palette().brush(backgroundRole()));
    // As a painter on the widget starts.
    under.setFont(font());
    under.setPen(palette().color(foregroundRole()));
    DrawGraph(under, area);
    under.end();
    m_rcUnderMarker = area;
    return m_pixUnderMarker;
}

const QPixmap &CCFStatic::ScaledLogo()
{
    const QSize box(int(kLogoShare * m_rcPlot.width()), int(kLogoShare * m_rcPlot.height()));
    if (box != m_logoBox) {
        m_logoBox = box;
        m_pixLogoScaled = m_pixLogo.isNull() ? QPixmap() : ScaledToSize(m_pixLogo, box);
    }
    return m_pixLogoScaled;
}

// The plot's fill, frame, logo and grid change only with the plot's place:
// they are drawn once into a picture that every repaint (a drag's above all)
// copies. The picture is opaque, so the copy is the same as the drawing.
const QPixmap &CCFStatic::PlotBackground(qreal ratio)
{
    const double s = scale();
    if (!m_pixPlot.isNull() && m_rcPlotDrawn == m_rcPlot && qFuzzyCompare(m_dPlotDrawnScale, s)
        && qFuzzyCompare(m_pixPlot.devicePixelRatio(), ratio))
        return m_pixPlot;
    const int pw = m_rcPlot.width();
    const int ph = m_rcPlot.height();
    // A one-pixel pen's rectangle reaches one pixel past the right and bottom edges.
    const QRect area = m_rcPlot.adjusted(0, 0, 1, 1);
    QPixmap picture(area.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(m_clrPlot);
    QPainter painter(&picture);
    painter.translate(-area.topLeft());
    painter.setPen(QPen(m_clrFrame, 1));
    painter.setBrush(m_clrPlot);
    painter.drawRect(m_rcPlot);

    const QPixmap &logo = ScaledLogo();
    if (!logo.isNull())
        painter.drawPixmap(int(kPlotLeft * s) + (pw / 2 - logo.width() / 2), ph / 2 - logo.height() / 2 + kLogoDrop, logo);

    painter.setPen(QPen(m_clrGrid, 1));
    for (int k = 1; k < kGridLines - 1; ++k)
        painter.drawLine(QLineF(m_dGridX[k], m_rcPlot.top() + 1, m_dGridX[k], m_rcPlot.bottom()));
    for (int i = 1; i < kGainBands; ++i) {
        const double y = m_rcPlot.top() + i * ph * (1.0 / kGainBands);
        painter.drawLine(QLineF(m_rcPlot.left(), y, m_rcPlot.right(), y));
    }
    painter.end();
    m_pixPlot = picture;
    m_rcPlotDrawn = m_rcPlot;
    m_dPlotDrawnScale = s;
    return m_pixPlot;
}

bool CCFStatic::NeedsPainting(const QRectF &area) const
{
    return m_rcPainting.intersects(area.toAlignedRect());
}

void CCFStatic::DrawBackground(QPainter &painter)
{
    painter.drawPixmap(m_rcPlot.topLeft(), PlotBackground(PaintTargetRatio(painter)));
    DrawDBLabels(painter);
    DrawFreqLabels(painter);
}

// The gain labels stand left of the plot, the frequency labels below it, but
// a wide font takes "+12" over the plot's corner: a label is left out only
// where none of its glyphs reach the part being painted.
void CCFStatic::DrawLabel(QPainter &painter, const QPointF &baseline, const QString &text) const
{
    const QRectF glyphs = QFontMetricsF(painter.font()).boundingRect(text).translated(baseline);
    if (NeedsPainting(reachOf(glyphs, kDiscReach)))
        painter.drawText(baseline, text);
}

void CCFStatic::DrawDBLabels(QPainter &painter)
{
    const int ph = m_rcPlot.height();
    painter.setPen(QPen(m_clrDBText, 1));
    for (int i = 0; i < kDBLabels; ++i)
        DrawLabel(painter, QPointF(kDBLabelX * scale(), m_rcPlot.top() + ph * (1.0 / kGainBands) * i + kDBLabelDrop),
                  m_strDBLabel[i]);
}

void CCFStatic::DrawFreqLabels(QPainter &painter)
{
    const int pw = m_rcPlot.width();
    const int ph = m_rcPlot.height();
    painter.setPen(QPen(m_clrFreqText, 1));
    for (const FreqLabel &label : kFreqLabels)
        DrawLabel(painter, QPointF(kPlotLeft * scale() + FreqToXPosF(label.hz, pw) - label.shift, ph + kFreqLabelDrop * scale()),
                  QLatin1String(label.text));
}

// The fill between the curve and the 0 dB line. A repaint of a part of the
// plot fills only the piece of the polygon over that part, closed down to the
// 0 dB line a little left and right of it: inside the part the piece covers
// every pixel exactly as the whole polygon does, because what it leaves out
// is a closed outline of its own that adds no winding there.
void CCFStatic::FillCurve(QPainter &painter) const
{
    const QPointF *fill = m_pFilter->m_ptFill;
    constexpr int kFirstPoint = 1;   // fill[0] and fill[kPoints + 1] lie on the 0 dB line
    constexpr int kLastPoint = EQFilter::kPoints;
    // The closing edges keep a pixel column clear of the repainted part.
    const double left = m_rcPainting.left() - kStrokeReach;
    const double right = m_rcPainting.right() + 1 + kStrokeReach;
    int first = kFirstPoint;
    while (first < kLastPoint && fill[first + 1].x() <= left)
        ++first;
    int last = kLastPoint;
    while (last > first && fill[last - 1].x() >= right)
        --last;
    QVarLengthArray<QPointF, EQFilter::kPoints + 2> piece;
    const double zeroY = fill[0].y();
    piece.append(first == kFirstPoint ? fill[0] : QPointF(fill[first].x(), zeroY));
    piece.append(fill + first, last - first + 1);
    piece.append(last == kLastPoint ? fill[kLastPoint + 1] : QPointF(fill[last].x(), zeroY));
    painter.drawPolygon(piece.constData(), piece.size(), Qt::OddEvenFill);
}

// Strokes a polyline path segment by segment. At the curves' 2 pixels it looks
// the same as stroking the path whole, which the raster engine does several
// times slower (one large self-overlapping outline instead of small ones).
// The segments go in the engine's own batches, so leaving out those that lie
// outside the repainted part changes no pixel inside it.
void CCFStatic::StrokeCurve(QPainter &painter, const QPainterPath &path) const
{
    const int n = path.elementCount();
    if (n < 2)
        return;
    QVarLengthArray<QLineF, 512> lines;
    QPointF from = path.elementAt(0);
    for (int i = 1; i < n; ++i) {
        const QPointF to = path.elementAt(i);
        lines.append(QLineF(from, to));
        from = to;
    }
    for (int first = 0; first < lines.size(); first += kStrokeBatch) {
        const int count = qMin(kStrokeBatch, lines.size() - first);
        if (m_rcPainting.intersects(reachOf(boundsOf(lines.constData() + first, count), kStrokeReach)))
            painter.drawLines(lines.constData() + first, count);
    }
}

void CCFStatic::DrawCurves(QPainter &painter)
{
    const QColor colour = m_lstColor.at(m_nChannel);
    painter.save();
    painter.setClipRect(m_rcPlot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour);
    painter.setBrush(colour);
    painter.setOpacity(kFillOpacity);
    FillCurve(painter);
    painter.restore();

    if (m_nCurItem == -1)
        HideMarker();

    DrawOtherChannels(painter);

    m_pathCurve = CreateSmoothPath(m_pFilter->m_polyCurve, false, kCurveTension, kCurveSegments);
    painter.save();
    painter.setClipRect(m_rcPlot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, kCurvePen));
    painter.setBrush(Qt::NoBrush);
    StrokeCurve(painter, m_pathCurve);
    painter.restore();

    painter.setFont(m_font);
    for (int row = 0; row < EQFilter::kBands; ++row)
        DrawItem(painter, row, row != m_nCurItem);
    DrawItem(painter, m_nHPRow, m_nHPRow != m_nCurItem);
    DrawItem(painter, m_nLPRow, m_nLPRow != m_nCurItem);
    // A handle drawn as a disc used to leave antialiasing on, the current
    // one off: the bandwidth markers keep the look that the last handle, the
    // low-pass one, gave them.
    painter.setRenderHint(QPainter::Antialiasing, m_nLPRow != m_nCurItem);

    DrawCurrentInfo(painter);
}

bool CCFStatic::MapCurveIsCurrent(int ch) const
{
    const MapCurve &cache = m_mapCurves[ch];
    if (!cache.valid || cache.plot != m_rcPlot)
        return false;
    const OutputData &rec = g_CurGroup.output[ch];
    if (std::memcmp(cache.eq, rec.eq, sizeof cache.eq) != 0 || std::memcmp(&cache.hlp, &rec.hlp, sizeof cache.hlp) != 0)
        return false;
    for (int b = 0; b < kOutputBands; ++b) {
        if (cache.defaultFreq[b] != g_DefGroup.output[ch].eq[b].nFreq)
            return false;
    }
    return true;
}

void CCFStatic::StoreMapCurveKey(int ch)
{
    MapCurve &cache = m_mapCurves[ch];
    const OutputData &rec = g_CurGroup.output[ch];
    std::memcpy(cache.eq, rec.eq, sizeof cache.eq);
    cache.hlp = rec.hlp;
    for (int b = 0; b < kOutputBands; ++b)
        cache.defaultFreq[b] = g_DefGroup.output[ch].eq[b].nFreq;
    cache.plot = m_rcPlot;
    cache.valid = true;
}

void CCFStatic::RefreshMapCurves()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        if (!g_bEQMapShow[ch] || ch == m_nChannel || MapCurveIsCurrent(ch))
            continue;
        m_pMapFilter->InitFilter(m_rcPlot, ch, m_nKind);
        StoreMapCurveKey(ch);
        m_mapCurves[ch].path = CreateSmoothPath(m_pMapFilter->m_polyCurve, false, kCurveTension, kCurveSegments);
        ++m_nMapComputations;
    }
}

void CCFStatic::DrawOtherChannels(QPainter &painter)
{
    RefreshMapCurves();
    painter.save();
    painter.setClipRect(m_rcPlot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        if (!g_bEQMapShow[ch] || ch == m_nChannel)
            continue;
        painter.setPen(QPen(m_lstColor.at(ch), kCurvePen));
        StrokeCurve(painter, m_mapCurves[ch].path);
    }
    painter.restore();
}

// What a hover, press or drag can change lies in the plot or under a handle
// (a handle at either end reaches past the plot): the labels around the plot
// stay as they are and are not repainted.
QRect CCFStatic::HandleArea() const
{
    QRect area = m_rcPlot.adjusted(0, 0, 1, 1);   // the frame's pen reaches one pixel further
    for (int row = 0; row < EQFilter::kRows; ++row) {
        const QRectF r = m_pFilter->m_rcItem[row];
        area |= reachOf(r, kDiscReach);
        const auto sprite = m_handleSprites.constFind(ItemLabel(row));
        if (sprite != m_handleSprites.constEnd())
            area |= reachOf(QRectF(r.topLeft() + sprite->offset,
                                   sprite->picture.size() / sprite->picture.devicePixelRatio()), kDiscReach);
    }
    return area;
}

// Repaints where the handles were (before) and where they are now.
void CCFStatic::UpdatePlot(const QRect &before)
{
    update(before | HandleArea());
}

QString CCFStatic::ItemLabel(int row) const
{
    if (row == m_nHPRow)
        return QStringLiteral("H");
    if (row == m_nLPRow)
        return QStringLiteral("L");
    return QString::number(row + 1);
}

// Every handle that is not current looks the same wherever it stands: its
// disc and number are drawn once, at the pixel ratio of the target, and
// copied from then on (a third of a drag's repaint was these 33 discs). The
// picture holds the disc and all of the number, should it be the wider.
const CCFStatic::Sprite &CCFStatic::HandleSprite(const QString &label, const QSizeF &size, qreal ratio)
{
    if (size != m_spriteSize || !qFuzzyCompare(ratio, m_dSpriteRatio)) {
        m_handleSprites.clear();
        m_spriteSize = size;
        m_dSpriteRatio = ratio;
    }
    auto found = m_handleSprites.find(label);
    if (found != m_handleSprites.end())
        return *found;
    // The font as the widget's painter has it: the widget's own font fills in what m_font leaves open.
    const QFont font = m_font.resolve(this->font());
    const QRectF disc(QPointF(0, 0), size);
    // The disc's outline reaches half its pen past the disc.
    const QRect area = reachOf(disc, kDiscReach).united(
        reachOf(QFontMetricsF(font).boundingRect(disc, Qt::AlignCenter, label), kDiscReach));
    Sprite sprite;
    sprite.offset = area.topLeft();
    sprite.picture = QPixmap(QSize(qCeil(area.width() * ratio), qCeil(area.height() * ratio)));
    sprite.picture.setDevicePixelRatio(ratio);
    sprite.picture.fill(Qt::transparent);
    QPainter painter(&sprite.picture);
    painter.translate(-area.topLeft());
    painter.setFont(font);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(m_clrHandle);
    painter.setBrush(m_clrHandle);
    painter.drawEllipse(disc);
    painter.setPen(m_clrHandleText);
    painter.drawText(disc, Qt::AlignCenter, label);
    painter.end();
    return *m_handleSprites.insert(label, sprite);
}

void CCFStatic::DrawItem(QPainter &painter, int row, bool normal)
{
    const QRectF r = m_pFilter->m_rcItem[row];
    const QString text = ItemLabel(row);
    if (normal) {
        const Sprite &sprite = HandleSprite(text, r.size(), PaintTargetRatio(painter));
        const QPointF at = r.topLeft() + sprite.offset;
        if (m_rcPainting.intersects(reachOf(QRectF(at, sprite.picture.size() / sprite.picture.devicePixelRatio()), kDiscReach)))
            painter.drawPixmap(at, sprite.picture);
        return;
    }
    const double s = scale();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (isCrossRow(row)) {
        QPen dashed(row == m_nHPRow ? m_clrHighPass : m_clrLowPass, 1, Qt::DashLine);
        painter.setPen(dashed);
        const double x = r.x() + r.width() / 2;
        painter.drawLine(QLineF(x, kPlotTop * s, x, m_rcPlot.bottom()));
    }
    const QRect marker(int(r.x() - kMarkerGrow * s), int(r.y() - kMarkerGrow * s), int(r.width() + 2 * kMarkerGrow * s),
                       int(r.height() + 2 * kMarkerGrow * s));
    m_pCircle->setColor(m_clrMarker);
    if (m_pCircle->geometry() != marker)
        m_pCircle->setGeometry(marker);
    m_pCircle->setNumText(text);
    if (!m_pCircle->isAnimating())
        m_pCircle->setAnimation(true);
}

void CCFStatic::DrawCurrentInfo(QPainter &painter)
{
    const int row = m_nCurItem;
    if (row < 0 || row >= EQFilter::kRows)
        return;
    QString text;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        text = m_pFilter->GetItemText(row);
    }
    painter.save();
    painter.setClipRect(m_rcPlot);
    painter.setPen(m_clrInfoText);
    painter.drawText(m_pFilter->m_rcText[row], Qt::AlignCenter, text);
    if (isBandRow(row) && !m_bFixFreq) {
        painter.setPen(QPen(m_clrBWMark, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_pFilter->m_rcBWLeft[row]);
        painter.drawRect(m_pFilter->m_rcBWRight[row]);
    }
    painter.restore();
}

void CCFStatic::DrawLocked(QPainter &painter)
{
    painter.save();
    painter.setClipRect(m_rcPlot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(g_lstCurveColor.value(m_nChannel)), kCurvePen));
    const double y = kPlotTop * scale() + m_rcPlot.height() / 2;
    painter.drawLine(QLineF(m_rcPlot.left(), y, m_rcPlot.right(), y));
    painter.restore();
    HideMarker();
}

void CCFStatic::HideMarker()
{
    m_pCircle->setGeometry(QRect(0, 0, -1, -1));
    m_pCircle->setAnimation(false);
}

QList<double> CCFStatic::CalcSmoothPoints(const QPolygonF &points, bool closed, double tension, int segments)
{
    QList<double> out;
    const int n = points.size();
    if (n == 0 || segments < 1)
        return out;
    // Every point gets neighbours on both sides: the ends are repeated, or a
    // closed curve wraps around.
    QVector<QPointF> ext;
    ext.reserve(n + 4);
    if (closed && n >= 2) {
        ext << points.at(n - 2) << points.at(n - 1);
        ext << points;
        ext << points.at(0) << points.at(1);
    } else {
        ext << points.first() << points << points.last();
    }
    const int first = closed && n >= 2 ? 2 : 1;
    const int last = ext.size() - 2;   // the last interval ends at ext[last]
    out.reserve(2 * (n + 1) * segments);
    for (int i = first; i < last; ++i) {
        const QPointF p0 = ext.at(i - 1);
        const QPointF p1 = ext.at(i);
        const QPointF p2 = ext.at(i + 1);
        const QPointF p3 = ext.at(i + 2);
        const QPointF t1 = (p2 - p0) * tension;
        const QPointF t2 = (p3 - p1) * tension;
        // The end of one interval is the start of the next: each point once.
        const int steps = i + 1 == last ? segments : segments - 1;
        for (int k = 0; k <= steps; ++k) {
            const double t = double(k) / segments;
            const double t2p = t * t;
            const double t3 = t2p * t;
            const double h1 = 2 * t3 - 3 * t2p + 1;
            const double h2 = -2 * t3 + 3 * t2p;
            const double h3 = t3 - 2 * t2p + t;
            const double h4 = t3 - t2p;
            const QPointF p = h1 * p1 + h2 * p2 + h3 * t1 + h4 * t2;
            out << p.x() << p.y();
        }
    }
    if (out.isEmpty())
        out << points.first().x() << points.first().y();
    return out;
}

QPainterPath CCFStatic::CreateSmoothPath(const QPolygonF &points, bool closed, double tension, int segments)
{
    QPainterPath path;
    const QList<double> flat = CalcSmoothPoints(points, closed, tension, segments);
    if (flat.size() < 2)
        return path;
    path.moveTo(flat.at(0), flat.at(1));
    for (int i = 2; i + 1 < flat.size(); i += 2)
        path.lineTo(flat.at(i), flat.at(i + 1));
    if (closed)
        path.closeSubpath();
    return path;
}

// ---- mouse ----------------------------------------------------------------

QPoint CCFStatic::RoundedPos(const QMouseEvent *event)
{
    const QPointF p = event->localPos();
    return QPoint(qFloor(p.x() + 0.5), qFloor(p.y() + 0.5));
}

CCFStatic::Hit CCFStatic::HitTest(const QPoint &p) const
{
    Hit hit;
    for (int row = 0; row < EQFilter::kBands; ++row) {
        // Only the current band shows its markers, and only while its
        // frequency may move; hidden markers must not catch the pointer.
        if (row == m_nCurItem && !m_bFixFreq) {
            if (m_pFilter->m_rcBWLeft[row].contains(p)) {
                hit.row = row;
                hit.bwLeft = true;
                break;
            }
            if (m_pFilter->m_rcBWRight[row].contains(p)) {
                hit.row = row;
                hit.bwRight = true;
                break;
            }
        }
        if (m_pFilter->m_rcItem[row].contains(p)) {
            hit.row = row;
            break;
        }
    }
    for (int row : {m_nHPRow, m_nLPRow}) {
        if (isCrossRow(row) && m_pFilter->m_rcItem[row].contains(p))
            hit = Hit{row, false, false};
    }
    return hit;
}

Qt::CursorShape CCFStatic::CursorFor(const Hit &hit) const
{
    if (hit.bwLeft || hit.bwRight || isCrossRow(hit.row))
        return Qt::SizeHorCursor;
    return m_bFixFreq ? Qt::SizeVerCursor : Qt::SizeAllCursor;
}

void CCFStatic::HoverAt(const QPoint &p)
{
    const Hit hit = HitTest(p);
    if (!hit.isHit()) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    setCursor(CursorFor(hit));
    m_nHoverItem = m_nCurItem = hit.row;
    UpdatePlot(HandleArea());
}

void CCFStatic::DragTo(const QPoint &p)
{
    const int row = m_pFilter->m_nDragItem;
    const QRect before = HandleArea();
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        const HLPData &hlp = g_CurGroup.output[m_nChannel].hlp;
        if (m_pFilter->m_bDragBWLeft || m_pFilter->m_bDragBWRight)
            changed = m_pFilter->MoveBandwidth(p.x(), p.y(), row);
        else if (row == m_nHPRow)
            changed = m_pFilter->MoveCross(p.x(), p.y(), hlp.nLoFreq, row);
        else if (row == m_nLPRow)
            changed = m_pFilter->MoveCross(p.x(), p.y(), hlp.nHiFreq, row);
        else
            changed = m_pFilter->MoveBand(p.x(), p.y(), row);
    }
    if (changed) {
        emit eqChanged(row, false);
        UpdatePlot(before);
    }
}

void CCFStatic::mouseMoveEvent(QMouseEvent *event)
{
    // While the data is locked the graph shows no handles to grab.
    if (!g_bDataLocked && m_rcPlot.isValid()) {
        const QPoint p = RoundedPos(event);
        if (m_pFilter->m_nDragItem < 0 || !(event->buttons() & Qt::LeftButton))
            HoverAt(p);
        else
            DragTo(p);
    }
    QLabel::mouseMoveEvent(event);
}

void CCFStatic::mousePressEvent(QMouseEvent *event)
{
    if (g_bDataLocked || m_nHoverItem < 0 || event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    // The hit is decided here once; the whole drag keeps its row and marker.
    const QPoint p = RoundedPos(event);
    const Hit hit = HitTest(p);
    if (hit.isHit()) {
        m_pFilter->m_bDragBWLeft = hit.bwLeft;
        m_pFilter->m_bDragBWRight = hit.bwRight;
        m_pFilter->m_nDragItem = m_nCurItem = m_nHoverItem = hit.row;
        m_pFilter->SetGrabOffset(p.x(), p.y(), hit.row);
        emit eqChanged(hit.row, false);
        UpdatePlot(HandleArea());
    }
    QLabel::mousePressEvent(event);
}

void CCFStatic::mouseReleaseEvent(QMouseEvent *event)
{
    m_pFilter->m_nDragItem = -1;
    m_pFilter->m_bDragBWLeft = false;
    m_pFilter->m_bDragBWRight = false;
    QLabel::mouseReleaseEvent(event);
}
