// The texts of the transient reports, in code page 866: their headings and
// the labels of transient2's two tables.
#pragma once

#include <recout/cp866.hpp>

namespace transient::texts {

// The heading of the tables of time, current and voltage (transient1 and
// transient3).
inline constexpr auto time_current_voltage = recout::cp866("              t            I(t)             U(t)");

// transient2: a label for each interval, and the tabbed column heading.
inline constexpr auto source_on_label = recout::cp866("\t\t0<t<t1 ");
inline constexpr auto source_off_label = recout::cp866("\t\tt1<t<t2");
inline constexpr auto tabbed_heading = recout::cp866("\tt\t\tI\t\tU");

// transient4: the heading as three texts of one record.
inline constexpr auto voltage_heading_t = recout::cp866("        t        ");
inline constexpr auto voltage_heading_i = recout::cp866("        I        ");
inline constexpr auto voltage_heading_u = recout::cp866("         U");

}  // namespace transient::texts
