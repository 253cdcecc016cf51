// The arithmetic every program follows: named quantities are single-precision
// reals, expressions are evaluated in the extended type, and each assignment to
// a named quantity rounds once. A fault (invalid operation, division by zero,
// overflow) stops the program before a value that is not finite is stored.
#pragma once

#include "recout/cxx20.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace recout {

// The evaluation type: long double where it is wider than double (the
// 80-bit extended format, or binary128); double where long double is no
// wider, or when built with RECOUT_EVALUATE_IN_DOUBLE.
#if defined(RECOUT_EVALUATE_IN_DOUBLE)
using extended = double;
#else
using extended = std::conditional_t<(std::numeric_limits<long double>::digits > std::numeric_limits<double>::digits),
                                    long double, double>;
#endif

enum class fault { invalid = 1, divide_by_zero = 3, overflow = 4 };

// Writes the run-time error message for `kind` to standard error and ends
// the program with exit status 128 + the fault's number. The report channel
// is not closed. Where the calling thread has a fault handler, the handler
// is called first: it may throw, and the fault is then the thrower's to
// report; should it return, the program ends as above.
[[noreturn]] void stop_on_fault(fault kind);

// set_fault_handler(handler): a tool that takes a fault as one result among
// others (a study that runs a calculation at many steps in one process)
// installs a handler that throws. The handler belongs to the calling
// thread; nullptr restores the default. Returns the thread's handler before
// the call. The fault flags that tell a division by zero from an overflow
// stay as the fault left them: clear them (std::feclearexcept) before the
// next calculation.
using fault_handler = void (*)(fault kind);
fault_handler set_fault_handler(fault_handler handler) noexcept;

// Stops with the fault that produced a value that is not finite, or whose
// rounding to single precision is not: a NaN is an invalid operation; a
// finite value too large for single precision an overflow; an infinity an
// overflow when that exception has been raised since the run started, a
// division by zero otherwise. The flags tell which operation raised them
// only since they were last cleared (at start, and by a handler's user):
// a division by zero after an overflow whose result was never stored (an
// intermediate value, as in 1 / (x * x) stored as zero) is named an
// overflow.
[[noreturn]] void stop_on_non_finite(extended value);

// Returns `value` when it is finite; otherwise stops with its fault.
inline float checked(float value) {
  if (!std::isfinite(value)) [[unlikely]] stop_on_non_finite(value);
  return value;
}

// `value` rounded once to single precision, when the result is finite;
// otherwise stops with the fault that produced it.
inline float stored(extended value) {
  const auto rounded = static_cast<float>(value);
  if (!std::isfinite(rounded)) [[unlikely]] stop_on_non_finite(value);
  return rounded;
}

// A named quantity: stores a single-precision real and reads as the
// extended type, so that an expression of named quantities is evaluated in
// extended precision and rounded once, when it is assigned.
class real {
 public:
  constexpr real() = default;
  real(extended value) : stored_(stored(value)) {}  // NOLINT: implicit by design

  operator extended() const { return stored_; }  // NOLINT: implicit by design
  float value() const { return stored_; }

 private:
  float stored_ = 0.0F;
};

// The number of passes of a counted loop over real values:
// trunc(((stop - first) + increment) / increment) at extended precision.
// Zero or a negative count means the loop makes no pass.
std::int32_t trip_count(extended first, extended stop, extended increment);

}  // namespace recout
