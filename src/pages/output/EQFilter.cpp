/*
 * Computes the response graph of one output channel from the shared parameter image.
 * LoadChannelData copies the bands and crossover settings of g_CurGroup into bounded working
 * fields. The Calc methods turn those fields into per-band and crossover magnitude curves in dB on
 * the g_dFreqTable grid, and UpdateCurves sums them into the polygon and fill points the widget
 * draws. Handle, info-box and bandwidth-marker rectangles come from the same working fields. Drag
 * and Set operations edit the working copy and the live record together, then carry the change to
 * each channel that IsLinkFollower names.
 */
#include "pages/output/EQFilter.h"

#include "model/Model.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// The curves are evaluated at w = f * 2 pi / 96000 with the device's own
// rounding of 2 pi; band centres use the corner constant of the crossover.
constexpr double kEvalRadPerHz = 6.2831852 / 96000.0;
// 20 log10 |H| written as a factor on ln |H|^2.
const double kDBPerLnPower = 10.0 / std::log(10.0);

// Unscaled plot margins; offsetX and offsetY multiply them by g_fUIScale, and every widget
// rectangle adds that offset to a plot-local coordinate.
constexpr int kPlotLeft = 40;
constexpr int kPlotTop = 10;
constexpr int kBandHandleSize = 14;
constexpr int kBWMarkerSize = 6;
// MoveBand clamps a dragged gain to plus or minus this many whole decibels.
constexpr double kMaxGainDB = 12.0;

constexpr int kLastBand = EQFilter::kBands - 1;
// Output links share the phase; the all-pass band follows that switch.
constexpr int kLinkFuncOutputPhase = 8;

// Band info box: below the handle, centred on it, kept inside the plot.
constexpr int kTextDrop = 30;
// Box sizes in unscaled pixels: 80 on each side of a centred box, 160 for a box pinned to the
// right edge, and 161 past the handle width for one pinned to the left edge.
constexpr int kTextHalfSpan = 80;
constexpr int kTextLeftGuard = 60;
constexpr int kTextSpan = 160;
constexpr int kTextLeftEdgeRight = 161;
constexpr int kTextFlipMargin = 15;

// Bandwidth markers: below a boost, above a cut, outside the band edges.
constexpr int kMarkDrop = 18;
constexpr int kMarkGap = 10;

// Crossover handles: fixed squares on their own gain rows.
constexpr int kCrossSize = 15;
constexpr int kCrossHalf = 7;
// Negative gains, so both crossover handles sit at fixed heights below the 0 dB line, independent
// of the filter's slope or type.
constexpr double kHighPassHandleDB = -4.0;
constexpr double kLowPassHandleDB = -7.0;
constexpr int kCrossTextRise = 55;
constexpr int kCrossTextSpan = 50;
constexpr int kCrossTextEdgeSpan = 66;
constexpr int kHighPassTextDrop = 25;
constexpr int kLowPassTextDrop = 20;

// cos w and sin w are stored beside w so that the grid loops in SectionTerms only multiply and
// add.
struct GridTerms
{
    double w[EQFilter::kPoints];
    double cosW[EQFilter::kPoints];
    double sinW[EQFilter::kPoints];
};

// Per grid point terms shared by every filter: computed once per process.
const GridTerms &gridTerms()
{
    static const GridTerms terms = [] {
        GridTerms t {};
        for (int i = 0; i < EQFilter::kPoints; ++i) {
            t.w[i] = g_dFreqTable[i] * kEvalRadPerHz;
            t.cosW[i] = std::cos(t.w[i]);
            t.sinW[i] = std::sin(t.w[i]);
        }
        return t;
    }();
    return terms;
}

// Frequencies from the device or a file may lie outside the grid; the curves
// and handles read them as the nearest end, the record keeps its bytes.
int boundFreq(int hz)
{
    return qBound(kFreqMinHz, hz, kFreqMaxHz);
}

int boundBWIndex(int index)
{
    return qBound(0, index, kBWIndexMax);
}

OutputData &liveRecord(int ch)
{
    return g_CurGroup.output[ch];
}

const OutputData &defaultRecord(int ch)
{
    return g_DefGroup.output[ch];
}

// Gain code of whole decibels: tenths of a dB offset by the zero code, truncated by integer
// division to a multiple of g_nEQGainStep. A step of zero or below counts as 1, so the division
// never divides by zero and the code stays exact.
int gainCodeOfDB(int dB)
{
    const int step = g_nEQGainStep > 0 ? g_nEQGainStep : 1;
    const int code = dB * 10 + kGainCodeZeroDB;
    return code / step * step;
}

