// Running a program on Windows: CreateProcess with pipes for its standard
// streams, a thread feeding its input and one reading its errors.
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <thread>

#include "process.hpp"
#include "support/process_windows.hpp"

namespace testkit {
namespace {

// Call it before another Windows call can replace the last error.
[[noreturn]] void system_failure(const char* what) {
  throw std::runtime_error(std::string(what) + " failed: error " + std::to_string(GetLastError()));
}

// One argument as the C run-time's command-line parser reads it back.
std::string quoted(const std::string& argument) {
  // An empty argument needs quotes or it would vanish from the command line. Backslashes alone
  // need none, as they are special only before a quote.
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled and one more escapes the quote: one backslash and a
    // quote become three backslashes and a quote. Before any other character they stay as they
    // are.
    if (c == '"') backslashes = backslashes * 2 + 1;
    out.append(backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  // Doubled so that the last one does not escape the closing quote.
  out.append(backslashes * 2, '\\');
  return out + '"';
}

// The environment block: this process's variables with `settings` added
// or replacing them.
std::string environment_block(const std::vector<std::string>& settings) {
  std::vector<std::string> variables;
  if (char* current = GetEnvironmentStringsA()) {
    // The block is a run of strings that each end in a null character, with an empty string
    // closing it.
    for (const char* at = current; *at != '\0'; at += std::strlen(at) + 1) variables.emplace_back(at);
    FreeEnvironmentStringsA(current);
  }
  for (const std::string& setting : settings) {
    // The name keeps its equals sign, so that setting PATH= leaves PATHEXT= alone. The comparison
    // ignores case, as Windows does for variable names.
    const std::string name = setting.substr(0, setting.find('=') + 1);
    std::erase_if(variables, [&](const std::string& v) { return _strnicmp(v.c_str(), name.c_str(), name.size()) == 0; });
    variables.push_back(setting);
  }
  std::string block;
  for (const std::string& v : variables) block += v + '\0';
  // The extra null character is the empty string that ends the block.
  return block + '\0';
}

// Both ends are created inheritable, then the parent's end is taken back. A child that inherited
// the write end of its own input would never see that input end.
void make_pipe(HANDLE& read_end, HANDLE& write_end, bool child_reads) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  if (!CreatePipe(&read_end, &write_end, &inherited, 0)) system_failure("CreatePipe");
  // Only the child's end is inherited.
  SetHandleInformation(child_reads ? write_end : read_end, HANDLE_FLAG_INHERIT, 0);
}

std::string read_all(HANDLE from) {
  std::string bytes;
  char chunk[65536];
  DWORD got = 0;
  while (ReadFile(from, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  return bytes;
}

}  // namespace

// Three threads work at once: one feeds the input, one reads the errors and this one reads the
// output, so the program cannot get stuck on one full pipe while another is being served. A
// program that cannot be started gives an outcome, not an exception.
outcome run_with_environment(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& settings, const std::string& input,
                             const std::filesystem::path& directory) {
  HANDLE in_read, in_write, out_read, out_write, err_read, err_write;
  make_pipe(in_read, in_write, true);
  make_pipe(out_read, out_write, false);
  make_pipe(err_read, err_write, false);

  std::string command = quoted(program.string());
  for (const std::string& argument : arguments) command += " " + quoted(argument);
  std::string environment = environment_block(settings);
  PROCESS_INFORMATION process{};
  // Wine, starting many processes at once, now and then refuses one with an
  // internal error that a second try does not meet; any other error stands.
  bool started = false;
  // Saved right after each attempt, because the CloseHandle calls below could change the last
  // error.
  DWORD error = 0;
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    if (attempt > 0) Sleep(200);
    started = support::start_process(program.string(), command, directory.string(), in_read, out_write, err_write,
                                     environment.data(), 0, process);
    error = started ? 0 : GetLastError();
    // Also leaves after a success, where error is 0. At most five tries are made, with 800 ms of
    // waiting in all.
    if (error != ERROR_INTERNAL_ERROR) break;
  }
  // The parent's copies of the child's ends must go, or read_all would wait forever for the output
  // to end.
  CloseHandle(in_read);
  CloseHandle(out_write);
  CloseHandle(err_write);
  if (!started) {
    CloseHandle(in_write);
    CloseHandle(out_read);
    CloseHandle(err_read);
    // Status 127 is also what the POSIX side gives when the exec fails.
    return {{}, "cannot start " + program.string() + ": CreateProcess error " + std::to_string(error), 127};
  }

  // Uses input and in_write by reference, so it must be joined before this function returns. The
  // loop ends early when a write fails, for instance because the program closed its input; closing
  // the handle then marks the end of the input.
  std::thread feeder([&] {
    DWORD sent = 0;
    std::size_t at = 0;
    while (at < input.size() &&
           WriteFile(in_write, input.data() + at, static_cast<DWORD>(input.size() - at), &sent, nullptr)) {
      at += sent;
    }
    CloseHandle(in_write);
  });
  std::string errors;
  // The thread owns errors until it is joined; only then is the string moved into the result.
  std::thread error_reader([&] { errors = read_all(err_read); });
  outcome result{read_all(out_read), {}, -1};
  error_reader.join();
  feeder.join();
  result.err = std::move(errors);
  // The pipes can end before the process does, and until it has ended its exit code would read as
  // still active.
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  // Codes above the range of int turn negative: 0xC0000005 becomes -1073741819.
  result.status = static_cast<int>(code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(out_read);
  CloseHandle(err_read);
  return result;
}

scratch_directory::scratch_directory() {
  // One generator for the whole process, with the process number mixed into the seed so that test
  // processes running side by side draw different names.
  static std::mt19937 random(std::random_device{}() ^ GetCurrentProcessId());
  const std::filesystem::path root = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate = root / ("recout-test-" + std::to_string(random()));
    // False means the name is already taken, so another is drawn; other failures throw.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a scratch directory");
}

}  // namespace testkit
