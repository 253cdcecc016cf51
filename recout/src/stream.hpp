// The byte stream of an open report channel: a disk file's buffer, and the
// framing by which a device's control column selects what precedes a record.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "destination.hpp"
#include "platform.hpp"

namespace recout::detail {

// What a device receives before a record whose control column is
// `control`: nothing before the first record, CR LF before the others; "0"
// adds an empty line, "1" starts a new page, "+" returns to the start of the
// line. Any byte other than these acts like the blank.
std::string_view device_prefix(char control, bool line_open);

// What a device receives for a record, control column included: its
// prefix, then the record from column 2, in `out`, which is replaced. An
// empty record counts as blank.
void device_bytes(std::string& out, std::string_view record, bool line_open);

class report_stream {
 public:
  // Opens the destination; ends the run when it cannot be opened.
  void open(const destination& where);

  // Sends one record, control column included: a disk file stores it with
  // CR LF; a device gets the record's prefix and the record from column 2.
  void send(std::string_view record);

  // Writes out what is buffered, makes a disk file durable and closes it; a
  // device that received a record gets a final CR LF. Ends the run when
  // anything fails.
  void close();

 private:
  void store(std::string_view bytes);
  void flush();
  void to_device(std::string_view bytes);

  static constexpr std::size_t file_buffer_size = 1024;

  destination_kind kind_ = destination_kind::discard;
  std::string name_;
  platform::handle file_ = -1;
  bool owns_file_ = false;
  bool regular_ = false;
  bool line_open_ = false;
  std::array<char, file_buffer_size> buffer_{};
  std::size_t used_ = 0;
  std::string device_record_;  // room for any record once opened
};

}  // namespace recout::detail
