/*
 * Writes the opening texts, then asks for the crystal spacing d_obl until a number in range is
 * given. Non-numbers are refused inside ask_real; this stage refuses only numbers outside the
 * range. Each verdict is reported under the step d_obl.
 */
#include "questions.hpp"
#include "stages.hpp"

namespace rtg {

namespace {

constexpr std::string_view spacing_step = "d_obl";
constexpr float lowest_spacing = 250.0F;
constexpr float highest_spacing = 310.0F;

void write_opening(console& con, const texts::dialogue& texts) {
  con.write_text(texts.title);
  con.write_text(texts.version);
  con.write_text(texts.credit);
  con.write_text(texts.welcome);
  con.pause();
  con.write_text(texts.what_is_verified);
  con.write_text(texts.in_particular);
  con.write_text(texts.energies_verified);
  con.pause();
  con.write_text(texts.lets_begin);
  con.pause();
  con.write_text(texts.attention);
  con.write_text(texts.decimal_point_rule);
  con.pause();
  con.write_text(texts.precision_rule);
  con.pause();
  con.write_text(texts.spacing_question);
  con.pause();
}

// Both bounds are inclusive: 250 and 310 are accepted, while 249.9 and 310.5 are refused.
bool in_range(float d_obl) {
  return d_obl >= lowest_spacing && d_obl <= highest_spacing;
}

}  // namespace

std::optional<float> spacing_stage(console& con, const texts::dialogue& texts) {
  write_opening(con, texts);
  const question first{spacing_step, texts.spacing_prompt, "\n"};
  const question again{spacing_step, texts.spacing_retry_prompt, "\n"};
  std::optional<real_entry> d_obl = ask_real(con, texts, first);
  // Once a number has been given, only its range is judged, at the shorter prompt.
  while (d_obl && !in_range(d_obl->value)) {
    // The refusal is told before the out-of-range texts, and the retry then uses the shorter
    // prompt.
    tell_judged(con, again, d_obl->text, verdict::refused);
    con.write_text(texts.spacing_out_of_range);
    con.write_text(texts.spacing_enter_again);
    d_obl = ask_real(con, texts, again);
  }
  // d_obl is empty only when the input ended during the first question or a retry.
  if (!d_obl) {
    return std::nullopt;
  }
  tell_judged(con, again, d_obl->text, verdict::accepted);
  return d_obl->value;
}

}  // namespace rtg
