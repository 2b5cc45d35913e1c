/*
 * Checks the entry readers against tables of typed inputs. read_real_entry must report a number,
 * not a number, or the end of input, and for a number give the correctly rounded float bit for
 * bit, saturating at the float range. read_integer_entry must saturate at the 32-bit limits.
 * Successive readings over one input_buffer continue where the last one stopped, and a refused
 * real entry discards the rest of its line. A randomized test compares the real reader with
 * strtof, and a last table checks the text each reading keeps and its decimal-comma flag.
 */
#include "entries.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace rtg {
namespace {

// Every overflow is expected to give this value, in the tables and in the strtof comparison alike,
// rather than infinity.
constexpr float largest = std::numeric_limits<float>::max();

// The bits of a float, so that the sign of zero and the last place both count. (Not bit_cast:
// the web build's standard library lacks it.)
std::uint32_t bits_of(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}
// About 1.4e-45; half of it is about 7.006e-46, so "7e-46" lies below the halfway point and rounds
// to zero while "7.1e-46" rounds up to this value.
constexpr float smallest_subnormal = std::numeric_limits<float>::denorm_min();

// One table row; value is compared only when kind is number, so the other rows leave it at zero.
struct real_case {
  std::string input;
  entry_kind kind;
  float value = 0.0F;
};

// Lets gtest name a failing row by its input text instead of dumping the struct's bytes.
void PrintTo(const real_case& c, std::ostream* os) {
  *os << '"' << c.input << '"';
}

class real_entries : public ::testing::TestWithParam<real_case> {};

TEST_P(real_entries, read_as_the_grammar_says) {
  const real_case& c = GetParam();
  input_buffer in = input_buffer::over(c.input);
  const real_entry entry = read_real_entry(in);
  // ASSERT rather than EXPECT, so a wrong kind stops the row before a meaningless value
  // comparison.
  ASSERT_EQ(entry.kind, c.kind);
  if (c.kind == entry_kind::number) {
    // Bit for bit, so that the sign of zero and the last place both count.
    EXPECT_EQ(bits_of(entry.value), bits_of(c.value)) << entry.value << " instead of " << c.value;
  }
}

// Runs of 250 digits lie far beyond a float's nine or so significant digits, so rows built from
// them show that the reader weighs every digit rather than a cut-off prefix.
const std::string many_zeros(250, '0');

// Floats near 2^24 = 16777216 are 2 apart, so 16777217 lies exactly halfway and ties to the even
// 16777216, and 16777219 ties to 16777220. A single 1 after 250 zeros breaks the first tie upward
// to 16777218. "3.4028236e38" is past the halfway point above the largest float but still gives
// largest, as any overflow does.
INSTANTIATE_TEST_SUITE_P(
    table, real_entries,
    ::testing::Values(
        real_case{"7.3", entry_kind::number, 7.3F},
        real_case{"\n\n  282", entry_kind::number, 282.0F},
        real_case{"\v\f\t\r282\n", entry_kind::number, 282.0F},
        real_case{"1e2", entry_kind::number, 100.0F}, real_case{".5", entry_kind::number, 0.5F},
        real_case{"5.", entry_kind::number, 5.0F}, real_case{"+7", entry_kind::number, 7.0F},
        real_case{"-7.25E+1", entry_kind::number, -72.5F},
        real_case{"0.0", entry_kind::number, 0.0F}, real_case{"-0", entry_kind::number, -0.0F},
        real_case{"000000000000000000000000000000282", entry_kind::number, 282.0F},
        real_case{"0.000000000000000000000000000000000000000000000000001e50", entry_kind::number,
                  0.1F},
        // Rounding to nearest, ties to even, decided by every digit however far out.
        real_case{"16777217", entry_kind::number, 16777216.0F},
        real_case{"16777219", entry_kind::number, 16777220.0F},
        real_case{"16777217." + many_zeros + "1", entry_kind::number, 16777218.0F},
        real_case{"16777217." + many_zeros, entry_kind::number, 16777216.0F},
        real_case{"1677721" + many_zeros + "e-250", entry_kind::number, 1677721.0F},
        // The ends of the range.
        real_case{"3.4028235e38", entry_kind::number, largest},
        real_case{"3.4028236e38", entry_kind::number, largest},
        real_case{"1e39", entry_kind::number, largest},
        real_case{"-1e39", entry_kind::number, -largest},
        real_case{"1e99999999999999999999999999", entry_kind::number, largest},
        real_case{"0e99999999999999999999999999", entry_kind::number, 0.0F},
        real_case{"1" + many_zeros + many_zeros, entry_kind::number, largest},
        real_case{"1e-50", entry_kind::number, 0.0F},
        real_case{"-1e-50", entry_kind::number, -0.0F},
        real_case{"1e-99999999999999999999999999", entry_kind::number, 0.0F},
        real_case{"1.4e-45", entry_kind::number, smallest_subnormal},
        real_case{"7e-46", entry_kind::number, 0.0F},
        real_case{"7.1e-46", entry_kind::number, smallest_subnormal},
        real_case{"1.1754942e-38", entry_kind::number, 1.1754942e-38F},
        // Not numbers.
        real_case{"7,3", entry_kind::not_a_number}, real_case{"abc", entry_kind::not_a_number},
        real_case{"nan", entry_kind::not_a_number}, real_case{"inf", entry_kind::not_a_number},
        real_case{"infinity", entry_kind::not_a_number}, real_case{"5e", entry_kind::not_a_number},
        real_case{"1e+", entry_kind::not_a_number}, real_case{".", entry_kind::not_a_number},
        real_case{"+", entry_kind::not_a_number}, real_case{"-", entry_kind::not_a_number},
        real_case{"0x10", entry_kind::not_a_number}, real_case{"1.2.3", entry_kind::not_a_number},
        real_case{"--5", entry_kind::not_a_number}, real_case{"+-5", entry_kind::not_a_number},
        real_case{"1e5e5", entry_kind::not_a_number}, real_case{"1e2.5", entry_kind::not_a_number},
        real_case{"e5", entry_kind::not_a_number}, real_case{"7.3x", entry_kind::not_a_number},
        real_case{"282\xA0", entry_kind::not_a_number},
        real_case{"\xA0"
                  "282",
                  entry_kind::not_a_number},
        real_case{std::string("28\0"
                              "2",
                              4),
                  entry_kind::not_a_number},
        // Nothing but whitespace before the end.
        real_case{"", entry_kind::input_ended}, real_case{" \t\r\n\v\f", entry_kind::input_ended}));

// What each of several successive readings of one input gives.
struct sequence_case {
  std::string input;
  // The expected result of each call in order. A reader at the end of input keeps answering
  // input_ended, as the "abc" row's two endings show.
  std::vector<real_entry> readings;
};

void PrintTo(const sequence_case& c, std::ostream* os) {
  *os << '"' << c.input << '"';
}

class real_entry_sequences : public ::testing::TestWithParam<sequence_case> {};

TEST_P(real_entry_sequences, continue_where_the_last_reading_ended) {
  const sequence_case& c = GetParam();
  input_buffer in = input_buffer::over(c.input);
  for (std::size_t i = 0; i < c.readings.size(); ++i) {
    // EXPECT rather than ASSERT, so every wrong reading in a row is reported with its index.
    EXPECT_EQ(read_real_entry(in), c.readings[i]) << "reading " << i;
  }
}

real_entry number(float value) {
  return {entry_kind::number, value};
}
const real_entry not_number{entry_kind::not_a_number, 0.0F};
const real_entry ended{entry_kind::input_ended, 0.0F};

// In "7,3 282\n250\n" the 282 shares the refused entry's line and is discarded, so the next number
// read is 250. Likewise "1e+ 5\n6" loses the 5 and reads 6.
INSTANTIATE_TEST_SUITE_P(
    table, real_entry_sequences,
    ::testing::Values(sequence_case{"282 7.2\n", {number(282.0F), number(7.2F), ended}},
                      sequence_case{"282\r\n7.2\r\n", {number(282.0F), number(7.2F), ended}},
                      // A refused entry takes the rest of its line with it, and no more.
                      sequence_case{"7,3 282\n250\n", {not_number, number(250.0F), ended}},
                      sequence_case{"abc\n\n\n290", {not_number, number(290.0F), ended}},
                      sequence_case{"abc", {not_number, ended, ended}},
                      sequence_case{"1e+ 5\n6", {not_number, number(6.0F)}}));

struct integer_case {
  std::string input;
  // The expected result of each successive read_integer_entry call on the row's input.
  std::vector<integer_entry> readings;
};

void PrintTo(const integer_case& c, std::ostream* os) {
  *os << '"' << c.input << '"';
}

class integer_entries : public ::testing::TestWithParam<integer_case> {};

TEST_P(integer_entries, read_as_the_grammar_says) {
  const integer_case& c = GetParam();
  input_buffer in = input_buffer::over(c.input);
  for (std::size_t i = 0; i < c.readings.size(); ++i) {
    EXPECT_EQ(read_integer_entry(in), c.readings[i]) << "reading " << i;
  }
}

integer_entry integer(std::int32_t value) {
  return {entry_kind::number, value};
}
const integer_entry not_integer{entry_kind::not_a_number, 0};
const integer_entry no_integer{entry_kind::input_ended, 0};
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();

// The integer entry stops at its last digit. In "42.0" the ".0" is the next reading and is
// refused, and a refusal drops the rest of its line: "41.5\n42\n" gives 41, a refusal, then 42. "-
// 5" is refused because no digit follows the sign, and its line's " 5" goes with it. Values beyond
// the limits clamp, so 2147483648 gives int_max.
INSTANTIATE_TEST_SUITE_P(
    table, integer_entries,
    ::testing::Values(
        integer_case{"42", {integer(42), no_integer}}, integer_case{"+42", {integer(42)}},
        integer_case{"042", {integer(42)}}, integer_case{"-42", {integer(-42)}},
        integer_case{"  \n 7\n", {integer(7), no_integer}},
        // The entry ends after its digits; what follows starts the next reading.
        integer_case{"42.0", {integer(42), not_integer, no_integer}},
        integer_case{"41.5\n42\n", {integer(41), not_integer, integer(42)}},
        integer_case{"42abc 43\n44", {integer(42), not_integer, integer(44)}},
        integer_case{"4 2", {integer(4), integer(2)}},
        integer_case{"x42\n42", {not_integer, integer(42)}},
        integer_case{".5", {not_integer, no_integer}}, integer_case{"+", {not_integer}},
        integer_case{"- 5", {not_integer, no_integer}}, integer_case{"\xB9", {not_integer}},
        // Saturation at the 32-bit limits.
        integer_case{"2147483647", {integer(int_max)}},
        integer_case{"2147483648", {integer(int_max)}},
        integer_case{"-2147483648", {integer(int_min)}},
        integer_case{"-2147483649", {integer(int_min)}},
        integer_case{"99999999999999999999999999999", {integer(int_max)}},
        integer_case{"-00000000000000000000000000042", {integer(-42)}},
        integer_case{"", {no_integer}}));

// Random decimal entries of every shape, against the C library's conversion.
std::string random_decimal(std::mt19937& generator) {
  // uniform_int_distribution includes both ends, so pick(0, 1) is a fair coin.
  auto pick = [&generator](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(generator);
  };
  std::string text;
  // A sign appears in about a quarter of the texts, either one equally often.
  if (pick(0, 3) == 0) {
    text += pick(0, 1) == 0 ? '-' : '+';
  }
  const int before_point = pick(0, 12);
  // When no digit comes before the point, at least one follows it, so no text is a bare sign or
  // point, which the reader would refuse.
  const int after_point = pick(before_point == 0 ? 1 : 0, 12);
  for (int i = 0; i < before_point; ++i) {
    text += static_cast<char>('0' + pick(0, 9));
  }
  // A point always separates a fraction, and half the time ends a bare integer, giving forms such
  // as "5.".
  if (after_point > 0 || pick(0, 1) == 0) {
    text += '.';
  }
  for (int i = 0; i < after_point; ++i) {
    text += static_cast<char>('0' + pick(0, 9));
  }
  // Exponents from -60 to 45, together with up to twelve integer digits, reach from underflow to
  // zero through subnormals to overflow past 3.4e38.
  if (pick(0, 1) == 0) {
    text += 'e';
    text += std::to_string(pick(-60, 45));
  }
  return text;
}

TEST(real_entry_values, agree_with_strtof_to_the_bit) {
  // strtof reads the decimal point of the current C locale; fixing LC_NUMERIC to "C" makes it read
  // '.' as the entry reader does.
  ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
  // A fixed seed makes every run try the same inputs, so a failing text can be reproduced.
  std::mt19937 generator(20261211);
  for (int i = 0; i < 200000; ++i) {
    const std::string text = random_decimal(generator);
    input_buffer in = input_buffer::over(text);
    const real_entry entry = read_real_entry(in);
    // Every generated text is a valid decimal, so any refusal is a failure.
    ASSERT_EQ(entry.kind, entry_kind::number) << text;
    float expected = std::strtof(text.c_str(), nullptr);
    // strtof gives infinity on overflow while the reader saturates, so the expectation is clamped
    // to largest with strtof's sign. Underflowing results need no such change.
    if (std::isinf(expected)) {
      expected = std::copysign(largest, expected);
    }
    ASSERT_EQ(bits_of(entry.value), bits_of(expected)) << text;
  }
}

// What a reading keeps of the entry as typed: the entry itself, to its next blank, for a refusal
// too (not the rest of its line); its first kilobyte of a longer one; and whether the whole of it
// has the shape of a number written with a decimal comma.
struct typed_case {
  std::string input;
  std::string kept;
  bool decimal_comma;
};

// Only the first 40 characters are printed, so the rows with 3000-digit fractions stay readable.
void PrintTo(const typed_case& c, std::ostream* os) {
  *os << '"' << c.input.substr(0, 40) << '"';
}

class typed_entries : public ::testing::TestWithParam<typed_case> {};

TEST_P(typed_entries, keep_what_was_typed) {
  const typed_case& c = GetParam();
  input_buffer in = input_buffer::over(c.input);
  const real_entry entry = read_real_entry(in);
  EXPECT_EQ(entry.text.view(), c.kept);
  EXPECT_EQ(entry.text.has_decimal_comma(), c.decimal_comma);
}

// Longer than the kilobyte a reading keeps. The last two rows keep the same 1024 bytes, yet the
// flag still judges the whole entry: the trailing x, far past the kept part, makes it false.
const std::string long_fraction(3000, '5');

// The comma rows: ",5", "-12," and "+,5" are numbers but for their comma. A lone ",", two commas
// as in "1,2,3", an exponent as in "1,5e3", or a doubled sign as in "--1,5" do not have that
// shape.
INSTANTIATE_TEST_SUITE_P(
    table, typed_entries,
    ::testing::Values(
        typed_case{"  -0.5e-3 7\n", "-0.5e-3", false}, typed_case{"abc def\n", "abc", false},
        typed_case{"7.3x\t9\n", "7.3x", false}, typed_case{"7,3\n", "7,3", true},
        typed_case{",5", ",5", true}, typed_case{"-12,\n", "-12,", true},
        typed_case{"+,5 x", "+,5", true}, typed_case{",\n", ",", false},
        typed_case{"1,2,3\n", "1,2,3", false}, typed_case{"7,3x\n", "7,3x", false},
        typed_case{"1,5e3\n", "1,5e3", false}, typed_case{"--1,5\n", "--1,5", false},
        typed_case{"1," + long_fraction + "\n", ("1," + long_fraction).substr(0, 1024), true},
        typed_case{"1," + long_fraction + "x\n", ("1," + long_fraction).substr(0, 1024), false}));

// An integer's entry is its digits: what follows them is read next, as an entry of its own.
TEST(typed_entries, an_integer_is_its_digits) {
  // Unlike the real reader, which keeps "7.3x" whole, the integer reader keeps "41" and leaves "x"
  // to start the next entry.
  input_buffer in = input_buffer::over("41x 5\n");
  const integer_entry first = read_integer_entry(in);
  EXPECT_EQ(first.text.view(), "41");
  const integer_entry second = read_integer_entry(in);
  EXPECT_EQ(second.kind, entry_kind::not_a_number);
  // The refusal keeps only its entry up to the blank, not the " 5" it discards with the rest of
  // the line.
  EXPECT_EQ(second.text.view(), "x");
}

}  // namespace
}  // namespace rtg
