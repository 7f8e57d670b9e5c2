/*
 * Turns a filter type and slope into a cascade of up to kMaxSections sections taken from fixed
 * tables, and builds filter sections for a corner frequency. lookup picks the table row, order
 * counts the order of the non-empty sections, and build fills one FilterSection per used slot.
 * build scales the corner by the row's divisor and converts it with cornerW0 before filling the
 * slots. An invalid type or slope returns the design as default-constructed, apart from the
 * high-pass flag.
 */
#include "pages/output/CrossoverDesign.h"

namespace {

using Shape = CrossoverDesign::Shape;

// 2 pi / 96000 as the device rounds it for section corners.
constexpr double kCornerRadPerHz = 6.544985e-05;

// One row of a coefficient table: the leading section is first order when
// firstOrderLead is set, the others are biquads.
struct CoefficientRow
{
    // build divides the corner frequency by this value before converting it.
    double divisor;
    bool firstOrderLead;
    // Number of used entries of c; any entry past it is ignored.
    int count;
    double c[CrossoverDesign::kMaxSections];
};

// Bessel low-pass rows: sections (b, c) of 1 / (1 + b s + c s^2).
struct BesselRow
{
    double divisor;
    // Number of used (b, c) pairs; a c of 0 makes that section first order in order().
    int count;
    double b[CrossoverDesign::kMaxSections];
    double c[CrossoverDesign::kMaxSections];
};

// Indexed by slope 0..kSlopeCount-1. Even slopes begin with a first-order section, and count is
// slope / 2 + 1; this also holds for kButterworth and kBesselHighPass.
constexpr CoefficientRow kLinkwitzRiley[CrossoverDesign::kSlopeCount] = {
    { 1.0, true, 1, { 1.0 } },
    { 1.0, false, 1, { 1.0 } },
    { 1.0, true, 2, { 1.0, 0.70422535211 } },
    { 1.0, false, 2, { 0.70422535211, 0.70422535211 } },
    { 1.0, true, 3, { 1.0, 0.62, 0.62 } },
    { 1.0, false, 3, { 1.0, 0.5, 0.5 } },
    { 1.0, true, 4, { 1.0, 0.453134315, 0.92592592593, 0.453134315 } },
    { 1.0, false, 4, { 0.92592592593, 0.373134315, 0.92592592593, 0.373134315 } },
};

// The high-pass and low-pass Butterworth rows differ only at slope 0.
constexpr CoefficientRow kButterworthHighPassSlope0 = { 1.0, true, 1, { 0.70422535 } };
constexpr CoefficientRow kButterworthLowPassSlope0 = { 1.0, true, 1, { 1.0 } };

// Row 0 is the high-pass variant; lookup substitutes kButterworthLowPassSlope0 for the low-pass
// case.
constexpr CoefficientRow kButterworth[CrossoverDesign::kSlopeCount] = {
    kButterworthHighPassSlope0,
    { 1.0, false, 1, { 0.70422535 } },
    { 1.0, true, 2, { 1.0, 0.5 } },
    { 1.0, false, 2, { 0.92592593, 0.38167939 } },
    { 1.0, true, 3, { 1.0, 0.8064616129, 0.3086417953 } },
    { 1.0, false, 3, { 0.96153846, 0.70422535211, 0.2590673575 } },
    { 1.0, true, 4, { 1.0, 0.90909090909, 0.625, 0.2222222222 } },
    { 1.0, false, 4, { 0.98039216, 0.83333333, 0.55555556, 0.1953125 } },
};

constexpr CoefficientRow kBesselHighPass[CrossoverDesign::kSlopeCount] = {
    { 1.2683112435, true, 1, { 0.70422535 } },
    { 1.2683112435, false, 1, { 0.70422535 } },
    { 1.2854981442, true, 2, { 0.756, 0.72463768 } },
    { 1.5006420029, false, 2, { 0.96153846, 0.61728395 } },
    { 1.3854981442, true, 3, { 0.6656, 0.8928571428, 0.54347826 } },
    { 1.5554981442, false, 3, { 0.980392156, 0.819672131, 0.490196 } },
    { 1.5554981442, true, 4, { 0.5937, 0.943396226415, 0.757575757576, 0.4424778761 } },
    { 1.679120141, false, 4, { 0.98039216, 0.89285714, 0.70422535, 0.40650406 } },
};

// Slope 0 of the Bessel low-pass is the Linkwitz-Riley first-order section.
constexpr BesselRow kBesselLowPass[CrossoverDesign::kSlopeCount] = {
    { 1.0, 0, {}, {} },
    { 1.3616541287, 1, { 1.0 }, { 0.3333333333 } },
    { 1.75567236868, 2, { 0.5693712514, 0.430628846 }, { 0.154812441, 0.0 } },
    { 2.1139176749, 2, { 0.369, 0.6278294896 }, { 0.087858766, 0.109408 } },
    { 1.0, 3, { 0.6656, 1.1402, 0.6216 }, { 0.0, 0.4128, 0.3245 } },
    { 1.0, 3, { 1.2217, 0.9686, 0.5131 }, { 0.3887, 0.3505, 0.2756 } },
    { 1.0, 4, { 0.5937, 1.0944, 0.8304, 0.4332 }, { 0.0, 0.3395, 0.3011, 0.2381 } },
    { 3.17961723751, 4, { 0.117235677, 0.226516664, 0.3067559, 0.3494916166 },
      { 0.02064747, 0.0259273886, 0.0294683265, 0.031272257 } },
};

bool validDesign(int type, int slope)
{
    // slope must index the tables, so it is accepted only in 0..kSlopeCount-1.
    return type >= CrossoverDesign::kTypeLinkwitzRiley && type <= CrossoverDesign::kTypeBessel
        && slope >= 0 && slope < CrossoverDesign::kSlopeCount;
}

} // namespace

