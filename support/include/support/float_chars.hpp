// Floats to and from decimal text as <charconv> converts them: the shortest
// text that reads back as the value, and a value rounded once from its
// text. A standard library without floating-point <charconv> (emscripten's
// libc++) gets the same text from the C library's correctly rounded
// conversions, which `exact_chars` builds and the tests compare with
// <charconv> itself.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace recout::support {

namespace exact_chars {

// The shortest decimal digits of a finite, non-zero |value| that read back
// as it, d.ddd × 10^exponent: the correctly rounded digits of the fewest
// that read back, or at a power of two, whose lower neighbour is nearer,
// the next digits up or down where those read back and these do not.
struct digits {
  char text[12];  // at most nine significant digits, without the point
  int count;
  int exponent;
};

inline float read(const char* text) { return std::strtof(text, nullptr); }

inline digits shortest_digits(float magnitude) {
  digits d{};
  for (int precision = 0; precision <= 8; ++precision) {
    char scientific[32];
    std::snprintf(scientific, sizeof scientific, "%.*e", precision, static_cast<double>(magnitude));
    const char* e = std::strchr(scientific, 'e');
    d.exponent = std::atoi(e + 1);
    d.count = 0;
    for (const char* c = scientific; c != e; ++c) {
      if (*c != '.') d.text[d.count++] = *c;
    }
    d.text[d.count] = '\0';
    if (read(scientific) == magnitude) break;
    // The neighbours of the rounded digits in their last place.
    bool found = false;
    for (const int step : {1, -1}) {
      digits n = d;
      int k = n.count - 1;
      if (step > 0) {
        while (k >= 0 && n.text[k] == '9') n.text[k--] = '0';
        if (k < 0) continue;  // 9.99 up: another exponent, longer text
        ++n.text[k];
      } else {
        while (k >= 0 && n.text[k] == '0') n.text[k--] = '9';
        if (k <= 0 && n.text[0] == '1') continue;  // 1.00 down: another exponent
        --n.text[k];
      }
      char candidate[40];
      std::snprintf(candidate, sizeof candidate, "%c.%se%d", n.text[0], n.text + 1, n.exponent);
      if (read(candidate) == magnitude) {
        d = n;
        found = true;
        break;
      }
    }
    if (found) break;
  }
  while (d.count > 1 && d.text[d.count - 1] == '0') d.text[--d.count] = '\0';
  return d;
}

inline std::string scientific(const digits& d) {
  std::string text(1, d.text[0]);
  if (d.count > 1) text += '.' + std::string(d.text + 1);
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
  return text + exponent;
}

// Fixed notation of the digits; an integer beyond 2^24, whose shortest
// digits are fewer than its own, is written whole, as <charconv> writes it.
inline std::string fixed(const digits& d, float magnitude) {
  if (magnitude >= 16777216.0F) {
    char whole[48];
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(magnitude));
    return whole;
  }
  const std::string all(d.text);
  if (d.exponent < 0) return "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + all;
  const auto point = static_cast<std::size_t>(d.exponent) + 1;
  if (point >= all.size()) return all + std::string(point - all.size(), '0');
  return all.substr(0, point) + '.' + all.substr(point);
}

// What std::to_chars writes for a float with no precision: `format` 0 for
// the shorter of fixed and scientific (fixed on a tie), else fixed or
// general (scientific below 10^-4 and from 10^6, as %g).
inline std::string text(float value, std::chars_format format) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  const std::string sign = std::signbit(value) ? "-" : "";
  const float magnitude = std::fabs(value);
  if (std::isinf(value)) return sign + "inf";
  if (magnitude == 0) return sign + "0";
  const digits d = shortest_digits(magnitude);
  if (format == std::chars_format::fixed) return sign + fixed(d, magnitude);
  if (format == std::chars_format::general) {
    return sign + (d.exponent < -4 || d.exponent >= 6 ? scientific(d) : fixed(d, magnitude));
  }
  const std::string f = fixed(d, magnitude);
  const std::string s = scientific(d);
  return sign + (s.size() < f.size() ? s : f);
}

// std::from_chars for a float in its general format: the longest prefix
// of [first, last) that is a decimal number (an optional minus, digits with
// an optional point, an optional exponent), rounded once; out of range, and
// `value` unchanged, where that rounds to an infinity or to zero from
// digits that are not all zeros.
inline std::from_chars_result from_chars(const char* first, const char* last, float& value) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  bool any = false;
  bool nonzero = false;
  for (; p != last && *p >= '0' && *p <= '9'; ++p) any = true, nonzero |= *p != '0';
  if (p != last && *p == '.') {
    ++p;
    for (; p != last && *p >= '0' && *p <= '9'; ++p) any = true, nonzero |= *p != '0';
  }
  if (!any) return {first, std::errc::invalid_argument};
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && *q >= '0' && *q <= '9') {
      while (q != last && *q >= '0' && *q <= '9') ++q;
      p = q;
    }
  }
  const std::string copy(first, p);
  const float read_value = std::strtof(copy.c_str(), nullptr);
  if (std::isinf(read_value) || (read_value == 0 && nonzero)) return {p, std::errc::result_out_of_range};
  value = read_value;
  return {p, std::errc{}};
}

}  // namespace exact_chars

#if defined(__cpp_lib_to_chars)

inline std::string float_text(float value, std::chars_format format = {}) {
  char text[64];
  const auto written = format == std::chars_format{} ? std::to_chars(text, text + sizeof text, value)
                                                     : std::to_chars(text, text + sizeof text, value, format);
  return std::string(text, written.ptr);
}

inline std::from_chars_result float_from_chars(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value);
}

#else

inline std::string float_text(float value, std::chars_format format = {}) { return exact_chars::text(value, format); }

inline std::from_chars_result float_from_chars(const char* first, const char* last, float& value) {
  return exact_chars::from_chars(first, last, value);
}

#endif

}  // namespace recout::support

namespace support = recout::support;
