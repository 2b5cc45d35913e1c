#include "cp1250.hpp"

#include <gtest/gtest.h>

#include <string>

namespace rtg {
namespace {

constexpr cp1250::text polish_letters{"ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ\t\n"};

TEST(cp1250_text, holds_every_polish_letter_as_its_single_byte) {
  EXPECT_EQ(std::string(polish_letters),
            "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF \xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF\t\n");
}

TEST(cp1250_text, is_made_at_compile_time) {
  static_assert(std::string_view(polish_letters).size() == 21);
  static_assert(std::string_view(cp1250::text{"plain"}) == "plain");
}

TEST(cp1250_output, turns_into_the_same_letters_in_utf8) {
  EXPECT_EQ(cp1250::to_utf8(polish_letters), "ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ\t\n");
}

TEST(cp1250_output, turns_into_utf16_code_units) {
  EXPECT_EQ(cp1250::to_utf16(polish_letters), u"ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ\t\n");
}

TEST(cp1250_output, shows_an_unassigned_byte_as_a_replacement_character) {
  EXPECT_EQ(cp1250::to_utf8("\x81"), "\xEF\xBF\xBD");
}

// Typed at the Windows console: the same bytes for the same characters as on any other system,
// and no look-alike taken for the character it resembles.
TEST(cp1250_input, reads_each_typed_character_as_its_byte_or_as_one_question_mark) {
  const struct {
    std::u16string typed;
    std::string read;
  } cases[] = {
      {u"282", "282"},
      {u"7.2 ąż\t", "7.2 \xB9\xBF\t"},
      {u"7.2\u00A0", "7.2\xA0"},       // the no-break space is in the code page
      {u"\uFF12\uFF18\uFF12", "???"},  // full-width digits
      {u"28\u00B2", "28?"},            // superscript two
      {u"\uFF17\uFF0E\uFF12", "???"},  // full-width 7, full stop and 2
      {u"\u2212"
       u"282",
       "?282"},                // minus sign
      {u"282\u3000", "282?"},  // ideographic space
      {u"7\uFF0C"
       u"2",
       "7?2"},  // full-width comma: no decimal comma
      {u"\U0001F600"
       u"1",
       "?1"},  // beyond the Basic Multilingual Plane: one character
      {std::u16string{u'1', char16_t{0xD800}, u'2'}, "1?2"},  // a lone surrogate
      {std::u16string{u'1', char16_t{0xDC00}}, "1?"},
  };
  for (const auto& one : cases) {
    EXPECT_EQ(cp1250::from_utf16(one.typed), one.read) << one.read;
  }
}

TEST(cp1250_input, reads_back_every_character_of_the_code_page) {
  for (int byte = 1; byte < 256; ++byte) {
    const char32_t code_point = cp1250::to_code_point(static_cast<char>(byte));
    if (code_point != 0xFFFD) {
      EXPECT_EQ(cp1250::from_utf16(std::u16string(1, static_cast<char16_t>(code_point))),
                std::string(1, static_cast<char>(byte)));
    }
  }
}

TEST(cp1250_code_page, maps_every_assigned_byte_back_to_itself) {
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t code_point = cp1250::to_code_point(static_cast<char>(byte));
    if (code_point != 0xFFFD) {
      EXPECT_EQ(static_cast<unsigned char>(cp1250::from_code_point(code_point)), byte);
    }
  }
}

}  // namespace
}  // namespace rtg
