#pragma once

// One second-order section of the response model,
//   H(z) = (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2),
// as the device's DSP runs it at 96 kHz. The builders take the section's
// centre or corner as w0 in radians per sample.
struct FilterSection
{
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a0 = 1.0;
    double a1 = 0.0;
    double a2 = 0.0;

    // Peaking band of the audio-EQ cookbook, returned with a0 = 1.
    static FilterSection peaking(double w0, double gainDB, double q);
    // Crossover shapes; c is the section's coefficient (1 / 2Q for biquads).
    static FilterSection highPassBiquad(double w0, double c);
    static FilterSection highPassFirstOrder(double w0, double c);
    static FilterSection lowPassBiquad(double w0, double c);
    static FilterSection lowPassFirstOrder(double w0, double c);
    // Bilinear image of 1 / (1 + b s + c s^2); c = 0 gives a first-order section.
    static FilterSection lowPassBessel(double w0, double b, double c);

    // The same section divided through by a0.
    FilterSection normalised() const;

    // |H|^2 at the frequency whose cosine and sine are given.
    double magnitudeSquared(double cosW, double sinW) const;
};
