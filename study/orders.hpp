// What a sequence of observed orders says: the one rule both study tools
// use for their verdicts.
#pragma once

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace study {

// The orders a verdict looks at: the last three of the sequence.
inline constexpr std::size_t verdict_pairs = 3;
// How far each of them may lie from the order they agree on.
inline constexpr long double verdict_tolerance = 0.25L;

// The whole order, 1 or more, that the last three orders (at least two)
// agree on within the tolerance; nothing where they do not.
inline std::optional<int> agreed_order(const std::vector<long double>& orders) {
  const std::size_t from = orders.size() > verdict_pairs ? orders.size() - verdict_pairs : 0;
  const std::size_t count = orders.size() - from;
  if (count < 2) return std::nullopt;
  long double sum = 0;
  for (std::size_t k = from; k < orders.size(); ++k) sum += orders[k];
  const long double whole = std::round(sum / static_cast<long double>(count));
  // No order is a NaN or beyond any rule's, and no cast meets one.
  if (!(whole >= 1 && whole <= 100)) return std::nullopt;
  for (std::size_t k = from; k < orders.size(); ++k) {
    if (std::fabs(orders[k] - whole) > verdict_tolerance) return std::nullopt;
  }
  return static_cast<int>(whole);
}

// An observed order as the tables and sentences print it, with two
// decimals: "1.97", "-0.52", and "0.00" for any order that rounds to zero,
// never "-0.00".
inline std::string order_text(long double order) {
  char text[32];
  const double shown = std::round(static_cast<double>(order) * 100) == 0 ? 0.0 : static_cast<double>(order);
  std::snprintf(text, sizeof text, "%.2f", shown);
  return text;
}

// Whether an order, as printed, is negative: the error grows as the step
// shrinks.
inline bool grows(long double order) { return std::round(static_cast<double>(order) * 100) < 0; }

// "first", "second", ... "tenth", then "11th", "12th", ...
inline std::string order_name(int order) {
  static const char* const names[] = {"",      "first",   "second", "third", "fourth", "fifth",
                                      "sixth", "seventh", "eighth", "ninth", "tenth"};
  if (order >= 1 && order <= 10) return names[order];
  const int last = order % 10;
  const char* suffix = (order % 100 >= 11 && order % 100 <= 13) || last > 3 || last == 0 ? "th"
                       : last == 1                                                        ? "st"
                       : last == 2                                                        ? "nd"
                                                                                          : "rd";
  return std::to_string(order) + suffix;
}

}  // namespace study
