/*
 * Checks EQFilter's response curves and graph edits against independent arithmetic on the shared
 * image g_CurGroup. Each case starts from reset parameter memory, writes bands and crossover
 * fields into the image, and builds a filter over a fixed 900 × 240 plot through makeFilter. It
 * then reads the filter's arrays: per-band dB, high- and low-pass dB, their sum, pixel positions
 * and handle rectangles. Curves are compared with analog prototypes at the bilinear-prewarped
 * frequency and with pinned table values. Edits call SetGrabOffset before MoveBand or MoveCross,
 * and linked channels are set up through g_nLinkGroup.
 */
#include "model/Model.h"
#include "pages/output/CrossoverDesign.h"
#include "pages/output/EQFilter.h"

#include <QtTest>

#include <cmath>
#include <complex>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>

namespace {

using Complex = std::complex<double>;

// A 900 x 240 plot: 300 pixels per decade, 10 pixels per dB.
const QRect kPlot(QPoint(40, 10), QPoint(939, 249));
// kWidth and kHeight are kPlot's size: a QRect from (40, 10) to (939, 249) spans 900 × 240 pixels.
// So 20 Hz sits at x 40 and 20 kHz at x 940, three decades apart.
constexpr int kWidth = 900;
constexpr int kHeight = 240;
constexpr int kOffsetX = 40;
constexpr int kOffsetY = 10;
// The tolerance for curve comparisons in dB; the table check uses its own tighter 1e-4.
constexpr double kTolDB = 1e-3;
constexpr int kLast = EQFilter::kBands - 1;

EQData &band(int ch, int b)
{
    return g_CurGroup.output[ch].eq[b];
}

HLPData &crossover(int ch)
{
    return g_CurGroup.output[ch].hlp;
}

void setCrossover(int ch, int hiFreq, int hiType, int hiOct, int loFreq, int loType, int loOct)
{
    HLPData &h = crossover(ch);
    h.nHiFreq = std::uint16_t(hiFreq);
    h.nHiType = std::uint8_t(hiType);
    h.nHiOct = std::uint8_t(hiOct);
    h.nLoFreq = std::uint16_t(loFreq);
    h.nLoType = std::uint8_t(loType);
    h.nLoOct = std::uint8_t(loOct);
}

void switchCrossoverOff(int ch)
{
    // Puts the high-pass at 20 Hz and the low-pass at 20 kHz, both with kSlopeOff, so neither
    // curve contributes.
    setCrossover(ch, 20, 0, kSlopeOff, 20000, 0, kSlopeOff);
}

void linkChannels(std::initializer_list<int> channels, int group)
{
    // Channel ch's link group is stored at g_nLinkGroup[ch + 1].
    for (int ch : channels)
        g_nLinkGroup[ch + 1] = group;
}

// The pointer y that stands for a gain in dB on this plot.
int yOfDB(double dB)
{
    // Maps +12 dB to the top and −12 dB to the bottom, at 10 pixels a dB. For example, 5.3 dB
    // gives 10 + lround(6.7 × 10) = 77, and 0 dB gives 130, the zero line.
    return kOffsetY + int(std::lround((12.0 - dB) * kHeight / 24.0));
}

// The handle centre the way the drag measures it.
QPoint centreOf(const QRectF &r)
{
    const int left = int(r.left());
    const int top = int(r.top());
    return QPoint((left + int(r.left() + r.width())) / 2, (top + int(r.top() + r.height())) / 2);
}

double toDB(Complex h)
{
    // A magnitude of zero gives minus infinity.
    return 20.0 * std::log10(std::abs(h));
}

// Analog frequency variable of grid point i for a digital section whose
// corner is w0: the bilinear transform's prewarped frequency.
Complex prewarped(int i, double w0)
{
    // Dividing by tan(w0/2) places the corner at p = j, so the prototypes work in normalised
    // frequency.
    return Complex(0.0, std::tan(EQFilter::GridW(i) / 2.0) / std::tan(w0 / 2.0));
}

Complex crossoverPrototype(const CrossoverDesign::Section &s, bool highPass, Complex p)
{
    // Builds one analog section from the design's coefficients. A first-order section scales p by
    // c, a biquad uses c as the damping in p² + 2cp + 1, and a Bessel section takes b and c as the
    // p and p² coefficients of its denominator. An unknown shape counts as 1, that is 0 dB.
    switch (s.shape) {
    case CrossoverDesign::Shape::FirstOrder:
        return highPass ? p / (p + s.c) : 1.0 / (1.0 + s.c * p);
    case CrossoverDesign::Shape::Biquad: {
        const Complex den = p * p + 2.0 * s.c * p + 1.0;
        return highPass ? p * p / den : 1.0 / den;
    }
    case CrossoverDesign::Shape::Bessel:
        return 1.0 / (1.0 + s.b * p + s.c * p * p);
    }
    return 1.0;
}

Complex peakingPrototype(double gainDB, double q, Complex p)
{
    // With A = 10^(dB/40), the p² + 1 terms cancel at p = j and |H| = A², and 40·log10 A = dB. So
    // the band reaches its own gain at its centre.
    const double a = std::pow(10.0, gainDB / 40.0);
    return (p * p + p * (a / q) + 1.0) / (p * p + p / (a * q) + 1.0);
}

} // namespace

// The filter arithmetic and the graph's edits, on the live image. Every case
// starts from a freshly reset image without links.
class TestEQFilter : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void crossoverMatchesPrototype_data();
    void crossoverMatchesPrototype();
    void crossoverTableValues_data();
    void crossoverTableValues();
    void crossoverOff_data();
    void crossoverOff();
    void peakingMatchesPrototype_data();
    void peakingMatchesPrototype();
    void flatBandIsExactlyZero_data();
    void flatBandIsExactlyZero();
    void allPassBandDrawnAtDefault();
    void sumAndCurvePoints();
    void nonFiniteSumOnZeroLine();
    void dragRecomputesOnlyItsRow();
    void gridLookupMatchesModel();

    void curveEnds();
    void bandHandle_data();
    void bandHandle();
    void crossHandles();
    void bandwidthMarkers();
    void itemText();

    void moveBand_data();
    void moveBand();
    void moveBandLinked();
    void moveLastBandAllPass();
    void moveCrossLimits_data();
    void moveCrossLimits();
    void moveCrossSamePixel();
    void saveCrossLinked_data();
    void saveCrossLinked();
    void setBandwidth_data();
    void setBandwidth();
    void moveBandwidthMarkers_data();
    void moveBandwidthMarkers();
    void bandwidthEndsAllPass();
    void resetEQ();
    void bypassAllRoundTrip();

    void outOfTableValuesStayBounded();
    void emptyPlot();

private:
    std::unique_ptr<EQFilter> makeFilter(int channel = 0);
};

void TestEQFilter::init()
{
    // Every case starts from reset parameter memory, a gain step of one code and all link
    // functions off, so channels are linked only where a case sets a group.
    InitParamMemory();
    g_nEQGainStep = 1;
    for (bool &f : g_bLinkFunc)
        f = false;
}

std::unique_ptr<EQFilter> TestEQFilter::makeFilter(int channel)
{
    // Fixed frequency is off before InitFilter, so a drag may move a band's frequency unless a
    // case turns it on afterwards.
    auto f = std::make_unique<EQFilter>();
    f->m_bFixFreq = false;
    f->InitFilter(kPlot, channel, kEQKindOutput);
    return f;
}

void TestEQFilter::crossoverMatchesPrototype_data()
{
    // Covers two directions, three types and every slope index. Index s is named (s + 1) × 6
    // dB/oct, and its design must have order s + 1.
    QTest::addColumn<bool>("highPass");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("slope");
    const char *typeNames[] = { "Linkwitz-Riley", "Butterworth", "Bessel" };
    for (int hp = 1; hp >= 0; --hp) {
        for (int type = 0; type <= 2; ++type) {
            for (int slope = 0; slope < CrossoverDesign::kSlopeCount; ++slope) {
                const QByteArray name = QByteArray(hp ? "high-pass " : "low-pass ") + typeNames[type] + ' '
                    + QByteArray::number((slope + 1) * 6) + " dB/oct";
                QTest::newRow(name.constData()) << bool(hp) << type << slope;
            }
        }
    }
}

