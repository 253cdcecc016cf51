// The renderers against std::to_chars and snprintf over the same values,
// and a whole free-form record of three reals written to NUL. Times are per
// value (per record for the last).
#include <benchmark/benchmark.h>
#include <recout/recout.hpp>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// Finite values from random bit patterns: every magnitude equally often.
const std::vector<float>& values() {
  static const std::vector<float> v = [] {
    std::vector<float> out;
    std::mt19937 random(1);
    std::uniform_int_distribution<std::uint32_t> bits;
    while (out.size() < 4096) {
      const float f = std::bit_cast<float>(bits(random));
      if (std::isfinite(f)) out.push_back(f);
    }
    return out;
  }();
  return v;
}

template <class Render>
void over_values(benchmark::State& state, Render render) {
  const auto& v = values();
  std::size_t k = 0;
  for (auto _ : state) {
    render(v[k]);
    k = (k + 1) % v.size();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void render_free_form(benchmark::State& state) {
  over_values(state, [](float f) { benchmark::DoNotOptimize(recout::render_free_form(f)); });
}

void render_fixed_10_6(benchmark::State& state) {
  over_values(state, [](float f) { benchmark::DoNotOptimize(recout::render_fixed(f, 10, 6)); });
}

void to_chars_scientific_16(benchmark::State& state) {
  over_values(state, [](float f) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, f, std::chars_format::scientific, 16);
    benchmark::DoNotOptimize(result.ptr);
    benchmark::ClobberMemory();
  });
}

void snprintf_16e(benchmark::State& state) {
  over_values(state, [](float f) {
    char text[64];
    benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.16e", static_cast<double>(f)));
    benchmark::ClobberMemory();
  });
}

void free_form_record_to_nul(benchmark::State& state) {
  const auto& v = values();
  std::size_t k = 0;
  for (auto _ : state) {
    recout::write_free_form({v[k], v[k + 1], v[k + 2]});
    k = (k + 3) % (v.size() - 3);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

BENCHMARK(render_free_form);
BENCHMARK(render_fixed_10_6);
BENCHMARK(to_chars_scientific_16);
BENCHMARK(snprintf_16e);
BENCHMARK(free_form_record_to_nul);

}  // namespace

int main(int argc, char** argv) {
  // The report channel goes to NUL for the record benchmark.
  char program[] = "render_bench";
  char destination[] = "NUL";
  char* channel_argv[] = {program, destination, nullptr};
  recout::start(2, channel_argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  recout::close_report();
  return 0;
}
