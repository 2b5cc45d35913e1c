#include "command_line.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace rtg {

namespace {

constexpr std::string_view language_option = "--lang=";

struct language {
  std::string_view code;
  // cppcheck-suppress unusedStructMember ; read through the language found
  const texts::dialogue* texts;
};

constexpr std::array languages{
    language{"pl", &texts::polish},
    language{"en", &texts::english},
};

std::optional<language> language_named(std::string_view code) {
  const auto* found = std::find_if(languages.begin(), languages.end(),
                                   [code](const language& known) { return known.code == code; });
  return found == languages.end() ? std::nullopt : std::optional{*found};
}

// The argument as the complaint shows it: printable ASCII as it is, every other byte as \xNN,
// so that whatever was typed (or not typed: control characters, another encoding) reaches the
// terminal as harmless text; a very long argument is cut short.
std::string shown(std::string_view argument) {
  constexpr std::size_t longest_shown = 60;
  constexpr std::string_view hex_digits = "0123456789ABCDEF";
  std::string text;
  for (const char byte : argument.substr(0, longest_shown)) {
    const auto value = static_cast<unsigned char>(byte);
    if (value >= 0x20 && value < 0x7F) {
      text += byte;
    } else {
      text += "\\x";
      text += hex_digits[value >> 4U];
      text += hex_digits[value & 0xFU];
    }
  }
  if (argument.size() > longest_shown) {
    text += "...";
  }
  return text;
}

std::string complaint(std::string_view what, std::string_view argument) {
  std::string line{"rtg-weryfikator: "};
  line += what;
  line += ": ";
  line += shown(argument);
  line += '\n';
  return line;
}

command_line refused(const texts::dialogue* texts, std::string complaint) {
  return {.what = command::refuse, .texts = texts, .complaint = std::move(complaint)};
}

}  // namespace

command_line read_command_line(std::span<const std::string_view> arguments) {
  // The language comes first, wherever it stands, so that every answer is given in it.
  const texts::dialogue* texts = &texts::polish;
  for (const std::string_view argument : arguments) {
    if (argument.starts_with(language_option)) {
      if (const auto chosen = language_named(argument.substr(language_option.size()))) {
        texts = chosen->texts;
        break;
      }
    }
  }

  bool help = false;
  bool version = false;
  bool language_chosen = false;
  for (const std::string_view argument : arguments) {
    if (argument == "--help") {
      help = true;
    } else if (argument == "--version") {
      version = true;
    } else if (argument.starts_with(language_option)) {
      if (!language_named(argument.substr(language_option.size()))) {
        return refused(texts, complaint(texts->unknown_language, argument));
      }
      if (language_chosen) {
        return refused(texts, complaint(texts->language_twice, argument));
      }
      language_chosen = true;
    } else {
      return refused(texts, complaint(texts->unknown_argument, argument));
    }
  }

  const command what = help ? command::help : version ? command::version : command::run;
  return {.what = what, .texts = texts, .complaint = {}};
}

std::vector<std::string_view> arguments_of(int count, char** values) {
  std::vector<std::string_view> arguments;
  for (int i = 1; i < count; ++i) {
    arguments.emplace_back(values[i]);  // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
  }
  return arguments;
}

}  // namespace rtg
