#include "channel.hpp"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>

#include "destination.hpp"
#include "failure.hpp"
#include "platform.hpp"
#include "recout/recout.hpp"
#include "stream.hpp"
#include "thread_safety.hpp"
#include "word_lock.hpp"

namespace recout {
namespace detail {
namespace {

// The channel's state and its destination, behind its lock: each output
// step and each close is one step for every other thread, as a call of C
// stdio is. The thread that ends the run (exit, an uncaught exception)
// finishes the report; a record after that waits for the end of the run,
// within a bound.
class report_channel {
 public:
  // Takes the channel for one step. The thread that holds it already is a
  // signal handler inside a record of its own thread, whose record cannot
  // be written. After the end of the run no step is taken (after_the_end).
  void hold() RECOUT_ACQUIRE(lock_) {
    if (!lock_.lock()) {
      lock_.assume_held();
      fail_at_once(": a record was written by a signal handler inside a record of the same thread");
    }
    if (ended_) after_the_end();
  }
  void release() RECOUT_RELEASE(lock_) { lock_.unlock(); }

  // One record of the step this thread holds the channel for.
  void send_held(std::string_view record) RECOUT_REQUIRES(lock_) {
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
  // and a later record is refused like any record after a close. After the
  // end of the run a close does nothing, as a second close does.
  void close() RECOUT_EXCLUDES(lock_) {
    if (!lock_.lock()) {
      lock_.assume_held();
      if (!ended_) fail_at_once(": the report was closed by a signal handler inside a record of the same thread");
      return;
    }
    close_held();
    release();
  }

  // A report in memory: the channel, unconnected or closed, is connected to
  // memory until end_in_memory puts it back as it was.
  void begin_in_memory() RECOUT_EXCLUDES(lock_) {
    hold();
    // A report in memory that has closed itself is still being written: its
    // bytes are taken when its function returns.
    if (state_ == state::connected || in_memory_) {
      release();
      throw std::logic_error("a report in memory needs the channel to itself: another report is being written");
    }
    finish_at_exit();
    state_before_memory_ = state_;
    stream_.open_in_memory();
    state_ = state::connected;
    in_memory_ = true;
    release();
  }
  std::string end_in_memory() RECOUT_EXCLUDES(lock_) {
    hold();
    if (state_ == state::connected) stream_.close();
    std::string bytes = stream_.take_memory();
    state_ = state_before_memory_;
    in_memory_ = false;
    release();
    return bytes;
  }

  // At exit: finishes the report, so that other threads' records wait for
  // the end of the run instead of failing after the close (after_the_end).
  // A thread that exits inside a record of its own (from a signal handler)
  // finishes it without waiting, and gives back the channel that the record
  // will never give back; a thread that waits for the
  // destination's name has nothing to finish, and the answer is no longer
  // needed; another thread's record in flight is waited for, but not
  // without bound: where it does not end, the report cannot be finished,
  // and the run says so.
  void close_at_exit() {
    // A signal whose handler calls exit would find this handler begun, and
    // end the run with the report unfinished: it waits for the report.
    const platform::held_signals held;
    if (lock_.held_here()) {
      lock_.assume_held();
      end_run();
      return;
    }
    if (asking_) return;
    if (!lock_.try_lock_for(longest_wait)) {
      fail(": the report could not be finished: another thread's record did not end within " +
           std::to_string(longest_wait.count() / 1000) + " s");
    }
    end_run();
  }

  // At an uncaught exception: as at exit, but the run ends anyway.
  void close_at_terminate() {
    if (lock_.held_here()) {
      lock_.assume_held();
      end_run();
      return;
    }
    if (asking_ || !lock_.try_lock_for(longest_wait)) return;
    end_run();
  }

  // Around fork: no step is halfway in the child's copy. A fork waits for
  // another thread's step (the destination's question among them); one from
  // a signal handler inside a record of its own thread would wait for
  // itself, and ends the run instead. The child's copy of the channel is
  // closed without writing anything, since the records buffered so far are
  // the parent's to write, and its lock is free; in the child the run has
  // not ended, and a record there is one after the close.
  void before_fork() RECOUT_NO_THREAD_SAFETY_ANALYSIS {
    fork_took_lock_ = lock_.lock();
    if (!fork_took_lock_ && !ended_) {
      fail_at_once(": fork was called by a signal handler inside a record of the same thread");
    }
  }
  void after_fork_in_parent() RECOUT_NO_THREAD_SAFETY_ANALYSIS {
    if (fork_took_lock_) lock_.unlock();
  }
  void after_fork_in_child() RECOUT_NO_THREAD_SAFETY_ANALYSIS {
    if (state_ != state::unconnected) state_ = state::closed;
    ended_ = false;
    stream_.abandon();
    lock_.after_fork_in_child();
  }

 private:
  // How long a thread that ends the run waits for another thread's record.
  static constexpr std::chrono::milliseconds longest_wait{2000};

  void close_held() RECOUT_REQUIRES(lock_) {
    state_ = state::closed;
    // Also when the state says closed already: a signal handler's exit may
    // have come while the close was under way.
    stream_.close();
  }

  // The end of the run: the report finished, and the channel given back,
  // so that another thread's record finds the run ended instead of waiting
  // for the channel.
  void end_run() RECOUT_RELEASE(lock_) {
    close_held();
    ended_ = true;
    ended_by_ = std::this_thread::get_id();
    release();
  }

  // A record after the end of the run. On the thread that ended it (an
  // atexit handler that runs after the library's) it ends the run at once.
  // Another thread's waits for the end of the run, which leaves it
  // unwritten; but where the end of the run waits for that thread (a static
  // thread pool joined at exit), that would be for ever, so after
  // longest_wait it ends the run itself.
  [[noreturn]] void after_the_end() RECOUT_RELEASE(lock_) {
    const bool ended_here = ended_by_ == std::this_thread::get_id();
    release();
    if (!ended_here) std::this_thread::sleep_for(longest_wait);
    fail(": a record was written after the report was closed");
  }

  enum class state { unconnected, connected, closed };
  word_lock lock_;
  state state_ RECOUT_GUARDED_BY(lock_) = state::unconnected;
  state state_before_memory_ RECOUT_GUARDED_BY(lock_) = state::unconnected;
  bool in_memory_ RECOUT_GUARDED_BY(lock_) = false;  // from begin_in_memory to end_in_memory
  bool ended_ RECOUT_GUARDED_BY(lock_) = false;  // the report was finished at the run's end
  std::thread::id ended_by_ RECOUT_GUARDED_BY(lock_);
  bool fork_took_lock_ RECOUT_GUARDED_BY(lock_) = false;
  std::atomic<bool> asking_{false};  // a thread waits for the destination's name
  report_stream stream_ RECOUT_GUARDED_BY(lock_);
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

// The step holds the channel from its constructor to its destructor, which
// the analysis does not follow from one function to another.
channel_step::channel_step() RECOUT_NO_THREAD_SAFETY_ANALYSIS { channel().hold(); }

channel_step::~channel_step() RECOUT_NO_THREAD_SAFETY_ANALYSIS { channel().release(); }

void channel_step::send(std::string_view record) const RECOUT_NO_THREAD_SAFETY_ANALYSIS {
  channel().send_held(record);
}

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

memory_report::memory_report() { channel().begin_in_memory(); }

memory_report::~memory_report() {
  if (!taken_) (void)channel().end_in_memory();
}

std::string memory_report::take() {
  taken_ = true;
  return channel().end_in_memory();
}

}  // namespace detail

void close_report() { detail::channel().close(); }

}  // namespace recout
