// Helpers of the fuzz targets: taking values from the fuzzer's bytes, and
// ending the run on a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace testkit {

// Ends the run as a crash, which libFuzzer and the replay both report with
// the input that caused it.
[[noreturn]] inline void fuzz_finding(const std::string& what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
  std::abort();
}

// The fuzzer's bytes, taken from the front; past the end every value is 0.
class fuzz_input {
 public:
  fuzz_input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ == size_; }

  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }

  std::uint32_t u32() {
    std::uint32_t value = 0;
    for (int k = 0; k < 4; ++k) value |= static_cast<std::uint32_t>(byte()) << (8 * k);
    return value;
  }

  // The next `count` bytes, or fewer at the end.
  std::string_view bytes(std::size_t count) {
    const std::size_t taken = count < size_ - at_ ? count : size_ - at_;
    const std::string_view out(reinterpret_cast<const char*>(data_ + at_), taken);
    at_ += taken;
    return out;
  }

  // Everything not yet taken.
  std::string_view rest() { return bytes(size_ - at_); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// "0x1a2b3c4d": a bit pattern as the messages show it.
inline std::string hex32(std::uint32_t bits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(bits));
  return text;
}

}  // namespace testkit
