// How far a study has come, for a front end that shows a long study's
// progress (--progress): lines "progress P%" on standard error, P rising
// from 0 to 100, one for each whole percent reached. The work is counted
// in the units the tools' loops take one at a time: passes of a transient
// program's loop, samples of a heat program's six sampling loops. 100 is
// told only by finish(), once the whole study is computed, its verdicts
// too, and before it is written: until then the meter stops at 99.
#pragma once

#include <cstdint>
#include <cstdio>

namespace study {

class progress {
 public:
  // A meter that says nothing: a study without --progress.
  progress() = default;
  // A meter of `total` units of work that tells on `out`, from 0%.
  progress(std::int64_t total, std::FILE* out) : total_(total > 0 ? total : 1), out_(out) { tell(); }

  // One part of the work, of `units` planned: advance() within it as they
  // are done; end_part() counts all of them done, also when the part
  // stopped early (an unstable step, an arithmetic fault).
  void begin_part(std::int64_t units) {
    part_start_ = done_;
    part_units_ = units;
  }
  void advance() {
    if (out_ != nullptr && ++done_ >= next_) tell();
  }
  void end_part() {
    done_ = part_start_ + part_units_;
    if (out_ != nullptr) tell();
  }
  // All the work done, and nothing left but to write it: 100%.
  void finish() {
    finished_ = true;
    done_ = total_;
    if (out_ != nullptr) tell();
  }

 private:
  void tell() {
    std::int64_t percent = done_ >= total_ ? 100 : done_ * 100 / total_;
    if (!finished_ && percent > 99) percent = 99;
    if (percent > told_) {
      told_ = percent;
      std::fprintf(out_, "progress %d%%\n", static_cast<int>(percent));
      std::fflush(out_);
    }
    next_ = percent >= 99 ? INT64_MAX : ((percent + 1) * total_ + 99) / 100;
  }

  std::int64_t total_ = 1;
  std::FILE* out_ = nullptr;
  std::int64_t done_ = 0;
  std::int64_t next_ = INT64_MAX;
  std::int64_t told_ = -1;
  std::int64_t part_start_ = 0;
  std::int64_t part_units_ = 0;
  bool finished_ = false;
};

}  // namespace study
