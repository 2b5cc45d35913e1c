// Every argument the exercise can give the sine: for every single-precision angle that one of the
// lines accepts, the angle as Bragg's law takes it, as a calculator in radian mode takes it and as
// one in grad mode does. Shared by the check against MPFR and the check that every target computes
// the same sines.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "model.hpp"
#include "stages.hpp"

namespace rtg::testing {

enum class sine_argument_kind { bragg, radian_mode, grad_mode };

inline constexpr sine_argument_kind all_sine_argument_kinds[] = {
    sine_argument_kind::bragg, sine_argument_kind::radian_mode, sine_argument_kind::grad_mode};

inline std::string_view name_of(sine_argument_kind kind) {
  switch (kind) {
    case sine_argument_kind::bragg:
      return "bragg";
    case sine_argument_kind::radian_mode:
      return "radian_mode";
    case sine_argument_kind::grad_mode:
      return "grad_mode";
  }
  return "unknown";
}

inline double sine_argument(sine_argument_kind kind, float theta) {
  switch (kind) {
    case sine_argument_kind::bragg:
      return model::bragg_argument(theta);
    case sine_argument_kind::radian_mode:
      return model::radian_mode_argument(theta);
    case sine_argument_kind::grad_mode:
      return model::grad_mode_argument(theta);
  }
  return NAN;
}

// Calls visit(theta) for every single-precision angle in the window, in increasing order.
template <typename Visit>
void for_each_angle_in(const angle_window& window, Visit visit) {
  auto theta = static_cast<float>(window.low);
  while (window.contains(std::nextafter(theta, -INFINITY))) {
    theta = std::nextafter(theta, -INFINITY);
  }
  for (; window.contains(theta); theta = std::nextafter(theta, INFINITY)) {
    visit(theta);
  }
}

// The angles either line accepts: the K-beta window, then the part of the K-alpha window that
// lies above it.
template <typename Visit>
void for_each_accepted_angle(Visit visit) {
  for_each_angle_in(k_beta.accepted_angles, visit);
  for_each_angle_in(k_alpha.accepted_angles, [&](float theta) {
    if (!k_beta.accepted_angles.contains(theta)) {
      visit(theta);
    }
  });
}

// Calls visit(kind, theta, argument) for every reachable argument, angle by angle.
template <typename Visit>
void for_each_reachable_sine_argument(Visit visit) {
  for_each_accepted_angle([&](float theta) {
    for (const sine_argument_kind kind : all_sine_argument_kinds) {
      visit(kind, theta, sine_argument(kind, theta));
    }
  });
}

// Every 37th reachable argument, counted in the order above from the first, is the sample that
// every target checks.
inline constexpr std::uint64_t sine_sample_stride = 37;

// The bits of a double (std::bit_cast is missing from one target's library).
inline std::uint64_t bits_of(double x) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// FNV-1a over the bits of a sequence of doubles.
class sine_digest {
 public:
  void add(double value) {
    const std::uint64_t bits = bits_of(value);
    for (int byte = 0; byte < 8; ++byte) {
      state_ ^= (bits >> (8 * byte)) & 0xFFU;
      state_ *= 0x100000001B3U;
    }
  }
  std::uint64_t value() const { return state_; }

 private:
  std::uint64_t state_ = 0xCBF29CE484222325U;
};

// The digest of the correctly rounded sines of the sample, as MPFR gives them.
inline constexpr std::uint64_t correct_sample_digest = 0xFAE00CA2934B5AF7;

}  // namespace rtg::testing
