// Logarithmic axes with labels that can be read: a range of the data and
// the most ticks whose labels fit apart on it, of every digit of a decade,
// or the 1s, 2s and 5s, or the whole decades (thinned where even those do
// not fit); never fewer than two labelled ticks, the range widened to the
// nearest digits where it holds fewer.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace plot {

class log_axis {
 public:
  // The room between two labels of a y axis, in lines of text: the labels
  // stand apart by more than their height, so that the axis reads at a
  // glance.
  static constexpr double y_room_lines = 1.8;

  // The positive values `low` to `high` (low <= high), the range widened by
  // `margin` (a factor) on both sides.
  // With `whole`, the labels are whole numbers ("100", "2000"), as counts
  // are written.
  log_axis(double low, double high, double margin = 1.2, bool whole = false);

  // Ticks to label rather than the decades' digits where they fit (a
  // study's counts of subintervals), those within the range.
  void prefer(std::vector<double> values);

  double low() const { return low_; }
  double high() const { return high_; }
  // The labels' widest text, in characters.
  std::size_t label_chars() const;
  // The ticks, labelled, that fit an axis of `length` pixels with labels
  // `room` pixels apart; never fewer than two.
  std::vector<double> ticks(double length, double room) const;
  // "set logscale y\nset yrange [...]\nset ytics (...)" for the axis named
  // ("x", "y"), `length` and `room` as above; without `labelled`, the same
  // ticks unlabelled, for an axis whose labels another panel shows.
  std::string commands(const char* axis, double length, double room, bool labelled = true) const;

  // A tick's label: "1e-05", "2e-05", or a whole number.
  std::string label(double value) const;

 private:
  bool whole_;
  double low_;
  double high_;
  std::vector<double> ticks_;  // every candidate, each with its rank: 0 a decade, 1 a 2 or 5, 2 another digit
  std::vector<int> ranks_;
  std::vector<double> preferred_;
};

// A linear axis's ticks: "set xtics STEP\n" for the axis named ("x", "y",
// "y2"), STEP a round one (1, 2 or 5 times a power of ten) that gives as
// many ticks between `low` and `high` as labels `room` pixels apart fit on
// an axis of `length` pixels, and never fewer than two; without
// `labelled`, the same ticks unlabelled.
std::string linear_tics(const char* axis, double low, double high, double length, double room, bool labelled = true);

// The step itself.
double linear_step(double low, double high, double length, double room);

}  // namespace plot
