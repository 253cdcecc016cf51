#include "channel.hpp"

#include <cstdlib>
#include <exception>
#include <mutex>

#include "destination.hpp"
#include "failure.hpp"
#include "platform.hpp"
#include "recout/recout.hpp"
#include "stream.hpp"

namespace recout {
namespace detail {
namespace {

// Makes each record and each close one step for every other thread, as a
// call of C stdio is.
class channel_lock {
 public:
  void lock() {
    mutex_.lock();
    holding = true;
  }
  void unlock() {
    holding = false;
    mutex_.unlock();
  }
  // True on the thread that holds it: an uncaught exception may end the run
  // in the middle of a record.
  bool held_here() const { return holding; }

 private:
  std::mutex mutex_;
  static thread_local bool holding;
};

thread_local bool channel_lock::holding = false;

class report_channel {
 public:
  void send(std::string_view record) {
    const held hold(lock_);
    if (state_ == state::closed) fail(": a record was written after the report was closed");
    if (state_ == state::unconnected) {
      // A program that never called start is finished all the same.
      finish_at_exit();
      stream_.open(choose_destination());
      state_ = state::connected;
    }
    stream_.send(record);
  }

  // A close before any record closes the channel too: nothing was opened,
  // and a later record is refused like any record after a close.
  void close() {
    const held hold(lock_);
    close_held();
  }

  // At an uncaught exception: the thread that holds the lock is the one
  // that ends the run, and it finishes the report without waiting.
  void close_at_terminate() {
    if (lock_.held_here()) {
      close_held();
    } else {
      close();
    }
  }

  // Around fork: no record is halfway in the child's copy. The child's copy
  // of the channel is closed without writing anything, since the records
  // buffered so far are the parent's to write.
  void before_fork() { lock_.lock(); }
  void after_fork_in_parent() { lock_.unlock(); }
  void after_fork_in_child() {
    if (state_ != state::unconnected) state_ = state::closed;
    lock_.unlock();
  }

 private:
  struct held {
    explicit held(channel_lock& lock) : lock_(lock) { lock_.lock(); }
    ~held() { lock_.unlock(); }
    held(const held&) = delete;
    held& operator=(const held&) = delete;
    channel_lock& lock_;
  };

  void close_held() {
    const state was = state_;
    state_ = state::closed;
    if (was == state::connected) stream_.close();
  }

  enum class state { unconnected, connected, closed };
  channel_lock lock_;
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
  channel().close_at_terminate();
  if (previous_terminate != nullptr) previous_terminate();
  std::abort();
}

}  // namespace

void send_record(std::string_view record) { channel().send(record); }

void finish_at_exit() {
  static const bool installed = [] {
    platform::prepare_standard_streams();
    channel();
    platform::at_fork([] { channel().before_fork(); }, [] { channel().after_fork_in_parent(); },
                      [] { channel().after_fork_in_child(); });
    previous_terminate = std::set_terminate(close_then_terminate);
    return std::atexit(close_at_exit) == 0;
  }();
  (void)installed;
}

}  // namespace detail

void close_report() { detail::channel().close(); }

}  // namespace recout
