// Expected records spelled out the way a report lays them out.
#pragma once

#include <string>
#include <vector>

namespace testkit {

// A free-form record of reals, given as their rendered texts: the control
// blank, the first right-justified in 15 columns, each later one in 16.
std::string free_form_row(const std::vector<std::string>& texts);

// What a device shows of the records that a disk file holds: each record
// without its control column, CR LF between them and at the end.
std::string as_device(const std::vector<std::string>& records);

}  // namespace testkit
