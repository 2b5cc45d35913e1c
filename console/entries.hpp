// What one reading of an entry gives, and the reading itself over plain bytes.
//
// The grammar is fixed and locale-free: six whitespace bytes separate entries, the point is the
// only decimal separator, and nothing above 127 is ever whitespace or part of a number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "input_buffer.hpp"

namespace rtg {

enum class entry_kind { number, not_a_number, input_ended };

// An entry as it was typed, for telling what was judged: its first bytes (an entry may be
// megabytes long), and whether the whole has the shape of a number written with a decimal comma
// ("7,3", ",5", "-12,"), which is watched byte by byte to its end.
class entry_text {
 public:
  static constexpr std::size_t kept = 1024;

  // The bytes are set as they are read: no reading writes a kilobyte of zeros first.
  // cppcheck-suppress uninitMemberVar ; bytes_ beyond size_ are never read
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init,hicpp-member-init,modernize-use-equals-default)
  constexpr entry_text() {}

  void add(int byte) {
    if (size_ < kept) {
      bytes_[size_++] = static_cast<char>(byte);
    }
    const int kind = byte == '+' || byte == '-'     ? sign
                     : (byte >= '0' && byte <= '9') ? digit
                     : byte == ','                  ? comma
                                                    : other;
    shape_ = next_shape[shape_][kind];
  }
  std::string_view view() const { return {bytes_.data(), size_}; }
  bool has_decimal_comma() const {
    return shape_ == comma_after_digits || shape_ == digits_after_comma;
  }

 private:
  // The shape so far, and what each kind of byte makes of it: [sign] digits* , digits* with a
  // digit on at least one side of the comma.
  enum : std::uint8_t {
    start,
    after_sign,
    digits,
    comma_first,
    comma_after_digits,
    digits_after_comma,
    no_comma_number
  };
  enum : std::uint8_t { sign, digit, comma, other };
  static constexpr std::uint8_t next_shape[7][4] = {
      // sign, digit, comma, other
      {after_sign, digits, comma_first, no_comma_number},
      {no_comma_number, digits, comma_first, no_comma_number},
      {no_comma_number, digits, comma_after_digits, no_comma_number},
      {no_comma_number, digits_after_comma, no_comma_number, no_comma_number},
      {no_comma_number, digits_after_comma, no_comma_number, no_comma_number},
      {no_comma_number, digits_after_comma, no_comma_number, no_comma_number},
      {no_comma_number, no_comma_number, no_comma_number, no_comma_number},
  };

  std::array<char, kept> bytes_;  // only the first size_ are set
  std::size_t size_ = 0;
  std::uint8_t shape_ = start;
};

template <typename Value>
struct entry_result {
  entry_kind kind = entry_kind::input_ended;
  Value value{};  // meaningful only for a number
  entry_text text{};

  // Two readings are the same when they read the same: how it was typed is not compared.
  friend bool operator==(const entry_result& a, const entry_result& b) {
    return a.kind == b.kind && a.value == b.value;
  }
};

using real_entry = entry_result<float>;
using integer_entry = entry_result<std::int32_t>;

constexpr bool is_entry_whitespace(int byte) {
  return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\v' ||
         byte == '\f';
}

// A real in point notation, rounded to the nearest single-precision value (ties to even);
// beyond the largest finite value it reads as that value with the entry's sign.
real_entry read_real_entry(input_buffer& in);

// A signed decimal integer, saturated at the 32-bit limits. The entry ends after its digits;
// whatever follows them stays for the next reading.
integer_entry read_integer_entry(input_buffer& in);

}  // namespace rtg
