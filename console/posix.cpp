// The console on Linux and other POSIX systems: the standard streams, a monotonic sleep, and
// typed lines edited here while the terminal is held in the program's own mode.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "cp1250.hpp"
#include "line_editor.hpp"
#include "platform.hpp"
#include "posix_terminal.hpp"

namespace rtg::platform {

namespace {

// Waits for a file that is non-blocking (a flag shared with whoever else has it open, and so
// not ours to change) until it is ready, or a signal comes.
void wait_ready(int fd, short events) {
  pollfd request{fd, events, 0};
  (void)::poll(&request, 1, -1);
}

enum class written { whole, reader_gone, failed };

// Writes everything, unless the file cannot take it; says whether the reader of a pipe is gone.
// Signals are taken after every write, even one cut short: a signal must end the program while
// the terminal's output is stopped (Ctrl+S), and a write blocked there is cut short by it.
template <typename TakeSignals>
written write_all(int fd, std::string_view bytes, TakeSignals take_signals) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    const int error = errno;
    if (count > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(count));
    } else if (count < 0 && would_block(error)) {
      wait_ready(fd, POLLOUT);
    } else if (count == 0 || error != EINTR) {
      take_signals();
      return count < 0 && error == EPIPE ? written::reader_gone : written::failed;
    }
    take_signals();
  }
  return written::whole;
}

// Ends the program as SIGPIPE ends it, whether or not SIGPIPE was ignored or blocked: a shell
// reports it as status 141.
[[noreturn]] void end_as_sigpipe_ends() {
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipe_signal, nullptr);
  std::raise(SIGPIPE);
  // cppcheck-suppress unreachableCode ; a guard, should the signal not end the program after all
  std::_Exit(128 + SIGPIPE);
}

// Nobody reads the texts any more (the reader of the pipe is gone, and SIGPIPE was ignored or
// taken): the program ends, the terminal given back first, rather than run on for nobody.
[[noreturn]] void end_for_lost_reader(held_terminal& terminal) {
  terminal.release();
  end_as_sigpipe_ends();
}

// Pipes and files get the Windows-1250 bytes untouched; terminals here speak UTF-8.
std::string as_written_to(std::string_view bytes, bool to_terminal) {
  return to_terminal ? cp1250::to_utf8(bytes) : std::string(bytes);
}

editing_keys editing_keys_of(const termios& settings) {
  return {settings.c_cc[VERASE], settings.c_cc[VKILL], settings.c_cc[VWERASE], settings.c_cc[VEOF]};
}

// Where the echo of typed lines goes: the terminal they were typed at, even when standard
// output goes elsewhere; nowhere (-1) when the terminal was set not to echo. Never one of the
// standard streams: with standard output closed, the texts must not reach the terminal this way.
int open_for_echo(int terminal, const termios& settings) {
  if ((settings.c_lflag & ECHO) == 0) {
    return -1;
  }
  const int fd = open_terminal_anew(terminal, O_WRONLY);
  return fd >= 0 ? fd : above_standard_streams(::dup(terminal));
}

// Reading from a pipe or a file: there is more until read says 0.
std::size_t read_plain(int fd, std::span<char> space) {
  for (;;) {
    const ssize_t got = ::read(fd, space.data(), space.size());
    if (got >= 0) {
      return static_cast<std::size_t>(got);
    }
    if (would_block(errno)) {
      wait_ready(fd, POLLIN);
    } else if (errno != EINTR) {
      return 0;  // an unreadable input is as good as an ended one
    }
  }
}

// A sleeping process wakes up to a millisecond late, more on a virtual machine, and 21 pauses
// add that up. So a pause sleeps until just short of its end and waits out the rest awake; a
// signal that interrupts either part does not shorten the pause.
constexpr auto wake_early = std::chrono::microseconds(1500);

void sleep_until(monotonic::time_point deadline) {
  const timespec alarm = as_timespec((deadline - wake_early).time_since_epoch());
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &alarm, nullptr) == EINTR) {
  }
  while (monotonic::now() < deadline) {
  }
}

}  // namespace

