// The renderers and the records against their standard-library peers in one
// binary, over the same values: render_free_form against
// std::to_chars(scientific, 16), render_fixed(f, 10, 6) against
// std::to_chars(fixed, 6) for values that fit the field, and a free-form and
// a laid-out record of three reals written to a file against the fprintf
// that writes the same columns to a file, and against their floor: the
// same bytes written as the channel writes them. Times are per value, or
// per record of a run of 200,000 that ends with its file made durable.
//
//   render_bench [benchmark options]
//   render_bench --ratios    the median of ten interleaved repetitions of
//                            each, and the ratios of each pair
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <recout/recout.hpp>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Finite values from random bit patterns: every magnitude equally often.
const std::vector<float>& any_values() {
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

// Values in (-100, 1000), which a field of 10 columns with 6 decimals
// shows: "-99.999999" and "999.999999" fill it.
const std::vector<float>& field_values() {
  static const std::vector<float> v = [] {
    std::vector<float> out;
    std::mt19937 random(2);
    std::uniform_real_distribution<float> in_field(-99.0F, 999.0F);
    while (out.size() < 4096) out.push_back(in_field(random));
    return out;
  }();
  return v;
}

template <class Render>
void over(benchmark::State& state, const std::vector<float>& v, Render render) {
  std::size_t k = 0;
  for (auto _ : state) {
    render(v[k]);
    if (++k == v.size()) k = 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// Every benchmark that writes a file writes this many records in each of
// its runs, and ends the run as a report ends: what was written is made
// durable with fsync, within the time measured. So every run leaves the
// same amount on the disk, and none leaves its writing to the next.
constexpr benchmark::IterationCount records_per_run = 200'000;

void make_durable(int file) {
  if (::fsync(file) != 0) std::abort();
}

// After a run, outside the time measured: the file's pages leave the page
// cache, which would otherwise grow by every run and disturb the later
// ones, the renderers' among them.
void forget(int file) { (void)::posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED); }

// Calls `write` with three values for each record of the run, then `end`,
// which makes the run's file durable and returns its descriptor.
template <class Write, class End>
void records_of_three(benchmark::State& state, const std::vector<float>& v, Write write, End end) {
  std::size_t k = 0;
  benchmark::IterationCount written = 0;
  int file = -1;
  for (auto _ : state) {
    write(v[k], v[k + 1], v[k + 2]);
    k += 3;
    if (k + 3 > v.size()) k = 0;
    if (++written == state.max_iterations) file = end();
  }
  forget(file);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void render_free_form(benchmark::State& state) {
  over(state, any_values(), [](float f) { benchmark::DoNotOptimize(recout::render_free_form(f)); });
}

void to_chars_scientific_16(benchmark::State& state) {
  over(state, any_values(), [](float f) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, f, std::chars_format::scientific, 16);
    benchmark::DoNotOptimize(result.ptr);
    benchmark::ClobberMemory();
  });
}

void render_fixed_10_6(benchmark::State& state) {
  over(state, field_values(), [](float f) { benchmark::DoNotOptimize(recout::render_fixed(f, 10, 6)); });
}

void to_chars_fixed_6(benchmark::State& state) {
  over(state, field_values(), [](float f) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, f, std::chars_format::fixed, 6);
    benchmark::DoNotOptimize(result.ptr);
    benchmark::ClobberMemory();
  });
}

void snprintf_16e(benchmark::State& state) {
  over(state, any_values(), [](float f) {
    char text[64];
    benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.16e", static_cast<double>(f)));
    benchmark::ClobberMemory();
  });
}

// The report channel's file, which the channel opens at its first record,
// and a descriptor of it by which the runs make it durable; and the file
// the fprintf peers write.
std::string report_path;
int report_file = -1;
std::FILE* peer_file = nullptr;

int report_durable() {
  if (report_file < 0) report_file = ::open(report_path.c_str(), O_WRONLY);
  if (report_file < 0) std::abort();
  make_durable(report_file);
  return report_file;
}

