// Logarithmic axes with labels that can be read: a range of the data, the
// ticks of whole decades, and where the range holds fewer than two of
// them, the 2s and 5s of a decade or every digit, or the range widened to
// the nearest of those; as many labels as the axis has room for.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace plot {

class log_axis {
 public:
  // The positive values `low` to `high` (low <= high), the range widened by
  // `margin` (a factor) on both sides.
  // With `whole`, the labels are whole numbers ("100", "2000"), as counts
  // are written.
  log_axis(double low, double high, double margin = 1.2, bool whole = false);

  double low() const { return low_; }
  double high() const { return high_; }
  // The labels' widest text, in characters.
  std::size_t label_chars() const;
  // The ticks, labelled, that fit an axis of `length` pixels with labels
  // `room` pixels apart; never fewer than two.
  std::vector<double> ticks(double length, double room) const;
  // "set logscale y\nset yrange [...]\nset ytics (...)" for the axis named
  // ("x", "y"), `length` and `room` as above.
  std::string commands(const char* axis, double length, double room) const;

  // A tick's label: "1e-05", "2e-05", or a whole number.
  std::string label(double value) const;

 private:
  bool whole_;
  double low_;
  double high_;
  std::vector<double> ticks_;  // every candidate, each with its rank: 0 a decade, 1 a 2 or 5, 2 another digit
  std::vector<int> ranks_;
};

}  // namespace plot
