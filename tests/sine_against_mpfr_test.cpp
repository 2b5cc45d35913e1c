// The sine against MPFR's correctly rounded one: every argument the exercise can form, and
// millions of random ones over the whole range. Native only; the other targets check a sample
// of the same arguments against the digest computed here.
#include <gmp.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "correctly_rounded_sine.hpp"
#include "reachable_sine_arguments.hpp"

namespace rtg::model {
namespace {

using testing::sine_argument_kind;

// Under the sanitizers only every stride-th argument is checked.
constexpr std::uint64_t check_stride = RTG_SINE_CHECK_STRIDE;

class mpfr_sine {
 public:
  mpfr_sine() { mpfr_init2(value_, 53); }
  ~mpfr_sine() { mpfr_clear(value_); }
  mpfr_sine(const mpfr_sine&) = delete;
  mpfr_sine& operator=(const mpfr_sine&) = delete;

  double operator()(double x) {
    mpfr_set_d(value_, x, MPFR_RNDN);  // exact: the precision is a double's
    mpfr_sin(value_, value_, MPFR_RNDN);
    return mpfr_get_d(value_, MPFR_RNDN);  // exact again
  }

 private:
  mpfr_t value_;
};

bool same_bits(double a, double b) {
  return testing::bits_of(a) == testing::bits_of(b);
}

// Every reachable argument of one kind, checked against MPFR; one test per kind, so that CTest
// can run them side by side.
class every_reachable_argument : public ::testing::TestWithParam<sine_argument_kind> {};

TEST_P(every_reachable_argument, gives_the_correctly_rounded_sine) {
  const sine_argument_kind kind = GetParam();
  mpfr_sine reference;
  std::uint64_t angles = 0;
  std::uint64_t checked = 0;
  std::uint64_t wrong = 0;
  testing::for_each_accepted_angle([&](float theta) {
    if (angles++ % check_stride != 0) {
      return;
    }
    const double x = testing::sine_argument(kind, theta);
    ++checked;
    if (!same_bits(correctly_rounded_sin(x), reference(x)) && ++wrong <= 10) {
      ADD_FAILURE() << std::hexfloat << "theta " << theta << ", sin(" << x << ") gave "
                    << correctly_rounded_sin(x) << ", MPFR " << reference(x);
    }
  });
  EXPECT_EQ(wrong, 0U);
  EXPECT_GT(angles, 3'700'000U);
  std::cout << checked << " of " << angles << " arguments checked\n";
}

INSTANTIATE_TEST_SUITE_P(all, every_reachable_argument,
                         ::testing::ValuesIn(testing::all_sine_argument_kinds),
                         [](const auto& info) { return std::string(name_of(info.param)); });

// The digest that every target's own sines must reproduce is that of MPFR's values.
TEST(sample_digest, is_that_of_the_correctly_rounded_sines) {
  mpfr_sine reference;
  testing::sine_digest digest;
  std::uint64_t index = 0;
  testing::for_each_reachable_sine_argument([&](sine_argument_kind, float, double x) {
    if (index++ % testing::sine_sample_stride == 0) {
      digest.add(reference(x));
    }
  });
  EXPECT_EQ(digest.value(), testing::correct_sample_digest)
      << std::hex << "MPFR's digest is 0x" << digest.value();
}

// A million random arguments a shard, over the whole range: half spread evenly over
// [-16, 16], half with a random exponent as well, so that small magnitudes and the multiples of
// pi/2 near every scale are met too.
class random_arguments : public ::testing::TestWithParam<int> {};

double random_argument(std::mt19937_64& bits, std::uint64_t draw) {
  if (draw % 2 == 0) {
    std::uniform_real_distribution<double> even(-sine_argument_limit, sine_argument_limit);
    return even(bits);
  }
  std::uniform_int_distribution<int> exponent(-60, 3);
  std::uniform_real_distribution<double> significand(1.0, 2.0);
  const double magnitude = std::ldexp(significand(bits), exponent(bits));
  return (bits() % 2 == 0) ? magnitude : -magnitude;
}

TEST_P(random_arguments, give_the_correctly_rounded_sine) {
  constexpr std::uint64_t per_shard = 1'000'000;
  std::mt19937_64 bits(static_cast<std::uint64_t>(GetParam()));
  mpfr_sine reference;
  std::uint64_t wrong = 0;
  for (std::uint64_t draw = 0; draw < per_shard; ++draw) {
    const double x = random_argument(bits, draw);
    if (draw % check_stride != 0) {
      continue;
    }
    if (!same_bits(correctly_rounded_sin(x), reference(x)) && ++wrong <= 10) {
      ADD_FAILURE() << std::hexfloat << "sin(" << x << ") gave " << correctly_rounded_sin(x)
                    << ", MPFR " << reference(x);
    }
  }
  EXPECT_EQ(wrong, 0U);
}

INSTANTIATE_TEST_SUITE_P(ten_million, random_arguments, ::testing::Range(1, 11));

}  // namespace
}  // namespace rtg::model
