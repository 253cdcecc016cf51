#include "channel.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "recout/recout.hpp"

namespace recout {
namespace detail {
namespace {

constexpr std::size_t name_limit = 80;    // characters of the argument used
constexpr std::size_t answer_limit = 79;  // characters of a typed answer used
constexpr std::size_t file_buffer_size = 1024;

constexpr std::string_view question =
    "File name missing or blank - please enter file name\r\nUNIT 1? ";

struct reserved_name {
  std::string_view name;
  destination_kind kind;
};

constexpr std::array<reserved_name, 9> reserved_names{{
    {"CON", destination_kind::console},
    {"USER", destination_kind::console},
    {"ERR", destination_kind::error_stream},
    {"PRN", destination_kind::printer},
    {"LPT1", destination_kind::printer},
    {"NUL", destination_kind::discard},
    {"COM1", destination_kind::serial_line},
    {"AUX", destination_kind::serial_line},
    {"LINE", destination_kind::serial_line},
}};

constexpr const char* printer_path = "/dev/lp0";
constexpr const char* serial_path = "/dev/ttyS0";

struct command_line {
  std::string program = "recout";
  bool has_argument = false;
  std::string argument;
};

command_line& invocation() {
  static command_line line;
  return line;
}

// A failure the user can cause ends the run with one line on standard error
// and exit status 1.
[[noreturn]] void fail(std::string_view what) {
  std::string message = invocation().program + ": unit 1";
  message += what;
  message += '\n';
  if (::write(STDERR_FILENO, message.data(), message.size()) < 0) {
    // Nothing more can be reported.
  }
  std::_Exit(1);
}

[[noreturn]] void fail_on(std::string_view destination, std::string_view operation, int error) {
  std::string what = " \"";
  what += destination;
  what += "\": ";
  what += operation;
  what += ": ";
  what += std::strerror(error);
  fail(what);
}

// Writes all of `bytes`; returns 0 or the error number.
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// Asks on the console until the answer is not blank.
std::string ask_for_name() {
  for (;;) {
    if (const int error = write_all(STDOUT_FILENO, question); error != 0) {
      fail_on("standard output", "cannot ask for the file name", error);
    }
    std::string line;
    int c = 0;
    while ((c = std::getchar()) != EOF && c != '\n') line += static_cast<char>(c);
    if (c == EOF && line.empty()) {
      fail(": standard input ended while asking for the file name");
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > answer_limit) line.resize(answer_limit);
    const std::string_view answer = trim_blanks(line);
    if (!answer.empty()) return std::string(answer);
  }
}

class report_channel {
 public:
  void send(std::string_view record) {
    if (!connected_) connect();
    if (kind_ == destination_kind::disk_file) {
      store(record);
      store("\r\n");
      return;
    }
    // A device: the control column selects what precedes the record.
    const char control = record.empty() ? ' ' : record.front();
    std::string bytes;
    switch (control) {
      case '0':
        bytes = line_open_ ? "\r\n\r\n" : "\r\n";
        break;
      case '1':
        bytes = "\r\n\f\b \r";
        break;
      case '+':
        bytes = "\r";
        break;
      default:
        if (line_open_) bytes = "\r\n";
        break;
    }
    if (!record.empty()) bytes.append(record.substr(1));
    line_open_ = true;
    to_device(bytes);
  }

  void close() {
    if (!connected_) return;
    if (kind_ == destination_kind::disk_file) {
      flush();
      if (::close(fd_) != 0) fail_on(name_, "close failed", errno);
    } else {
      if (line_open_) to_device("\r\n");
      if (owns_fd_ && ::close(fd_) != 0) fail_on(name_, "close failed", errno);
    }
    *this = report_channel{};
  }

 private:
  void connect() {
    const command_line& line = invocation();
    std::string name;
    if (line.has_argument) {
      name = std::string(trim_blanks(std::string_view(line.argument).substr(0, name_limit)));
    }
    if (name.empty()) name = ask_for_name();
    name_ = name;
    kind_ = classify_destination(name);
    switch (kind_) {
      case destination_kind::disk_file:
        open_for_writing(name.c_str(), O_CREAT | O_TRUNC);
        break;
      case destination_kind::console:
        fd_ = STDOUT_FILENO;
        break;
      case destination_kind::error_stream:
        fd_ = STDERR_FILENO;
        break;
      case destination_kind::printer:
        name_ += std::string(" (") + printer_path + ")";
        open_for_writing(printer_path, 0);
        break;
      case destination_kind::serial_line:
        name_ += std::string(" (") + serial_path + ")";
        open_for_writing(serial_path, 0);
        break;
      case destination_kind::discard:
        break;
    }
    connected_ = true;
  }

  void open_for_writing(const char* path, int flags) {
    fd_ = ::open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC | flags, 0666);
    if (fd_ < 0) fail_on(name_, "cannot open for writing", errno);
    owns_fd_ = true;
  }

  void to_device(std::string_view bytes) {
    if (kind_ == destination_kind::discard) return;
    if (const int error = write_all(fd_, bytes); error != 0) fail_on(name_, "write failed", error);
  }

  // Collects file bytes; the buffer is written out whenever it is full.
  void store(std::string_view bytes) {
    while (!bytes.empty()) {
      const std::size_t take = std::min(bytes.size(), file_buffer_size - used_);
      std::memcpy(buffer_.data() + used_, bytes.data(), take);
      used_ += take;
      bytes.remove_prefix(take);
      if (used_ == file_buffer_size) flush();
    }
  }

  void flush() {
    const int error = write_all(fd_, std::string_view(buffer_.data(), used_));
    if (error != 0) fail_on(name_, "write failed", error);
    used_ = 0;
  }

  bool connected_ = false;
  destination_kind kind_ = destination_kind::disk_file;
  std::string name_;
  int fd_ = -1;
  bool owns_fd_ = false;
  bool line_open_ = false;
  std::array<char, file_buffer_size> buffer_{};
  std::size_t used_ = 0;
};

report_channel& channel() {
  static report_channel unit_1;
  return unit_1;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (upper(a[k]) != upper(b[k])) return false;
  }
  return true;
}

void close_at_exit() { channel().close(); }

}  // namespace

std::string_view trim_blanks(std::string_view name) {
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = name.find_last_not_of(' ');
  return name.substr(first, last - first + 1);
}

destination_kind classify_destination(std::string_view name) {
  const std::size_t period = name.rfind('.');
  const std::string_view stem = period == std::string_view::npos ? name : name.substr(0, period);
  for (const reserved_name& reserved : reserved_names) {
    if (same_ignoring_case(stem, reserved.name)) return reserved.kind;
  }
  return destination_kind::disk_file;
}

void send_record(std::string_view record) { channel().send(record); }

}  // namespace detail

void start(int argc, char** argv) {
  detail::command_line& line = detail::invocation();
  if (argc > 0 && argv[0] != nullptr) {
    const std::string_view path = argv[0];
    const std::size_t slash = path.rfind('/');
    line.program = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
  }
  line.has_argument = argc > 1;
  if (line.has_argument) line.argument = argv[1];
  std::feclearexcept(FE_ALL_EXCEPT);
  static const bool registered = std::atexit(detail::close_at_exit) == 0;
  (void)registered;
}

void close_report() { detail::channel().close(); }

}  // namespace recout
