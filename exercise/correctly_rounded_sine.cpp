#include "correctly_rounded_sine.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

// How the sine is computed.
//
// The argument is turned exactly into a fixed-point number of a few hundred bits, reduced by
// multiples of pi/2 and summed as a Taylor series of sin or cos, all with unsigned integers. Every
// step truncates, so the sum carries a bounded error, which is worked out below. The sum is then
// rounded to a double once, and only when the whole interval it may lie in rounds to the same
// double; otherwise the same computation is repeated with many more bits. That decides every
// argument: the sine of a nonzero double comes no closer than about 2^-120 (relative) to a point
// halfway between two doubles, far coarser than the second precision.
//
// The error bound, in units u of the last fixed-point bit (every figure is generous):
// - the argument a is exact: |a| <= 16 and |a| >= 2^-26 need at most 79 fraction bits;
// - pi comes from Machin's formula with two guard words and is truncated, so its error is below
//   2u; pi/2 is below 2u off, and with at most 10 subtractions of it the reduced r is below 20u
//   off, with 0 <= r < pi/2;
// - r*r is below 2*(pi/2)*20u + 1u < 2^7 u off;
// - each term is the one before times r*r, divided by an integer: 2 for the first step of cos,
//   6 for that of sin, and at least 12 after it. Each of the two steps truncates by below 1u. With
//   terms below 2 and r*r below 2.47, a term's error stays below 2^8 u; the terms fall at least
//   fivefold from the second on, so the series has fewer than (fraction bits)/2 + 2 < 2^10 terms
//   and the neglected tail is below 2^9 u;
// - the sum is therefore below 2^10 * 2^8 u + 2^9 u < 2^19 u off. The rounding test allows 2^20 u.