// A band drag moves the frequency; the all-pass last band becomes a peaking
// band at the pointer unless it is parked at the top of the range.
void moveBandFrequency(EQData &band, int row, int hz)
{
    // A drag to exactly kFreqMaxHz leaves an all-pass band untouched, type and frequency both, so
    // it keeps its parked place.
    if (row == kLastBand && band.nType == EQ_TYPE_ALLPASS) {
        if (hz != kFreqMaxHz) {
            band.nType = EQ_TYPE_PEAK;
            band.nFreq = std::uint16_t(hz);
        }
        return;
    }
    band.nFreq = std::uint16_t(hz);
}

void fillZero(double *out)
{
    std::fill(out, out + EQFilter::kPoints, 0.0);
}

// The terms of one section that the grid loop needs, a0 divided out.
struct SectionTerms
{
    // With a0 = 1, numerator b0 + b1 e^-jw + b2 e^-2jw times e^jw is (b0 + b2) cos w + b1 + j (b0
    // - b2) sin w. That factor has magnitude 1, so |H| is unchanged, and nB and nD hold these
    // sums. The denominator splits the same way into dA and dE.
    explicit SectionTerms(const FilterSection &section)
    {
        const FilterSection s = section.normalised();
        nB = s.b0 + s.b2;
        nD = s.b0 - s.b2;
        b1 = s.b1;
        dA = 1.0 + s.a2;
        dE = 1.0 - s.a2;
        a1 = s.a1;
    }
    // |numerator|^2 and |denominator|^2 at the grid point with cos w and sin w.
    double numPower(double cosW, double sinW) const
    {
        const double nr = nB * cosW + b1;
        const double ni = nD * sinW;
        return nr * nr + ni * ni;
    }
    double denPower(double cosW, double sinW) const
    {
        const double dr = dA * cosW + a1;
        const double di = dE * sinW;
        return dr * dr + di * di;
    }
    double nB, nD, b1, dA, dE, a1;
};

// ln x for a positive normal x, to about 1e-10: x = m 2^e with m in
// [1/sqrt 2, sqrt 2), ln m from the atanh series of (m - 1) / (m + 1). No
// branch and no call, so the compiler runs it over several points at once;
// the library logarithm is most of the cost of a full channel otherwise.
inline double lnNormal(double x)
{
    constexpr std::uint64_t kOneBits = 0x3ff0000000000000ULL;
    constexpr std::uint64_t kSqrtHalfBits = 0x3fe6a09e667f3bcdULL;
    constexpr std::uint64_t kExponentMask = 0xfff0000000000000ULL;
    constexpr std::uint64_t kTwoPow52Bits = 0x4330000000000000ULL;
    constexpr double kTwoPow52PlusBias = 4503599627370496.0 + 1023.0;
    constexpr double kLn2 = 0.69314718055994530942;
    constexpr int kMantissaBits = 52;

    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    // Subtracting the bits of 1/sqrt 2 before masking rounds the exponent so the mantissa lands in
    // [1/sqrt 2, sqrt 2). For example, 0.75 keeps e = 0 and m = 0.75, while 0.7 lies below the
    // bound and becomes m = 1.4 with e = -1.
    const std::uint64_t exponent = (bits - kSqrtHalfBits + kOneBits) & kExponentMask;
    const std::uint64_t mantissaBits = bits - (exponent - kOneBits);
    // The unbiased exponent field goes into the low bits of a double whose exponent is that of
    // 2^52, so the value is 2^52 plus the field. Subtracting 2^52 plus the bias gives e as a
    // double without an integer conversion. For x = 1 this gives m = 1 and e = 0, so s = 0 and the
    // result is exactly 0.
    const std::uint64_t biasedBits = (exponent >> kMantissaBits) | kTwoPow52Bits;
    double m;
    double e;
    std::memcpy(&m, &mantissaBits, sizeof m);
    std::memcpy(&e, &biasedBits, sizeof e);
    e -= kTwoPow52PlusBias;

    // m in [1/sqrt 2, sqrt 2) keeps |s| under about 0.172 and z under about 0.03, so the first
    // term left out of the series is near 1e-11.
    const double s = (m - 1.0) / (m + 1.0);
    const double z = s * s;
    const double series = 1.0 + z * (1.0 / 3 + z * (1.0 / 5 + z * (1.0 / 7 + z * (1.0 / 9 + z * (1.0 / 11)))));
    return e * kLn2 + 2.0 * s * series;
}

// |H|^2 to dB. Zero, infinite, not-a-number and subnormal powers take the
// library logarithm, so they keep its results (-inf, inf, NaN).
void powerToDB(const double *power, double *outDB)
{
    // The first pass runs over every point without a test, so it stays branch-free. The second
    // pass replaces the results for inputs outside the normal range, where the bit split is
    // invalid. NaN fails both comparisons, and a negative power is outside the range too, so both
    // go to std::log.
    for (int i = 0; i < EQFilter::kPoints; ++i)
        outDB[i] = kDBPerLnPower * lnNormal(power[i]);
    for (int i = 0; i < EQFilter::kPoints; ++i) {
        const double p = power[i];
        if (!(p >= std::numeric_limits<double>::min() && p <= std::numeric_limits<double>::max()))
            outDB[i] = kDBPerLnPower * std::log(p);
    }
}

} // namespace

