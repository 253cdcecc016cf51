// Arithmetic faults and counted loops.
#include <unistd.h>

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "recout/arithmetic.hpp"

namespace recout {
namespace {

void write_to_stderr(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

// A NaN comes from an invalid operation; an infinity from a division by zero
// when that exception has been raised, from an overflow otherwise.
[[noreturn]] static void stop_on_non_finite(bool is_nan) {
  if (is_nan) stop_on_fault(fault::invalid);
  stop_on_fault(std::fetestexcept(FE_DIVBYZERO) != 0 ? fault::divide_by_zero : fault::overflow);
}

void stop_on_fault(fault kind) {
  std::string_view code = "01";
  std::string_view reason = "invalid";
  switch (kind) {
    case fault::invalid:
      break;
    case fault::divide_by_zero:
      code = "03";
      reason = "divide by 0";
      break;
    case fault::overflow:
      code = "04";
      reason = "overflow";
      break;
  }
  write_to_stderr("\r\nrun-time error M61");
  write_to_stderr(code);
  write_to_stderr(": MATH\r\n- floating-point error: ");
  write_to_stderr(reason);
  write_to_stderr("\r\n");
  // The report channel is left as it is: no buffered record is written.
  std::_Exit(128 + static_cast<int>(kind));
}

float checked(float value) {
  if (!std::isfinite(value)) stop_on_non_finite(std::isnan(value));
  return value;
}

std::int32_t trip_count(extended first, extended stop, extended increment) {
  const extended quotient = ((stop - first) + increment) / increment;
  if (!std::isfinite(quotient)) stop_on_non_finite(std::isnan(quotient));
  const extended count = std::trunc(quotient);
  // A count outside the 32-bit range cannot be converted.
  if (count > extended{INT32_MAX} || count < extended{INT32_MIN}) stop_on_fault(fault::invalid);
  return static_cast<std::int32_t>(count);
}

}  // namespace recout