int peer_durable() {
  if (std::fflush(peer_file) != 0) std::abort();
  make_durable(::fileno(peer_file));
  return ::fileno(peer_file);
}

void free_form_record(benchmark::State& state) {
  records_of_three(
      state, any_values(), [](float a, float b, float c) { recout::write_free_form({a, b, c}); }, report_durable);
}

void fprintf_free_form(benchmark::State& state) {
  records_of_three(
      state, any_values(),
      [](float a, float b, float c) {
        std::fprintf(peer_file, " %15.6E %15.6E %15.6E\r\n", static_cast<double>(a), static_cast<double>(b),
                     static_cast<double>(c));
      },
      peer_durable);
}

void laid_out_record(benchmark::State& state) {
  static constexpr recout::layout row{recout::fixed(10, 6), recout::fixed(10, 6), recout::fixed(10, 6)};
  records_of_three(
      state, field_values(), [](float a, float b, float c) { recout::write_laid_out(row, {a, b, c}); },
      report_durable);
}

void fprintf_laid_out(benchmark::State& state) {
  records_of_three(
      state, field_values(),
      [](float a, float b, float c) {
        std::fprintf(peer_file, "%10.6f%10.6f%10.6f\r\n", static_cast<double>(a), static_cast<double>(b),
                     static_cast<double>(c));
      },
      peer_durable);
}

// The floor a record stands on: the same bytes, made beforehand, written
// as the channel writes a disk file, with bare write calls in pieces of
// 1,024 bytes, and made durable with fsync when the run's records end, as
// the records' runs are.
int floor_file = -1;

class floor_writer {
 public:
  void add(std::string_view bytes) {
    while (!bytes.empty()) {
      const std::size_t part = std::min(bytes.size(), piece_.size() - used_);
      std::memcpy(piece_.data() + used_, bytes.data(), part);
      used_ += part;
      bytes.remove_prefix(part);
      if (used_ == piece_.size()) {
        if (::write(floor_file, piece_.data(), piece_.size()) != static_cast<ssize_t>(piece_.size())) std::abort();
        used_ = 0;
      }
    }
  }
  void finish() {
    if (used_ > 0 && ::write(floor_file, piece_.data(), used_) != static_cast<ssize_t>(used_)) std::abort();
    used_ = 0;
    make_durable(floor_file);
  }

 private:
  std::array<char, 1024> piece_{};
  std::size_t used_ = 0;
};

// The bytes of each record of three that records_of_three writes, with
// their CR LF: recout's own, from its renderers and its record rules.
std::vector<std::string> records_bytes(const std::vector<float>& v, std::string (*record)(float, float, float)) {
  std::vector<std::string> out;
  for (std::size_t k = 0; k + 3 < v.size(); k += 3) out.push_back(record(v[k], v[k + 1], v[k + 2]) + "\r\n");
  return out;
}

