// Where the report goes: the name from the command line or the console
// question, and the destination that name selects.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform.hpp"

namespace recout::detail {

// Keeps the first command-line argument, if there is one, for the
// destination's name.
void keep_command_line(int argc, char** argv);

// Keeps `name` as the destination's name, as if it were the first argument.
void keep_destination_name(std::string_view name);

// Where a destination name sends the report.
// system_device: a device the Windows system reserves beyond the channel's
// own names (COM2 to COM9, LPT2 to LPT9), written as a printer or a serial
// line is, under its own name. memory: a report in memory
// (report_in_memory), which no name selects.
enum class destination_kind { disk_file, console, error_stream, printer, discard, serial_line, system_device, memory };

struct destination {
  destination_kind kind;
  std::string name;  // as the messages show it
  std::string path;  // what is opened: the file, or the host device
};

// The destination of this run: the first argument's first 80 bytes
// without the blanks around them or, when that is empty, the answer to the
// question on the console, asked until it is not blank. Ends the run when
// the answer cannot be read or the name holds a NUL byte.
destination choose_destination();

// The device that a name selects by the part of its last path component
// before the last period, or disk_file. By the Windows rules the component
// follows a backslash too, and a drive prefix ("C:CON"), a trailing colon
// ("CON:"), trailing blanks and periods ("con.txt.") and blanks before the
// period ("con .txt") do not hide a reserved name, as they do not from the
// system.
destination_kind classify_destination(std::string_view name,
                                      platform::name_rules rules = platform::host_name_rules);

// The first `limit` bytes of `text`. Where the cut falls inside a character
// of a text that is valid UTF-8 (up to a sequence that `text` itself ends
// in the middle of), that character is left out whole; any other text is
// cut at the byte.
std::string_view cut_name(std::string_view text, std::size_t limit);

// The name a command-line argument gives: its first 80 bytes (cut as
// cut_name cuts) without the blanks around them; empty when it gives none.
std::string_view name_from_argument(std::string_view argument);

// The answer a line typed on the console gives: `kept`, the line's first
// bytes without its LF, is the whole line when `whole`; a CR that ends a
// whole line is dropped, the rest is cut to 79 bytes as cut_name cuts and
// loses the blanks around it. Empty when the question must be asked again.
std::string_view typed_answer(std::string_view kept, bool whole);

// `name` without leading and trailing blanks (tabs stay).
std::string_view trim_blanks(std::string_view name);

}  // namespace recout::detail
