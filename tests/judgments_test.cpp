// What the exercise tells its console of each answer: the step, the entry as typed, the verdict
// and the mistake it recognised, for every step and cause, in each language.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "model.hpp"
#include "recording_console.hpp"
#include "stages.hpp"
#include "texts.hpp"

namespace rtg {
namespace {

using testing::judged_answer;
using testing::recording_console;

judged_answer accepted(std::string step, std::string entry) {
  return {std::move(step), std::move(entry), verdict::accepted, refusal_cause::none};
}
judged_answer refused(std::string step, std::string entry,
                      refusal_cause cause = refusal_cause::none) {
  return {std::move(step), std::move(entry), verdict::refused, cause};
}

std::vector<judged_answer> judged_in(const texts::dialogue& texts, const std::string& answers) {
  recording_console con{answers};
  (void)run_exercise(con, texts);
  return con.judged_answers();
}

// A value as typed, to the last bit.
std::string typed(float value) {
  std::array<char, 32> text{};
  (void)std::snprintf(text.data(), text.size(), "%.9g", static_cast<double>(value));
  return text.data();
}

// The same judgments whichever language the dialogue is in.
void expect_alike_in_each_edition(const std::string& answers,
                                  const std::vector<judged_answer>& expected) {
  EXPECT_EQ(judged_in(texts::polish, answers), expected) << "in Polish";
  EXPECT_EQ(judged_in(texts::english, answers), expected) << "in English";
}

TEST(judgments, every_refusal_of_the_lab_sheet_alike_in_each_language) {
  const std::string answers =
      "abc\n2,82\n1000\n282\n6.4\n9\n7.2\n447.63\n63.65\n75\n70,69\n70.69\n3\n2.812\n1\n17550\n"
      "7.5\n5\n6.4\n56.604\n1\n62.8685\n3\n3.1619\n19000\n19737\n41\nx\n42\n";
  const std::vector<judged_answer> expected{
      refused("d_obl", "abc"),
      refused("d_obl", "2,82", refusal_cause::comma),
      refused("d_obl", "1000"),
      accepted("d_obl", "282"),
      refused("Theta_alfa", "6.4", refusal_cause::other_line),
      refused("Theta_alfa", "9"),
      accepted("Theta_alfa", "7.2"),
      refused("Lambda_alfa", "447.63", refusal_cause::radians),
      refused("Lambda_alfa", "63.65", refusal_cause::grads),
      refused("Lambda_alfa", "75"),
      refused("Lambda_alfa", "70,69", refusal_cause::comma),
      accepted("Lambda_alfa", "70.69"),
      refused("EJ_alfa", "3"),
      accepted("EJ_alfa", "2.812"),
      refused("E_alfa", "1"),
      accepted("E_alfa", "17550"),
      refused("Theta_beta", "7.5", refusal_cause::other_line),
      refused("Theta_beta", "5"),
      accepted("Theta_beta", "6.4"),
      refused("Lambda_beta", "56.604", refusal_cause::grads),
      refused("Lambda_beta", "1"),
      accepted("Lambda_beta", "62.8685"),
      refused("EJ_beta", "3"),
      accepted("EJ_beta", "3.1619"),
      refused("E_beta", "19000"),
      accepted("E_beta", "19737"),
      refused("Z", "41"),
      refused("Z", "x"),
      accepted("Z", "42"),
  };
  expect_alike_in_each_edition(answers, expected);
}

// Each cause at every step where it can be made: a comma anywhere, the calculator's modes at
// both wavelengths, the other line's angle at both angles; and the entry as the program read it,
// several to a line and an integer with more after it.
TEST(judgments, each_cause_at_each_step_it_belongs_to) {
  const model::line_expectations alpha = model::expectations_for(282.0F, 7.2F);
  const model::line_expectations beta = model::expectations_for(282.0F, 6.4F);
  // A refusal for no number takes the rest of its line with it.
  const std::string answers =
      "2,5e3\n282 7,2\n6.8 7.2 " + typed(alpha.radian_mode) + " " + typed(alpha.grad_mode) +
      " 70.69\n2,812\n2.812 ,5\n" + "17550 7.85 6,4\n6.4 " + typed(beta.radian_mode) + " " +
      typed(beta.grad_mode) + " 62.8685 3,1619\n3.1619 19737,\n" + "19737 4,2\n42abc\n";
  const std::vector<judged_answer> expected{
      refused("d_obl", "2,5e3"),
      accepted("d_obl", "282"),
      refused("Theta_alfa", "7,2", refusal_cause::comma),
      refused("Theta_alfa", "6.8", refusal_cause::other_line),
      accepted("Theta_alfa", "7.2"),
      refused("Lambda_alfa", typed(alpha.radian_mode), refusal_cause::radians),
      refused("Lambda_alfa", typed(alpha.grad_mode), refusal_cause::grads),
      accepted("Lambda_alfa", "70.69"),
      refused("EJ_alfa", "2,812", refusal_cause::comma),
      accepted("EJ_alfa", "2.812"),
      refused("E_alfa", ",5", refusal_cause::comma),
      accepted("E_alfa", "17550"),
      refused("Theta_beta", "7.85", refusal_cause::other_line),
      refused("Theta_beta", "6,4", refusal_cause::comma),
      accepted("Theta_beta", "6.4"),
      refused("Lambda_beta", typed(beta.radian_mode), refusal_cause::radians),
      refused("Lambda_beta", typed(beta.grad_mode), refusal_cause::grads),
      accepted("Lambda_beta", "62.8685"),
      refused("EJ_beta", "3,1619", refusal_cause::comma),
      accepted("EJ_beta", "3.1619"),
      refused("E_beta", "19737,", refusal_cause::comma),
      accepted("E_beta", "19737"),
      // The anode's number is read as far as its digits go.
      refused("Z", "4"),
      refused("Z", ",2", refusal_cause::comma),
      accepted("Z", "42"),
  };
  expect_alike_in_each_edition(answers, expected);
}

// The spacing's range is judged at its own prompt: out of range, then refused, then in range.
TEST(judgments, spacing_out_of_range_then_no_number_then_accepted) {
  recording_console con{"1e3\nabc def\n250\n"};
  ASSERT_TRUE(spacing_stage(con, texts::polish).has_value());
  const std::vector<judged_answer> expected{refused("d_obl", "1e3"), refused("d_obl", "abc"),
                                            accepted("d_obl", "250")};
  EXPECT_EQ(con.judged_answers(), expected);
}

// An entry the input ends inside is never judged.
TEST(judgments, none_where_the_input_ends) {
  EXPECT_EQ(judged_in(texts::polish, "282\n"), std::vector{accepted("d_obl", "282")});
  EXPECT_TRUE(judged_in(texts::polish, "").empty());
}

}  // namespace
}  // namespace rtg
