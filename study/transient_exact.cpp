#include "transient_exact.hpp"

#include <cmath>

namespace transient::study {
namespace {

using complex = std::complex<long double>;

}  // namespace

exact_response::exact_response(const matrix& m, long double omega, long double psi, long double start, long double t1)
    : m_(m), omega_(omega), psi_(psi), start_(start), t1_(t1) {
  // The drive is (g_src em / l) sin(omega t + psi) on the current: solve
  // (i omega - a) z = (drive, 0).
  const complex m00(-m.a[0][0], omega);
  const complex m01(-m.a[0][1], 0);
  const complex m10(-m.a[1][0], 0);
  const complex m11(-m.a[1][1], omega);
  const complex det = m00 * m11 - m01 * m10;
  z_[0] = m11 * m.drive / det;
  z_[1] = -m10 * m.drive / det;
  at_start_ = particular(start);
  at_t1_ = at(t1);
}

exact_response::value exact_response::particular(long double t) const {
  const long double phase = omega_ * t + psi_;
  const complex turn(std::cos(phase), std::sin(phase));
  return {(z_[0] * turn).imag(), (z_[1] * turn).imag()};
}

// e^{a t} from: with a = m I + n as centred_of takes it apart (n^2 = q I),
// e^{a t} is e^{m t} (cosh(d t) I + sinh(d t)/d n) for q = d^2 > 0, the same
// with cos and sin for q < 0, and e^{m t} (I + t n) for q = 0. For a real
// pair, e^{m t} cosh(d t) and e^{m t} sinh(d t)/d are formed from the two
// modes, each a decaying exponential of its own eigenvalue, and the slow
// one's share of sinh by -expm1(-2 d t) / (2 d), which neither overflows at
// any time nor loses digits for a small d. At t = 0 it is the identity
// exactly, so the response starts from the zero state exactly.
exact_response::value exact_response::free_response(const value& from, long double t) const {
  const centred c = centred_of(m_);
  long double even = 0;  // the factor of the identity
  long double odd = 0;   // the factor of n
  if (c.q > 0) {
    const long double d = std::sqrt(c.q);
    const auto lambda = eigenvalues(m_);
    const long double fast = std::exp(lambda[0].real() * t);
    const long double slow = std::exp(lambda[1].real() * t);
    even = (slow + fast) / 2;
    odd = slow * -std::expm1(-2 * d * t) / (2 * d);
  } else if (c.q < 0) {
    const long double w = std::sqrt(-c.q);
    const long double decay = std::exp(c.mean * t);
    even = decay * std::cos(w * t);
    odd = decay * std::sin(w * t) / w;
  } else {
    const long double decay = std::exp(c.mean * t);
    even = decay;
    odd = decay * t;
  }
  const value x{c.half * from.i + m_.a[0][1] * from.u, m_.a[1][0] * from.i - c.half * from.u};
  return {even * from.i + odd * x.i, even * from.u + odd * x.u};
}

exact_response::value exact_response::at(long double t) const {
  if (t <= t1_) {
    const value homogeneous = free_response({-at_start_.i, -at_start_.u}, t - start_);
    const value p = particular(t);
    return {homogeneous.i + p.i, homogeneous.u + p.u};
  }
  return free_response(at_t1_, t - t1_);
}

exact_response::value exact_response::forced_slope(long double t) const {
  const long double phase = omega_ * t + psi_;
  const complex turn(-omega_ * std::sin(phase), omega_ * std::cos(phase));
  return {(z_[0] * turn).imag(), (z_[1] * turn).imag()};
}

}  // namespace transient::study