EQFilter::EQFilter()
{
    // The handle and marker sizes scale with g_fUIScale here only once. Calling gridTerms builds
    // the shared table now, so the first curve does not pay for it.
    m_nItemSize = int(kBandHandleSize * g_fUIScale);
    m_nMarkSize = int(kBWMarkerSize * g_fUIScale);
    m_strOff = tr("关闭");
    m_polyCurve.reserve(kPoints);
    gridTerms();
}

// Needs g_dFreqTable in ascending order for lower_bound. For neighbouring entries 100 and 110, 104
// gives the lower index (up 6 > down 4), while 105 ties and gives the upper one. Frequencies
// outside the table give the first or last index.
int EQFilter::GridIndexOf(double hz)
{
    const auto first = g_dFreqTable.begin();
    const auto last = g_dFreqTable.end();
    const auto it = std::lower_bound(first, last, hz);
    if (it == first)
        return 0;
    if (it == last)
        return kPoints - 1;
    const int i = int(it - first);
    const double up = g_dFreqTable[i] - hz;
    const double down = hz - g_dFreqTable[i - 1];
    return up > down ? i - 1 : i;
}

double EQFilter::GridW(int i)
{
    // Out-of-range indexes read the nearest end point instead of past the table.
    return gridTerms().w[qBound(0, i, kPoints - 1)];
}

int EQFilter::offsetX() const
{
    return int(kPlotLeft * g_fUIScale);
}

int EQFilter::offsetY() const
{
    return int(kPlotTop * g_fUIScale);
}

int EQFilter::bandXPos(int hz) const
{
    // The top frequency is pinned to the plot width itself, not to whatever x FreqToXPos gives for
    // it.
    return hz == kFreqMaxHz ? m_nWidth : FreqToXPos(hz, m_nWidth);
}

int EQFilter::crossXPos(int hz) const
{
    return std::min(bandXPos(hz), m_nWidth);
}

void EQFilter::InitFilter(const QRect &plot, int channel, int kind)
{
    // QRect right and bottom are inclusive, hence the +1.
    m_nWidth = plot.right() - plot.left() + 1;
    m_nHeight = plot.bottom() - plot.top() + 1;
    m_nChannel = qBound(0, channel, kOutputChannels - 1);
    m_nKind = kind;
    m_nZeroY = GainToYPos(0, m_nHeight) + offsetY();

    const float ox = float(offsetX());
    // Fill points 0 and kPoints + 1 close the fill polygon on the 0 dB line at both plot edges;
    // points 1 to kPoints follow the curve.
    m_ptFill[0] = QPointF(ox, m_nZeroY);
    m_ptFill[kPoints + 1] = QPointF(m_nWidth + ox, m_nZeroY);
    // The graph re-initialises its second filter for every channel it draws,
    // always with the same plot: the x of the grid only follows the width.
    if (m_nGridWidth != m_nWidth) {
        for (int i = 0; i < kPoints; ++i) {
            const double f = g_dFreqTable[i];
            const float x = f == kFreqMaxHz ? float(m_nWidth) : FreqToXPosF(f, m_nWidth);
            m_fX[i] = x + ox;
            m_ptFill[i + 1].setX(m_fX[i]);
        }
        m_nGridWidth = m_nWidth;
    }
    // Resetting the last drag pixel makes the first drag step after an init count as a move.
    m_nLastDragX = kNoPixel;
    // Runs last because geometry and curves read m_nWidth, m_nHeight, m_nZeroY and the grid x set
    // above.
    ReloadChannel();
}

void EQFilter::ReloadChannel()
{
    // Order matters: the rectangles and curves read the working fields that LoadChannelData fills.
    LoadChannelData();
    updateAllGeometry();
    UpdateCurves(kAllRows);
}

void EQFilter::updateAllGeometry()
{
    for (int row = 0; row < kBands; ++row)
        CalcBandRect(row);
    CalcCrossRect();
}

