// Drawings whose tool paths once went wrong, converted end to end: routes
// that turn back on themselves, arcs smaller than the tool, corners the tool
// cannot reach into, leads after bulged spans, and arcs that must start and
// end on one circle. Each written program is compared whole with the
// expected file beside its drawing in tests/fixtures/.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/settings/settings_file.h"
#include "support/conversion_harness.h"
#include "support/drawing_builder.h"

namespace varnolith {
namespace {

enum class Setup {
  ToolThree,  // no settings file; tool 3 of 10 mm
  Leads,      // three decimals, leads of 10 mm on; tool 1 of 6 mm, tool 3 of 10 mm
};

Settings SettingsFor(const ConversionDirectory& dir, Setup setup) {
  Settings settings;
  if (setup == Setup::ToolThree) {
    EXPECT_TRUE(LoadSettings(dir.Dir() + "QVT.INI", settings).empty());  // not there: defaults
    settings.TD[3] = "10";
    return settings;
  }
  dir.Write("leads.ini",
            "[Configuration]\r\nPrecisionMetric=3\r\nPrecisionInch=4\r\nMetric=Metric\r\n"
            "LeadS=1\r\nLeadLength=10\r\n");
  EXPECT_TRUE(LoadSettings(dir.Dir() + "leads.ini", settings).empty());
  settings.TD[1] = "6";
  settings.TD[3] = "10";
  return settings;
}

struct ProgramCase {
  std::string_view drawing;  // tests/fixtures/<drawing>.dxf, expected <drawing>.program
  Setup setup;
  std::string_view programName = "part";  // the name the drawing gives its program
};

class ToolPathProgram : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ToolPathProgram, WholeProgram) {
  const ConversionDirectory dir;
  const std::string drawing(GetParam().drawing);
  const ConversionResult result =
      ConvertDrawingText(dir, ReadFixture(drawing + ".dxf"), SettingsFor(dir, GetParam().setup),
                         GetParam().programName);
  ASSERT_FALSE(result.aborted) << result.report;
  const std::string expected = ReadFixture(drawing + ".program");
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(SameProgramLines(result.program, expected));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ToolPathProgram,
    ::testing::Values(
        // Out to X300 and back to X200: round the turning point, cut the leg back.
        ProgramCase{"polyline_turning_back_mid_route", Setup::ToolThree},
        // The same with the leg back ending 0.05 off the leg out.
        ProgramCase{"polyline_turning_back_with_drafting_noise", Setup::ToolThree},
        // A closed polyline of two vertices: both sides cut, round the far end.
        ProgramCase{"closed_two_vertex_slot", Setup::ToolThree},
        // Ramp-out after a bulged first span follows its arc.
        ProgramCase{"ramp_out_after_bulged_first_span", Setup::Leads},
        // The arc's radius from a half angle in single precision: I-4.526.
        ProgramCase{"bulge_arc_half_angle_in_single_precision", Setup::Leads},
        // The offset line misses a small arc's offset circle: the arc ends on
        // its circle and a straight move reaches the join.
        ProgramCase{"offset_line_missing_arc_circle", Setup::Leads, "Part2004"},
        // A corner after an arc smaller than the tool starts on its own circle.
        ProgramCase{"corner_after_vanished_arc", Setup::Leads},
        // An arc chained to the line before it across a gap is reached by a
        // straight move to its own start.
        ProgramCase{"arc_chained_across_gap", Setup::Leads},
        // Two offset circles, one inside the other, and a route ending in an
        // arc smaller than the tool.
        ProgramCase{"offset_circles_not_crossing", Setup::Leads}),
    [](const ::testing::TestParamInfo<ProgramCase>& param) {
      return std::string(param.param.drawing);
    });

struct RefusalCase {
  std::string_view name;
  std::string dxf;
  std::string_view reportLine;  // the line before "CONVERSION PROCESS ABORTED."
};

class RouteTheToolCannotCut : public ::testing::TestWithParam<RefusalCase> {};

// The job ends with the report lines, the drawing is listed as failed and
// no program is written.
TEST_P(RouteTheToolCannotCut, EndsTheJob) {
  const ConversionDirectory dir;
  const ConversionResult result =
      ConvertDrawingText(dir, GetParam().dxf, SettingsFor(dir, Setup::ToolThree));
  EXPECT_TRUE(result.aborted);
  EXPECT_TRUE(result.report.ends_with(std::string(GetParam().reportLine) +
                                      "\rCONVERSION PROCESS ABORTED.\r"))
      << result.report;
  EXPECT_FALSE(dir.Exists("out/part"));
}

DrawingBuilder Panel() { return DrawingBuilder().Rectangle("BORDER", 0, 0, 600, 400); }

INSTANTIATE_TEST_SUITE_P(
    Drawings, RouteTheToolCannotCut,
    ::testing::Values(
        // A 270-degree arc of radius 2 cut on its inside by a tool of radius 5.
        RefusalCase{"ArcHoleSmallerThanTheTool", ReadFixture("arc_hole_smaller_than_tool.dxf"),
                    "Tool too large for arc at X100.00 Y100.00"},
        // Out 10 mm and back at six degrees: the offset lines meet 95 mm away.
        RefusalCase{"SharpInsideCorner",
                    Panel()
                        .Polyline("ROUTE1T3", {{100, 100}, {110, 100}, {100.055f, 101.045f}}, false)
                        .Dxf(),
                    "Tool too large for inside corner at X110.00 Y100.00"}),
    [](const ::testing::TestParamInfo<RefusalCase>& param) {
      return std::string(param.param.name);
    });

// The same sharp corner with legs long enough for the tool to reach into it
// is cut: the join lies on both offset lines, within the legs.
TEST(RouteTheToolCannotCut, LongLegsLetTheToolIntoTheCorner) {
  const ConversionDirectory dir;
  const ConversionResult result = ConvertDrawingText(
      dir, Panel().Polyline("ROUTE1T3", {{100, 100}, {300, 100}, {101.1f, 120.9f}}, false).Dxf(),
      SettingsFor(dir, Setup::ToolThree));
  EXPECT_FALSE(result.aborted) << result.report;
  EXPECT_TRUE(SameProgramLines(result.program,
                               "G71 X600 Y400\n"
                               "G150(VARNOLITH DXF IMPORT)\n"
                               "G88 T3 X100.00 Y105.00\n"
                               "G1 X204.57 Y105.00\n"
                               "G1 X100.58 Y115.93\n"
                               "M2\n"));
}

}  // namespace
}  // namespace varnolith
