#include <string>

#include "command_line.hpp"
#include "console.hpp"
#include "stages.hpp"

namespace {

constexpr int exit_done = 0;
constexpr int exit_bad_arguments = 2;

constexpr std::string_view name_and_version = "rtg-weryfikator " RTG_VERSION "\n";

int carry_out(const rtg::command_line& command, rtg::console& con) {
  switch (command.what) {
    case rtg::command::help:
      con.write_text(command.texts->usage);
      return exit_done;
    case rtg::command::version:
      con.write_text(name_and_version);
      return exit_done;
    case rtg::command::refuse:
      con.write_diagnostic(command.complaint + "\n" + std::string(command.texts->usage));
      return exit_bad_arguments;
    case rtg::command::run:
      break;
  }
  return rtg::run_exercise(con, *command.texts);
}

}  // namespace

int main(int argc, char** argv) {
  rtg::start_up();
  const rtg::command_line command = rtg::read_command_line(rtg::arguments_of(argc, argv));
  rtg::system_console con;
  return carry_out(command, con);
}
