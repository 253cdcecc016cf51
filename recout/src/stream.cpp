#include "stream.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "failure.hpp"
#include "recout/recout.hpp"

namespace recout::detail {

namespace {

// What "1" sends: the longest prefix.
constexpr std::size_t longest_prefix = 6;

constexpr auto relaxed = std::memory_order_relaxed;

// The bytes stored so far reach a signal handler on this thread before the
// offsets that count them, and the handler reads the offsets before them.
void publish() { std::atomic_signal_fence(std::memory_order_release); }
void look() { std::atomic_signal_fence(std::memory_order_acquire); }

}  // namespace

std::string_view device_prefix(char control, bool line_open) {
  switch (control) {
    case '0':
      return line_open ? "\r\n\r\n" : "\r\n";
    case '1':
      return "\r\n\f\b \r";
    case '+':
      return "\r";
    default:
      return line_open ? "\r\n" : "";
  }
}

void device_bytes(std::string& out, std::string_view record, bool line_open) {
  out.assign(device_prefix(record.empty() ? ' ' : record.front(), line_open));
  if (!record.empty()) out.append(record.substr(1));
}

void report_stream::open(const destination& where) {
  kind_ = where.kind;
  name_ = where.name;
  regular_ = false;
  line_open_.store(false, relaxed);
  base_.store(0, relaxed);
  end_.store(0, relaxed);
  whole_.store(0, relaxed);
  written_whole_.store(0, relaxed);
  flight_size_.store(0, relaxed);
  // A record to a device is framed here: no record allocates once open.
  if (kind_ != destination_kind::disk_file) device_record_.reserve(max_record_length + longest_prefix);
  switch (kind_) {
    case destination_kind::console:
    case destination_kind::error_stream:
      file_ = kind_ == destination_kind::console ? platform::standard_output() : platform::standard_error();
      // A console closed when the run started has the null device in its
      // place: the report would vanish without a word.
      if (platform::closed_at_start(file_)) fail_on(name_, "write failed", EBADF, file_);
      open_.store(true, relaxed);
      return;
    case destination_kind::discard:
    case destination_kind::memory:
      open_.store(true, relaxed);
      return;
    case destination_kind::disk_file:
    case destination_kind::printer:
    case destination_kind::serial_line:
    case destination_kind::system_device:
      break;
  }
  // A disk file is created or cut to zero length; a host device must exist
  // and is neither created nor truncated.
  const platform::opened opened = platform::open_for_writing(where.path, kind_ == destination_kind::disk_file);
  if (opened.error != 0) fail_on(name_, "cannot open for writing", opened.error);
  file_ = opened.file;
  regular_ = opened.regular;
  owns_file_.store(true, relaxed);
  publish();
  open_.store(true, relaxed);
}

void report_stream::open_in_memory() {
  memory_.clear();
  open({destination_kind::memory, "memory", ""});
}

void report_stream::send(std::string_view record) {
  if (kind_ == destination_kind::disk_file) {
    const std::uint64_t end = end_.load(relaxed);
    const auto used = static_cast<std::size_t>(end - base_.load(relaxed));
    const std::size_t size = record.size() + 2;
    if (size <= file_buffer_size - used) {
      // The usual case: the record and its line end fit what is left.
      char* at = buffer_.data() + used;
      std::memcpy(at, record.data(), record.size());
      at[record.size()] = '\r';
      at[record.size() + 1] = '\n';
      publish();
      end_.store(end + size, relaxed);
      whole_.store(end + size, relaxed);
      if (used + size == file_buffer_size) flush();
      return;
    }
    store_in_pieces(record);
    return;
  }
  if (kind_ == destination_kind::memory) {
    memory_.append(record);
    memory_.append("\r\n");
    return;
  }
  device_bytes(device_record_, record, line_open_.load(relaxed));
  line_open_.store(true, relaxed);
  to_device(device_record_);
}

// A record that fills the buffer and goes on in the next: it is known as
// the record in flight until its CR LF is stored.
void report_stream::store_in_pieces(std::string_view record) {
  flight_ = record.data();
  flight_start_ = end_.load(relaxed);
  publish();
  flight_size_.store(record.size() + 2, relaxed);
  put(record);
  put("\r\n");
  whole_.store(end_.load(relaxed), relaxed);
  publish();
  flight_size_.store(0, relaxed);
}

void report_stream::put(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::uint64_t end = end_.load(relaxed);
    const auto used = static_cast<std::size_t>(end - base_.load(relaxed));
    const std::size_t take = std::min(bytes.size(), file_buffer_size - used);
    std::memcpy(buffer_.data() + used, bytes.data(), take);
    publish();
    end_.store(end + take, relaxed);
    bytes.remove_prefix(take);
    if (used + take == file_buffer_size) flush();
  }
}

