/*
 * Turns the text of the tools' list and report options into counts and steps that are within
 * bounds, and describes those options for the command line. Each item passes a check of its own,
 * then the running total is checked, and repeats are refused once the list is complete. A default
 * list is first written out as text and takes the same path, so a program's own data meet the same
 * bounds as a user's list. The report functions reuse the check of a single item.
 */
#include "lists.hpp"

#include <recout/printable.hpp>

#include <cfloat>
#include <optional>
#include <string>

#include "text.hpp"

namespace study {
namespace {

const std::string max_count_text = std::to_string(max_subintervals);
const std::string max_total_count_text = std::to_string(max_total_subintervals);
// Cast to a whole number first, because to_string writes a floating-point value with six decimals.
const std::string max_passes_text = std::to_string(static_cast<long long>(max_passes));
const std::string max_total_passes_text = std::to_string(static_cast<long long>(max_total_passes));

int count_of(const std::string& item) {
  const std::optional<long long> n = whole_number(item);
  if (!n || *n < 1) {
    throw refused("a count of subintervals must be a positive whole number, not \"" + recout::printable(item) + "\"");
  }
  if (*n > max_subintervals) {
    throw refused("the count " + item + " is too large: at most " + max_count_text + " subintervals");
  }
  // The bound checked above keeps the value within int, so the cast must stay after it.
  return static_cast<int>(*n);
}

// One step, with the passes it makes.
float step_of(const std::string& item, const transient::study::program& p) {
  const std::optional<float> value = positive_single(item);
  if (!value) throw refused("a step must be a positive number of seconds, not \"" + recout::printable(item) + "\"");
  const float step = *value;
  // The difference is formed in long double, so that rounding it to single precision cannot tip
  // the comparison with the step.
  const long double interval = static_cast<long double>(p.d.t2) - p.d.start;
  if (step > interval) {
    throw refused("the step " + item + " is longer than the program's interval of " + stored(p.d.start.value()) +
                  " to " + stored(p.d.t2.value()) + " s");
  }
  // A positive decimal such as 1e-60 becomes zero in single precision. It is refused here, before
  // passes_at is asked about a step of zero.
  if (step == 0) throw refused("the step " + item + " is below the single-precision range");
  // Compared before any conversion: the count of a tiny step does not fit
  // any integer type.
  if (transient::study::passes_at(p, step) > max_passes) {
    throw refused("the step " + item + " would make more than " + max_passes_text + " passes");
  }
  return step;
}

}  // namespace

// Built at the first call from the bound texts above, so it must not be called while another
// file's static objects are still being initialised. The usage states the default list that
// subinterval_counts forms; change the two together.
const tool_options& heat_tool() {
  static const tool_options options{
      "heatquad-study",
      "heat",
      "--subintervals",
      "                  numbers of subintervals, separated by commas with no blank (default: the program's\n"
      "                  n_steps, 100 for the built-in data, and four doublings of it), at most " +
          max_count_text + " each and\n                  " + max_total_count_text + " in all\n",
      "COUNT",
      "a count of subintervals",
      "                  the program's report on COUNT subintervals, written to DEST as the program writes\n"
      "                  it (a file, CON, NUL, ...), and nothing else\n",
      "one line per rule and count, for other programs"};
  return options;
}

// Its usage likewise repeats the default steps of study_steps.
const tool_options& transient_tool() {
  static const tool_options options{
      "transient-study",
      "transient",
      "--steps",
      "                  steps in seconds, separated by commas with no blank (default: the program's step h\n"
      "                  and h/2, h/4, h/8, h/16), none longer than the program's interval, at most " +
          max_passes_text + "\n                  passes each and " + max_total_passes_text + " in all\n",
      "STEP",
      "a step",
      "                  the program's report at the step STEP, its rows at the program's own cadence of\n"
      "                  passes, written to DEST as the program writes it (a file, CON, NUL, ...), and\n"
      "                  nothing else\n",
      "one line per printed row and step, for other programs"};
  return options;
}

std::vector<int> subinterval_counts(const command_line& line, const heatquad::study::program& p) {
  std::vector<std::string> items = line.list;
  const bool own = !line.list_given;
  if (own) {
    items.clear();
    // The shift doubles the count each time: 100 gives 100, 200, 400, 800 and 1600.
    const auto n = static_cast<long long>(p.subintervals);
    for (int k = 0; k <= 4; ++k) items.push_back(std::to_string(n << k));
  }
  std::vector<int> counts;
  long long total = 0;
  for (const std::string& item : items) {
    try {
      counts.push_back(count_of(item));
    } catch (const refused& r) {
      // A user's own item is refused with the message as it stands; for a default item the message
      // also says where the number came from, since the user never typed it.
      if (!own) throw;
      throw refused(std::string(r.what()) + " (the default list: n_steps and four doublings of it)");
    }
    total += counts.back();
    // Checked after each item, so a list that is too long is refused before its remaining items
    // are read.
    if (total > max_total_subintervals) {
      throw refused("the list asks for more than " + max_total_count_text + " subintervals in all" +
                    (own ? " (the default list: n_steps and four doublings of it)" : ""));
    }
  }
  refuse_repeats(items, counts, "count");
  return counts;
}

std::vector<float> study_steps(const command_line& line, const transient::study::program& p) {
  const bool own = !line.list_given;
  std::vector<std::string> items = line.list;
  if (own) {
    items.clear();
    const float h = p.d.h.value();
    // Each step goes through text and back in step_of, so a default step is judged as if typed: h
    // = 0.01 gives 0.01, 0.005, 0.0025, 0.00125 and 0.000625.
    for (const float step : {h, h / 2, h / 4, h / 8, h / 16}) items.push_back(stored(step));
  }
  std::vector<float> steps;
  long double total = 0;
  for (const std::string& item : items) {
    try {
      steps.push_back(step_of(item, p));
    } catch (const refused& r) {
      if (!own) throw;
      throw refused(std::string(r.what()) + " (the default list: h and h/2 to h/16)");
    }
    total += transient::study::passes_at(p, steps.back());
    if (total > max_total_passes) {
      throw refused("the list asks for more than " + max_total_passes_text + " passes in all" +
                    (own ? " (the default list: h and h/2 to h/16)" : ""));
    }
  }
  // Compares the stored values and not the texts, so two decimals that round to one float count as
  // a repeat.
  refuse_repeats(items, steps, "step");
  return steps;
}

int report_count(const command_line& line) { return count_of(line.report_size); }

// Needs the program, unlike report_count, because a step is bounded by the program's interval and
// the passes it makes there.
float report_step(const command_line& line, const transient::study::program& p) {
  return step_of(line.report_size, p);
}

}  // namespace study
