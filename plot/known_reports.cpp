/*
 * Compares a parsed report with the eight built-in ones and, on a match, returns the program's
 * name with facts its calculation used. The built-in texts go through read_report like the user's
 * report, so both sides are compared as parsed values and not as bytes. An empty program in the
 * result means no match, and the other fields then keep their defaults.
 */
#include "known_reports.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "transient1.hpp"
#include "transient2.hpp"
#include "transient3.hpp"
#include "transient4.hpp"

#if defined(RECOUT_PLOT_EXACT)
#include "heat_study.hpp"
#endif

namespace plot {

// The programs' own reports, byte for byte (doc/reports/, built in).
extern const std::array<std::pair<const char*, std::string_view>, 8> own_reports;

namespace {

// Equality is exact, with no tolerance: one differing digit that changes a parsed value makes the
// report unknown. The rule counts are compared before the loop, which indexes both lists with the
// same k.
bool same_numbers(const report_data& a, const report_data& b) {
  if (a.what != b.what) return false;
  if (a.tables != b.tables || a.voltages != b.voltages || a.rules.size() != b.rules.size()) return false;
  for (std::size_t k = 0; k < a.rules.size(); ++k) {
    if (a.rules[k].label != b.rules[k].label || a.rules[k].heat != b.rules[k].heat ||
        a.rules[k].integral != b.rules[k].integral) {
      return false;
    }
  }
  return true;
}

void take_transient(known_report& k, const transient::data& d, double rows_every) {
  k.t1 = d.t1.value();
  k.step = d.h.value();
  k.rows_every = static_cast<int>(rows_every);
}

}  // namespace

known_report recognise(const report_data& data) {
  // Studies are turned away before the static below is built, so drawing one never parses the
  // built-in reports.
  if (data.what == report_data::kind::transient_study || data.what == report_data::kind::heat_study) return {};
  // Read once: the eight reports as the reader takes them.
  static const std::array<report_data, 8> own = [] {
    std::array<report_data, 8> read;
    for (std::size_t k = 0; k < own_reports.size(); ++k) read[k] = read_report(own_reports[k].second);
    return read;
  }();
  // own[k] was read from own_reports[k], so the shared index ties the matched numbers to their
  // name. The first match wins.
  for (std::size_t k = 0; k < own.size(); ++k) {
    if (!same_numbers(data, own[k])) continue;
    known_report known;
    known.program = own_reports[k].first;
    if (known.program == "transient1") take_transient(known, transient1::built_in(), transient1::rows_every);
    if (known.program == "transient2") take_transient(known, transient2::built_in(), transient2::rows_every);
    if (known.program == "transient3") take_transient(known, transient3::built_in(), transient3::rows_every);
    if (known.program == "transient4") take_transient(known, transient4::built_in(), transient4::rows_every);
#if defined(RECOUT_PLOT_EXACT)
    if (known.program.rfind("heatquad", 0) == 0) {
      // The program's number is the last character alone, so "heatquad3" gives '3' - '0' = 3; this
      // holds for one-digit numbers only.
      const int n = known.program.back() - '0';
      known.exact_heat = heatquad::study::exact_answer_of(heatquad::study::heat_program(n)).heat.convert_to<double>();
    }
#endif
    return known;
  }
  return {};
}

}  // namespace plot
