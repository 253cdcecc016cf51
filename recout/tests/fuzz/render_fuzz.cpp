// The renderers against the independent reference on the fuzzer's values
// and fields: each six bytes are a bit pattern (little-endian), a width and
// a count of decimals. Any difference is a finding, and so is a field
// outside 0 to 132 that is not refused or one inside that is.
#include <bit>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "fuzz.hpp"
#include "recout/recout.hpp"
#include "reference/reference_render.hpp"

namespace {

void check(std::uint32_t bits, int width, int decimals) {
  const float value = std::bit_cast<float>(bits);
  if (!std::isfinite(value)) return;  // the arithmetic stops a program before it prints one
  const reference::expansion e = reference::exact_expansion(value);
  const std::string free = recout::render_free_form(value);
  if (free != reference::free_form(e)) {
    testkit::fuzz_finding("render_free_form(" + testkit::hex32(bits) + ") = \"" + free + "\", the reference \"" +
                          reference::free_form(e) + "\"");
  }
  const std::string field = "render_fixed(" + testkit::hex32(bits) + ", " + std::to_string(width) + ", " +
                            std::to_string(decimals) + ")";
  const bool valid = width <= recout::max_columns && decimals <= recout::max_columns;
  std::string text;
  try {
    text = recout::render_fixed(value, width, decimals);
  } catch (const std::invalid_argument&) {
    if (valid) testkit::fuzz_finding(field + " refused a field the library takes");
    return;
  }
  if (!valid) testkit::fuzz_finding(field + " took a field beyond 132 columns or decimals");
  if (text != reference::fixed(e, width, decimals)) {
    testkit::fuzz_finding(field + " = \"" + text + "\", the reference \"" + reference::fixed(e, width, decimals) +
                          "\"");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testkit::fuzz_input in(data, size);
  while (!in.empty()) {
    const std::uint32_t bits = in.u32();
    // 0 to 133: every field the library takes and the first it refuses.
    const int width = in.byte() % (recout::max_columns + 2);
    const int decimals = in.byte() % (recout::max_columns + 2);
    check(bits, width, decimals);
  }
  return 0;
}
