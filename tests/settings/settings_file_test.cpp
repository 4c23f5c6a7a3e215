#include "core/settings/settings_file.h"

#include <gtest/gtest.h>

#include "support/test_directory.h"

namespace varnolith {
namespace {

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
  LoadSettings(file_, settings);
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
  LoadSettings(file_, settings);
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
  LoadSettings(file_, loaded);
  EXPECT_EQ(loaded.DXFPath, saved.DXFPath);
  EXPECT_EQ(loaded.GCodePath, saved.GCodePath);
  EXPECT_EQ(loaded.GAAP, 1);
  EXPECT_EQ(loaded.FormState, -1);
  EXPECT_TRUE(loaded.AS2);
  EXPECT_EQ(loaded.LLen, "25.00");
  EXPECT_EQ(loaded.GRDly, "1.5");

  WriteSetting(file_, "ListColumnWidth3", "120");
  LoadSettings(file_, loaded);
  EXPECT_EQ(loaded.ListColumnWidth[3], "120");
  EXPECT_EQ(loaded.DXFPath, "/srv/dxf/");
}

}  // namespace
}  // namespace varnolith
