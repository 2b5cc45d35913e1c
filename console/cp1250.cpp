#include "cp1250.hpp"

namespace rtg::cp1250 {

namespace {

// What stands for a character the code page does not hold; no answer contains it.
constexpr char not_in_code_page = '?';

constexpr bool is_high_surrogate(char16_t unit) {
  return (unit & 0xFC00) == 0xD800;
}
constexpr bool is_low_surrogate(char16_t unit) {
  return (unit & 0xFC00) == 0xDC00;
}

void append_utf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

}  // namespace

std::string to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (const char byte : bytes) {
    append_utf8(out, to_code_point(byte));
  }
  return out;
}

std::u16string to_utf16(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (const char byte : bytes) {
    // Every character of the code page lies in the Basic Multilingual Plane.
    out += static_cast<char16_t>(to_code_point(byte));
  }
  return out;
}

std::string from_utf16(std::u16string_view typed) {
  std::string out;
  out.reserve(typed.size());
  for (std::size_t at = 0; at < typed.size(); ++at) {
    const char16_t unit = typed[at];
    if (is_high_surrogate(unit) && at + 1 < typed.size() && is_low_surrogate(typed[at + 1])) {
      ++at;  // a character beyond the Basic Multilingual Plane, which the code page has none of
      out += not_in_code_page;
      continue;
    }
    out += byte_of(unit).value_or(not_in_code_page);  // a lone surrogate is in no code page either
  }
  return out;
}

}  // namespace rtg::cp1250
