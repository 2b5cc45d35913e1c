// The few things each platform does its own way. One source file per platform implements
// them; nothing outside the console includes a platform header.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "judgment.hpp"

namespace rtg::platform {

// Once at start, before any console exists: the C runtime's character-type locale, and the
// standard streams' modes.
void set_up();

// The arguments after the program's name, in UTF-8 where the system gives them as text, else as
// the bytes typed.
std::vector<std::string> arguments(int count, char** values);

// The arguments after the program's name, as the C runtime gave them.
inline std::vector<std::string> arguments_as_given(int count, char** values) {
  std::vector<std::string> given;
  for (int i = 1; i < count; ++i) {
    given.emplace_back(values[i]);  // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
  }
  return given;
}

enum class stream { output, error };

// Outside a run, a text about the program itself (its usage, its version, a refused argument):
// in the encoding its reader expects, which on Linux is UTF-8 even into a pipe, since a person
// reads it there (`--help | less`); the dialogue's bytes never go this way. False when it could
// not be written whole. When the reader of a pipe is gone, the program ends as SIGPIPE ends it.
bool write_message(stream to, std::string_view bytes);

// Whether the program's window closes as it ends: a console of its own, opened for it from
// Explorer or a shortcut, where nothing it said could be read unless it waits for a key.
bool window_closes_at_end();

// The platform's hold on standard input, standard output and the keyboard for one run. While
// it lives, a terminal may be kept in a mode of the program's own; it is given back when the
// session ends, and also before any signal ends or stops the program.
class session {
 public:
  session();
  ~session();
  session(const session&) = delete;
  session& operator=(const session&) = delete;
  session(session&&) = delete;
  session& operator=(session&&) = delete;

  bool output_is_terminal() const;
  // Windows-1250 bytes to standard output, converted when it is a terminal that expects otherwise.
  void write_output(std::string_view bytes);
  void write_error(std::string_view bytes);
  // At least one byte of standard input, or 0 when it ended. Never ends for a mere lack of
  // input: it waits until there is some.
  std::size_t read_input(std::span<char> space);
  // Sleeps the whole length, whatever signals arrive meanwhile.
  void sleep_for(std::chrono::milliseconds length);
  // One keystroke at the keyboard; keys typed before it do not count.
  void wait_for_key();
  // An answer judged, for a host that records the run; a terminal has nobody to tell.
  void tell_judged(const judgment& what);

 private:
  struct state;
  std::unique_ptr<state> state_;
};

}  // namespace rtg::platform
