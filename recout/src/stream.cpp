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
  // A record to a device is framed here: no record allocates once open.
  if (kind_ != destination_kind::disk_file) device_record_.reserve(max_record_length + longest_prefix);
  switch (kind_) {
    case destination_kind::console:
    case destination_kind::error_stream:
      file_ = kind_ == destination_kind::console ? platform::standard_output() : platform::standard_error();
      // A console closed when the run started has the null device in its
      // place: the report would vanish without a word.
      if (platform::closed_at_start(file_)) fail_on(name_, "write failed", EBADF, file_);
      return;
    case destination_kind::discard:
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
  owns_file_ = true;
  regular_ = opened.regular;
}

void report_stream::send(std::string_view record) {
  if (kind_ == destination_kind::disk_file) {
    if (record.size() + 2 <= file_buffer_size - used_) {
      // The usual case: the record and its line end fit what is left.
      std::memcpy(buffer_.data() + used_, record.data(), record.size());
      used_ += record.size();
      buffer_[used_++] = '\r';
      buffer_[used_++] = '\n';
      if (used_ == file_buffer_size) flush();
      return;
    }
    store(record);
    store("\r\n");
    return;
  }
  device_bytes(device_record_, record, line_open_);
  line_open_ = true;
  to_device(device_record_);
}

void report_stream::close() {
  if (kind_ == destination_kind::disk_file) {
    flush();
    // A file system may report a failed write only now.
    if (const int error = platform::sync(file_, regular_); error != 0) fail_on(name_, "write failed", error);
  } else if (line_open_) {
    to_device("\r\n");
  }
  if (owns_file_) {
    owns_file_ = false;
    if (const int error = platform::close(file_); error != 0) fail_on(name_, "close failed", error);
  }
}

void report_stream::to_device(std::string_view bytes) {
  if (kind_ == destination_kind::discard) return;
  if (const int error = platform::write_all(file_, bytes); error != 0) fail_on(name_, "write failed", error, file_);
}

void report_stream::store(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t take = std::min(bytes.size(), file_buffer_size - used_);
    std::memcpy(buffer_.data() + used_, bytes.data(), take);
    used_ += take;
    bytes.remove_prefix(take);
    if (used_ == file_buffer_size) flush();
  }
}

void report_stream::flush() {
  const std::size_t count = used_;
  used_ = 0;
  if (const int error = platform::write_all(file_, std::string_view(buffer_.data(), count)); error != 0) {
    fail_on(name_, "write failed", error, file_);
  }
}

}  // namespace recout::detail
