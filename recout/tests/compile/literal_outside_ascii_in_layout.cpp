// A plain literal with a degree sign given to a text field of a layout.
#include <recout/recout.hpp>

int main() {
  constexpr recout::layout heading{recout::blanks(1), recout::text(6), recout::text(6)};
  recout::write_laid_out(heading, {"t, s", "T, °C"});
  recout::close_report();
}
