#include "posix_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <utility>
#include <vector>

namespace rtg::platform {

namespace {

using std::chrono::nanoseconds;

// Signals whose default action ends the program, and the terminal's stop key: while the program
// holds a terminal, the terminal is given back before they take effect. And SIGCONT, which tells
// that the program goes on after a stop, perhaps one it never saw (SIGSTOP): the terminal is then
// taken again.
constexpr std::array guarded_signals = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,
                                        SIGALRM, SIGUSR1, SIGUSR2, SIGTSTP, SIGCONT};

// Where the handler reports a signal: the write end of the held terminal's pipe, or -1. A signal
// handler can reach nothing but globals, so this is the program's one piece of global state.
volatile std::sig_atomic_t signal_report_fd = -1;

void report_signal(int signal) {
  const int saved_errno = errno;
  const auto byte = static_cast<unsigned char>(signal);
  if (::write(signal_report_fd, &byte, 1) < 0) {
    // A full pipe already holds plenty of reports.
  }
  errno = saved_errno;
}

void set_terminal(int fd, const termios& settings, int when) {
  while (::tcsetattr(fd, when, &settings) != 0 && errno == EINTR) {
  }
}

// Keys come one at a time, unechoed and unedited; the terminal still turns Ctrl+C, Ctrl+\ and
// Ctrl+Z into signals, Enter into a line end, and a line end into CR LF on screen. What was typed
// stays when a signal key is pressed (NOFLSH): the program keeps it across a stop, and drops it
// itself before an ending signal takes effect.
//
// The program's own reads never wait: a signal key discards what was typed, perhaps just after
// poll announced it, and a read that waited then would wait with the signal already taken. So
// the program reads through a file description of its own, opened non-blocking, which changes
// nothing for anyone else, and the terminal makes others' reads wait for a byte (VMIN = 1): a
// shell that reads it before the program has given it back (a wrapper script stopped by Ctrl+Z
// together with the program) then waits for the settings to come back, instead of taking an
// empty read for the end of its input and exiting. Where no such description can be had, reads
// return at once with nothing (VMIN = 0) instead.
termios without_echo_and_lines(termios settings, bool own_reader) {
  settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  settings.c_lflag |= NOFLSH;
  settings.c_cc[VMIN] = own_reader ? 1 : 0;
  settings.c_cc[VTIME] = 0;
  return settings;
}

bool same_mode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc);
}

// A program started in the background must not take the settings that the shell's line editor
// has put on the terminal for itself: it waits to be brought to the foreground. Asking the
// terminal to drain its output is what the terminal stops a background program for (SIGTTOU),
// and `fg` lets it go on; where nobody could bring it forward (SIGTTOU ignored or blocked, or the
// program's group orphaned), the call just returns.
void wait_until_foreground(int fd) {
  const pid_t foreground = ::tcgetpgrp(fd);
  if (foreground < 0 || foreground == ::getpgrp()) {
    return;
  }
  while (::tcdrain(fd) != 0 && errno == EINTR) {
  }
}

// SIGTTOU and SIGTTIN held back for as long as the object lives: a program that was moved to
// the background must still be able to give the terminal back, not stop for trying. That
// happens at Ctrl+Z under a wrapper that does not exec the program (sh -c '...; echo'): the
// wrapper stops at once, and its shell takes the terminal while the program is still giving it
// back. A read then fails (EIO) instead of stopping the program with the terminal still in its
// mode, and a change of settings goes through.
class background_access_allowed {
 public:
  background_access_allowed() {
    sigset_t stop_for_access;
    sigemptyset(&stop_for_access);
    sigaddset(&stop_for_access, SIGTTOU);
    sigaddset(&stop_for_access, SIGTTIN);
    sigprocmask(SIG_BLOCK, &stop_for_access, &previous_);
  }
  ~background_access_allowed() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  background_access_allowed(const background_access_allowed&) = delete;
  background_access_allowed& operator=(const background_access_allowed&) = delete;
  background_access_allowed(background_access_allowed&&) = delete;
  background_access_allowed& operator=(background_access_allowed&&) = delete;

