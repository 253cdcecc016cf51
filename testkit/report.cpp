/*
 * Fetches the records of a program's report and builds expected text in the same layouts. Tests
 * can run a program into a scratch file, then compare its records with composed rows or turn them
 * into what a device shows.
 */
#include "report.hpp"

#include <stdexcept>

#include "process.hpp"

namespace testkit {

std::vector<std::string> report_in_file(const std::filesystem::path& program) {
  scratch_directory dir;
  const outcome result = run(program, {"report.txt"}, "", dir.path());
  if (result.status != 0 || !result.out.empty() || !result.err.empty()) {
    throw std::runtime_error(program.string() + " report.txt: status " + std::to_string(result.status) +
                             ", output \"" + result.out + "\", errors \"" + result.err + "\"");
  }
  // The records are copies, so they outlive the scratch directory removed on return.
  return split_records(read_file(dir / "report.txt"));
}

std::string free_form_row(const std::vector<std::string>& texts) {
  std::string row = " ";
  std::size_t width = 15;
  for (const std::string& text : texts) {
    // A text must not be longer than its column, because the unsigned subtraction would wrap.
    // "1.5" gets 12 blanks in the first column and 13 in a later one.
    row += std::string(width - text.size(), ' ') + text;
    width = 16;
  }
  return row;
}

std::string as_device(const std::vector<std::string>& records) {
  std::string bytes;
  for (std::size_t k = 0; k < records.size(); ++k) {
    if (k > 0) bytes += "\r\n";
    // Each record needs at least its control character, as substr throws on an empty one.
    bytes += records[k].substr(1);
  }
  return bytes + "\r\n";
}

}  // namespace testkit
