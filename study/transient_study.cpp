#include "transient_study.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "bounds.hpp"
#include "faults.hpp"
#include "transient1.hpp"
#include "transient2.hpp"
#include "transient3.hpp"
#include "transient4.hpp"

namespace transient::study {
state_bound bound_of(const program& p, const exact_response& exact) {
  const long double start = p.d.start;
  const long double span = static_cast<long double>(p.d.t2) - start;
  long double peak_i = 0;
  long double peak_u = 0;
  // A value that is not a number is kept, not passed over as std::max
  // would: the bound is then no number either, and the study says so.
  auto take = [](long double& peak, long double x) {
    peak = std::isnan(x) || std::isnan(peak) ? NAN : std::max(peak, std::fabs(x));
  };
  constexpr int samples = 4096;
  for (int k = 0; k <= samples + 1; ++k) {
    const long double t = k <= samples ? start + span * k / samples : static_cast<long double>(p.d.t1);
    const exact_response::value v = exact.at(t);
    take(peak_i, v.i);
    take(peak_u, v.u);
  }
  return {::study::unstable_factor * peak_i, ::study::unstable_factor * peak_u};
}

namespace {

// The state that left the bound.
struct left_bound {
  long double i;
  long double u;
};

bool within(const state_bound& b, long double i, long double u) { return std::fabs(i) <= b.i && std::fabs(u) <= b.u; }

// Runs program p at `step` in the arithmetic of Q: row(table, t, i, u,
// steps taken) for each row, watch(state) after every step.
template <class Q, class Row, class Watch>
void run_program(const program& p, Q step, int every, Row&& row, Watch&& watch) {
  auto after = [&](const Q&, const basic_state<Q>& s) { watch(s); };
  auto state_row = [&](Q t, const basic_state<Q>& s, std::int64_t steps) { row(1, t, s.i, s.u, steps); };
  switch (p.number) {
    case 1:
      transient1::run<Q>(p.d, step, static_cast<Q>(static_cast<float>(every)), state_row, after);
      break;
    case 2:
      transient2::run<Q>(
          p.d, step, every, [](int) {},
          [&](int table, Q t, const basic_state<Q>& s, std::int64_t steps) { row(table, t, s.i2, s.u2, steps); },
          after);
      break;
    case 3:
      transient3::run<Q>(p.d, step, static_cast<Q>(static_cast<float>(every)), state_row, after);
      break;
    default:
      transient4::run<Q>(p.d, step, every, state_row, after);
      break;
  }
}

template <class Q>
void run_in(const program& p, step_run& run, const exact_response& exact, const state_bound& bound,
            ::study::progress* meter) {
  const long double ratio = static_cast<long double>(p.d.h) / run.step;
  const int every = std::max(1, static_cast<int>(std::lround(p.rows_every * ratio)));
  std::int64_t steps_done = 0;
  int index[3] = {0, 0, 0};
  auto take_row = [&](int table, Q t, Q i, Q u, std::int64_t steps) {
    // transient2 shows a state after its step: one beyond the bound is the
    // watch's, not a row.
    if (!within(bound, i, u)) return;
    row r;
    r.table = table;
    r.index = ++index[table];
    r.time = static_cast<long double>(p.d.start) + static_cast<long double>(steps) * run.step;
    r.printed_t = t;
    r.i = i;
    r.u = u;
    const exact_response::value v = exact.at(r.time);
    r.i_exact = v.i;
    r.u_exact = v.u;
    run.rows.push_back(r);
  };
  auto watch = [&](const basic_state<Q>& s) {
    ++steps_done;
    if (meter != nullptr) meter->advance();
    if (!within(bound, s.i, s.u)) throw left_bound{s.i, s.u};
  };
  try {
    const ::study::faults_thrown thrown;
    run_program<Q>(p, run.step, every, take_row, watch);
  } catch (const left_bound& left) {
    run.unstable = true;
    run.left_at = static_cast<long double>(p.d.start) + static_cast<long double>(steps_done) * run.step;
    run.left_i = left.i;
    run.left_u = left.u;
  } catch (const ::study::arithmetic_fault& f) {
    run.unstable = true;
    run.faulted = true;
    run.fault = f.kind;
    run.left_at = static_cast<long double>(p.d.start) + static_cast<long double>(steps_done + 1) * run.step;
  }
  if (run.unstable) run.left_exact = exact.at(run.left_at);
}

// The floor of each row, as row says. A row's time lags by the printed
// time less the time of its pass (transient2 prints after its step);
// transient2's second table has no source.
void take_floors(const program& p, step_run& run, const exact_response& exact) {
  const bool single = run.how == arithmetic::program;
  const bool after_step = p.number == 2;
  const long double unit = single ? std::ldexp(1.0L, -24) : std::numeric_limits<extended>::epsilon() / 2;
  long double slowest = INFINITY;
  for (const auto lambda : eigenvalues(exact.circuit())) slowest = std::min(slowest, std::fabs(lambda.real()));
  exact_response::value lag{0, 0};  // the largest lag error before t1
  long double size_i = 0;
  long double size_u = 0;
  for (row& r : run.rows) {
    size_i = std::max(size_i, std::fabs(r.i_exact));
    size_u = std::max(size_u, std::fabs(r.u_exact));
    const long double pass_time = after_step ? r.time - run.step : r.time;
    exact_response::value late{0, 0};
    if (single && r.table == 1 && pass_time < p.d.t1) {
      const long double behind = std::fabs(r.printed_t - pass_time);
      const exact_response::value slope = exact.forced_slope(pass_time);
      late = {std::fabs(slope.i) * behind, std::fabs(slope.u) * behind};
      lag = {std::max(lag.i, late.i), std::max(lag.u, late.u)};
    } else if (r.time >= p.d.t1) {
      const long double decay = std::exp(-slowest * (r.time - p.d.t1));
      late = {lag.i * decay, lag.u * decay};
    }
    const long double passes = std::max(1.0L, (r.time - p.d.start) / run.step);
    r.i_floor = late.i + unit * std::sqrt(passes) * size_i;
    r.u_floor = late.u + unit * std::sqrt(passes) * size_u;
  }
}

}  // namespace

step_run run_step(const program& p, float step, arithmetic how, const exact_response& exact,
                  const state_bound& bound, ::study::progress* meter) {
  step_run run;
  run.step = step;
  run.how = how;
  if (meter != nullptr) meter->begin_part(std::llround(passes_at(p, step)));
  if (how == arithmetic::program) {
    run_in<real>(p, run, exact, bound, meter);
  } else {
    run_in<extended>(p, run, exact, bound, meter);
  }
  if (meter != nullptr) meter->end_part();
  take_floors(p, run, exact);
  run.overrun = source_overrun(p, step, how);
  return run;
}

namespace {

// Program p with its t1 moved so that the rule's own time loop, whose pass
// k starts at start + k step, switches the source off at the pass `on`, as
// the program's loop does at `step`: a single-precision t1 after the start
// of pass on - 1 and at or before that of pass on. Nothing where no float
// lies between the two. transient2 switches by the count of its first
// interval, the same in both arithmetics, and keeps its t1.
std::optional<program> switched_as_the_program(const program& p, float step) {
  if (p.number == 2) return p;
  const std::int64_t on = passes_on(p, step, arithmetic::program);
  if (on == passes_on(p, step, arithmetic::ideal)) return p;
  // The passes' times as time_loop forms them in the rule's own arithmetic.
  const extended h = step;
  const extended before = p.d.start + static_cast<extended>(on - 1) * h;
  const extended at = p.d.start + static_cast<extended>(on) * h;
  float t1 = static_cast<float>(before);
  if (!(static_cast<extended>(t1) > before)) t1 = std::nextafter(t1, INFINITY);
  if (!(static_cast<extended>(t1) <= at)) return std::nullopt;
  program moved = p;
  moved.d.t1 = t1;
  if (passes_on(moved, step, arithmetic::ideal) != on) return std::nullopt;
  return moved;
}

}  // namespace

std::int64_t work_of(const program& p, const std::vector<float>& steps, arithmetic how) {
  std::int64_t passes = 0;
  for (const float step : steps) passes += std::llround(passes_at(p, step));
  return how == arithmetic::program ? 2 * passes : passes;
}

std::vector<step_run> run_steps(const program& p, const std::vector<float>& steps, arithmetic how, ::study::progress* meter,
                                state_bound* bound_out) {
  auto runs_in = [&](arithmetic a, state_bound* kept) {
    const exact_response exact(matrix_of(p, a), p.d.omega, p.d.psi, p.d.start, p.d.t1);
    const state_bound bound = bound_of(p, exact);
    if (kept != nullptr) *kept = bound;
    std::vector<step_run> runs;
    for (const float step : steps) runs.push_back(run_step(p, step, a, exact, bound, meter));
    return runs;
  };
  std::vector<step_run> runs = runs_in(how, bound_out);
  if (how == arithmetic::ideal) return runs;
  // The same rule in its own arithmetic, measured against its own exact
  // response, with the source switched off at the program's pass.
  const exact_response exact(matrix_of(p, arithmetic::ideal), p.d.omega, p.d.psi, p.d.start, p.d.t1);
  const state_bound bound = bound_of(p, exact);
  for (step_run& run : runs) {
    const std::optional<program> alike = switched_as_the_program(p, run.step);
    run.rule_own_alike = alike.has_value();
    const step_run own = run_step(alike ? *alike : p, run.step, arithmetic::ideal, exact, bound, meter);
    if (!own.unstable) run.rule_own = std::array<worst, 2>{worst_of(p, own, 1), worst_of(p, own, 2)};
  }
  return runs;
}

step_run run_step(const program& p, float step, arithmetic how) { return run_steps(p, {step}, how)[0]; }

bool at_floor(const step_run& run, int table, bool after_t1, const worst& program_worst) {
  if (!run.rule_own) {
    // The rule's own arithmetic: its floor, unit roundoff, as the rows give it.
    return after_t1 ? program_worst.any_after && program_worst.u_after <= program_worst.u_after_floor
                    : program_worst.any_before && program_worst.u_before <= program_worst.u_before_floor;
  }
  const worst& own = (*run.rule_own)[static_cast<std::size_t>(table - 1)];
  if (after_t1) {
    // Where the rule's own run could not switch the source off at the
    // program's pass, only the estimate can tell.
    if (!run.rule_own_alike) {
      return program_worst.any_after && program_worst.u_after <= program_worst.u_after_floor;
    }
    return program_worst.any_after && own.any_after &&
           std::fabs(program_worst.u_after - own.u_after) > floor_departure * own.u_after;
  }
  return program_worst.any_before && own.any_before &&
         std::fabs(program_worst.u_before - own.u_before) > floor_departure * own.u_before;
}

long double source_overrun(const program& p, float step, arithmetic how) {
  return static_cast<long double>(passes_on(p, step, how)) * step - (static_cast<long double>(p.d.t1) - p.d.start);
}

std::int64_t passes_on(const program& p, float step, arithmetic how) {
  std::int64_t on = 0;
  if (p.number == 2) {
    // transient2 runs its first interval, from start to t1, with the source on.
    on = recout::trip_count(p.d.start, p.d.t1, step);
  } else if (how == arithmetic::program) {
    // transient1, 3 and 4 switch the source by each pass's time, counted
    // with the program's own loop: at short steps its time lags the passes
    // by many steps. Where the time overflows after the last pass, a fault
    // of the program's run, every pass has been counted.
    try {
      const ::study::faults_thrown thrown;
      time_loop(p.d.start, p.d.t2, step, [&](real t) { on += t < p.d.t1 ? 1 : 0; });
    } catch (const ::study::arithmetic_fault&) {
    }
  } else {
    time_loop<extended>(p.d.start, p.d.t2, step, [&](extended t) { on += t < p.d.t1 ? 1 : 0; });
  }
  return on;
}

worst worst_of(const program& p, const step_run& run, int table) {
  worst w;
  for (const row& r : run.rows) {
    if (r.table != table) continue;
    const long double di = std::fabs(r.i - r.i_exact);
    const long double du = std::fabs(r.u - r.u_exact);
    auto take = [](long double error, long double floor, long double& worst, long double& worst_floor) {
      if (error < worst) return;
      worst = error;
      worst_floor = floor;
    };
    if (r.time < p.d.t1) {
      take(di, r.i_floor, w.i_before, w.i_before_floor);
      take(du, r.u_floor, w.u_before, w.u_before_floor);
      w.any_before = true;
    } else {
      take(di, r.i_floor, w.i_after, w.i_after_floor);
      take(du, r.u_floor, w.u_after, w.u_after_floor);
      w.any_after = true;
    }
  }
  return w;
}

std::optional<long double> observed_order(long double coarse, long double fine, float coarse_step, float fine_step) {
  if (!(coarse > 0) || !(fine > 0)) return std::nullopt;
  return std::log(coarse / fine) / std::log(static_cast<long double>(coarse_step) / fine_step);
}

std::vector<const step_run*> ordered_runs(const program& p, const std::vector<step_run>& runs) {
  std::vector<const step_run*> ordered;
  if (runs.empty()) return ordered;
  const long double limit = stability_limit(p.stability, matrix_of(p, runs[0].how));
  for (const step_run& run : runs) {
    if (!run.unstable && run.step <= limit) ordered.push_back(&run);
  }
  return ordered;
}

std::optional<std::string> not_finite(const program& p, const std::vector<step_run>& runs, const state_bound& bound) {
  auto at = [](long double t) {
    char text[48];
    std::snprintf(text, sizeof text, " at t = %.6g s", static_cast<double>(t));
    return std::string(text);
  };
  auto of_step = [](float step) {
    char text[48];
    std::snprintf(text, sizeof text, " of the step %.9g s", static_cast<double>(step));
    return std::string(text);
  };
  const std::string is_not = " is not a finite number";
  auto finite = [](long double x) { return std::isfinite(x); };
  const arithmetic how = runs.empty() ? arithmetic::program : runs[0].how;
  const matrix m = matrix_of(p, how);
  for (const long double x : {m.a[0][0], m.a[0][1], m.a[1][0], m.a[1][1], m.drive}) {
    if (!finite(x)) {
      return std::string("the circuit's matrix") +
             (how == arithmetic::program ? " (its coefficients rounded to single precision)" : "") + is_not;
    }
  }
  for (const auto lambda : eigenvalues(m)) {
    if (!finite(lambda.real()) || !finite(lambda.imag())) return "an eigenvalue of the circuit's matrix" + is_not;
  }
  if (!finite(stability_limit(p.stability, m))) return "the stability limit" + is_not;
  if (!finite(bound.i) || !finite(bound.u)) return "the bound of the states" + is_not;
  for (const step_run& run : runs) {
    for (const row& r : run.rows) {
      if (!finite(r.i_exact) || !finite(r.u_exact)) return "the exact response" + at(r.time) + is_not;
      if (!finite(r.i - r.i_exact) || !finite(r.u - r.u_exact)) return "the error" + at(r.time) + of_step(run.step) + is_not;
      if (!finite(r.i_floor) || !finite(r.u_floor)) {
        return "the estimate of the floor" + at(r.time) + of_step(run.step) + is_not;
      }
    }
    if (run.unstable && (!finite(run.left_exact.i) || !finite(run.left_exact.u))) {
      return "the exact response" + at(run.left_at) + is_not;
    }
  }
  const std::vector<const step_run*> ordered = ordered_runs(p, runs);
  for (int table = 1; table <= 2; ++table) {
    for (std::size_t k = 1; k < ordered.size(); ++k) {
      const step_run& coarse = *ordered[k - 1];
      const step_run& fine = *ordered[k];
      const worst a = worst_of(p, coarse, table);
      const worst b = worst_of(p, fine, table);
      for (const auto& [x, y] : {std::pair{a.i_before, b.i_before}, std::pair{a.i_after, b.i_after},
                                 std::pair{a.u_before, b.u_before}, std::pair{a.u_after, b.u_after}}) {
        const std::optional<long double> order = observed_order(x, y, coarse.step, fine.step);
        if (order && !finite(*order)) {
          char text[96];
          std::snprintf(text, sizeof text, "the order between the steps %.9g and %.9g s",
                        static_cast<double>(coarse.step), static_cast<double>(fine.step));
          return text + is_not;
        }
      }
    }
  }
  return std::nullopt;
}

}  // namespace transient::study