// Each cascade against the product of its analog prototypes, built from the
// same coefficients and evaluated at the prewarped frequency.
void TestEQFilter::crossoverMatchesPrototype()
{
    QFETCH(bool, highPass);
    QFETCH(int, type);
    QFETCH(int, slope);

    // For each corner, the other direction is parked off and its curve must compare equal to 0 at
    // every point. The expected dB is the sum over the sections, which is the dB of their product.
    // worstAt stays −1 when no point differs at all, hence the qMax in the message.
    const CrossoverDesign design = CrossoverDesign::lookup(highPass, type, slope);
    QCOMPARE(design.order(), slope + 1);

    for (int corner : { 100, 1000, 8000 }) {
        if (highPass)
            setCrossover(0, corner, type, slope, 20000, 0, kSlopeOff);
        else
            setCrossover(0, 20, 0, kSlopeOff, corner, type, slope);
        auto f = makeFilter();
        const double *curve = highPass ? f->m_dHP : f->m_dLP;
        const double *other = highPass ? f->m_dLP : f->m_dHP;
        // The design's divisor scales the set corner before it becomes the digital w0.
        const double w0 = CrossoverDesign::cornerW0(corner / design.divisor());

        double worst = 0.0;
        int worstAt = -1;
        for (int i = 0; i < EQFilter::kPoints; ++i) {
            const Complex p = prewarped(i, w0);
            double expected = 0.0;
            for (int k = 0; k < design.sectionCount(); ++k)
                expected += toDB(crossoverPrototype(design.section(k), highPass, p));
            const double err = std::abs(curve[i] - expected);
            if (err > worst) {
                worst = err;
                worstAt = i;
            }
            QCOMPARE(other[i], 0.0);
        }
        QVERIFY2(worst < kTolDB, qPrintable(QString("corner %1 Hz: %2 dB off at %3 Hz")
                                                .arg(corner).arg(worst).arg(g_dFreqTable[qMax(0, worstAt)])));
    }
}

void TestEQFilter::crossoverTableValues_data()
{
    QTest::addColumn<bool>("highPass");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("slope");
    QTest::addColumn<double>("db0");
    QTest::addColumn<double>("db1");
    QTest::addColumn<double>("db2");
    QTest::addColumn<double>("db3");
    // A 1 kHz corner, written down once from the device's coefficient and
    // divisor tables evaluated on the grid: high-pass at 250, 500, 1000 and
    // 1414 Hz, low-pass at 707, 1000, 2000 and 4000 Hz.
    QTest::newRow("high-pass Linkwitz-Riley 6 dB/oct") << true << 0 << 0 << -12.30723 << -6.99156 << -3.01030 << -1.76032;
    QTest::newRow("high-pass Linkwitz-Riley 12 dB/oct") << true << 0 << 1 << -24.61445 << -13.98312 << -6.02060 << -3.52063;
    QTest::newRow("high-pass Linkwitz-Riley 18 dB/oct") << true << 0 << 2 << -36.40795 << -19.28378 << -5.98513 << -2.70036;
    QTest::newRow("high-pass Linkwitz-Riley 24 dB/oct") << true << 0 << 3 << -48.20146 << -24.58445 << -5.94967 << -1.88008;
    QTest::newRow("high-pass Linkwitz-Riley 30 dB/oct") << true << 0 << 4 << -60.26393 << -30.60930 << -6.74717 << -1.92115;
    QTest::newRow("high-pass Linkwitz-Riley 36 dB/oct") << true << 0 << 5 << -72.26676 << -36.27201 << -6.02060 << -1.02186;
    QTest::newRow("high-pass Linkwitz-Riley 42 dB/oct") << true << 0 << 6 << -84.33108 << -42.35706 << -6.65270 << -1.09219;
    QTest::newRow("high-pass Linkwitz-Riley 48 dB/oct") << true << 0 << 7 << -96.34339 << -48.15157 << -5.62006 << -0.32533;
    QTest::newRow("high-pass Butterworth 6 dB/oct") << true << 1 << 0 << -9.51350 << -4.74915 << -1.74912 << -0.96167;
    QTest::newRow("high-pass Butterworth 12 dB/oct") << true << 1 << 1 << -24.10073 << -12.29222 << -2.97483 << -0.94004;
    QTest::newRow("high-pass Butterworth 18 dB/oct") << true << 1 << 2 << -36.13338 << -18.13601 << -3.01030 << -0.51093;
    QTest::newRow("high-pass Butterworth 24 dB/oct") << true << 1 << 3 << -48.17935 << -24.11549 << -3.00670 << -0.26734;
    QTest::newRow("high-pass Butterworth 30 dB/oct") << true << 1 << 4 << -60.21597 << -30.10258 << -2.97227 << -0.10575;
    QTest::newRow("high-pass Butterworth 36 dB/oct") << true << 1 << 5 << -72.25215 << -36.09824 << -2.94362 << -0.00688;
    QTest::newRow("high-pass Butterworth 42 dB/oct") << true << 1 << 6 << -84.32541 << -42.21460 << -3.09760 << -0.11392;
    QTest::newRow("high-pass Butterworth 48 dB/oct") << true << 1 << 7 << -96.35540 << -48.19256 << -3.03592 << -0.03241;
    QTest::newRow("high-pass Bessel 6 dB/oct") << true << 2 << 0 << -7.73402 << -3.48990 << -1.16679 << -0.62222;
    QTest::newRow("high-pass Bessel 12 dB/oct") << true << 2 << 1 << -19.99344 << -8.54067 << -1.38661 << -0.37995;
    QTest::newRow("high-pass Bessel 18 dB/oct") << true << 2 << 2 << -27.96633 << -12.28845 << -2.83310 << -1.19135;
    QTest::newRow("high-pass Bessel 24 dB/oct") << true << 2 << 3 << -34.85698 << -13.75603 << -2.84022 << -1.28923;
    QTest::newRow("high-pass Bessel 30 dB/oct") << true << 2 << 4 << -43.81044 << -17.38176 << -2.93502 << -1.18190;
    QTest::newRow("high-pass Bessel 36 dB/oct") << true << 2 << 5 << -50.26726 << -18.23519 << -3.19054 << -1.45027;
    QTest::newRow("high-pass Bessel 42 dB/oct") << true << 2 << 6 << -54.97590 << -18.61189 << -2.54239 << -1.06788;
    QTest::newRow("high-pass Bessel 48 dB/oct") << true << 2 << 7 << -61.70740 << -19.44863 << -3.02611 << -1.39216;
    QTest::newRow("low-pass Linkwitz-Riley 6 dB/oct") << false << 0 << 0 << -1.75996 << -3.01030 << -6.99715 << -12.34846;
    QTest::newRow("low-pass Linkwitz-Riley 12 dB/oct") << false << 0 << 1 << -3.51992 << -6.02060 << -13.99430 << -24.69693;
    QTest::newRow("low-pass Linkwitz-Riley 18 dB/oct") << false << 0 << 2 << -2.69957 << -5.98513 << -19.30255 << -36.53650;
    QTest::newRow("low-pass Linkwitz-Riley 24 dB/oct") << false << 0 << 3 << -1.87923 << -5.94966 << -24.61080 << -48.37607;
    QTest::newRow("low-pass Linkwitz-Riley 30 dB/oct") << false << 0 << 4 << -1.92023 << -6.74717 << -30.64270 << -60.48225;
    QTest::newRow("low-pass Linkwitz-Riley 36 dB/oct") << false << 0 << 5 << -1.02114 << -6.02060 << -36.31329 << -72.52950;
    QTest::newRow("low-pass Linkwitz-Riley 42 dB/oct") << false << 0 << 6 << -1.09146 << -6.65270 << -42.40528 << -84.63741;
    QTest::newRow("low-pass Linkwitz-Riley 48 dB/oct") << false << 0 << 7 << -0.32490 << -5.62005 << -48.20741 << -96.69390;
    QTest::newRow("low-pass Butterworth 6 dB/oct") << false << 1 << 0 << -1.75996 << -3.01030 << -6.99715 << -12.34846;
    QTest::newRow("low-pass Butterworth 12 dB/oct") << false << 1 << 1 << -0.93962 << -2.97483 << -12.30540 << -24.18803;
    QTest::newRow("low-pass Butterworth 18 dB/oct") << false << 1 << 2 << -0.51057 << -3.01030 << -18.15664 << -36.26475;
    QTest::newRow("low-pass Butterworth 24 dB/oct") << false << 1 << 3 << -0.26710 << -3.00670 << -24.14333 << -48.35452;
    QTest::newRow("low-pass Butterworth 30 dB/oct") << false << 1 << 4 << -0.10559 << -2.97227 << -30.13750 << -60.43501;
    QTest::newRow("low-pass Butterworth 36 dB/oct") << false << 1 << 5 << -0.00679 << -2.94362 << -36.14019 << -72.51506;
    QTest::newRow("low-pass Butterworth 42 dB/oct") << false << 1 << 6 << -0.11385 << -3.09759 << -42.26344 << -84.63185;
    QTest::newRow("low-pass Butterworth 48 dB/oct") << false << 1 << 7 << -0.03237 << -3.03592 << -48.24843 << -96.70577;
    QTest::newRow("low-pass Bessel 6 dB/oct") << false << 2 << 0 << -1.75996 << -3.01030 << -6.99715 << -12.34846;
    QTest::newRow("low-pass Bessel 12 dB/oct") << false << 2 << 1 << -1.47473 << -3.01129 << -9.83176 << -20.45221;
    QTest::newRow("low-pass Bessel 18 dB/oct") << false << 2 << 2 << -1.42316 << -3.01189 << -12.02590 << -27.98462;
    QTest::newRow("low-pass Bessel 24 dB/oct") << false << 2 << 3 << -1.39612 << -2.96160 << -13.45022 << -34.67854;
    QTest::newRow("low-pass Bessel 30 dB/oct") << false << 2 << 4 << -1.45783 << -3.01068 << -14.09357 << -40.23768;
    QTest::newRow("low-pass Bessel 36 dB/oct") << false << 2 << 5 << -1.47039 << -3.01059 << -14.20674 << -44.94362;
    QTest::newRow("low-pass Bessel 42 dB/oct") << false << 2 << 6 << -1.47740 << -3.00978 << -14.01327 << -48.87956;
    QTest::newRow("low-pass Bessel 48 dB/oct") << false << 2 << 7 << -1.48335 << -3.01230 << -13.72129 << -52.18979;
}

