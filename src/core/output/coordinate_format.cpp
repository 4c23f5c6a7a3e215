#include "core/output/coordinate_format.h"

#include <cmath>
#include <string_view>

#include "core/job/number_text.h"
#include "core/job/text_utils.h"

namespace varnolith {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True when the whole text is one decimal number: sign, digits with at most
// one point, and an exponent after E or D.
bool IsWholeNumberText(std::string_view text) {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i - from;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == text.size();
}

}  // namespace

CoordinateFormat::CoordinateFormat(int decimals)
    : decimals_(decimals),
      pattern_("######." + std::string(static_cast<std::size_t>(decimals), '#')) {}

std::optional<CoordinateFormat> ReadCoordinateFormat(const Settings& settings,
                                                     bool drawingInInches) {
  const std::string_view text = TrimBlanks(drawingInInches ? settings.PrcI : settings.PrcM);
  if (!IsWholeNumberText(text)) return std::nullopt;
  const double decimals = RoundHalfEven(ParseDrawingNumber(text));
  if (!(decimals >= 0 && decimals <= CoordinateFormat::MaxDecimals)) return std::nullopt;
  return CoordinateFormat(static_cast<int>(decimals));
}

float RoundToPrecision(float value, const CoordinateFormat& format) {
  if (!std::isfinite(value)) return value;
  return static_cast<float>(ParseDrawingNumber(FormatPattern(value, format.Pattern())));
}

std::string FormatCoordinate(float value, const CoordinateFormat& format) {
  return ShortestText(RoundToPrecision(value, format));
}

}  // namespace varnolith
