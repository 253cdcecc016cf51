#include "transient_stability.hpp"

#include <algorithm>
#include <cmath>

namespace transient::study {
namespace {

using complex = std::complex<long double>;

}  // namespace

complex stability_factor(polynomial r, complex z) {
  return r == polynomial::two_stage ? 1.0L + z + z * z / 2.0L : 1.0L + z + z * z;
}

centred centred_of(const matrix& m) {
  const long double half = (m.a[0][0] - m.a[1][1]) / 2;
  return {(m.a[0][0] + m.a[1][1]) / 2, half, half * half + m.a[0][1] * m.a[1][0]};
}

std::array<complex, 2> eigenvalues(const matrix& m) {
  const centred c = centred_of(m);
  if (c.q < 0) {
    const long double w = std::sqrt(-c.q);
    return {complex(c.mean, -w), complex(c.mean, w)};
  }
  // The sum of like signs, then the product of the pair over it.
  const long double larger = c.mean + std::copysign(std::sqrt(c.q), c.mean);
  if (larger == 0) return {0, 0};
  const long double det = m.a[0][0] * m.a[1][1] - m.a[0][1] * m.a[1][0];
  return {larger, det / larger};
}

long double stability_limit(polynomial r, const matrix& m) {
  // On the negative real axis R is at most 1 in magnitude up to z = -2
  // (1 + z + z^2/2) or z = -1 (1 + z + z^2).
  const long double reach = r == polynomial::two_stage ? 2 : 1;
  long double limit = INFINITY;
  for (const complex lambda : eigenvalues(m)) {
    const long double size = std::abs(lambda);
    if (size == 0) continue;
    if (lambda.imag() == 0) {
      limit = std::min(limit, reach / size);
      continue;
    }
    // A complex pair: the first h where |R(h lambda)| passes 1, found on a
    // fine scan up to |h lambda| = 4 (where |R| > 1 for both rules), then by
    // bisection. |R|^2 - 1 is taken as h times a cubic in h, whose terms
    // hold all their digits: for a circuit that hardly damps its
    // oscillation |R| passes 1 by far less than the extended type resolves
    // of 1 itself. With x = Re lambda and s = |lambda|^2,
    //   1 + z + z^2/2: (|R|^2 - 1) / h = 2x + 2x^2 h + x s h^2 + s^2 h^3 / 4,
    //   1 + z + z^2:   (|R|^2 - 1) / h = 2x + (4x^2 - s) h + 2 x s h^2 + s^2 h^3.
    const long double x = lambda.real();
    const long double s = std::norm(lambda);
    auto above = [&](long double h) {
      const long double cubic = r == polynomial::two_stage
                                    ? 2 * x + h * (2 * x * x + h * (x * s + h * s * s / 4))
                                    : 2 * x + h * ((4 * x * x - s) + h * (2 * x * s + h * s * s));
      return cubic > 0;
    };
    const long double last = 4 / size;
    constexpr int scan = 4096;
    long double low = 0;
    long double high = last;
    for (int k = 1; k <= scan; ++k) {
      const long double h = last * k / scan;
      if (above(h)) {
        high = h;
        break;
      }
      low = h;
    }
    for (int k = 0; k < 80; ++k) {
      const long double mid = (low + high) / 2;
      (above(mid) ? high : low) = mid;
    }
    limit = std::min(limit, low);
  }
  return limit;
}

}  // namespace transient::study
