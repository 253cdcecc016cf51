// --report: a program's report, written through recout to the destination
// the command line names, by the programs' own rules (a file, CON, NUL, ...),
// as the program itself writes it.
#pragma once

#include <recout/recout.hpp>

#include "command_line.hpp"

namespace study {

template <class Write>
void write_program_report(const command_line& line, Write&& write) {
  recout::start(line.tool, line.report_destination);
  write();
  recout::close_report();
}

}  // namespace study
