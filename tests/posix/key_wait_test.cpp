/*
 * Tests the console's wait for a single key by running a child on a pseudo-terminal. The child
 * runs wait_then_check_leftovers, which reports through its exit code whether part of the key
 * stayed unread and whether the terminal settings changed. The parent waits for the ready text and
 * for the child to be waiting for a key. It then types keys or sends signals, and checks the exit
 * status, the terminal mode and what the screen showed.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <termios.h>

#include <algorithm>
#include <csignal>
#include <iterator>
#include <string>

#include "child_process.hpp"
#include "console.hpp"

namespace rtg {
namespace {

using namespace testing;

// The parent reads the screen up to this text to know the child has reached the wait.
constexpr std::string_view ready = "[waiting]";
// These exit codes differ from 0 and from each other. A change of settings wins over leftovers,
// because it is tested first.
constexpr int left_unread = 3;
constexpr int settings_changed = 4;

// Whether any byte is waiting at the terminal while the console holds it byte by byte.
bool bytes_waiting() {
  pollfd request{STDIN_FILENO, POLLIN, 0};
  // The call gives up after 200 ms. A result above zero means a byte is ready, and 0 means the
  // time ran out with nothing to read.
  return poll(&request, 1, 200) > 0;
}

// The child's side: announce the wait, wait for the key, then report whether any byte of the
// key is still there to be read and whether the terminal is as it was once the console ends.
int wait_then_check_leftovers() {
  termios before{};
  tcgetattr(STDIN_FILENO, &before);
  bool leftovers = false;
  {
    // The console lives in this inner block so that its destructor runs before the settings are
    // read again below.
    system_console con;
    con.write_text(ready);
    con.wait_for_key();
    // This is checked while the console still holds the terminal, so any bytes left over from a
    // multi-byte key are still visible.
    leftovers = bytes_waiting();
  }
  termios after{};
  tcgetattr(STDIN_FILENO, &after);
  if (!same_settings(before, after)) {
    return settings_changed;
  }
  // For example, if a two-byte key left one byte behind but the settings came back unchanged, this
  // returns 3.
  return leftovers ? left_unread : 0;
}

struct key_case {
  std::string name;
  std::string key;
};

// This makes gtest name each case by its name instead of printing the raw key bytes.
void PrintTo(const key_case& c, std::ostream* os) {
  *os << c.name;
}

class key_presses : public ::testing::TestWithParam<key_case> {};

TEST_P(key_presses, end_the_wait_unechoed_and_wholly_consumed) {
  const pty_child child = spawn_on_pty(wait_then_check_leftovers);
  ASSERT_GT(child.pid, 0);
  std::string seen;
  ASSERT_TRUE(read_until(child.master, seen, ready));
  ASSERT_TRUE(wait_until_waiting_for_key(child.master, child.pid));
  // A process still alive 200 ms after reaching the wait shows that it blocks instead of returning
  // at once.
  EXPECT_TRUE(still_running_after(child.pid, 200ms)) << "the wait did not wait";

  const key_case& pressed = GetParam();
  type_on(child.master, pressed.key);
  const std::optional<int> status = wait_for_exit(child.pid);
  ASSERT_TRUE(status) << "one key did not end the wait";
  ASSERT_TRUE(WIFEXITED(*status));
  // The specific checks come first so a failure names its cause, and the check for 0 below then
  // catches any other code.
  EXPECT_NE(WEXITSTATUS(*status), settings_changed) << "the terminal was not restored";
  EXPECT_NE(WEXITSTATUS(*status), left_unread) << "part of the key was left unread";
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_TRUE(terminal_is_canonical_with_echo(child.master));

  // The marker never appears, so this gathers everything printed until the 300 ms timeout.
  read_until(child.master, seen, "never printed", 300ms);
  // The key is not shown; the line end is the program's own, which ends the line on a terminal.
  EXPECT_EQ(seen, std::string(ready) + "\r\n") << "the key was echoed";
  close(child.master);
}

// The keys range from one byte to five-byte escape sequences. Each must end the wait and leave
// nothing behind.
INSTANTIATE_TEST_SUITE_P(table, key_presses,
                         ::testing::Values(key_case{"letter", "k"}, key_case{"enter", "\r"},
                                           key_case{"arrow_up", "\x1b[A"},
                                           key_case{"function_key_f5", "\x1b[15~"},
                                           key_case{"polish_letter", "\xC4\x85"}));

TEST(key_wait, does_not_count_keys_typed_before_it) {
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  const pty_child child = spawn_on_pty([&go] {
    char byte = 0;
    // The pipe holds the child back until the parent's early typing has been echoed, which means
    // the terminal has it before any console exists. If the read fails, the child exits with 124.
    if (read(go[0], &byte, 1) != 1) {  // the parent types ahead first
      _exit(124);
    }
    return wait_then_check_leftovers();
  });
  ASSERT_GT(child.pid, 0);
  std::string seen;
  type_on(child.master, "early");
  ASSERT_TRUE(read_until(child.master, seen, "early"));  // echoed, so surely received
  ASSERT_EQ(write(go[1], "g", 1), 1);
  ASSERT_TRUE(read_until(child.master, seen, ready));
  ASSERT_TRUE(wait_until_waiting_for_key(child.master, child.pid));
  EXPECT_TRUE(still_running_after(child.pid, 300ms)) << "a key typed before counted";

  type_on(child.master, "k");
  const std::optional<int> status = wait_for_exit(child.pid);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status));
  close(child.master);
  close(go[0]);
  close(go[1]);
}

struct signal_case {
  std::string name;
  int signal;
  std::string typed;  // empty: sent with kill
};

void PrintTo(const signal_case& c, std::ostream* os) {
  *os << c.name;
}

class signals_during_the_wait : public ::testing::TestWithParam<signal_case> {};

TEST_P(signals_during_the_wait, take_effect_after_the_terminal_is_restored) {
  const signal_case& c = GetParam();
  const pty_child child = spawn_on_pty(wait_then_check_leftovers);
  ASSERT_GT(child.pid, 0);
  std::string seen;
  ASSERT_TRUE(read_until(child.master, seen, ready));
  ASSERT_TRUE(wait_until_waiting_for_key(child.master, child.pid));

  // An empty typed string means the signal is sent with kill. Otherwise the typed control key
  // makes the line discipline send the signal.
  if (c.typed.empty()) {
    kill(child.pid, c.signal);
  } else {
    type_on(child.master, c.typed);
  }
  const std::optional<int> status = wait_for_exit(child.pid);
  ASSERT_TRUE(status);
  // The child must die by that same signal, not exit, and the terminal must still be restored.
  ASSERT_TRUE(WIFSIGNALED(*status));
  EXPECT_EQ(WTERMSIG(*status), c.signal);
  EXPECT_TRUE(terminal_as_new(child.master));
  close(child.master);
}

INSTANTIATE_TEST_SUITE_P(
    table, signals_during_the_wait,
    ::testing::Values(signal_case{"interrupt_key", SIGINT, "\x03"},
                      signal_case{"quit_key", SIGQUIT, "\x1c"}, signal_case{"term", SIGTERM, ""},
                      signal_case{"hangup", SIGHUP, ""}, signal_case{"interrupt", SIGINT, ""},
                      signal_case{"broken_pipe", SIGPIPE, ""}, signal_case{"alarm", SIGALRM, ""},
                      signal_case{"user_1", SIGUSR1, ""}, signal_case{"user_2", SIGUSR2, ""}),
    [](const auto& info) { return info.param.name; });

TEST(key_wait, goes_on_after_a_signal_that_is_ignored) {
  const pty_child child = spawn_on_pty([] {
    // The signal is ignored before the console starts, so the kill below must not end the wait.
    std::signal(SIGTERM, SIG_IGN);
    return wait_then_check_leftovers();
  });
  ASSERT_GT(child.pid, 0);
  std::string seen;
  ASSERT_TRUE(read_until(child.master, seen, ready));
  ASSERT_TRUE(wait_until_raw(child.master));
  kill(child.pid, SIGTERM);
  EXPECT_TRUE(still_running_after(child.pid, 200ms));
  ASSERT_TRUE(wait_until_waiting_for_key(child.master, child.pid))
      << "the wait did not take the terminal back";

  type_on(child.master, "k");
  const std::optional<int> status = wait_for_exit(child.pid);
  ASSERT_TRUE(status);
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_TRUE(terminal_is_canonical_with_echo(child.master));
  close(child.master);
}

TEST(key_wait, returns_at_once_without_a_terminal) {
  const pid_t pid = spawn_without_terminal([] {
    system_console con;
    con.wait_for_key();
    return 0;
  });
  ASSERT_GT(pid, 0);
  // An empty status counts as the child never having returned.
  const std::optional<int> status = wait_for_exit(pid);
  ASSERT_TRUE(status) << "it waited for a keyboard that is not there";
  EXPECT_TRUE(WIFEXITED(*status));
}

}  // namespace
}  // namespace rtg
