// The sine as every target computes it: these run natively, under Wine and under node.
#include "correctly_rounded_sine.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "reachable_sine_arguments.hpp"

namespace rtg::model {
namespace {

struct sine_case {
  double x;
  double sine;  // the correctly rounded value, from MPFR
};

class known_sines : public ::testing::TestWithParam<sine_case> {};

TEST_P(known_sines, are_the_same_bits) {
  const sine_case& c = GetParam();
  EXPECT_EQ(testing::bits_of(correctly_rounded_sin(c.x)), testing::bits_of(c.sine))
      << std::hexfloat << "sin(" << c.x << ") gave " << correctly_rounded_sin(c.x);
}

// Near multiples of pi the result is tiny and the first precision cannot decide it; the second
// one must. The others: the exercise's own arguments, the ends of the range, the smallest
// argument that is not its own sine, and results whose bits are taken from a word boundary.
INSTANTIATE_TEST_SUITE_P(
    table, known_sines,
    ::testing::Values(sine_case{0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53},   // pi
                      sine_case{0x1.921fb54442d18p+2, -0x1.1a62633145c07p-52},  // 2 pi
                      sine_case{0x1.2d97c7f3321d2p+3, 0x1.a79394c9e8a0ap-52},   // 3 pi
                      sine_case{0x1.921fb54442d18p+3, -0x1.1a62633145c07p-51},  // 4 pi
                      sine_case{0x1.f6a7a2955385ep+3, 0x1.60fafbfd97309p-51},   // 5 pi
                      sine_case{0x1.921fb54442d18p+0, 0x1p+0},                  // pi/2
                      sine_case{16.0, -0x1.26d02085f20f8p-2},
                      sine_case{-16.0, 0x1.26d02085f20f8p-2}, sine_case{1.0, 0x1.aed548f090ceep-1},
                      sine_case{0x1.921fb6p+2, 0x1.777a5cf72ceadp-23},  // 2 pi as a float
                      sine_case{7.8, 0x1.ff4112c80b72fp-1}, sine_case{0x1.0p-26, 0x1.0p-26},
                      sine_case{0x1.8p-26, 0x1.7ffffffffffffp-26},
                      sine_case{1e-8, 0x1.5798ee2308c3ap-27},
                      // Results whose last kept bit falls on a word boundary of the working
                      // precision.
                      sine_case{0x1.8p-12, 0x1.7fffff7000001p-12},
                      sine_case{0x1.9219652bd3c36p+2, -0x1.94061b1bd049cp-12}));

TEST(correctly_rounded_sin, gives_tiny_arguments_and_zeros_back_unchanged) {
  for (const double x : {0.0, -0.0, 0x1.fffffffffffffp-27, -0x1.fffffffffffffp-27, 0x1p-1074,
                         std::numeric_limits<double>::min()}) {
    EXPECT_EQ(testing::bits_of(correctly_rounded_sin(x)), testing::bits_of(x));
  }
}

TEST(correctly_rounded_sin, gives_no_number_outside_its_range) {
  constexpr double infinity = std::numeric_limits<double>::infinity();
  for (const double x : {std::nextafter(sine_argument_limit, infinity),
                         -std::nextafter(sine_argument_limit, infinity), 17.0, 1e300, infinity,
                         -infinity, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_TRUE(std::isnan(correctly_rounded_sin(x))) << x;
  }
  EXPECT_FALSE(std::isnan(correctly_rounded_sin(sine_argument_limit)));
}

// The sines of a sample of every argument the exercise can form hash to the value that the native
// check computed from MPFR's correctly rounded sines: this target computes exactly those.
TEST(correctly_rounded_sin, agrees_with_mpfr_over_the_sample_on_this_target) {
  testing::sine_digest digest;
  std::uint64_t index = 0;
  std::uint64_t sampled = 0;
  testing::for_each_reachable_sine_argument([&](testing::sine_argument_kind, float, double x) {
    if (index++ % testing::sine_sample_stride == 0) {
      digest.add(correctly_rounded_sin(x));
      ++sampled;
    }
  });
  EXPECT_GT(sampled, 300'000U);
  EXPECT_EQ(digest.value(), testing::correct_sample_digest);
}

}  // namespace
}  // namespace rtg::model