namespace rtg::model {

namespace {

using limb = std::uint32_t;
using wide = std::uint64_t;
constexpr int limb_bits = 32;

// A non-negative fixed-point number of `limbs` words, least significant first. The top word is
// the integer part and the others the fraction: one unit of the last place is
// 2^-(32 * (limbs - 1)).
template <std::size_t limbs>
struct fixed {
  std::array<limb, limbs> word{};
};

template <std::size_t limbs>
constexpr int fraction_bits = limb_bits* static_cast<int>(limbs - 1);

template <std::size_t limbs>
constexpr fixed<limbs> integer(limb value) {
  fixed<limbs> result;
  result.word[limbs - 1] = value;
  return result;
}

template <std::size_t limbs>
constexpr bool is_zero(const fixed<limbs>& a) {
  return std::all_of(a.word.begin(), a.word.end(), [](limb w) { return w == 0; });
}

template <std::size_t limbs>
constexpr bool less(const fixed<limbs>& a, const fixed<limbs>& b) {
  for (std::size_t i = limbs; i-- > 0;) {
    if (a.word[i] != b.word[i]) {
      return a.word[i] < b.word[i];
    }
  }
  return false;
}

template <std::size_t limbs>
constexpr fixed<limbs> add(const fixed<limbs>& a, const fixed<limbs>& b) {
  fixed<limbs> sum;
  wide carry = 0;
  for (std::size_t i = 0; i < limbs; ++i) {
    const wide t = wide{a.word[i]} + b.word[i] + carry;
    sum.word[i] = static_cast<limb>(t);
    carry = t >> limb_bits;
  }
  return sum;
}

// a - b, for a >= b.
template <std::size_t limbs>
constexpr fixed<limbs> subtract(const fixed<limbs>& a, const fixed<limbs>& b) {
  fixed<limbs> difference;
  wide borrow = 0;
  for (std::size_t i = 0; i < limbs; ++i) {
    const wide t = wide{a.word[i]} - b.word[i] - borrow;
    difference.word[i] = static_cast<limb>(t);
    borrow = (t >> limb_bits) != 0 ? 1 : 0;
  }
  return difference;
}

// The product, truncated to the fixed-point grid; the product must be below 2^32.
template <std::size_t limbs>
constexpr fixed<limbs> multiply(const fixed<limbs>& a, const fixed<limbs>& b) {
  std::array<limb, 2 * limbs> full{};
  for (std::size_t i = 0; i < limbs; ++i) {
    wide carry = 0;
    for (std::size_t j = 0; j < limbs; ++j) {
      const wide t = wide{a.word[i]} * b.word[j] + full[i + j] + carry;
      full[i + j] = static_cast<limb>(t);
      carry = t >> limb_bits;
    }
    full[i + limbs] = static_cast<limb>(carry);
  }
  fixed<limbs> product;
  for (std::size_t i = 0; i < limbs; ++i) {
    product.word[i] = full[i + limbs - 1];
  }
  return product;
}

// a times a small integer; the product must be below 2^32.
template <std::size_t limbs>
constexpr fixed<limbs> times(const fixed<limbs>& a, limb factor) {
  fixed<limbs> product;
  wide carry = 0;
  for (std::size_t i = 0; i < limbs; ++i) {
    const wide t = wide{a.word[i]} * factor + carry;
    product.word[i] = static_cast<limb>(t);
    carry = t >> limb_bits;
  }
  return product;
}

// a divided by a positive integer, truncated.
template <std::size_t limbs>
constexpr fixed<limbs> divide(const fixed<limbs>& a, limb divisor) {
  fixed<limbs> quotient;
  wide remainder = 0;
  for (std::size_t i = limbs; i-- > 0;) {
    const wide current = (remainder << limb_bits) | a.word[i];
    quotient.word[i] = static_cast<limb>(current / divisor);
    remainder = current % divisor;
  }
  return quotient;
}

template <std::size_t limbs>
constexpr bool bit(const fixed<limbs>& a, int position) {
  const auto index = static_cast<std::size_t>(position / limb_bits);
  return ((a.word[index] >> (position % limb_bits)) & 1U) != 0;
}

template <std::size_t limbs>
constexpr void set_bit(fixed<limbs>& a, int position) {
  const auto index = static_cast<std::size_t>(position / limb_bits);
  a.word[index] |= limb{1} << (position % limb_bits);
}

template <std::size_t limbs>
constexpr fixed<limbs> power_of_two(int position) {
  fixed<limbs> result;
  set_bit(result, position);
  return result;
}

// The position of the highest bit set; a must not be zero.
template <std::size_t limbs>
constexpr int top_bit(const fixed<limbs>& a) {
  for (std::size_t i = limbs; i-- > 0;) {
    if (a.word[i] != 0) {
      return static_cast<int>(i) * limb_bits + (limb_bits - 1 - std::countl_zero(a.word[i]));
    }
  }
  return -1;
}

// The `count` bits of a from position `low` up, as an integer (count < 64).
template <std::size_t limbs>
constexpr wide bits(const fixed<limbs>& a, int low, int count) {
  const auto first = static_cast<std::size_t>(low / limb_bits);
  const int offset = low % limb_bits;
  wide result = 0;
  for (std::size_t i = first; i < limbs && i < first + 3; ++i) {
    const int shift = static_cast<int>(i - first) * limb_bits - offset;
    if (shift >= 64) {
      break;  // the field starts on a word boundary: this word lies wholly above it
    }
    result |= shift >= 0 ? wide{a.word[i]} << static_cast<unsigned>(shift)
                         : wide{a.word[i]} >> static_cast<unsigned>(-shift);
  }
  return result & ((wide{1} << static_cast<unsigned>(count)) - 1);
}

// a with every bit below position `low` cleared.
template <std::size_t limbs>
constexpr fixed<limbs> truncated_below(fixed<limbs> a, int low) {
  const auto first_kept = static_cast<std::size_t>(low / limb_bits);
  for (std::size_t i = 0; i < first_kept; ++i) {
    a.word[i] = 0;
  }
  a.word[first_kept] &= ~((limb{1} << (low % limb_bits)) - 1);
  return a;
}

// Sum of sign-alternating terms; each is the one before times `factor` and divided by
// (n + 1)(n + 2), n counting up by two from `first_index` (small enough for that to fit a limb).
// The result must be non-negative; nothing is returned when truncation made it look negative.
template <std::size_t limbs>
constexpr std::optional<fixed<limbs>> alternating_series(fixed<limbs> term,
                                                         const fixed<limbs>& factor,
                                                         limb first_index) {
  fixed<limbs> positive;
  fixed<limbs> negative;
  bool adding = true;
  for (limb n = first_index; !is_zero(term); n += 2) {
    if (adding) {
      positive = add(positive, term);
    } else {
      negative = add(negative, term);
    }
    adding = !adding;
    term = divide(multiply(term, factor), (n + 1) * (n + 2));
  }
  if (less(positive, negative)) {
    return std::nullopt;
  }
  return subtract(positive, negative);
}

// atan(1/m) = 1/m - 1/(3 m^3) + 1/(5 m^5) - ..., for a small m.
template <std::size_t limbs>
constexpr fixed<limbs> arctangent_of_reciprocal(limb m) {
  fixed<limbs> positive;
  fixed<limbs> negative;
  fixed<limbs> power = divide(integer<limbs>(1), m);
  bool adding = true;
  for (limb odd = 1; !is_zero(power); odd += 2) {
    const fixed<limbs> term = divide(power, odd);
    if (adding) {
      positive = add(positive, term);
    } else {
      negative = add(negative, term);
    }
    adding = !adding;
    power = divide(power, m * m);
  }
  return subtract(positive, negative);
}

// pi/2 by Machin's formula, pi = 16 atan(1/5) - 4 atan(1/239), worked out with two guard words
// and then truncated.
template <std::size_t limbs>
constexpr fixed<limbs> half_pi() {
  constexpr std::size_t guard_words = 2;
  constexpr std::size_t guarded = limbs + guard_words;
  const fixed<guarded> pi = subtract(times(arctangent_of_reciprocal<guarded>(5), 16),
                                     times(arctangent_of_reciprocal<guarded>(239), 4));
  const fixed<guarded> half = divide(pi, 2);
  fixed<limbs> result;
  for (std::size_t i = 0; i < limbs; ++i) {
    result.word[i] = half.word[i + guard_words];
  }
  return result;
}

// The bits of a double and back (std::bit_cast is missing from one target's library).
wide representation_of(double x) {
  wide representation = 0;
  std::memcpy(&representation, &x, sizeof representation);
  return representation;
}

double double_from(wide representation) {
  double x = 0;
  std::memcpy(&x, &representation, sizeof x);
  return x;
}

constexpr int double_fraction_bits = 52;
constexpr int double_exponent_bias = 1023;
constexpr wide double_fraction_mask = (wide{1} << double_fraction_bits) - 1;

// |x| exactly, as a fixed-point number; x must be normal and its magnitude within the range.
template <std::size_t limbs>
fixed<limbs> exact_magnitude(double x) {
  const auto representation = representation_of(x);
  const auto biased_exponent = static_cast<int>((representation >> double_fraction_bits) & 0x7FFU);
  const wide significand = (representation & double_fraction_mask) | (wide{1} << 52U);
  // |x| = significand * 2^(biased_exponent - 1023 - 52)
  const int lowest_bit =
      biased_exponent - double_exponent_bias - double_fraction_bits + fraction_bits<limbs>;
  const auto first = static_cast<std::size_t>(lowest_bit / limb_bits);
  const auto offset = static_cast<unsigned>(lowest_bit % limb_bits);
  const wide low_part = significand << offset;
  const wide high_part = offset == 0 ? 0 : significand >> (64U - offset);
  fixed<limbs> result;
  result.word[first] = static_cast<limb>(low_part);
  result.word[first + 1] = static_cast<limb>(low_part >> limb_bits);
  if (first + 2 < limbs) {
    result.word[first + 2] = static_cast<limb>(high_part);
  }
  return result;
}

constexpr int error_bound_bit = 20;  // the computed sine is below 2^20 units off

// The nearest double to a fixed-point value known to within 2^20 units, or nothing when that
// interval holds a point halfway between two doubles.
template <std::size_t limbs>
std::optional<double> rounded_when_certain(const fixed<limbs>& value) {
  if (is_zero(value)) {
    return std::nullopt;
  }
  const int top = top_bit(value);
  const int unit_bit = top - double_fraction_bits;  // the last bit a double keeps
  if (unit_bit - 1 <= error_bound_bit) {
    return std::nullopt;
  }
  const fixed<limbs> kept = truncated_below(value, unit_bit);
  const fixed<limbs> halfway = add(kept, power_of_two<limbs>(unit_bit - 1));
  const bool above = !less(value, halfway);
  const fixed<limbs> distance = above ? subtract(value, halfway) : subtract(halfway, value);
  if (!less(power_of_two<limbs>(error_bound_bit), distance)) {
    return std::nullopt;
  }
  wide significand = bits(value, unit_bit, double_fraction_bits + 1) + (above ? 1U : 0U);
  int exponent = top - fraction_bits<limbs>;  // value is within [2^exponent, 2^(exponent + 1))
  if (significand >> (double_fraction_bits + 1) != 0) {
    significand >>= 1U;
    ++exponent;
  }
  const wide biased_exponent = static_cast<unsigned>(exponent + double_exponent_bias);
  return double_from((biased_exponent << double_fraction_bits) |
                     (significand & double_fraction_mask));
}

// The sine of |x| rounded to the nearest double, when this precision can tell which that is.
template <std::size_t limbs>
std::optional<double> sine_of_magnitude(double x) {
  constexpr fixed<limbs> quarter_turn = half_pi<limbs>();
  fixed<limbs> reduced = exact_magnitude<limbs>(x);
  unsigned quadrant = 0;
  while (!less(reduced, quarter_turn)) {
    reduced = subtract(reduced, quarter_turn);
    ++quadrant;
  }
  const fixed<limbs> square = multiply(reduced, reduced);
  const bool cosine = (quadrant % 2) != 0;
  const std::optional<fixed<limbs>> magnitude =
      cosine ? alternating_series(integer<limbs>(1), square, 0)
             : alternating_series(reduced, square, 1);
  if (!magnitude) {
    return std::nullopt;
  }
  const std::optional<double> rounded = rounded_when_certain(*magnitude);
  if (!rounded) {
    return std::nullopt;
  }
  const bool negative = (quadrant % 4) >= 2;
  return negative ? -*rounded : *rounded;
}

// Below this magnitude the sine rounds to x itself: sin x differs from x by less than
// x^3/6, which is less than a quarter of the spacing of doubles near x.
constexpr double sine_is_identity_below = 1.0 / 67108864.0;  // 2^-26

constexpr std::size_t first_limbs = 4;    // 96 fraction bits: decides all but the rarest
constexpr std::size_t second_limbs = 24;  // 736 fraction bits

}  // namespace

double correctly_rounded_sin(double x) {
  const double magnitude = x < 0 ? -x : x;
  if (!(magnitude <= sine_argument_limit)) {  // also true for NaN
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (magnitude < sine_is_identity_below) {
    return x;
  }
  std::optional<double> sine = sine_of_magnitude<first_limbs>(magnitude);
  if (!sine) {
    sine = sine_of_magnitude<second_limbs>(magnitude);
  }
  // The second precision always decides; should it ever not, say so rather than guess.
  if (!sine) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return x < 0 ? -*sine : *sine;
}

}  // namespace rtg::model
