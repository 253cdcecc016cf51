// A program of a user's own: one heading and one row of reals.
#include <recout/recout.hpp>

int main(int argc, char** argv) {
  recout::start(argc, argv);
  const recout::real third = recout::extended{1} / 3;
  recout::write_free_form({recout::cp866("Треть"), third, 2.5F});
  recout::close_report();
  return 0;
}
