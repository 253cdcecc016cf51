// Starting a program on Windows, the one way recout-plot starts gnuplot and
// the tests start the programs.
#pragma once

#if defined(_WIN32)

#include <windows.h>

#include <string>

namespace recout::support {

// Starts `program` (its full path) with the command line `command`, the
// standard handles given (inherited), in `directory` (the current one when
// empty) and with the ANSI environment block `environment` (this process's
// when null). Names and a command line beyond ASCII are taken as UTF-8 and
// passed as wide text, as a user's command line reaches a program; bytes
// that are not UTF-8 go through the ANSI call as they are. Returns false,
// with GetLastError set, when the program cannot be started.
bool start_process(const std::string& program, const std::string& command, const std::string& directory,
                   HANDLE input, HANDLE output, HANDLE error, char* environment, DWORD flags,
                   PROCESS_INFORMATION& process);

}  // namespace recout::support

#endif

// The project's own code names these pieces support::; their symbols are
// recout's, so that no program that links the library meets them.
namespace support = recout::support;
