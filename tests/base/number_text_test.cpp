#include "core/base/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace varnolith {
namespace {

struct ParseCase {
  std::string_view text;
  double value;
};
class DrawingNumber : public ::testing::TestWithParam<ParseCase> {};
TEST_P(DrawingNumber, TakesTheLongestLeadingNumber) {
  EXPECT_DOUBLE_EQ(ParseDrawingNumber(GetParam().text), GetParam().value) << GetParam().text;
}
INSTANTIATE_TEST_SUITE_P(
    Texts, DrawingNumber,
    ::testing::Values(ParseCase{"  10", 10}, ParseCase{"12.5", 12.5}, ParseCase{"-0.6", -0.6},
                      ParseCase{"+3", 3}, ParseCase{".5", 0.5}, ParseCase{"1 2 . 5", 12.5},
                      ParseCase{"\t7\t", 7}, ParseCase{"1E3", 1000}, ParseCase{"1e-2", 0.01},
                      ParseCase{"2D2", 200}, ParseCase{"18F3000", 18}, ParseCase{"1.2.3", 1.2},
                      ParseCase{"5E", 5}, ParseCase{"5E+", 5}, ParseCase{"", 0},
                      ParseCase{"abc", 0}, ParseCase{"-", 0}, ParseCase{".", 0},
                      ParseCase{"nan", 0}, ParseCase{"1e-400", 0}));

TEST(DrawingNumber, OverflowBecomesInfinityForTheCallerToRefuse) {
  EXPECT_TRUE(std::isinf(ParseDrawingNumber("1e400")));
  EXPECT_LT(ParseDrawingNumber("-1e400"), 0);
  EXPECT_TRUE(std::isinf(ParseDrawingNumber(std::string(500, '9'))));
}

// Values a drawing or note may give for a single-precision field: those
// that round to a finite single fit, the first that rounds to infinity not.
class FitsSingleRange : public ::testing::TestWithParam<double> {};
TEST_P(FitsSingleRange, ExactlyWhenTheSingleIsFinite) {
  const double value = GetParam();
  EXPECT_EQ(FitsSingle(value), std::isfinite(static_cast<float>(value))) << value;
}
INSTANTIATE_TEST_SUITE_P(Values, FitsSingleRange,
                         ::testing::Values(0.0, 3.4028234663852886e38, -3.4028234663852886e38,
                                           std::nextafter(0x1.ffffffp+127, 0.0),
                                           -std::nextafter(0x1.ffffffp+127, 0.0), 0x1.ffffffp+127,
                                           -0x1.ffffffp+127, 1e39, HUGE_VAL, -HUGE_VAL,
                                           std::nan("")));

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  EXPECT_EQ(RoundHalfEven(1.5), 2);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundHalfEven(2.6), 3);
}

