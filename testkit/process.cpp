// Running programs and reading their reports: what is the same on every
// platform.
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <charconv>
#include <system_error>

#include "process.hpp"

namespace testkit {

// Passes no extra settings, so the program gets the test process's own environment.
outcome run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
            const std::string& input, const std::filesystem::path& directory) {
  return run_with_environment(program, arguments, {}, input, directory);
}

// FAULT_SHIM must expand to a string literal, since it is joined to "LD_PRELOAD=" at compile time.
// Without it the plan is returned alone.
std::vector<std::string> with_fault(const std::vector<std::string>& plan) {
#if defined(FAULT_SHIM)
  // AddressSanitizer builds must not insist on being loaded first.
  std::vector<std::string> settings{"LD_PRELOAD=" FAULT_SHIM, "ASAN_OPTIONS=verify_asan_link_order=0"};
#else
  std::vector<std::string> settings;  // nothing can be preloaded here
#endif
  settings.insert(settings.end(), plan.begin(), plan.end());
  return settings;
}

std::string test_name(const std::string& text) {
  std::string name;
  for (const char c : text) {
    // Spelled out as ASCII ranges so that the locale has no say; each byte of a UTF-8 sequence
    // becomes its own underscore. Different texts can share a name: "a-b" and "a_b" both give a_b.
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    name += alnum ? c : '_';
  }
  return name.empty() ? "empty" : name;
}

std::string program_name(const std::filesystem::path& program) { return test_name(program.stem().string()); }

std::string value_name(float value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  std::string name;
  for (const char* c = text; c != end; ++c) {
    if (*c == '-') {
      name += 'm';
    } else if (*c == '.') {
      // A plus sign matches no branch and is dropped: 1e+10 becomes 1e10.
      name += 'p';
    } else if (*c != '+') {
      name += *c;
    }
  }
  return name;
}

std::filesystem::path utf8_path(const std::string& name) {
  // The char8_t string is what tells the path its encoding; the bytes are copied one for one.
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream bytes;
  // For an empty file this sets the fail bit of the string stream, yet str() still gives the empty
  // string.
  bytes << file.rdbuf();
  return bytes.str();
}

std::vector<std::string> split_records(const std::string& bytes) {
  if (bytes.size() < 2 || bytes.compare(bytes.size() - 2, 2, "\r\n") != 0) {
    throw std::runtime_error("a report stream must end in CR LF");
  }
  std::vector<std::string> records;
  std::size_t at = 0;
  while (at < bytes.size()) {
    // The check at the top guarantees a match. Without one, npos + 2 would wrap round to 1 and the
    // loop would never end. "a\r\n\r\n" gives "a" and an empty record.
    const std::size_t end = bytes.find("\r\n", at);
    records.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return records;
}

scratch_directory::~scratch_directory() {
  std::error_code ignored;
  // The overload with an error code, since a destructor must not throw when something cannot be
  // removed.
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> out;
  std::string item;
  // An empty piece in the middle is kept: "a,,b" gives three pieces, "a," gives one, and an empty
  // text gives none.
  std::istringstream in(text);
  while (std::getline(in, item, separator)) out.push_back(item);
  return out;
}

}  // namespace testkit
