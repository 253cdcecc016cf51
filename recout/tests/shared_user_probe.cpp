// Runs the report of the shared library shared_user.cpp.
#include <recout/recout.hpp>

extern "C" void write_user_report();

int main(int argc, char** argv) {
  recout::start(argc, argv);
  write_user_report();
  return 0;
}
