// Dumps random band and crossover settings of one output channel as JSON:
// the digital sections EQFilter evaluates, the grid frequencies in radians
// per sample and EQFilter's own curves, so that an independent evaluation
// (scipy's sosfreqz) can recompute every curve from the same coefficients.
//
// Usage: eqfilter_refdump [cases] [seed]

#include "model/Model.h"
#include "pages/output/EQFilter.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

constexpr int kDefaultCases = 40;
constexpr unsigned kDefaultSeed = 20261216;
// The plot rectangle handed to InitFilter; a QRect built from two corners includes both, so it is
// 900 by 240 pixels.
const QRect kPlot(QPoint(40, 10), QPoint(939, 249));

QJsonArray sectionJson(const FilterSection &s)
{
    // Written in b0, b1, b2, a0, a1, a2 order, the row layout of a second-order-sections array as
    // sosfreqz reads it.
    const FilterSection n = s.normalised();
    return QJsonArray { n.b0, n.b1, n.b2, n.a0, n.a1, n.a2 };
}

// The curve must hold EQFilter::kPoints values, one per grid frequency.
QJsonArray curveJson(const double *curve)
{
    QJsonArray a;
    for (int i = 0; i < EQFilter::kPoints; ++i)
        a.append(curve[i]);
    return a;
}

QJsonObject crossJson(const EQFilter &f, int row, const double *curve)
{
    FilterSection sections[CrossoverDesign::kMaxSections];
    // Only the first n sections are exported, so a crossover of any slope gives a list of its own
    // length.
    const int n = f.CrossSections(row, sections);
    QJsonArray sos;
    for (int k = 0; k < n; ++k)
        sos.append(sectionJson(sections[k]));
    return QJsonObject { { "sos", sos }, { "db", curveJson(curve) } };
}

class Randomiser
{
public:
    explicit Randomiser(unsigned seed) : m_rng(seed) {}

    int integer(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    // Log-uniform over the editors' frequency range.
    int frequency()
    {
        // The exponent is drawn uniformly between ln 20 and ln 20000, so each decade is equally
        // likely; an exponent halfway between gives about 632 Hz.
        const double e = std::uniform_real_distribution<double>(std::log(20.0), std::log(20000.0))(m_rng);
        return int(std::lround(std::exp(e)));
    }

    void channel(OutputData &rec)
    {
        for (EQData &band : rec.eq) {
            band.nFreq = std::uint16_t(frequency());
            // One band in four sits at the zero-dB code, so flat bands appear among the boosted
            // and cut ones.
            band.nGain = std::uint16_t(integer(0, 3) == 0 ? kGainCodeZeroDB : integer(kBandGainMin, kBandGainMax));
            band.nBW = std::uint16_t(integer(0, kBWIndexMax));
            band.nType = EQ_TYPE_PEAK;
        }
        HLPData &h = rec.hlp;
        const int a = frequency();
        const int b = frequency();
        // Two draws are sorted so the high-pass frequency never lies above the low-pass frequency.
        h.nHiFreq = std::uint16_t(std::min(a, b));
        h.nLoFreq = std::uint16_t(std::max(a, b));
        h.nHiType = std::uint8_t(integer(0, 2));
        h.nLoType = std::uint8_t(integer(0, 2));
        h.nHiOct = std::uint8_t(integer(0, 7));
        h.nLoOct = std::uint8_t(integer(0, 7));
    }

private:
    std::mt19937 m_rng;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric or non-positive case count still runs one case, since atoi gives 0 there.
    const int cases = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultCases;
    const unsigned seed = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : kDefaultSeed;

    InitParamMemory();
    Randomiser random(seed);
    EQFilter filter;

    // The grid frequencies are written once and shared by every case.
    QJsonArray w;
    for (int i = 0; i < EQFilter::kPoints; ++i)
        w.append(EQFilter::GridW(i));

    QJsonArray all;
    for (int c = 0; c < cases; ++c) {
        // Cases cycle through the channels, so a later case randomises a channel an earlier case
        // already used.
        const int channel = c % kOutputChannels;
        random.channel(g_CurGroup.output[channel]);
        // The record is randomised first and the filter set up for that channel after it, before
        // any section or curve is read.
        filter.InitFilter(kPlot, channel, kEQKindOutput);

        QJsonArray bands;
        for (int row = 0; row < EQFilter::kBands; ++row) {
            bands.append(QJsonObject { { "sos", QJsonArray { sectionJson(filter.BandSection(row)) } },
                                       { "db", curveJson(filter.m_dBand[row]) } });
        }
        const HLPData &h = g_CurGroup.output[channel].hlp;
        all.append(QJsonObject {
            { "channel", channel },
            { "crossover", QString("HP %1 Hz type %2 slope %3, LP %4 Hz type %5 slope %6")
                               .arg(h.nHiFreq).arg(h.nHiType).arg(h.nHiOct)
                               .arg(h.nLoFreq).arg(h.nLoType).arg(h.nLoOct) },
            { "bands", bands },
            { "hp", crossJson(filter, EQFilter::kHighPassRow, filter.m_dHP) },
            { "lp", crossJson(filter, EQFilter::kLowPassRow, filter.m_dLP) },
            { "sum", curveJson(filter.m_dSum) },
        });
    }

    // The top-level object holds "w" and "cases", written compactly to standard output for the
    // independent evaluation to read.
    const QByteArray json = QJsonDocument(QJsonObject { { "w", w }, { "cases", all } }).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    return 0;
}
