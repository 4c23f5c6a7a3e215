// The one number-to-text rule for coordinates, arc offsets and part sizes
// in CNC programs: rounded to the decimals chosen for the drawing's unit,
// then written in the shortest decimal form.
#pragma once

#include <cmath>
#include <optional>
#include <string>

#include "core/base/number_text.h"
#include "core/settings/settings.h"

namespace varnolith {

// The decimals in force for one output stage, read once when it starts.
class CoordinateFormat {
 public:
  static constexpr int MaxDecimals = 99;
  explicit CoordinateFormat(int decimals);  // 0 to MaxDecimals

  int Decimals() const { return decimals_; }
  // The distance between neighbouring coordinates: one unit of the last
  // decimal.
  double Step() const { return std::pow(10.0, -decimals_); }
  // "######." followed by one "#" per decimal.
  const std::string& Pattern() const { return pattern_; }

 private:
  int decimals_;
  std::string pattern_;
};

// The precision box of the drawing's unit (PrcI for inch drawings, PrcM
// otherwise) as a whole number, halves to even. Nothing when the text is not
// a number or gives a count outside 0 to MaxDecimals: the stage then fails.
std::optional<CoordinateFormat> ReadCoordinateFormat(const Settings& settings,
                                                     bool drawingInInches);

// The value rounded to the format's decimals, halves away from zero on its
// seven-digit text. A value that is not finite is returned as it is.
float RoundToPrecision(float value, const CoordinateFormat& format);
// The rounded value's shortest text: ".5", "-.3", "100", "0" for a value
// that rounds to zero either side.
std::string FormatCoordinate(float value, const CoordinateFormat& format);
// The number FormatCoordinate's text reads back as.
double CoordinateAsRead(float value, const CoordinateFormat& format);

}  // namespace varnolith
