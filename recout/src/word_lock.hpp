// The report channel's lock: one word, its owner's id, and a count of the
// threads that wait for it.
//
// It is taken and given back by one atomic operation on the word each, so
// that a signal that arrives at any point finds its thread either holding
// the lock or not, never halfway; held_here tells which. A thread that finds
// it held counts itself among the waiters and blocks on the word; giving it
// back wakes the waiters only when there are any.
//
// What it rests on, and what its users must keep:
//
// - The single-thread mode. While the system says that the process has one
//   thread, the lock is taken by a look at the word and a plain store, and
//   given back by a plain store: nothing can contend for it. The system
//   leaves the mode inside the call that creates a second thread, before
//   that thread runs, so the one thread that may create threads while the
//   mode holds is the only thread there is, and it must not do so between
//   the look and the store: the library creates no thread while it holds or
//   takes the lock, and a signal handler creates none (creating a thread is
//   not safe in a signal handler). A lock taken in the mode is given back in
//   the mode of the moment: by the atomic path, waking the waiters, when a
//   thread was created meanwhile. Where the system does not tell (Windows),
//   every hold takes the atomic path.
// - One hold per thread. lock() on the thread that holds the lock already
//   takes nothing and returns false, and its caller decides what that means.
//   The one that gets there is a signal handler that interrupted its thread
//   inside a step of the channel (the channel ends the run with a message);
//   one whose exit ends the run gives back the lock that the interrupted
//   step never will.
// - Signal handlers. A handler may end the process (exit, whose handlers
//   finish the channel and find the lock held here or not). It must not
//   wait for the lock on the thread that holds it, which is why lock() says
//   so instead of waiting for itself, and it must not create a thread (see
//   above).
// - fork. The child has one thread, a copy of the one that called fork, and
//   no waiters, whatever the parent's threads were doing: after_fork_in_child
//   gives the child's copy of the lock back and counts no waiters, and the
//   child takes it by the atomic path (the system keeps the parent's mode
//   for it) or by the plain one, both sound with one thread. The
//   channel takes the lock before fork, so that the child's copy of what it
//   guards is not halfway through a step.
// - The wake. A waiter adds itself to the count and then looks at the word;
//   unlock stores the word and then looks at the count, both sequentially
//   consistent: either unlock sees the waiter or the waiter sees the lock
//   given back. wait_while looks at the word and blocks in one step for
//   wake_waiters, so a wake between the two is not lost.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "platform.hpp"
#include "thread_safety.hpp"

namespace recout::detail {

// What the lock asks of the system: whether the process has one thread.
struct system_threads {
  static bool single_threaded() { return platform::single_threaded(); }
};

// The parts that do not depend on the single-thread mode.
class word_lock_base {
 public:
  // True on the thread that holds the lock.
  bool held_here() const { return owner_.load() == std::this_thread::get_id(); }

  // The threads that wait in lock(): for the tests.
  int waiters() const { return waiting_.load(); }

 protected:
  // Waits until the lock is free and takes it: the contended path of lock().
  void wait_and_take(std::thread::id me);
  // Takes the lock, looking every millisecond for at most `wait`.
  bool take_within(std::chrono::milliseconds wait);
  // Gives the lock back by the atomic path, waking any waiters.
  void give_back();
  // The child's copy after fork: free, and nobody waits.
  void reset_in_child();

  platform::lock_word owner_{};
  std::atomic<int> waiting_{0};  // threads in lock() that found it held
};

template <class Threads = system_threads>
class RECOUT_CAPABILITY("mutex") basic_word_lock : public word_lock_base {
 public:
  // Takes the lock, waiting while another thread holds it. Returns false,
  // taking nothing, on the thread that holds it already.
  [[nodiscard]] bool lock() RECOUT_TRY_ACQUIRE(true) {
    const std::thread::id me = std::this_thread::get_id();
    if (Threads::single_threaded() && owner_.load(std::memory_order_relaxed) == std::thread::id{}) {
      owner_.store(me, std::memory_order_relaxed);
      return true;
    }
    std::thread::id now{};
    if (owner_.compare_exchange_strong(now, me, std::memory_order_acquire, std::memory_order_relaxed)) return true;
    if (now == me) return false;
    wait_and_take(me);
    return true;
  }

  // The same, waiting at most `wait` (for the end of the run, rare enough to
  // look every millisecond). Returns false when the time ran out.
  [[nodiscard]] bool try_lock_for(std::chrono::milliseconds wait) RECOUT_TRY_ACQUIRE(true) {
    return take_within(wait);
  }

  void unlock() RECOUT_RELEASE() {
    if (Threads::single_threaded()) {
      owner_.store(std::thread::id{}, std::memory_order_relaxed);
      return;
    }
    give_back();
  }

  // Tells the analysis what held_here or a false lock() has shown: this
  // thread holds the lock.
  void assume_held() const RECOUT_ASSERT_CAPABILITY(this) {}

  // In the child after fork: the lock is free and nobody waits for it.
  void after_fork_in_child() { reset_in_child(); }
};

using word_lock = basic_word_lock<>;

}  // namespace recout::detail
