// The report channel, unit 1: unconnected until the first record, connected
// to one destination, then closed.
#pragma once

#include <string_view>

namespace recout::detail {

// Sends one record (control column included) to the report channel,
// connecting the channel first when this is the run's first record. A
// record after the channel was closed ends the run.
void send_record(std::string_view record);

}  // namespace recout::detail
