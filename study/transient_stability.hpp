// The stability of a transient program's step rule for its circuit: the
// circuit's matrix, its eigenvalues, the rules' stability polynomials and
// the largest step at which no mode grows.
#pragma once

#include <array>
#include <complex>

namespace transient::study {

// The step rules' stability polynomials R(z), z = h lambda: one step
// multiplies a mode of eigenvalue lambda by R(h lambda).
enum class polynomial {
  two_stage,  // 1 + z + z^2/2: the trapezoidal predictor-corrector and the midpoint rule
  reslope,    // 1 + z + z^2: the re-slope rule
};

std::complex<long double> stability_factor(polynomial r, std::complex<long double> z);

// The circuit's matrix: d/dt (i, u) = a (i, u) + (s / l, 0), from the
// coefficients as one arithmetic holds them (rounded to single precision in
// the program's, unrounded in the rule's own).
struct matrix {
  long double a[2][2];
  long double drive;  // g_src em / l: the source term's amplitude on di/dt
};

// The matrix about the mean of its diagonal: a = mean I + n, where n has the
// diagonal (half, -half) and n^2 = q I, q = half^2 + a01 a10. The
// eigenvalues are mean -+ sqrt(q): a real pair for q > 0, a complex one for
// q < 0, a double one for q = 0. q is formed from the difference of the
// diagonal, not as mean^2 - det, so that no cancellation of the diagonal's
// sizes spoils it.
struct centred {
  long double mean;
  long double half;
  long double q;
};
centred centred_of(const matrix& m);

// The eigenvalues of the circuit's matrix: a real pair, the larger in
// magnitude first, or a complex pair, the negative imaginary part first.
// The smaller of a real pair is the determinant over the larger, so that a
// stiff circuit's slow mode is not lost to cancellation.
std::array<std::complex<long double>, 2> eigenvalues(const matrix& m);

// The largest step h with |R(h lambda)| <= 1 for both eigenvalues: above
// it the rule magnifies a mode at every step.
long double stability_limit(polynomial r, const matrix& m);

}  // namespace transient::study
