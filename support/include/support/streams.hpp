// What every program of the project does with its standard descriptors and
// its files: pass bytes unchanged and write them whole.
#pragma once

#include <string_view>

namespace recout::support {

// Makes standard input, output and error pass bytes unchanged: on Windows
// no CR is added before a LF on the way out and none removed on the way in;
// elsewhere there is nothing to do.
void binary_standard_streams();

// Writes all of `bytes` to the descriptor `fd`, through short writes and
// interruptions: 0, or the error number of the write that failed. A write
// that takes nothing counts as ENOSPC.
int write_all(int fd, std::string_view bytes);

}  // namespace recout::support

// The project's own code names these pieces support::; their symbols are
// recout's, so that no program that links the library meets them.
namespace support = recout::support;