CrossoverDesign CrossoverDesign::lookup(bool highPass, int type, int slope)
{
    CrossoverDesign d;
    d.m_bHighPass = highPass;
    if (!validDesign(type, slope))
        return d;

    // Only Bessel low-pass above slope 0 uses the (b, c) table. For example, lookup(false,
    // kTypeBessel, 0) falls through to kLinkwitzRiley[0], which is one first-order section with c
    // 1.0.
    const bool besselLowPass = !highPass && type == kTypeBessel && slope > 0;
    if (besselLowPass) {
        const BesselRow &row = kBesselLowPass[slope];
        d.m_dDivisor = row.divisor;
        d.m_nCount = row.count;
        for (int k = 0; k < row.count; ++k)
            d.m_sections[k] = Section { Shape::Bessel, row.b[k], row.c[k] };
        return d;
    }

    const CoefficientRow *row = nullptr;
    // Butterworth swaps only its slope 0 row for the low-pass design; the remaining case is the
    // Bessel high-pass table.
    if (type == kTypeLinkwitzRiley || (type == kTypeBessel && !highPass))
        row = &kLinkwitzRiley[slope];
    else if (type == kTypeButterworth)
        row = (slope == 0 && !highPass) ? &kButterworthLowPassSlope0 : &kButterworth[slope];
    else
        row = &kBesselHighPass[slope];

    d.m_dDivisor = row->divisor;
    d.m_nCount = row->count;
    for (int k = 0; k < row->count; ++k) {
        // Only the first slot can be first order, and only when the row says so; b stays 0 for
        // these shapes.
        const Shape shape = (k == 0 && row->firstOrderLead) ? Shape::FirstOrder : Shape::Biquad;
        d.m_sections[k] = Section { shape, 0.0, row->c[k] };
    }
    return d;
}

// An empty section adds 0. Otherwise first order adds 1, a biquad adds 2, and a Bessel section
// adds 1 when c is 0 and 2 when it is not. For example, Linkwitz-Riley slope 2 (first order plus
// biquad) gives 3, and Bessel low-pass slope 2 gives 2 + 1 = 3.
int CrossoverDesign::order() const
{
    int order = 0;
    for (int k = 0; k < m_nCount; ++k) {
        const Section &s = m_sections[k];
        switch (s.shape) {
        case Shape::FirstOrder:
            order += s.c != 0.0 ? 1 : 0;
            break;
        case Shape::Biquad:
            order += s.c != 0.0 ? 2 : 0;
            break;
        case Shape::Bessel:
            order += s.b == 0.0 ? 0 : (s.c == 0.0 ? 1 : 2);
            break;
        }
    }
    return order;
}

double CrossoverDesign::cornerW0(double hz)
{
    // Linear in hz: 1000 Hz gives 0.06544985.
    return hz * kCornerRadPerHz;
}

int CrossoverDesign::build(double cornerHz, FilterSection out[kMaxSections]) const
{
    const double w0 = cornerW0(cornerHz / m_dDivisor);
    for (int k = 0; k < m_nCount; ++k) {
        const Section &s = m_sections[k];
        // An empty slot of the cascade passes the signal unchanged.
        const bool empty = s.shape == Shape::Bessel ? s.b == 0.0 : s.c == 0.0;
        if (empty) {
            out[k] = FilterSection();
            continue;
        }
        switch (s.shape) {
        case Shape::FirstOrder:
            out[k] = m_bHighPass ? FilterSection::highPassFirstOrder(w0, s.c)
                                 : FilterSection::lowPassFirstOrder(w0, s.c);
            break;
        case Shape::Biquad:
            out[k] = m_bHighPass ? FilterSection::highPassBiquad(w0, s.c)
                                 : FilterSection::lowPassBiquad(w0, s.c);
            break;
        case Shape::Bessel:
            // Bessel sections are built as low-pass whatever m_bHighPass holds; lookup creates
            // them only for low-pass designs.
            out[k] = FilterSection::lowPassBessel(w0, s.b, s.c);
            break;
        }
    }
    return m_nCount;
}
