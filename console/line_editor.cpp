#include "line_editor.hpp"

#include <utility>

namespace rtg {

namespace {

constexpr unsigned char escape = 0x1B;
constexpr unsigned char backspace = 0x08;
constexpr unsigned char delete_key = 0x7F;
constexpr unsigned char disabled = 0;  // _POSIX_VDISABLE: the setting has no key

constexpr std::string_view erase_one_column = "\b \b";

constexpr bool is_continuation_byte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U;
}

// How many continuation bytes follow a UTF-8 lead byte (none for any other byte).
constexpr int continuation_bytes_after(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) {
    return 1;
  }
  if (byte >= 0xE0 && byte <= 0xEF) {
    return 2;
  }
  if (byte >= 0xF0 && byte <= 0xF4) {
    return 3;
  }
  return 0;
}

constexpr bool is_blank(char byte) {
  return byte == ' ';
}

constexpr bool is_control(unsigned char byte) {
  return byte < 0x20 || byte == delete_key;
}

bool is(unsigned char byte, unsigned char key) {
  return key != disabled && byte == key;
}

}  // namespace

line_editor::outcome line_editor::take(unsigned char byte, std::string& echo) {
  if (take_escape_byte(byte)) {
    return outcome::editing;
  }
  if (byte == '\n' || byte == '\r') {
    return complete("\n", echo);
  }
  if (is(byte, keys_.end_of_input)) {
    // As on a terminal: on an empty line it is the end of input, otherwise it hands the line
    // over as it stands.
    return line_.empty() ? outcome::input_ended : complete("", echo);
  }
  // The terminal's own keys come first; Backspace and Delete erase a character only when the
  // terminal gives them no other meaning.
  const bool erases_line = is(byte, keys_.kill);
  const bool erases_word = !erases_line && is(byte, keys_.word_erase);
  const bool erases_character =
      is(byte, keys_.erase) ||
      (!erases_line && !erases_word && (byte == backspace || byte == delete_key));
  if (erases_character) {
    erase_character(echo);
  } else if (erases_line) {
    erase_line(echo);
  } else if (erases_word) {
    erase_word(echo);
  } else if (byte == '\t') {
    // A tab separates entries like a blank, and a blank is one column wide to erase.
    line_ += ' ';
    echo += ' ';
  } else if (!is_control(byte)) {
    line_ += static_cast<char>(byte);
    echo += static_cast<char>(byte);
  }
  if (line_.size() >= longest_line) {
    return complete("", echo);
  }
  return outcome::editing;
}

// Arrows and function keys send ESC [ parameters final or ESC O x; Alt with a key sends ESC and
// the key, which may be a letter of several bytes. None of them inserts anything. A control
// sequence holds only parameter and intermediate bytes before its final byte: any other byte (a
// line end, say) cuts it short and counts as typed.
bool line_editor::take_escape_byte(unsigned char byte) {
  switch (escape_) {
    case escape_state::none:
      if (byte == escape) {
        escape_ = escape_state::started;
        return true;
      }
      return false;
    case escape_state::started:
      escape_ = escape_state::none;
      if (byte == '[') {
        escape_ = escape_state::control_sequence;
      } else if (byte == 'O') {
        escape_ = escape_state::single_shift;
      } else {
        alt_letter_bytes_left_ = continuation_bytes_after(byte);
        if (alt_letter_bytes_left_ > 0) {
          escape_ = escape_state::alt_letter;
        }
      }
      return true;
    case escape_state::control_sequence:
      if (byte >= 0x20 && byte <= 0x3F) {  // parameter and intermediate bytes
        return true;
      }
      escape_ = escape_state::none;
      return byte >= 0x40 && byte <= 0x7E;  // the final byte belongs to it
    case escape_state::single_shift:
      escape_ = escape_state::none;
      return true;
    case escape_state::alt_letter:
      if (!is_continuation_byte(static_cast<char>(byte))) {
        escape_ = escape_state::none;
        return false;
      }
      if (--alt_letter_bytes_left_ == 0) {
        escape_ = escape_state::none;
      }
      return true;
  }
  return false;
}

void line_editor::erase_character(std::string& echo) {
  if (line_.empty()) {
    return;
  }
  // A letter such as "ą" is several bytes but one column: all of them go.
  while (!line_.empty() && is_continuation_byte(line_.back())) {
    line_.pop_back();
  }
  if (!line_.empty()) {
    line_.pop_back();
  }
  echo += erase_one_column;
}

void line_editor::erase_word(std::string& echo) {
  while (!line_.empty() && is_blank(line_.back())) {
    erase_character(echo);
  }
  while (!line_.empty() && !is_blank(line_.back())) {
    erase_character(echo);
  }
}

void line_editor::erase_line(std::string& echo) {
  while (!line_.empty()) {
    erase_character(echo);
  }
}

line_editor::outcome line_editor::complete(std::string_view line_end, std::string& echo) {
  line_ += line_end;
  echo += line_end;
  complete_ = std::exchange(line_, std::string());
  return outcome::line_complete;
}

std::string line_editor::take_line() {
  return std::exchange(complete_, std::string());
}

void line_editor::clear() {
  line_.clear();
  alt_letter_bytes_left_ = 0;
  complete_.clear();
  escape_ = escape_state::none;
}

}  // namespace rtg
