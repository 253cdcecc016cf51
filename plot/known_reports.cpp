/*
 * Matches the numbers read from a report against eight built-in ones, and checks a heat report
 * against a problem file. The built-in texts are parsed once; a lookup walks them in order,
 * comparing those that hold the same kind of data, and the first match supplies the program's name
 * and the values of its built-in calculation. The problem route recomputes the heats and accepts
 * the report when they agree to the digits printed. Without RECOUT_PLOT_EXACT, exact heats stay
 * empty and the problem route throws.
 */
#include "known_reports.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "transient1.hpp"
#include "transient2.hpp"
#include "transient3.hpp"
#include "transient4.hpp"

#include <cmath>
#include <vector>

#include <recout/printable.hpp>

#include "options.hpp"

#if defined(RECOUT_PLOT_EXACT)
#include "command_line.hpp"
#include "heat_study.hpp"
#include "problem_file.hpp"
#include "transient_study.hpp"
#endif

namespace plot {

// The programs' own reports, byte for byte (doc/reports/, built in).
extern const std::array<std::pair<const char*, std::string_view>, 8> own_reports;

namespace {

bool same_numbers(const time_tables& a, const time_tables& b) { return a.tables == b.tables; }
bool same_numbers(const voltage_rows& a, const voltage_rows& b) { return a.voltages == b.voltages; }
// Order counts: the k-th rule here is compared with the k-th there, so the same rules listed in
// another order do not match. The size test comes first because the loop indexes both lists by the
// length of a.
bool same_numbers(const heat_rules& a, const heat_rules& b) {
  if (a.rules.size() != b.rules.size()) return false;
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

// Read once: the eight reports as the reader takes them.
const std::array<report_data, 8>& own() {
  // A local static is filled on the first call and shared by later ones. Slot k holds the parse of
  // own_reports[k], and recognised relies on that common index to pair the numbers with a
  // program's name.
  static const std::array<report_data, 8> read = [] {
    std::array<report_data, 8> out;
    for (std::size_t k = 0; k < own_reports.size(); ++k) out[k] = read_report(own_reports[k].second);
    return out;
  }();
  return read;
}

template <class Kind>
known_report recognised(const Kind& data) {
  for (std::size_t k = 0; k < own().size(); ++k) {
    const Kind* mine = std::get_if<Kind>(&own()[k]);
    if (mine == nullptr || !same_numbers(data, *mine)) continue;
    known_report known;
    known.program = own_reports[k].first;
    if (known.program == "transient1") take_transient(known, transient1::built_in(), transient1::rows_every);
    if (known.program == "transient2") take_transient(known, transient2::built_in(), transient2::rows_every);
    if (known.program == "transient3") take_transient(known, transient3::built_in(), transient3::rows_every);
    if (known.program == "transient4") take_transient(known, transient4::built_in(), transient4::rows_every);
#if defined(RECOUT_PLOT_EXACT)
    if (known.program.rfind("heatquad", 0) == 0) {
      // The last character gives the program's number: "heatquad3" ends in '3', and '3' - '0' is
      // 3. This holds for single-digit numbers.
      const int n = known.program.back() - '0';
      known.exact_heat = heatquad::study::exact_answer_of(heatquad::study::heat_program(n)).heat.convert_to<double>();
    }
#endif
    return known;
  }
  return {};
}

}  // namespace

known_report recognise(const time_tables& data) { return recognised(data); }
known_report recognise(const voltage_rows& data) { return recognised(data); }
known_report recognise(const heat_rules& data) { return recognised(data); }

#if defined(RECOUT_PLOT_EXACT)

bool takes_problems() { return true; }

known_report problem_report(const std::string& file, const heat_rules& data) {
  const std::string name = recout::printable(file);
  ::study::problem problem;
  // Either family's file is read, so that a transient program's is named
  // as such rather than as unknown keys.
  std::vector<::study::program_quantities> all(heatquad::study::heat_quantities().begin(),
                                               heatquad::study::heat_quantities().end());
  const auto transient = transient::study::transient_quantities();
  all.insert(all.end(), transient.begin(), transient.end());
  try {
    problem = ::study::read_problem(file, all);
  } catch (const ::study::refused& e) {
    throw bad_usage(std::string("--problem: ") + e.what());
  }
  const std::string program = problem.program->program;
  const auto heat = heatquad::study::heat_quantities();
  // problem.program points into all, so the subtraction gives its index there. The heat programs
  // were put first, so an index below heat.size() is one of them: with four heat entries, 3 would
  // be the last heat program and 4 the first transient one.
  const auto own = static_cast<std::size_t>(problem.program - all.data());
  if (own >= heat.size()) {
    throw bad_usage("--problem " + name + ": a problem of " + program + ", not of a heat program");
  }
  // The heat study knows its programs by their place in its own list.
  problem.program = &heat[own];
  try {
    const heatquad::study::program p = heatquad::study::heat_program_of(problem);
    const heatquad::study::exact_answer exact = heatquad::study::exact_answer_of(p);
    const int count = static_cast<int>(p.subintervals);
    const auto row = heatquad::study::study_rules(p, {count}, exact).at(0);
    // The report's heats, printed to seven digits, are the problem's at its
    // own count.
    bool same = data.rules.size() == row.size();
    // Testing same first keeps a report with fewer rules from being indexed past its end, and
    // stops at the first heat that disagrees.
    for (std::size_t k = 0; same && k < row.size(); ++k) {
      const double computed = static_cast<double>(row[k].heat);
      // Rounding to seven digits moves a number by at most 5e-7 of itself, so 1e-6 leaves a
      // margin: for a computed 2.0 the allowance is 2e-6, which takes 2.000001 and refuses
      // 2.000003.
      same = std::fabs(data.rules[k].heat - computed) <= 1e-6 * std::fabs(computed) + 1e-300;
    }
    if (!same) {
      throw bad_usage("--problem " + name + ": the report's heats are not those of this " + program + " problem at its " +
                      std::to_string(count) + " subintervals");
    }
    known_report known;
    known.program = program;
    known.exact_heat = exact.heat.convert_to<double>();
    known.problem = name;
    return known;
  } catch (const ::study::refused& e) {
    throw bad_usage(std::string("--problem: ") + e.what());
  }
}

#else

bool takes_problems() { return false; }

known_report problem_report(const std::string&, const heat_rules&) {
  throw bad_usage("--problem: this build of recout-plot has no study tools (Boost or toml++ was missing) to read it");
}

#endif

}  // namespace plot
