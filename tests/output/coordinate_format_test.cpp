#include "core/output/coordinate_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/base/number_text.h"

namespace varnolith {
namespace {

struct CoordinateCase {
  float value;
  int decimals;
  std::string text;
};
class FormatCoordinateCases : public ::testing::TestWithParam<CoordinateCase> {};
TEST_P(FormatCoordinateCases, RoundsThenWritesShortest) {
  const CoordinateCase& c = GetParam();
  EXPECT_EQ(FormatCoordinate(c.value, CoordinateFormat(c.decimals)), c.text);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatCoordinateCases,
    ::testing::Values(CoordinateCase{12.34567f, 3, "12.346"}, CoordinateCase{100, 3, "100"},
                      CoordinateCase{0.5f, 3, ".5"}, CoordinateCase{-0.25f, 1, "-.3"},
                      CoordinateCase{0.0004f, 3, "0"}, CoordinateCase{-0.0004f, 3, "0"},
                      CoordinateCase{2.5f, 0, "3"}, CoordinateCase{-2.5f, 0, "-3"},
                      CoordinateCase{2.346f, 2, "2.35"}, CoordinateCase{-12.5f, 3, "-12.5"},
                      // Rounded on the seven-digit text "1.000500".
                      CoordinateCase{1.0004998f, 3, "1.001"},
                      CoordinateCase{16777216.0f, 3, "1.677722E+07"},
                      CoordinateCase{600, 2, "600"}));

// The shortest text of the rounded single, worked out the long way: every
// coordinate must be written and read exactly as this, whichever way it is
// worked out.
TEST(FormatCoordinate, IsTheShortestTextOfTheRoundedSingleAndReadsAsIt) {
  std::mt19937 random(20261213);
  std::vector<float> values;
  // Millimetre-like values around the edges where the text changes form:
  // 0.001, the seven-digit limit and where singles get coarser than 0.001.
  for (const double edge : {0.0, 0.001, 0.1, 1.0, 838.8608, 8388.608, 9999.999, 83886.08, 99999.99,
                            838860.8, 999999.9, 8388608.0, 9999999.0}) {
    for (int step = -300; step <= 300; ++step) {
      values.push_back(static_cast<float>(edge + step * 0.0001));
      values.push_back(std::nextafter(static_cast<float>(edge), 0.0f) * (step < 0 ? -1 : 1));
    }
  }
  for (int i = 0; i < 40000; ++i) {
    values.push_back(static_cast<float>(static_cast<int>(random() % 20000000) - 10000000) / 1000);
    values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
  }
  for (int decimals = 0; decimals <= 6; ++decimals) {
    const CoordinateFormat format(decimals);
    for (const float value : values) {
      const std::string text = ShortestText(RoundToPrecision(value, format));
      ASSERT_EQ(FormatCoordinate(value, format), text)
          << value << " with " << decimals << " decimals";
      ASSERT_EQ(std::bit_cast<std::uint64_t>(CoordinateAsRead(value, format)),
                std::bit_cast<std::uint64_t>(ParseDrawingNumber(text)))
          << value << " read with " << decimals << " decimals";
    }
  }
}

TEST(RoundToPrecision, ReturnsTheRoundedSingle) {
  EXPECT_EQ(RoundToPrecision(12.34567f, CoordinateFormat(3)), 12.346f);
  EXPECT_EQ(RoundToPrecision(-0.25f, CoordinateFormat(1)), -0.3f);
  EXPECT_EQ(RoundToPrecision(0.0004f, CoordinateFormat(3)), 0.0f);
  EXPECT_EQ(RoundToPrecision(7.0f, CoordinateFormat(0)), 7.0f);
}

struct PrecisionCase {
  std::string prcM, prcI;
  bool inches;
  int decimals;  // -1: the text cannot be used
};
class ReadPrecision : public ::testing::TestWithParam<PrecisionCase> {};
TEST_P(ReadPrecision, FromTheBoxOfTheDrawingsUnit) {
  const PrecisionCase& c = GetParam();
  Settings settings;
  settings.PrcM = c.prcM;
  settings.PrcI = c.prcI;
  const auto format = ReadCoordinateFormat(settings, c.inches);
  if (c.decimals < 0) {
    EXPECT_FALSE(format.has_value());
  } else {
    ASSERT_TRUE(format.has_value());
    EXPECT_EQ(format->Decimals(), c.decimals);
    EXPECT_EQ(format->Pattern(),
              "######." + std::string(static_cast<std::size_t>(c.decimals), '#'));
  }
}
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadPrecision,
    ::testing::Values(PrecisionCase{"2", "3", false, 2}, PrecisionCase{"2", "3", true, 3},
                      PrecisionCase{" 4 ", "x", false, 4}, PrecisionCase{"2.5", "", false, 2},
                      PrecisionCase{"3.5", "", false, 4}, PrecisionCase{"0", "", false, 0},
                      PrecisionCase{"1E1", "", false, 10}, PrecisionCase{"abc", "3", false, -1},
                      PrecisionCase{"", "3", false, -1}, PrecisionCase{"2", "", true, -1},
                      PrecisionCase{"2x", "", false, -1}, PrecisionCase{"-1", "", false, -1},
                      PrecisionCase{"100", "", false, -1}));

}  // namespace
}  // namespace varnolith
