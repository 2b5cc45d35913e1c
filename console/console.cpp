/*
 * Adapts the platform session to the exercise's console. Texts gather in pending_ and go out at
 * once to a terminal, or in batches of about 16 KiB to a pipe or file. Pausing, reading, waiting
 * for a key, writing a diagnostic and destruction flush first, so nothing written is held back.
 * The free functions serve output outside a run.
 */
#include "console.hpp"

#include <span>

namespace rtg {

void start_up() {
  platform::set_up();
}

std::vector<std::string> program_arguments(int count, char** values) {
  return platform::arguments(count, values);
}

bool say(std::string_view text) {
  return platform::write_message(platform::stream::output, text);
}

bool say_on_error(std::string_view text) {
  return platform::write_message(platform::stream::error, text);
}

void hold_window_until_key(std::string_view press_any_key) {
  if (platform::window_closes_at_end()) {
    (void)say(press_any_key);
    // A session of its own, since no system_console exists when main answers arguments.
    platform::session keyboard;
    keyboard.wait_for_key();
  }
}

system_console::system_console()
    : output_is_terminal_(platform_.output_is_terminal()),
      // Whatever was written stands on screen before the program waits for input. Readings
      // that find input already buffered do not wait, so they need no flush of their own.
      input_([this](std::span<char> space) {
        flush();
        return platform_.read_input(space);
      }) {}

// The last batch for a pipe or file is written only here.
system_console::~system_console() {
  flush();
}

void system_console::write_text(std::string_view text) {
  pending_ += text;
  if (output_is_terminal_ || pending_.size() >= pending_limit) {
    flush();
  }
}

void system_console::pause() {
  flush();
  platform_.sleep_for(pause_length);
}

real_entry system_console::read_real() {
  return read_real_entry(input_);
}

integer_entry system_console::read_integer() {
  return read_integer_entry(input_);
}

void system_console::wait_for_key() {
  flush();
  platform_.wait_for_key();
}

void system_console::write_diagnostic(std::string_view text) {
  // Flushing first keeps the dialogue's text ahead of the diagnostic.
  flush();
  platform_.write_error(text);
}

void system_console::judged(const judgment& what) {
  // No flush: a judgment writes nothing to standard output.
  platform_.tell_judged(what);
}

void system_console::flush() {
  if (!pending_.empty()) {
    platform_.write_output(pending_);
    pending_.clear();
  }
}

}  // namespace rtg