// Typed lines are edited here and handed over one at a time, each echoed as it is taken.
struct session::state {
  state()
      : output_is_terminal(::isatty(STDOUT_FILENO) == 1),
        terminal(STDIN_FILENO, TCSANOW),
        echo_fd(terminal.holds() ? open_for_echo(STDIN_FILENO, terminal.settings()) : -1),
        editor(editing_keys_of(terminal.settings())) {}
  ~state() {
    if (echo_fd >= 0) {
      ::close(echo_fd);
    }
  }
  state(const state&) = delete;
  state& operator=(const state&) = delete;
  state(state&&) = delete;
  state& operator=(state&&) = delete;

  // Standard output ends the program when its reader is gone; other files are written as far
  // as they can be.
  void write_to(int fd, std::string_view bytes) {
    if (write_all(fd, bytes, [this] { terminal.take_signals(); }) == written::reader_gone &&
        fd == STDOUT_FILENO) {
      end_for_lost_reader(terminal);
    }
  }
  void write_output(std::string_view bytes);
  void show(std::string_view echo) {
    if (echo_fd >= 0) {
      write_to(echo_fd, echo);
    }
  }
  std::size_t read_typed_line(std::span<char> space);
  // The typed bytes up to the end of the next line; false when the input ended.
  bool edit_until_line_complete();
  // After a stop and `fg` the shell has written over the screen: the prompt and what was typed
  // of the answer are shown again, so that what is judged is what is seen.
  void redraw_line();
  // Reads what was typed into `typed`; false when the terminal cannot be read.
  bool take_bytes_typed();
  // Forgets whatever was typed and not read, in the terminal and here.
  void discard_typed();
  // One key at the keyboard: standard input when it is the terminal held, else the controlling
  // terminal, if there is one.
  void wait_for_key_press();

  bool output_is_terminal;
  held_terminal terminal;
  int echo_fd;
  line_editor editor;
  std::string screen_line;  // what standard output showed since its last line end, when a terminal
  std::string line;         // a complete line, handed over as space allows
  std::size_t line_given = 0;
  std::array<unsigned char, 256> typed{};
  std::size_t typed_next = 0;
  std::size_t typed_filled = 0;
  bool input_ended = false;
};

// Longer prompts are not kept whole for a redraw; the exercise's are a few words.
constexpr std::size_t longest_screen_line = 256;

void session::state::write_output(std::string_view bytes) {
  write_to(STDOUT_FILENO, as_written_to(bytes, output_is_terminal));
  if (!output_is_terminal) {
    return;
  }
  const std::size_t line_end = bytes.rfind('\n');
  if (line_end != std::string_view::npos) {
    screen_line.clear();
    bytes.remove_prefix(line_end + 1);
  }
  screen_line += bytes;
  if (screen_line.size() > longest_screen_line) {
    screen_line.erase(0, screen_line.size() - longest_screen_line);
  }
}

std::size_t session::state::read_typed_line(std::span<char> space) {
  if (line_given == line.size()) {
    if (input_ended || !edit_until_line_complete()) {
      input_ended = true;
      return 0;
    }
  }
  const std::size_t count = std::min(space.size(), line.size() - line_given);
  std::copy_n(line.begin() + static_cast<std::ptrdiff_t>(line_given), count, space.begin());
  line_given += count;
  return count;
}

bool session::state::edit_until_line_complete() {
  std::string echo;
  for (;;) {
    while (typed_next < typed_filled) {
      const line_editor::outcome outcome = editor.take(typed[typed_next++], echo);
      if (outcome == line_editor::outcome::editing) {
        continue;
      }
      show(echo);
      if (outcome == line_editor::outcome::input_ended) {
        return false;
      }
      line = editor.take_line();
      line_given = 0;
      return true;
    }
    show(echo);
    echo.clear();
    if (editor.in_escape() && !more_comes_soon(terminal)) {
      editor.escape_alone();
    }
    const held_terminal::wake woken = terminal.wait(true, nullptr);
    if (woken == held_terminal::wake::resumed) {
      redraw_line();
    } else if (woken != held_terminal::wake::readable || !take_bytes_typed()) {
      return false;
    }
  }
}

