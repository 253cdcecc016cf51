#include "command_line.hpp"

#include <recout/printable.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace study {

void refuse(const std::string& tool, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", tool.c_str(), message.c_str());
  std::exit(2);
}

long long whole_number(const std::string& text) {
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoll(text);
}

double positive_number(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos) return 0;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  if (*end != '\0' || errno != 0 || !std::isfinite(value) || value <= 0) return 0;
  return value;
}

command_line read_command_line(int argc, char** argv, const std::string& list_option, const std::string& usage) {
#if defined(_WIN32)
  // The same bytes as everywhere: no CR added before a line end.
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
#endif
  const std::string tool = std::filesystem::path(argc > 0 ? argv[0] : "study").stem().string();
  auto show_usage = [&] {
    std::fputs(usage.c_str(), stderr);
    std::exit(2);
  };
  command_line line;
  bool have_program = false;
  for (int k = 1; k < argc; ++k) {
    const std::string word = argv[k];
    if (word == "--csv") {
      line.csv = true;
    } else if (word == list_option) {
      if (k + 1 == argc) refuse(tool, list_option + " needs a list");
      const std::string list = argv[++k];
      line.list_given = true;
      line.list.clear();
      std::size_t at = 0;
      while (true) {
        const std::size_t comma = list.find(',', at);
        const std::string item = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        if (!item.empty()) line.list.push_back(item);
        if (comma == std::string::npos) break;
        at = comma + 1;
      }
      if (line.list.empty()) refuse(tool, "the list of " + list_option + " is empty");
    } else if (!word.empty() && word[0] == '-') {
      show_usage();
    } else if (!have_program) {
      const long long n = whole_number(word);
      if (n < 1 || n > 4) refuse(tool, "N must be 1, 2, 3 or 4, not \"" + recout::printable(word) + "\"");
      line.program = static_cast<int>(n);
      have_program = true;
    } else {
      show_usage();
    }
  }
  if (!have_program) show_usage();
  return line;
}

}  // namespace study
