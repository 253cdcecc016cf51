// How the library ends a run that a user or the machine made fail: one line
// on standard error, naming the program, unit 1 and what failed, and exit
// status 1.
#pragma once

#include <string>
#include <string_view>

namespace recout::detail {

// The name the messages begin with: the last component of the program's
// path.
void set_program_name(std::string_view path);

// `name` in double quotes, its control characters escaped (\n, \t, \x1b), so
// that a message stays one line and nothing in a name reaches the terminal
// as a control sequence.
std::string quoted(std::string_view name);

// Writes out the C streams of the program (a user's printf to a file or a
// pipe), which ending the process would discard; when `failing` is the
// standard output, whose writes are what failed, its buffer is dropped
// instead where the C library allows it, and kept unwritten elsewhere.
void write_out_c_streams(int failing = -1);

// "PROGRAM: unit 1" followed by `what`, on one line, then exit status 1, the
// C streams written out first.
[[noreturn]] void fail(std::string_view what, int failing = -1);

// The same from a signal handler, or wherever the C streams may be halfway
// through a call: the line is written in one write, nothing is allocated,
// and the C streams are left as they are.
[[noreturn]] void fail_at_once(std::string_view what);

// "PROGRAM: unit 1 "DESTINATION": OPERATION: REASON", then exit status 1.
// `failing` is the handle whose operation failed, if any.
[[noreturn]] void fail_on(std::string_view destination, std::string_view operation, int error, int failing = -1);

// "PROGRAM: unit 1 "DESTINATION": PROBLEM", then exit status 1.
[[noreturn]] void fail_about(std::string_view destination, std::string_view problem);

}  // namespace recout::detail