 private:
  sigset_t previous_{};
};

}  // namespace

bool would_block(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
}

timespec as_timespec(std::chrono::nanoseconds length) {
  constexpr long nanoseconds_per_second = 1'000'000'000;
  const auto count = length.count() < 0 ? 0 : length.count();
  return {static_cast<time_t>(count / nanoseconds_per_second),
          static_cast<long>(count % nanoseconds_per_second)};
}

int open_terminal_anew(int terminal, int flags) {
  std::array<char, 256> name{};
  if (::ttyname_r(terminal, name.data(), name.size()) != 0) {
    return -1;
  }
  return above_standard_streams(::open(name.data(), flags | O_NOCTTY | O_CLOEXEC));
}

int above_standard_streams(int fd) {
  constexpr int first_free = STDERR_FILENO + 1;
  if (fd < 0 || fd >= first_free) {
    return fd;
  }
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, first_free);
  ::close(fd);
  return moved;
}

// While it lives, the guarded signals that would act are caught and reported through a pipe
// (signals the program was started ignoring stay ignored). Each can then be let act as before.
class held_terminal::signal_reports {
 public:
  signal_reports() {
    std::array<int, 2> ends{-1, -1};
    if (::pipe(ends.data()) != 0) {
      return;  // nothing is caught: the signals keep their usual effect
    }
    read_end_ = above_standard_streams(ends[0]);
    write_end_ = above_standard_streams(ends[1]);
    for (const int end : {read_end_, write_end_}) {
      ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
      ::fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    signal_report_fd = write_end_;

    struct sigaction reporting {};
    reporting.sa_handler = report_signal;
    sigemptyset(&reporting.sa_mask);
    for (const int signal : guarded_signals) {
      sigaddset(&reporting.sa_mask, signal);
    }
    reporting.sa_flags = 0;  // no SA_RESTART: a write blocked on a stopped terminal is cut short
    ours_ = reporting;
    for (std::size_t i = 0; i < guarded_signals.size(); ++i) {
      sigaction(guarded_signals[i], nullptr, &previous_[i]);
      caught_[i] = previous_[i].sa_handler != SIG_IGN;
      if (caught_[i]) {
        sigaction(guarded_signals[i], &ours_, nullptr);
      }
    }
  }

  ~signal_reports() {
    for (std::size_t i = 0; i < guarded_signals.size(); ++i) {
      if (caught_[i]) {
        sigaction(guarded_signals[i], &previous_[i], nullptr);
      }
    }
    signal_report_fd = -1;
    for (const int end : {read_end_, write_end_}) {
      if (end >= 0) {
        ::close(end);
      }
    }
  }
  signal_reports(const signal_reports&) = delete;
  signal_reports& operator=(const signal_reports&) = delete;
  signal_reports(signal_reports&&) = delete;
  signal_reports& operator=(signal_reports&&) = delete;

  int read_end() const { return read_end_; }

  // The next signal reported and not yet taken.
  std::optional<int> next() const {
    unsigned char signal = 0;
    if (read_end_ < 0 || ::read(read_end_, &signal, 1) != 1) {
      return std::nullopt;
    }
    return signal;
  }

  // Lets the signal take the effect it had before the program caught it: usually ends or stops
  // the program right here. Caught again if the program goes on.
  void act_as_before(int signal) const {
    const std::size_t i = index_of(signal);
    sigaction(signal, &previous_[i], nullptr);
    std::raise(signal);
    // cppcheck-suppress unreachableCode ; raise returns when the signal only stopped the program
    sigaction(signal, &ours_, nullptr);
  }

 private:
  static std::size_t index_of(int signal) {
    return static_cast<std::size_t>(
        std::find(guarded_signals.begin(), guarded_signals.end(), signal) -
        guarded_signals.begin());
  }

  int read_end_ = -1;
  int write_end_ = -1;
  struct sigaction ours_ {};
  std::array<struct sigaction, guarded_signals.size()> previous_{};
  std::array<bool, guarded_signals.size()> caught_{};
};

held_terminal::held_terminal(int fd, int when) : fd_(fd), reader_(fd) {
  if (::isatty(fd) != 1) {
    return;
  }
  wait_until_foreground(fd);
  if (::tcgetattr(fd, &saved_) != 0) {
    return;
  }
  reports_ = std::make_unique<signal_reports>();
  const int own_reader = open_terminal_anew(fd, O_RDONLY | O_NONBLOCK);
  if (own_reader >= 0) {
    reader_ = own_reader;
  }
  raw_ = without_echo_and_lines(saved_, own_reader >= 0);
  set_terminal(fd_, raw_, when);
}

held_terminal::~held_terminal() {
  release();
}

void held_terminal::release() {
  if (!holds()) {
    return;
  }
  // What was typed and not read does not go on to the shell.
  give_back(true);
  // A signal that came at the very end still takes its effect, now that nothing catches it.
  std::vector<int> unanswered;
  while (const std::optional<int> signal = reports_->next()) {
    unanswered.push_back(*signal);
  }
  reports_.reset();
  if (reader_ != fd_) {
    ::close(reader_);
    reader_ = fd_;
  }
  for (const int signal : unanswered) {
    std::raise(signal);
  }
}

void held_terminal::discard_typed() {
  kept_.clear();
  ::tcflush(fd_, TCIFLUSH);
}

long held_terminal::read_typed(std::span<unsigned char> space) {
  if (!kept_.empty()) {
    const std::size_t count = std::min(space.size(), kept_.size());
    std::copy_n(kept_.begin(), count, space.begin());
    kept_.erase(0, count);
    return static_cast<long>(count);
  }
  const ssize_t got = ::read(reader_, space.data(), space.size());
  if (got >= 0) {
    return got;
  }
  // Nothing at all is no end: what was typed may have been discarded since poll saw it.
  return errno == EINTR || would_block(errno) ? 0 : -1;
}

void held_terminal::keep_typed() {
  if (reader_ == fd_) {
    return;  // without a reader of its own, a read could wait: the terminal keeps the bytes
  }
  std::array<char, 256> chunk{};
  for (;;) {
    const ssize_t got = ::read(reader_, chunk.data(), chunk.size());
    if (got < 0 && errno == EIO) {
      // The shell has the terminal already (see background_access_allowed): what the program
      // cannot take in any more is dropped, so that the shell never runs it as a command.
      ::tcflush(fd_, TCIFLUSH);
      return;
    }
    if (got <= 0 && !(got < 0 && errno == EINTR)) {
      return;
    }
    if (got > 0) {
      kept_.append(chunk.data(), static_cast<std::size_t>(got));
    }
  }
}

bool held_terminal::resume_after(bool stop_taken) {
  termios now{};
  const bool changed_by_others = ::tcgetattr(fd_, &now) == 0 && !same_mode(now, raw_);
  take_again();
  return stop_taken || changed_by_others;
}

void held_terminal::give_back(bool drop_typed) {
  const background_access_allowed allowed;
  // Not TCSAFLUSH: it would first wait for the output to drain, which never happens while the
  // output is stopped with Ctrl+S.
  set_terminal(fd_, saved_, TCSANOW);
  if (drop_typed) {
    ::tcflush(fd_, TCIFLUSH);
  }
}

void held_terminal::take_again() {
  set_terminal(fd_, raw_, TCSANOW);
}

// A stop is told by the SIGCONT that ends it: where nobody can stop the program (it was started
// as a terminal's own command, with no shell to bring it back), Ctrl+Z changes nothing and needs
// no redraw. A SIGCONT without a stop of the program's own (it was sent SIGSTOP) asks for one
// when somebody else changed the terminal's settings meanwhile, as a shell does.
monotonic::duration held_terminal::take_reported_signals() {
  monotonic::duration stopped{};
  bool stop_taken = false;
  while (const std::optional<int> signal = reports_->next()) {
    if (*signal == SIGCONT) {
      resumed_unreported_ = resume_after(stop_taken) || resumed_unreported_;
      stop_taken = false;
      continue;
    }
    if (*signal == SIGTSTP) {
      {
        const background_access_allowed allowed;
        keep_typed();      // what was typed is the program's, not the shell's
        give_back(false);  // the program carries on: what was typed stays for it
      }
      const auto before = monotonic::now();
      reports_->act_as_before(SIGTSTP);
      stopped += monotonic::now() - before;
      stop_taken = true;
    } else {
      give_back(true);
      reports_->act_as_before(*signal);
    }
    take_again();
  }
  return stopped;
}

void held_terminal::take_signals() {
  if (holds()) {
    take_reported_signals();
  }
}

held_terminal::wake held_terminal::wait(bool watch, monotonic::time_point* until) {
  for (;;) {
    const monotonic::duration stopped = take_reported_signals();
    if (until != nullptr) {
      *until += stopped;
    }
    // Also a stop taken while writing, which had nobody to tell.
    if (std::exchange(resumed_unreported_, false)) {
      return wake::resumed;
    }
    if (watch && !kept_.empty()) {
      return wake::readable;
    }
    timespec timeout{};
    if (until != nullptr) {
      const nanoseconds left = *until - monotonic::now();
      if (left <= nanoseconds::zero()) {
        return wake::deadline;
      }
      timeout = as_timespec(left);
    }
    std::array<pollfd, 2> watched{
        {{watch ? reader_ : -1, POLLIN, 0}, {reports_->read_end(), POLLIN, 0}}};
    const int ready =
        ::ppoll(watched.data(), watched.size(), until != nullptr ? &timeout : nullptr, nullptr);
    if (ready < 0 && errno != EINTR) {
      return wake::gone;
    }
    // A hung-up terminal stays "readable" with nothing to read: it is gone.
    constexpr short gone_events = POLLHUP | POLLERR | POLLNVAL;
    if ((watched[0].revents & gone_events) != 0) {
      return wake::gone;
    }
    if ((watched[0].revents & POLLIN) != 0) {
      return wake::readable;
    }
    // Otherwise a signal was reported or the time ran out: both are seen to at the top.
  }
}

namespace {

// One byte from a held terminal, `redraw` called after each stop; nothing when it is gone.
std::optional<unsigned char> read_byte(held_terminal& terminal,
                                       const std::function<void()>& redraw) {
  for (;;) {
    const held_terminal::wake woken = terminal.wait(true, nullptr);
    if (woken == held_terminal::wake::resumed) {
      redraw();
      continue;
    }
    if (woken != held_terminal::wake::readable) {
      return std::nullopt;
    }
    unsigned char byte = 0;
    const long got = terminal.read_typed({&byte, 1});
    if (got == 1) {
      return byte;
    }
    if (got < 0) {
      return std::nullopt;
    }
  }
}

// The bytes of a key come in one burst; this bounds how long a lone Escape is waited on.
constexpr auto burst_gap = std::chrono::milliseconds(50);

}  // namespace

bool more_comes_soon(held_terminal& terminal) {
  monotonic::time_point until = monotonic::now() + burst_gap;
  held_terminal::wake woken = held_terminal::wake::resumed;
  while (woken == held_terminal::wake::resumed) {
    woken = terminal.wait(true, &until);
  }
  return woken == held_terminal::wake::readable;
}

namespace {

// Whether a key whose first byte this is sends more at once: an escape sequence (arrows,
// function keys, Alt) has no fixed length, a UTF-8 letter says its own.
bool key_has_more_bytes(unsigned char first) {
  constexpr unsigned char escape = 0x1B;
  return first == escape || first >= 0xC0;
}

// Takes the rest of a key that sends several bytes, so that none of it is left behind.
void drain_rest_of_key(held_terminal& terminal, unsigned char first) {
  if (!key_has_more_bytes(first)) {
    return;
  }
  std::array<unsigned char, 64> discard{};
  while (more_comes_soon(terminal)) {
    if (terminal.read_typed(discard) < 0) {
      return;
    }
  }
}

}  // namespace

void wait_for_one_key(held_terminal& terminal, const std::function<void()>& redraw) {
  if (const std::optional<unsigned char> first = read_byte(terminal, redraw)) {
    drain_rest_of_key(terminal, *first);
  }
}

}  // namespace rtg::platform
