#include "command_line.hpp"

#include <recout/printable.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "support/number.hpp"
#include "support/streams.hpp"

namespace study {

void refuse(const std::string& tool, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", tool.c_str(), message.c_str());
  std::exit(2);
}

std::optional<long long> whole_number(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const std::size_t first = text.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  if (text.size() - first > 18) return 1'000'000'000'000'000'000LL;
  return std::stoll(text.substr(first));
}

double positive_number(const std::string& text) {
  double value = 0;
  return support::finite_number(text, value) && value > 0 ? value : 0;
}

command_line read_command_line(int argc, char** argv, const std::string& list_option, const std::string& usage) {
  // The same bytes as everywhere: no CR added before a line end.
  support::binary_standard_streams();
  command_line line;
  line.tool = std::filesystem::path(argc > 0 ? argv[0] : "study").stem().string();
  auto show_usage = [&] {
    std::fputs(usage.c_str(), stderr);
    std::exit(2);
  };
  bool have_program = false;
  for (int k = 1; k < argc; ++k) {
    const std::string word = argv[k];
    if (word == "--help") {
      std::fputs(usage.c_str(), stdout);
      std::exit(finish_output(line));
    } else if (word == "--csv") {
      line.csv = true;
    } else if (word == list_option) {
      if (k + 1 == argc) refuse(line.tool, list_option + " needs a list");
      const std::string list = argv[++k];
      if (list.empty()) refuse(line.tool, "the list of " + list_option + " is empty");
      line.list_given = true;
      line.list.clear();
      std::size_t at = 0;
      while (true) {
        const std::size_t comma = list.find(',', at);
        const std::string item = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        if (item.empty()) {
          refuse(line.tool, "the list of " + list_option + " has an empty item: \"" + recout::printable(list) + "\"");
        }
        line.list.push_back(item);
        if (comma == std::string::npos) break;
        at = comma + 1;
      }
    } else if (!word.empty() && word[0] == '-') {
      show_usage();
    } else if (!have_program) {
      const std::optional<long long> n = whole_number(word);
      if (!n || *n < 1 || *n > 4) refuse(line.tool, "N must be 1, 2, 3 or 4, not \"" + recout::printable(word) + "\"");
      line.program = static_cast<int>(*n);
      have_program = true;
    } else {
      show_usage();
    }
  }
  if (!have_program) show_usage();
  return line;
}

int finish_output(const command_line& line) {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  const int error = errno;
  std::fprintf(stderr, "%s: standard output: write failed: %s\n", line.tool.c_str(),
               error != 0 ? std::strerror(error) : "an earlier write failed");
  return 1;
}

}  // namespace study
