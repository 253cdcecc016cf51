// The report channel, unit 1: its connection and its byte stream.
#pragma once

#include <string>
#include <string_view>

namespace recout::detail {

// Sends one record (control column included) to the report channel,
// connecting the channel first when this is the run's first record.
void send_record(std::string_view record);

// Where a destination name sends the report.
enum class destination_kind { disk_file, console, error_stream, printer, discard, serial_line };

// The device that a name selects by the part before its last period, or
// disk_file.
destination_kind classify_destination(std::string_view name);

// `name` without leading and trailing blanks (tabs stay).
std::string_view trim_blanks(std::string_view name);

}  // namespace recout::detail
