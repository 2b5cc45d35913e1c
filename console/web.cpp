// The console in a web page, or under node on the command line: a small JavaScript host
// (page/run-host.js, console/web/node_host.js) writes the bytes, hands over typed input, sleeps
// and waits for the key. The program blocks where it always does; each blocking call awaits the
// host (Asyncify).
#include <emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform.hpp"

namespace {

constexpr int standard_output = 1;
constexpr int standard_error = 2;

// NOLINTBEGIN: the host's side, in JavaScript. The host's names are quoted: the page's script
// is minified with its property names renamed, and the host is not part of it.
EM_JS(int, host_output_is_terminal, (),
      { return Module["rtgHost"]["outputIsTerminal"]() ? 1 : 0; });

EM_JS(void, host_write, (int stream, const char* bytes, std::size_t count),
      { Module["rtgHost"]["write"](stream, HEAPU8.slice(bytes, bytes + count)); });

// A text outside the run, in the encoding its reader expects; 0 when it could not be written.
EM_JS(int, host_say, (int stream, const char* bytes, std::size_t count),
      { return Module["rtgHost"]["say"](stream, HEAPU8.slice(bytes, bytes + count)) ? 1 : 0; });

// At most `size` bytes of typed input; none when the input ended.
EM_ASYNC_JS(int, host_read, (char* space, int size), {
  const bytes = await Module["rtgHost"]["read"](size);
  HEAPU8.set(bytes, space);
  return bytes.length;
});

EM_ASYNC_JS(void, host_sleep, (double milliseconds),
            { await Module["rtgHost"]["sleep"](milliseconds); });

EM_ASYNC_JS(void, host_wait_for_key, (), { await Module["rtgHost"]["waitForKey"](); });

// An answer judged: its step, the entry's bytes as typed, accepted or not, and the mistake
// recognised in a refusal ("" for none). The step and the cause are plain ASCII.
EM_JS(void, host_judged,
      (const char* step, std::size_t step_size, const char* entry, std::size_t entry_size,
       int accepted, const char* cause, std::size_t cause_size),
      {
        function text(at, size) {
          return String.fromCharCode.apply(null, HEAPU8.subarray(at, at + size));
        }
        Module["rtgHost"]["judged"]({
          "step" : text(step, step_size),
          "entry" : HEAPU8.slice(entry, entry + entry_size),
          "accepted" : Boolean(accepted),
          "cause" : text(cause, cause_size)
        });
      });
// NOLINTEND

void write_to(int stream, std::string_view bytes) {
  if (!bytes.empty()) {
    host_write(stream, bytes.data(), bytes.size());
  }
}

}  // namespace

namespace rtg::platform {

// The host holds whatever a run needs: its queue of typed lines, its terminal if it has one.
struct session::state {};

session::session() : state_(std::make_unique<state>()) {}

session::~session() = default;

// The page's program uses no locale: setting one would only carry the C library's locale
// handling into the page.
void set_up() {}

// The host hands over the arguments as the bytes they were typed in.
std::vector<std::string> arguments(int count, char** values) {
  return arguments_as_given(count, values);
}

bool write_message(stream to, std::string_view bytes) {
  const int fd = to == stream::error ? standard_error : standard_output;
  return bytes.empty() || host_say(fd, bytes.data(), bytes.size()) != 0;
}

bool window_closes_at_end() {
  return false;
}

bool session::output_is_terminal() const {
  return host_output_is_terminal() != 0;
}

void session::write_output(std::string_view bytes) {
  write_to(standard_output, bytes);
}

void session::write_error(std::string_view bytes) {
  write_to(standard_error, bytes);
}

std::size_t session::read_input(std::span<char> space) {
  constexpr std::size_t largest_request = std::size_t{1} << 30;
  const auto size = static_cast<int>(std::min(space.size(), largest_request));
  return static_cast<std::size_t>(host_read(space.data(), size));
}

void session::sleep_for(std::chrono::milliseconds length) {
  host_sleep(static_cast<double>(length.count()));
}

void session::wait_for_key() {
  host_wait_for_key();
}

void session::tell_judged(const judgment& what) {
  const std::string_view cause = name_of(what.cause);
  host_judged(what.step.data(), what.step.size(), what.entry.data(), what.entry.size(),
              what.outcome == verdict::accepted ? 1 : 0, cause.data(), cause.size());
}

}  // namespace rtg::platform
