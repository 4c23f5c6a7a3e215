#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

#include "core/base/number_text.h"

namespace varnolith {
namespace {

struct FloatPatternCase {
  float value;
  const char* pattern;
  std::string text;
};
class FloatPattern : public ::testing::TestWithParam<FloatPatternCase> {};
TEST_P(FloatPattern, RoundsTheSevenDigitText) {
  EXPECT_EQ(FormatPattern(GetParam().value, GetParam().pattern), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, FloatPattern,
    ::testing::Values(
        FloatPatternCase{12.34567f, "######.###", "12.346"},
        FloatPatternCase{0.5f, "######.###", ".5"}, FloatPatternCase{-0.25f, "######.#", "-.3"},
        FloatPatternCase{0.0004f, "######.###", "."}, FloatPatternCase{-0.0004f, "######.###", "."},
        FloatPatternCase{2.5f, "######.", "3."}, FloatPatternCase{12.5f, "#####0.000", "12.500"},
        // The float nearest 1.0004998 reads "1.000500" at seven digits.
        FloatPatternCase{1.0004998f, "######.###", "1.001"},
        FloatPatternCase{-1.0004998f, "#####0.000", "-1.001"}));

struct DoublePatternCase {
  double value;
  const char* pattern;
  std::string text;
};
class DoublePattern : public ::testing::TestWithParam<DoublePatternCase> {};
TEST_P(DoublePattern, RoundsTheFifteenDigitText) {
  EXPECT_EQ(FormatPattern(GetParam().value, GetParam().pattern), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, DoublePattern,
    ::testing::Values(DoublePatternCase{1.2346, "######.000", "1.235"},
                      DoublePatternCase{0.00049, "######.000", ".000"},
                      // Binary values just below a half read as the half at 15 digits.
                      DoublePatternCase{0.285, "0.00", "0.29"},
                      DoublePatternCase{std::nextafter(0.1235, 0.0), "######.000", ".124"},
                      DoublePatternCase{-2.3455, "#####0.000", "-2.346"},
                      DoublePatternCase{99.9996, "#####0.000", "100.000"},
                      DoublePatternCase{1e-20, "#####0.00", "0.00"}));

// The text rounded at three decimals, halves up: the reference rule on a
// text that to_chars writes with a fixed precision.
std::string RoundTextAtThreeDecimals(std::string text) {
  const std::size_t point = text.find('.');
  const bool up = text[point + 4] >= '5';
  text.resize(point + 4);
  for (std::size_t i = text.size(); up && i-- > 0;) {
    if (text[i] == '.') continue;
    if (text[i] != '9') {
      ++text[i];
      break;
    }
    text[i] = '0';
    if (i == 0) text.insert(0, 1, '1');
  }
  return text;
}

// Values a few steps either side of every half at three decimals between
// 100 and 101: the pattern rounds the 15-digit (double) or 7-digit (float)
// text, never the binary value.
TEST(FormatPatternNearHalves, RoundsTheDecimalText) {
  for (int k = 100000; k < 101000; ++k) {
    const double half = k / 1000.0 + 0.0005;
    double x = half;
    float f = static_cast<float>(half);
    for (int step = 0; step < 4; ++step) {
      char buffer[64];
      const auto d = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 12);
      EXPECT_EQ(FormatPattern(x, "0.000"), RoundTextAtThreeDecimals(std::string(buffer, d.ptr)))
          << x;
      const auto s = std::to_chars(buffer, buffer + sizeof buffer, f, std::chars_format::fixed, 4);
      EXPECT_EQ(FormatPattern(f, "0.000"), RoundTextAtThreeDecimals(std::string(buffer, s.ptr)))
          << f;
      x = std::nextafter(x, step % 2 == 0 ? 0.0 : 1e9);
      f = std::nextafter(f, step % 2 == 0 ? 0.0f : 1e9f);
    }
  }
}

struct ParseCase {
  std::string text;
  double value;
};
class ParseDrawingNumbers : public ::testing::TestWithParam<ParseCase> {};
TEST_P(ParseDrawingNumbers, Value) {
  EXPECT_EQ(ParseDrawingNumber(GetParam().text), GetParam().value) << GetParam().text;
}
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseDrawingNumbers,
    ::testing::Values(ParseCase{"10 Y5", 10}, ParseCase{"  -2.5  ", -2.5}, ParseCase{"+5", 5},
                      ParseCase{".5", 0.5}, ParseCase{"5.X", 5}, ParseCase{"1.5.3", 1.5},
                      // blanks inside a number, D exponents and exponents after blanks
                      ParseCase{"1 0", 10}, ParseCase{"- 5", -5}, ParseCase{"1D2", 100},
                      ParseCase{"1E5 3", 1e53}, ParseCase{"2.5 e1", 25},
                      // no number
                      ParseCase{".", 0}, ParseCase{"inf", 0}, ParseCase{"X5", 0}, ParseCase{"", 0},
                      ParseCase{"1e", 1}, ParseCase{"1E-400", 0}));

}  // namespace
}  // namespace varnolith
