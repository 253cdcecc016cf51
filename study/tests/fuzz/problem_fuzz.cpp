// Problem files from the fuzzer's bytes, read as both tools read them. A
// refusal is one line with no control byte and status 2's message; a file
// that is taken gives a program whose values keep their ranges, whose
// interval, breakpoint, switch-off time and step keep their order, and
// whose data the tool writes back as a file that it takes again, with the
// same values. The parser meets no nested value: a file of any nesting is
// refused before it.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz.hpp"
#include "heat_study.hpp"
#include "lists.hpp"
#include "problem_file.hpp"
#include "transient_study.hpp"

namespace {

void check_message(const study::refused& r) {
  const std::string_view what = r.what();
  if (what.empty()) testkit::fuzz_finding("an empty refusal");
  for (const char c : what) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) testkit::fuzz_finding(std::string("a refusal holds a control byte: ") + r.what());
  }
}

void check_values(const study::problem& file) {
  const auto& quantities = file.program->quantities;
  for (std::size_t k = 0; k < quantities.size(); ++k) {
    const float v = file.values[k];
    if (!std::isfinite(v)) testkit::fuzz_finding(std::string(quantities[k].key) + " taken not finite");
    if (quantities[k].allowed == study::range::positive && !(v > 0)) {
      testkit::fuzz_finding(std::string(quantities[k].key) + " taken not positive");
    }
    if (quantities[k].allowed == study::range::count && (v < 1 || v > study::max_subintervals || v != std::floor(v))) {
      testkit::fuzz_finding("a count of " + std::to_string(v) + " taken");
    }
  }
  // Written back, the values read as they are: a refusal of the tool's
  // own file is a finding, not a refusal like any other.
  const std::string written = study::problem_text(*file.program, file.values);
  try {
    const study::problem again = study::parse_problem(written, "again", {file.program, 1});
    if (again.values != file.values) testkit::fuzz_finding("the values written back read as others");
  } catch (const study::refused& r) {
    testkit::fuzz_finding(std::string("the file written back is refused: ") + r.what() + "\n" + written);
  }
}

template <class Make, class Check>
void read_as(std::string_view bytes, std::span<const study::program_quantities> programs, Make make, Check check) {
  try {
    const study::problem file = study::parse_problem(bytes, "fuzz.toml", programs);
    check_values(file);
    check(make(file));
  } catch (const study::refused& r) {
    check_message(r);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  read_as(bytes, heatquad::study::heat_quantities(), heatquad::study::heat_program_of,
          [](const heatquad::study::program& p) {
            if (!(p.t_start < p.t_end) || p.t_break < p.t_start || p.t_break > p.t_end) {
              testkit::fuzz_finding("an interval or breakpoint out of order taken");
            }
          });
  read_as(bytes, transient::study::transient_quantities(), transient::study::transient_program_of,
          [](const transient::study::program& p) {
            if (!(p.d.start < p.d.t1 && p.d.t1 < p.d.t2)) testkit::fuzz_finding("times out of order taken");
            if (p.d.h > static_cast<long double>(p.d.t2) - p.d.start ||
                transient::study::passes_at(p, p.d.h) > study::max_passes) {
              testkit::fuzz_finding("a step beyond its bounds taken");
            }
          });
  return 0;
}
