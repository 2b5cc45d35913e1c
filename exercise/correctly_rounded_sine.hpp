// The sine that the wavelengths are computed with.
//
// The verdicts on a student's answers depend on the last bit of a sine: a wavelength at the edge
// of the tolerance is accepted or refused by it. Every C library rounds its sine a little
// differently, so the program takes none of them. This one gives the double nearest to the exact
// sine of its argument, and it computes it with integer arithmetic alone, so it is the same value,
// to the bit, on every machine and every target.
#pragma once

namespace rtg::model {

// The largest magnitude of an argument that correctly_rounded_sin takes, in radians. It covers
// every argument the exercise can form (below 8) with room to spare.
inline constexpr double sine_argument_limit = 16.0;

// The double nearest to the exact sine of x, for |x| <= sine_argument_limit. (The sine of a
// nonzero double is never exactly halfway between two doubles, so no tie ever has to be broken.)
// sin(+0) is +0 and sin(-0) is -0.
//
// Outside that range, and for an infinity or a NaN, the result is a quiet NaN: no value is better
// than a value that is not the nearest. A NaN compares false with everything, so a wavelength
// computed from it accepts no answer rather than a wrong one.
double correctly_rounded_sin(double x);

}  // namespace rtg::model
