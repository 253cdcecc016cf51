// The channel's lock on its own: the system's wait and wake on its word,
// mutual exclusion under contention, a waiter that is woken by the release
// it waits for, the hand-over from the single-thread path to the atomic
// one while the lock is held, a hold on the holding thread, a bounded wait,
// and the child's copy after fork. A wake that is lost fails the test that
// waits for it within seconds, by its own bound: the waiter is then left
// behind, asleep, with the state it uses.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform.hpp"
#include "word_lock.hpp"

#if defined(__SANITIZE_THREAD__)
#define RECOUT_UNDER_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define RECOUT_UNDER_THREAD_SANITIZER 1
#endif
#endif

namespace {

using recout::detail::basic_word_lock;
using recout::detail::word_lock;
using recout::detail::platform::lock_word;
using recout::detail::platform::wait_while;
using recout::detail::platform::wake_waiters;

// Far beyond any wake's delay, even on an emulator under load: a waiter
// that has not woken by then never will.
constexpr auto lost = std::chrono::seconds(5);

// Waits until `done` holds, at most `lost`; false when it never did.
template <class Condition>
bool within_bound(Condition done) {
  const auto until = std::chrono::steady_clock::now() + lost;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::yield();
  }
  return true;
}

// Gives a thread that has counted itself among the waiters the time to go
// from looking at the word again and again to sleeping on it, where only a
// wake reaches it.
void past_its_spinning() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

// Each round gives the waiter a single wake, as the last record of a run
// gives a thread that waits for the lock, and the wake comes at a different
// moment each round: before the waiter looks at the word, while it looks,
// and after it blocks.
TEST(LockWord, EveryWakeReachesItsWaiter) {
  constexpr int rounds = 5000;
  // Shared with the waiter, which is left behind asleep if it misses a wake.
  struct rounds_state {
    lock_word word{};
    std::atomic<int> started{-1};
    std::atomic<int> woken{-1};
  };
  const auto state = std::make_shared<rounds_state>();
  const std::thread::id held = std::this_thread::get_id();
  std::thread waiter([state, held] {
    for (int k = 0; k < rounds; ++k) {
      while (state->started.load() < k) std::this_thread::yield();
      while (state->word.load() == held) wait_while(state->word, held);
      state->woken.store(k);
    }
  });

  for (int k = 0; k < rounds; ++k) {
    state->word.store(held);
    state->started.store(k);
    for (int pause = 0; pause < k % 97; ++pause) std::this_thread::yield();
    state->word.store(std::thread::id{});
    wake_waiters(state->word);
    if (!within_bound([&] { return state->woken.load() >= k; })) {
      waiter.detach();
      FAIL() << "the waiter slept through the wake of round " << k;
    }
  }
  waiter.join();
}

// A mode that the test sets: one thread, or several.
struct test_threads {
  static inline std::atomic<bool> single{false};
  static bool single_threaded() { return single.load(); }
};

// Threads that take and give back the lock many times: no two are ever
// inside at once, no increment of a plain counter is lost, and all of them
// finish within the bound (a lost wake leaves one asleep).
template <class Lock>
void expect_exclusion() {
  constexpr int threads = 6;
  constexpr int rounds = 20000;
  struct shared {
    Lock lock;
    std::atomic<bool> inside{false};
    std::atomic<int> overlaps{0};
    std::atomic<int> finished{0};
    long counter = 0;
  };
  const auto state = std::make_shared<shared>();
  std::vector<std::thread> all;
  for (int t = 0; t < threads; ++t) {
    all.emplace_back([state] {
      for (int k = 0; k < rounds; ++k) {
        if (!state->lock.lock()) {
          state->overlaps.fetch_add(1);
          continue;
        }
        if (state->inside.exchange(true)) state->overlaps.fetch_add(1);
        ++state->counter;
        state->inside.store(false);
        state->lock.unlock();
      }
      state->finished.fetch_add(1);
    });
  }
  if (!within_bound([&] { return state->finished.load() == threads; })) {
    for (std::thread& t : all) t.detach();
    FAIL() << "a thread still waits for the lock after the others gave it back";
  }
  for (std::thread& t : all) t.join();
  EXPECT_EQ(state->overlaps.load(), 0);
  EXPECT_EQ(state->counter, static_cast<long>(threads) * rounds);
  EXPECT_EQ(state->lock.waiters(), 0);
}

