// Exact rational arithmetic for the study of the heat programs: a number
// made from single-precision constants by +, -, * and integer powers, held
// without rounding. The pieces of a pulse, written once for any arithmetic,
// give their exact polynomial values with it.
#pragma once

#include <boost/multiprecision/cpp_int.hpp>

#include <recout/arithmetic.hpp>

#include <cmath>
#include <string>

namespace heatquad::study {

using rational = boost::multiprecision::cpp_rational;

// The exact value of a single-precision number.
inline rational exact_value(float value) {
  int exponent = 0;
  const float fraction = std::frexp(value, &exponent);
  // value = m * 2^(exponent - 24) with m an integer of at most 24 bits.
  rational r = static_cast<long>(std::ldexp(fraction, 24));
  exponent -= 24;
  const rational power = boost::multiprecision::pow(boost::multiprecision::cpp_int(2), std::abs(exponent));
  if (exponent >= 0) return r * power;
  return r / power;
}

// The exact value of a finite number of the extended type, taken 32 bits
// of its significand at a time, whatever its width.
inline rational exact_extended(long double value) {
  int exponent = 0;
  long double fraction = std::frexp(std::fabs(value), &exponent);
  boost::multiprecision::cpp_int significand = 0;
  int bits = 0;
  while (fraction != 0) {
    fraction = std::ldexp(fraction, 32);
    const long double whole = std::trunc(fraction);
    significand = (significand << 32) + static_cast<long long>(whole);
    fraction -= whole;
    bits += 32;
  }
  exponent -= bits;
  rational r = value < 0 ? rational(-significand) : rational(significand);
  const rational power = boost::multiprecision::pow(boost::multiprecision::cpp_int(2), std::abs(exponent));
  if (exponent >= 0) return r * power;
  return r / power;
}

class exact {
 public:
  exact() = default;
  exact(float value) : value_(exact_value(value)) {}  // NOLINT: constants mix in as their exact values
  exact(recout::real value) : exact(value.value()) {}  // NOLINT: and so do the programs' named quantities
  explicit exact(rational value) : value_(std::move(value)) {}

  const rational& value() const { return value_; }

  friend exact operator+(const exact& a, const exact& b) { return exact(a.value_ + b.value_); }
  friend exact operator-(const exact& a, const exact& b) { return exact(a.value_ - b.value_); }
  friend exact operator*(const exact& a, const exact& b) { return exact(a.value_ * b.value_); }
  friend exact operator/(const exact& a, const exact& b) { return exact(a.value_ / b.value_); }
  friend exact operator-(const exact& a) { return exact(-a.value_); }

  // x^y for a whole exponent y, as the power function's x^3.
  friend exact pow(const exact& x, float y) {
    exact result(rational(1));
    for (int k = 0; k < static_cast<int>(y); ++k) result = result * x;
    return result;
  }

 private:
  rational value_;
};

// `value` as a long double, by way of a 50-digit decimal: its numerator and
// denominator each taken to Boost's cpp_dec_float_50, their quotient formed
// there, and that quotient converted to long double. The quotient carries
// far more digits than a long double, so the result is within a unit in the
// last place of `value`; it is not promised to be the nearest long double,
// since the conversion rounds once more.
long double approximate(const rational& value);

// `value` in scientific notation with `digits` significant digits.
std::string scientific(const rational& value, int digits);

// The integral of f(t)^2 over [a, b] for a polynomial f of degree 3 or less:
// the seven-point closed Newton-Cotes rule is exact up to degree 7.
template <class Piece>
rational integral_of_square(Piece f, const rational& a, const rational& b) {
  static constexpr int weights[7] = {41, 216, 27, 272, 27, 216, 41};
  rational sum = 0;
  for (int k = 0; k < 7; ++k) {
    const exact t(a + (b - a) * k / 6);
    const exact v = f(t);
    sum += weights[k] * (v.value() * v.value());
  }
  return sum * (b - a) / 840;
}

}  // namespace heatquad::study
