// The exact response of a transient program's circuit, against which the
// study measures the program's rows.
#pragma once

#include <complex>

#include "transient_stability.hpp"

namespace transient::study {

// The source's phase omega t + psi at time t, as an angle within a half
// turn of zero whose digits are those of the exact phase, however large
// omega t is.
long double source_phase(long double omega, long double t, long double psi);

// The circuit's exact response to the program's source (its stored omega
// and psi), switched off at its stored t1, from zero state at its start: a
// matrix exponential plus the particular sinusoidal solution while the
// source is on, and the free response after it.
class exact_response {
 public:
  exact_response(const matrix& m, long double omega, long double psi, long double start, long double t1);

  struct value {
    long double i;
    long double u;
  };
  value at(long double t) const;
  // d/dt of the particular solution, the response that the source forces.
  value forced_slope(long double t) const;
  const matrix& circuit() const { return m_; }

 private:
  value free_response(const value& from, long double t) const;
  value particular(long double t) const;

  matrix m_;
  long double omega_;
  long double psi_;
  long double start_;
  long double t1_;
  // The particular solution is Im(z e^{i(omega t + psi)}) for each state.
  std::complex<long double> z_[2];
  value at_start_;  // the particular solution at the start, which the free response cancels
  value at_t1_;
};

}  // namespace transient::study
