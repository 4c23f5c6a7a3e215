// FormatPattern against a rounding done on digit strings alone: the exact
// decimal expansion of the value (printf writes every binary fraction in
// full), rounded half to even at the type's significant digits, then half
// away from zero at the pattern's decimals. A formatter that rounds the
// binary value instead (2.675 is 2.67499999...) fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/base/number_text.h"

namespace varnolith {
namespace {

// A decimal number as a digit string: value = 0.digits x 10^exponent.
struct Digits {
  bool negative = false;
  std::string digits;  // no leading zeros; empty for zero
  int exponent = 0;
};

Digits ExactDigits(double value) {
  std::vector<char> text(1500);
  const int length = std::snprintf(text.data(), text.size(), "%.1100f", std::fabs(value));
  const std::string fixed(text.data(), static_cast<std::size_t>(length));
  const std::size_t point = fixed.find('.');
  Digits d;
  d.negative = std::signbit(value);
  d.digits = fixed.substr(0, point) + fixed.substr(point + 1);
  d.exponent = static_cast<int>(point);
  const std::size_t first = d.digits.find_first_not_of('0');
  if (first == std::string::npos) {
    d.digits.clear();
    d.exponent = 0;
    return d;
  }
  d.digits.erase(0, first);
  d.exponent -= static_cast<int>(first);
  return d;
}

// Keeps the first `keep` digits; the digits after them decide the last.
void RoundDigits(Digits& d, int keep, bool halfEven) {
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  if (static_cast<int>(d.digits.size()) <= keep) return;
  const std::string rest = d.digits.substr(static_cast<std::size_t>(keep));
  d.digits.resize(static_cast<std::size_t>(keep));
  const bool half = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
  const bool odd = !d.digits.empty() && (d.digits.back() - '0') % 2 == 1;
  const bool up = rest[0] > '5' || (rest[0] == '5' && (!half || !halfEven || odd));
  if (!up) return;
  std::size_t i = d.digits.size();
  while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
  if (i == 0) {
    d.digits.insert(0, 1, '1');
    ++d.exponent;
  } else {
    ++d.digits[i - 1];
  }
}

// The "######." pattern with `decimals` "#" places, laid out from digits.
std::string Laid(const Digits& d, int decimals) {
  std::string integer, fraction;
  for (int p = std::max(d.exponent - 1, 0); p >= -decimals; --p) {
    const int index = d.exponent - 1 - p;
    const char digit =
        index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
    (p >= 0 ? integer : fraction).push_back(digit);
  }
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  const bool zero = integer.empty() && fraction.empty();
  return (d.negative && !zero ? "-" : "") + integer + "." + fraction;
}

std::string Expected(Digits d, int significant, int decimals) {
  RoundDigits(d, significant, true);
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  if (d.digits.empty()) return Laid(d, decimals);
  RoundDigits(d, d.exponent + decimals, false);
  return Laid(d, decimals);
}

std::string Expected(double value, int significant, int decimals) {
  return Expected(ExactDigits(value), significant, decimals);
}

std::string Pattern(int decimals) {
  return "######." + std::string(static_cast<std::size_t>(decimals), '#');
}

TEST(ExactRoundingOracle, ChecksItself) {
  EXPECT_EQ(Expected(2.675, 15, 2), "2.68");
  EXPECT_EQ(Expected(2.675, 17, 2), "2.67");  // the binary value itself lies below the half
  EXPECT_EQ(Expected(100000000000000.5, 15, 0), "100000000000000.");
  EXPECT_EQ(Expected(-0.0004, 15, 3), ".");
  EXPECT_EQ(Expected(99.9996, 15, 3), "100.");
}

struct RoundingCase {
  const char* name;
  double value;
  bool single;  // the value as a float
  int decimals;
  const char* text;
};
class PatternRounding : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(PatternRounding, RoundsTheDecimalTextNotTheBinaryValue) {
  const RoundingCase& c = GetParam();
  const std::string text = c.single
                               ? FormatPattern(static_cast<float>(c.value), Pattern(c.decimals))
                               : FormatPattern(c.value, Pattern(c.decimals));
  EXPECT_EQ(text, c.text);
  const double exact = c.single ? static_cast<double>(static_cast<float>(c.value)) : c.value;
  EXPECT_EQ(text, Expected(exact, c.single ? 7 : 15, c.decimals));
}

INSTANTIATE_TEST_SUITE_P(
    Values, PatternRounding,
    ::testing::Values(RoundingCase{"DoubleJustBelowHalf", 2.675, false, 2, "2.68"},
                      RoundingCase{"DoubleJustBelowHalfToo", 1.005, false, 2, "1.01"},
                      RoundingCase{"DoubleNegative", -0.285, false, 2, "-.29"},
                      RoundingCase{"SingleJustBelowHalf", 2.675, true, 2, "2.68"},
                      RoundingCase{"SingleSeventhDigitCarries", 1.0004998, true, 3, "1.001"},
                      // An exact tie at the sixteenth digit goes to the even fifteenth.
                      RoundingCase{"TieAtFifteenDigitsStaysEven", 100000000000000.5, false, 0,
                                   "100000000000000."},
                      RoundingCase{"TieAtFifteenDigitsRisesToEven", 100000000000001.5, false, 0,
                                   "100000000000002."},
                      RoundingCase{"PatternHalfAwayFromZero", -2.5, false, 0, "-3."},
                      RoundingCase{"NinesCarryIntoNewPlace", 99.9996, false, 3, "100."},
                      RoundingCase{"RoundsToZeroWithoutSign", -0.0004, false, 3, "."}),
    [](const auto& row) { return std::string(row.param.name); });

// Random values of every size and short decimals, each at 0 to 9 places.
TEST(PatternRounding, SweepAgreesWithTheExactDigits) {
  std::mt19937_64 random(20261213);
  std::vector<double> values;
  for (int i = 0; i < 3000; ++i) {
    const double bits = std::bit_cast<double>(random());
    if (std::isfinite(bits) && std::fabs(bits) < 1e18 && std::fabs(bits) > 1e-12) {
      values.push_back(bits);
    }
    const auto whole = static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000);
    values.push_back(whole / std::pow(10.0, static_cast<double>(random() % 7)));
    values.push_back(whole / 1000.0 + 0.0005);  // halves at three places, as written
  }
  for (const double value : values) {
    const auto single = static_cast<float>(value);
    const Digits exact = ExactDigits(value);
    const Digits exactSingle = ExactDigits(static_cast<double>(single));
    for (int decimals = 0; decimals <= 9; ++decimals) {
      ASSERT_EQ(FormatPattern(value, Pattern(decimals)), Expected(exact, 15, decimals))
          << value << " with " << decimals;
      ASSERT_EQ(FormatPattern(single, Pattern(decimals)), Expected(exactSingle, 7, decimals))
          << single << " with " << decimals;
    }
  }
}

}  // namespace
}  // namespace varnolith
