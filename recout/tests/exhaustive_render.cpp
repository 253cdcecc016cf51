// Every finite single-precision bit pattern through both renderers, compared
// with the independent reference: the free-form text and the fields 7.3 and
// 10.6 of the reports. Uses every core and prints its progress. Also lists
// the values whose text depends on rounding the leading 16 digits half up
// before the seven-digit rounding.
#include <atomic>
#include <bit>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "recout/recout.hpp"
#include "reference/reference_render.hpp"

namespace {

// Worker threads claim runs of 2^20 bit patterns from a shared counter and put each finite one
// through the library and the reference, while the main thread only waits and prints progress. The
// workers share nothing but the atomic counters and the mutex that keeps printed lines whole. The
// final totals are read after the joins, when no worker can still change them, and they decide the
// exit status.
constexpr std::uint64_t patterns = std::uint64_t{1} << 32;
// 2^32 patterns make 4096 chunks, enough to keep the cores evenly loaded while the shared counter
// is touched only once per 1048576 patterns.
constexpr std::uint64_t chunk = std::uint64_t{1} << 20;
constexpr int witness_limit = 40;

std::atomic<std::uint64_t> next_chunk{0};
std::atomic<std::uint64_t> chunks_done{0};
std::atomic<std::uint64_t> checked{0};
std::atomic<std::uint64_t> mismatches{0};
std::atomic<int> witnesses{0};
std::mutex print;

void report_mismatch(std::uint32_t bits, const char* what, const std::string& got, const std::string& want) {
  // Every mismatch is counted, but only the first 20 are printed: fetch_add returns the count
  // before this one, so each caller gets its own number without holding the lock.
  if (mismatches.fetch_add(1) < 20) {
    const std::lock_guard<std::mutex> lock(print);
    std::printf("MISMATCH bits %08" PRIx32 " %s: got \"%s\", reference \"%s\"\n", bits, what, got.c_str(),
                want.c_str());
  }
}

void note_witness(std::uint32_t bits, const char* what, const std::string& text) {
  if (witnesses.fetch_add(1) < witness_limit) {
    const std::lock_guard<std::mutex> lock(print);
    std::printf("sixteen-digit rounding decides: bits %08" PRIx32 " %s \"%s\"\n", bits, what, text.c_str());
  }
}

void check(std::uint32_t bits) {
  const float value = std::bit_cast<float>(bits);
  const reference::expansion e = reference::exact_expansion(value);
  // The half-up rounding at the sixteenth digit can change a printed digit
  // only when it carries past the sixteenth: the same value cut to 16 digits
  // tells.
  const bool may_carry = e.digits.size() > 16 && e.digits[15] == '9' && e.digits[16] >= '5';
  reference::expansion cut = e;
  // Dropping the digits after the sixteenth leaves nothing to round up there, so this copy renders
  // as if the value had been truncated.
  if (may_carry) cut.digits.resize(16);

  const std::string free_form = reference::free_form(e);
  if (const std::string got = recout::render_free_form(value); got != free_form) {
    report_mismatch(bits, "free form", got, free_form);
  }
  // Both sides come from the reference, so a witness is a property of the value and not a
  // disagreement with the library.
  if (may_carry && reference::free_form(cut) != free_form) note_witness(bits, "free form", free_form);

  for (const auto& [width, decimals] : {std::pair{7, 3}, std::pair{10, 6}}) {
    const std::string field = reference::fixed(e, width, decimals);
    if (const std::string got = recout::render_fixed(value, width, decimals); got != field) {
      report_mismatch(bits, width == 7 ? "field 7.3" : "field 10.6", got, field);
    }
    if (may_carry && reference::fixed(cut, width, decimals) != field) note_witness(bits, width == 7 ? "7.3" : "10.6", field);
  }
}

void work() {
  for (;;) {
    // Once the chunks run out, each thread draws one number of 4096 or more, which puts first at
    // or past 2^32, and returns.
    const std::uint64_t first = next_chunk.fetch_add(1) * chunk;
    if (first >= patterns) return;
    std::uint64_t count = 0;
    // The counter has 64 bits because the last chunk ends at 2^32, which a 32-bit counter could
    // not reach: it would wrap to 0 and never stop.
    for (std::uint64_t b = first; b < first + chunk; ++b) {
      const auto bits = static_cast<std::uint32_t>(b);
      if ((bits & 0x7F800000U) == 0x7F800000U) continue;  // infinities and NaNs
      check(bits);
      ++count;
    }
    // Added once per chunk, so that the threads don't contend for the total at every value.
    checked += count;
    ++chunks_done;
  }
}

}  // namespace

int main() {
  // hardware_concurrency may return 0 when the count is unknown; at least one worker must run or
  // the wait below would never end.
  const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
  std::printf("checking every finite bit pattern on %u threads\n", cores);
  std::fflush(stdout);
  const auto started = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (unsigned k = 0; k < cores; ++k) threads.emplace_back(work);

  const std::uint64_t total_chunks = patterns / chunk;
  while (chunks_done.load() < total_chunks) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    static int seconds = 0;
    if (++seconds % 15 == 0) {
      const std::lock_guard<std::mutex> lock(print);
      std::printf("%5.1f%% done, %" PRIu64 " mismatches\n", 100.0 * static_cast<double>(chunks_done.load()) /
                                                             static_cast<double>(total_chunks),
                  mismatches.load());
      std::fflush(stdout);
    }
  }
  for (std::thread& t : threads) t.join();

  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("checked %" PRIu64 " finite values on %u threads in %.0f s: %" PRIu64
              " mismatches; %d values where the sixteen-digit rounding decides\n",
              checked.load(), cores, elapsed, mismatches.load(), witnesses.load());
  // Two signs with 2^23 fractions each under the all-ones exponent make 16777216 infinities and
  // NaNs, and 4294967296 - 16777216 = 4278190080. Requiring that total keeps a run that skipped
  // patterns from passing.
  return mismatches.load() == 0 && checked.load() == 4278190080ULL ? 0 : 1;
}
