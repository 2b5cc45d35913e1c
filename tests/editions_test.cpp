// The editions of the program are one dialogue in different words: every language's table is
// walked through the same sessions, and the runs must match step for step.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "command_line.hpp"
#include "stages.hpp"
#include "texts.hpp"

namespace rtg {
namespace {

// A table is nothing but its texts, so it can be read as an array of them, in their order.
constexpr std::size_t text_count = sizeof(texts::dialogue) / sizeof(std::string_view);
static_assert(sizeof(texts::dialogue) == text_count * sizeof(std::string_view));
using text_array = std::array<std::string_view, text_count>;

text_array texts_of(const texts::dialogue& table) {
  static_assert(std::is_trivially_copyable_v<texts::dialogue>);
  text_array all;
  std::memcpy(static_cast<void*>(all.data()), &table, sizeof table);
  return all;
}

const std::array<const texts::dialogue*, 2> editions{&texts::polish, &texts::english};

// One run as a list of steps, each text named by its places in the run's own table (a text said
// at two points of the dialogue may be one text). A text that is not the run's own (another
// language's, or written outside the table) is kept as it is, and so is a prompt, which the
// editions share.
class step_console final : public console {
 public:
  step_console(const texts::dialogue& table, std::string input)
      : own_(texts_of(table)),
        input_text_(std::move(input)),
        input_(input_buffer::over(input_text_)) {}

  void write_text(std::string_view text) override { steps_.push_back(step_for(text)); }
  void pause() override { steps_.emplace_back("{pause}"); }
  real_entry read_real() override { return read(read_real_entry(input_)); }
  integer_entry read_integer() override { return read(read_integer_entry(input_)); }
  void wait_for_key() override { steps_.emplace_back("{key}"); }
  void write_diagnostic(std::string_view text) override {
    steps_.push_back("{error} " + step_for(text));
  }
  // Every edition judges alike: the same step, entry, verdict and cause.
  void judged(const judgment& what) override {
    steps_.push_back("{judged " + std::string(what.step) + " \"" + std::string(what.entry) + "\" " +
                     (what.outcome == verdict::accepted ? "accepted " : "refused ") +
                     std::string(name_of(what.cause)) + "}");
  }

  const std::vector<std::string>& steps() const { return steps_; }

 private:
  std::string step_for(std::string_view text) const {
    std::string places;
    for (std::size_t i = 0; i < own_.size(); ++i) {
      if (text.data() == own_[i].data() && text.size() == own_[i].size()) {
        places += " #" + std::to_string(i);
      }
    }
    return places.empty() ? "literal \"" + std::string(text) + "\"" : "text" + places;
  }

  // The prompt a reading answers is the text just before it, the same in every edition.
  template <typename Entry>
  Entry read(Entry entry) {
    if (!steps_.empty()) {
      steps_.back() = "prompt \"" + last_written_prompt() + "\"";
    }
    steps_.push_back("{read " + std::to_string(static_cast<int>(entry.kind)) + "}");
    return entry;
  }

  std::string last_written_prompt() const {
    const std::string& last = steps_.back();
    if (last.starts_with("text #")) {
      return std::string(own_[std::stoul(last.substr(last.find('#') + 1))]);
    }
    return last;
  }

