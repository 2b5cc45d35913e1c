/*
 * Asks for the anode's atomic number and refuses each other integer with a hint, reporting every
 * verdict, until 42 is given; ends early when the input ends, otherwise praises, pauses and waits
 * for a key.
 */
#include "questions.hpp"
#include "stages.hpp"

namespace rtg {

namespace {

constexpr std::int32_t molybdenum = 42;
constexpr std::string_view anode_step = "Z";

}  // namespace

stage_outcome anode_stage(console& con, const texts::dialogue& texts) {
  con.write_text(texts.anode_question);
  con.pause();
  const question asked{anode_step, texts.atomic_number_prompt, "\n\n"};
  std::optional<integer_entry> z = ask_integer(con, texts, asked);
  while (z && z->value != molybdenum) {
    tell_judged(con, asked, z->text, verdict::refused);
    con.write_text(texts.anode_hint);
    z = ask_integer(con, texts, asked);
  }
  // The loop leaves z empty only when the input ended, whether before the first answer or after a
  // refusal.
  if (!z) {
    return stage_outcome::input_ended;
  }
  tell_judged(con, asked, z->text, verdict::accepted);
  con.write_text(texts.all_correct);
  con.pause();
  con.write_text(texts.press_any_key);
  con.wait_for_key();
  return stage_outcome::completed;
}

}  // namespace rtg
