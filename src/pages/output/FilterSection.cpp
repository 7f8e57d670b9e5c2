/*
 * Builds the coefficients of single filter sections for the response model and evaluates their
 * squared magnitude. Each builder fills the b and a terms from w0. Most leave a0 unnormalised and
 * guard it against exact zero; the peaking builder divides through itself. normalised() rescales
 * any section to a0 = 1, and magnitudeSquared gives |H|^2 from a cosine and sine pair.
 */
#include "pages/output/FilterSection.h"

#include <cmath>

namespace {

// A section whose leading denominator term vanishes would divide by zero
// when normalised; the DSP's own arithmetic uses this tiny value instead.
constexpr double kZeroA0Replacement = 1e-10;

double guardedA0(double a0)
{
    // Only an exact zero is replaced. Values close to zero pass through unchanged.
    return a0 == 0.0 ? kZeroA0Replacement : a0;
}

// The high-pass and low-pass biquads share their poles; only the zeros differ.
FilterSection biquadPoles(double w0, double c)
{
    const double sn = std::sin(w0);
    FilterSection s;
    s.a0 = guardedA0(1.0 + c * sn);
    s.a1 = -2.0 * std::cos(w0);
    s.a2 = 1.0 - c * sn;
    return s;
}

} // namespace

FilterSection FilterSection::peaking(double w0, double gainDB, double q)
{
    // Amplitude factor: a gain of 6 dB gives 10^(6/40), about 1.413.
    const double a = std::pow(10.0, gainDB / 40.0);
    const double alpha = std::sin(w0) / (2.0 * q);
    // n is the reciprocal of the a0 term, so every coefficient comes out divided through and a0 is
    // 1. a1 equals b1 because both are -2·cos(w0)·n.
    const double n = 1.0 / (1.0 + alpha / a);
    FilterSection s;
    s.b0 = (1.0 + alpha * a) * n;
    s.b1 = -2.0 * std::cos(w0) * n;
    s.b2 = (1.0 - alpha * a) * n;
    s.a0 = 1.0;
    s.a1 = s.b1;
    s.a2 = (1.0 - alpha / a) * n;
    return s;
}

FilterSection FilterSection::highPassBiquad(double w0, double c)
{
    const double cs = std::cos(w0);
    FilterSection s = biquadPoles(w0, c);
    s.b0 = (1.0 + cs) / 2.0;
    s.b1 = -(1.0 + cs);
    s.b2 = (1.0 + cs) / 2.0;
    return s;
}

FilterSection FilterSection::highPassFirstOrder(double w0, double c)
{
    // The bilinear transform's prewarped frequency, also used by the other first-order and Bessel
    // builders.
    const double k = std::tan(w0 / 2.0);
    FilterSection s;
    s.a0 = guardedA0(k * c + 1.0);
    s.a1 = k * c - 1.0;
    s.a2 = 0.0;
    s.b0 = 1.0;
    s.b1 = -1.0;
    s.b2 = 0.0;
    return s;
}

FilterSection FilterSection::lowPassBiquad(double w0, double c)
{
    const double cs = std::cos(w0);
    FilterSection s = biquadPoles(w0, c);
    s.b0 = (1.0 - cs) / 2.0;
    s.b1 = 1.0 - cs;
    s.b2 = (1.0 - cs) / 2.0;
    return s;
}

FilterSection FilterSection::lowPassFirstOrder(double w0, double c)
{
    const double k = std::tan(w0 / 2.0);
    FilterSection s;
    s.a0 = guardedA0(k + c);
    s.a1 = k - c;
    s.a2 = 0.0;
    s.b0 = k;
    s.b1 = k;
    s.b2 = 0.0;
    return s;
}

FilterSection FilterSection::lowPassBessel(double w0, double b, double c)
{
    // With b zero, the section is the default pass-through: b0 = a0 = 1 and all other terms are 0.
    if (b == 0.0)
        return FilterSection();
    const double k = std::tan(w0 / 2.0);
    const double k2 = k * k;
    FilterSection s;
    s.a0 = b * k + k2 + c;
    s.a1 = 2.0 * k2 - 2.0 * c;
    s.a2 = k2 - b * k + c;
    s.b0 = k2;
    s.b1 = 2.0 * k2;
    s.b2 = k2;
    return s;
}

FilterSection FilterSection::normalised() const
{
    FilterSection s;
    s.b0 = b0 / a0;
    s.b1 = b1 / a0;
    s.b2 = b2 / a0;
    s.a0 = 1.0;
    s.a1 = a1 / a0;
    s.a2 = a2 / a0;
    return s;
}

double FilterSection::magnitudeSquared(double cosW, double sinW) const
{
    // H(e^jw) multiplied through by e^jw: the same magnitude, fewer terms.
    const double numRe = (b0 + b2) * cosW + b1;
    const double numIm = (b0 - b2) * sinW;
    const double denRe = (a0 + a2) * cosW + a1;
    const double denIm = (a0 - a2) * sinW;
    return (numRe * numRe + numIm * numIm) / (denRe * denRe + denIm * denIm);
}
