/*
 * Controls processes and terminals for the tests: it starts a body in a child on a new
 * pseudo-terminal or in a session with no terminal, watches and types on the terminal from its
 * master end, and plays a small job-control shell. Children run their body and leave through _exit
 * with its result, after core files are disabled. The waiting helpers check a steady_clock
 * deadline and give up, or kill the child, once it passes, so a broken test ends instead of
 * hanging. The shell functions pass the terminal's foreground between the job's process group and
 * their own with tcsetpgrp, and SIGCONT the whole group to resume it.
 */
#include "child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <csignal>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace rtg::testing {

namespace {

using steady = std::chrono::steady_clock;

// Runs only in a forked child; _exit leaves without running the copied exit handlers or flushing
// the copied stream buffers of the parent.
[[noreturn]] void run_child(const std::function<int()>& body) {
  // A signal test must not leave a core file behind.
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  _exit(body());
}

}  // namespace

pty_child spawn_on_pty(const std::function<int()>& body) {
  pty_child child;
  // forkpty returns 0 in the child, whose controlling terminal is the new pty, and the child's pid
  // in the parent with the master end stored in `master`; on failure the pid is -1.
  child.pid = forkpty(&child.master, nullptr, nullptr, nullptr);
  if (child.pid == 0) {
    run_child(body);
  }
  return child;
}

pid_t spawn_without_terminal(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    // A new session has no controlling terminal, so the child has no keyboard to wait for.
    setsid();
    run_child(body);
  }
  return pid;
}

bool read_until(int master, std::string& seen, std::string_view wanted,
                std::chrono::milliseconds bound) {
  const auto deadline = steady::now() + bound;
  std::array<char, 4096> buffer{};
  // Output already in `seen` counts, so text read by an earlier call can satisfy this one.
  while (seen.find(wanted) == std::string::npos) {
    if (steady::now() > deadline) {
      return false;
    }
    pollfd request{master, POLLIN, 0};
    // The 50 ms poll lets the loop look at the deadline even when nothing arrives.
    if (poll(&request, 1, 50) <= 0) {
      continue;
    }
    const ssize_t got = read(master, buffer.data(), buffer.size());
    // End of file or an error, as when the child's side is closed: a last look at what was seen
    // decides.
    if (got <= 0) {
      return seen.find(wanted) != std::string::npos;
    }
    seen.append(buffer.data(), static_cast<std::size_t>(got));
  }
  return true;
}