void EQFilter::LoadChannelData()
{
    m_nBandNum = kBands;
    m_nHPRow = kHighPassRow;
    m_nLPRow = kLowPassRow;

    const OutputData &rec = liveRecord(m_nChannel);
    const OutputData &def = defaultRecord(m_nChannel);
    for (int i = 0; i < kBands; ++i) {
        const EQData &band = rec.eq[i];
        // An all-pass band is drawn as a peaking band parked at its default place.
        const int hz = band.nType == EQ_TYPE_ALLPASS ? def.eq[i].nFreq : band.nFreq;
        // Type and slope fields are copied unbounded; CrossoverDesign::lookup turns out-of-range
        // values into an empty, 0 dB design.
        m_nFreq[i] = boundFreq(hz);
        m_nBW[i] = boundBWIndex(band.nBW);
        m_nGain[i] = band.nGain;
    }
    m_nHiFreq = boundFreq(rec.hlp.nHiFreq);
    m_nHiType = rec.hlp.nHiType;
    m_nHiOct = rec.hlp.nHiOct;
    m_nLoFreq = boundFreq(rec.hlp.nLoFreq);
    m_nLoType = rec.hlp.nLoType;
    m_nLoOct = rec.hlp.nLoOct;
}

FilterSection EQFilter::BandSection(int row) const
{
    if (!isBandRow(row))
        return FilterSection();
    // The band is designed at the grid frequency nearest its setting, not at the setting itself.
    const double f0 = g_dFreqTable[GridIndexOf(m_nFreq[row])];
    return FilterSection::peaking(CrossoverDesign::cornerW0(f0), GainCodeToDB(m_nGain[row]),
                                  g_dQTable[boundBWIndex(m_nBW[row])]);
}

int EQFilter::CrossSections(int row, FilterSection out[CrossoverDesign::kMaxSections]) const
{
    if (row == kHighPassRow) {
        // A high-pass at the bottom of the range, a low-pass at the top, or a slope of kSlopeOff
        // gives no sections, which cascadeCurve draws as a flat 0 dB curve.
        if (m_nHiFreq == kFreqMinHz || m_nHiOct == kSlopeOff)
            return 0;
        return CrossoverDesign::lookup(true, m_nHiType, m_nHiOct).build(m_nHiFreq, out);
    }
    if (row == kLowPassRow) {
        if (m_nLoFreq == kFreqMaxHz || m_nLoOct == kSlopeOff)
            return 0;
        return CrossoverDesign::lookup(false, m_nLoType, m_nLoOct).build(m_nLoFreq, out);
    }
    return 0;
}

void EQFilter::cascadeCurve(const FilterSection *sections, int count, double *outDB) const
{
    // An empty cascade is exactly 0 dB and skips the grid loops entirely.
    if (count == 0) {
        fillZero(outDB);
        return;
    }
    // Summing dB per section is the log of the product of the |H|^2: one
    // logarithm per point instead of one per section.
    const GridTerms &g = gridTerms();
    double num[kPoints];
    double den[kPoints];
    std::fill(num, num + kPoints, 1.0);
    std::fill(den, den + kPoints, 1.0);
    for (int k = 0; k < count; ++k) {
        const SectionTerms t(sections[k]);
        for (int i = 0; i < kPoints; ++i) {
            num[i] *= t.numPower(g.cosW[i], g.sinW[i]);
            den[i] *= t.denPower(g.cosW[i], g.sinW[i]);
        }
    }
    double power[kPoints];
    for (int i = 0; i < kPoints; ++i)
        power[i] = num[i] / den[i];
    powerToDB(power, outDB);
}

void EQFilter::CalcPeakCurve(int row)
{
    if (!isBandRow(row))
        return;
    // Code 600 is exactly 0 dB; the biquad's rounding would leave a residue.
    m_bBandFlat[row] = m_nGain[row] == kGainCodeZeroDB;
    // sumCurves reads m_bBandFlat to leave this band out, so the flag has to be set before the
    // sum.
    if (m_bBandFlat[row]) {
        fillZero(m_dBand[row]);
        return;
    }
    const GridTerms &g = gridTerms();
    const SectionTerms t(BandSection(row));
    double power[kPoints];
    for (int i = 0; i < kPoints; ++i)
        power[i] = t.numPower(g.cosW[i], g.sinW[i]) / t.denPower(g.cosW[i], g.sinW[i]);
    powerToDB(power, m_dBand[row]);
}

void EQFilter::CalcHighPassCurve()
{
    FilterSection sections[CrossoverDesign::kMaxSections];
    cascadeCurve(sections, CrossSections(kHighPassRow, sections), m_dHP);
}

void EQFilter::CalcLowPassCurve()
{
    FilterSection sections[CrossoverDesign::kMaxSections];
    cascadeCurve(sections, CrossSections(kLowPassRow, sections), m_dLP);
}

