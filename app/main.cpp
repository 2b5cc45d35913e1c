#include <string>
#include <string_view>
#include <vector>

#include "command_line.hpp"
#include "console.hpp"
#include "stages.hpp"

namespace {

constexpr int exit_done = 0;
constexpr int exit_bad_arguments = 2;
constexpr int exit_output_unwritable = 3;

constexpr std::string_view name_and_version = "rtg-weryfikator " RTG_VERSION "\n";

// The usage or the version, asked for: a text that cannot reach its reader (a full disk, a
// closed standard output) is a failure, said where it still can be.
int show(std::string_view text, const rtg::texts::dialogue& texts) {
  if (rtg::say(text)) {
    return exit_done;
  }
  (void)rtg::say_on_error(texts.output_unwritable);
  return exit_output_unwritable;
}

// Everything but the exercise: the usage, the version, or a refused argument.
int answer(const rtg::command_line& command) {
  const rtg::texts::dialogue& texts = *command.texts;
  int status = exit_bad_arguments;
  if (command.what == rtg::command::help) {
    status = show(texts.usage, texts);
  } else if (command.what == rtg::command::version) {
    status = show(name_and_version, texts);
  } else {
    (void)rtg::say_on_error(command.complaint + "\n" + std::string(texts.usage));
  }
  rtg::hold_window_until_key(texts.press_any_key);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  rtg::start_up();
  const std::vector<std::string> given = rtg::program_arguments(argc, argv);
  const std::vector<std::string_view> arguments(given.begin(), given.end());
  const rtg::command_line command = rtg::read_command_line(arguments);
  if (command.what != rtg::command::run) {
    return answer(command);
  }
  rtg::system_console con;
  return rtg::run_exercise(con, *command.texts);
}
