#include "command_line.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rtg {

namespace {

constexpr std::string_view language_option = "--lang";

struct language {
  // cppcheck-suppress unusedStructMember ; read through the language found
  std::array<std::string_view, 2> names;
  // cppcheck-suppress unusedStructMember ; read through the language found
  const texts::dialogue* texts;
};

constexpr std::array languages{
    language{{"pl", "polski"}, &texts::polish},
    language{{"en", "english"}, &texts::english},
};

// ASCII letters in lower case, every other byte as it is: "EN" and "English" name English,
// while a look-alike from another script stays what it is.
std::string lower_case(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
  });
  return lowered;
}

std::optional<language> language_named(std::string_view value) {
  const std::string name = lower_case(value);
  const auto* found = std::find_if(languages.begin(), languages.end(), [&](const language& known) {
    return std::find(known.names.begin(), known.names.end(), name) != known.names.end();
  });
  return found == languages.end() ? std::nullopt : std::optional{*found};
}

bool is_help(std::string_view argument) {
  return argument == "--help" || argument == "-h" || argument == "/?";
}

// One argument as read: a language option with its value (--lang=en, or --lang en, the value
// then being the next argument), or anything else.
struct reading {
  std::string_view argument;  // as typed, the value included for --lang=en
  bool is_language = false;
  std::optional<std::string_view> value;  // none: --lang was the last argument
};

std::vector<reading> readings_of(std::span<const std::string_view> arguments) {
  std::vector<reading> read;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument.starts_with(language_option) &&
        argument.substr(language_option.size()).starts_with('=')) {
      read.push_back({argument, true, argument.substr(language_option.size() + 1)});
    } else if (argument == language_option) {
      const bool has_value = i + 1 < arguments.size();
      read.push_back({argument, true, has_value ? std::optional{arguments[i + 1]} : std::nullopt});
      i += has_value ? 1 : 0;
    } else {
      read.push_back({argument, false, std::nullopt});
    }
  }
  return read;
}

// Whether a refused argument shows that its user reads English: --lang=eng, --lang=En...,
// or the word itself.
bool names_english(const reading& read) {
  if (read.is_language && read.value) {
    return lower_case(*read.value).starts_with("en");
  }
  return lower_case(read.argument).find("english") != std::string::npos;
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

// What is wrong with an argument, and how to tell it.
using complaint_of = std::string_view texts::dialogue::*;

std::string complaint_line(const texts::dialogue& texts, complaint_of what,
                           std::string_view argument) {
  std::string line{"rtg-weryfikator: "};
  line += texts.*what;
  line += ": ";
  line += shown(argument);
  line += '\n';
  return line;
}

std::string shown_argument(const reading& read) {
  if (read.is_language && read.argument == language_option && read.value) {
    return std::string(read.argument) + " " + std::string(*read.value);
  }
  return std::string(read.argument);
}

// The refusal in the language chosen; where none was chosen, in English for an argument that
// names English, else in both languages, the Polish usage after it.
command_line refused(const texts::dialogue* chosen, const reading& read, complaint_of what) {
  const std::string argument = shown_argument(read);
  if (chosen == nullptr && names_english(read)) {
    chosen = &texts::english;
  }
  if (chosen != nullptr) {
    return {.what = command::refuse,
            .texts = chosen,
            .complaint = complaint_line(*chosen, what, argument)};
  }
  return {.what = command::refuse,
          .texts = &texts::polish,
          .complaint = complaint_line(texts::polish, what, argument) +
                       complaint_line(texts::english, what, argument)};
}

}  // namespace

command_line read_command_line(std::span<const std::string_view> arguments) {
  const std::vector<reading> read = readings_of(arguments);
  // The language comes first, wherever it stands, so that every answer is given in it.
  const texts::dialogue* chosen = nullptr;
  for (const reading& one : read) {
    if (one.is_language && one.value) {
      if (const auto named = language_named(*one.value)) {
        chosen = named->texts;
        break;
      }
    }
  }

  bool help = false;
  bool version = false;
  bool language_chosen = false;
  for (const reading& one : read) {
    if (is_help(one.argument)) {
      help = true;
    } else if (one.argument == "--version") {
      version = true;
    } else if (one.is_language) {
      if (!one.value || !language_named(*one.value)) {
        return refused(chosen, one, &texts::dialogue::unknown_language);
      }
      if (language_chosen) {
        return refused(chosen, one, &texts::dialogue::language_twice);
      }
      language_chosen = true;
    } else {
      return refused(chosen, one, &texts::dialogue::unknown_argument);
    }
  }

  const command what = help ? command::help : version ? command::version : command::run;
  return {.what = what, .texts = chosen != nullptr ? chosen : &texts::polish, .complaint = {}};
}

}  // namespace rtg
