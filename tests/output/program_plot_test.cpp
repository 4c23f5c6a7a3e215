#include "core/output/program_plot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/job/program_check.h"
#include "support/conversion_harness.h"
#include "support/drawing_builder.h"

namespace varnolith {
namespace {

std::string Fixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(VARNOLITH_FIXTURES_DIR) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A square route with leads and a half circle routed clockwise, on a
// 200 x 150 part, drawn from the program its conversion writes over the
// routes as drawn: the leads in their own colour, and the arc, drawn for
// the tool on its right but cut on its left, marked as cutting the whole
// tool's width into the part.
TEST(ProgramPlot, DrawsASquareWithLeadsAndAnArcAsTheFixture) {
  DrawingBuilder drawing;
  drawing.Rectangle("BORDERZ18", 0, 0, 200, 150)
      .Rectangle("ROUTE1F3000T3D18L", 40, 40, 100, 100)
      .Arc("ROUTE2F2500T5Z12R", 150, 60, 20, 0, 180);
  Settings settings = TestSettings();
  settings.FlgLL = 1;
  settings.TD[3] = "8";
  settings.TD[5] = "12";
  const ConversionDirectory dir;
  const ConversionResult converted = ConvertDrawingText(dir, drawing.Dxf(), settings);
  ASSERT_FALSE(converted.aborted) << converted.report;
  const ReadProgramResult read = ReadProgram(converted.program);
  ASSERT_EQ(read.Problem, "");
  RecordingHost host;
  host.settings = settings;
  JobContext job(host);
  const std::optional<DrawnRoutes> drawn = ReadDrawnRoutes(job, dir.Dir() + "part.dxf");
  ASSERT_TRUE(drawn.has_value());
  const ProgramCheck check = CheckProgramGouges(read, *drawn, settings);
  EXPECT_EQ(
      PlotProgramSvg(read, ReadPlotToolDiameters(settings, read.Size.Inches), &*drawn, &check),
      Fixture("plot_square_with_leads_and_arc.svg"));
}

struct PlottedArc {
  const char* move;  // from (0,0)
  const char* path;  // the route's path data
};

class ProgramPlotArcs : public ::testing::TestWithParam<PlottedArc> {};

// Y is turned down the page, so an arc the machine cuts clockwise is
// clockwise on the page too: SVG's sweep flag 1.
TEST_P(ProgramPlotArcs, BendTheWayTheMachineCuts) {
  const ReadProgramResult read =
      ReadProgram(std::string("G71 X100 Y100\nG88 T1 X0 Y0\n") + GetParam().move + "\n");
  ASSERT_EQ(read.Problem, "");
  const std::string svg = PlotProgramSvg(read, {});
  EXPECT_NE(svg.find(std::string("<path d=\"") + GetParam().path + "\"/>"), std::string::npos)
      << svg;
}

INSTANTIATE_TEST_SUITE_P(
    Moves, ProgramPlotArcs,
    ::testing::Values(PlottedArc{"G2 X20 Y0 I10 J0", "M0,0 A10,10 0 0 1 20,0"},
                      PlottedArc{"G3 X20 Y0 I10 J0", "M0,0 A10,10 0 0 0 20,0"},
                      PlottedArc{"G3 X10 Y10 R-10", "M0,0 A10,10 0 1 0 10,-10"},
                      PlottedArc{"G2 X0 Y0 I10 J0", "M0,0 A10,10 0 0 1 20,0 A10,10 0 0 1 0,0"},
                      PlottedArc{"G1 X50.5 Y-20", "M0,0 L50.5,20"}));

}  // namespace
}  // namespace varnolith