  text_array own_;
  std::string input_text_;
  input_buffer input_;
  std::vector<std::string> steps_;
};

struct edition_run {
  int status;
  std::vector<std::string> steps;
};

edition_run run_in(const texts::dialogue& table, const std::string& input) {
  step_console con(table, input);
  const int status = run_exercise(con, table);
  return {status, con.steps()};
}

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

// Every session worth walking: the typical one, one with every refusal there is, and that one
// cut short after each of its lines, so that the input ends at every prompt.
std::vector<std::string> sessions() {
  const std::string typical = read_file(RTG_TEST_DATA_DIR "/typical_answers.txt");
  const std::string every_refusal = read_file(RTG_TEST_DATA_DIR "/every_refusal_answers.txt");
  std::vector<std::string> all{typical, every_refusal, ""};
  for (std::size_t end = every_refusal.find('\n'); end != std::string::npos;
       end = every_refusal.find('\n', end + 1)) {
    all.push_back(every_refusal.substr(0, end + 1));
  }
  return all;
}

std::vector<std::string> places_of(const std::string& step) {
  std::vector<std::string> places;
  std::istringstream words(step);
  for (std::string word; words >> word;) {
    places.push_back(word);
  }
  return places;
}

// Whether two steps are the same step: the same text of the table (a place in common), or the
// very same prompt, pause, reading or line end.
bool same_step(const std::string& one, const std::string& other) {
  if (!one.starts_with("text #") || !other.starts_with("text #")) {
    return one == other;
  }
  const std::vector<std::string> places = places_of(one);
  const std::vector<std::string> other_places = places_of(other);
  return std::any_of(other_places.begin(), other_places.end(), [&places](const std::string& place) {
    return place != "text" && std::find(places.begin(), places.end(), place) != places.end();
  });
}

::testing::AssertionResult same_steps(const std::vector<std::string>& expected,
                                      const std::vector<std::string>& actual) {
  for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i) {
    if (!same_step(expected[i], actual[i])) {
      return ::testing::AssertionFailure()
             << "step " << i << ": " << actual[i] << " where " << expected[i] << " was expected";
    }
  }
  if (expected.size() != actual.size()) {
    return ::testing::AssertionFailure()
           << actual.size() << " steps where " << expected.size() << " were expected";
  }
  return ::testing::AssertionSuccess();
}

TEST(editions, walk_every_session_step_for_step_alike) {
  const std::vector<std::string> all = sessions();
  ASSERT_GT(all[0].size(), 0U);
  ASSERT_GT(all[1].size(), 0U);
  for (const std::string& input : all) {
    const edition_run polish = run_in(texts::polish, input);
    for (const texts::dialogue* edition : editions) {
      const edition_run other = run_in(*edition, input);
      EXPECT_EQ(other.status, polish.status) << input;
      EXPECT_TRUE(same_steps(polish.steps, other.steps)) << input;
    }
  }
}

TEST(editions, write_nothing_but_their_own_texts_and_line_ends) {
  for (const texts::dialogue* edition : editions) {
    const edition_run run =
        run_in(*edition, read_file(RTG_TEST_DATA_DIR "/every_refusal_answers.txt"));
    EXPECT_EQ(run.status, 0);
    for (const std::string& step : run.steps) {
      if (step.starts_with("literal")) {
        EXPECT_TRUE(step == "literal \"\n\"" || step == "literal \"\n\n\"") << step;
      }
    }
  }
}

// English is plain ASCII: the same bytes whatever the console's code page. Every text is there.
TEST(editions, english_is_plain_ascii_and_complete) {
  for (const std::string_view text : texts_of(texts::english)) {
    EXPECT_FALSE(text.empty());
    for (const char byte : text) {
      EXPECT_TRUE((byte >= 0x20 && byte < 0x7F) || byte == '\n' || byte == '\t') << text;
    }
  }
  for (const std::string_view text : texts_of(texts::polish)) {
    EXPECT_FALSE(text.empty());
  }
}

struct command_case {
  std::vector<std::string_view> arguments;
  command what;
  const texts::dialogue* language;
  std::string complaint;  // its start: the program's name and what is wrong
};

void PrintTo(const command_case& c, std::ostream* os) {
  *os << "rtg-weryfikator";
  for (const std::string_view argument : c.arguments) {
    *os << " '" << argument << "'";
  }
}

class command_lines : public ::testing::TestWithParam<command_case> {};

TEST_P(command_lines, ask_for_what_they_say_in_the_language_chosen) {
  const command_case& c = GetParam();
  const command_line read = read_command_line(c.arguments);
  EXPECT_EQ(read.what, c.what);
  EXPECT_EQ(read.texts, c.language);
  EXPECT_TRUE(read.complaint.starts_with(c.complaint)) << read.complaint;
  EXPECT_EQ(read.complaint.empty(), c.complaint.empty()) << read.complaint;
  // One line in the language of the answer, or that line in Polish and then in English.
  if (!read.complaint.empty()) {
    const auto lines = std::count(read.complaint.begin(), read.complaint.end(), '\n');
    EXPECT_TRUE(read.complaint.ends_with('\n') && (lines == 1 || lines == 2)) << read.complaint;
    if (lines == 2) {
      const std::size_t second = read.complaint.find('\n') + 1;
      EXPECT_TRUE(read.complaint.substr(second).starts_with("rtg-weryfikator: ")) << read.complaint;
      EXPECT_EQ(read.texts, &texts::polish);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    arguments, command_lines,
    ::testing::Values(
        command_case{{}, command::run, &texts::polish, ""},
        command_case{{"--lang=pl"}, command::run, &texts::polish, ""},
        command_case{{"--lang=en"}, command::run, &texts::english, ""},
        command_case{{"--help"}, command::help, &texts::polish, ""},
        command_case{{"--help", "--lang=en"}, command::help, &texts::english, ""},
        command_case{{"--lang=en", "--version"}, command::version, &texts::english, ""},
        command_case{{"--version", "--help"}, command::help, &texts::polish, ""},
        // As people type them: the GNU form, the value in any case, the language's name, -h
        // and the Windows habit.
        command_case{{"--lang", "en"}, command::run, &texts::english, ""},
        command_case{{"--lang=EN"}, command::run, &texts::english, ""},
        command_case{{"--lang=English"}, command::run, &texts::english, ""},
        command_case{{"--lang", "Polski"}, command::run, &texts::polish, ""},
        command_case{{"-h"}, command::help, &texts::polish, ""},
        command_case{{"/?", "--lang", "en"}, command::help, &texts::english, ""},
        // Where no language was chosen: in both languages, or in English when the argument
        // names it.
        command_case{{"--lang=xx"},
                     command::refuse,
                     &texts::polish,
                     "rtg-weryfikator: " + std::string(texts::polish.unknown_language) +
                         ": --lang=xx\nrtg-weryfikator: unknown language (choose --lang=pl or "
                         "--lang=en): --lang=xx\n"},
        command_case{{"--lang", "eng"},
                     command::refuse,
                     &texts::english,
                     "rtg-weryfikator: unknown language (choose --lang=pl or --lang=en): --lang "
                     "eng\n"},
        command_case{{"--english"},
                     command::refuse,
                     &texts::english,
                     "rtg-weryfikator: unknown argument: --english\n"},
        command_case{
            {"--lang=pl", "--bogus"},
            command::refuse,
            &texts::polish,
            "rtg-weryfikator: " + std::string(texts::polish.unknown_argument) + ": --bogus\n"},
        command_case{{"--lang=en", "--lang=EN"},
                     command::refuse,
                     &texts::english,
                     "rtg-weryfikator: the language was chosen more than once: --lang=EN\n"},
        command_case{{"--lang=en", "--lang=pl"},
                     command::refuse,
                     &texts::english,
                     "rtg-weryfikator: the language was chosen more than once: --lang=pl\n"},
        command_case{{"--lang=en", "--lang=en"},
                     command::refuse,
                     &texts::english,
                     "rtg-weryfikator: the language was chosen more than once"},
        command_case{{"--bogus", "--lang=en"},
                     command::refuse,
                     &texts::english,
                     "rtg-weryfikator: unknown argument: --bogus\n"},
        command_case{
            {"--lang"},
            command::refuse,
            &texts::polish,
            "rtg-weryfikator: " + std::string(texts::polish.unknown_language) + ": --lang\n"},
        command_case{{"-"}, command::refuse, &texts::polish, "rtg-weryfikator: "},
        command_case{{""}, command::refuse, &texts::polish, "rtg-weryfikator: "}));

// Bytes that are not printable ASCII (another encoding, control characters) are shown as their
// values, never sent to the terminal as they are; a very long argument is cut short.
TEST(command_line, shows_a_refused_argument_as_harmless_text) {
  const std::vector<std::string_view> strange{"--lang=en", "--j\xC4\x99zyk\x1B[2J\xFF"};
  EXPECT_EQ(read_command_line(strange).complaint,
            "rtg-weryfikator: unknown argument: --j\\xC4\\x99zyk\\x1B[2J\\xFF\n");
  const std::string long_argument(100000, 'x');
  const std::vector<std::string_view> long_one{long_argument};
  const std::string complaint = read_command_line(long_one).complaint;
  EXPECT_LT(complaint.size(), 200U);
  EXPECT_TRUE(complaint.ends_with("...\n")) << complaint;
}

}  // namespace
}  // namespace rtg
