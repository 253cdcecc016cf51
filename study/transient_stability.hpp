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

// The eigenvalues of the circuit's matrix (a real pair or a complex one).
std::array<std::complex<long double>, 2> eigenvalues(const matrix& m);

// The largest step h with |R(h lambda)| <= 1 for both eigenvalues: above
// it the rule magnifies a mode at every step.
long double stability_limit(polynomial r, const matrix& m);

}  // namespace transient::study
