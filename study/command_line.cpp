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
#include "support/version.hpp"

namespace study {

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

command_line parse_command_line(std::span<const std::string> arguments, const std::string& list_option) {
  command_line line;
  bool have_program = false;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string& word = arguments[k];
    if (word == "--help") {
      line.help = true;
      return line;
    } else if (word == "--version") {
      line.version = true;
      return line;
    } else if (word == "--csv") {
      line.csv = true;
    } else if (word == list_option) {
      if (k + 1 == arguments.size()) throw refused(list_option + " needs a list");
      const std::string& list = arguments[++k];
      if (list.empty()) throw refused("the list of " + list_option + " is empty");
      line.list_given = true;
      line.list.clear();
      std::size_t at = 0;
      while (true) {
        const std::size_t comma = list.find(',', at);
        std::string item = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        if (item.empty()) {
          throw refused("the list of " + list_option + " has an empty item: \"" + recout::printable(list) + "\"");
        }
        line.list.push_back(std::move(item));
        if (comma == std::string::npos) break;
        at = comma + 1;
      }
    } else if (!word.empty() && word[0] == '-') {
      throw wrong_usage();
    } else if (!have_program) {
      const std::optional<long long> n = whole_number(word);
      if (!n || *n < 1 || *n > 4) throw refused("N must be 1, 2, 3 or 4, not \"" + recout::printable(word) + "\"");
      line.program = static_cast<int>(*n);
      have_program = true;
    } else {
      throw wrong_usage();
    }
  }
  if (!have_program) throw wrong_usage();
  return line;
}

namespace {

// Writes out standard output: 0, or 1 after one line on standard error
// naming the failure.
int finish_output(const std::string& tool) {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  const int error = errno;
  std::fprintf(stderr, "%s: standard output: write failed: %s\n", tool.c_str(),
               error != 0 ? std::strerror(error) : "an earlier write failed");
  return 1;
}

}  // namespace

int run_tool(int argc, char** argv, const std::string& list_option, const std::string& usage,
             const std::function<void(const command_line&)>& study) {
  // The same bytes as everywhere: no CR added before a line end.
  support::binary_standard_streams();
  const std::string tool = std::filesystem::path(argc > 0 ? argv[0] : "study").stem().string();
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  try {
    command_line line = parse_command_line(arguments, list_option);
    line.tool = tool;
    if (line.help) {
      std::fputs(usage.c_str(), stdout);
    } else if (line.version) {
      std::printf("%s %s\n", tool.c_str(), support::version);
    } else {
      study(line);
    }
  } catch (const wrong_usage&) {
    std::fputs(usage.c_str(), stderr);
    return 2;
  } catch (const refused& r) {
    std::fprintf(stderr, "%s: %s\n", tool.c_str(), r.what());
    return 2;
  }
  return finish_output(tool);
}

}  // namespace study