void EQFilter::UpdateCurves(int row)
{
    // Only the curves of the edited row are recomputed; sumCurves still adds the stored curves of
    // every row.
    if (row == kAllRows || row == kHighPassRow)
        CalcHighPassCurve();
    if (row == kAllRows || row == kLowPassRow)
        CalcLowPassCurve();

    if (row == kAllRows) {
        for (int b = 0; b < kBands; ++b)
            CalcPeakCurve(b);
    } else if (isBandRow(row)) {
        CalcPeakCurve(row);
    }
    sumCurves();

    const float oy = float(offsetY());
    m_polyCurve.resize(kPoints);
    QPointF *curve = m_polyCurve.data();
    for (int i = 0; i < kPoints; ++i) {
        // m_fY and the fill points get the same y as the polygon, so the outline and the fill
        // match.
        float y = GainToYPosF(m_dSum[i], m_nHeight) + oy;
        // A response that is not a number is drawn on the 0 dB line.
        if (!std::isfinite(y))
            y = float(m_nZeroY);
        m_fY[i] = y;
        curve[i] = QPointF(m_fX[i], y);
        m_ptFill[i + 1].setY(y);
    }
}

void EQFilter::sumCurves()
{
    // Flat bands are exactly zero and left out. The points go in blocks that
    // stay in registers while every band is added: a pass per band through
    // the sum costs more than the additions themselves.
    int active[kBands];
    int count = 0;
    for (int b = 0; b < kBands; ++b) {
        if (!m_bBandFlat[b])
            active[count++] = b;
    }
    constexpr int kBlock = 8;
    int i0 = 0;
    // 241 points make 30 blocks of 8, and the tail loop below sums the one point left over.
    for (; i0 + kBlock <= kPoints; i0 += kBlock) {
        double acc[kBlock];
        for (int j = 0; j < kBlock; ++j)
            acc[j] = m_dHP[i0 + j] + m_dLP[i0 + j];
        for (int k = 0; k < count; ++k) {
            const double *band = m_dBand[active[k]] + i0;
            for (int j = 0; j < kBlock; ++j)
                acc[j] += band[j];
        }
        for (int j = 0; j < kBlock; ++j)
            m_dSum[i0 + j] = acc[j];
    }
    for (int i = i0; i < kPoints; ++i) {
        double acc = m_dHP[i] + m_dLP[i];
        for (int k = 0; k < count; ++k)
            acc += m_dBand[active[k]][i];
        m_dSum[i] = acc;
    }
}

void EQFilter::CalcBandRect(int row)
{
    if (!isBandRow(row))
        return;
    const int s = m_nItemSize;
    const int ox = offsetX();
    const int oy = offsetY();

    int x = bandXPos(m_nFreq[row]);
    // The handle may hang at most half its size past the left edge. Its y is kept so the square
    // stays inside the plot height.
    x = std::max(x - s / 2, -s / 2);
    int y = GainToYPos(GainCodeToDB(m_nGain[row]), m_nHeight) - s / 2;
    y = std::max(y, 0);
    if (y + s > m_nHeight)
        y = m_nHeight - s;

    const int left = x + ox;
    const int top = y + oy;
    const int right = x + s + ox;
    const int bottom = y + s + oy;
    // Width and height come out as s + 1, matching the inclusive right and bottom edges used
    // above.
    m_rcItem[row] = QRectF(left, top, right - left + 1, bottom - top + 1);

    QRectF &text = m_rcText[row];
    double tLeft = 0;
    double tRight = 0;
    double tTop = top + kTextDrop;
    double tBottom = bottom + kTextDrop;
    // Three placements: centred on the handle; pinned to the left edge when fewer than 60 pixels
    // remain left of it; right-aligned at 160 wide when 80 pixels do not fit to its right.
    if (right + kTextHalfSpan <= m_nWidth + ox) {
        if (left - kTextLeftGuard < ox) {
            tLeft = ox;
            tRight = (right - left) + kTextLeftEdgeRight;
        } else {
            tLeft = left - kTextHalfSpan;
            tRight = right + kTextHalfSpan;
        }
    } else {
        tRight = m_nWidth + ox;
        tLeft = tRight - kTextSpan;
    }
    // Near the bottom edge the box moves above the handle.
    if (bottom >= m_nHeight - kTextFlipMargin) {
        tTop = top - kTextDrop;
        tBottom = bottom - kTextDrop;
    }
    text = QRectF(QPointF(tLeft, tTop), QPointF(tRight, tBottom));

    // Runs after m_rcItem is set, because the markers are placed from it.
    CalcBWMarkRect(row);
}

