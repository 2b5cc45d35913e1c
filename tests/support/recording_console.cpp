/*
 * Helpers for expected transcripts: converting UTF-8 text to Windows-1250 bytes, comparing two
 * transcripts with a line diff on failure, and counting pause marks.
 */
#include "recording_console.hpp"

#include <stdexcept>
#include <vector>

#include "cp1250.hpp"

namespace rtg::testing {

// Decodes one- to three-byte UTF-8 sequences by their lead byte. For ą, bytes C4 85: C4 gives
// length 2 and 0x04, then (0x04 << 6) | 0x05 = U+0105, and the result of cp1250::from_code_point
// is appended. A sequence cut off at the end makes at() throw.
std::string to_cp1250(std::string_view utf8) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const std::size_t length = lead < 0x80 ? 1 : ((lead & 0xE0) == 0xC0 ? 2 : 3);
    char32_t code_point = length == 1 ? lead : (lead & (length == 2 ? 0x1F : 0x0F));
    for (std::size_t i = 1; i < length; ++i) {
      code_point = (code_point << 6) | (static_cast<unsigned char>(utf8.at(at + i)) & 0x3F);
    }
    out += cp1250::from_code_point(code_point);
    at += length;
  }
  return out;
}

namespace {

// The decoded lines, each line end shown, so that a missing one is seen in the diff.
std::vector<std::string> readable_lines(std::string_view transcript) {
  // The last piece is always pushed, so "a\n" gives "a⏎" and an empty line, and text lacking its
  // final line end shows as a difference.
  std::vector<std::string> lines;
  const std::string text = cp1250::to_utf8(transcript);
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start) + "\u23CE");
    start = end + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

::testing::AssertionResult same_transcript(const char* expected_expression,
                                           const char* actual_expression, std::string_view expected,
                                           std::string_view actual) {
  if (expected == actual) {
    return ::testing::AssertionSuccess();
  }
  // Two unchanged lines are kept around each difference.
  constexpr std::size_t context_lines = 2;
  return ::testing::AssertionFailure()
         << actual_expression << " differs from " << expected_expression
         << " (- expected, + actual, lines counted from 1):\n"
         << ::testing::internal::edit_distance::CreateUnifiedDiff(
                readable_lines(expected), readable_lines(actual), context_lines);
}

std::size_t count_pauses(std::string_view transcript) {
  std::size_t count = 0;
  for (auto at = transcript.find(pause_mark); at != std::string_view::npos;
       at = transcript.find(pause_mark, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace rtg::testing