TEST(WordLock, ExcludesUnderContention) { expect_exclusion<word_lock>(); }

// Each round a waiter asks for the lock while the test holds it, and the
// release must hand it over, whenever the release comes: before the waiter
// has counted itself, or after it has gone to sleep.
TEST(WordLock, EveryReleaseWakesTheThreadThatWaits) {
  constexpr int rounds = 2000;
  struct rounds_state {
    word_lock lock;
    std::atomic<int> round{-1};
    std::atomic<int> taken{-1};
  };
  const auto state = std::make_shared<rounds_state>();
  std::thread waiter([state] {
    for (int k = 0; k < rounds; ++k) {
      while (state->round.load() < k) std::this_thread::yield();
      if (!state->lock.lock()) return;
      state->taken.store(k);
      state->lock.unlock();
    }
  });
  for (int k = 0; k < rounds; ++k) {
    ASSERT_TRUE(state->lock.lock());
    state->round.store(k);
    if (k % 2 == 1) {
      ASSERT_TRUE(within_bound([&] { return state->lock.waiters() == 1; }));
    } else {
      for (int pause = 0; pause < k % 53; ++pause) std::this_thread::yield();
    }
    state->lock.unlock();
    if (!within_bound([&] { return state->taken.load() == k; })) {
      waiter.detach();
      FAIL() << "the waiter was not woken by the release of round " << k;
    }
  }
  waiter.join();
  EXPECT_EQ(state->lock.waiters(), 0);
}

// A lock taken by the single-thread path, while one thread was all there
// was, is given back by the atomic path once a second thread exists: the
// thread that waits for it meanwhile is woken.
TEST(WordLock, HandsOverFromTheSingleThreadPathWithinOneHold) {
  using mode_lock = basic_word_lock<test_threads>;
  struct shared {
    mode_lock lock;
    std::atomic<bool> taken{false};
  };
  const auto state = std::make_shared<shared>();
  test_threads::single = true;
  ASSERT_TRUE(state->lock.lock());
  EXPECT_TRUE(state->lock.held_here());
  // The second thread: the system leaves the mode before it runs.
  test_threads::single = false;
  std::thread second([state] {
    if (!state->lock.lock()) return;
    state->taken = true;
    state->lock.unlock();
  });
  ASSERT_TRUE(within_bound([&] { return state->lock.waiters() == 1; }));
  past_its_spinning();
  state->lock.unlock();
  if (!within_bound([&] { return state->taken.load(); })) {
    second.detach();
    FAIL() << "the lock taken by the single-thread path was given back without waking its waiter";
  }
  second.join();
  // And by the single-thread path both ways again, as in a fork's child.
  test_threads::single = true;
  ASSERT_TRUE(state->lock.lock());
  state->lock.unlock();
  EXPECT_FALSE(state->lock.held_here());
  test_threads::single = false;
}

