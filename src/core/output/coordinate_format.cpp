#include "core/output/coordinate_format.h"

#include <cmath>
#include <iterator>
#include <string_view>

#include "core/base/number_text.h"
#include "core/base/text_utils.h"

namespace varnolith {
namespace {

// True when a rounded coordinate is written as its rounded text, the point
// aside: no exponent (0.001 up), at most seven digits (below 2^23 steps of
// its last decimal), and singles finer there than its last decimal, so no
// other text of as few digits reads as the same single.
bool WrittenAsRounded(double rounded, int decimals) {
  static constexpr double kFinestStep[] = {8388608.0, 838860.8, 83886.08, 8388.608, 838.8608};
  if (decimals >= static_cast<int>(std::size(kFinestStep))) return false;
  const double size = std::fabs(rounded);
  return size == 0 || (size >= 0.001 && size < kFinestStep[decimals]);
}

}  // namespace

CoordinateFormat::CoordinateFormat(int decimals)
    : decimals_(decimals),
      pattern_("######." + std::string(static_cast<std::size_t>(decimals), '#')) {}

std::optional<CoordinateFormat> ReadCoordinateFormat(const Settings& settings,
                                                     bool drawingInInches) {
  const std::string_view text = TrimBlanks(drawingInInches ? settings.PrcI : settings.PrcM);
  if (!IsNumberText(text)) return std::nullopt;
  const double decimals = RoundHalfEven(ParseDrawingNumber(text));
  if (!(decimals >= 0 && decimals <= CoordinateFormat::MaxDecimals)) return std::nullopt;
  return CoordinateFormat(static_cast<int>(decimals));
}

float RoundToPrecision(float value, const CoordinateFormat& format) {
  if (!std::isfinite(value)) return value;
  return static_cast<float>(ParseDrawingNumber(FormatPattern(value, format.Pattern())));
}

std::string FormatCoordinate(float value, const CoordinateFormat& format) {
  if (!std::isfinite(value)) return ShortestText(value);
  std::string text = FormatPattern(value, format.Pattern());
  const double rounded = ParseDrawingNumber(text);
  if (WrittenAsRounded(rounded, format.Decimals())) {
    if (text.ends_with('.')) text.pop_back();
    return text.empty() ? "0" : text;
  }
  return ShortestText(RoundToPrecision(value, format));
}

double CoordinateAsRead(float value, const CoordinateFormat& format) {
  if (std::isfinite(value)) {
    const double rounded = RoundedDecimals(value, format.Decimals());
    if (WrittenAsRounded(rounded, format.Decimals())) return rounded;
  }
  return ParseDrawingNumber(FormatCoordinate(value, format));
}

}  // namespace varnolith
