// The report channel, unit 1: unconnected until the first record, connected
// to one destination, then closed.
#pragma once

#include <string_view>

namespace recout::detail {

// Sends one record (control column included) to the report channel,
// connecting the channel first when this is the run's first record. A
// record after the channel was closed ends the run.
void send_record(std::string_view record);

// Once per run: gives closed standard descriptors the null device and
// makes sure the channel is finished when the program returns from main or
// calls exit, and before an uncaught exception ends it. The first record
// does it too, for a program that never called start.
void finish_at_exit();

}  // namespace recout::detail
