// A shared library of a user's own that writes its report through recout:
// the archive must be position-independent code to be linked into it. The
// library starts the channel itself: on Windows the DLL holds a copy of
// recout of its own.
#include <recout/recout.hpp>

#if defined(_WIN32)
#define SHARED_USER_EXPORT __declspec(dllexport)
#else
#define SHARED_USER_EXPORT __attribute__((visibility("default")))
#endif

extern "C" SHARED_USER_EXPORT void write_user_report(const char* destination) {
  recout::start("shared_user", destination);
  recout::write_free_form({"from a shared library", 0.25F});
  recout::close_report();
}
