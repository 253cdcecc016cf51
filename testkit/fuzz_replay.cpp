// Replays fuzz inputs in a build without libFuzzer: every file named on the
// command line and every file of every directory named, in name order, each
// handed once to the fuzz target. A target that finds a fault aborts, so a
// replay either runs every input or fails on the one that shows the fault.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputs_of(const fs::path& named) {
  if (!fs::is_directory(named)) return {named};
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(named)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t replayed = 0;
  for (int k = 1; k < argc; ++k) {
    std::error_code error;
    if (!fs::exists(argv[k], error)) {
      std::fprintf(stderr, "%s: no such file or directory\n", argv[k]);
      return 1;
    }
    for (const fs::path& file : inputs_of(argv[k])) {
      std::ifstream in(file, std::ios::binary);
      // Exactly the input's bytes, so that a sanitizer sees any read past
      // them.
      const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!in.eof() && in.fail()) {
        std::fprintf(stderr, "%s: cannot be read\n", file.string().c_str());
        return 1;
      }
      std::printf("%s\n", file.filename().string().c_str());
      std::fflush(stdout);
      LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
      ++replayed;
    }
  }
  std::printf("%zu inputs replayed\n", replayed);
  return replayed == 0 ? 1 : 0;
}