// The prototype check above takes the coefficients and divisors from the
// design itself; these values pin the tables, so a wrong entry shows here.
void TestEQFilter::crossoverTableValues()
{
    QFETCH(bool, highPass);
    QFETCH(int, type);
    QFETCH(int, slope);
    QFETCH(double, db0);
    QFETCH(double, db1);
    QFETCH(double, db2);
    QFETCH(double, db3);
    constexpr double kTableTolDB = 1e-4;
    // The grid has 24 points per octave, with 1 kHz at index 136. So 88, 112 and 148 are 250, 500
    // and 1414 Hz, and 124, 160 and 184 are 707, 2000 and 4000 Hz.
    const int highPassPoints[] = { 88, 112, 136, 148 };
    const int lowPassPoints[] = { 124, 136, 160, 184 };
    const double expected[] = { db0, db1, db2, db3 };

    if (highPass)
        setCrossover(0, 1000, type, slope, 20000, 0, kSlopeOff);
    else
        setCrossover(0, 20, 0, kSlopeOff, 1000, type, slope);
    auto f = makeFilter();
    const double *curve = highPass ? f->m_dHP : f->m_dLP;
    for (int k = 0; k < 4; ++k) {
        const int i = highPass ? highPassPoints[k] : lowPassPoints[k];
        QVERIFY2(std::abs(curve[i] - expected[k]) < kTableTolDB,
                 qPrintable(QString("%1 Hz: %2 dB, expected %3").arg(g_dFreqTable[i]).arg(curve[i]).arg(expected[k])));
    }
}

void TestEQFilter::crossoverOff_data()
{
    QTest::addColumn<int>("hiFreq");
    QTest::addColumn<int>("hiType");
    QTest::addColumn<int>("hiOct");
    QTest::addColumn<int>("loFreq");
    QTest::addColumn<int>("loType");
    QTest::addColumn<int>("loOct");
    // The first row is off by corner position alone, despite slope 7. The next rows are off by a
    // slope index of 8 or more, or by a type past 2. The last is off by corners at or beyond the
    // plot's ends.
    QTest::newRow("high-pass at 20 Hz, low-pass at 20 kHz") << 20 << 1 << 7 << 20000 << 1 << 7;
    QTest::newRow("both slopes off") << 1000 << 0 << 8 << 2000 << 0 << 8;
    QTest::newRow("slope above off") << 1000 << 0 << 9 << 2000 << 0 << 200;
    QTest::newRow("unknown type") << 1000 << 3 << 3 << 2000 << 255 << 3;
    QTest::newRow("below 20 Hz reads as 20") << 0 << 1 << 3 << 30000 << 1 << 3;
}

void TestEQFilter::crossoverOff()
{
    QFETCH(int, hiFreq);
    QFETCH(int, hiType);
    QFETCH(int, hiOct);
    QFETCH(int, loFreq);
    QFETCH(int, loType);
    QFETCH(int, loOct);
    setCrossover(0, hiFreq, hiType, hiOct, loFreq, loType, loOct);
    auto f = makeFilter();
    for (int i = 0; i < EQFilter::kPoints; ++i) {
        QCOMPARE(f->m_dHP[i], 0.0);
        QCOMPARE(f->m_dLP[i], 0.0);
        QCOMPARE(f->m_dSum[i], 0.0);
    }
    // The handles are placed all the same.
    QVERIFY(f->m_rcHP.isValid());
    QVERIFY(f->m_rcLP.isValid());
    // The per-row handle rects are the same rects as m_rcHP and m_rcLP.
    QCOMPARE(f->m_rcItem[EQFilter::kHighPassRow], f->m_rcHP);
    QCOMPARE(f->m_rcItem[EQFilter::kLowPassRow], f->m_rcLP);
}

void TestEQFilter::peakingMatchesPrototype_data()
{
    QTest::addColumn<int>("freq");
    QTest::addColumn<int>("gain");
    QTest::addColumn<int>("bw");
    // Gain codes run 10 a dB around 600 for 0 dB: 660 is +6, 480 is −12, 720 is +12, 635 is +3.5,
    // 599 is −0.1 and 633 is +3.3. Bandwidth index 95 is one octave, 0 the narrowest and 295 the
    // widest.
    QTest::newRow("1 kHz +6 dB, one octave") << 1000 << 660 << 95;
    QTest::newRow("63 Hz -12 dB, narrowest") << 63 << 480 << 0;
    QTest::newRow("16 kHz +12 dB, widest") << 16000 << 720 << 295;
    QTest::newRow("1015 Hz snaps to 1030") << 1015 << 635 << 40;
    QTest::newRow("20 Hz -0.1 dB") << 20 << 599 << 60;
    QTest::newRow("20 kHz +3.3 dB") << 20000 << 633 << 150;
}

// A band against the analog peaking prototype at the prewarped frequency;
// at its (grid-snapped) centre it gives its own gain.
void TestEQFilter::peakingMatchesPrototype()
{
    QFETCH(int, freq);
    QFETCH(int, gain);
    QFETCH(int, bw);
    // The crossovers are off, so the sum must equal row 12 alone. The centre is the grid point
    // FindFreqIndex picks, which is why 1015 Hz is checked at 1030.
    switchCrossoverOff(0);
    const int row = 12;
    band(0, row) = EQData { std::uint16_t(freq), std::uint16_t(gain), std::uint16_t(bw), 0, EQ_TYPE_PEAK };
    auto f = makeFilter();

    const int centre = FindFreqIndex(freq);
    const double f0 = g_dFreqTable[centre];
    const double dB = GainCodeToDB(gain);
    const double w0 = CrossoverDesign::cornerW0(f0);
    for (int i = 0; i < EQFilter::kPoints; ++i) {
        const double expected = toDB(peakingPrototype(dB, g_dQTable[bw], prewarped(i, w0)));
        QVERIFY2(std::abs(f->m_dBand[row][i] - expected) < kTolDB,
                 qPrintable(QString("%1 Hz: %2 vs %3").arg(g_dFreqTable[i]).arg(f->m_dBand[row][i]).arg(expected)));
        QCOMPARE(f->m_dSum[i], f->m_dBand[row][i]);
    }
    QVERIFY(std::abs(f->m_dBand[row][centre] - dB) < kTolDB);
}

