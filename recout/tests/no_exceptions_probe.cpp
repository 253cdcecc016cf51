// A program built without exceptions (-fno-exceptions) includes the
// library's header and writes a report of each kind of record. With the
// argument "bad", a layout takes a run of blanks too long for any record,
// which a program with exceptions would see thrown: here the run ends with
// the reason.
#include <recout/recout.hpp>

#include <string_view>

int main(int argc, char** argv) {
  recout::start(argc, argv);
  constexpr recout::layout row{recout::blanks(3), recout::fixed(8, 3)};
  recout::write_free_form({recout::cp866("Ток"), 0.5F});
  recout::write_laid_out(row, {1.25F});
  if (argc > 2 && std::string_view(argv[2]) == "bad") {
    const int columns = argc * 100;
    recout::write_laid_out(recout::layout{recout::blanks(columns)}, std::initializer_list<float>{});
  }
  recout::close_report();
  return 0;
}
