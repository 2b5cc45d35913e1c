// A POSIX terminal held in the program's own mode, and the signals that must give it back first.
//
// While the program holds the terminal, keys come one at a time, unechoed and unedited, so that
// typed-ahead answers show after the prompt that reads them and the key press needs no Enter.
// Signals that would end or stop the program are caught and only reported through a pipe; the
// program sleeps until a key, a report or the end of a pause wakes it, gives the terminal back,
// and then lets the signal take its usual effect.
#pragma once

#include <termios.h>
#include <ctime>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace rtg::platform {

using monotonic = std::chrono::steady_clock;

// The descriptor moved above the standard streams, so that a file the program opens never takes
// the place of a closed standard input, output or error; -1 stays -1.
int above_standard_streams(int fd);

// The terminal behind a descriptor, opened anew by its name with `flags` (a file description of
// the program's own), above the standard streams; -1 when it cannot be.
int open_terminal_anew(int terminal, int flags);

// Whether a call failed only because a non-blocking file had nothing to give or take.
bool would_block(int error);

timespec as_timespec(std::chrono::nanoseconds length);

class held_terminal {
 public:
  enum class wake {
    readable,  // a byte can be read
    deadline,  // the moment waited for has come
    resumed,   // the program was stopped (Ctrl+Z) and goes on again: the screen may need a redraw
    gone       // the terminal cannot be read any more
  };

  // Holds nothing (and catches no signal) when `fd` is not a terminal. `when` is how the mode
  // is first set (TCSAFLUSH drops keys typed before).
  held_terminal(int fd, int when);
  ~held_terminal();
  held_terminal(const held_terminal&) = delete;
  held_terminal& operator=(const held_terminal&) = delete;
  held_terminal(held_terminal&&) = delete;
  held_terminal& operator=(held_terminal&&) = delete;

  bool holds() const { return reports_ != nullptr; }
  // Gives the terminal back for good, as at the end of the run: what was typed is dropped, and
  // the signals are no longer caught. Holds nothing afterwards.
  void release();
  // The settings the terminal had, which it gets back.
  const termios& settings() const { return saved_; }

  // Drops whatever was typed and not yet read.
  void discard_typed();

  // What was typed, without waiting: the bytes kept across a stop first, then the terminal's.
  // Returns how many bytes it gave (0 when there were none), or -1 when the terminal cannot be
  // read any more.
  long read_typed(std::span<unsigned char> space);

  // Waits until the terminal has a byte to read (when `watch` is set), the moment `until` has
  // come (when given), or the program was stopped and resumed, taking signals on the way. Time
  // spent stopped pushes the moment back.
  wake wait(bool watch, monotonic::time_point* until);

  // Takes the signals reported so far: gives the terminal back, lets each act (end or stop the
  // program), and takes the terminal again if the program lives on. A stop is told by the next
  // wait, wherever it was taken.
  void take_signals();

 private:
  class signal_reports;

  // Returns how long the program was stopped meanwhile.
  monotonic::duration take_reported_signals();
  // Back to the terminal's own settings; `drop_typed` when the program will not read again.
  void give_back(bool drop_typed);
  void take_again();
  // Moves what was typed and not yet read into the program's own keeping, so that a shell that
  // reads the terminal while the program is stopped never gets it.
  void keep_typed();
  // Takes the terminal again after the program went on; whether the screen needs a redraw.
  bool resume_after(bool stop_taken);

  int fd_;
  // Where the terminal is read: a non-blocking file description of the program's own when one
  // can be had (a read finds nothing rather than waits), else the terminal's descriptor.
  int reader_;
  termios saved_{};
  termios raw_{};
  std::unique_ptr<signal_reports> reports_;
  std::string kept_;  // typed before a stop, read back first
  bool resumed_unreported_ = false;
};

// Whether another byte arrives within the moment that the bytes of one key take to come.
bool more_comes_soon(held_terminal& terminal);

// One key press, with all the bytes it sends; `redraw` is called when the program was stopped
// and went on meanwhile, so that the request can be shown again.
void wait_for_one_key(held_terminal& terminal, const std::function<void()>& redraw);

}  // namespace rtg::platform
