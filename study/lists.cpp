#include "lists.hpp"

#include <recout/printable.hpp>

#include <cfloat>
#include <optional>
#include <string>

#include "text.hpp"

namespace study {

std::vector<int> subinterval_counts(const command_line& line, const heatquad::study::program& p) {
  const int own = static_cast<int>(p.subintervals);
  if (!line.list_given) return {own, 2 * own, 4 * own, 8 * own, 16 * own};
  std::vector<int> counts;
  long long total = 0;
  for (const std::string& item : line.list) {
    const std::optional<long long> n = whole_number(item);
    if (!n || *n < 1) {
      throw refused("a count of subintervals must be a positive whole number, not \"" + recout::printable(item) + "\"");
    }
    if (*n > max_subintervals) throw refused("the count " + item + " is too large: at most 1000000 subintervals");
    total += *n;
    if (total > max_total_subintervals) throw refused("the list asks for more than 10000000 subintervals in all");
    counts.push_back(static_cast<int>(*n));
  }
  refuse_repeats(line, counts, "count");
  return counts;
}

std::vector<float> study_steps(const command_line& line, const transient::study::program& p) {
  if (!line.list_given) return {p.h, p.h / 2, p.h / 4, p.h / 8, p.h / 16};
  std::vector<float> steps;
  const long double interval = static_cast<long double>(p.t2) - p.start;
  long double total = 0;
  for (const std::string& item : line.list) {
    const double value = positive_number(item);
    if (!(value > 0)) throw refused("a step must be a positive number of seconds, not \"" + recout::printable(item) + "\"");
    // Beyond FLT_MAX the conversion to float is undefined.
    const float step = value > FLT_MAX ? FLT_MAX : static_cast<float>(value);
    if (step > interval) {
      throw refused("the step " + item + " is longer than the program's interval of " + stored(p.start) + " to " +
                    stored(p.t2) + " s");
    }
    if (step == 0) throw refused("the step " + item + " is below the single-precision range");
    // Compared before any conversion: the count of a tiny step does not fit
    // any integer type.
    const long double passes = transient::study::passes_at(p, step);
    if (passes > max_passes) throw refused("the step " + item + " would make more than 10000000 passes");
    total += passes;
    if (total > max_total_passes) throw refused("the list asks for more than 20000000 passes in all");
    steps.push_back(step);
  }
  refuse_repeats(line, steps, "step");
  return steps;
}

}  // namespace study
