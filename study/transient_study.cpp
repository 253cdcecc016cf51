#include "transient_study.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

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
  constexpr int samples = 4096;
  for (int k = 0; k <= samples + 1; ++k) {
    const long double t = k <= samples ? start + span * k / samples : static_cast<long double>(p.d.t1);
    const exact_response::value v = exact.at(t);
    peak_i = std::max(peak_i, std::fabs(v.i));
    peak_u = std::max(peak_u, std::fabs(v.u));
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
  run.ideal_overrun = run.overrun;
  return run;
}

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
  const std::vector<step_run> own = runs_in(arithmetic::ideal, nullptr);
  for (std::size_t k = 0; k < runs.size(); ++k) {
    if (!own[k].unstable) runs[k].rule_own = std::array<worst, 2>{worst_of(p, own[k], 1), worst_of(p, own[k], 2)};
    runs[k].ideal_overrun = own[k].overrun;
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
    // Where the two arithmetics switch the source off at different passes,
    // only the estimate can tell.
    const long double moved = run.overrun - run.ideal_overrun;
    if (std::fabs(moved) > run.step / 2) {
      return program_worst.any_after && program_worst.u_after <= program_worst.u_after_floor;
    }
    return program_worst.any_after && own.any_after &&
           std::fabs(program_worst.u_after - own.u_after) > floor_departure * own.u_after;
  }
  return program_worst.any_before && own.any_before &&
         std::fabs(program_worst.u_before - own.u_before) > floor_departure * own.u_before;
}

long double source_overrun(const program& p, float step, arithmetic how) {
  std::int64_t on = 0;
  if (p.number == 2) {
    // transient2 runs its first interval, from start to t1, with the source on.
    on = recout::trip_count(p.d.start, p.d.t1, step);
  } else if (how == arithmetic::program) {
    // transient1, 3 and 4 switch the source by each pass's time, counted
    // with the program's own loop: at short steps its time lags the passes
    // by many steps.
    time_loop(p.d.start, p.d.t2, step, [&](real t) { on += t < p.d.t1 ? 1 : 0; });
  } else {
    time_loop<extended>(p.d.start, p.d.t2, step, [&](extended t) { on += t < p.d.t1 ? 1 : 0; });
  }
  return static_cast<long double>(on) * step - (static_cast<long double>(p.d.t1) - p.d.start);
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

}  // namespace transient::study
