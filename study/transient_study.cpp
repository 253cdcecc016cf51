#include "transient_study.hpp"

#include <cmath>
#include <complex>

#include "transient1.hpp"
#include "transient2.hpp"
#include "transient3.hpp"
#include "transient4.hpp"

namespace transient::study {
namespace {

using complex = std::complex<long double>;

row make_row(int table, int index, real t, real i, real u, std::int64_t steps, real step) {
  row r;
  r.table = table;
  r.index = index;
  r.time = static_cast<long double>(steps) * static_cast<long double>(step.value());
  r.printed_t = t.value();
  r.i = i.value();
  r.u = u.value();
  return r;
}

// The rows of a program with one table, whose run(row) calls
// row(t, state, steps) for each row.
template <class Run>
std::vector<row> one_table(real step, Run run) {
  std::vector<row> rows;
  run([&](real t, const state& s, std::int64_t steps) {
    rows.push_back(make_row(1, static_cast<int>(rows.size()) + 1, t, s.i, s.u, steps, step));
  });
  return rows;
}

std::vector<row> rows_of_1(real step, int every) {
  return one_table(step, [&](auto&& row) { transient1::run(step, static_cast<float>(every), row); });
}

std::vector<row> rows_of_2(real step, int every) {
  std::vector<row> rows;
  int index = 0;
  transient2::run(
      step, every, [&](int) { index = 0; },
      [&](int table, real t, const state& s, std::int64_t steps) {
        rows.push_back(make_row(table, ++index, t, s.i2, s.u2, steps, step));
      });
  return rows;
}

std::vector<row> rows_of_3(real step, int every) {
  return one_table(step, [&](auto&& row) { transient3::run(step, static_cast<float>(every), row); });
}

std::vector<row> rows_of_4(real step, int every) {
  return one_table(step, [&](auto&& row) { transient4::run(step, every, row); });
}

// transient1, 3 and 4 switch the source by each pass's time.
template <const float& start, const float& t1>
std::int64_t passes_before(real step) {
  std::int64_t on = 0;
  time_loop(start, t1 + step, step, [&](real t) { on += t < t1 ? 1 : 0; });
  return on;
}

// transient2 runs its first interval, from start to t1, with the source on.
std::int64_t passes_of_first_interval(real step) { return recout::trip_count(transient2::start, transient2::t1, step); }

const program programs[4] = {
    {"transient1", "trapezoidal predictor-corrector", transient1::omega, transient1::psi, transient1::h,
     transient1::start, transient1::t1, transient1::t2, static_cast<int>(transient1::rows_every), rows_of_1, passes_before<transient1::start, transient1::t1>},
    {"transient2", "midpoint", transient2::omega, transient2::psi, transient2::h,
     transient2::start, transient2::t1, transient2::t2, transient2::rows_every, rows_of_2, passes_of_first_interval},
    {"transient3", "re-slope", transient3::omega, transient3::psi, transient3::h,
     transient3::start, transient3::t1, transient3::t2, static_cast<int>(transient3::rows_every), rows_of_3, passes_before<transient3::start, transient3::t1>},
    {"transient4", "re-slope", transient4::omega, transient4::psi, transient4::h,
     transient4::start, transient4::t1, transient4::t2, transient4::rows_every, rows_of_4, passes_before<transient4::start, transient4::t1>},
};

}  // namespace

const program& transient_program(int n) { return programs[n - 1]; }

exact_response::exact_response(const circuit& x, long double omega, long double psi, long double t1)
    : omega_(omega), psi_(psi), t1_(t1) {
  const long double l = x.e.l;
  const long double c = x.e.c;
  a_[0][0] = -static_cast<long double>(x.k.a_ii) / l;
  a_[0][1] = -static_cast<long double>(x.k.b_cpl) / l;
  a_[1][0] = static_cast<long double>(x.k.b_cpl) / c;
  a_[1][1] = -static_cast<long double>(x.k.d_uu) / c;
  // The drive is (g_src em / l) sin(omega t + psi) on the current: solve
  // (i omega - a) z = (g_src em / l, 0).
  const long double drive = static_cast<long double>(x.k.g_src) * static_cast<long double>(x.e.em) / l;
  const complex m00(-a_[0][0], omega);
  const complex m01(-a_[0][1], 0);
  const complex m10(-a_[1][0], 0);
  const complex m11(-a_[1][1], omega);
  const complex det = m00 * m11 - m01 * m10;
  const complex z0 = m11 * drive / det;
  const complex z1 = -m10 * drive / det;
  z_re_[0] = z0.real();
  z_im_[0] = z0.imag();
  z_re_[1] = z1.real();
  z_im_[1] = z1.imag();
  // From zero state: the particular solution and the free response that
  // cancels it at t = 0.
  const value p0 = particular(0);
  const value start{-p0.i, -p0.u};
  const value homogeneous = free_response(start, t1);
  const value p1 = particular(t1);
  at_t1_ = {homogeneous.i + p1.i, homogeneous.u + p1.u};
}

exact_response::value exact_response::particular(long double t) const {
  const long double phase = omega_ * t + psi_;
  const long double s = std::sin(phase);
  const long double co = std::cos(phase);
  // Im((re + i im) (cos + i sin)) = re sin + im cos
  return {z_re_[0] * s + z_im_[0] * co, z_re_[1] * s + z_im_[1] * co};
}

// e^{a t} from, by the eigenvalues of a (distinct: the circuit is damped).
exact_response::value exact_response::free_response(const value& from, long double t) const {
  const long double mean = (a_[0][0] + a_[1][1]) / 2;
  const long double det = a_[0][0] * a_[1][1] - a_[0][1] * a_[1][0];
  const complex delta = std::sqrt(complex(mean * mean - det, 0));
  const complex l1 = mean + delta;
  const complex l2 = mean - delta;
  const complex e1 = std::exp(l1 * t);
  const complex e2 = std::exp(l2 * t);
  // e^{a t} = (e1 (a - l2) - e2 (a - l1)) / (l1 - l2)
  auto entry = [&](int r, int k) {
    const long double identity = r == k ? 1.0L : 0.0L;
    return ((e1 * (a_[r][k] - l2 * identity) - e2 * (a_[r][k] - l1 * identity)) / (l1 - l2)).real();
  };
  return {entry(0, 0) * from.i + entry(0, 1) * from.u, entry(1, 0) * from.i + entry(1, 1) * from.u};
}

exact_response::value exact_response::at(long double t) const {
  if (t <= t1_) {
    const value p0 = particular(0);
    const value homogeneous = free_response({-p0.i, -p0.u}, t);
    const value p = particular(t);
    return {homogeneous.i + p.i, homogeneous.u + p.u};
  }
  return free_response(at_t1_, t - t1_);
}

long double source_overrun(const program& p, float step) {
  return static_cast<long double>(p.passes_with_source(step)) * step - p.t1;
}

long double passes_at(const program& p, long double step) {
  return std::trunc((static_cast<long double>(p.t2) - p.start + step) / step);
}

std::vector<row> study_rows(const program& p, float step) {
  const long double ratio = static_cast<long double>(p.h) / step;
  const int every = std::max(1, static_cast<int>(std::lround(p.rows_every * ratio)));
  std::vector<row> rows = p.rows(step, every);
  const circuit x{elements{}, circuit_coefficients(elements{})};
  const exact_response exact(x, p.omega, p.psi, p.t1);
  for (row& r : rows) {
    const exact_response::value v = exact.at(r.time);
    r.i_exact = v.i;
    r.u_exact = v.u;
  }
  return rows;
}

}  // namespace transient::study