void EQFilter::CalcBWMarkRect(int row)
{
    if (!isBandRow(row))
        return;
    const double scale = g_fUIScale;
    const int t = m_nMarkSize;
    const QRectF &item = m_rcItem[row];
    double cy = item.top() + item.height() / 2.0;
    // A boost puts the markers below the handle centre and a cut puts them above it, since widget
    // y grows downward.
    cy += GainCodeToDB(m_nGain[row]) >= 0 ? kMarkDrop : -kMarkDrop;

    // The bandwidth index maps to octaves as index * 0.01 + 0.05, the inverse of SetBandwidth. For
    // example, index 95 is 1.0 octave, so m = sqrt 2 and a 1000 Hz band gets edges near 1414 and
    // 707 Hz.
    const double halfOctaves = (boundBWIndex(m_nBW[row]) * 0.01 + 0.05) / 2.0;
    const double m = std::pow(2.0, halfOctaves);
    const int freq = m_nFreq[row];
    const double ox = offsetX();

    const int top = int(cy - t / 2);
    const int bottom = int(cy + t / 2);

    const int xr = FreqToXPos(int(freq * m), m_nWidth);
    const int rightLeft = int(xr + ox + kMarkGap * scale) - t / 2;
    m_rcBWRight[row] = QRect(QPoint(rightLeft, top), QPoint(rightLeft + t, bottom));

    const int xl = FreqToXPos(freq / m, m_nWidth);
    const int leftRight = int(xl + ox - kMarkGap * scale) + t / 2;
    m_rcBWLeft[row] = QRect(QPoint(leftRight - t, top), QPoint(leftRight, bottom));
}

void EQFilter::CalcCrossRect()
{
    const int ox = offsetX();
    const int oy = offsetY();

    int hx = crossXPos(m_nHiFreq) - kCrossHalf;
    hx = std::max(hx, -kCrossHalf);
    // Keeps the high-pass handle's left edge no further right than half a handle before the plot
    // width.
    if (hx + 2 * kCrossHalf > m_nWidth + kCrossHalf)
        hx = m_nWidth - kCrossHalf;
    const int hy = GainToYPos(kHighPassHandleDB, m_nHeight);
    m_rcHP = QRectF(hx + ox, hy + oy, kCrossSize, kCrossSize);

    const int lx = crossXPos(m_nLoFreq);
    const int ly = GainToYPos(kLowPassHandleDB, m_nHeight);
    m_rcLP = QRectF(lx - kCrossHalf + ox, ly + oy, kCrossSize, kCrossSize);

    // The handles are copied into m_rcItem before the text boxes are placed, because
    // calcCrossTextRect reads them from there.
    m_rcItem[kHighPassRow] = m_rcHP;
    m_rcItem[kLowPassRow] = m_rcLP;
    calcCrossTextRect(kHighPassRow, kHighPassTextDrop);
    calcCrossTextRect(kLowPassRow, kLowPassTextDrop);
}

void EQFilter::calcCrossTextRect(int row, int bottomMargin)
{
    const double s = g_fUIScale;
    const QRectF &handle = m_rcItem[row];
    const double plotRight = m_nWidth + offsetX();
    double left = handle.left();
    double right = handle.right() + kCrossTextSpan * s;
    // A box that would pass the plot's right edge is right-aligned there with a fixed, scaled
    // width instead.
    if (right > plotRight) {
        right = plotRight;
        left = right - kCrossTextEdgeSpan * s;
    }
    const double top = handle.top() - kCrossTextRise * s;
    const double bottom = handle.bottom() + bottomMargin * s;
    m_rcText[row] = QRectF(QPointF(left, top), QPointF(right, bottom));
}

QString EQFilter::GetItemText(int row)
{
    // Read again each time so a language switch reaches the info text.
    m_strOff = tr("关闭");
    // The crossover text reads the live record, not the working copy, and bounds the frequency the
    // same way the curves do.
    const HLPData &hlp = liveRecord(m_nChannel).hlp;
    const auto crossText = [this](int slope, int hz) {
        return slope == kSlopeOff ? m_strOff : QString::number(boundFreq(hz)) + "Hz";
    };
    if (row == kHighPassRow)
        return crossText(hlp.nHiOct, hlp.nHiFreq);
    if (row == kLowPassRow)
        return crossText(hlp.nLoOct, hlp.nLoFreq);
    if (!isBandRow(row))
        return QString();
    return QString::number(m_nFreq[row]) + "Hz  "
        + QString::number(g_dQTable[boundBWIndex(m_nBW[row])], 'f', 3) + "Q  "
        + QString::number(GainCodeToDB(m_nGain[row]), 'f', 1) + "dB";
}

void EQFilter::SetGrabOffset(int x, int y, int row)
{
    if (!isBandRow(row) && !isCrossRow(row))
        return;
    const QRectF &r = m_rcItem[row];
    const int left = int(r.left());
    const int top = int(r.top());
    const int right = int(r.left() + r.width());
    const int bottom = int(r.top() + r.height());
    // The grab offset keeps the pointer's spot on the handle during a drag. Setting the last drag
    // x to the handle centre means a press without horizontal motion does not move the frequency.
    const int cx = (left + right) / 2;
    const int cy = (top + bottom) / 2;
    m_nGrabDX = x - cx;
    m_nGrabDY = y - cy;
    m_nLastDragX = cx - offsetX();
}

bool EQFilter::pointerMovedTo(int px)
{
    const bool moved = px != m_nLastDragX;
    m_nLastDragX = px;
    return moved;
}

