// A console over in-memory input that records, in one transcript, every text written and
// every pause and key wait where it happens; and, apart, every answer judged.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console.hpp"

namespace rtg::testing {

inline constexpr std::string_view pause_mark = "{pause}";
inline constexpr std::string_view key_mark = "{key}";

// A judgment as the console was told it, its texts kept.
struct judged_answer {
  std::string step;
  std::string entry;
  verdict outcome = verdict::refused;
  refusal_cause cause = refusal_cause::none;

  friend bool operator==(const judged_answer&, const judged_answer&) = default;
  friend void PrintTo(const judged_answer& answer, std::ostream* out) {
    *out << answer.step << " \"" << answer.entry << "\" "
         << (answer.outcome == verdict::accepted ? "accepted" : "refused");
    if (answer.cause != refusal_cause::none) {
      *out << " (" << name_of(answer.cause) << ")";
    }
  }
};

class recording_console final : public console {
 public:
  explicit recording_console(std::string input)
      : input_text_(std::move(input)), input_(input_buffer::over(input_text_)) {}

  void write_text(std::string_view text) override { transcript_ += text; }
  void pause() override { transcript_ += pause_mark; }
  real_entry read_real() override { return read_real_entry(input_); }
  integer_entry read_integer() override { return read_integer_entry(input_); }
  void wait_for_key() override { transcript_ += key_mark; }
  void write_diagnostic(std::string_view text) override { diagnostics_ += text; }
  void judged(const judgment& what) override {
    judged_.push_back({std::string(what.step), std::string(what.entry), what.outcome, what.cause});
  }

  const std::string& transcript() const { return transcript_; }
  const std::string& diagnostics() const { return diagnostics_; }
  const std::vector<judged_answer>& judged_answers() const { return judged_; }

 private:
  std::string input_text_;
  input_buffer input_;
  std::string transcript_;
  std::string diagnostics_;
  std::vector<judged_answer> judged_;
};

// Joins pieces of an expected transcript.
inline std::string cat(std::initializer_list<std::string_view> pieces) {
  std::string joined;
  for (const std::string_view piece : pieces) {
    joined += piece;
  }
  return joined;
}

// Windows-1250 bytes of UTF-8 text, for expectations written as plain Polish.
std::string to_cp1250(std::string_view utf8);

// Whether two Windows-1250 transcripts are the same; when not, the failure shows a unified diff
// of their lines decoded to UTF-8, numbered by its hunks, with the marks as they are. For
// EXPECT_PRED_FORMAT2(same_transcript, expected, actual).
::testing::AssertionResult same_transcript(const char* expected_expression,
                                           const char* actual_expression, std::string_view expected,
                                           std::string_view actual);

// The number of pause marks in a transcript.
std::size_t count_pauses(std::string_view transcript);

}  // namespace rtg::testing
