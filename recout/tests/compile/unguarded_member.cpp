// A member that the channel's lock guards, read without the lock: clang's
// thread-safety analysis refuses it while compiling, as it would refuse
// such a read in the channel itself.
#include "thread_safety.hpp"
#include "word_lock.hpp"

struct guarded {
  recout::detail::word_lock lock;
  int value RECOUT_GUARDED_BY(lock) = 0;
};

int read_without_the_lock(guarded& g) { return g.value; }

int read_with_the_lock(guarded& g) {
  if (!g.lock.lock()) return -1;
  const int value = g.value;
  g.lock.unlock();
  return value;
}