bool EQFilter::MoveBand(int x, int y, int row)
{
    if (!isBandRow(row))
        return false;
    // The pointer's point in plot coordinates, kept inside the plot on both axes.
    const int px = qBound(0, x - m_nGrabDX - offsetX(), m_nWidth);
    const int py = qBound(0, y - m_nGrabDY - offsetY(), m_nHeight);
    const int oldFreq = m_nFreq[row];
    const double oldDB = GainCodeToDB(m_nGain[row]);

    const bool moved = pointerMovedTo(px);
    const int newFreq = (!m_bFixFreq && moved) ? XPosToFreq(px, m_nWidth) : oldFreq;
    // Whole decibels, so that a drag can land exactly on 0 dB.
    const int maxDB = int(kMaxGainDB);
    const int gainDB = qBound(-maxDB, int(YPosToGain(py, m_nHeight)), maxDB);
    m_bEQEnable = 0;

    // With no change in frequency or whole-dB gain, nothing is written. At the top row (py 0) the
    // edit always goes through.
    if (newFreq == oldFreq && py > 0 && int(oldDB) == gainDB)
        return false;

    OutputData &rec = liveRecord(m_nChannel);
    EQData &band = rec.eq[row];
    // An all-pass band keeps its gain code. delta then compares the working gain with the record,
    // and followers receive only that difference.
    if (band.nType != EQ_TYPE_ALLPASS)
        m_nGain[row] = gainCodeOfDB(gainDB);
    m_nFreq[row] = newFreq;
    const bool freqChanged = newFreq != oldFreq;
    if (freqChanged)
        moveBandFrequency(band, row, newFreq);
    const int delta = m_nGain[row] - band.nGain;
    band.nGain = std::uint16_t(m_nGain[row]);

    for (int k = 0; k < kOutputChannels; ++k) {
        if (!IsLinkFollower(k, m_nChannel))
            continue;
        EQData &follower = liveRecord(k).eq[row];
        // An all-pass band holds its default gain; a delta would break that.
        if (delta != 0 && follower.nType != EQ_TYPE_ALLPASS)
            follower.nGain = std::uint16_t(qBound<int>(kBandGainMin, follower.nGain + delta, kBandGainMax));
        if (freqChanged)
            moveBandFrequency(follower, row, newFreq);
    }

    CalcBandRect(row);
    UpdateCurves(row);
    return true;
}

bool EQFilter::MoveCross(int x, int /*y*/, int limit, int row)
{
    if (!isCrossRow(row))
        return false;
    // Only the right side is clamped here; the left side comes from the bound and the skipped-move
    // checks below.
    const int px = std::min(x - m_nGrabDX - offsetX(), m_nWidth);
    if (!pointerMovedTo(px))
        return false;
    const int current = row == kHighPassRow ? m_nHiFreq : m_nLoFreq;
    const int f = XPosToFreq(px, m_nWidth);
    if (f == current)
        return false;
    const int bound = boundFreq(limit);
    // The high-pass never goes above limit and the low-pass never goes below it, with limit itself
    // held inside the frequency range.
    const int next = row == kHighPassRow ? std::min(f, bound) : std::max(f, bound);
    if (next == current)
        return false;
    if (row == kHighPassRow)
        m_nHiFreq = next;
    else
        m_nLoFreq = next;
    CalcCrossRect();
    UpdateCurves(row);
    // The record is written last, after the working frequency, rectangles and curves agree.
    SaveCross(row);
    return true;
}

void EQFilter::SaveCross(int row)
{
    if (!isCrossRow(row))
        return;
    const bool high = row == kHighPassRow;
    HLPData &own = liveRecord(m_nChannel).hlp;
    const int hz = high ? m_nHiFreq : m_nLoFreq;
    // Followers shift by the same Hz difference through LimitCrossFreq. For example, moving from
    // 1000 to 1200 Hz passes 700 for a follower at 500 Hz.
    const int delta = hz - HLPFreq(own, high);
    HLPFreq(own, high) = std::uint16_t(hz);
    for (int k = 0; k < kOutputChannels; ++k) {
        if (!IsLinkFollower(k, m_nChannel))
            continue;
        HLPData &hlp = liveRecord(k).hlp;
        HLPFreq(hlp, high) = std::uint16_t(LimitCrossFreq(hlp, high, HLPFreq(hlp, high) + delta));
    }
}

bool EQFilter::MoveBandwidth(int x, int /*y*/, int row)
{
    if (!isBandRow(row) || (!m_bDragBWLeft && !m_bDragBWRight))
        return false;
    const double fx = XPosToFreq(x - offsetX(), m_nWidth);
    const double centre = m_nFreq[row];
    // The ratio from centre to the dragged marker is half the width, so 2 log2 gives octaves. For
    // example, a right marker at 1414 Hz on a 1000 Hz band gives 1.0 octave.
    const double ratio = m_bDragBWLeft ? centre / fx : fx / centre;
    SetBandwidth(row, 2.0 * std::log10(ratio) / std::log10(2.0));
    return true;
}

