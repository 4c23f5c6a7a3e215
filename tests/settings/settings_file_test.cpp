#include "core/settings/settings_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "support/test_directory.h"

#include "core/settings/setting_ranges.h"

namespace varnolith {
namespace {

using Problems = std::vector<std::string>;

class SettingsFile : public ::testing::Test {
 protected:
  void Write(std::string_view text) { dir_.Write("QVT.INI", text); }
  std::string Read() const { return dir_.Read("QVT.INI"); }

  TestDirectory dir_;
  std::string file_ = dir_.Dir() + "QVT.INI";
};

TEST_F(SettingsFile, FirstStartWithoutAFileGivesEmptyControlsAndTheFallbacks) {
  Settings settings;
  settings.LLen = "25.00";
  settings.MetIn = "Metric";
  settings.GAAP = 1;
  EXPECT_EQ(LoadSettings(file_, settings), Problems{});
  EXPECT_EQ(settings.LLen, "");
  EXPECT_EQ(settings.MetIn, "");
  EXPECT_EQ(settings.DXFPath, "");
  EXPECT_EQ(settings.PrcM, "2");
  EXPECT_EQ(settings.PrcI, "3");
  EXPECT_EQ(settings.GRDly, ".5");
  EXPECT_EQ(settings.GAAP, 0);
  EXPECT_FALSE(settings.AS1);
}

TEST_F(SettingsFile, ReadsCaseBlindAndTreatsTheAbsentMarkerAsEmpty) {
  Write(
      "[configuration]\r\ndxfpath=/srv/dxf/\r\nLeadLength=END.-\r\nAutoStartTemp=true\r\n"
      "AutoStartBatch=True\r\nPrecisionMetric=3\r\nGraphicDelay=0\r\nInchMetricX=150\r\n");
  Settings settings;
  EXPECT_EQ(LoadSettings(file_, settings), Problems{});
  EXPECT_EQ(settings.DXFPath, "/srv/dxf/");
  EXPECT_EQ(settings.LLen, "");
  EXPECT_FALSE(settings.AS1);  // only "True" turns an option on
  EXPECT_TRUE(settings.AS2);
  EXPECT_EQ(settings.PrcM, "3");
  EXPECT_EQ(settings.GRDly, ".5");
  EXPECT_EQ(settings.InchMetricX, "150");
  EXPECT_EQ(ReadSetting(file_, "DXFPATH"), "/srv/dxf/");
  EXPECT_EQ(ReadSetting(file_, "NoSuchKey"), "");
}

TEST_F(SettingsFile, SaveThenLoadGivesTheSameControls) {
  Settings saved;
  saved.DXFPath = "/srv/dxf/";
  saved.GCodePath = "/srv/nc/";
  saved.GAAP = 1;
  saved.FormState = -1;
  saved.AS2 = true;
  saved.LLen = "25.00";
  saved.PrcM = "2";
  saved.PrcI = "3";
  saved.GRDly = "1.5";
  SaveSettings(file_, saved);
  const std::string text = Read();
  EXPECT_NE(text.find("[ConFiguration]\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("GraphicAfterAuto"), std::string::npos);
  EXPECT_EQ(text.find('\n', text.find("LeadS")) - 1, text.find('\r', text.find("LeadS")));

  Settings loaded;
  EXPECT_EQ(LoadSettings(file_, loaded), Problems{});
  EXPECT_EQ(loaded.DXFPath, saved.DXFPath);
  EXPECT_EQ(loaded.GCodePath, saved.GCodePath);
  EXPECT_EQ(loaded.GAAP, 1);
  EXPECT_EQ(loaded.FormState, -1);
  EXPECT_TRUE(loaded.AS2);
  EXPECT_EQ(loaded.LLen, "25.00");
  EXPECT_EQ(loaded.GRDly, "1.5");

  WriteSetting(file_, "ListColumnWidth3", "120");
  EXPECT_EQ(LoadSettings(file_, loaded), Problems{});
  EXPECT_EQ(loaded.ListColumnWidth[3], "120");
  EXPECT_EQ(loaded.DXFPath, "/srv/dxf/");
}

}  // namespace
}  // namespace varnolith

namespace varnolith {
namespace {

// A settings file's lines after its section header, and what LoadSettings
// refuses of them (nothing where every value is usable).
struct RangeCase {
  std::string_view lines;
  std::string_view refused;
};
class SettingRanges : public ::testing::TestWithParam<RangeCase> {};
TEST_P(SettingRanges, ValuesOutsideTheirRangeAreRefusedByKeyAndValue) {
  TestDirectory dir;
  dir.Write("QVT.INI", "[Configuration]\r\n" + std::string(GetParam().lines) + "\r\n");
  Settings settings;
  const std::vector<std::string> problems = LoadSettings(dir.Dir() + "QVT.INI", settings);
  if (GetParam().refused.empty()) {
    EXPECT_EQ(problems, std::vector<std::string>{});
  } else {
    EXPECT_EQ(problems, std::vector<std::string>{std::string(GetParam().refused)});
  }
}
INSTANTIATE_TEST_SUITE_P(
    Values, SettingRanges,
    ::testing::Values(
        RangeCase{"Metric=Metric\r\nLeadLength=25.00", ""},
        RangeCase{"Metric=Metric\r\nLeadLength=10000", ""},
        RangeCase{"Metric=Metric\r\nLeadLength=1e30",
                  "LeadLength=1e30: not a length from 0 to 10000 mm"},
        RangeCase{"Metric=Metric\r\nLeadLength=-5",
                  "LeadLength=-5: not a length from 0 to 10000 mm"},
        RangeCase{"Metric=Metric\r\nLeadLength=25mm",
                  "LeadLength=25mm: not a length from 0 to 10000 mm"},
        RangeCase{"Metric=Inch\r\nLeadLength=393.7", ""},
        RangeCase{"Metric=Inch\r\nLeadLength=500",
                  "LeadLength=500: not a length from 0 to 393.7 in"},
        RangeCase{"Metric=metric", "Metric=metric: neither \"Metric\" nor \"Inch\""},
        RangeCase{"PrecisionMetric=0\r\nPrecisionInch=6", ""},
        RangeCase{"PrecisionMetric=99",
                  "PrecisionMetric=99: not a whole number of decimals from 0 to 6"},
        RangeCase{"PrecisionInch=2.5",
                  "PrecisionInch=2.5: not a whole number of decimals from 0 to 6"},
        RangeCase{"Metric=Metric\r\nOffsetX=-10000\r\nOffsetY=0.00\r\nOffsetZ=18", ""},
        RangeCase{"Metric=Metric\r\nOffsetY=10001", "OffsetY=10001: not an offset within 10000 mm"},
        RangeCase{"Metric=Metric\r\nOffsetZ=1e999", "OffsetZ=1e999: not an offset within 10000 mm"},
        RangeCase{"InchMetricX=150\r\nInchMetricY=0", ""},
        RangeCase{"InchMetricX=-1", "InchMetricX=-1: not a size from 0 to 10000"}));

TEST(SettingRangesRefused, ARefusedValueReadsAsAMissingKey) {
  TestDirectory dir;
  dir.Write("QVT.INI", "[Configuration]\r\nPrecisionMetric=99\r\nLeadLength=-5\r\n");
  Settings settings;
  EXPECT_EQ(LoadSettings(dir.Dir() + "QVT.INI", settings).size(), 2u);
  EXPECT_EQ(settings.PrcM, "2");
  EXPECT_EQ(settings.LLen, "");
}

struct ToolDiameterCase {
  std::string_view text;
  bool usable;
};
class ToolDiameters : public ::testing::TestWithParam<ToolDiameterCase> {};
TEST_P(ToolDiameters, AboveZeroAndAtMostTwoHundredMillimetres) {
  EXPECT_EQ(ToolDiameterProblem(GetParam().text).empty(), GetParam().usable) << GetParam().text;
}
INSTANTIATE_TEST_SUITE_P(
    Texts, ToolDiameters,
    ::testing::Values(ToolDiameterCase{"10", true}, ToolDiameterCase{" 6.35 ", true},
                      ToolDiameterCase{"200", true}, ToolDiameterCase{"200.01", false},
                      ToolDiameterCase{"0", false}, ToolDiameterCase{"-6", false},
                      ToolDiameterCase{"1e30", false}, ToolDiameterCase{"ten", false},
                      ToolDiameterCase{"", false}));

}  // namespace
}  // namespace varnolith