void TestEQFilter::flatBandIsExactlyZero_data()
{
    QTest::addColumn<int>("bw");
    // Index 4000 lies past the bandwidth table, yet a flat band must still give 0.
    QTest::newRow("narrowest") << 0;
    QTest::newRow("one octave") << 95;
    QTest::newRow("widest") << 295;
    QTest::newRow("index past the table") << 4000;
}

void TestEQFilter::flatBandIsExactlyZero()
{
    QFETCH(int, bw);
    // The bands keep their reset gain, so every band curve is 0 and every curve y sits on the zero
    // line, whatever the bandwidth.
    switchCrossoverOff(0);
    for (int b = 0; b < EQFilter::kBands; ++b)
        band(0, b).nBW = std::uint16_t(bw);
    auto f = makeFilter();
    for (int b = 0; b < EQFilter::kBands; ++b)
        for (int i = 0; i < EQFilter::kPoints; ++i)
            QCOMPARE(f->m_dBand[b][i], 0.0);
    for (int i = 0; i < EQFilter::kPoints; ++i)
        QCOMPARE(f->m_fY[i], float(f->m_nZeroY));
}

// An all-pass band is drawn as a peaking band at its default frequency with
// its own gain and bandwidth; the record keeps its own frequency.
void TestEQFilter::allPassBandDrawnAtDefault()
{
    switchCrossoverOff(0);
    band(0, kLast) = EQData { 1000, 650, 60, 0, EQ_TYPE_ALLPASS };
    band(0, 3) = EQData { 5000, 630, 60, 0, EQ_TYPE_ALLPASS };
    auto f = makeFilter();

    // The last band is drawn at 20 kHz and band 3 at its default frequency. Gain 650 gives +5 dB
    // at the last grid point, 630 gives +3 dB at band 3's default centre, and the last handle's
    // centre lands on the right edge at x 940.
    QCOMPARE(f->m_nFreq[kLast], 20000);
    QCOMPARE(f->m_nFreq[3], int(g_DefGroup.output[0].eq[3].nFreq));
    QVERIFY(std::abs(f->m_dBand[kLast][EQFilter::kPoints - 1] - 5.0) < kTolDB);
    const int defaultCentre = FindFreqIndex(g_DefGroup.output[0].eq[3].nFreq);
    QVERIFY(std::abs(f->m_dBand[3][defaultCentre] - 3.0) < kTolDB);
    QCOMPARE(centreOf(f->m_rcItem[kLast]).x(), kOffsetX + kWidth);
    QCOMPARE(int(band(0, kLast).nFreq), 1000);
    QCOMPARE(int(band(0, 3).nFreq), 5000);
}

void TestEQFilter::sumAndCurvePoints()
{
    // Sets a high-pass at 100 Hz with slope 3, a low-pass at 5 kHz with slope 1, and three
    // non-flat bands (+6, −3 and +10 dB). Every other band is flat, so the sum must equal these
    // five curves. m_ptFill is offset by one because its first point is the start on the zero
    // line.
    setCrossover(0, 100, 0, 3, 5000, 1, 1);
    band(0, 5).nGain = 660;
    band(0, 20).nGain = 570;
    band(0, 28) = EQData { 12000, 700, 10, 0, EQ_TYPE_PEAK };
    auto f = makeFilter();
    QCOMPARE(f->m_polyCurve.size(), EQFilter::kPoints);
    for (int i = 0; i < EQFilter::kPoints; ++i) {
        const double expected = f->m_dBand[5][i] + f->m_dBand[20][i] + f->m_dBand[28][i] + f->m_dHP[i] + f->m_dLP[i];
        QVERIFY(std::abs(f->m_dSum[i] - expected) < 1e-9);
        QCOMPARE(f->m_fY[i], GainToYPosF(f->m_dSum[i], kHeight) + kOffsetY);
        QCOMPARE(f->m_polyCurve[i], QPointF(f->m_fX[i], f->m_fY[i]));
        QCOMPARE(f->m_ptFill[i + 1], QPointF(f->m_fX[i], f->m_fY[i]));
    }
}

// A gain code far past the editors' range overflows the band's response;
// the curve falls back to the 0 dB line instead of a non-number.
void TestEQFilter::nonFiniteSumOnZeroLine()
{
    switchCrossoverOff(0);
    band(0, 10).nGain = 65535;
    auto f = makeFilter();
    int fallback = 0;
    for (int i = 0; i < EQFilter::kPoints; ++i) {
        QVERIFY(std::isfinite(f->m_fY[i]));
        if (!std::isfinite(f->m_dSum[i])) {
            QCOMPARE(f->m_fY[i], float(f->m_nZeroY));
            ++fallback;
        }
    }
    // At least one point must take the fallback, or the case never reached the overflow.
    QVERIFY(fallback > 0);
}

// A drag step recomputes its own row; the result equals a full reload.
void TestEQFilter::dragRecomputesOnlyItsRow()
{
    setCrossover(0, 200, 1, 3, 8000, 2, 5);
    band(0, 7).nGain = 640;
    auto f = makeFilter();
    // f is edited through its own fields only and recomputed one row at a time. full is then built
    // from an image holding the same two values, and the two must agree point by point.
    f->m_nGain[7] = 560;
    f->m_nLoFreq = 3000;
    f->UpdateCurves(7);
    f->UpdateCurves(EQFilter::kLowPassRow);

    auto full = std::make_unique<EQFilter>();
    band(0, 7).nGain = 560;
    crossover(0).nLoFreq = 3000;
    full->InitFilter(kPlot, 0, kEQKindOutput);
    for (int i = 0; i < EQFilter::kPoints; ++i) {
        QCOMPARE(f->m_dSum[i], full->m_dSum[i]);
        QCOMPARE(f->m_fY[i], full->m_fY[i]);
    }
}

void TestEQFilter::gridLookupMatchesModel()
{
    // Checks all 250001 tenths of a hertz from 0 to 25000 Hz, past the 20 kHz top, then every grid
    // frequency itself. QFAIL reports only the first mismatch.
    for (int tenth = 0; tenth <= 250000; ++tenth) {
        const double hz = tenth / 10.0;
        if (EQFilter::GridIndexOf(hz) != FindFreqIndex(hz))
            QFAIL(qPrintable(QString("differs at %1 Hz").arg(hz)));
    }
    for (double hz : g_dFreqTable)
        QCOMPARE(EQFilter::GridIndexOf(hz), FindFreqIndex(hz));
}

void TestEQFilter::curveEnds()
{
    auto f = makeFilter();
    QCOMPARE(f->m_nWidth, kWidth);
    QCOMPARE(f->m_nHeight, kHeight);
    // The zero line is at 10 + 240 / 2 = 130. The fill polygon has kPoints + 2 points, opening at
    // (40, 130) and closing at (940, 130), and x rises strictly along the grid.
    QCOMPARE(f->m_nZeroY, kOffsetY + kHeight / 2);
    QCOMPARE(f->m_fX[0], FreqToXPosF(g_dFreqTable[0], kWidth) + kOffsetX);
    QCOMPARE(f->m_fX[EQFilter::kPoints - 1], float(kWidth + kOffsetX));
    QCOMPARE(f->m_ptFill[0], QPointF(kOffsetX, f->m_nZeroY));
    QCOMPARE(f->m_ptFill[EQFilter::kPoints + 1], QPointF(kWidth + kOffsetX, f->m_nZeroY));
    for (int i = 1; i < EQFilter::kPoints; ++i)
        QVERIFY(f->m_fX[i] > f->m_fX[i - 1]);
}

void TestEQFilter::bandHandle_data()
{
    // Handles are 15 × 15 around their point, so 20 Hz at 0 dB gives (33, 123). The info box sits
    // 30 pixels below the handle (153 = 123 + 30), or 30 above it near the bottom (206 = 236 −
    // 30). At 1 kHz, x is 40 + 300·log10(50) ≈ 550, so that handle starts at 542.
    QTest::addColumn<int>("freq");
    QTest::addColumn<int>("gain");
    QTest::addColumn<QRectF>("handle");
    QTest::addColumn<QRectF>("text");
    // 20 Hz at 0 dB: half the handle left of the plot; info box from the plot's left edge.
    QTest::newRow("20 Hz, 0 dB") << 20 << 600 << QRectF(33, 123, 15, 15) << QRectF(40, 153, 135, 14);
    // 20 kHz at +12 dB: centred on the right edge, kept inside at the top.
    QTest::newRow("20 kHz, +12 dB") << 20000 << 720 << QRectF(933, 10, 15, 15) << QRectF(780, 40, 160, 14);
    // Near the bottom the handle stops at the edge and its info box moves above it.
    QTest::newRow("1 kHz, -12 dB") << 1000 << 480 << QRectF(542, 236, 15, 15) << QRectF(462, 206, 174, 14);
}

