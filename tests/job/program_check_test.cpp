// A conversion checks the program it wrote against the routes as drawn and
// reports each route that cuts into the part as a warning line.
#include "core/job/program_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/settings/settings_file.h"
#include "support/conversion_harness.h"
#include "support/drawing_builder.h"

namespace varnolith {
namespace {

struct LeadCase {
  const char* name;
  const char* toolDiameter;  // tool 3
  const char* gouges;        // the report lines after the completed conversion
};

class LeadsIntoASquareCutOut : public ::testing::TestWithParam<LeadCase> {};

// A square cut-out run with leads of 10 along the bisector of its first
// corner: the tool's edge stays inside up to a diameter of
// 2 * 10 / (1 + 1 / sin 45 degrees), some 8.28 mm.
TEST_P(LeadsIntoASquareCutOut, GougeOnceTheToolIsWiderThanTheLeadAllows) {
  DrawingBuilder drawing;
  drawing.Rectangle("BORDERZ18", 0, 0, 200, 150).Rectangle("ROUTE1F3000T3D18L", 40, 40, 100, 100);
  Settings settings = TestSettings();
  settings.FlgLL = 1;
  settings.TD[3] = GetParam().toolDiameter;
  const ConversionDirectory dir;
  const ConversionResult converted = ConvertDrawingText(dir, drawing.Dxf(), settings);
  EXPECT_FALSE(converted.aborted);
  const std::string completed = "CONVERSION COMPLETED.  10 Lines\r";
  const std::size_t at = converted.report.find(completed);
  ASSERT_NE(at, std::string::npos) << ProgramLines(converted.report);
  EXPECT_EQ(converted.report.substr(at + completed.size()), GetParam().gouges)
      << ProgramLines(converted.report);
}

INSTANTIATE_TEST_SUITE_P(
    ToolDiameters, LeadsIntoASquareCutOut,
    ::testing::Values(LeadCase{"Eight", "8", ""},
                      LeadCase{"EightAndAHalf", "8.5",
                               "Route 1 cuts 0.184 mm into the part at X50.076 Y44.066\r"},
                      LeadCase{"Twelve", "12",
                               "Route 1 cuts 3.172 mm into the part at X51.314 Y42.828\r"}),
    [](const ::testing::TestParamInfo<LeadCase>& param) { return std::string(param.param.name); });

// A panel of many alike cut-outs names the first gouges and counts the
// rest, so that its report row stays readable.
TEST(ProgramCheck, ReportRowNamesTenGougesAndCountsTheRest) {
  DrawingBuilder drawing;
  drawing.Rectangle("BORDERZ18", 0, 0, 1000, 150);
  for (int cutOut = 0; cutOut < 12; ++cutOut) {
    const double left = 20 + 80 * cutOut;
    drawing.Rectangle("ROUTE1F3000T3D18L", left, 40, left + 60, 100);
  }
  Settings settings = TestSettings();
  settings.FlgLL = 1;
  settings.TD[3] = "12";
  const ConversionDirectory dir;
  const ConversionResult converted = ConvertDrawingText(dir, drawing.Dxf(), settings);
  EXPECT_FALSE(converted.aborted);
  std::size_t named = 0;
  for (std::size_t at = 0; (at = converted.report.find("\rRoute ", at)) != std::string::npos;
       ++at) {
    ++named;
  }
  EXPECT_EQ(named, kGougeLinesInReport) << converted.report;
  EXPECT_TRUE(converted.report.ends_with("\r... and 2 more routes cut into the part\r"))
      << converted.report;
}

// The cabinet example with a 12 mm tool 3: the leads into its square
// cut-out and its rounded one reach 3.172 mm past the drawn line; a strict
// run fails the job for it, its program still written.
TEST(ProgramCheck, CabinetExampleWithTwelveMillimetreToolGougesAndStrictFails) {
  Settings settings;
  ASSERT_TRUE(LoadSettings(std::string(VARNOLITH_EXAMPLES_DIR) + "/QVT.INI", settings).empty());
  settings.TD[2] = "6";
  settings.TD[3] = "12";
  const ConversionDirectory dir;
  const std::string dxf = [] {
    std::ifstream in(std::string(VARNOLITH_EXAMPLES_DIR) + "/cabinet_side.dxf", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  const std::string gouges =
      "CONVERSION COMPLETED.  26 Lines\r"
      "Route 2 cuts 3.172 mm into the part at X311.314 Y202.828\r"
      "Route 4 cuts 3.172 mm into the part at X91.314 Y82.828\r";
  ConversionResult converted = ConvertDrawingText(dir, dxf, settings, "SIDE-L01");
  EXPECT_FALSE(converted.aborted);
  EXPECT_TRUE(converted.report.ends_with(gouges)) << converted.report;

  converted = ConvertDrawingText(dir, dxf, settings, "SIDE-L01", true);
  EXPECT_TRUE(converted.aborted);
  EXPECT_TRUE(converted.report.ends_with(gouges + "FAILED ON WARNINGS (strict)\r"))
      << converted.report;
  EXPECT_NE(converted.program, "");
}

// The routes as drawn come from the same road as the conversion, without
// writing a program: the cabinet's four routes in the order it cuts them.
TEST(ProgramCheck, DrawnRoutesOfADrawingAreItsRoutesInProgramOrder) {
  Settings settings;
  ASSERT_TRUE(LoadSettings(std::string(VARNOLITH_EXAMPLES_DIR) + "/QVT.INI", settings).empty());
  RecordingHost host;
  host.settings = settings;
  JobContext job(host);
  const std::optional<DrawnRoutes> drawn =
      ReadDrawnRoutes(job, std::string(VARNOLITH_EXAMPLES_DIR) + "/cabinet_side.dxf");
  ASSERT_TRUE(drawn.has_value()) << job.report.PendingText();
  ASSERT_EQ(drawn->Moves.size(), 17u);
  EXPECT_EQ(drawn->Moves[0].To, (PointXY{0, 540}));
  EXPECT_EQ(drawn->Moves[1].To, (PointXY{720, 540}));
  EXPECT_EQ(drawn->Moves[2].To, (PointXY{300, 200}));
  EXPECT_EQ(drawn->CutOnRight, (std::vector<bool>{false, false, false, false}));

  const std::optional<DrawnRoutes> none = ReadDrawnRoutes(job, "no/such/drawing.dxf");
  EXPECT_FALSE(none.has_value());
  EXPECT_TRUE(job.JobAborted);
  EXPECT_EQ(job.report.PendingText().substr(job.report.PendingText().rfind("no/")),
            "no/such/drawing.dxf  NOT FOUND\r");
}

}  // namespace
}  // namespace varnolith
