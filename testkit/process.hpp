// Runs a program as a user would: arguments, a working directory, text
// typed on standard input, and everything it writes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testkit {

// True where the tests can use a POSIX shell, LD_PRELOAD and Linux devices
// (/dev/full, FIFOs, mount namespaces); the tests that need them skip
// elsewhere, with TESTKIT_NEEDS_POSIX().
#if defined(_WIN32)
inline constexpr bool posix_host = false;
#else
inline constexpr bool posix_host = true;
#endif

#define TESTKIT_NEEDS_POSIX() \
  if (!testkit::posix_host) GTEST_SKIP() << "needs a POSIX shell, LD_PRELOAD or Linux devices"

struct outcome {
  std::string out;  // standard output, byte for byte
  std::string err;  // standard error, byte for byte
  int status;       // the exit status, or 128 + the signal that ended it
};

// Runs `program` with `arguments` in `directory` (the current one when
// empty), with `input` as its whole standard input. The program starts with
// the default action for SIGPIPE, whatever the test process does with it.
outcome run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
            const std::string& input = {}, const std::filesystem::path& directory = {});

// The same with NAME=VALUE settings added to the program's environment.
outcome run_with_environment(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& settings, const std::string& input = {},
                             const std::filesystem::path& directory = {});

// The settings that preload the fault shim (fault_shim.cpp) into a program,
// followed by `plan`: FAULT_CALL=..., FAULT_ERRNO=... and so on.
std::vector<std::string> with_fault(const std::vector<std::string>& plan);

// A test name made of a text: letters and digits stay, anything else
// becomes an underscore.
std::string test_name(const std::string& text);

// A test name for a program: its file name without directory or
// extension (transient1, not transient1.exe).
std::string program_name(const std::filesystem::path& program);

// A test name for a single-precision value: its shortest decimal, with "m"
// for a minus sign and "p" for the period (-2.25 is m2p25, 1e-45 is 1em45).
std::string value_name(float value);

// The pieces of `text` between the separators, as std::getline gives them:
// no piece after a last separator.
std::vector<std::string> split(const std::string& text, char separator);

// The path that a name in UTF-8 names, on every system (a std::string
// would be taken in the ANSI code page on Windows).
std::filesystem::path utf8_path(const std::string& name);

// The whole contents of a file.
std::string read_file(const std::filesystem::path& path);

// The records of a report stream whose records each end in CR LF. Throws
// std::runtime_error when the bytes do not end in CR LF.
std::vector<std::string> split_records(const std::string& bytes);

// A fresh empty directory, removed when the object goes away.
class scratch_directory {
 public:
  scratch_directory();
  ~scratch_directory();
  scratch_directory(const scratch_directory&) = delete;
  scratch_directory& operator=(const scratch_directory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace testkit