void TestEQFilter::bandHandle()
{
    QFETCH(int, freq);
    QFETCH(int, gain);
    QFETCH(QRectF, handle);
    QFETCH(QRectF, text);
    band(0, 4).nFreq = std::uint16_t(freq);
    band(0, 4).nGain = std::uint16_t(gain);
    auto f = makeFilter();
    QCOMPARE(f->m_rcItem[4], handle);
    QCOMPARE(f->m_rcText[4], text);
}

void TestEQFilter::crossHandles()
{
    // Both corners sit at the plot's ends with slope 1, so the handles are at x 40 and 940, on
    // heights 170 for the high-pass and 200 for the low-pass. After the corners are swapped and
    // ReloadChannel re-reads the image, each handle follows its own frequency to the other end at
    // the same height.
    setCrossover(0, 20, 1, 1, 20000, 1, 1);
    auto f = makeFilter();
    QCOMPARE(f->m_rcHP, QRectF(33, 170, 15, 15));
    QCOMPARE(f->m_rcLP, QRectF(933, 200, 15, 15));
    QCOMPARE(f->m_rcText[EQFilter::kHighPassRow], QRectF(33, 115, 65, 95));
    QCOMPARE(f->m_rcText[EQFilter::kLowPassRow], QRectF(874, 145, 66, 90));

    setCrossover(0, 20000, 1, 1, 20, 1, 1);
    f->ReloadChannel();
    QCOMPARE(f->m_rcHP, QRectF(933, 170, 15, 15));
    QCOMPARE(f->m_rcLP, QRectF(33, 200, 15, 15));
}

void TestEQFilter::bandwidthMarkers()
{
    // One octave wide: the markers stand 10 pixels outside the half-octave
    // points, below a boost and above a cut.
    band(0, 17) = EQData { 1000, 600, 95, 0, EQ_TYPE_PEAK };
    // The half-octave points of 1 kHz are 707 and 1414 Hz, at x ≈ 504.5 and 594.8. Ten pixels
    // outside those gives the 7-pixel markers centred near 494 and 604. At 0 dB they sit at y
    // 145–151, below the zero line; at −5 dB (550) both move above the handle centre, at one
    // height.
    auto f = makeFilter();
    QCOMPARE(f->m_rcBWRight[17], QRect(QPoint(601, 145), QPoint(607, 151)));
    QCOMPARE(f->m_rcBWLeft[17], QRect(QPoint(491, 145), QPoint(497, 151)));

    band(0, 17).nGain = 550;
    f->ReloadChannel();
    const int cy = centreOf(f->m_rcItem[17]).y();
    QVERIFY(f->m_rcBWLeft[17].bottom() < cy);
    QCOMPARE(f->m_rcBWLeft[17].top(), f->m_rcBWRight[17].top());
}

void TestEQFilter::itemText()
{
    // Gain 565 is −3.5 dB, and index 95 shows Q 1.414. A high-pass with kSlopeOff shows the off
    // label instead of a frequency, and row 40, past the last row, gives an empty string.
    band(0, 17) = EQData { 1000, 565, 95, 0, EQ_TYPE_PEAK };
    setCrossover(0, 3400, 1, kSlopeOff, 3400, 1, 1);
    auto f = makeFilter();
    QCOMPARE(f->GetItemText(17), QString("1000Hz  1.414Q  -3.5dB"));
    QCOMPARE(f->GetItemText(EQFilter::kHighPassRow), QString::fromUtf8("关闭"));
    QCOMPARE(f->GetItemText(EQFilter::kLowPassRow), QString("3400Hz"));
    QCOMPARE(f->GetItemText(40), QString());
}

void TestEQFilter::moveBand_data()
{
    QTest::addColumn<bool>("fixFreq");
    QTest::addColumn<int>("gainStep");
    QTest::addColumn<int>("startFreq");
    QTest::addColumn<int>("startGain");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("pointerY");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("freq");   // -1: the frequency of the pointer's pixel
    QTest::addColumn<int>("gain");

    QTest::newRow("vertical move keeps the frequency, whole dB")
        << false << 1 << 1000 << 600 << 0 << yOfDB(5.3) << true << 1000 << 650;
    QTest::newRow("0 dB is reachable") << false << 1 << 1000 << 650 << 0 << yOfDB(0) << true << 1000 << 600;
    // Gains land on whole dB: −0.4 rounds to 0 dB (600), and −3.6 rounds to −4 dB (560).
    QTest::newRow("-0.4 dB rounds to 0 dB") << false << 1 << 1000 << 650 << 0 << yOfDB(-0.4) << true << 1000 << 600;
    QTest::newRow("-3.6 dB rounds to -4 dB") << false << 1 << 1000 << 600 << 0 << yOfDB(-3.6) << true << 1000 << 560;
    // A pointer above or below the plot clamps the gain to +12 or −12 dB, that is 720 or 480.
    QTest::newRow("above the plot clamps to +12 dB") << false << 1 << 1000 << 600 << 0 << -50 << true << 1000 << 720;
    QTest::newRow("below the plot clamps to -12 dB") << false << 1 << 1000 << 600 << 0 << 400 << true << 1000 << 480;
    QTest::newRow("horizontal move takes the pixel's frequency")
        << false << 1 << 1000 << 630 << 30 << yOfDB(3) << true << -1 << 630;
    QTest::newRow("fixed frequency keeps an off-pixel value exactly")
        << true << 1 << 1003 << 600 << 30 << yOfDB(3) << true << 1003 << 630;
    QTest::newRow("same whole dB, same pixel: no change")
        << false << 1 << 1000 << 635 << 0 << yOfDB(3.2) << false << 1000 << 635;
    // With a step of 3 codes, the +40 from 600 rounds down to 39, giving 639; a step of 0 behaves
    // as a step of 1.
    QTest::newRow("gain step rounds down") << false << 3 << 1000 << 600 << 0 << yOfDB(4) << true << 1000 << 639;
    QTest::newRow("gain step 0 is taken as 1") << false << 0 << 1000 << 600 << 0 << yOfDB(4) << true << 1000 << 640;
}

void TestEQFilter::moveBand()
{
    QFETCH(bool, fixFreq);
    QFETCH(int, gainStep);
    QFETCH(int, startFreq);
    QFETCH(int, startGain);
    QFETCH(int, dx);
    QFETCH(int, pointerY);
    QFETCH(bool, changed);
    QFETCH(int, freq);
    QFETCH(int, gain);

    const int row = 9;
    band(0, row).nFreq = std::uint16_t(startFreq);
    band(0, row).nGain = std::uint16_t(startGain);
    g_nEQGainStep = gainStep;
    auto f = makeFilter();
    f->m_bFixFreq = fixFreq;
    // The grab is taken at the handle centre, so the pointer positions below are measured from
    // where the handle stands. A freq of −1 is replaced by the frequency of the pointer's pixel.
    const QPoint c = centreOf(f->m_rcItem[row]);
    f->SetGrabOffset(c.x(), c.y(), row);
    if (freq < 0)
        freq = XPosToFreq(c.x() + dx - kOffsetX, kWidth);

    QCOMPARE(f->MoveBand(c.x() + dx, pointerY, row), changed);
    // Both the image record and the filter's own copy must hold the result.
    QCOMPARE(int(band(0, row).nFreq), freq);
    QCOMPARE(int(band(0, row).nGain), gain);
    QCOMPARE(f->m_nFreq[row], freq);
    QCOMPARE(f->m_nGain[row], gain);
    QCOMPARE(f->m_bEQEnable, 0);
    // The recomputed band curve must reach the stored gain at the stored frequency's grid point.
    QVERIFY(std::abs(f->m_dBand[row][FindFreqIndex(freq)] - GainCodeToDB(gain)) < kTolDB);
}

