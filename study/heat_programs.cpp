// The four heat programs as the study takes them: each with its data as a
// problem file names them, built in or read from a file.
#include <array>
#include <cmath>
#include <span>
#include <string_view>
#include <vector>

#include "command_line.hpp"
#include "heat_study.hpp"
#include "heatquad1.hpp"
#include "heatquad2.hpp"
#include "heatquad3.hpp"
#include "heatquad4.hpp"

namespace heatquad::study {
namespace {

using ::study::program_quantities;
using ::study::quantity;
using ::study::range;

// A quantity of a program's data and where the program keeps it.
template <class Data>
struct field {
  // The problem file's description of the value: its name, unit, explanation and, where one is
  // given, the range it must keep.
  quantity q;
  // A pointer to member serves both directions: program_of reads the value through it and data_of
  // stores a file's value through it, so one table keeps the two in step.
  real Data::*member;
};

// The quantities every heat program has, first in its file, then the
// program's own.
template <class Data, std::size_t N>
std::array<field<Data>, N + 4> with_grid(const std::array<field<Data>, N>& own) {
  // The order here is the order of a file's values and of program::values. The indices
  // t_start_field and t_end_field below count on it, so moving an entry means changing them too.
  std::array<field<Data>, N + 4> all{{
      {{"resistance", "ohm", "heat = resistance * integral", range::positive}, &Data::resistance},
      {{"t_start", "s", "start of the interval"}, &Data::t_start},
      {{"t_end", "s", "end of the interval"}, &Data::t_end},
      {{"n_steps", "", "number of subintervals, the report's grid", range::count}, &Data::n_steps},
  }};
  // The program's own quantities follow from index 4 on, so own[0], which is t_break in all four
  // tables, lands at t_break_field. The eight own quantities of heatquad1 give a table of twelve.
  for (std::size_t k = 0; k < N; ++k) all[4 + k] = own[k];
  return all;
}

// A quantity described as subtracted is entered without its minus sign: with early_curvature 2 and
// early_slope 3 the early piece is 2 t^2 - 3 t.
const auto heatquad1_fields = with_grid(std::array{
    field<heatquad1::data>{{"t_break", "s", "breakpoint: the late piece from t >= t_break on"}, &heatquad1::data::t_break},
    field<heatquad1::data>{{"early_curvature", "A/s^2", "t^2 coefficient of the early piece"},
                           &heatquad1::data::early_curvature},
    field<heatquad1::data>{{"early_slope", "A/s", "t coefficient of the early piece, subtracted"},
                           &heatquad1::data::early_slope},
    field<heatquad1::data>{{"late_constant", "A", "constant term of the late piece, added last"},
                           &heatquad1::data::late_constant},
    field<heatquad1::data>{{"late_slope", "A/s", "t coefficient of the late piece"}, &heatquad1::data::late_slope},
    field<heatquad1::data>{{"late_curvature", "A/s^2", "t^2 coefficient of the late piece, subtracted"},
                           &heatquad1::data::late_curvature},
    field<heatquad1::data>{{"late_cubic", "A/s^3", "coefficient of the power term of the late piece, subtracted"},
                           &heatquad1::data::late_cubic},
    field<heatquad1::data>{{"cube_exponent", "", "exponent handed to the power function", range::exponent},
                           &heatquad1::data::cube_exponent},
});

// The signs of the slopes and curvatures are the reverse of heatquad1's, so the same coefficient
// name does not carry the same sign from one program to the next.
const auto heatquad2_fields = with_grid(std::array{
    field<heatquad2::data>{{"t_break", "s", "breakpoint: the late piece from t >= t_break on"}, &heatquad2::data::t_break},
    field<heatquad2::data>{{"early_slope", "A/s", "t coefficient of the early piece"}, &heatquad2::data::early_slope},
    field<heatquad2::data>{{"early_curvature", "A/s^2", "t^2 coefficient of the early piece, subtracted"},
                           &heatquad2::data::early_curvature},
    field<heatquad2::data>{{"late_constant", "A", "constant term of the late piece"}, &heatquad2::data::late_constant},
    field<heatquad2::data>{{"late_slope", "A/s", "t coefficient of the late piece, subtracted"},
                           &heatquad2::data::late_slope},
    field<heatquad2::data>{{"late_curvature", "A/s^2", "t^2 coefficient of the late piece"},
                           &heatquad2::data::late_curvature},
    field<heatquad2::data>{{"late_cubic", "A/s^3", "t^3 coefficient of the late piece, subtracted"},
                           &heatquad2::data::late_cubic},
});

const auto heatquad3_fields = with_grid(std::array{
    field<heatquad3::data>{{"t_break", "s", "breakpoint: the late piece from t >= t_break on"}, &heatquad3::data::t_break},
    field<heatquad3::data>{{"early_constant", "A", "constant term of the early piece"},
                           &heatquad3::data::early_constant},
    field<heatquad3::data>{{"early_slope", "A/s", "t coefficient of the early piece, subtracted"},
                           &heatquad3::data::early_slope},
    field<heatquad3::data>{{"early_curvature", "A/s^2", "t^2 coefficient of the early piece"},
                           &heatquad3::data::early_curvature},
    field<heatquad3::data>{{"late_cubic", "A/s^3", "t^3 coefficient of the late piece"}, &heatquad3::data::late_cubic},
    field<heatquad3::data>{{"late_curvature", "A/s^2", "t^2 coefficient of the late piece, subtracted"},
                           &heatquad3::data::late_curvature},
    field<heatquad3::data>{{"late_slope", "A/s", "t coefficient of the late piece"}, &heatquad3::data::late_slope},
    field<heatquad3::data>{{"late_constant", "A", "constant term of the late piece"}, &heatquad3::data::late_constant},
});

// Here t_break itself belongs to the early piece, while in the other three programs it belongs to
// the late one. end_current is a quantity of its own, not derived here from the late piece, so a
// file that changes that piece or t_end has to set it as well.
const auto heatquad4_fields = with_grid(std::array{
    field<heatquad4::data>{{"t_break", "s", "breakpoint: the late piece for t > t_break"}, &heatquad4::data::t_break},
    field<heatquad4::data>{{"early_slope", "A/s", "t coefficient of the early piece"}, &heatquad4::data::early_slope},
    field<heatquad4::data>{{"early_curvature", "A/s^2", "t^2 coefficient of the early piece, subtracted"},
                           &heatquad4::data::early_curvature},
    field<heatquad4::data>{{"late_constant", "A", "constant term of the late piece"}, &heatquad4::data::late_constant},
    field<heatquad4::data>{{"late_slope", "A/s", "t coefficient of the late piece, subtracted"},
                           &heatquad4::data::late_slope},
    field<heatquad4::data>{{"late_curvature", "A/s^2", "t^2 coefficient of the late piece"},
                           &heatquad4::data::late_curvature},
    field<heatquad4::data>{{"end_current", "A", "the current at t_end, built in: the trapezoid and Simpson rules take "
                                                "its square as the end value"},
                           &heatquad4::data::end_current},
});

template <std::size_t N, class Data>
std::array<quantity, N> quantities_of(const std::array<field<Data>, N>& fields) {
  // Dropping the member pointers leaves a type that no longer depends on Data, so that the four
  // programs' tables can go into one array of program_quantities. Index k stays the same quantity
  // in both tables.
  std::array<quantity, N> q;
  for (std::size_t k = 0; k < N; ++k) q[k] = fields[k].q;
  return q;
}

// Objects at namespace scope in one source file are initialized in the order of their definitions,
// so the field tables must stand above these arrays, and these and the headings above
// `quantities`.
const auto heatquad1_quantities = quantities_of(heatquad1_fields);
const auto heatquad2_quantities = quantities_of(heatquad2_fields);
const auto heatquad3_quantities = quantities_of(heatquad3_fields);
const auto heatquad4_quantities = quantities_of(heatquad4_fields);

constexpr const char* heading_end =
    "A study of this file (heatquad-study --problem FILE) runs the program's own\n"
    "rules, loops and arithmetic on these values, each stored as the\n"
    "single-precision value nearest to its decimal. Units: A, s, ohm.\n";

// The first literal is made a std::string because two character pointers cannot be added.
const std::string heatquad1_heading = std::string(
    "heatquad1: the heat in a resistance of a current pulse of two pieces,\n"
    "integrated from t_start to t_end on n_steps subintervals by five rules.\n"
    "  early piece, t < t_break:  early_curvature t^2 - early_slope t\n"
    "  late piece, t >= t_break:  ((late_slope t - late_curvature t^2)\n"
    "                             - late_cubic t^cube_exponent) + late_constant\n") + heading_end;
const std::string heatquad2_heading = std::string(
    "heatquad2: the heat in a resistance of a current pulse of two pieces,\n"
    "integrated from t_start to t_end on n_steps subintervals by five rules.\n"
    "  early piece, t < t_break:  early_slope t - early_curvature t^2\n"
    "  late piece, t >= t_break:  late_constant - late_slope t - late_cubic t^3\n"
    "                             + late_curvature t^2\n") + heading_end;
const std::string heatquad3_heading = std::string(
    "heatquad3: the heat in a resistance of a current pulse of two pieces,\n"
    "integrated from t_start to t_end on n_steps subintervals by five rules.\n"
    "  early piece, t < t_break:  early_constant - early_slope t + early_curvature t^2\n"
    "  late piece, t >= t_break:  late_cubic t^3 - late_curvature t^2 + late_slope t\n"
    "                             + late_constant\n") + heading_end;
const std::string heatquad4_heading = std::string(
    "heatquad4: the heat in a resistance of a current pulse of two pieces,\n"
    "integrated from t_start to t_end on n_steps subintervals by five rules.\n"
    "  early piece, t <= t_break: early_slope t - early_curvature t^2\n"
    "  late piece, t > t_break:   (late_constant - late_slope t) + late_curvature t^2\n"
    "The trapezoid and Simpson rules take end_current^2 at t_end and nothing at\n"
    "t_start.\n") + heading_end;

// Every heat program's file opens with resistance, t_start, t_end, n_steps
// (with_grid) and then t_break, each program's first own quantity.
constexpr std::size_t t_start_field = 1;
constexpr std::size_t t_end_field = 2;
// The first place after the four of with_grid. resistance at 0 and n_steps at 3 have no constant,
// since no relation below reads them.
constexpr std::size_t t_break_field = 4;

// The interval is not empty, and the breakpoint lies within it.
std::vector<::study::relation_fault> interval_faults(std::span<const float> v, const std::vector<bool>& valid) {
  std::vector<::study::relation_fault> faults;
  // An end that is not valid cannot be compared, so no relation is judged without both.
  if (!valid[t_start_field] || !valid[t_end_field]) return faults;
  // Written as a negated "less than" so that equal ends are refused too, as a NaN would be.
  if (!(v[t_start_field] < v[t_end_field])) {
    faults.push_back({t_end_field, "t_end must lie after t_start"});
    // With the ends out of order no breakpoint could pass: for t_start 2 and t_end 1, every
    // t_break is below 2 or above 1. Stopping here keeps the one cause from being reported twice.
    return faults;
  }
  // A breakpoint on either end is allowed: one piece then covers an interval of no length and adds
  // zero to the exact integral.
  if (valid[t_break_field] && (v[t_break_field] < v[t_start_field] || v[t_break_field] > v[t_end_field])) {
    faults.push_back({t_break_field, "t_break must lie within the interval from t_start to t_end"});
  }
  return faults;
}

// Program n stands at index n - 1, which make and heat_program_of both rely on. One
// interval_faults serves all four, since t_start, t_end and t_break have the same places in every
// table.
const std::array<program_quantities, 4> quantities{{
    {"heatquad1", heatquad1_quantities, heatquad1_heading, interval_faults},
    {"heatquad2", heatquad2_quantities, heatquad2_heading, interval_faults},
    {"heatquad3", heatquad3_quantities, heatquad3_heading, interval_faults},
    {"heatquad4", heatquad4_quantities, heatquad4_heading, interval_faults},
}};

// Each sample a loop takes, told to the study's meter.
struct tally {
  ::study::progress* meter;
  // Const, though it moves the meter on, since only the pointer belongs to the tally. The meter is
  // the caller's and must outlive the loops.
  void operator()() const { meter->advance(); }
};

template <class Data, std::size_t N>
program program_of(const program_quantities& q, const std::array<field<Data>, N>& fields, const Data& d) {
  // Gathers one program behind a type that does not depend on Data, so that the study handles all
  // four alike.
  program p;
  p.name = q.program;
  p.resistance = d.resistance.value();
  p.t_start = d.t_start.value();
  p.t_end = d.t_end.value();
  p.t_break = d.t_break.value();
  p.subintervals = d.n_steps.value();
  // Each function object holds its own copy of the data, because `d` may be a temporary of make
  // that is gone once this call's full expression ends.
  p.integrate = [d](const grid& g, ::study::progress& meter) { return integrate(d, g, tally{&meter}); };
  // The same rules and loops as above: the grid's type alone makes them compute in the extended
  // type.
  p.integrate_ideal = [d](const basic_grid<extended>& g, ::study::progress& meter) {
    return integrate(d, g, tally{&meter});
  };
  // The two pieces are given separately, so that the caller chooses the side: exact_answer_of
  // evaluates both at t_break itself to form the jump.
  p.current_early = [d](const exact& t) { return current_early(d, t); };
  p.current_late = [d](const exact& t) { return current_late(d, t); };
  p.write_report = [d](real n) {
    // The captured data is const inside the function, and a copy keeps one report's count from
    // carrying over into the next.
    Data on_n = d;
    on_n.n_steps = n;
    write_report_of(on_n);
  };
  // Only the address is kept, so `q` must be an entry of the lasting `quantities` array, never a
  // temporary.
  p.quantities = &q;
  // Taken in table order, so that values[k] belongs to the k-th quantity of `q`.
  for (const field<Data>& f : fields) p.values.push_back((d.*f.member).value());
  return p;
}

template <class Data, std::size_t N>
Data data_of(const std::array<field<Data>, N>& fields, const ::study::problem& file) {
  Data d;
  // Matched by position, not by name: file.values must hold at least N values in table order. A
  // data member without an entry in the table keeps what Data starts with.
  for (std::size_t k = 0; k < N; ++k) d.*fields[k].member = file.values[k];
  return d;
}

program make(int n, const ::study::problem* file) {
  // Checks the number before the switch: n = 0 wraps to a huge index and n = 5 gives 4, and both
  // throw std::out_of_range. The default case below is therefore reached by 4 alone.
  const program_quantities& q = quantities.at(static_cast<std::size_t>(n - 1));
  // Each case names its own data type, which has to be known at compile time. A null `file` means
  // the built-in data.
  switch (n) {
    case 1: return program_of(q, heatquad1_fields, file ? data_of(heatquad1_fields, *file) : heatquad1::data{});
    case 2: return program_of(q, heatquad2_fields, file ? data_of(heatquad2_fields, *file) : heatquad2::data{});
    case 3: return program_of(q, heatquad3_fields, file ? data_of(heatquad3_fields, *file) : heatquad3::data{});
    default: return program_of(q, heatquad4_fields, file ? data_of(heatquad4_fields, *file) : heatquad4::data{});
  }
}

// Built once at start-up, after the field tables and `quantities` above, which make reads.
const std::array<program, 4> built_in{make(1, nullptr), make(2, nullptr), make(3, nullptr), make(4, nullptr)};

}  // namespace

// Takes 1 to 4 and throws std::out_of_range otherwise. The reference stays good for the whole run.
const program& heat_program(int n) { return built_in.at(static_cast<std::size_t>(n - 1)); }

std::span<const program_quantities> heat_quantities() { return quantities; }

program heat_program_of(const ::study::problem& file) {
  // The program's number is recovered from its place in the array: a pointer to quantities[2]
  // gives 2 + 1 = 3. file.program must therefore point into this very array, as heat_quantities
  // hands it out, and not at a copy of an entry. The result copies the file's values, so `file`
  // need not outlive the call.
  return make(static_cast<int>(file.program - quantities.data()) + 1, &file);
}

}  // namespace heatquad::study
