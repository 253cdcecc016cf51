#include "reference_render.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace reference {
namespace {

// Adds one to a decimal digit string; true when it carried out of the
// first digit (the string is then all zeros).
bool increment(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return false;
    }
    *it = '0';
  }
  return true;
}

// The first `count` digits rounded half up by digit count + 1. On a carry
// out of the first digit the result is "1" followed by `count` zeros.
std::string round_half_up(const std::string& digits, std::size_t count, bool& carried) {
  std::string kept = digits.substr(0, count);
  kept.resize(count, '0');
  carried = false;
  if (count < digits.size() && digits[count] >= '5') {
    carried = increment(kept);
    if (carried) kept = "1" + kept;
  }
  return kept;
}

// The leading 16 digits rounded half up, and the exponent after rounding.
std::string leading_sixteen(const expansion& e, int& exponent) {
  exponent = e.exponent;
  bool carried = false;
  std::string digits = round_half_up(e.digits, 16, carried);
  if (carried) {
    digits.pop_back();
    ++exponent;
  }
  return digits;
}

}  // namespace

expansion exact_expansion(float value) {
  if (value == 0.0F) return {false, "0", 0};
  // A float's expansion has at most 112 significant digits: 120 digits of
  // the standard library's scientific form hold all of them exactly.
  char text[160];
  const auto printed = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                     std::chars_format::scientific, 120);
  std::string s(text, printed.ptr);
  expansion e{};
  e.negative = s[0] == '-';
  if (e.negative) s.erase(0, 1);
  const std::size_t mark = s.find('e');
  if (mark == std::string::npos || s[1] != '.') throw std::runtime_error("unexpected expansion " + s);
  e.digits = s.substr(0, 1) + s.substr(2, mark - 2);
  while (e.digits.size() > 1 && e.digits.back() == '0') e.digits.pop_back();
  e.exponent = std::atoi(s.c_str() + mark + 1) + 1;
  return e;
}

std::string free_form(const expansion& e) {
  if (e.digits == "0") return "0.000000E+00";
  int exponent = 0;
  const std::string sixteen = leading_sixteen(e, exponent);
  const bool fixed_form = exponent >= 1 && exponent <= 7;
  bool carried = false;
  std::string seven = round_half_up(sixteen, 7, carried);
  if (carried) {
    seven.pop_back();
    ++exponent;
  }
  std::string text = e.negative ? "-" : "";
  if (fixed_form) {
    std::string shown = seven;
    shown.resize(static_cast<std::size_t>(exponent + 6), '0');
    text += shown.substr(0, static_cast<std::size_t>(exponent)) + "." + shown.substr(static_cast<std::size_t>(exponent));
  } else {
    const int power = exponent - 1;
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%02d", power < 0 ? '-' : '+', std::abs(power));
    text += seven.substr(0, 1) + "." + seven.substr(1) + tail;
  }
  return text;
}

std::string fixed(const expansion& e, int width, int decimals) {
  std::string text;
  int exponent = 0;
  const std::string sixteen = e.digits == "0" ? std::string("0") : leading_sixteen(e, exponent);
  if (e.digits == "0" || exponent < -decimals) {
    text = "." + std::string(static_cast<std::size_t>(decimals), '0');
  } else {
    int count = exponent + decimals;
    const int kept_count = count < 7 ? count : 7;
    bool carried = false;
    std::string kept = round_half_up(sixteen, static_cast<std::size_t>(kept_count), carried);
    if (carried) {
      ++exponent;
      ++count;
    }
    std::string shown = kept;
    shown.resize(static_cast<std::size_t>(count), '0');
    const bool any_digit = shown.find_first_not_of('0') != std::string::npos;
    if (e.negative && any_digit) text += '-';
    if (exponent > 0) text += shown.substr(0, static_cast<std::size_t>(exponent));
    text += '.';
    if (exponent < 0) text += std::string(static_cast<std::size_t>(-exponent), '0');
    text += shown.substr(static_cast<std::size_t>(exponent > 0 ? exponent : 0));
  }
  const auto w = static_cast<std::size_t>(width);
  if (text.size() > w) return std::string(w, '*');
  return std::string(w - text.size(), ' ') + text;
}

}  // namespace reference