// Followers take the gain as a clamped delta and the new frequency; a
// follower whose band is all-pass keeps its gain.
void TestEQFilter::moveBandLinked()
{
    const int row = 6;
    linkChannels({ 0, 1, 2, 5 }, 1);
    linkChannels({ 3 }, 2);
    band(1, row).nGain = 700;
    band(2, row).nType = EQ_TYPE_ALLPASS;
    band(5, row).nGain = 560;
    band(3, row).nGain = 610;
    auto f = makeFilter();
    const QPoint c = centreOf(f->m_rcItem[row]);
    f->SetGrabOffset(c.x(), c.y(), row);

    // The lead moves from 600 to 650, a change of +50. Follower 1 at 700 would reach 750 and
    // clamps at 720, and follower 5 goes from 560 to 610. The all-pass follower 2 keeps 600, and
    // channel 3, in group 2, keeps 610.
    QVERIFY(f->MoveBand(c.x(), yOfDB(5), row));
    QCOMPARE(int(band(0, row).nGain), 650);
    QCOMPARE(int(band(1, row).nGain), 720);
    QCOMPARE(int(band(2, row).nGain), 600);
    QCOMPARE(int(band(5, row).nGain), 610);
    QCOMPARE(int(band(3, row).nGain), 610);

    // A horizontal move carries the new frequency to every group member, the all-pass one
    // included. Channel 3 keeps its default frequency, and follower 1's gain stays where it was.
    QVERIFY(f->MoveBand(c.x() + 40, yOfDB(5), row));
    const int moved = band(0, row).nFreq;
    QVERIFY(moved != int(g_DefGroup.output[0].eq[row].nFreq));
    QCOMPARE(int(band(1, row).nFreq), moved);
    QCOMPARE(int(band(2, row).nFreq), moved);
    QCOMPARE(int(band(5, row).nFreq), moved);
    QCOMPARE(band(3, row).nFreq, g_DefGroup.output[3].eq[row].nFreq);
    QCOMPARE(int(band(1, row).nGain), 720);

    // Down by 15 dB: the follower at +1 dB stops at -12 dB.
    QVERIFY(f->MoveBand(centreOf(f->m_rcItem[row]).x(), yOfDB(-10), row));
    // The lead moves from 650 to 500, a change of −150. Follower 1 goes from 720 to 570, and
    // follower 5 would reach 460 from 610 but stops at 480.
    QCOMPARE(int(band(0, row).nGain), 500);
    QCOMPARE(int(band(1, row).nGain), 570);
    QCOMPARE(int(band(5, row).nGain), 480);
    QCOMPARE(int(band(2, row).nGain), 600);
    QCOMPARE(int(band(3, row).nGain), 610);
}

void TestEQFilter::moveLastBandAllPass()
{
    linkChannels({ 0, 1 }, 3);
    band(0, kLast) = EQData { 1000, 600, 60, 0, EQ_TYPE_ALLPASS };
    band(1, kLast) = EQData { 2000, 600, 60, 0, EQ_TYPE_ALLPASS };
    auto f = makeFilter();
    QPoint c = centreOf(f->m_rcItem[kLast]);
    f->SetGrabOffset(c.x(), c.y(), kLast);

    // A vertical move changes nothing of an all-pass band.
    QVERIFY(f->MoveBand(c.x(), 0, kLast));
    QCOMPARE(int(band(0, kLast).nGain), 600);
    QCOMPARE(band(0, kLast).nType, EQ_TYPE_ALLPASS);
    QCOMPARE(int(band(0, kLast).nFreq), 1000);

    // Parked at 20 kHz it stays all-pass and keeps its frequency.
    QVERIFY(!f->MoveBand(c.x() + 100, yOfDB(0), kLast));
    QCOMPARE(band(0, kLast).nType, EQ_TYPE_ALLPASS);
    QCOMPARE(int(band(0, kLast).nFreq), 1000);

    // 300 pixels left of the right edge is x 600 from the plot's left, two decades above 20 Hz,
    // about 2 kHz. The band turns peaking there, and its follower takes the same frequency and
    // type.
    QVERIFY(f->MoveBand(c.x() - 300, yOfDB(0), kLast));
    const int hz = XPosToFreq(kWidth - 300, kWidth);
    QCOMPARE(band(0, kLast).nType, EQ_TYPE_PEAK);
    QCOMPARE(int(band(0, kLast).nFreq), hz);
    QCOMPARE(band(1, kLast).nType, EQ_TYPE_PEAK);
    QCOMPARE(int(band(1, kLast).nFreq), hz);
}

void TestEQFilter::moveCrossLimits_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("targetHz");
    QTest::addColumn<int>("expected");   // -1: the frequency of the target pixel
    // The corners start at 1000 and 2000 Hz. The high-pass stops at the low-pass corner and the
    // low-pass at the high-pass corner, and a target past the right edge stores 20000.
    QTest::newRow("high-pass stops at the low-pass") << int(EQFilter::kHighPassRow) << 5000 << 2000;
    QTest::newRow("high-pass moves below") << int(EQFilter::kHighPassRow) << 300 << -1;
    QTest::newRow("low-pass stops at the high-pass") << int(EQFilter::kLowPassRow) << 300 << 1000;
    QTest::newRow("low-pass moves above") << int(EQFilter::kLowPassRow) << 8000 << -1;
    QTest::newRow("low-pass past the right edge is off") << int(EQFilter::kLowPassRow) << 50000 << 20000;
}

void TestEQFilter::moveCrossLimits()
{
    QFETCH(int, row);
    QFETCH(int, targetHz);
    QFETCH(int, expected);
    setCrossover(0, 1000, 1, 3, 2000, 1, 3);
    auto f = makeFilter();
    const QRectF handle = row == EQFilter::kHighPassRow ? f->m_rcHP : f->m_rcLP;
    const QPoint c = centreOf(handle);
    f->SetGrabOffset(c.x(), c.y(), row);

    // A targetHz above 20 kHz is placed 100 pixels right of the plot. The other corner is passed
    // in as the limit, and after any move the high-pass may never exceed the low-pass.
    const int x = targetHz > 20000 ? kOffsetX + kWidth + 100 : kOffsetX + FreqToXPos(targetHz, kWidth);
    if (expected < 0)
        expected = XPosToFreq(x - kOffsetX, kWidth);
    const int limit = row == EQFilter::kHighPassRow ? crossover(0).nLoFreq : crossover(0).nHiFreq;
    QVERIFY(f->MoveCross(x, c.y(), limit, row));
    const int stored = row == EQFilter::kHighPassRow ? crossover(0).nHiFreq : crossover(0).nLoFreq;
    QCOMPARE(stored, expected);
    QVERIFY(crossover(0).nHiFreq <= crossover(0).nLoFreq);
    QCOMPARE(row == EQFilter::kHighPassRow ? f->m_nHiFreq : f->m_nLoFreq, expected);
    QCOMPARE(f->m_rcItem[row], row == EQFilter::kHighPassRow ? f->m_rcHP : f->m_rcLP);
}

// Crossing the pixel boundary is what moves a corner, not the Hz rounding.
void TestEQFilter::moveCrossSamePixel()
{
    setCrossover(0, 1000, 1, 3, 20000, 1, kSlopeOff);
    auto f = makeFilter();
    const QPoint c = centreOf(f->m_rcHP);
    // The grab is taken 2 pixels off the centre, so a pointer at c.x + 2 is the handle's own
    // pixel. A vertical move there returns false and leaves 1000. Moving to the next pixel and
    // back returns true twice and stores that pixel's frequency, which need not be 1000. Row 12 is
    // not a crossover row, so MoveCross refuses it.
    f->SetGrabOffset(c.x() + 2, c.y() + 2, EQFilter::kHighPassRow);
    QVERIFY(!f->MoveCross(c.x() + 2, c.y() + 30, 20000, EQFilter::kHighPassRow));
    QCOMPARE(int(crossover(0).nHiFreq), 1000);
    QVERIFY(f->MoveCross(c.x() + 3, c.y(), 20000, EQFilter::kHighPassRow));
    QVERIFY(f->MoveCross(c.x() + 2, c.y(), 20000, EQFilter::kHighPassRow));
    QCOMPARE(int(crossover(0).nHiFreq), XPosToFreq(c.x() - kOffsetX, kWidth));
    QVERIFY(!f->MoveCross(c.x() + 10, c.y(), 20000, 12));
}

