// Every text of the exercise, as the student reads it, in each language the program speaks: one
// table per language, all of one shape, so that the stages are the same script in any of them.
// The literals are UTF-8 here and become Windows-1250 bytes at compile time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "cp1250.hpp"

namespace rtg::texts {

// A string literal as a template argument.
template <std::size_t N>
struct literal {
  // Zero-filled first, then overwritten whole by the constructor; N counts the UTF-8 bytes plus
  // the terminating null, so "Z = " gives N = 5. The array is public, which keeps the type
  // structural, as a class used as a template argument must be.
  char chars[N]{};  // NOLINT(modernize-avoid-c-arrays): the literal's own shape

  // cppcheck-suppress noExplicitConstructor ; a literal becomes a template argument implicitly
  consteval literal(const char (&utf8)[N]) {  // NOLINT(google-explicit-constructor)
    // Copies all N bytes, the null included. Being consteval, the conversion runs only at compile
    // time, and equal literals give equal template arguments, so the same text in two places names
    // one encoded object: "d_obl [pm] = " is one object in both tables.
    std::copy_n(utf8, N, chars);
  }
};

// The Windows-1250 bytes of a UTF-8 literal, made once at compile time and kept for the program.
template <literal utf8>
inline constexpr cp1250::text<sizeof utf8.chars> encoded{utf8.chars};

// What one spectral line's questions say.
struct line_texts {
  // The members of line_texts and dialogue are string_views only, and each table sets all of them:
  // the editions test reads a whole dialogue as an array of string_views, static-asserts its size
  // and requires every text to be non-empty, so a member of another type or a forgotten
  // initializer fails it.
  std::string_view intro;
  // The question only; the entry is typed after the separate angle_prompt.
  std::string_view angle_question;
  // Every prompt ends in "= " with no line end, so the entry goes on the same line, and each
  // prompt has the same bytes in every edition, because the editions test compares the prompt
  // before a reading word for word.
  std::string_view angle_prompt;
  // Together with other_line_why and other_line_again, these texts say that the angle given
  // probably belongs to the other line and why: K-alpha lies at the larger angle.
  std::string_view other_line;
  std::string_view other_line_why;
  // In English this equals k_beta's text and spacing_enter_again, so the three are one object; in
  // Polish, k_alpha and k_beta differ here.
  std::string_view other_line_again;
  // Carries its own request to enter again, unlike other_line, whose request is the separate
  // other_line_again.
  std::string_view invalid_angle;
  // Asks for picometres; precision_rule asks for 4 decimal places here and for the femtojoule
  // energy.
  std::string_view wavelength_question;
  std::string_view wavelength_prompt;
  // States the unit as 10^-15 J so the expected magnitude is plain: an energy of 1.2345e-15 J is
  // entered as 1.2345.
  std::string_view fj_question;
  std::string_view fj_prompt;
  // Begins by accepting the femtojoule answer ("Correct." / "Zgadza się."), so the text that asks
  // for electronvolts also confirms the answer before it.
  std::string_view ev_question;
  std::string_view ev_prompt;
  // For K-beta it also says that the calculations are correct.
  std::string_view closing;
};

// Every text of one language, in the order the dialogue comes to them.
struct dialogue {
  // Opening
  std::string_view title;
  // Ends with a line end like the title, so the opening lines stand one per line.
  std::string_view version;
  // Texts that end in several line ends, such as this one and energies_verified, supply the blank
  // lines themselves.
  std::string_view credit;
  std::string_view welcome;
  std::string_view what_is_verified;
  std::string_view in_particular;
  // The two adjacent literals are joined into one array before they become the template argument,
  // so this is one text and one encoded object.
  std::string_view energies_verified;
  std::string_view lets_begin;
  std::string_view attention;
  // Holds a tab before the example; the rule it states is the one that not_a_number and
  // use_decimal_point repeat later.
  std::string_view decimal_point_rule;
  // Its 4 decimal places are the precision that result_refused asks for again.
  std::string_view precision_rule;
  // The question; the entry follows spacing_prompt, which carries the unit.
  std::string_view spacing_question;

  // Crystal spacing
  std::string_view spacing_prompt;
  // Shorter than spacing_prompt, with the unit left out, and the same bytes in both editions.
  std::string_view spacing_retry_prompt;
  // Paired with spacing_enter_again; the English text also names picometres as the unit to check,
  // while the Polish one only calls the value unlikely.
  std::string_view spacing_out_of_range;
  std::string_view spacing_enter_again;