bool wait_until_raw(int master, std::chrono::milliseconds bound) {
  const auto deadline = steady::now() + bound;
  while (steady::now() < deadline) {
    termios settings{};
    // Raw here means both ICANON and ECHO are cleared.
    if (tcgetattr(master, &settings) == 0 && (settings.c_lflag & (ICANON | ECHO)) == 0) {
      return true;
    }
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

bool wait_until_sleeping_in_poll(pid_t pid, std::chrono::milliseconds bound) {
  const auto deadline = steady::now() + bound;
  // The wchan file names the kernel function the process sleeps in; any name containing poll
  // counts.
  const std::string wchan = "/proc/" + std::to_string(pid) + "/wchan";
  while (steady::now() < deadline) {
    std::ifstream file(wchan);
    std::string where;
    if (file >> where && where.find("poll") != std::string::npos) {
      return true;
    }
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

bool wait_until_waiting_for_key(int master, pid_t pid) {
  return wait_until_raw(master) && wait_until_sleeping_in_poll(pid);
}

bool same_settings(const termios& a, const termios& b) {
  // All four flag words and every control character must match.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc);
}

termios fresh_terminal_settings() {
  int master = -1;
  int slave = -1;
  termios settings{};
  // Settings taken from a pty opened and closed here; if openpty fails, the zeroed settings are
  // returned.
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
    tcgetattr(slave, &settings);
    close(slave);
    close(master);
  }
  return settings;
}

bool terminal_as_new(int master) {
  termios settings{};
  return tcgetattr(master, &settings) == 0 && same_settings(settings, fresh_terminal_settings());
}

namespace {

void say(std::string_view text) {
  type_on(STDOUT_FILENO, text);
}

// What can be read at once, without waiting for more.
std::string read_what_is_there(int fd) {
  // O_NONBLOCK makes read fail at once when nothing is left, which ends the loop; the old flags
  // are put back afterwards.
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  std::string taken;
  std::array<char, 256> chunk{};
  for (ssize_t got = 0; (got = read(fd, chunk.data(), chunk.size())) > 0;) {
    taken.append(chunk.data(), static_cast<std::size_t>(got));
  }
  fcntl(fd, F_SETFL, flags);
  return taken;
}

}  // namespace

int run_as_job(const std::function<int()>& body, std::chrono::milliseconds held) {
  // The shell takes the terminal back while the job is stopped, from the background.
  std::signal(SIGTTOU, SIG_IGN);
  // The pipe holds the child back until the parent has made the child's group the foreground one.
  int go[2];
  if (pipe(go) != 0) {
    return 126;
  }
  const pid_t job = fork();
  if (job == 0) {
    std::signal(SIGTTOU, SIG_DFL);
    // Both processes set the group, so it exists whichever of them runs first.
    setpgid(0, 0);
    char byte = 0;
    if (read(go[0], &byte, 1) != 1) {  // until the job is in the foreground
      _exit(124);
    }
    _exit(body());
  }
  setpgid(job, job);
  tcsetpgrp(STDIN_FILENO, job);
  if (write(go[1], "g", 1) != 1) {
    return 124;
  }
  for (;;) {
    int status = 0;
    // WUNTRACED reports stops as well as ends, so each stop of the job comes back here.
    if (waitpid(job, &status, WUNTRACED) != job) {
      return 125;
    }
    // An exit status passes through; a deadly signal becomes 128 plus its number.
    if (WIFEXITED(status)) {
      return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
      return 128 + WTERMSIG(status);
    }
    tcsetpgrp(STDIN_FILENO, getpgrp());
    termios settings{};
    tcgetattr(STDIN_FILENO, &settings);
    const termios usual = fresh_terminal_settings();
    // Judged against a new pty's settings: a job that stops with its own settings still in place
    // is reported as not restored.
    say(same_settings(settings, usual) ? "[stopped: restored]\n" : "[stopped: not restored]\n");
    // As a shell does, it uses the terminal in its own settings while the job is stopped, and
    // leaves them so when the job goes on.
    tcsetattr(STDIN_FILENO, TCSANOW, &usual);
    // And it reads whatever is there to read, as bash does after printing "Stopped": a line typed
    // for the job and left in the terminal would be run as the shell's own command.
    std::this_thread::sleep_for(held);
    const std::string taken = read_what_is_there(STDIN_FILENO);
    if (!taken.empty()) {
      say("[shell read: " + taken + "]\n");
    }
    say("[continued]\n");
    tcsetpgrp(STDIN_FILENO, job);
    // A negative pid sends SIGCONT to every process in the job's group.
    kill(-job, SIGCONT);
  }
}

int run_in_background_then_fg(const std::function<int()>& body,
                              std::chrono::milliseconds in_background) {
  std::signal(SIGTTOU, SIG_IGN);
  const termios usual = fresh_terminal_settings();
  termios editing = usual;
  // The line editor's settings: line mode and echo off, the rest as in a new terminal.
  editing.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  tcsetattr(STDIN_FILENO, TCSANOW, &editing);
  const pid_t job = fork();
  if (job == 0) {
    std::signal(SIGTTOU, SIG_DFL);
    // The child's new group is not the terminal's foreground group, so it starts in the
    // background.
    setpgid(0, 0);
    _exit(body());
  }
  setpgid(job, job);
  // Meanwhile the job runs in the background while the terminal still holds the editor's settings.
  std::this_thread::sleep_for(in_background);
  tcsetattr(STDIN_FILENO, TCSANOW, &usual);
  say("[fg]\n");
  tcsetpgrp(STDIN_FILENO, job);
  kill(-job, SIGCONT);
  int status = 0;
  // Without WUNTRACED only the job's end is reported, so the loop waits until it exits or is
  // killed.
  while (waitpid(job, &status, 0) != job) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

pty_child spawn_job_on_pty(const std::function<int()>& body, std::chrono::milliseconds held) {
  // The shell itself becomes the pty child, so the pty is the controlling terminal of the shell
  // and its job.
  return spawn_on_pty([body, held] { return run_as_job(body, held); });
}

bool terminal_is_canonical_with_echo(int master) {
  termios settings{};
  return tcgetattr(master, &settings) == 0 && (settings.c_lflag & ICANON) != 0 &&
         (settings.c_lflag & ECHO) != 0;
}

std::optional<int> wait_for_exit(pid_t pid, std::chrono::milliseconds bound) {
  const auto deadline = steady::now() + bound;
  for (;;) {
    int status = 0;
    // WNOHANG returns at once while the child runs, so the deadline is checked every 5 ms.
    if (waitpid(pid, &status, WNOHANG) == pid) {
      return status;
    }
    if (steady::now() > deadline) {
      // Past the bound the child is killed and then reaped, so it does not outlive the test.
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(5ms);
  }
}

bool still_running_after(pid_t pid, std::chrono::milliseconds moment) {
  std::this_thread::sleep_for(moment);
  int status = 0;
  // With WNOHANG, waitpid returns 0 only for a child that has not changed state.
  return waitpid(pid, &status, WNOHANG) == 0;
}

void type_on(int master, std::string_view keys) {
  while (!keys.empty()) {
    // write may take only part of the keys, so the rest is written again; a failed write gives up
    // silently.
    const ssize_t written = write(master, keys.data(), keys.size());
    if (written <= 0) {
      return;
    }
    keys.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace rtg::testing
