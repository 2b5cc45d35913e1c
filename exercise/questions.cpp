/*
 * Implements the read loop shared by every question: it writes the prompt, reads an entry, and
 * refuses anything that is not a number, repeating the prompt. ask_real and ask_integer differ
 * only in the console reader they pass in.
 */
#include "questions.hpp"

namespace rtg {

namespace {

template <typename Read>
auto ask(console& con, const texts::dialogue& texts, const question& asked, Read read)
    -> std::optional<decltype(read())> {
  for (;;) {
    con.write_text(asked.prompt);
    const auto entry = read();
    // When the input has ended, this returns before the line ends are written, so the prompt's
    // line is left open.
    if (entry.kind == entry_kind::input_ended) {
      return std::nullopt;
    }
    con.write_text(asked.line_ends);
    if (entry.kind == entry_kind::number) {
      return entry;
    }
    // An entry with a decimal comma is reported with the comma cause; any other non-number is
    // reported with no cause.
    tell_judged(con, asked, entry.text, verdict::refused,
                entry.text.has_decimal_comma() ? refusal_cause::comma : refusal_cause::none);
    con.write_text(texts.not_a_number);
    con.write_text(texts.use_decimal_point);
  }
}

}  // namespace

// cppcheck-suppress constParameter ; judged() is the console's to act on, not a const look
void tell_judged(console& con, const question& asked, const entry_text& entry, verdict outcome,
                 refusal_cause cause) {
  con.judged({.step = asked.step, .entry = entry.view(), .outcome = outcome, .cause = cause});
}

std::optional<real_entry> ask_real(console& con, const texts::dialogue& texts,
                                   const question& asked) {
  return ask(con, texts, asked, [&con] { return con.read_real(); });
}

std::optional<integer_entry> ask_integer(console& con, const texts::dialogue& texts,
                                         const question& asked) {
  return ask(con, texts, asked, [&con] { return con.read_integer(); });
}

}  // namespace rtg
