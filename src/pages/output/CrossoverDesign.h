#pragma once

#include "pages/output/FilterSection.h"

#include <array>

// The section list of one crossover filter (high-pass or low-pass) for a
// filter type and slope index, as the device builds it: up to four sections,
// all at the corner frequency divided by the design's divisor.
class CrossoverDesign
{
public:
    enum class Shape { FirstOrder, Biquad, Bessel };

    struct Section
    {
        Shape shape = Shape::Biquad;
        double b = 0.0;   // Bessel only: the s coefficient
        double c = 0.0;   // the coefficient of every shape (Bessel: the s^2 one)
    };

    static constexpr int kMaxSections = 4;
    static constexpr int kTypeLinkwitzRiley = 0;
    static constexpr int kTypeButterworth = 1;
    static constexpr int kTypeBessel = 2;
    static constexpr int kSlopeCount = 8;   // slope indexes 0..7, 6..48 dB/octave

    // A slope of 8 (off), above 8 or a type above 2 gives no sections: 0 dB.
    static CrossoverDesign lookup(bool highPass, int type, int slope);

    bool highPass() const { return m_bHighPass; }
    double divisor() const { return m_dDivisor; }
    int sectionCount() const { return m_nCount; }
    const Section &section(int k) const { return m_sections[k]; }
    // Filter order: a first-order section counts one, a biquad two.
    int order() const;

    // The digital sections for a corner frequency in Hz; returns their count.
    int build(double cornerHz, FilterSection out[kMaxSections]) const;

    // w0 in radians per sample of a frequency in Hz, with the constant the
    // device uses for its section corners.
    static double cornerW0(double hz);

private:
    bool m_bHighPass = false;
    double m_dDivisor = 1.0;
    int m_nCount = 0;
    std::array<Section, kMaxSections> m_sections {};
};
