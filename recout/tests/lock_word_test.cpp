// The wait for the channel's lock: a thread that waits for the word to
// change wakes at the one wake that follows the change, however the two
// meet. Each round gives the waiter a single wake, as the last record of a
// run gives a thread that waits for the lock, and the wake comes at a
// different moment each round: before the waiter looks at the word, while
// it looks, and after it blocks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform.hpp"

namespace {

using recout::detail::platform::lock_word;
using recout::detail::platform::wait_while;
using recout::detail::platform::wake_waiters;

TEST(LockWord, EveryWakeReachesItsWaiter) {
  constexpr int rounds = 5000;
  // Far beyond any wake's delay, even on an emulator under load: a waiter
  // that has not woken by then never will.
  constexpr auto lost = std::chrono::seconds(10);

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
    const auto until = std::chrono::steady_clock::now() + lost;
    while (state->woken.load() < k && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    if (state->woken.load() < k) {
      waiter.detach();
      FAIL() << "the waiter slept through the wake of round " << k;
    }
  }
  waiter.join();
}

}  // namespace
