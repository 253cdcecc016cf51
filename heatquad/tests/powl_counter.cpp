// Preloaded into heatquad1 by its end-to-end test: counts the calls of the
// power function (the extended one, or the double one when expressions are
// evaluated in double precision) and keeps the smallest base, and at exit
// writes "calls smallest-base" to the file named by POWL_COUNT_FILE.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

long calls = 0;
long double smallest_base = 0;

__attribute__((destructor)) void write_count() {
  const char* path = std::getenv("POWL_COUNT_FILE");
  if (path == nullptr) return;
  if (std::FILE* file = std::fopen(path, "w")) {
    std::fprintf(file, "%ld %.20Le\n", calls, smallest_base);
    std::fclose(file);
  }
}

}  // namespace

template <class T>
T counted(const char* name, T x, T y) {
  using power = T (*)(T, T);
  static const auto next = reinterpret_cast<power>(dlsym(RTLD_NEXT, name));
  if (calls == 0 || x < smallest_base) smallest_base = x;
  ++calls;
  return next(x, y);
}

extern "C" long double powl(long double x, long double y) { return counted("powl", x, y); }
extern "C" double pow(double x, double y) { return counted("pow", x, y); }