struct StrCase {
  float value;
  std::string_view text;
};
class StrForm : public ::testing::TestWithParam<StrCase> {};
TEST_P(StrForm, ShortestSinglePrecisionWithSignPlace) {
  EXPECT_EQ(Str(GetParam().value), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(
    Values, StrForm,
    ::testing::Values(StrCase{5000, " 5000"}, StrCase{0, " 0"}, StrCase{-0.0f, " 0"},
                      StrCase{0.5f, " .5"}, StrCase{-0.25f, "-.25"}, StrCase{12.5f, " 12.5"},
                      StrCase{0.1f, " .1"}, StrCase{1.1f, " 1.1"}, StrCase{100, " 100"},
                      StrCase{1234567, " 1234567"}, StrCase{12345678, " 1.234568E+07"},
                      StrCase{16777216, " 1.677722E+07"}, StrCase{10000000, " 1E+07"},
                      StrCase{0.0001f, " .0001"}, StrCase{0.00001f, " 1E-05"},
                      StrCase{-1.5e-7f, "-1.5E-07"}, StrCase{3.4028235e38f, " 3.402823E+38"},
                      StrCase{999999.94f, " 999999.9"}, StrCase{9999999.0f, " 9999999"}));

TEST(StrForm, IntegersKeepEveryDigit) {
  EXPECT_EQ(Str(18000), " 18000");
  EXPECT_EQ(Str(-3), "-3");
  EXPECT_EQ(Str(123456789L), " 123456789");
}

struct PatternCase {
  double value;
  std::string_view pattern, text;
};
class NumberPattern : public ::testing::TestWithParam<PatternCase> {};
TEST_P(NumberPattern, RoundsHalvesAwayFromZeroOnTheDecimalText) {
  EXPECT_EQ(FormatPattern(static_cast<float>(GetParam().value), GetParam().pattern),
            GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(
    Values, NumberPattern,
    ::testing::Values(
        PatternCase{12.34567, "######.###", "12.346"}, PatternCase{100, "######.###", "100."},
        PatternCase{0.5, "######.###", ".5"}, PatternCase{-0.25, "######.#", "-.3"},
        PatternCase{0.0004, "######.###", "."}, PatternCase{-0.0004, "######.###", "."},
        PatternCase{2.5, "######.", "3."}, PatternCase{-2.5, "######.", "-3."},
        PatternCase{2.675, "######.##", "2.68"}, PatternCase{1.2346, "######.000", "1.235"},
        PatternCase{0.00049, "######.000", ".000"}, PatternCase{12.5, "#####0.000", "12.500"},
        PatternCase{-0.5, "#####0.000", "-0.500"}, PatternCase{0, "#####0.", "0."},
        PatternCase{9.9996, "#####0.000", "10.000"}, PatternCase{99999.5, "######.", "100000."},
        PatternCase{1e20, "######.###", "100000000000000000000."}));

// A single's text carries its exact value rounded to seven significant
// digits, however that is worked out.
TEST(ShortestText, SevenDigitsOfTheExactSingle) {
  std::mt19937 random(7);
  std::vector<float> values{1e-15f, 1e21f, 9999999.5f, 12345675.0f, 0.1f, 8388607.5f, 1e-3f};
  for (int i = 0; i < 300000; ++i) {
    values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
    values.push_back(static_cast<float>(static_cast<int>(random() % 20000001) - 10000000) /
                     static_cast<float>(std::pow(10.0, static_cast<double>(random() % 9))));
  }
  for (const float value : values) {
    if (!std::isfinite(value) || value == 0) continue;
    char text[32];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 6);
    double expected = 0;
    std::from_chars(text, end.ptr, expected);
    ASSERT_EQ(ParseDrawingNumber(ShortestText(value)), expected) << text;
  }
}

// A single is written by rounding its seven-digit text: worked out here
// the plain way, with whole numbers, from the exact single's seven digits.
std::string PatternOfSevenDigits(float value, int decimals) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 6);
  const std::string scientific(text, end.ptr);  // "-d.dddddde+XX"
  const bool negative = scientific[0] == '-';
  const std::size_t at = negative ? 1 : 0;
  std::int64_t digits = scientific[at] - '0';
  for (std::size_t i = at + 2; i < at + 8; ++i) digits = digits * 10 + (scientific[i] - '0');
  const int shift = std::stoi(scientific.substr(scientific.find('e') + 1)) - 6 + decimals;
  std::int64_t whole = digits;
  for (int i = 0; i < shift; ++i) whole *= 10;
  for (int i = 0; i > shift; --i) whole = whole / 10 + (i == shift + 1 && whole % 10 >= 5 ? 1 : 0);
  std::string place = std::to_string(whole);
  if (static_cast<int>(place.size()) <= decimals) {
    place.insert(0, static_cast<std::size_t>(decimals + 1) - place.size(), '0');
  }
  std::string integer = place.substr(0, place.size() - static_cast<std::size_t>(decimals));
  std::string fraction = place.substr(place.size() - static_cast<std::size_t>(decimals));
  if (integer == "0") integer.clear();
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return (negative && whole != 0 ? "-" : "") + integer + "." + fraction;
}

TEST(NumberPattern, SinglesRoundTheirSevenDigitText) {
  std::mt19937 random(11);
  // Exact ties at the seventh digit round to even there, then at the pattern.
  std::vector<float> values{1.0004998f, 2.675f,     8388.6084f, 999999.94f, 0.00049999f,
                            12345.675f, 1234567.5f, 2345678.5f, 123456.75f, -8388607.5f};
  for (int i = 0; i < 100000; ++i) {
    values.push_back(static_cast<float>(static_cast<int>(random() % 20000001) - 10000000) /
                     static_cast<float>(std::pow(10.0, static_cast<double>(random() % 10))));
  }
  for (int decimals = 0; decimals <= 6; ++decimals) {
    const std::string pattern = "######." + std::string(static_cast<std::size_t>(decimals), '#');
    for (const float value : values) {
      if (value == 0) continue;
      ASSERT_EQ(FormatPattern(value, pattern), PatternOfSevenDigits(value, decimals))
          << value << " with " << decimals << " decimals";
    }
  }
}

// The edge cases given, then random bit patterns and random decimals of up
// to seven places, alternating.
std::vector<double> DoublesToTry(std::uint64_t seed, std::vector<double> values) {
  std::mt19937_64 random(seed);
  for (int i = 0; i < 20000; ++i) {
    values.push_back(std::bit_cast<double>(random()));
    values.push_back(
        static_cast<double>(static_cast<std::int64_t>(random() % 2000000001) - 1000000000) /
        std::pow(10.0, static_cast<double>(random() % 8)));
  }
  return values;
}

// The pattern's text worked out on decimal strings alone, as a person would:
// the value's text of `digits` significant digits, rounded half away from
// zero at `decimals` places, then laid out as "######.##" (trailing zeros and
// a lone leading zero dropped) or, with `fixed`, as "#####0.00". Nothing
// here shares code with the formatter.
std::string PatternOfDecimalText(double value, int digits, int decimals, bool fixed) {
  char text[400];
  const auto end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, digits - 1);
  const std::string scientific(text, end.ptr);  // "-d.ddd...e+XX"
  const bool negative = scientific[0] == '-';
  const std::size_t e = scientific.find('e');
  std::string mantissa = scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
  mantissa.erase(1, 1);  // the digits alone; the point stands after the first
  const int exponent = std::stoi(scientific.substr(e + 1));
  // The exact decimal text as integer digits and fraction digits.
  std::string integer, fraction;
  if (exponent >= 0) {
    mantissa.append(static_cast<std::size_t>(std::max(0, exponent + 1 - digits)), '0');
    integer = mantissa.substr(0, static_cast<std::size_t>(exponent + 1));
    fraction = mantissa.substr(static_cast<std::size_t>(exponent + 1));
  } else {
    integer = "0";
    fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
  }
  fraction.append(static_cast<std::size_t>(decimals + 1), '0');
  const bool up = fraction[static_cast<std::size_t>(decimals)] >= '5';
  std::string kept = integer + fraction.substr(0, static_cast<std::size_t>(decimals));
  for (std::size_t i = kept.size(); up && i-- > 0;) {
    if (kept[i] != '9') {
      ++kept[i];
      break;
    }
    kept[i] = '0';
    if (i == 0) kept.insert(0, 1, '1');
  }
  integer = kept.substr(0, kept.size() - static_cast<std::size_t>(decimals));
  fraction = kept.substr(kept.size() - static_cast<std::size_t>(decimals));
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
  const bool zero = integer.empty() && fraction.find_first_not_of('0') == std::string::npos;
  if (fixed) {
    if (integer.empty()) integer = "0";
  } else {
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  }
  return (negative && !zero ? "-" : "") + integer + "." + fraction;
}

