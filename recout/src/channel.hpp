// The report channel, unit 1: unconnected until the first record, connected
// to one destination, then closed.
#pragma once

#include <string_view>

namespace recout::detail {

// One output step: the channel is held from its first record to its last,
// so that the records of one call reach the destination together, one step
// for every other thread.
class channel_step {
 public:
  channel_step();
  ~channel_step();
  channel_step(const channel_step&) = delete;
  channel_step& operator=(const channel_step&) = delete;

  // Sends one record (control column included), connecting the channel
  // first when this is the run's first record. A record after the channel
  // was closed ends the run.
  void send(std::string_view record) const;
};

// One step of one record.
void send_record(std::string_view record);

// Once per run: gives closed standard descriptors the null device and
// makes sure the channel is finished when the program returns from main or
// calls exit, and before an uncaught exception ends it. The first record
// does it too, for a program that never called start.
void finish_at_exit();

}  // namespace recout::detail
