// The byte stream of an open report channel: a disk file's buffer, and the
// framing by which a device's control column selects what precedes a record.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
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

// A disk file receives whole records only. Its records and their CR LF are
// collected in a buffer of 1024 bytes, which is written when it is full and
// at the close, and emptied only once its write has succeeded; a record
// that does not fit what is left fills the buffer and goes on in the next.
// A write that fails (a full disk) leaves the file cut back to the end of
// the last whole record it holds.
// The stream knows at every instruction where the last whole record ends
// and which record is being stored in pieces, so that a close that comes
// in the middle of a record, from a signal handler's exit on the thread
// that stores it, writes the file up to the end of the last whole record:
// or, where a part of the record being stored was written already, up to
// the end of that record, whose bytes are all at hand.
class report_stream {
 public:
  // Opens the destination; ends the run when it cannot be opened.
  void open(const destination& where);

  // Opens a report in memory: the records and their CR LF are kept as a
  // disk file would receive them, for take_memory.
  void open_in_memory();

  // Sends one record, control column included: a disk file stores it with
  // CR LF; a device gets the record's prefix and the record from column 2.
  void send(std::string_view record);

  // Writes out the whole records not yet written, makes a disk file durable
  // and closes it; a device that received a record gets a final CR LF. Ends
  // the run when anything fails. A second call does nothing, unless it
  // comes from a signal handler's exit while the first was under way: it
  // then finishes the first one's work.
  void close();

  // The child's copy after fork: forgets the destination, writing and
  // closing nothing (what is buffered is the parent's to write).
  void abandon();

  // The bytes of a report in memory, taken out of the stream.
  std::string take_memory();

 private:
  void store_in_pieces(std::string_view record);
  void put(std::string_view bytes);
  void flush();
  void write_out();
  void write_or_fail(std::string_view bytes);
  void to_device(std::string_view bytes);

  static constexpr std::size_t file_buffer_size = 1024;

  destination_kind kind_ = destination_kind::discard;
  std::string name_;
  platform::handle file_ = -1;
  bool regular_ = false;
  std::atomic<bool> open_{false};
  std::atomic<bool> owns_file_{false};
  std::atomic<bool> line_open_{false};

  // A disk file's buffer and its place in the file, as offsets from the
  // file's start: the buffer holds the bytes from base_ to end_, and whole_
  // is the end of the last whole record stored (at most end_). While a
  // record is stored in pieces, flight_size_ is its size with its CR LF
  // (otherwise 0), flight_ its bytes and flight_start_ its offset. Each is
  // changed by one store, in an order that keeps them true together.
  std::array<char, file_buffer_size> buffer_{};
  std::atomic<std::uint64_t> base_{0};
  std::atomic<std::uint64_t> end_{0};
  std::atomic<std::uint64_t> whole_{0};
  std::atomic<std::uint64_t> written_whole_{0};  // the last whole record's end that the file holds
  const char* flight_ = nullptr;
  std::uint64_t flight_start_ = 0;
  std::atomic<std::size_t> flight_size_{0};

  std::string device_record_;  // room for any record once opened
  std::string memory_;         // a report in memory
};

}  // namespace recout::detail