double ReadDecimalText(const std::string& text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return text == "." || text == "-." ? 0.0 : value;
}

TEST(PatternOfDecimalText, ChecksItself) {
  EXPECT_EQ(PatternOfDecimalText(2.675, 15, 2, false), "2.68");  // binary 2.67499999...
  EXPECT_EQ(PatternOfDecimalText(0.5, 15, 0, false), "1.");
  EXPECT_EQ(PatternOfDecimalText(-0.0004, 15, 3, false), ".");
  EXPECT_EQ(PatternOfDecimalText(-0.0004, 15, 3, true), "0.000");
  EXPECT_EQ(PatternOfDecimalText(99.9996, 15, 3, true), "100.000");
  EXPECT_EQ(PatternOfDecimalText(-12.5, 15, 2, false), "-12.5");
}

// Doubles are written by rounding their fifteen-digit text, never the binary
// value: 2.675 to two places is "2.68".
TEST(NumberPattern, DoublesRoundTheirFifteenDigitText) {
  const std::vector<double> values =
      DoublesToTry(19, {2.675, 1.005, 0.0005, -0.0005, 0.00049999999999999, 999.9995, 99999.9995,
                        1e15, -1e20, 1e-300, -7.5e7, 0.12345, 1234.5678});
  for (int decimals = 0; decimals <= 16; ++decimals) {
    const std::string pattern = "######." + std::string(static_cast<std::size_t>(decimals), '#');
    for (const double value : values) {
      if (!std::isfinite(value) || value == 0) continue;
      ASSERT_EQ(FormatPattern(value, pattern), PatternOfDecimalText(value, 15, decimals, false))
          << value << " with " << decimals << " decimals";
    }
  }
}