std::string right_justified(const std::string& text, std::size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// A free-form record of three reals: the control blank, a field of 15
// columns and two of 16.
std::string free_form_bytes(float a, float b, float c) {
  return " " + right_justified(recout::render_free_form(a), 15) + right_justified(recout::render_free_form(b), 16) +
         right_justified(recout::render_free_form(c), 16);
}

std::string laid_out_bytes(float a, float b, float c) {
  return recout::render_fixed(a, 10, 6) + recout::render_fixed(b, 10, 6) + recout::render_fixed(c, 10, 6);
}

void write_floor(benchmark::State& state, const std::vector<std::string>& records) {
  floor_writer writer;
  std::size_t k = 0;
  benchmark::IterationCount written = 0;
  for (auto _ : state) {
    writer.add(records[k]);
    if (++k == records.size()) k = 0;
    if (++written == state.max_iterations) writer.finish();
  }
  forget(floor_file);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void free_form_floor(benchmark::State& state) {
  static const auto records = records_bytes(any_values(), free_form_bytes);
  write_floor(state, records);
}

void laid_out_floor(benchmark::State& state) {
  static const auto records = records_bytes(field_values(), laid_out_bytes);
  write_floor(state, records);
}

BENCHMARK(render_free_form);
BENCHMARK(to_chars_scientific_16);
BENCHMARK(render_fixed_10_6);
BENCHMARK(to_chars_fixed_6);
BENCHMARK(snprintf_16e);
BENCHMARK(free_form_record)->Iterations(records_per_run);
BENCHMARK(fprintf_free_form)->Iterations(records_per_run);
BENCHMARK(laid_out_record)->Iterations(records_per_run);
BENCHMARK(fprintf_laid_out)->Iterations(records_per_run);
BENCHMARK(free_form_floor)->Iterations(records_per_run);
BENCHMARK(laid_out_floor)->Iterations(records_per_run);

// Keeps the median time of each benchmark while the console shows them all.
class median_keeper : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
  bool ratios = false;
  std::vector<char*> arguments{argv[0]};
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--ratios") == 0) {
      ratios = true;
    } else {
      arguments.push_back(argv[k]);
    }
  }
  // Ten repetitions of each, interleaved at random, so that a change in the
  // machine's load falls on both sides of a ratio.
  static char repetitions[] = "--benchmark_repetitions=10";
  static char interleaved[] = "--benchmark_enable_random_interleaving=true";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  if (ratios) {
    arguments.push_back(repetitions);
    arguments.push_back(interleaved);
    arguments.push_back(aggregates);
  }
  int count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);

  // The records go to files in a directory of the run's own.
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("render_bench-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directory(directory);
  report_path = (directory / "report.txt").string();
  char program[] = "render_bench";
  char* channel_argv[] = {program, report_path.data(), nullptr};
  recout::start(2, channel_argv);
  peer_file = std::fopen((directory / "peer.txt").string().c_str(), "wb");
  if (peer_file == nullptr) {
    std::perror("render_bench: peer.txt");
    return 1;
  }
  floor_file = ::open((directory / "floor.txt").string().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (floor_file < 0) {
    std::perror("render_bench: floor.txt");
    return 1;
  }

  benchmark::Initialize(&count, arguments.data());
  median_keeper reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  recout::close_report();
  if (report_file >= 0) ::close(report_file);
  std::fclose(peer_file);
  ::close(floor_file);
  std::filesystem::remove_all(directory);

  if (ratios) {
    const auto ratio = [&](const char* ours, const char* peer) {
      const auto a = reporter.medians.find(ours);
      const auto b = reporter.medians.find(peer);
      if (a == reporter.medians.end() || b == reporter.medians.end()) return;
      std::printf("%-18s / %-38s %.2f\n", ours, peer, a->second / b->second);
    };
    // A record against its floor and its three renderings alone: what it
    // costs beyond the bytes it must make and write.
    const auto ratio_to_sum = [&](const char* ours, const char* floor, const char* rendering) {
      const auto a = reporter.medians.find(ours);
      const auto b = reporter.medians.find(floor);
      const auto c = reporter.medians.find(rendering);
      if (a == reporter.medians.end() || b == reporter.medians.end() || c == reporter.medians.end()) return;
      const std::string sum = std::string(floor) + " + 3 " + rendering;
      std::printf("%-18s / %-38s %.2f\n", ours, sum.c_str(), a->second / (b->second + 3 * c->second));
    };
    std::printf("\nratios of the medians:\n");
    ratio("render_free_form", "to_chars_scientific_16");
    ratio("render_fixed_10_6", "to_chars_fixed_6");
    ratio("free_form_record", "fprintf_free_form");
    ratio("laid_out_record", "fprintf_laid_out");
    ratio("free_form_record", "free_form_floor");
    ratio("laid_out_record", "laid_out_floor");
    ratio_to_sum("free_form_record", "free_form_floor", "render_free_form");
    ratio_to_sum("laid_out_record", "laid_out_floor", "render_fixed_10_6");
    ratio("free_form_floor", "fprintf_free_form");
  }
  return 0;
}
