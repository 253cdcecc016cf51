// Counts the heap allocations of a report once its channel is open: every
// kind of record, many times over, a text long enough to wrap, the widest
// fields. Prints the count and exits 1 when it is not zero, or 3 under a
// sanitizer that keeps it from counting. The first argument is the
// destination.
#include <recout/recout.hpp>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

// A sanitizer run-time linked into the program owns operator new, and a
// second definition cannot be linked: there the probe counts nothing and
// says so.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define RECOUT_NEW_IS_THE_SANITIZERS 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define RECOUT_NEW_IS_THE_SANITIZERS 1
#endif

namespace {

long allocations = 0;

}  // namespace

#if !defined(RECOUT_NEW_IS_THE_SANITIZERS)
namespace {

void* allocated(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocated(size); }
void* operator new[](std::size_t size) { return allocated(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

int main(int argc, char** argv) {
  recout::start(argc, argv);
  recout::write_free_form({"opens the channel"});
  const std::string long_text(200, 'x');
  const long before = allocations;
  constexpr recout::layout row{recout::blanks(10), recout::fixed(7, 3), recout::blanks(6), recout::fixed(10, 6)};
  constexpr recout::layout widest{recout::fixed(132, 131), recout::blanks(132), recout::fixed(132, 0)};
  for (int k = 0; k < 1000; ++k) {
    const float x = static_cast<float>(k) / 7.0F;
    recout::write_free_form({"\t\tt = ", x, -x, 1.0e30F * x, x / 1.0e30F});
    recout::write_free_form({std::string_view(long_text), x, x, x, x, x});
    recout::write_free_form({});
    recout::write_laid_out(row, {x, -x});
    recout::write_laid_out(widest, {recout::real(x), recout::real(x * 1000)});
  }
  recout::close_report();
#if defined(RECOUT_NEW_IS_THE_SANITIZERS)
  (void)before;
  std::fprintf(stderr, "allocations: not counted, the sanitizer owns operator new\n");
  return 3;
#endif
  const long during = allocations - before;
  std::fprintf(stderr, "allocations: %ld\n", during);
  return during == 0 ? 0 : 1;
}
