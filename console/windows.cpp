// The console on Windows: text-mode standard streams, UTF-16 output to a real console, Sleep,
// and the key press read as a key-down event from the console keyboard.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which they need.
#include <mmsystem.h>
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cp1250.hpp"
#include "platform.hpp"

namespace rtg::platform {

namespace {

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

// The console shows the Polish letters whatever its code page when given UTF-16.
bool write_console(HANDLE console, std::string_view bytes) {
  const std::u16string wide = cp1250::to_utf16(bytes);
  const auto* next = reinterpret_cast<const wchar_t*>(wide.data());
  std::size_t left = wide.size();
  while (left > 0) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(left < 4096 ? left : 4096);
    if (WriteConsoleW(console, next, chunk, &written, nullptr) == 0 || written == 0) {
      return false;
    }
    next += written;
    left -= written;
  }
  return true;
}

// Whether the last write failed because the reader of the pipe is gone: Windows says the pipe
// is being closed (ERROR_NO_DATA), Wine that it is not connected.
bool reader_gone() {
  const DWORD error = GetLastError();
  return errno == EPIPE || error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ||
         error == ERROR_PIPE_NOT_CONNECTED;
}

// The status with which a POSIX shell reports a program ended by SIGPIPE: the same on every
// target when nobody reads the texts any more.
constexpr int lost_reader_status = 141;

// Redirected output gets the Windows-1250 bytes themselves; text mode turns LF into CR LF. When
// the reader of standard output is gone, the program ends at once rather than run on for nobody.
// False when the file took less than the whole.
bool write_stream(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto chunk = static_cast<unsigned>(bytes.size() < INT_MAX ? bytes.size() : INT_MAX);
    const int written = _write(fd, bytes.data(), chunk);
    if (written <= 0) {
      if (fd == _fileno(stdout) && reader_gone()) {
        std::_Exit(lost_reader_status);
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool write_to(DWORD which, int fd, std::string_view bytes) {
  const HANDLE handle = GetStdHandle(which);
  if (is_console(handle)) {
    return write_console(handle, bytes);
  }
  return write_stream(fd, bytes);
}

// One argument from UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD, which no option
// matches.
std::string as_utf8(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) {
    return {};
  }
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  text.pop_back();  // the terminating NUL
  return text;
}

// Shift, Ctrl, Alt and the lock keys alone are not the key the student is asked to press.
constexpr bool is_modifier(WORD virtual_key) {
  return virtual_key == VK_SHIFT || virtual_key == VK_CONTROL || virtual_key == VK_MENU ||
         virtual_key == VK_LWIN || virtual_key == VK_RWIN || virtual_key == VK_CAPITAL ||
         virtual_key == VK_NUMLOCK || virtual_key == VK_SCROLL;
}

bool is_key_press(const INPUT_RECORD& record) {
  return record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown != 0 &&
         !is_modifier(record.Event.KeyEvent.wVirtualKeyCode);
}

// Ctrl+C typed at the console ends the program as Windows ends a console program for it, with
// nothing said (the console's own handler does the same on a thread of its own, where there is
// one: Wine has none): the reading it cut short is no end of the input.
[[noreturn]] void end_as_interrupted() {
  ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

// One key, whatever it is (a letter, Enter, Escape, an arrow or a function key), read as a
// console event, so that it does not matter which handle a C runtime reads keys from.
void wait_on_console(HANDLE keyboard) {
  // Keys pressed before the closing request do not count.
  FlushConsoleInputBuffer(keyboard);
  for (;;) {
    INPUT_RECORD record{};
    DWORD got = 0;
    if (ReadConsoleInputW(keyboard, &record, 1, &got) == 0) {
      return;  // the console is gone
    }
    if (got == 0) {
      // Only Ctrl+C (or Ctrl+Break) ends a wait with nothing read (where the console's
      // handler has not ended the program first): it is no key, and the run's status would
      // not be Ctrl+C's.
      end_as_interrupted();
    }
    if (is_key_press(record)) {
      break;
    }
  }
  FlushConsoleInputBuffer(keyboard);
}

// What the console gives when Ctrl+Z ends the input.
constexpr wchar_t end_of_input = 0x1A;

// One line typed at the console, as Windows-1250 bytes ending in LF; empty when the input has
// ended (Ctrl+Z, as a console's text mode has it, or the console is gone). The console echoes
// and edits the line itself. Ctrl+J ends a line as Enter does: a Unix terminal under Wine turns
// an Enter typed while the program was not reading (ahead of its question, in a pause) into
// Ctrl+J, which would otherwise stay in the line, and the line would wait for another Enter.
// The console echoes no line end for Ctrl+J, so the program does.
std::string read_console_line(HANDLE console, bool& ended) {
  constexpr DWORD line_space = 4096;
  std::wstring line(line_space, L'\0');
  CONSOLE_READCONSOLE_CONTROL control{};
  control.nLength = sizeof(control);
  control.dwCtrlWakeupMask = 1U << L'\n';
  DWORD got = 0;
  const bool read = ReadConsoleW(console, line.data(), line_space, &got, &control) != 0;
  if (read && got == 0) {
    end_as_interrupted();  // only Ctrl+C (or Ctrl+Break) ends a reading with nothing read
  }
  if (!read) {
    ended = true;
    return {};
  }
  line.resize(got);
  if (const auto end = line.find(end_of_input); end != std::wstring::npos) {
    ended = true;
    line.resize(end);
  }
  const bool ended_by_ctrl_j =
      !line.empty() && line.back() == L'\n' && (line.size() < 2 || line[line.size() - 2] != L'\r');
  if (ended_by_ctrl_j) {
    (void)write_console(GetStdHandle(STD_OUTPUT_HANDLE), "\n");
  }
  if (line.size() >= 2 && line.ends_with(L"\r\n")) {
    line.erase(line.size() - 2, 1);
  }
  // Each character as the code page has it, and what it has no letter for as '?', which no
  // answer contains; never a look-alike (Windows' own conversion would take a full-width digit
  // for a digit, and accept what every other system refuses).
  return cp1250::from_utf16({reinterpret_cast<const char16_t*>(line.data()), line.size()});
}

}  // namespace

// Windows keeps little of its own for a run: the console echoes and edits typed lines itself.
// Of a line read at the console, what a reading had no room for waits for the next.
struct session::state {
  bool output_is_terminal = is_console(GetStdHandle(STD_OUTPUT_HANDLE));
  bool input_is_console = is_console(GetStdHandle(STD_INPUT_HANDLE));
  std::string typed;
  std::size_t typed_taken = 0;
  bool input_ended = false;
};

session::session() : state_(std::make_unique<state>()) {}

session::~session() = default;

// Typed at the console, Ctrl+Z ends the input, as the console's own convention has it. A pipe or
// a file is read as bytes, as on the other targets, where a 0x1A byte is just a byte (the entry
// reader takes CR for a blank).
// The locale's outcome does not matter: the texts are the same bytes, and reading follows its own
// rules in any locale.
void set_up() {
  (void)std::setlocale(LC_CTYPE, "Polish");
  const bool input_is_console = is_console(GetStdHandle(STD_INPUT_HANDLE));
  (void)_setmode(_fileno(stdin), input_is_console ? _O_TEXT : _O_BINARY);
  (void)_setmode(_fileno(stdout), _O_TEXT);
}

// The command line as Windows keeps it, in UTF-16: the C runtime's arguments went through the
// ANSI code page, whose best-fit mapping turns look-alikes into ASCII (a full-width hyphen into
// "-"), and would so accept as an option what the program on any other system refuses.
std::vector<std::string> arguments(int count, char** values) {
  int wide_count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wide_count);
  if (wide == nullptr) {
    return arguments_as_given(count, values);
  }
  std::vector<std::string> given;
  for (int i = 1; i < wide_count; ++i) {
    given.push_back(as_utf8(wide[i]));  // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
  }
  LocalFree(static_cast<HLOCAL>(wide));
  return given;
}

// A console shows the Polish letters as UTF-16; a pipe or a file gets Windows-1250, the code
// page of Polish Windows.
bool write_message(stream to, std::string_view bytes) {
  return to == stream::error ? write_to(STD_ERROR_HANDLE, _fileno(stderr), bytes)
                             : write_to(STD_OUTPUT_HANDLE, _fileno(stdout), bytes);
}

// A console that Explorer or a shortcut opened for the program has it as its only process; one
// that a shell opened has the shell as well.
bool window_closes_at_end() {
  DWORD processes[2] = {};  // NOLINT(modernize-avoid-c-arrays): the call's own shape
  return GetConsoleProcessList(processes, 2) == 1;
}

bool session::output_is_terminal() const {
  return state_->output_is_terminal;
}

void session::write_output(std::string_view bytes) {
  if (state_->output_is_terminal) {
    (void)write_console(GetStdHandle(STD_OUTPUT_HANDLE), bytes);
  } else {
    (void)write_stream(_fileno(stdout), bytes);
  }
}

void session::write_error(std::string_view bytes) {
  (void)write_to(STD_ERROR_HANDLE, _fileno(stderr), bytes);
}

std::size_t session::read_input(std::span<char> space) {
  if (state_->input_is_console) {
    state& input = *state_;
    while (input.typed_taken == input.typed.size() && !input.input_ended) {
      input.typed = read_console_line(GetStdHandle(STD_INPUT_HANDLE), input.input_ended);
      input.typed_taken = 0;
    }
    const std::size_t given = std::min(space.size(), input.typed.size() - input.typed_taken);
    std::copy_n(input.typed.begin() + static_cast<std::ptrdiff_t>(input.typed_taken), given,
                space.begin());
    input.typed_taken += given;
    return given;
  }
  const auto wanted = static_cast<unsigned>(space.size() < INT_MAX ? space.size() : INT_MAX);
  const int got = _read(_fileno(stdin), space.data(), wanted);
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

void session::sleep_for(std::chrono::milliseconds length) {
  // The default timer ticks every 15.6 ms, so a pause could end that late; a 1 ms tick for the
  // length of the pause keeps it within a millisecond or two.
  const bool fine_timer = timeBeginPeriod(1) == TIMERR_NOERROR;
  Sleep(static_cast<DWORD>(length.count()));
  if (fine_timer) {
    timeEndPeriod(1);
  }
}

void session::wait_for_key() {
  // The keyboard is the console's own input, whatever standard input was redirected from.
  const HANDLE keyboard =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (keyboard == INVALID_HANDLE_VALUE) {
    return;  // no console, so no key to wait for
  }
  if (is_console(keyboard)) {
    wait_on_console(keyboard);
  }
  CloseHandle(keyboard);
}

// A console's student reads the verdicts; nobody else is there to be told.
void session::tell_judged(const judgment& /*what*/) {}

}  // namespace rtg::platform
