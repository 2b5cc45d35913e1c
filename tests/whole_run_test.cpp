/*
 * Runs the whole exercise on a fixed list of answers through a recording console and checks its
 * status, transcript, pauses and diagnostics against files in the test data directory. Further
 * tests run the same answers with Windows line ends and compare the two transcripts, and check the
 * stored output and answers files against the marked transcript. The last tests cut the input
 * short to see the run stop with status 1 and the input_ended diagnostic.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "recording_console.hpp"
#include "stages.hpp"
#include "texts.hpp"

namespace rtg {
namespace {

using testing::key_mark;
using testing::recording_console;
using testing::same_transcript;

// The typical road: a radian-mode slip at the K-alpha wavelength, everything else right.
constexpr std::string_view typical_answers =
    "282\n7.2\n447.63\n70.69\n2.812\n17550\n6.4\n62.8685\n3.1619\n19737\n42\n";

// Binary mode keeps line ends as stored; a file that cannot be opened reads as an empty string,
// which the first test asserts against.
std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

TEST(whole_run, follows_the_typical_road_word_for_word) {
  recording_console con{std::string(typical_answers)};
  EXPECT_EQ(run_exercise(con, texts::polish), 0);
  // The expected transcript is plain UTF-8 Polish, with the pauses marked where they fall.
  const std::string expected = read_file(RTG_TEST_DATA_DIR "/typical_run.txt");
  ASSERT_FALSE(expected.empty());
  EXPECT_PRED_FORMAT2(same_transcript, testing::to_cp1250(expected), con.transcript());
  EXPECT_EQ(testing::count_pauses(con.transcript()), 21U);
  EXPECT_TRUE(con.transcript().ends_with(key_mark));
  EXPECT_TRUE(con.diagnostics().empty());
}

TEST(whole_run, reads_windows_line_ends_like_plain_ones) {
  std::string with_crlf;
  for (const char c : typical_answers) {
    with_crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  recording_console plain{std::string(typical_answers)};
  recording_console crlf{with_crlf};
  EXPECT_EQ(run_exercise(plain, texts::polish), 0);
  EXPECT_EQ(run_exercise(crlf, texts::polish), 0);
  EXPECT_PRED_FORMAT2(same_transcript, plain.transcript(), crlf.transcript());
}

// The program's own output for the same run, as the Windows build is compared with it.
TEST(whole_run, expected_output_file_holds_the_transcript_without_its_marks) {
  // The marks are ASCII, so they survive the conversion and are erased from its bytes; what is
  // left must equal the stored Windows-1250 output byte for byte.
  std::string transcript = testing::to_cp1250(read_file(RTG_TEST_DATA_DIR "/typical_run.txt"));
  for (const std::string_view mark : {testing::pause_mark, key_mark}) {
    for (auto at = transcript.find(mark); at != std::string::npos; at = transcript.find(mark)) {
      transcript.erase(at, mark.size());
    }
  }
  EXPECT_EQ(read_file(RTG_TEST_DATA_DIR "/typical_run.cp1250"), transcript);
  EXPECT_EQ(read_file(RTG_TEST_DATA_DIR "/typical_answers.txt"), typical_answers);
}

TEST(whole_run, ends_with_status_1_and_a_reason_when_the_input_ends_early) {
  recording_console con("282\n7.2\n");
  EXPECT_EQ(run_exercise(con, texts::polish), 1);
  // The third prompt is the last thing written, followed by a line end, and no key wait follows.
  EXPECT_TRUE(con.transcript().ends_with("Lambda_alfa [pm] = \n")) << con.transcript();
  EXPECT_EQ(con.transcript().find(key_mark), std::string::npos);
  EXPECT_EQ(con.diagnostics(), texts::polish.input_ended);
}

TEST(whole_run, ends_with_status_1_at_the_first_prompt_on_empty_input) {
  recording_console con("");
  EXPECT_EQ(run_exercise(con, texts::polish), 1);
  EXPECT_TRUE(con.transcript().ends_with("d_obl [pm] = \n"));
  EXPECT_EQ(con.diagnostics(), texts::polish.input_ended);
}

}  // namespace
}  // namespace rtg
