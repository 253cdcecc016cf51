// A shared library of a user's own that writes its report through recout:
// the archive must be position-independent code to be linked into it.
#include <recout/recout.hpp>

#if defined(_WIN32)
#define SHARED_USER_EXPORT __declspec(dllexport)
#else
#define SHARED_USER_EXPORT __attribute__((visibility("default")))
#endif

extern "C" SHARED_USER_EXPORT void write_user_report() {
  recout::write_free_form({"from a shared library", 0.25F});
  recout::close_report();
}