// On the thread that holds it, lock() takes nothing and says so, in either
// mode, and the lock stays held until it is given back. The holding thread
// is one of the test's own, so that a lock() that waits for itself fails
// the test within the bound.
TEST(WordLock, RefusesASecondHoldOnTheHoldingThread) {
  for (const bool single : {true, false}) {
    test_threads::single = single;
    struct shared {
      basic_word_lock<test_threads> lock;
      std::atomic<int> found{-1};
    };
    const auto state = std::make_shared<shared>();
    std::thread holder([state] {
      int found = 0;
      if (!state->lock.lock()) found |= 1;
      if (state->lock.lock()) found |= 2;
      if (!state->lock.held_here()) found |= 4;
      state->lock.unlock();
      if (state->lock.held_here()) found |= 8;
      if (!state->lock.lock()) found |= 16;
      state->lock.unlock();
      state->found = found;
    });
    if (!within_bound([&] { return state->found.load() >= 0; })) {
      holder.detach();
      FAIL() << "lock() on the holding thread waits for itself";
    }
    holder.join();
    EXPECT_EQ(state->found.load(), 0) << (single ? "one thread" : "several threads");
  }
  test_threads::single = false;
}

// The bounded wait gives up while another thread holds the lock, and takes
// it once it is free.
TEST(WordLock, ABoundedWaitGivesUpOrTakesIt) {
  word_lock lock;
  std::atomic<bool> held{false};
  std::atomic<bool> done{false};
  std::thread holder([&] {
    if (!lock.lock()) return;
    held = true;
    while (!done) std::this_thread::yield();
    lock.unlock();
  });
  ASSERT_TRUE(within_bound([&] { return held.load(); }));
  EXPECT_FALSE(lock.try_lock_for(std::chrono::milliseconds(20)));
  EXPECT_FALSE(lock.held_here());
  done = true;
  holder.join();
  EXPECT_TRUE(lock.try_lock_for(std::chrono::milliseconds(20)));
  EXPECT_TRUE(lock.held_here());
  lock.unlock();
}

#if !defined(_WIN32)
// fork while another thread waits for the lock that the forking thread
// holds, as the channel holds it around fork: the child's copy is free,
// counts no waiters, and its own threads take it in turn. The child says
// what it found in its status.
TEST(WordLock, TheChildOfAForkHasAFreeLockAndNoWaiters) {
  const auto lock = std::make_shared<word_lock>();
  ASSERT_TRUE(lock->lock());
  std::thread waiter([lock] {
    if (lock->lock()) lock->unlock();
  });
  ASSERT_TRUE(within_bound([&] { return lock->waiters() == 1; }));
  past_its_spinning();
  const pid_t child = fork();
  if (child == 0) {
    lock->after_fork_in_child();
    int found = 0;
    if (lock->waiters() != 0) found |= 1;
    if (lock->held_here()) found |= 2;
    if (!lock->lock()) found |= 4;
    lock->unlock();
#if !defined(RECOUT_UNDER_THREAD_SANITIZER)
    // ThreadSanitizer does not run threads in the child of a process with
    // threads.
    long counter = 0;
    std::thread a([&] {
      for (int k = 0; k < 1000; ++k) {
        if (lock->lock()) {
          ++counter;
          lock->unlock();
        }
      }
    });
    for (int k = 0; k < 1000; ++k) {
      if (lock->lock()) {
        ++counter;
        lock->unlock();
      }
    }
    a.join();
    if (counter != 2000) found |= 8;
#endif
    _exit(found);
  }
  ASSERT_GT(child, 0);
  lock->unlock();
  if (within_bound([&] { return lock->waiters() == 0; })) {
    waiter.join();
  } else {
    waiter.detach();
    ADD_FAILURE() << "the parent's waiter was not woken";
  }
  int status = -1;
  const bool ended = within_bound([&] { return waitpid(child, &status, WNOHANG) == child; });
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the child waited for a lock that nobody there holds";
  }
  ASSERT_TRUE(WIFEXITED(status));
  const int found = WEXITSTATUS(status);
  EXPECT_EQ(found & 1, 0) << "the child counts the parent's waiter";
  EXPECT_EQ(found & 2, 0) << "the child's lock is held";
  EXPECT_EQ(found & 4, 0) << "the child could not take its lock";
  EXPECT_EQ(found & 8, 0) << "the child's threads did not take the lock in turn";
}
#endif

}  // namespace
