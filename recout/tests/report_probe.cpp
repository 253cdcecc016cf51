// Writes a four-record report: a text with a tab and trailing blanks, a
// blank record, three free-form reals, and a laid-out row.
#include <recout/recout.hpp>

int main(int argc, char** argv) {
  recout::start(argc, argv);
  constexpr recout::layout row{recout::blanks(10), recout::fixed(7, 3), recout::blanks(6),
                               recout::fixed(10, 6), recout::blanks(6), recout::fixed(10, 6)};
  recout::write_free_form({"probe\treport  "});
  recout::write_free_form({});
  recout::write_free_form({0.0F, 1.0F, -2.25F});
  recout::write_laid_out(row, {0.01F, 0.0123456F, -1.5F});
  recout::close_report();
  return 0;
}
