// Names on POSIX systems are bytes: nothing to convert.
#include "support/names.hpp"

namespace recout::support {

std::vector<std::string> arguments(int argc, char** argv) {
  std::vector<std::string> result;
  for (int k = 1; k < argc && argv[k] != nullptr; ++k) result.emplace_back(argv[k]);
  return result;
}

std::filesystem::path path_of(std::string_view name) { return std::filesystem::path(name); }

std::string name_of(const std::filesystem::path& path) { return path.native(); }

}  // namespace recout::support
