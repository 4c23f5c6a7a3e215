#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/job/number_text.h"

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

}  // namespace
}  // namespace varnolith
