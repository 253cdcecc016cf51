// What recout-plot needs from the operating system: files read and written
// with every error reported, unique work names, and gnuplot run without a
// shell. Errors are errno's numbers; a function returning a descriptor
// returns the negated error number instead when it fails.
#pragma once

#include <string>
#include <string_view>

#include "support/streams.hpp"

namespace plot::system {

using support::write_all;  // 0 or the error; a write that takes nothing is ENOSPC

inline constexpr int standard_output = 1;
inline constexpr int standard_error = 2;

int open_for_reading(const std::string& path);

// Reads up to `size` bytes: their count, 0 at the end, or -error.
long read_some(int fd, char* buffer, std::size_t size);

// Creates or truncates `path` for writing.
int create_file(const std::string& path);

// Creates a new file from `pattern`, whose last six characters are
// XXXXXX and are replaced to make the name unique.
int create_unique_file(std::string& pattern);

// Makes what was written durable, gives the file the permissions a new
// file gets here, and closes it: 0 or the error.
int finish_file(int fd);

int close_file(int fd);

// Makes a new directory from `pattern` as create_unique_file does: 0 or the
// error.
int make_unique_directory(std::string& pattern);

// Renames `from` to `to`, replacing a file of that name: 0 or the error.
int replace_file(const std::string& from, const std::string& to);

// The full path of `name` in a directory of PATH, or empty.
std::string find_program(std::string_view name);

// How a program ended: killed by a signal (on Windows, ended by an
// exception), or with its exit status.
struct program_end {
  bool killed = false;
  int code = 0;
};

// How a program that was killed ended, after its name: "was killed by
// signal 11", or on Windows "crashed with exception 0xC0000005".
std::string how_it_crashed(const program_end& end);

// Runs `program` with the one argument `argument` in `directory`, its input
// empty and its output and errors into the file `log` there, and waits for
// it. When the user interrupts (SIGINT, SIGTERM, SIGHUP, each unless it was
// ignored when this process started, as under nohup), the program is
// stopped, `interrupted` is called, and this process ends with the signal.
// The program's end is seen whatever SIGCHLD's disposition was. Returns 0,
// or the error that kept the program from starting or from being waited
// for.
int run(const std::string& program, const std::string& argument, const std::string& directory,
        const std::string& log, void (*interrupted)(), program_end& end);

}  // namespace plot::system
