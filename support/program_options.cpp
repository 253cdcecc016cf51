/*
 * Builds the whole answer as one string, then hands it to write_all on the descriptor itself, past
 * any stdio buffer, so that a failed write is known in time to become the exit status.
 */
#include "support/program_options.hpp"

#include <cstdio>
#include <cstring>
#include <string>

#include "support/manual.hpp"
#include "support/streams.hpp"
#include "support/version.hpp"

namespace recout::support {

std::optional<int> answer_program_option(int argc, char** argv, std::string_view program) {
  // argc counts the program's name, so 2 means one argument; at 1, argv[1] is null and no
  // string_view could be made from it.
  if (argc != 2) return std::nullopt;
  const std::string_view option = argv[1];
  const std::string name(program);
  std::string text;
  if (option == "--help") {
    text = "usage: " + name + " [DESTINATION]\n       " + name + " --help | --version\n" +
           "Writes " + name + "'s report to DESTINATION: a file, or a device by its reserved name (CON, NUL, PRN\n"
           "and the others of " + manual_of(name) + "). Without DESTINATION it asks for one on the console.\n"
           "A report named --help or --version is written as ./--help or ./--version.\n";
  } else if (option == "--version") {
    text = name + " " + version + "\n";
  } else {
    return std::nullopt;
  }
  binary_standard_streams();
  if (const int error = write_all(1, text); error != 0) {
    const std::string message = name + ": standard output: write failed: " + std::strerror(error) + "\n";
    // The result is dropped: status 1 tells of the failure even where this message is lost.
    write_all(2, message);
    return 1;
  }
  return 0;
}

}  // namespace recout::support
