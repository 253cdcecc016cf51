#include "word_lock.hpp"

namespace recout::detail {

void word_lock_base::wait_and_take(std::thread::id me) {
  // The count, then the owner, in one order with give_back's: either it
  // sees the count or this thread sees the lock given back.
  waiting_.fetch_add(1);
  for (;;) {
    std::thread::id now{};
    if (owner_.compare_exchange_weak(now, me)) break;
    if (now != std::thread::id{}) platform::wait_while(owner_, now);
  }
  waiting_.fetch_sub(1, std::memory_order_relaxed);
}

bool word_lock_base::take_within(std::chrono::milliseconds wait) {
  const std::thread::id me = std::this_thread::get_id();
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    std::thread::id none{};
    if (owner_.compare_exchange_strong(none, me)) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void word_lock_base::give_back() {
  owner_.store(std::thread::id{});
  if (waiting_.load() != 0) platform::wake_waiters(owner_);
}

void word_lock_base::reset_in_child() {
  owner_.store(std::thread::id{}, std::memory_order_relaxed);
  waiting_.store(0, std::memory_order_relaxed);
}

}  // namespace recout::detail
