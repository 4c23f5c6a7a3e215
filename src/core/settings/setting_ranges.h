// The ranges of the settings a conversion reads. Beyond them a program
// holds numbers no machine can reach, a lead starts inside the part, or a
// value that is no number at all silently reads as 0.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/settings/settings.h"

namespace varnolith {

// The largest tool diameter, millimetres.
inline constexpr int kLargestToolDiameter = 200;
// The largest lead length and offset, millimetres.
inline constexpr int kLongestDistance = 10000;
// The most decimals a program's coordinates are written with.
inline constexpr int kMostPrecision = 6;

// Why `text` cannot be a tool diameter (a number of millimetres above 0 and
// at most kLargestToolDiameter); empty when it can.
std::string ToolDiameterProblem(std::string_view text);

// Clears each value of the settings file that a conversion cannot use, as
// if its key were missing, and names it as "Key=value: why". An empty value
// is a missing key, which every stage has a default for.
std::vector<std::string> RefuseUnusableValues(Settings& settings);

}  // namespace varnolith