void session::state::redraw_line() {
  if (output_is_terminal) {
    write_to(STDOUT_FILENO, as_written_to(screen_line, true));
  }
  show(editor.partial_line());
}

bool session::state::take_bytes_typed() {
  typed_next = 0;
  typed_filled = 0;
  const long got = terminal.read_typed(typed);
  if (got > 0) {
    typed_filled = static_cast<std::size_t>(got);
  }
  return got >= 0;
}

void session::state::discard_typed() {
  editor.clear();
  typed_next = typed_filled;
  line_given = line.size();
  terminal.discard_typed();
}

session::session() : state_(std::make_unique<state>()) {}

session::~session() = default;

// The locale's outcome does not matter: the texts are the same bytes, and reading follows its own
// rules in any locale.
void set_up() {
  (void)std::setlocale(LC_CTYPE, "Polish");
}

std::vector<std::string> arguments(int count, char** values) {
  return arguments_as_given(count, values);
}

bool write_message(stream to, std::string_view bytes) {
  const int fd = to == stream::error ? STDERR_FILENO : STDOUT_FILENO;
  const written outcome = write_all(fd, cp1250::to_utf8(bytes), [] {});
  if (outcome == written::reader_gone) {
    end_as_sigpipe_ends();
  }
  return outcome == written::whole;
}

bool window_closes_at_end() {
  return false;
}

bool session::output_is_terminal() const {
  return state_->output_is_terminal;
}

void session::write_output(std::string_view bytes) {
  state_->write_output(bytes);
}

void session::write_error(std::string_view bytes) {
  state_->write_to(STDERR_FILENO, as_written_to(bytes, ::isatty(STDERR_FILENO) == 1));
}

std::size_t session::read_input(std::span<char> space) {
  if (state_->terminal.holds()) {
    return state_->read_typed_line(space);
  }
  return read_plain(STDIN_FILENO, space);
}

void session::sleep_for(std::chrono::milliseconds length) {
  const auto deadline = monotonic::now() + length;
  if (!state_->terminal.holds()) {
    sleep_until(deadline);
    return;
  }
  // Until near its end the pause waits in poll, which a signal wakes; a stop pushes the end back
  // by its length. Poll may wake up to a thousandth of its timeout late, so it hands over early
  // enough for that, and the clock alone sleeps the rest.
  const auto poll_margin = length / 1000 + wake_early;
  monotonic::time_point handover = deadline - poll_margin;
  while (state_->terminal.wait(false, &handover) != held_terminal::wake::deadline) {
  }
  sleep_until(handover + poll_margin);
}

void session::wait_for_key() {
  state_->wait_for_key_press();
  // The key is not shown, and the last text has no line end of its own: on a terminal the line is
  // ended, as a shell's read of one key leaves it, so that the shell's prompt starts on a line of
  // its own. A pipe or a file gets exactly the texts.
  if (state_->output_is_terminal) {
    state_->write_to(STDOUT_FILENO, "\n");
  }
}

// A terminal's student reads the verdicts; nobody else is there to be told.
void session::tell_judged(const judgment& /*what*/) {}

void session::state::wait_for_key_press() {
  if (terminal.holds()) {
    // Standard input is the keyboard: what was typed and not read does not count.
    discard_typed();
    wait_for_one_key(terminal, [this] { redraw_line(); });
    return;
  }
  // Otherwise the keyboard is the controlling terminal, if there is one.
  const int fd = above_standard_streams(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (fd < 0) {
    return;
  }
  {
    held_terminal keyboard(fd, TCSAFLUSH);  // flushing drops keys typed before the request
    if (keyboard.holds()) {
      wait_for_one_key(keyboard, [this] { redraw_line(); });
    }
  }
  ::close(fd);
}

}  // namespace rtg::platform
