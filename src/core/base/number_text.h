// The number forms of drawings and programs: the drawing number rule, the
// whole-number rounding of 16-bit fields, the Str form of report and program
// words, and the "#" / "0" patterns. Locale-free throughout.
#pragma once

#include <cmath>
#include <concepts>
#include <string>
#include <string_view>

namespace varnolith {

// Points of a drawing meant to meet miss one another by up to this many
// steps of the program's last decimal once its numbers are read back
// rounded and worked on; a wider gap shows in the program.
inline constexpr double RoundingSteps = 3;

// Drawing number rule: blanks and tabs are skipped, the longest leading
// decimal number (sign, digits, one point, exponent with E or D) is taken;
// no number gives 0. Too large a magnitude gives an infinity for the caller
// to refuse.
double ParseDrawingNumber(std::string_view text);
// ParseDrawingNumber for a text that at least 8 more readable characters
// follow in memory, as in a reading buffer: a short number is read eight
// characters at once.
double ParseBufferedDrawingNumber(std::string_view text);
// True when the whole text is one number of the drawing number rule, with
// nothing before or after it: sign, digits with at most one point, and an
// exponent after E or D.
bool IsNumberText(std::string_view text);

// True when the value rounds to a finite single: below FLT_MAX plus half
// of its last place in magnitude.
inline bool FitsSingle(double value) { return std::fabs(value) < 0x1.ffffffp+127; }

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);

// The value at single precision in its shortest form of up to seven
// significant digits: no zero before the point, E+nn beyond that range
// (0.5 -> ".5", 16777216 -> "1.677722E+07"), "-" for negatives.
std::string ShortestText(float value);
// ShortestText with one leading blank when the value is not negative.
std::string Str(float value);
template <std::integral Integer>
std::string Str(Integer value) {
  std::string text(value < 0 ? "" : " ");
  text += std::to_string(value);
  return text;
}

// Formats by a pattern of "#" and "0" digit places around an optional ".":
// rounded to the decimals the pattern gives, halves away from zero on the
// value's decimal text of 7 significant digits (float) or 15 (double), so
// 1.0004998f ("1.000500") gives "1.001" with three decimals. "0" places are
// always written, trailing "#" places only when not zero ("######.###":
// 12.5 -> "12.5", 0.5 -> ".5"; "#####0.000": 12.5 -> "12.500"). A value
// that rounds to zero carries no sign.
std::string FormatPattern(float value, std::string_view pattern);
std::string FormatPattern(double value, std::string_view pattern);

// FormatPattern(value, "#####0." and `decimals` "0") written at `out`
// straight from the rounded whole number, with room there for
// kMostFixedDecimals characters: the end of the text and the number it reads
// back as. Nothing written, and End null, where that number is not quick to
// find (a value not finite, near a half, beyond 10^15 in its last place, more
// than 15 decimals): FormatPattern decides there.
inline constexpr int kMostFixedDecimals = 18;
struct FixedDecimalsText {
  char* End = nullptr;
  double Value = 0;
};
FixedDecimalsText WriteFixedDecimals(char* out, double value, int decimals);

// The number FormatPattern(value, "######." and `decimals` "#") reads back
// as, without the text where it is not needed.
double RoundedDecimals(float value, int decimals);
double RoundedDecimals(double value, int decimals);

}  // namespace varnolith
