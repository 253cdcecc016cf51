// The layout's places: every legend entry and heading inside the picture,
// legends clear of the plots, a column's x axis shared.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "layout.hpp"

namespace {

using plot::frame;
using plot::layout;
using plot::legend_entry;
using plot::panel_texts;

// The screen coordinates of every "at screen X, screen Y" of a script.
std::vector<std::pair<double, double>> places(const std::string& script) {
  std::vector<std::pair<double, double>> out;
  const std::string word = "at screen ";
  for (std::size_t at = 0; (at = script.find(word, at)) != std::string::npos; ++at) {
    char* end = nullptr;
    const double x = std::strtod(script.c_str() + at + word.size(), &end);
    if (std::string(end).rfind(", screen ", 0) != 0) continue;  // a margin
    out.push_back({x, std::strtod(end + 9, nullptr)});
  }
  return out;
}

double margin(const std::string& script, const char* which) {
  const std::string word = std::string("set ") + which + " at screen ";
  return std::strtod(script.c_str() + script.find(word) + word.size(), nullptr);
}

TEST(PictureLayout, KeepsEveryTextInsideAndTheLegendsOffThePlots) {
  std::vector<legend_entry> many;
  for (int k = 0; k < 14; ++k) many.push_back({"an entry of the legend, number " + std::to_string(k), "", ""});
  for (const plot::picture_size size : {plot::picture_size{900, 540}, {600, 400}, {1920, 1080}, {1500, 1200}}) {
    for (const plot::language lang : {plot::language::en, plot::language::ru}) {
      frame f;
      f.size = size;
      f.lang = lang;
      // Six panels, the upper row sharing the lower one's x axes, the first
      // legend spanning two columns; and one panel with a long legend.
      std::vector<panel_texts> six(6);
      for (std::size_t k = 0; k < 6; ++k) {
        six[k].xlabel = "time t, s";
        six[k].ylabel = "|I - I exact|, A";
        six[k].x_shared = k < 3;
      }
      const layout l(f, "a title", 3, six, {many, {}, {many.begin(), many.begin() + 5}}, {2, 1, 1});
      const layout one(f, "a title", 1, {panel_texts{}}, {many});
      for (const layout* each : {&l, &one}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        for (std::size_t k = 0; k < (each == &l ? 6U : 1U); ++k) {
          const std::string s = each->panel(k);
          const double left = margin(s, "lmargin"), right = margin(s, "rmargin");
          const double top = margin(s, "tmargin"), bottom = margin(s, "bmargin");
          ASSERT_TRUE(0 < left && left < right && right < 1 && 0 < bottom && bottom < top && top < 1) << s;
          for (const auto& [x, y] : places(s)) {
            EXPECT_TRUE(x >= 0 && x <= 1 && y > 0 && y < 1) << x << ", " << y << "\n" << s;
          }
          if (each == &l) {
            EXPECT_EQ(s.find("set xlabel 'time") == std::string::npos, k < 3) << "shared: no x label";
          }
        }
      }
      // The legends' entries lie below the lowest plots or right of them.
      const std::string lowest = l.panel(3) + l.panel(5);
      const double plots_bottom = margin(l.panel(3), "bmargin");
      const double plots_right = margin(l.panel(5), "rmargin");
      for (const auto& [x, y] : places(lowest)) {
        if (y >= margin(l.panel(3), "tmargin") - 1e-9) continue;  // the headings above
        EXPECT_TRUE(y < plots_bottom || x > plots_right) << x << ", " << y;
      }
      EXPECT_GT(l.plot_height(), 0.1 * size.height / 2) << "the plots keep a tenth of their row";
    }
  }
}

}  // namespace
