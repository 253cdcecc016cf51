// What every program of the project does with its standard descriptors and
// its files: pass bytes unchanged and write them whole; and how the tools
// write their text for a person.
#pragma once

#include <cstdio>
#include <string_view>

#if defined(__MINGW32__)
#define RECOUT_SUPPORT_PRINTF(f, a) __attribute__((format(__MINGW_PRINTF_FORMAT, f, a)))
#elif defined(__GNUC__)
#define RECOUT_SUPPORT_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define RECOUT_SUPPORT_PRINTF(f, a)
#endif

namespace recout::support {

// Makes standard input, output and error pass bytes unchanged: on Windows
// no CR is added before a LF on the way out and none removed on the way in;
// elsewhere there is nothing to do.
void binary_standard_streams();

// Writes all of `bytes` to the descriptor `fd`, through short writes and
// interruptions: 0, or the error number of the write that failed. A write
// that takes nothing counts as ENOSPC.
int write_all(int fd, std::string_view bytes);

// The tools' text for a person (their tables, verdicts, usage and
// messages), in UTF-8. Where the descriptor or the stream is a Windows
// console it is written as wide text, so that λ, ², °, Cyrillic and every
// other character show as they are whatever the console's code page (a
// character cut between two writes waits for its end; bytes that are not
// UTF-8 show as U+FFFD); should the console refuse wide text, the bytes go
// as they are. Anywhere else (a file, a pipe, every other system) the bytes
// are written as they are. The programs' reports, code page 866 bytes for
// a device, never go this way.
//
// write_text: 0 or the error number, as write_all. put_text and
// print_text (printf's format): as fputs and fprintf, the stream's error
// flag set by a write that failed; a console gets what came before through
// the stream first.
int write_text(int fd, std::string_view text);
int put_text(std::FILE* stream, std::string_view text);
int print_text(std::FILE* stream, const char* format, ...) RECOUT_SUPPORT_PRINTF(2, 3);

}  // namespace recout::support

// The project's own code names these pieces support::; their symbols are
// recout's, so that no program that links the library meets them.
namespace support = recout::support;
