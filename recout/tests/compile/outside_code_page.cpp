// A text with a character code page 866 does not have (the euro sign).
#include <recout/recout.hpp>

int main() {
  constexpr auto price = recout::cp866("цена, €");
  recout::write_free_form({price});
}
