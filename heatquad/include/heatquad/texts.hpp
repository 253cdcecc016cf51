// The texts of the heat reports, in code page 866: the heading and the label
// of each rule, padded to the label column's width.
#pragma once

#include <recout/cp866.hpp>

#include <array>

namespace heatquad::texts {

// The titles of the heat column and the integral column, placed by tabs.
inline constexpr auto heading = recout::cp866("\t\t\t  \t ТЕПЛОТА         ИНТЕГРАЛ");

inline constexpr std::size_t label_width = 27;

// Left, right and central rectangles, trapezoids, Simpson's rule.
inline constexpr std::array rule_labels{
    recout::cp866_padded<label_width>("левых пр-ов"),
    recout::cp866_padded<label_width>("правых пр-ов"),
    recout::cp866_padded<label_width>("центральных пр-ов"),
    recout::cp866_padded<label_width>("трапеций"),
    recout::cp866_padded<label_width>("Симпсона"),
};

}  // namespace heatquad::texts