  // Any prompt, for an entry that is not a number
  std::string_view not_a_number;
  // Follows not_a_number; the anode test expects the two together, in that order.
  std::string_view use_decimal_point;

  // The K-alpha and the K-beta line
  line_texts k_alpha;
  // Same shape as k_alpha, so one sequence of questions can take either line's words; each one
  // names the other line where an angle is refused.
  line_texts k_beta;

  // Both lines
  std::string_view wavelength_accepted;
  // Said with radian_mode_fix: one text states the calculator's setting and the next says how to
  // switch it to degrees; grad_mode and grad_mode_fix form the same kind of pair.
  std::string_view radian_mode;
  std::string_view radian_mode_fix;
  std::string_view grad_mode;
  std::string_view grad_mode_fix;
  // Asks for 4 decimal places, as precision_rule does, while ev_result_refused asks for the
  // nearest electronvolt instead.
  std::string_view result_refused;
  std::string_view ev_result_refused;

  // Anode and closing
  std::string_view anode_question;
  // The same in both editions; the anode test records it as "Z = " followed by two line ends.
  std::string_view atomic_number_prompt;
  // Tells the student to compare the neighbouring elements and enter the answer again; it has no
  // prompt of its own.
  std::string_view anode_hint;
  // Written before the final pause and press_any_key in the anode test's expected closing.
  std::string_view all_correct;
  // Ends with a space and no line end, so the cursor waits on the same line.
  std::string_view press_any_key;

  // Standard error, when the input ends before the exercise does
  std::string_view input_ended;

