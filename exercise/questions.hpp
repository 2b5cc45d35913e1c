// One question's prompt, reading and line ends, shared by every stage, and what the console is
// told of each answer judged.
#pragma once

#include <optional>
#include <string_view>

#include "console.hpp"
#include "texts.hpp"

namespace rtg {

// A question: the step it answers, as the lab sheet names it in every language ("d_obl",
// "Theta_alfa"…), its prompt, and the line ends written after an entry.
struct question {
  std::string_view step;
  std::string_view prompt;
  std::string_view line_ends;
};

// Writes the prompt and reads an entry, then the line ends; an entry that is not a number is
// refused (a number typed with a decimal comma recognised as such), answered with the
// decimal-point reminder and the same prompt. Empty when the input ended, in which case nothing
// follows the prompt.
std::optional<real_entry> ask_real(console& con, const texts::dialogue& texts,
                                   const question& asked);
std::optional<integer_entry> ask_integer(console& con, const texts::dialogue& texts,
                                         const question& asked);

// Tells the console how an entry given to the question was judged.
void tell_judged(console& con, const question& asked, const entry_text& entry, verdict outcome,
                 refusal_cause cause = refusal_cause::none);

}  // namespace rtg
