// The nearest of a few names to a word that is none of them, for messages
// such as "did you mean '--subintervals'?".
#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

namespace study {

// The number of single-byte edits that turn a into b.
inline std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t k = 0; k <= b.size(); ++k) row[k] = k;
  for (std::size_t j = 1; j <= a.size(); ++j) {
    std::size_t diagonal = row[0];
    row[0] = j;
    for (std::size_t k = 1; k <= b.size(); ++k) {
      const std::size_t above = row[k];
      row[k] = std::min({row[k] + 1, row[k - 1] + 1, diagonal + (a[j - 1] == b[k - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The name nearest to `word` when it is near enough to be a slip (a few
// edits, about a quarter of the name), or empty. Words longer than any
// name by far are no slip, and are not compared: the distance costs the
// product of the lengths.
inline std::string_view nearest_name(std::string_view word, const std::vector<std::string_view>& names) {
  if (word.size() > 64) return {};
  std::string_view nearest;
  std::size_t best = 0;
  for (const std::string_view name : names) {
    const std::size_t d = edit_distance(word, name);
    if (nearest.empty() || d < best) {
      nearest = name;
      best = d;
    }
  }
  return best <= std::max<std::size_t>(2, nearest.size() / 4) ? nearest : std::string_view{};
}

}  // namespace study