void TestEQFilter::saveCrossLinked_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("newFreq");
    QTest::addColumn<int>("followerHi");
    QTest::addColumn<int>("followerLo");
    QTest::addColumn<int>("expected");
    // The lead channel moves from 100 Hz (high-pass) or 5000 Hz (low-pass).
    QTest::newRow("high-pass delta") << int(EQFilter::kHighPassRow) << 150 << 200 << 8000 << 250;
    // A change of +300 would take the follower to 600, past its own low-pass at 350, so it stops
    // there.
    QTest::newRow("high-pass held at own low-pass") << int(EQFilter::kHighPassRow) << 400 << 300 << 350 << 350;
    // A change of −80 would take 50 below zero; the floor is 20 Hz.
    QTest::newRow("high-pass held at 20 Hz") << int(EQFilter::kHighPassRow) << 20 << 50 << 8000 << 20;
    // The low-pass moves from 5000 to 6000, a change of +1000, so 8000 becomes 9000.
    QTest::newRow("low-pass delta") << int(EQFilter::kLowPassRow) << 6000 << 200 << 8000 << 9000;
    // A change of +14000 would give 24000, which is held at 20000.
    QTest::newRow("low-pass held at 20 kHz") << int(EQFilter::kLowPassRow) << 19000 << 200 << 10000 << 20000;
    // A change of −4000 would take 3000 below the follower's own high-pass at 300, so it stops at
    // 300.
    QTest::newRow("low-pass held at own high-pass") << int(EQFilter::kLowPassRow) << 1000 << 300 << 3000 << 300;
    // With the follower's high-pass at 0, the floor is still 20 Hz.
    QTest::newRow("low-pass held at 20 Hz") << int(EQFilter::kLowPassRow) << 1000 << 0 << 3000 << 20;
}

void TestEQFilter::saveCrossLinked()
{
    QFETCH(int, row);
    QFETCH(int, newFreq);
    QFETCH(int, followerHi);
    QFETCH(int, followerLo);
    QFETCH(int, expected);
    // The crossover follows the group whatever the link functions say.
    linkChannels({ 0, 4 }, 2);
    setCrossover(0, 100, 1, 1, 5000, 1, 1);
    setCrossover(4, followerHi, 0, 2, followerLo, 0, 2);
    // Channel 7 holds the same corners but has no link, so it must keep them; the follower's other
    // corner must also stay as set.
    setCrossover(7, followerHi, 0, 2, followerLo, 0, 2);
    auto f = makeFilter();
    if (row == EQFilter::kHighPassRow)
        f->m_nHiFreq = newFreq;
    else
        f->m_nLoFreq = newFreq;
    f->SaveCross(row);

    const HLPData &own = crossover(0);
    QCOMPARE(row == EQFilter::kHighPassRow ? int(own.nHiFreq) : int(own.nLoFreq), newFreq);
    const HLPData &follower = crossover(4);
    QCOMPARE(row == EQFilter::kHighPassRow ? int(follower.nHiFreq) : int(follower.nLoFreq), expected);
    QCOMPARE(row == EQFilter::kHighPassRow ? int(follower.nLoFreq) : int(follower.nHiFreq),
             row == EQFilter::kHighPassRow ? followerLo : followerHi);
    QCOMPARE(int(crossover(7).nHiFreq), followerHi);
    QCOMPARE(int(crossover(7).nLoFreq), followerLo);
}

void TestEQFilter::setBandwidth_data()
{
    QTest::addColumn<double>("octaves");
    QTest::addColumn<int>("index");
    // The index is 100 per octave counted from 0.05 octaves: (1.0 − 0.05) × 100 = 95, two octaves
    // give 195 and three give 295. Wider clamps to 295; narrower, negative and NaN all give 0.
    QTest::newRow("wider than three octaves") << 3.5 << 295;
    QTest::newRow("three octaves") << 3.0 << 295;
    QTest::newRow("two octaves") << 2.0 << 195;
    QTest::newRow("one octave") << 1.0 << 95;
    QTest::newRow("narrowest") << 0.05 << 0;
    QTest::newRow("narrower than the table") << 0.01 << 0;
    QTest::newRow("negative") << -1.0 << 0;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0;
}

void TestEQFilter::setBandwidth()
{
    QFETCH(double, octaves);
    QFETCH(int, index);
    // Channels 0 and 2 share group 1, so both take the index, while channel 1 keeps its default.
    linkChannels({ 0, 2 }, 1);
    auto f = makeFilter();
    f->SetBandwidth(14, octaves);
    QCOMPARE(f->m_nBW[14], index);
    QCOMPARE(int(band(0, 14).nBW), index);
    QCOMPARE(int(band(2, 14).nBW), index);
    QCOMPARE(band(1, 14).nBW, g_DefGroup.output[1].eq[14].nBW);
}

void TestEQFilter::moveBandwidthMarkers_data()
{
    QTest::addColumn<bool>("left");
    QTest::addColumn<double>("octavesFromCentre");
    QTest::addColumn<int>("index");
    // Row 15 sits at 630 Hz. A marker 1.6 octaves out makes a 3.2-octave band, clamped to 295; a
    // marker on or across the centre gives 0.
    QTest::newRow("right marker 1.6 octaves out") << false << 1.6 << 295;
    QTest::newRow("left marker 1.6 octaves out") << true << 1.6 << 295;
    QTest::newRow("left marker onto the centre") << true << 0.0 << 0;
    QTest::newRow("right marker across the centre") << false << -0.5 << 0;
    QTest::newRow("left marker across the centre") << true << -0.5 << 0;
}

void TestEQFilter::moveBandwidthMarkers()
{
    QFETCH(bool, left);
    QFETCH(double, octavesFromCentre);
    QFETCH(int, index);
    const int row = 15;   // 630 Hz
    auto f = makeFilter();
    f->m_bDragBWLeft = left;
    f->m_bDragBWRight = !left;
    const int centre = f->m_nFreq[row];
    const double hz = centre * std::pow(2.0, left ? -octavesFromCentre : octavesFromCentre);
    // For the centre case the pointer goes one pixel right of the centre's x; otherwise it goes to
    // the pixel of the target frequency.
    const int x = kOffsetX + (octavesFromCentre == 0.0 ? FreqToXPos(centre, kWidth) + 1 : FreqToXPos(hz, kWidth));
    QVERIFY(f->MoveBandwidth(x, 0, row));
    QCOMPARE(int(band(0, row).nBW), index);

    // With neither marker grabbed, the same move is refused.
    f->m_bDragBWLeft = f->m_bDragBWRight = false;
    QVERIFY(!f->MoveBandwidth(x, 0, row));
}

// A bandwidth edit turns the all-pass last band into a peaking band at its
// default frequency; a follower does so only when linked outputs share the phase.
void TestEQFilter::bandwidthEndsAllPass()
{
    linkChannels({ 0, 1, 2 }, 4);
    band(0, kLast) = EQData { 1000, 600, 60, 0, EQ_TYPE_ALLPASS };
    band(1, kLast) = EQData { 1000, 600, 60, 0, EQ_TYPE_ALLPASS };
    auto f = makeFilter();
    // At one octave the lead turns peaking at its default frequency. With link function 8 off,
    // follower 1 keeps all-pass and 1000 Hz but takes index 95.
    f->SetBandwidth(kLast, 1.0);
    QCOMPARE(band(0, kLast).nType, EQ_TYPE_PEAK);
    QCOMPARE(band(0, kLast).nFreq, g_DefGroup.output[0].eq[kLast].nFreq);
    QCOMPARE(band(1, kLast).nType, EQ_TYPE_ALLPASS);
    QCOMPARE(int(band(1, kLast).nFreq), 1000);
    QCOMPARE(int(band(1, kLast).nBW), 95);

    band(0, kLast).nType = EQ_TYPE_ALLPASS;
    // With link function 8 on, the two-octave edit (195) also turns follower 1 peaking at the
    // lead's default frequency, and channel 2 is peaking too.
    g_bLinkFunc[8] = true;
    f->SetBandwidth(kLast, 2.0);
    QCOMPARE(band(1, kLast).nType, EQ_TYPE_PEAK);
    QCOMPARE(band(1, kLast).nFreq, g_DefGroup.output[0].eq[kLast].nFreq);
    QCOMPARE(int(band(1, kLast).nBW), 195);
    QCOMPARE(band(2, kLast).nType, EQ_TYPE_PEAK);
}