// The buffer is emptied only once its bytes are written.
void report_stream::flush() {
  const std::uint64_t base = base_.load(relaxed);
  const std::uint64_t end = end_.load(relaxed);
  write_or_fail(std::string_view(buffer_.data(), static_cast<std::size_t>(end - base)));
  // Every record stored so far ends within what the file now holds.
  written_whole_.store(whole_.load(relaxed), relaxed);
  base_.store(end, relaxed);
}

// Writes the file up to the end of the last whole record, from wherever the
// writes so far have left it. A signal handler's exit may have interrupted
// a write whose bytes are in the file already: a regular file's position
// tells how far it got; where the system cannot tell (a pipe), that write
// is taken as not made. When the file already holds a part of the record in
// flight, the rest of that record is written too.
void report_stream::write_out() {
  look();
  const std::uint64_t base = base_.load(relaxed);
  const std::uint64_t end = end_.load(relaxed);
  const std::uint64_t whole = whole_.load(relaxed);
  const std::size_t in_flight = flight_size_.load(relaxed);
  look();
  std::uint64_t at = base;
  if (regular_) {
    const std::int64_t written = platform::position(file_);
    if (written >= 0 && static_cast<std::uint64_t>(written) > base) at = static_cast<std::uint64_t>(written);
  }
  std::uint64_t until = whole;
  if (at > whole && in_flight != 0) until = flight_start_ + in_flight;
  if (until <= at) return;
  const std::uint64_t buffered = std::min(end, until);
  if (at < buffered) {
    write_or_fail(std::string_view(buffer_.data() + (at - base), static_cast<std::size_t>(buffered - at)));
    at = buffered;
  }
  if (at < until) {
    // The rest of the record in flight, then its line end.
    const std::size_t record_size = in_flight - 2;
    const auto from = static_cast<std::size_t>(at - flight_start_);
    if (from < record_size) write_or_fail(std::string_view(flight_ + from, record_size - from));
    write_or_fail(std::string_view("\r\n").substr(from > record_size ? from - record_size : 0));
  }
  whole_.store(until, relaxed);
  written_whole_.store(until, relaxed);
  end_.store(until, relaxed);
  base_.store(until, relaxed);
}

void report_stream::close() {
  if (!open_.load(relaxed)) return;
  if (kind_ == destination_kind::disk_file) {
    write_out();
    // A file system may report a failed write only now.
    if (const int error = platform::sync(file_, regular_); error != 0) fail_on(name_, "write failed", error);
  } else if (line_open_.load(relaxed)) {
    line_open_.store(false, relaxed);
    to_device("\r\n");
  }
  if (owns_file_.load(relaxed)) {
    owns_file_.store(false, relaxed);
    if (const int error = platform::close(file_); error != 0) fail_on(name_, "close failed", error);
  }
  open_.store(false, relaxed);
}

void report_stream::abandon() {
  open_.store(false, relaxed);
  owns_file_.store(false, relaxed);
}

std::string report_stream::take_memory() {
  std::string bytes = std::move(memory_);
  memory_.clear();
  return bytes;
}

void report_stream::write_or_fail(std::string_view bytes) {
  if (const int error = platform::write_all(file_, bytes); error != 0) {
    // What the file holds of a record, by the buffer before this write or
    // by this write in part, is cut off: it keeps whole records only. Should
    // the cut fail too, the write's failure is the one to report.
    if (kind_ == destination_kind::disk_file && regular_) (void)platform::truncate(file_, written_whole_.load(relaxed));
    fail_on(name_, "write failed", error, file_);
  }
}

void report_stream::to_device(std::string_view bytes) {
  if (kind_ == destination_kind::discard) return;
  write_or_fail(bytes);
}

}  // namespace recout::detail
