// The four transient programs as the study takes them: each with its data
// as a problem file names them, built in or read from a file.
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "bounds.hpp"
#include "command_line.hpp"
#include "faults.hpp"
#include "transient1.hpp"
#include "transient2.hpp"
#include "transient3.hpp"
#include "transient4.hpp"
#include "transient_programs.hpp"

namespace transient::study {
namespace {

using ::study::program_quantities;
using ::study::quantity;
using ::study::range;

// A quantity of the data and where the programs keep it.
struct field {
  quantity q;
  // A pointer to member, so one table serves both ways: make reads a data through it and
  // transient_program_of fills one.
  real data::*member;
};

// The quantities of every transient program, in the order of its file.
const std::array fields{
    field{{"r1", "ohm", "series resistance on the source side", range::positive}, &data::r1},
    field{{"r2", "ohm", "resistance across the source terminals", range::positive}, &data::r2},
    field{{"r3", "ohm", "resistance in series with the capacitor", range::positive}, &data::r3},
    field{{"r4", "ohm", "resistance of the coil branch", range::positive}, &data::r4},
    field{{"r5", "ohm", "first resistor of the load branch", range::positive}, &data::r5},
    field{{"r6", "ohm", "second resistor of the load branch, in series with r5", range::positive}, &data::r6},
    field{{"l", "H", "coil inductance", range::positive}, &data::l},
    field{{"c", "F", "capacitance", range::positive}, &data::c},
    field{{"em", "V", "source amplitude"}, &data::em},
    field{{"omega", "rad/s", "the source's angular frequency"}, &data::omega},
    field{{"psi", "rad", "the source's initial phase"}, &data::psi},
    field{{"start", "s", "the time runs from start, the state from zero"}, &data::start},
    field{{"t1", "s", "the source is switched off: on while the time is below t1"}, &data::t1},
    field{{"t2", "s", "end time"}, &data::t2},
    field{{"h", "s", "step", range::positive}, &data::h},
};
// Positions in fields, counted from zero: r1 is 0, so start is 11 and h is 14. time_faults indexes
// its arguments by them, so a row inserted or moved in the table must be matched here.
constexpr std::size_t start_field = 11;
constexpr std::size_t t1_field = 12;
constexpr std::size_t t2_field = 13;
constexpr std::size_t h_field = 14;

// The same rows without their member pointers, in the same order, so that an index means the same
// quantity in both arrays.
const std::array<quantity, fields.size()> quantities_of_data = [] {
  std::array<quantity, fields.size()> q;
  for (std::size_t k = 0; k < fields.size(); ++k) q[k] = fields[k].q;
  return q;
}();

constexpr const char* circuit =
    "The circuit: the source em sin(omega t + psi) behind the divider r1, r2\n"
    "drives the coil (l, r4) into the load r5 + r6 in parallel with r3 in\n"
    "series with c; i is the coil current, u the capacitor voltage.\n";
constexpr const char* heading_end =
    "A study of this file (transient-study --problem FILE) runs the program's\n"
    "own rule, loops and arithmetic on these values, each stored as the\n"
    "single-precision value nearest to its decimal.\n";

// The first piece is made a std::string because circuit and heading_end are plain pointers, which
// + cannot join to a literal.
const std::string heading1 = std::string(
    "transient1: the switching transient of the circuit, stepped with the\n"
    "trapezoidal predictor-corrector at the step h from start to t2, with a row\n"
    "of t, i, u in fixed columns every 10 passes.\n") + circuit + heading_end;
const std::string heading2 = std::string(
    "transient2: the switching transient of the circuit as two tables, from\n"
    "start to t1 with the source on and from t1 to t2 without it, stepped with\n"
    "the midpoint rule at the step h, with a row after every pass.\n") + circuit + heading_end;
const std::string heading3 = std::string(
    "transient3: the switching transient of the circuit, stepped with the\n"
    "re-slope rule at the step h from start to t2, with a row of t, i, u every\n"
    "10 passes.\n") + circuit + heading_end;
const std::string heading4 = std::string(
    "transient4: the switching transient of the circuit, stepped with the\n"
    "re-slope rule at the step h from start to t2, with the voltage u alone\n"
    "every 15 passes.\n") + circuit + heading_end;

// Declared ahead because the table below stores its address; the definition follows once make and
// passes_at can be called.
std::vector<::study::relation_fault> time_faults(std::span<const float> v, const std::vector<bool>& valid);

// Entry n - 1 belongs to program n: make looks it up that way and transient_program_of turns a
// position back into the number. It must stay above built_in, whose initialisation reads it
// through make.
const std::array<program_quantities, 4> quantities{{
    {"transient1", quantities_of_data, heading1, time_faults},
    {"transient2", quantities_of_data, heading2, time_faults},
    {"transient3", quantities_of_data, heading3, time_faults},
    {"transient4", quantities_of_data, heading4, time_faults},
}};

// n runs from 1 to 4. Any other number makes the at() below throw std::out_of_range before the
// switch, so its default case is reached by 4 alone.
program make(int n, const data& d) {
  program p;
  p.number = n;
  p.name = quantities.at(static_cast<std::size_t>(n - 1)).program;
  switch (n) {
    case 1:
      p.rule = "trapezoidal predictor-corrector";
      p.stability = polynomial::two_stage;
      p.rows_every = static_cast<int>(transient1::rows_every);
      break;
    case 2:
      p.rule = "midpoint";
      // The same polynomial as for program 1: on a linear circuit both two-stage rules multiply a
      // mode by 1 + z + z^2/2 per step, z being the eigenvalue times the step.
      p.stability = polynomial::two_stage;
      p.rows_every = transient2::rows_every;
      break;
    case 3:
      p.rule = "re-slope";
      p.stability = polynomial::reslope;
      p.rows_every = static_cast<int>(transient3::rows_every);
      break;
    default:
      p.rule = "re-slope";
      p.stability = polynomial::reslope;
      p.rows_every = transient4::rows_every;
      break;
  }
  p.d = d;
  // Points into the static table, so it stays good in every copy of the program.
  p.quantities = &quantities.at(static_cast<std::size_t>(n - 1));
  for (const field& f : fields) p.values.push_back((d.*f.member).value());
  return p;
}

// Defined after fields and quantities on purpose: objects of one source file are initialised in
// order, and make reads both.
const std::array<program, 4> built_in{make(1, transient1::built_in()), make(2, transient2::built_in()),
                                      make(3, transient3::built_in()), make(4, transient4::built_in())};

}  // namespace

const program& transient_program(int n) { return built_in.at(static_cast<std::size_t>(n - 1)); }

std::span<const program_quantities> transient_quantities() { return quantities; }

// file.program must point into quantities, since the number comes from its distance to the first
// entry: the third entry gives 2 + 1 = 3. The values are taken in the order of fields, one for
// each.
program transient_program_of(const ::study::problem& file) {
  data d;
  for (std::size_t k = 0; k < fields.size(); ++k) d.*fields[k].member = file.values[k];
  return make(static_cast<int>(file.program - quantities.data()) + 1, d);
}

namespace {

// t2 after start, t1 between them, the step no longer than the interval
// and of at most max_passes passes.
std::vector<::study::relation_fault> time_faults(std::span<const float> v, const std::vector<bool>& valid) {
  std::vector<::study::relation_fault> faults;
  const float start = v[start_field], t1 = v[t1_field], t2 = v[t2_field], h = v[h_field];
  // Each relation below needs both ends of the interval.
  if (!valid[start_field] || !valid[t2_field]) return faults;
  // Written as a negation so that equal times fail too. Without a proper interval the checks on t1
  // and h would mean nothing, hence the return.
  if (!(start < t2)) {
    faults.push_back({t2_field, "t2 must lie after start"});
    return faults;
  }
  // No return here: a misplaced t1 leaves the interval intact, so the step is still checked and
  // both faults can be reported together.
  if (valid[t1_field] && !(start < t1 && t1 < t2)) faults.push_back({t1_field, "t1 must lie after start and before t2"});
  if (!valid[h_field]) return faults;
  // Only the times are filled in: passes_at reads just start and t2 from the program, and its
  // number, 1 here, plays no part in the count.
  data d;
  d.start = start;
  d.t2 = t2;
  d.h = h;
  // Subtracted in the extended type, so that the length is not first rounded to single precision.
  // A step equal to the interval passes.
  if (h > static_cast<long double>(t2) - start) {
    faults.push_back({h_field, "the step h is longer than the interval from start to t2"});
  } else if (passes_at(make(1, d), h) > ::study::max_passes) {
    faults.push_back({h_field, "the step h would make more than " +
                                   std::to_string(static_cast<long long>(::study::max_passes)) + " passes"});
  }
  return faults;
}

// The coefficients as one arithmetic holds them, read in the extended type.
template <class Q>
basic_coefficients<extended> widened(const basic_coefficients<Q>& k) {
  return {k.a_ii, k.b_cpl, k.d_uu, k.g_src};
}

}  // namespace

// The matrix of l di/dt = -a_ii i - b_cpl u + g_src em sin(omega t + psi) and c du/dt = b_cpl i -
// d_uu u, state i first. The choice of arithmetic affects only the four coefficients; the
// divisions by l and c are extended either way.
matrix matrix_of(const program& p, arithmetic how) {
  basic_coefficients<extended> k = circuit_coefficients<extended>(p.d);
  if (how == arithmetic::program) {
    // A coefficient beyond single precision faults in the program, as it
    // would stop there; here it leaves the matrix no number, which the
    // study names.
    try {
      // Must be in place before the coefficients are computed, and ends with the try block.
      const ::study::faults_thrown thrown;
      k = widened(circuit_coefficients<real>(p.d));
    } catch (const ::study::arithmetic_fault&) {
      return {{{NAN, NAN}, {NAN, NAN}}, NAN};
    }
  }
  const long double l = p.d.l;
  const long double c = p.d.c;
  matrix m{};
  m.a[0][0] = -k.a_ii / l;
  m.a[0][1] = -k.b_cpl / l;
  m.a[1][0] = k.b_cpl / c;
  m.a[1][1] = -k.d_uu / c;
  // The amplitude alone; the sine is left to whoever uses the matrix.
  m.drive = k.g_src * static_cast<long double>(p.d.em) / l;
  return m;
}

// The step is passed apart from p.d, so a program can be run at a step other than its own h.
void write_report(const program& p, real step) {
  switch (p.number) {
    case 1: transient1::write_report(p.d, step); break;
    case 2: transient2::write_report(p.d, step); break;
    case 3: transient3::write_report(p.d, step); break;
    default: transient4::write_report(p.d, step); break;
  }
}

// One more than the whole steps that fit between start and t2: from 0 to 1, a step of 0.25 gives
// 1.25 / 0.25 = 5, and 0.3 gives 4.33, cut to 4. The step must not be zero.
long double passes_at(const program& p, long double step) {
  return std::trunc((static_cast<long double>(p.d.t2) - p.d.start + step) / step);
}

}  // namespace transient::study
