// The little the library needs from the operating system, in one place:
// opening a destination for writing, writing all of a buffer, making it
// durable, closing it, and reading the typed answer one byte at a time.
// Every function reports a failure as an error number (errno's values) and
// never stops the program itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

namespace recout::detail::platform {

using handle = int;

handle standard_input();
handle standard_output();
handle standard_error();

// Makes the standard streams pass bytes unchanged, as the report needs, and
// gives the null device to a standard descriptor that was closed, so that
// nothing the library opens takes its place.
void prepare_standard_streams();

// True for a standard descriptor that prepare_standard_streams found closed:
// a report there is a write to a closed descriptor.
bool closed_at_start(handle standard);

struct opened {
  handle file = -1;
  int error = 0;         // 0 when `file` is open
  bool regular = false;  // a regular disk file, not a device, pipe or terminal
};

// Opens `path` for writing. With `create`, a missing file is created and an
// existing one cut to length zero; without it, the path must exist (a device)
// and nothing is truncated.
opened open_for_writing(const std::string& path, bool create);

// Writes all of `bytes`, retrying after interruptions; returns 0 or the error
// number. A write that takes no byte is reported as ENOSPC: the destination
// accepts nothing more.
int write_all(handle file, std::string_view bytes);

// How many bytes the writes to `file` have written since it was opened:
// its position, or -1 where it has none (a pipe, a terminal).
std::int64_t position(handle file);

// Makes what was written durable; returns 0 or the error number. Where the
// destination cannot be synchronised (a pipe, a terminal, a device that is
// not a regular file) there is nothing to make durable and 0 is returned.
int sync(handle file, bool regular);

// Cuts the regular file `file` to its first `size` bytes; returns 0 or the
// error number.
int truncate(handle file, std::uint64_t size);

// Closes `file`; returns 0 or the error number.
int close(handle file);

// Reads one byte: returns 1 with the byte, 0 at the end of the input, or the
// negated error number. Interruptions are retried.
int read_byte(handle file, char& byte);

// The system's text for an error number.
std::string reason(int error);

// True for a character that separates the components of a path.
bool is_path_separator(char c);

// The first command-line argument as the user wrote it: argv[1], or on
// Windows the wide command line's, in UTF-8 (the ANSI argv loses what its
// code page cannot hold).
std::string first_argument(int argc, char** argv);

// A name typed on standard input, in the form the file calls take: as it
// stands, or on Windows converted to UTF-8 from the console's input code
// page (the OEM code page when standard input is not a console).
std::string typed_name(std::string_view bytes);

// How the system tells a device's name from a file's.
enum class name_rules {
  posix,   // the last component as it stands
  windows  // also through a drive prefix, a trailing colon, and trailing blanks and periods
};
extern const name_rules host_name_rules;

// What the names of programs end with: "" or ".exe".
std::string_view executable_suffix();

// True while the process has a single thread, where the system tells;
// false where it does not. It turns false before a second thread starts.
bool single_threaded();

// Waiting for the channel's lock (word_lock.hpp), whose word is its owner's id: wait_while
// blocks while `word` holds `seen`, and may also return when it still does;
// wake_waiters wakes every thread waiting on `word`. The look at the word and
// the blocking are one step for wake_waiters, so a wake that comes between
// them is not lost.
using lock_word = std::atomic<std::thread::id>;
void wait_while(const lock_word& word, std::thread::id seen);
void wake_waiters(lock_word& word);

// While it lives, the signals whose handlers may end the run (exit from a
// handler of SIGINT, SIGTERM or SIGALRM) wait on this thread: exit, called
// from such a handler, runs no exit handler that has begun already, so one
// that came while the report is finished at exit would leave it cut short.
// A signal that came meanwhile arrives when it ends. The signals that the
// run raises itself (SIGPIPE, SIGABRT, a fault's) are not held off; nor
// are any where the system has no signal mask.
class held_signals {
 public:
  held_signals();
  ~held_signals();
  held_signals(const held_signals&) = delete;
  held_signals& operator=(const held_signals&) = delete;

 private:
  alignas(8) unsigned char before_[128];  // the thread's signal mask before
};

// Calls `prepare` before a fork, and `parent` and `child` after it in each
// process; nothing where the system has no fork.
void at_fork(void (*prepare)(), void (*parent)(), void (*child)());

// The host's printer and first serial line.
extern const char* const printer_path;
extern const char* const serial_path;

}  // namespace recout::detail::platform
