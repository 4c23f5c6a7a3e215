#include "core/settings/pts_definitions.h"

#include <gtest/gtest.h>

#include "support/test_directory.h"

namespace varnolith {
namespace {

class PtsDefinitions : public ::testing::Test {
 protected:
  void Write(std::string_view text) { dir_.Write("QVT.INI", text); }

  TestDirectory dir_;
  std::string file_ = dir_.Dir() + "QVT.INI";
};

TEST_F(PtsDefinitions, WithoutTheSectionNamesAreEmptyAndTheControlsKeepTheirDesign) {
  Write("[Configuration]\r\nField3=PARTNO\r\n");
  Settings settings;
  settings.PtsFieldNames[7] = "LEFTOVER";  // from an earlier read
  ReadPtsDefinitions(file_, settings);
  for (const std::string& name : settings.PtsFieldNames) EXPECT_EQ(name, "");
  EXPECT_EQ(settings.PTSPath, "C:\\");
  EXPECT_EQ(settings.PTSName, "");
  EXPECT_TRUE(settings.PTSMetric);
}

TEST_F(PtsDefinitions, FieldNamesAreCompactedInUpperCase) {
  Write(
      "[ptsdata]\r\nfield0=Job\r\nField3=  part no  \r\nField50=last one\r\nField51=BEYOND\r\n"
      "Field7=END.-\r\nField8=\r\n");
  Settings settings;
  ReadPtsDefinitions(file_, settings);
  EXPECT_EQ(settings.PtsFieldNames[0], "JOB");
  EXPECT_EQ(settings.PtsFieldNames[3], "PARTNO");
  EXPECT_EQ(settings.PtsFieldNames[50], "LASTONE");
  EXPECT_EQ(settings.PtsFieldNames[7], "");
  EXPECT_EQ(settings.PtsFieldNames[8], "");
  for (const std::string& name : settings.PtsFieldNames) EXPECT_NE(name, "BEYOND");
}

struct UnitCase {
  std::string_view line;  // the Unit line, or none
  bool metric;            // starting from Metric
};
class PtsUnit : public PtsDefinitions, public ::testing::WithParamInterface<UnitCase> {};
TEST_P(PtsUnit, SelectsMetricWhenTheWordHoldsAnM) {
  Write("[PTSDATA]\r\n" + std::string(GetParam().line));
  Settings settings;
  ReadPtsDefinitions(file_, settings);
  EXPECT_EQ(settings.PTSMetric, GetParam().metric);
}
INSTANTIATE_TEST_SUITE_P(Words, PtsUnit,
                         ::testing::Values(UnitCase{"Unit=mm\r\n", true},
                                           UnitCase{"Unit=Metric\r\n", true},
                                           UnitCase{"unit=INCH\r\n", false},
                                           UnitCase{"Unit=inch\r\n", false},
                                           UnitCase{"Unit=\r\n", false},
                                           UnitCase{"Unit=END.-\r\n", true}, UnitCase{"", true}));

TEST_F(PtsDefinitions, PathAndNameAreTakenAsWrittenAndEmptyWhenGivenEmpty) {
  Write("[PTSDATA]\r\nPath=/srv/pts/\r\nName=\r\nUnit=mm\r\n");
  Settings settings;
  settings.PTSName = "PARTS";
  ReadPtsDefinitions(file_, settings);
  EXPECT_EQ(settings.PTSPath, "/srv/pts/");
  EXPECT_EQ(settings.PTSName, "");
  Write("[PTSDATA]\r\nPath=END.-\r\n");
  ReadPtsDefinitions(file_, settings);
  EXPECT_EQ(settings.PTSPath, "/srv/pts/");
}

}  // namespace
}  // namespace varnolith
