#include "channel.hpp"

#include <cstdlib>
#include <exception>

#include "destination.hpp"
#include "failure.hpp"
#include "faults.hpp"
#include "platform.hpp"
#include "recout/recout.hpp"
#include "stream.hpp"

namespace recout {
namespace detail {
namespace {

void install_finishing();

class report_channel {
 public:
  void send(std::string_view record) {
    if (state_ == state::closed) fail(": a record was written after the report was closed");
    if (state_ == state::unconnected) {
      // A program that never called start is finished all the same.
      install_finishing();
      stream_.open(choose_destination());
      state_ = state::connected;
    }
    stream_.send(record);
  }

  // A close before any record closes the channel too: nothing was opened,
  // and a later record is refused like any record after a close.
  void close() {
    const state was = state_;
    state_ = state::closed;
    if (was == state::connected) stream_.close();
  }

 private:
  enum class state { unconnected, connected, closed };
  state state_ = state::unconnected;
  report_stream stream_;
};

// The channel lives until the process ends: it is never destroyed, so the
// exit and terminate handlers below can always finish it.
report_channel& channel() {
  static report_channel& unit_1 = *new report_channel;
  return unit_1;
}

void close_at_exit() { channel().close(); }

std::terminate_handler previous_terminate = nullptr;

// An uncaught exception ends the run; the records written before it are
// written out first.
[[noreturn]] void close_then_terminate() {
  channel().close();
  if (previous_terminate != nullptr) previous_terminate();
  std::abort();
}

// Once: the channel is finished when main returns or exit is called, and
// before an uncaught exception ends the run.
void install_finishing() {
  static const bool installed = [] {
    platform::prepare_standard_streams();
    channel();
    previous_terminate = std::set_terminate(close_then_terminate);
    return std::atexit(close_at_exit) == 0;
  }();
  (void)installed;
}

}  // namespace

void send_record(std::string_view record) { channel().send(record); }

}  // namespace detail

void start(int argc, char** argv) {
  if (argc > 0 && argv[0] != nullptr) detail::set_program_name(argv[0]);
  detail::keep_command_line(argc, argv);
  detail::clear_fault_flags();
  detail::install_finishing();
}

void close_report() { detail::channel().close(); }

}  // namespace recout
