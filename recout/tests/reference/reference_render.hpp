// An independent reference for the printed texts of reals: digit strings
// taken from the standard library's exact decimal expansion of each value
// (std::to_chars with enough digits) and rounded as decimal strings, sharing
// nothing with the library's renderers.
#pragma once

#include <string>

namespace reference {

// The value's exact decimal expansion: the sign, the significant digits
// without leading or trailing zeros, and D with |value| = 0.digits x 10^D.
// Zero is positive with the digits "0" and D = 0.
struct expansion {
  bool negative;
  std::string digits;
  int exponent;
};

expansion exact_expansion(float value);

// The texts the renderers must produce, from the exact expansion.
std::string free_form(const expansion& e);
std::string fixed(const expansion& e, int width, int decimals);

}  // namespace reference