void EQFilter::SetBandwidth(int row, double octaves)
{
    if (!isBandRow(row))
        return;
    constexpr double kMinOctaves = 0.05;
    constexpr double kMaxOctaves = 3.0;
    constexpr double kOctavesPerIndex = 0.01;
    int index = 0;
    if (octaves > kMaxOctaves)
        index = kBWIndexMax;
    else if (octaves >= kMinOctaves)   // also turns NaN into index 0
        index = int((octaves - kMinOctaves) / kOctavesPerIndex + 0.05);
    index = boundBWIndex(index);
    m_nBW[row] = index;

    const int defaultFreq = defaultRecord(m_nChannel).eq[kLastBand].nFreq;
    EQData &band = liveRecord(m_nChannel).eq[row];
    // A bandwidth edit ends the all-pass of the last band at its default place.
    if (row == kLastBand && band.nType == EQ_TYPE_ALLPASS) {
        band.nType = EQ_TYPE_PEAK;
        band.nFreq = std::uint16_t(defaultFreq);
        m_nFreq[row] = boundFreq(defaultFreq);
    }
    band.nBW = std::uint16_t(index);

    for (int k = 0; k < kOutputChannels; ++k) {
        if (!IsLinkFollower(k, m_nChannel))
            continue;
        EQData &follower = liveRecord(k).eq[row];
        // A follower's all-pass last band becomes peaking only while the output phase link
        // function is on; otherwise only its bandwidth changes.
        if (row == kLastBand && follower.nType == EQ_TYPE_ALLPASS && g_bLinkFunc[kLinkFuncOutputPhase]) {
            follower.nType = EQ_TYPE_PEAK;
            follower.nFreq = std::uint16_t(defaultFreq);
        }
        follower.nBW = std::uint16_t(index);
    }

    CalcBWMarkRect(row);
    UpdateCurves(row);
}

void EQFilter::ResetEQ()
{
    const auto resetChannel = [](int ch) {
        OutputData &rec = liveRecord(ch);
        const OutputData &def = defaultRecord(ch);
        for (int b = 0; b < kBands; ++b) {
            rec.eq[b].nFreq = def.eq[b].nFreq;
            rec.eq[b].nBW = def.eq[b].nBW;
            rec.eq[b].nGain = def.eq[b].nGain;
            // Both bypass groups get the default gains too, so a later SetEQEnable(true) restores
            // defaults rather than the gains from before the reset. Band types are not reset.
            g_EQBypassGroup.output[ch].eq[b].nGain = def.eq[b].nGain;
            g_BypassGroup.output[ch].eq[b].nGain = def.eq[b].nGain;
        }
    };
    resetChannel(m_nChannel);
    for (int k = 0; k < kOutputChannels; ++k) {
        if (IsLinkFollower(k, m_nChannel))
            resetChannel(k);
    }
    // Reloads everything, because frequencies, bandwidths and gains may all have changed.
    ReloadChannel();
}

void EQFilter::SetEQEnable(bool on)
{
    m_bEQEnable = on;
    const auto bypassChannel = [](int ch) {
        OutputData &rec = liveRecord(ch);
        for (int b = 0; b < kBands; ++b) {
            // Switching off saves the live gains in both bypass groups and writes the defaults
            // live. Switching on restores from g_EQBypassGroup only.
            g_BypassGroup.output[ch].eq[b].nGain = rec.eq[b].nGain;
            g_EQBypassGroup.output[ch].eq[b].nGain = rec.eq[b].nGain;
            rec.eq[b].nGain = defaultRecord(ch).eq[b].nGain;
        }
    };
    const auto restoreChannel = [](int ch) {
        OutputData &rec = liveRecord(ch);
        for (int b = 0; b < kBands; ++b)
            rec.eq[b].nGain = g_EQBypassGroup.output[ch].eq[b].nGain;
    };
    for (int k = 0; k < kOutputChannels; ++k) {
        if (k != m_nChannel && !IsLinkFollower(k, m_nChannel))
            continue;
        if (on)
            restoreChannel(k);
        else
            bypassChannel(k);
    }
    // Only gains change here, so the working frequencies and bandwidths stay as they are.
    for (int b = 0; b < kBands; ++b)
        m_nGain[b] = liveRecord(m_nChannel).eq[b].nGain;
    updateAllGeometry();
    UpdateCurves(kAllRows);
}

void EQFilter::SetFixedFreq(bool on, bool reset)
{
    // While on, MoveBand keeps the frequency and only the gain follows the drag.
    m_bFixFreq = on;
    if (reset)
        ResetEQ();
}