  // The command line: the usage, and what is wrong with an argument (followed by it)
  std::string_view usage;
  // Comes after the program name and a colon, and is followed by ": " and the argument: --lang=pl
  // --bogus yields "rtg-weryfikator: nieznany argument: --bogus".
  std::string_view unknown_argument;
  // Lists the two accepted values; when no language has been chosen yet, the complaint about
  // --lang=xx comes in Polish and then in English.
  std::string_view unknown_language;
  // Also covers the same language given twice: --lang=en --lang=en is refused.
  std::string_view language_twice;
  // Standard error, when the usage or the version could not be written
  std::string_view output_unwritable;
};

// clang-format off
inline constexpr dialogue polish{
    .title = encoded<"Program weryfikujący poprawność obliczeń do ćwiczenia nr 2 - Rentgenografia\n">,
    .version = encoded<"Wersja 2.0 \n">,
    .credit = encoded<"Opracowanie: Pracownia Fizyki Ciała Stałego, Laboratorium Fizyki \n\n\n">,
    .welcome = encoded<"Witam w programie\n\n">,
    .what_is_verified = encoded<"Zweryfikujemy tutaj poprawność identyfikacji materiału anody\n\n">,
    .in_particular = encoded<"w szczególności \n\n">,
    .energies_verified = encoded<"poprawność obliczeń energii linii K-alfa oraz K-beta promieniowania " "charakterystycznego\n\n\n">,
    .lets_begin = encoded<"Zatem zaczynamy! \n\n">,
    .attention = encoded<"UWAGA!\n\n">,
    .decimal_point_rule = encoded<"ZAMIAST PRZECINKA UŻYWAMY KROPKI DZIESIĘTNEJ\n\tczyli np. zamiast 7,3 proszę wpisać 7.3.\n\n">,
    .precision_rule = encoded<"Proszę podawać wyniki długości fali oraz energii w femtodżulach z dokładnością do 4 miejsca " "po przecinku\n\n">,
    .spacing_question = encoded<"Jaka odległość pomiędzy płaszczyznami krystalograficznymi została podana do obliczeń (w " "pikometrach)?:\n\n">,
    .spacing_prompt = encoded<"d_obl [pm] = ">,
    .spacing_retry_prompt = encoded<"d_obl = ">,
    .spacing_out_of_range = encoded<"Takiej wartości raczej nie uzyskamy\n">,
    .spacing_enter_again = encoded<"Proszę wpisać ponownie\n\n">,
    .not_a_number = encoded<"Dla programu to nie jest liczba tylko ciąg znaków\n">,
    .use_decimal_point = encoded<"Zamiast przecinka użyj kropki dziesiętnej (np. 7.3 a nie 7,3)\n\n">,
    .k_alpha =
        {
            .intro = encoded<"Przechodzimy zatem do obliczeń energii linii K-alfa.\n\n">,
            .angle_question = encoded<"Jaki mamy kąt obserwacji linii K-alfa?\n\n">,
            .angle_prompt = encoded<"Theta_alfa = ">,
            .other_line = encoded<"To prawdopodobnie jest kąt obserwacji linii K-beta.\n">,
            .other_line_why = encoded<"Linię K-alfa obserwujemy pod większym kątem niż K-beta (mniejsza energia, zatem większa " "długość fali)\n">,
            .other_line_again = encoded<"Proszę wpisać ponownie \n\n">,
            .invalid_angle = encoded<"Nieprawidłowa wartość kąta.\nProszę wpisać ponownie\n\n">,
            .wavelength_question = encoded<"Jaka jest długość fali promieniowania linii K-alfa w pikometrach? \n\n">,
            .wavelength_prompt = encoded<"Lambda_alfa [pm] = ">,
            .fj_question = encoded<"Jaka jest wartość energii w femtodżulach (10^-15 J) promieniowania linii K-alfa?\n\n">,
            .fj_prompt = encoded<"EJ_alfa [fJ] = ">,
            .ev_question = encoded<"Zgadza się. \n\nJaka jest wartość energii promieniowania K-alfa w elektronowoltach [eV]? " "\n\n">,
            .ev_prompt = encoded<"E_alfa [eV] = ">,
            .closing = encoded<"Bardzo dobrze. \n\n">,
        },
    .k_beta =
        {
            .intro = encoded<"Przechodzimy zatem do obliczeń energii linii K-beta.\n\n">,
            .angle_question = encoded<"Jaki mamy kąt obserwacji linii K-beta?\n\n">,
            .angle_prompt = encoded<"Theta_beta = ">,
            .other_line = encoded<"To prawdopodobnie jest kąt obserwacji linii K-alfa.\n">,
            .other_line_why = encoded<"Linię K-beta obserwujemy pod mniejszym kątem niż K-alfa (większa energia, zatem mniejsza " "długość fali)\n">,
            .other_line_again = encoded<"Wpisz ponownie \n\n">,
            .invalid_angle = encoded<"Nieprawidłowa wartość kąta.\nWpisz ponownie\n\n">,
            .wavelength_question = encoded<"Jaka jest długość fali promieniowania linii K-beta w pikometrach? \n\n">,
            .wavelength_prompt = encoded<"Lambda_beta [pm] = ">,
            .fj_question = encoded<"Jaka jest wartość energii w femtodżulach (10^-15 J) promieniowania linii K-beta?\n\n">,
            .fj_prompt = encoded<"EJ_beta [fJ] = ">,
            .ev_question = encoded<"Zgadza się. \n\nJaka jest wartość energii promieniowania linii K-beta w elektronowoltach " "[eV]? \n\n">,
            .ev_prompt = encoded<"E_beta [eV] = ">,
            .closing = encoded<"Bardzo dobrze - obliczenia są poprawne. \n\n">,
        },
    .wavelength_accepted = encoded<"Zgadza się.\n\n">,
    .radian_mode = encoded<"Twój kalkulator przyjmuje argument funkcji trygonometrycznej w radianach. \n">,
    .radian_mode_fix = encoded<"Zmień w ustawieniach kalkulatora radiany na stopnie (RAD->DEG)\n\n">,
    .grad_mode = encoded<"Twój kalkulator przyjmuje argument funkcji trygonometrycznej w gradach. \n">,
    .grad_mode_fix = encoded<"Zmień w ustawieniach kalkulatora grady na stopnie (GRAD->DEG)\n\n">,
    .result_refused = encoded<"Wynik jest niepoprawny lub niedokładny. \n\nSprawdź obliczenia lub podaj wynik z dokładnością " "do 4 miejsc po kropce dziesiętnej\n\n">,
    .ev_result_refused = encoded<"Wynik jest niepoprawny lub niedokładny. \n\nSprawdź obliczenia lub podaj wynik z dokładnością " "do 1 elektronowolta\n\n">,
    .anode_question = encoded<"Jaki zatem pierwiastek jest materiałem anody? Podaj jego liczbę atomową:\n\n">,
    .atomic_number_prompt = encoded<"Z = ">,
    .anode_hint = encoded<"Sprawdź parametry sąsiednich pierwiastków - temperaturę topnienia oraz przewodnictwo cieplne " "- i wpisz ponownie.\n\n">,
    .all_correct = encoded<"Bardzo dobrze - wszystko się zgadza. \n\n Teraz postępuj zgodnie z dalszymi instrukcjami na " "liście zadań\n\n">,
    .press_any_key = encoded<"Naciśnij dowolny klawisz aby zamknąć program. ">,
    .input_ended = encoded<"Dane wejściowe skończyły się przed ukończeniem ćwiczenia.\n">,
    .usage = encoded<
        "Użycie: rtg-weryfikator [--lang=pl | --lang=en] [--help] [--version]\n"
        "\n"
        "Program weryfikujący poprawność obliczeń do ćwiczenia nr 2 - Rentgenografia.\n"
        "Bez argumentów prowadzi ćwiczenie po polsku.\n"
        "\n"
        "  --lang=pl, --lang pl   wersja polska (domyślna; także --lang=polski)\n"
        "  --lang=en, --lang en   wersja angielska (English edition; also --lang=english)\n"
        "  -h, --help             pokaż ten opis i zakończ (w Windows także /?)\n"
        "  --version              pokaż nazwę i wersję programu i zakończ\n"
        "\n"
        "Status wyjścia: 0 - ćwiczenie ukończone, 1 - dane wejściowe skończyły się\n"
        "przed końcem ćwiczenia, 2 - błędne argumenty, 3 - nie udało się wypisać\n"
        "tego opisu lub wersji.\n">,
    .unknown_argument = encoded<"nieznany argument">,
    .unknown_language = encoded<"nieznany język (do wyboru: --lang=pl, --lang=en)">,
    .language_twice = encoded<"język wybrano więcej niż raz">,
    .output_unwritable = encoded<"rtg-weryfikator: nie udało się wypisać tekstu na standardowe wyjście\n">,
};

// Must stay printable ASCII with only line ends and tabs besides, so its bytes read the same in
// any console code page; the editions test checks every text in it.
inline constexpr dialogue english{
    .title = encoded<"Calculation verifier for exercise no. 2 - X-ray diffraction\n">,
    .version = encoded<"Version 2.0\n">,
    .credit = encoded<"Prepared by: Solid State Physics Laboratory\n\n\n">,
    .welcome = encoded<"Welcome!\n\n">,
    .what_is_verified = encoded<"Here we will verify that you have identified the anode material correctly\n\n">,
    .in_particular = encoded<"and in particular\n\n">,
    .energies_verified = encoded<"that you have calculated the photon energies of the K-alpha and K-beta lines of the " "characteristic radiation correctly\n\n\n">,
    .lets_begin = encoded<"So let us begin!\n\n">,
    .attention = encoded<"IMPORTANT:\n\n">,
    .decimal_point_rule = encoded<"USE A DECIMAL POINT, NOT A COMMA\n\tfor example, type 7.3 instead of 7,3.\n\n">,
    .precision_rule = encoded<"Please give the wavelengths and the energies in femtojoules to 4 decimal places\n\n">,
    .spacing_question = encoded<"What interplanar spacing were you given for the calculations (in picometres)?\n\n">,
    .spacing_prompt = encoded<"d_obl [pm] = ">,
    .spacing_retry_prompt = encoded<"d_obl = ">,
    .spacing_out_of_range = encoded<"That value is unlikely for this exercise. Check the number and its unit (picometres).\n">,
    .spacing_enter_again = encoded<"Please enter it again\n\n">,
    .not_a_number = encoded<"That is not a number.\n">,
    .use_decimal_point = encoded<"Use a decimal point instead of a comma (e.g. 7.3, not 7,3)\n\n">,
    .k_alpha =
        {
            .intro = encoded<"Now on to the photon energy of the K-alpha line.\n\n">,
            .angle_question = encoded<"What is the Bragg angle of the K-alpha line (in degrees)?\n\n">,
            .angle_prompt = encoded<"Theta_alfa = ">,
            .other_line = encoded<"This is probably the Bragg angle of the K-beta line.\n">,
            .other_line_why = encoded<"The K-alpha line is observed at a larger angle than K-beta (lower energy, hence longer " "wavelength)\n">,
            .other_line_again = encoded<"Please enter it again\n\n">,
            .invalid_angle = encoded<"Invalid angle.\nPlease enter it again\n\n">,
            .wavelength_question = encoded<"What is the wavelength of the K-alpha line in picometres?\n\n">,
            .wavelength_prompt = encoded<"Lambda_alfa [pm] = ">,
            .fj_question = encoded<"What is the photon energy of the K-alpha line in femtojoules (10^-15 J)?\n\n">,
            .fj_prompt = encoded<"EJ_alfa [fJ] = ">,
            .ev_question = encoded<"Correct.\n\nWhat is the photon energy of the K-alpha line in electronvolts [eV]?\n\n">,
            .ev_prompt = encoded<"E_alfa [eV] = ">,
            .closing = encoded<"Very good.\n\n">,
        },
    .k_beta =
        {
            .intro = encoded<"Now on to the photon energy of the K-beta line.\n\n">,
            .angle_question = encoded<"What is the Bragg angle of the K-beta line (in degrees)?\n\n">,
            .angle_prompt = encoded<"Theta_beta = ">,
            .other_line = encoded<"This is probably the Bragg angle of the K-alpha line.\n">,
            .other_line_why = encoded<"The K-beta line is observed at a smaller angle than K-alpha (higher energy, hence shorter " "wavelength)\n">,
            .other_line_again = encoded<"Please enter it again\n\n">,
            .invalid_angle = encoded<"Invalid angle.\nPlease enter it again\n\n">,
            .wavelength_question = encoded<"What is the wavelength of the K-beta line in picometres?\n\n">,
            .wavelength_prompt = encoded<"Lambda_beta [pm] = ">,
            .fj_question = encoded<"What is the photon energy of the K-beta line in femtojoules (10^-15 J)?\n\n">,
            .fj_prompt = encoded<"EJ_beta [fJ] = ">,
            .ev_question = encoded<"Correct.\n\nWhat is the photon energy of the K-beta line in electronvolts [eV]?\n\n">,
            .ev_prompt = encoded<"E_beta [eV] = ">,
            .closing = encoded<"Very good - the calculations are correct.\n\n">,
        },
    .wavelength_accepted = encoded<"Correct.\n\n">,
    .radian_mode = encoded<"Your calculator is set to radians.\n">,
    .radian_mode_fix = encoded<"Switch your calculator from radians to degrees (RAD->DEG)\n\n">,
    .grad_mode = encoded<"Your calculator is set to grads.\n">,
    .grad_mode_fix = encoded<"Switch your calculator from grads to degrees (GRAD->DEG)\n\n">,
    .result_refused = encoded<"The result is wrong or not precise enough.\n\nCheck your calculations or give the result " "to 4 decimal places\n\n">,
    .ev_result_refused = encoded<"The result is wrong or not precise enough.\n\nCheck your calculations or give the result " "to the nearest electronvolt\n\n">,
    .anode_question = encoded<"So which element is the anode made of? Give its atomic number:\n\n">,
    .atomic_number_prompt = encoded<"Z = ">,
    .anode_hint = encoded<"Compare the neighbouring elements - their melting points and thermal conductivities - " "and enter it again.\n\n">,
    .all_correct = encoded<"Very good - everything is correct.\n\nNow follow the further instructions on your " "exercise sheet\n\n">,
    .press_any_key = encoded<"Press any key to close the program. ">,
    .input_ended = encoded<"The input ended before the exercise was finished.\n">,
    .usage = encoded<
        "Usage: rtg-weryfikator [--lang=en | --lang=pl] [--help] [--version]\n"
        "\n"
        "Calculation verifier for exercise no. 2 - X-ray diffraction.\n"
        "Without arguments, it runs the exercise in Polish.\n"
        "\n"
        "  --lang=en, --lang en   English edition (also --lang=english)\n"
        "  --lang=pl, --lang pl   Polish edition, the default (also --lang=polski)\n"
        "  -h, --help             show this help and exit (on Windows also /?)\n"
        "  --version              show the name and version and exit\n"
        "\n"
        "Exit status: 0 - exercise completed, 1 - the input ended before the exercise\n"
        "was finished, 2 - invalid arguments, 3 - this help or the version could not\n"
        "be written.\n">,
    .unknown_argument = encoded<"unknown argument">,
    .unknown_language = encoded<"unknown language (choose --lang=pl or --lang=en)">,
    .language_twice = encoded<"the language was chosen more than once">,
    .output_unwritable = encoded<"rtg-weryfikator: could not write to standard output\n">,
};
// clang-format on

}  // namespace rtg::texts
