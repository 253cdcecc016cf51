#include "transient_exact.hpp"

#include <boost/math/constants/constants.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>

#include <cmath>

namespace transient::study {
namespace {

using complex = std::complex<long double>;

// Enough digits to hold the product of a float and an extended time
// exactly (at most 24 + 113 bits) and, for any phase up to FLT_MAX times
// FLT_MAX (about 10^77), its remainder by 2 pi to far more digits than the
// extended type keeps.
using wide = boost::multiprecision::number<boost::multiprecision::cpp_bin_float<130>>;

}  // namespace

long double source_phase(long double omega, long double t, long double psi) {
  if (omega == 0 || t == 0) return psi;
  // omega t + psi formed exactly, then less the whole turns nearest it: in
  // the extended type alone the product would carry an error of |omega t|
  // times its last place, all of the phase once omega t is large.
  static const wide turn = 2 * boost::math::constants::pi<wide>();
  const wide phase = wide(omega) * wide(t) + wide(psi);
  const wide turns = round(phase / turn);
  return static_cast<long double>(phase - turns * turn);
}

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
  const long double phase = source_phase(omega_, t, psi_);
  const complex turn(std::cos(phase), std::sin(phase));
  return {(z_[0] * turn).imag(), (z_[1] * turn).imag()};
}

// e^{a t} from: with a = m I + n as centred_of takes it apart (n^2 = q I),
// e^{a t} is e^{m t} (cosh(d t) I + sinh(d t)/d n) for q = d^2 > 0, the same
// with cos and sin for q < 0, and e^{m t} (I + t n) for q = 0. For a real
// pair, e^{m t} cosh(d t) and e^{m t} sinh(d t)/d are formed from the two
// modes, each a decaying exponential of its own eigenvalue, and the slow
// one's share of sinh by -expm1(-2 d t) / (2 d), which neither overflows at
// any time nor loses digits for a small d; far from the double eigenvalue
// the diagonal is taken mode by mode (below). At t = 0 it is the identity
// exactly, so the response starts from the zero state exactly.
exact_response::value exact_response::free_response(const value& from, long double t) const {
  if (t == 0) return from;  // e^{a 0} = I, exactly
  const centred c = centred_of(m_);
  long double even = 0;  // the factor of the identity
  long double odd = 0;   // the factor of n
  if (c.q > 0) {
    const long double d = std::sqrt(c.q);
    const auto lambda = eigenvalues(m_);
    const long double fast = std::exp(lambda[0].real() * t);
    const long double slow = std::exp(lambda[1].real() * t);
    odd = slow * -std::expm1(-2 * d * t) / (2 * d);
    if (d >= std::fabs(c.half) / 2) {
      // Far from the double eigenvalue, as in a stiff circuit, each mode
      // apart: e^{a t} = (slow (n + d I) + fast (d I - n)) / (2 d), whose
      // diagonal d + half and d - half, of product a01 a10, are each formed
      // without cancellation. Through even and odd the slow mode's share of
      // a state it hardly moves would be a difference of two of its own
      // terms, and that state's digits lost.
      const long double product = m_.a[0][1] * m_.a[1][0];
      const long double plus = c.half >= 0 ? d + c.half : product / (d - c.half);  // d + half
      const long double minus = c.half >= 0 ? product / (d + c.half) : d - c.half;  // d - half
      return {(slow * plus + fast * minus) / (2 * d) * from.i + odd * m_.a[0][1] * from.u,
              odd * m_.a[1][0] * from.i + (slow * minus + fast * plus) / (2 * d) * from.u};
    }
    even = (slow + fast) / 2;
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
  const long double phase = source_phase(omega_, t, psi_);
  const complex turn(-omega_ * std::sin(phase), omega_ * std::cos(phase));
  return {(z_[0] * turn).imag(), (z_[1] * turn).imag()};
}

}  // namespace transient::study
