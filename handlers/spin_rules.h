// The rules of the spin edit (an integer field with up and down buttons),
// kept apart from the widget so they hold for any toolkit.
//
//   SpinValue("12", 1)                 == 12
//   SpinValue("", 1)                   == 1      (no integer: the minimum)
//   SpinStep("90", +1, 1, 90)          == "90"   (brought within the limits)
//   SpinCorrection("95", 1, 90)        == "90"   (on leaving the field)
//   SpinAccepts('a', '.')              == false  (refused with a beep)
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace diz {

// The slot chooser's maximum from the window's creation to its first
// activation: 40, the window as designed. Activation (FormActivate) raises it
// to SAM40, the catalogue's 90 slots; every front end creates the chooser so.
inline constexpr int kSlotChooserMaximumBeforeActivation = 40;

// The value a spin edit's text holds: ParseInt of it, or the minimum.
int SpinValue(std::string_view text, int minimum);

// The text after a step of delta (+1 or -1) from the present value, brought
// within the limits; while minimum == maximum the limits bound nothing.
std::string SpinStep(std::string_view text, int delta, int minimum, int maximum);

// The text that replaces the present one when the field loses the focus: the
// nearer limit when the value lies outside, nothing otherwise.
std::optional<std::string> SpinCorrection(std::string_view text, int minimum, int maximum);

// Whether a typed character (a Unicode code point) goes into the field:
// digits, "+", "-", the decimal separator and control characters other than Enter.
bool SpinAccepts(char32_t c, char sep);

}  // namespace diz
