/*
 * Computes a line's expected wavelengths and the photon energies, and judges answers against them.
 * Inputs and results are floats. Sines, angle conversions and comparisons with the double
 * constants are done in double after widening, in the fixed order each function writes them.
 */
#include "model.hpp"

#include <cmath>

#include "correctly_rounded_sine.hpp"

namespace rtg::model {

namespace {

double widened(float value) {
  return static_cast<double>(value);
}

// 2·d, formed in single precision as the start of every wavelength.
float doubled(float d) {
  return d + d;
}

float absolute_difference(float expected, float answer) {
  return std::fabs(expected - answer);
}

}  // namespace

double bragg_argument(float theta) {
  return widened(theta) * pi / degrees_per_half_turn;
}

double radian_mode_argument(float theta) {
  return widened(theta);
}

double grad_mode_argument(float theta) {
  return widened(theta) * pi / degrees_per_half_turn * degrees_per_full_turn / grads_per_full_turn;
}

// 2·d is rounded to float before it is widened, and the product of the sine and 2·d is rounded
// once, from double to float.
float bragg_wavelength(float d, float theta) {
  return static_cast<float>(correctly_rounded_sin(bragg_argument(theta)) * widened(doubled(d)));
}

float radian_mode_wavelength(float d, float theta) {
  // Unlike the other two wavelengths, here the sine itself is rounded to float and the product is
  // formed in single precision.
  const auto sine = static_cast<float>(correctly_rounded_sin(radian_mode_argument(theta)));
  return doubled(d) * sine;
}

float grad_mode_wavelength(float d, float theta) {
  return static_cast<float>(correctly_rounded_sin(grad_mode_argument(theta)) * widened(doubled(d)));
}

line_expectations expectations_for(float d, float theta) {
  return {bragg_wavelength(d, theta), radian_mode_wavelength(d, theta),
          grad_mode_wavelength(d, theta)};
}

float energy_fj(float lambda) {
  return static_cast<float>(hc_fj_pm / widened(lambda));
}

float energy_ev(float e_fj) {
  // The scaling by 10000 is done in float. For example, 0.1 fJ scales to 1000, and 1000 / 1.602
  // gives about 624.2 eV.
  const float scaled = e_fj * fj_to_ev_factor;
  return static_cast<float>(widened(scaled) / elementary_charge);
}

bool accepts_answer(float expected, float answer) {
  return widened(absolute_difference(expected, answer)) <= answer_tolerance;
}

bool accepts_ev_answer(float expected, float answer) {
  return absolute_difference(expected, answer) <= ev_tolerance;
}

bool in_calculator_window(float mode_wavelength, float answer) {
  const double centre = widened(mode_wavelength);
  const double value = widened(answer);
  return value > centre - calculator_window_half_width &&
         value < centre + calculator_window_half_width;
}

}  // namespace rtg::model
