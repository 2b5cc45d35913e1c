// What the exercise tells its console of each answer it judges, so that a host that records the
// run (a course platform) learns it from the program itself and never from its words.
#pragma once

#include <string_view>

namespace rtg {

enum class verdict { accepted, refused };

// The mistake recognised in a refused answer: a calculator left in radians or grads, an angle
// of the other spectral line, a number typed with a decimal comma; or none.
enum class refusal_cause { none, radians, grads, other_line, comma };

struct judgment {
  // The step as the lab sheet names it, alike in every language: "d_obl", "Theta_alfa", "Z"…
  std::string_view step;
  // The entry judged, as typed (its first bytes, for a very long one).
  std::string_view entry;
  verdict outcome = verdict::refused;
  refusal_cause cause = refusal_cause::none;
};

// The cause's name as hosts are told it; empty for none.
constexpr std::string_view name_of(refusal_cause cause) {
  switch (cause) {
    case refusal_cause::radians:
      return "radians";
    case refusal_cause::grads:
      return "grads";
    case refusal_cause::other_line:
      return "other-line";
    case refusal_cause::comma:
      return "comma";
    case refusal_cause::none:
      break;
  }
  return "";
}

}  // namespace rtg
