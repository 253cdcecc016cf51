// Where a command's manual page is, as its --help names it: `man NAME`
// where man reads the pages, and on Windows the page as text in the man
// folder beside bin, where the zip puts it.
#pragma once

#include <string>
#include <string_view>

namespace recout::support {

inline std::string manual_of(std::string_view command) {
#if defined(_WIN32)
  return "man\\" + std::string(command) + ".txt";
#else
  return "man " + std::string(command);
#endif
}

}  // namespace recout::support

namespace support = recout::support;
