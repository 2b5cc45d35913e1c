// What the program is asked to do by its arguments: the exercise in one of its languages, its
// usage, its version, or nothing but a complaint about the arguments.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "texts.hpp"

namespace rtg {

enum class command { run, help, version, refuse };

struct command_line {
  command what = command::run;
  // The language everything is said in, the complaint and the usage included.
  const texts::dialogue* texts = &texts::polish;
  // For a refusal: the one line that says what is wrong, in Windows-1250 bytes.
  std::string complaint;
};

// The arguments after the program's name. With none, the exercise in Polish.
command_line read_command_line(std::span<const std::string_view> arguments);

}  // namespace rtg
