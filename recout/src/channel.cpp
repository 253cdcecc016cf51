#include "channel.hpp"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>

#include "destination.hpp"
#include "failure.hpp"
#include "platform.hpp"
#include "recout/recout.hpp"
#include "stream.hpp"

namespace recout {
namespace detail {
namespace {

// Makes each output step and each close one step for every other thread,
// as a call of C stdio is. The lock is its owner's id, taken and given back
// by one atomic operation each: a signal that arrives at any point finds
// the thread either holding it or not, never halfway. A thread that finds
// it held counts itself among the waiters, and giving it back wakes them
// only when there are any. While the process has a single thread nothing
// can contend for it, and it is taken and given back by plain stores.
class channel_lock {
 public:
  void lock() {
    const std::thread::id me = std::this_thread::get_id();
    if (platform::single_threaded() && owner_.load(std::memory_order_relaxed) == std::thread::id{}) {
      owner_.store(me, std::memory_order_relaxed);
      return;
    }
    std::thread::id now{};
    if (owner_.compare_exchange_strong(now, me, std::memory_order_acquire, std::memory_order_relaxed)) return;
    // The count, then the owner, in one order with unlock's: either unlock
    // sees the count or this thread sees the lock given back.
    waiting_.fetch_add(1);
    for (;;) {
      now = std::thread::id{};
      if (owner_.compare_exchange_weak(now, me)) break;
      if (now != std::thread::id{}) platform::wait_while(owner_, now);
    }
    waiting_.fetch_sub(1, std::memory_order_relaxed);
  }
  // The same, waiting at most `wait`: for the end of the run, rare enough
  // to look every millisecond.
  bool try_lock_for(std::chrono::milliseconds wait) {
    const std::thread::id me = std::this_thread::get_id();
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
      std::thread::id none{};
      if (owner_.compare_exchange_strong(none, me)) return true;
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void unlock() {
    if (platform::single_threaded()) {
      owner_.store(std::thread::id{}, std::memory_order_relaxed);
      return;
    }
    owner_.store(std::thread::id{});
    if (waiting_.load() != 0) platform::wake_waiters(owner_);
  }
  // True on the thread that holds it: a thread may end the run in the
  // middle of one of its own records (an uncaught exception, a signal
  // handler that calls exit).
  bool held_here() const { return owner_.load() == std::this_thread::get_id(); }

 private:
  platform::lock_word owner_{};
  std::atomic<int> waiting_{0};  // threads in lock() that found it held
};

class report_channel {
 public:
  void hold() { lock_.lock(); }
  void release() { lock_.unlock(); }

  // One record of the step this thread holds the channel for.
  void send_held(std::string_view record) {
    if (state_ == state::closed) fail(": a record was written after the report was closed");
    if (state_ == state::unconnected) {
      // A program that never called start is finished all the same.
      finish_at_exit();
      asking_ = true;
      const destination where = choose_destination();
      asking_ = false;
      stream_.open(where);
      state_ = state::connected;
    }
    stream_.send(record);
  }

  // A close before any record closes the channel too: nothing was opened,
  // and a later record is refused like any record after a close.
  void close() {
    hold();
    close_held();
    release();
  }

  // At exit: finishes the report. A thread that exits inside a record of
  // its own (from a signal handler) finishes it without waiting; a thread
  // that waits for the destination's name has nothing to finish, and the
  // answer is no longer needed; another thread's record in flight is waited
  // for, but not without bound: where it does not end, the report cannot be
  // finished, and the run says so.
  void close_at_exit() {
    if (lock_.held_here()) {
      close_held();
      return;
    }
    if (asking_) return;
    if (!lock_.try_lock_for(longest_wait)) {
      fail(": the report could not be finished: another thread's record did not end within " +
           std::to_string(longest_wait.count() / 1000) + " s");
    }
    close_held();
    release();
  }

  // At an uncaught exception: as at exit, but the run ends anyway. Once the
  // report is finished the channel stays held, so that other threads'
  // records wait for the end of the run instead of failing after the close.
  void close_at_terminate() {
    if (lock_.held_here()) {
      close_held();
      return;
    }
    if (asking_ || !lock_.try_lock_for(longest_wait)) return;
    close_held();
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
  // How long a thread that ends the run waits for another thread's record.
  static constexpr std::chrono::milliseconds longest_wait{2000};

  void close_held() {
    const state was = state_;
    state_ = state::closed;
    if (was == state::connected) stream_.close();
  }

  enum class state { unconnected, connected, closed };
  channel_lock lock_;
  state state_ = state::unconnected;
  std::atomic<bool> asking_{false};  // a thread waits for the destination's name
  report_stream stream_;
};

// The channel lives until the process ends: it is never destroyed, so the
// exit and terminate handlers below can always finish it.
report_channel& channel() {
  static report_channel& unit_1 = *new report_channel;
  return unit_1;
}

void close_at_exit() { channel().close_at_exit(); }

std::terminate_handler previous_terminate = nullptr;

// An uncaught exception ends the run; the records written before it are
// written out first.
[[noreturn]] void close_then_terminate() {
  channel().close_at_terminate();
  if (previous_terminate != nullptr) previous_terminate();
  std::abort();
}

}  // namespace

channel_step::channel_step() { channel().hold(); }

channel_step::~channel_step() { channel().release(); }

void channel_step::send(std::string_view record) const { channel().send_held(record); }

void send_record(std::string_view record) {
  const channel_step step;
  step.send(record);
}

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
