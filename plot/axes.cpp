#include "axes.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "style.hpp"

namespace plot {
namespace {

// d * 10^e, rounded to the double nearest its decimal.
double digit_at(int d, int e) {
  char text[32];
  std::snprintf(text, sizeof text, "%de%d", d, e);
  return std::strtod(text, nullptr);
}

int rank_of(int d) { return d == 1 ? 0 : d == 2 || d == 5 ? 1 : 2; }

}  // namespace

log_axis::log_axis(double low, double high, double margin, bool whole) : whole_(whole) {
  if (!(low > 0) || !(high >= low)) {
    low = 1;
    high = 10;
  }
  low_ = std::max(low / margin, DBL_MIN);
  high_ = std::min(high * margin, DBL_MAX);
  // Every digit of every decade that the range touches, with its rank.
  const int first = static_cast<int>(std::floor(std::log10(low_))) - 1;
  const int last = static_cast<int>(std::ceil(std::log10(high_))) + 1;
  std::vector<std::pair<double, int>> all;
  for (int e = first; e <= last; ++e) {
    for (int d = 1; d <= 9; ++d) {
      const double v = digit_at(d, e);
      if (v >= DBL_MIN && v <= DBL_MAX) all.push_back({v, rank_of(d)});
    }
  }
  // A digit a hair outside an end, by the rounding of the single-precision
  // values the range was made from, is the end: 1.6e-4 as a float, times
  // 1.25, falls just below 2e-4.
  for (const auto& t : all) {
    if (t.first < low_ && t.first >= low_ * (1 - 1e-6)) low_ = t.first;
    if (t.first > high_ && t.first <= high_ * (1 + 1e-6)) high_ = t.first;
  }
  // Every digit inside the range; where it holds fewer than two, the range
  // grows to the nearest digits outside it.
  const auto inside = [&] {
    return std::count_if(all.begin(), all.end(), [&](const auto& t) { return t.first >= low_ && t.first <= high_; });
  };
  if (inside() < 2) {
    const auto below = std::find_if(all.rbegin(), all.rend(), [&](const auto& t) { return t.first <= low_; });
    if (below != all.rend() && (inside() == 0 || below->first < low_)) low_ = below->first;
    // Up to the next digit above, or, at the top of the doubles' range,
    // down to the next below.
    while (inside() < 2) {
      const auto above = std::find_if(all.begin(), all.end(), [&](const auto& t) { return t.first > high_; });
      if (above != all.end()) {
        high_ = above->first;
        continue;
      }
      const auto lower = std::find_if(all.rbegin(), all.rend(), [&](const auto& t) { return t.first < low_; });
      if (lower == all.rend()) break;
      low_ = lower->first;
    }
  }
  for (const auto& t : all) {
    if (t.first >= low_ && t.first <= high_) {
      ticks_.push_back(t.first);
      ranks_.push_back(t.second);
    }
  }
}

void log_axis::prefer(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  std::erase_if(values, [&](double v) { return !(v >= low_ && v <= high_); });
  preferred_ = std::move(values);
}

std::string log_axis::label(double value) const {
  char text[32];
  if (whole_ && value >= 1) {
    std::snprintf(text, sizeof text, "%.0f", value);
  } else {
    std::snprintf(text, sizeof text, "%.0e", value);
  }
  return text;
}

std::size_t log_axis::label_chars() const {
  std::size_t most = 0;
  for (const double t : ticks_) most = std::max(most, label(t).size());
  return most;
}

std::vector<double> log_axis::ticks(double length, double room) const {
  const auto fit = static_cast<std::size_t>(std::max(2.0, std::floor(length / std::max(room, 1.0)) + 1));
  // Whether the labels of some ticks stand `room` apart on the axis.
  const double per_log = length / std::log(high_ / low_);
  auto apart = [&](const std::vector<double>& t) {
    for (std::size_t k = 1; k < t.size(); ++k) {
      if (std::log(t[k] / t[k - 1]) * per_log < room) return false;
    }
    return true;
  };
  auto of_rank = [&](int rank) {
    std::vector<double> kept;
    for (std::size_t k = 0; k < ticks_.size(); ++k) {
      if (ranks_[k] <= rank) kept.push_back(ticks_[k]);
    }
    return kept;
  };
  if (preferred_.size() >= 2 && preferred_.size() <= fit && apart(preferred_)) return preferred_;
  // The most ticks that fit; where none fit, the fewest of two or more,
  // thinned to every k-th.
  std::vector<double> fewest;
  for (int rank = 2; rank >= 0; --rank) {
    std::vector<double> kept = of_rank(rank);
    if (kept.size() < 2) break;
    if (kept.size() <= fit && apart(kept)) return kept;
    fewest = std::move(kept);
  }
  if (fewest.empty()) return ticks_;
  // Of every k-th tick, the run that stands most evenly across the range:
  // from the first on, the top of a wide range could go unlabelled for
  // k - 1 ticks and more.
  for (std::size_t every = 1; every < fewest.size(); ++every) {
    std::vector<double> best;
    double best_imbalance = 0;
    for (std::size_t first = 0; first < every; ++first) {
      std::vector<double> thinned;
      for (std::size_t k = first; k < fewest.size(); k += every) thinned.push_back(fewest[k]);
      if (thinned.size() < 2 || !apart(thinned)) continue;
      const double imbalance = std::fabs(std::log(thinned.front() / low_) - std::log(high_ / thinned.back()));
      if (best.empty() || imbalance < best_imbalance) {
        best = std::move(thinned);
        best_imbalance = imbalance;
      }
    }
    if (!best.empty()) return best;
  }
  return {fewest.front(), fewest.back()};
}

std::string log_axis::commands(const char* axis, double length, double room, bool labelled) const {
  const std::string a = axis;
  std::string s = "set logscale " + a + "\nset " + a + "range [" + number_text(low_) + ":" + number_text(high_) +
                  "]\nset " + a + "tics (";
  const std::vector<double> shown = ticks(length, room);
  for (std::size_t k = 0; k < shown.size(); ++k) {
    s += (k > 0 ? ", " : "") + quoted(labelled ? label(shown[k]) : "") + " " + number_text(shown[k]);
  }
  return s + ")\nset m" + a + "tics default\n";
}

double linear_step(double low, double high, double length, double room) {
  if (!(high > low) || !std::isfinite(high - low)) return 1;
  const double fit = std::max(1.0, std::floor(length / std::max(room, 1.0)));
  const double rough = (high - low) / fit;
  double decade = std::pow(10.0, std::floor(std::log10(rough)));
  const double ratio = rough / decade;
  double step = decade * (ratio <= 1.0001 ? 1 : ratio <= 2.0001 ? 2 : ratio <= 5.0001 ? 5 : 10);
  // Two ticks at least: the step goes down to the next round one while
  // fewer than two of its ticks lie on the axis.
  auto ticks = [&](double d) { return std::floor(high / d * (1 + 1e-9)) - std::ceil(low / d * (1 - 1e-9)) + 1; };
  for (int k = 0; k < 8 && ticks(step) < 2; ++k) {
    const double digit = std::round(step / decade);
    if (digit >= 10) {
      step = 5 * decade;
    } else if (digit >= 5) {
      step = 2 * decade;
    } else if (digit >= 2) {
      step = decade;
    } else {
      decade /= 10;
      step = 5 * decade;
    }
  }
  return step;
}

std::string linear_tics(const char* axis, double low, double high, double length, double room, bool labelled) {
  const std::string a = axis;
  return std::string(labelled ? "" : "set format " + a + " ''\n") + "set " + a + "tics " +
         number_text(linear_step(low, high, length, room)) + "\n";
}

}  // namespace plot
