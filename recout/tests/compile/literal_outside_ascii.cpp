// A plain literal with Cyrillic letters given to a free-form record: its
// bytes are the source's UTF-8, not code page 866.
#include <recout/recout.hpp>

int main() {
  recout::write_free_form({"Время", 1.0F});
  recout::close_report();
}
