// Expected records spelled out the way a report lays them out.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testkit {

// The question a program asks on standard output when it has no
// destination, byte for byte.
inline const std::string destination_question =
    "File name missing or blank - please enter file name\r\nUNIT 1? ";

// Runs `program` with a file name as its argument and returns the records of
// the file it wrote. Throws std::runtime_error when the run does not end with
// status 0 or writes anything to standard output or standard error.
std::vector<std::string> report_in_file(const std::filesystem::path& program);

// A free-form record of reals, given as their rendered texts: the control
// blank, the first right-justified in 15 columns, each later one in 16.
std::string free_form_row(const std::vector<std::string>& texts);

// What a device shows of the records that a disk file holds: each record
// without its control column, CR LF between them and at the end.
std::string as_device(const std::vector<std::string>& records);

}  // namespace testkit