// Rounding without the text must read exactly as the text does.
TEST(RoundedDecimals, ReadsAsThePatternText) {
  const std::vector<double> values =
      DoublesToTry(13, {0.0, -0.0, 0.0005, -0.0005, 0.00049999999999999, 2.675, 1e15, -1e20, 1e-300,
                        99999.9995, 1e300, -7.5e7, 0.12345, std::nan(""), INFINITY});
  for (int decimals = 0; decimals <= 16; ++decimals) {
    const std::string pattern = "######." + std::string(static_cast<std::size_t>(decimals), '#');
    for (const double value : values) {
      const double expected =
          std::isfinite(value) ? ReadDecimalText(PatternOfDecimalText(value, 15, decimals, false))
                               : ParseDrawingNumber(FormatPattern(value, pattern));
      const double rounded = RoundedDecimals(value, decimals);
      ASSERT_EQ(std::bit_cast<std::uint64_t>(rounded), std::bit_cast<std::uint64_t>(expected))
          << value << " with " << decimals << " decimals";
    }
  }
}

// The quick fixed-decimals text is the pattern's text wherever it writes
// one, and its number is what that text reads back as.
TEST(WriteFixedDecimals, WritesThePatternText) {
  const std::vector<double> values =
      DoublesToTry(17, {0.0, -0.0, 0.0005, -0.0005, 0.00049999999999999, 2.675, 999.9995, 1e15,
                        -1e20, 1e-300, 99999.9995, -7.5e7, 0.12345, std::nan(""), INFINITY});
  int written = 0;
  for (int decimals = 0; decimals <= 16; ++decimals) {
    for (const double value : values) {
      char text[kMostFixedDecimals];
      const FixedDecimalsText quick = WriteFixedDecimals(text, value, decimals);
      if (quick.End == nullptr) continue;
      ++written;
      const std::string expected = PatternOfDecimalText(value, 15, decimals, true);
      ASSERT_EQ(std::string(text, quick.End), expected) << value << " with " << decimals;
      ASSERT_EQ(
          FormatPattern(value, "#####0." + std::string(static_cast<std::size_t>(decimals), '0')),
          expected)
          << value << " with " << decimals;
      ASSERT_EQ(std::bit_cast<std::uint64_t>(quick.Value),
                std::bit_cast<std::uint64_t>(ReadDecimalText(expected)))
          << value << " with " << decimals;
    }
  }
  EXPECT_GT(written, 200000);  // the quick way is the common one
}

}  // namespace
}  // namespace varnolith
