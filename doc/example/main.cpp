// The cooling report's program: its first argument names the destination
// (a file, or a device such as CON); without one it asks on the console.
#include <recout/recout.hpp>

#include "cooling.hpp"

int main(int argc, char** argv) {
  recout::start(argc, argv);
  write_cooling_report();
}
