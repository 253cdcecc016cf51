// The two arithmetics in which the programs' skeletons (the heat programs'
// quadrature, the transient programs' scheme) compute, chosen by the type Q
// of their quantities: recout::real, the program's own (single-precision
// quantities, one rounding per assignment), or recout::extended, the rule's
// own (the extended type throughout), in which a study shows the rule's
// error apart from the program's arithmetic.
#pragma once

#include <recout/arithmetic.hpp>

#include <type_traits>

namespace recout::support {

// True for the program's arithmetic, false for the rule's own.
template <class Q>
inline constexpr bool program_arithmetic = std::is_same_v<Q, real>;

}  // namespace recout::support

namespace support = recout::support;
