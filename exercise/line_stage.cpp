/*
 * Runs the script of one spectral line: the glancing angle, then the wavelength, then the photon
 * energy in fJ and in eV, each asked again until accepted. Every question goes through
 * ask_until_accepted, which pairs a test of the answer with an explanation written when it fails.
 * The expected wavelengths are computed only once an angle is accepted, and each energy
 * expectation only from the answer accepted before it, so the steps must run in this order. Input
 * that ends at any question ends the stage with input_ended.
 */
#include "model.hpp"
#include "questions.hpp"
#include "stages.hpp"

namespace rtg {

// K-alpha accepts angles from 7.0 to 7.8 inclusive; an angle in 6.0 to 6.9 is refused with the
// other-line explanation. Bounds made by double_bound stay doubles, so the typed float is compared
// with them in double.
const line_spec k_alpha{
    .own_texts = &texts::dialogue::k_alpha,
    .steps = {.angle = "Theta_alfa", .wavelength = "Lambda_alfa", .fj = "EJ_alfa", .ev = "E_alfa"},
    .accepted_angles = {single_bound(7.0F), double_bound(7.8)},
    .other_line_angles = {single_bound(6.0F), double_bound(6.9)},
    .pause_before_wavelength_question = false,
    .pause_before_ev_prompt = false,
    .pause_after_closing = false,
};

// K-beta's two windows share the bound 7.0. An angle of exactly 7.0 is accepted here, because the
// accepted window is tested first and the other-line one only for a refused answer. Its pause
// flags add the key presses its script has and K-alpha's lacks.
const line_spec k_beta{
    .own_texts = &texts::dialogue::k_beta,
    .steps = {.angle = "Theta_beta", .wavelength = "Lambda_beta", .fj = "EJ_beta", .ev = "E_beta"},
    .accepted_angles = {single_bound(6.0F), single_bound(7.0F)},
    .other_line_angles = {single_bound(7.0F), double_bound(7.9)},
    .pause_before_wavelength_question = true,
    .pause_before_ev_prompt = true,
    .pause_after_closing = true,
};

namespace {

// Asks one question until its answer is accepted; every refused answer is explained first, and
// the explanation names the mistake it recognised.
template <typename Accepts, typename Explain>
std::optional<float> ask_until_accepted(console& con, const texts::dialogue& texts,
                                        const question& asked, Accepts accepts, Explain explain) {
  // Loops until an answer is accepted or the input ends. A non-number never reaches accepts,
  // because ask_real refuses it and repeats the prompt itself.
  for (;;) {
    const std::optional<real_entry> answer = ask_real(con, texts, asked);
    if (!answer) {
      return std::nullopt;
    }
    const bool accepted = accepts(answer->value);
    // explain is called only for a refused answer, and as an argument it runs first, so its texts
    // are written before the verdict is passed on through tell_judged.
    tell_judged(con, asked, answer->text, accepted ? verdict::accepted : verdict::refused,
                accepted ? refusal_cause::none : explain(answer->value));
    if (accepted) {
      return answer->value;
    }
  }
}

refusal_cause explain_refused_angle(console& con, const texts::line_texts& words,
                                    const line_spec& line, float angle) {
  // This is reached only after the accepted window failed. For K-alpha, 6.5 gets the three
  // other-line texts and the other_line cause, while 8.0 gets the plain invalid-angle text and no
  // cause.
  if (line.other_line_angles.contains(angle)) {
    con.write_text(words.other_line);
    con.write_text(words.other_line_why);
    con.write_text(words.other_line_again);
    return refusal_cause::other_line;
  }
  con.write_text(words.invalid_angle);
  return refusal_cause::none;
}

// A refused wavelength is checked against the calculator mistakes, radians first.
refusal_cause explain_refused_wavelength(console& con, const texts::dialogue& texts,
                                         const model::line_expectations& wavelengths,
                                         float answer) {
  // Radian mode is tested first, so an answer inside both windows is named a radian mistake. The
  // windows are open, so an answer at a window's edge falls through to the plain refusal.
  if (model::in_calculator_window(wavelengths.radian_mode, answer)) {
    con.write_text(texts.radian_mode);
    con.write_text(texts.radian_mode_fix);
    return refusal_cause::radians;
  }
  if (model::in_calculator_window(wavelengths.grad_mode, answer)) {
    con.write_text(texts.grad_mode);
    con.write_text(texts.grad_mode_fix);
    return refusal_cause::grads;
  }
  con.write_text(texts.result_refused);
  return refusal_cause::none;
}

std::optional<float> ask_angle(console& con, const texts::dialogue& texts, const line_spec& line) {
  // own_texts is a pointer to member; it picks this line's texts out of whichever language's
  // dialogue was passed.
  const texts::line_texts& words = texts.*line.own_texts;
  return ask_until_accepted(
      con, texts, {line.steps.angle, words.angle_prompt, "\n"},
      [&line](float angle) { return line.accepted_angles.contains(angle); },
      [&con, &words, &line](float angle) {
        return explain_refused_angle(con, words, line, angle);
      });
}

std::optional<float> ask_wavelength(console& con, const texts::dialogue& texts,
                                    const line_spec& line,
                                    const model::line_expectations& wavelengths) {
  const texts::line_texts& words = texts.*line.own_texts;
  return ask_until_accepted(
      con, texts, {line.steps.wavelength, words.wavelength_prompt, "\n\n"},
      [&wavelengths](float answer) { return model::accepts_answer(wavelengths.expected, answer); },
      [&con, &texts, &wavelengths](float answer) {
        return explain_refused_wavelength(con, texts, wavelengths, answer);
      });
}

std::optional<float> ask_fj(console& con, const texts::dialogue& texts, const line_spec& line,
                            float expected) {
  const texts::line_texts& words = texts.*line.own_texts;
  return ask_until_accepted(
      con, texts, {line.steps.fj, words.fj_prompt, "\n\n"},
      [expected](float answer) { return model::accepts_answer(expected, answer); },
      [&con, &texts](float /*answer*/) {
        con.write_text(texts.result_refused);
        return refusal_cause::none;
      });
}

std::optional<float> ask_ev(console& con, const texts::dialogue& texts, const line_spec& line,
                            float expected) {
  const texts::line_texts& words = texts.*line.own_texts;
  return ask_until_accepted(
      con, texts, {line.steps.ev, words.ev_prompt, "\n\n"},
      [expected](float answer) { return model::accepts_ev_answer(expected, answer); },
      [&con, &texts](float /*answer*/) {
        con.write_text(texts.ev_result_refused);
        return refusal_cause::none;
      });
}

void pause_if(console& con, bool wanted) {
  if (wanted) {
    con.pause();
  }
}

}  // namespace

stage_outcome line_stage(console& con, const texts::dialogue& texts, const line_spec& line,
                         float d_obl) {
  const texts::line_texts& words = texts.*line.own_texts;
  con.write_text(words.intro);
  con.pause();
  con.write_text(words.angle_question);
  con.pause();
  const std::optional<float> angle = ask_angle(con, texts, line);
  if (!angle) {
    return stage_outcome::input_ended;
  }
  // All three expected wavelengths come from the accepted angle. For example, d_obl 282 and angle
  // 7.5 give the Bragg value 2·282·sin 7.5°, about 73.6 pm.
  const model::line_expectations wavelengths = model::expectations_for(d_obl, *angle);

  // K-beta adds a pause here; K-alpha goes straight to the question.
  pause_if(con, line.pause_before_wavelength_question);
  con.write_text(words.wavelength_question);
  con.pause();
  const std::optional<float> wavelength = ask_wavelength(con, texts, line, wavelengths);
  if (!wavelength) {
    return stage_outcome::input_ended;
  }
  con.write_text(texts.wavelength_accepted);
  con.pause();

  // Each energy is judged against the student's own accepted answer before it, so that the
  // rounding of an earlier result is never held against a later one.
  const float expected_fj = model::energy_fj(*wavelength);
  con.write_text(words.fj_question);
  con.pause();
  const std::optional<float> fj = ask_fj(con, texts, line, expected_fj);
  if (!fj) {
    return stage_outcome::input_ended;
  }

  con.write_text(words.ev_question);
  // The eV expectation is derived from the accepted fJ answer, not from expected_fj, and it is
  // judged with the 50 eV tolerance instead of 0.02.
  const float expected_ev = model::energy_ev(*fj);
  pause_if(con, line.pause_before_ev_prompt);
  // The accepted eV value is only tested for presence; nothing later uses it.
  if (!ask_ev(con, texts, line, expected_ev)) {
    return stage_outcome::input_ended;
  }

  con.write_text(words.closing);
  pause_if(con, line.pause_after_closing);
  return stage_outcome::completed;
}

}  // namespace rtg