void TestEQFilter::resetEQ()
{
    linkChannels({ 0, 3 }, 5);
    // Channels 0 and 3 share group 5, and channel 6 is in none. Every band gets distinct values,
    // the last band turns all-pass, and band 2's gain in both bypass groups is set to 700, so a
    // reset that skips any of these shows up.
    for (int ch : { 0, 3, 6 }) {
        for (int b = 0; b < EQFilter::kBands; ++b)
            band(ch, b) = EQData { std::uint16_t(100 + b), std::uint16_t(500 + b), std::uint16_t(b * 7), 0, EQ_TYPE_PEAK };
        band(ch, kLast).nType = EQ_TYPE_ALLPASS;
        g_BypassGroup.output[ch].eq[2].nGain = 700;
        g_EQBypassGroup.output[ch].eq[2].nGain = 700;
    }
    auto f = makeFilter();
    f->ResetEQ();
    // Linked channels return to the defaults in the image and in both bypass groups, and their
    // last band stays all-pass. Channel 6 keeps 502 and 700.
    for (int ch : { 0, 3 }) {
        for (int b = 0; b < EQFilter::kBands; ++b) {
            const EQData &def = g_DefGroup.output[ch].eq[b];
            QCOMPARE(band(ch, b).nFreq, def.nFreq);
            QCOMPARE(band(ch, b).nBW, def.nBW);
            QCOMPARE(band(ch, b).nGain, def.nGain);
            QCOMPARE(g_BypassGroup.output[ch].eq[b].nGain, def.nGain);
            QCOMPARE(g_EQBypassGroup.output[ch].eq[b].nGain, def.nGain);
        }
        QCOMPARE(band(ch, kLast).nType, EQ_TYPE_ALLPASS);
    }
    QCOMPARE(int(band(6, 2).nGain), 502);
    QCOMPARE(int(g_BypassGroup.output[6].eq[2].nGain), 700);
    for (int b = 0; b < EQFilter::kBands; ++b) {
        QCOMPARE(f->m_nGain[b], int(kGainCodeZeroDB));
        QCOMPARE(f->m_nFreq[b], int(g_DefGroup.output[0].eq[b].nFreq));
    }
    // With every band flat, the sum is just the two crossover curves.
    for (int i = 0; i < EQFilter::kPoints; ++i)
        QCOMPARE(f->m_dSum[i], f->m_dHP[i] + f->m_dLP[i]);

    // With its second argument true, SetFixedFreq also resets the bands, so band 4's 650 returns
    // to 600.
    f->SetFixedFreq(true, false);
    QVERIFY(f->m_bFixFreq);
    band(0, 4).nGain = 650;
    f->SetFixedFreq(false, true);
    QVERIFY(!f->m_bFixFreq);
    QCOMPARE(int(band(0, 4).nGain), 600);
}

void TestEQFilter::bypassAllRoundTrip()
{
    linkChannels({ 0, 8 }, 6);
    // Gains of 480 + (37b + 11ch) mod 241 span 480 to 720, that is −12 to +12 dB, and differ
    // between bands and channels. Channel 9 is unlinked.
    for (int ch : { 0, 8, 9 })
        for (int b = 0; b < EQFilter::kBands; ++b)
            band(ch, b).nGain = std::uint16_t(480 + (b * 37 + ch * 11) % 241);
    const GroupData before = g_CurGroup;
    auto f = makeFilter();

    // Bypass sets the linked channels' gains to the defaults and keeps the old gains in both
    // bypass groups. Channel 9's record stays byte for byte.
    f->SetEQEnable(false);
    QCOMPARE(f->m_bEQEnable, 0);
    for (int ch : { 0, 8 })
        for (int b = 0; b < EQFilter::kBands; ++b) {
            QCOMPARE(band(ch, b).nGain, g_DefGroup.output[ch].eq[b].nGain);
            QCOMPARE(g_EQBypassGroup.output[ch].eq[b].nGain, before.output[ch].eq[b].nGain);
            QCOMPARE(g_BypassGroup.output[ch].eq[b].nGain, before.output[ch].eq[b].nGain);
        }
    QVERIFY(std::memcmp(&g_CurGroup.output[9], &before.output[9], sizeof(OutputData)) == 0);
    for (int b = 0; b < EQFilter::kBands; ++b)
        QCOMPARE(f->m_nGain[b], int(kGainCodeZeroDB));

    // Enabling again must bring back the whole group byte for byte, and the filter's gains with
    // it.
    f->SetEQEnable(true);
    QCOMPARE(f->m_bEQEnable, 1);
    QVERIFY(std::memcmp(&g_CurGroup, &before, sizeof(GroupData)) == 0);
    for (int b = 0; b < EQFilter::kBands; ++b)
        QCOMPARE(f->m_nGain[b], int(before.output[0].eq[b].nGain));
}

// Bytes from the device or a file that lie outside the tables: the curves,
// handles and texts stay finite and bounded, the record keeps its bytes.
void TestEQFilter::outOfTableValuesStayBounded()
{
    // Band 0 has 0 Hz with bandwidth index 400, band 1 has 0 Hz with index 65535, and band 2 has
    // 65535 Hz with index 296, one past 295. Channel 0's corners are at 0 Hz and channel 1's at
    // 65535.
    band(0, 0) = EQData { 0, 600, 400, 0, EQ_TYPE_PEAK };
    band(0, 1) = EQData { 0, 660, 65535, 0, EQ_TYPE_PEAK };
    band(0, 2) = EQData { 65535, 540, 296, 0, EQ_TYPE_PEAK };
    setCrossover(0, 0, 1, 3, 0, 2, 7);
    setCrossover(1, 65535, 2, 7, 65535, 0, 3);
    const GroupData before = g_CurGroup;

    for (int ch : { 0, 1 }) {
        auto f = makeFilter(ch);
        for (int i = 0; i < EQFilter::kPoints; ++i) {
            QVERIFY(std::isfinite(f->m_dSum[i]));
            QVERIFY(std::isfinite(f->m_fY[i]));
        }
        for (int row = 0; row < EQFilter::kRows; ++row) {
            const QRectF &r = f->m_rcItem[row];
            // Handles may reach 15 pixels past the right edge but must stay within the plot's
            // height plus one.
            QVERIFY2(r.left() >= 0 && r.right() <= kOffsetX + kWidth + 15, qPrintable(QString::number(row)));
            QVERIFY(r.top() >= kOffsetY && r.bottom() <= kOffsetY + kHeight + 1);
        }
        for (int b = 0; b < 3; ++b) {
            // The shown frequency and bandwidth are bounded even though the record keeps its
            // out-of-range bytes.
            QVERIFY(f->m_nFreq[b] >= 20 && f->m_nFreq[b] <= 20000);
            QVERIFY(f->m_nBW[b] <= kBWIndexMax);
        }
    }
    auto f = makeFilter(0);
    // Band 1 shows 20 Hz and the widest Q. Both 1.414 at one octave and 0.404 here fit Q =
    // √(2^N)/(2^N − 1) for N octaves, here with N = 3.
    QCOMPARE(f->GetItemText(1), QString("20Hz  0.404Q  6.0dB"));
    QCOMPARE(f->GetItemText(EQFilter::kHighPassRow), QString("20Hz"));
    // Drawing only read the image, which is byte for byte what it was.
    QVERIFY(std::memcmp(&g_CurGroup, &before, sizeof(GroupData)) == 0);

    // A bandwidth drag from a band stored at 0 Hz stays bounded too.
    f->m_bDragBWRight = true;
    // Dragging the right marker to the right edge from a 0 Hz band clamps the index at
    // kBWIndexMax.
    QVERIFY(f->MoveBandwidth(kOffsetX + kWidth, 0, 0));
    QCOMPARE(int(band(0, 0).nBW), kBWIndexMax);
}

void TestEQFilter::emptyPlot()
{
    // An empty rect gives a zero-size plot. Grabbing and moving a band and a crossover on it must
    // leave every curve y finite, whatever the calls return.
    auto f = std::make_unique<EQFilter>();
    f->m_bFixFreq = false;
    f->InitFilter(QRect(), 0, kEQKindOutput);
    f->SetGrabOffset(0, 0, 3);
    f->MoveBand(100, 100, 3);
    f->MoveCross(100, 100, 20000, EQFilter::kLowPassRow);
    for (int i = 0; i < EQFilter::kPoints; ++i)
        QVERIFY(std::isfinite(f->m_fY[i]));
}

// No window is shown; these cases use only the filter's arithmetic and geometry.
QTEST_GUILESS_MAIN(TestEQFilter)
#include "test_eqfilter.moc"
